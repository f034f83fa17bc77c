#include "mac/include/Win32System.h"

#include "mac/include/Win32Kernel.h"
#include "platform/PlatformBundle.h"
#include "testsupport/QmTestSupport.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

// An empty data folder, so the game has its built-in name and English.
class DataEnvironment : public ::testing::Environment {
public:
    void SetUp() override { setenv("QUILLMOOR_DATA_DIR", nQmTest::MakeTempFolder("data").c_str(), 1); }
};

[[maybe_unused]] ::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new DataEnvironment);

std::string ProgramAsWindowsPath()
{
    std::string path = nPlatform::ExecutablePath();
    for (char& c : path) {
        if (c == '/')
            c = '\\';
    }
    return path;
}

} // namespace

TEST(Modules, SystemLibrariesAndTheProgramAreTheOnlyModules)
{
    const HMODULE main = GetModuleHandleA(nullptr);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(GetModuleHandleW(nullptr), main);
    const struct {
        const char* name;
        bool found;
    } cases[] = {
        {"kernel32.dll", true}, {"KERNEL32", true},   {"Shell32.DLL", true},      {"psapi.dll", true},
        {"NTDLL.DLL", false},   {"Ole32.dll", false}, {"Plugins\\x.dll", false}, {"kernel32x.dll", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LoadLibraryA(c.name), c.found ? main : nullptr) << c.name;
        EXPECT_EQ(GetModuleHandleA(c.name), c.found ? main : nullptr) << c.name;
    }
    EXPECT_EQ(LoadLibraryW(L"user32.dll"), main);
    EXPECT_EQ(LoadLibraryA(ProgramAsWindowsPath().c_str()), main);
    EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
    EXPECT_EQ(FreeLibrary(nullptr), FALSE);
    EXPECT_EQ(FreeLibrary(main), TRUE);
}

TEST(Modules, TheEmulationsCallsAreNotExported)
{
    const HMODULE kernel = LoadLibraryA("kernel32.dll");
    for (const char* name : {"MoveFileExW", "GetLongPathNameA", "GetDiskFreeSpaceExA", "SHGetFolderPathW",
                             "ShellExecuteA", "GetProcessTimes", "TryEnterCriticalSection"})
        EXPECT_EQ(GetProcAddress(kernel, name), nullptr) << name;
    EXPECT_NE(GetProcAddress(kernel, "malloc"), nullptr) << "C functions of the loaded libraries are found";
    EXPECT_EQ(GetProcAddress(nullptr, "malloc"), nullptr);
    EXPECT_EQ(GetProcAddress(kernel, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(12))), nullptr);
}

TEST(Modules, ModuleFileNameIsTheProgramsWindowsPath)
{
    char path[4096];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof(path));
    EXPECT_EQ(std::string(path), ProgramAsWindowsPath());
    EXPECT_EQ(length, std::strlen(path));

    char shortBuffer[10];
    SetLastError(0);
    EXPECT_EQ(GetModuleFileNameA(nullptr, shortBuffer, sizeof(shortBuffer)), 9u);
    EXPECT_EQ(std::strlen(shortBuffer), 9u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(GetModuleFileNameA(nullptr, shortBuffer, 0), 0u);
}

TEST(VersionInformation, TheProgramsBlockAnswersTheBuiltInFacts)
{
    const std::string program = ProgramAsWindowsPath();
    DWORD handle = 7;
    const DWORD size = GetFileVersionInfoSizeA(program.c_str(), &handle);
    ASSERT_GT(size, 0u);
    EXPECT_EQ(handle, 0u);
    EXPECT_EQ(GetFileVersionInfoSizeA("Ole32.dll", &handle), 0u);
    SetLastError(0);
    EXPECT_EQ(GetFileVersionInfoSizeA(nullptr, &handle), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    std::string block(size, '\0');
    EXPECT_FALSE(GetFileVersionInfoA(program.c_str(), 0, size - 1, block.data()));
    ASSERT_TRUE(GetFileVersionInfoA(program.c_str(), 0, size, block.data()));

    LPVOID value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &value, &length));
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(*static_cast<DWORD*>(value), 0x0409u | (65001u << 16));

    const struct {
        const char* subBlock;
        const char* text;
        UINT length;
    } cases[] = {
        {"\\StringFileInfo\\040904b0\\FileVersion", "1.0.0", 32},
        {"\\StringFileInfo\\040904b0\\ProductVersion", "1.0.0", 32},
        {"\\StringFileInfo\\040904b0\\ProductName", "Quillmoor", 256},
        {"\\StringFileInfo\\040904b0\\FileDescription", "Quillmoor", 256},
        {"\\StringFileInfo\\040904b0\\OriginalFilename", "quillmoor", 256},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(VerQueryValueA(block.data(), c.subBlock, &value, &length)) << c.subBlock;
        EXPECT_STREQ(static_cast<const char*>(value), c.text);
        EXPECT_EQ(length, c.length);
    }
    for (const char* bad : {"\\", "\\StringFileInfo\\040904b0\\Comments", "\\Other"}) {
        length = 5;
        EXPECT_FALSE(VerQueryValueA(block.data(), bad, &value, &length)) << bad;
        EXPECT_EQ(length, 0u);
        EXPECT_EQ(value, nullptr);
    }
}
