#include "mac/include/Win32System.h"

#include "mac/include/Win32Kernel.h"
#include "platform/PlatformAlert.h"
#include "platform/PlatformSystemInfo.h"
#include "testsupport/QmTestSupport.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string AsWindows(std::string posix)
{
    for (char& c : posix) {
        if (c == '/')
            c = '\\';
    }
    return posix;
}

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

TEST(SpecialFolders, FoldersAreTheXDGFoldersAsWindowsPaths)
{
    const std::string state = nQmTest::MakeTempFolder() + "/state";
    const std::string previous = std::getenv("XDG_STATE_HOME");
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    char path[MAX_PATH];
    EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, 0, path), S_FALSE) << "missing and not to be made";
    EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, path), S_OK);
    EXPECT_EQ(std::string(path), AsWindows(state));
    EXPECT_TRUE(IsFolder(state));
    setenv("XDG_STATE_HOME", previous.c_str(), 1);

    EXPECT_EQ(SHGetFolderPathA(nullptr, 7, nullptr, 0, path), E_INVALIDARG);
    EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, 0, nullptr), E_INVALIDARG);

    const std::string documents = AsWindows(std::getenv("XDG_DATA_HOME"));
    ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, 0, path), S_OK);
    EXPECT_EQ(std::string(path), documents);
    ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_COMMON_DOCUMENTS, nullptr, 0, path), S_OK);
    EXPECT_EQ(std::string(path), AsWindows(std::getenv("XDG_CACHE_HOME")));
    WCHAR wide[MAX_PATH];
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, 0, wide), S_OK);
    EXPECT_EQ(std::wstring(wide), std::wstring(documents.begin(), documents.end()));
    EXPECT_EQ(SHGetFolderPathW(nullptr, 7, nullptr, 0, wide), E_FAIL);

    ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, path, 7, FALSE));
    EXPECT_EQ(std::string(path), documents) << "an unknown id gives the documents folder";
}

TEST(ShellExecute, DocumentsAndAddressesGoToTheDesktop)
{
    std::vector<std::string> opened;
    int launchResult = 0;
    nPlatform::SetLaunchHook([&](const std::string& url) {
        opened.push_back(url);
        return launchResult;
    });
    const std::string folder = nQmTest::MakeTempFolder();
    std::ofstream(folder + "/Read Me.txt") << "x";

    const auto open = [](const std::string& file) {
        return reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", file.c_str(), nullptr, nullptr, 1));
    };
    EXPECT_EQ(open(AsWindows(folder + "/read me.TXT")), 33);
    EXPECT_EQ(open("https://example.org/"), 33);
    EXPECT_EQ(open(AsWindows(folder + "/missing.txt")), fnfErr);
    launchResult = -1;
    EXPECT_EQ(open("https://example.org/"), 3);
    EXPECT_EQ(open(AsWindows(folder + "/Read Me.txt")), kLaunchFailedErr);
    nPlatform::SetLaunchHook(nullptr);

    ASSERT_GE(opened.size(), 2u);
    EXPECT_EQ(opened[0], "file://" + folder + "/Read%20Me.txt");
    EXPECT_EQ(opened[1], "https://example.org/");
}

TEST(ErrorTexts, FormatMessageAllocatesOrHonoursTheSize)
{
    char* block = nullptr;
    EXPECT_EQ(FormatMessageA(0x1300, nullptr, 5, 0, reinterpret_cast<LPSTR>(&block), 0, nullptr), 14u);
    ASSERT_TRUE(block);
    EXPECT_STREQ(block, "Win32 error #5");
    EXPECT_EQ(LocalFree(block), nullptr);

    char buffer[15];
    std::memset(buffer, '#', sizeof(buffer));
    SetLastError(0);
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 5, 0, buffer, 14, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 5, 0, buffer, 15, nullptr), 14u);
    EXPECT_STREQ(buffer, "Win32 error #5");
    EXPECT_EQ(FormatMessageA(0, nullptr, 5, 0, buffer, 15, nullptr), 0u);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(LocalFree(nullptr), nullptr);
}

TEST(Guids, TextFormAndNewGuids)
{
    const GUID guid = {0x01234567, 0x89ab, 0xcdef, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}};
    WCHAR text[39];
    EXPECT_EQ(StringFromGUID2(guid, text, 38), 0);
    ASSERT_EQ(StringFromGUID2(guid, text, 39), 39);
    EXPECT_EQ(std::wstring(text), L"{01234567-89ab-cdef-0201-040308070605}");

    GUID first{};
    GUID second{};
    EXPECT_EQ(UuidCreate(&first), RPC_S_OK);
    EXPECT_EQ(CoCreateGuid(&second), S_OK);
    EXPECT_FALSE(IsEqualGUID(first, second));
    uint8_t bytes[16];
    std::memcpy(bytes, &first, sizeof(bytes));
    EXPECT_EQ(bytes[6] >> 4, 4) << "a random UUID's bytes, in their text order";
}

TEST(Machine, FixedAnswersAndMemoryFigures)
{
    EXPECT_EQ(GetVersion(), 0x08000105u);
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    EXPECT_EQ(info.dwPageSize, 4096u);
    EXPECT_EQ(info.dwAllocationGranularity, 0x10000u);
    EXPECT_EQ(info.dwNumberOfProcessors, 1u);
    EXPECT_EQ(info.dwProcessorType, 586u);
    EXPECT_EQ(info.wProcessorRevision, 0x0803);
    EXPECT_EQ(info.lpMaximumApplicationAddress, reinterpret_cast<LPVOID>(0x7FFEFFFF));

    MEMORYSTATUS status{};
    GlobalMemoryStatus(&status);
    GlobalMemoryStatus(nullptr);
    EXPECT_EQ(status.dwLength, sizeof(MEMORYSTATUS));
    EXPECT_EQ(status.dwMemoryLoad, 50u);
    EXPECT_EQ(status.dwTotalPhys, nPlatform::PhysicalMemoryBytes());
    EXPECT_EQ(status.dwAvailPhys, status.dwTotalPhys / 2);
    EXPECT_GE(status.dwTotalVirtual, status.dwTotalPhys);
}

TEST(Machine, NamesReportTheirLengthWhenTheBufferIsTooSmall)
{
    std::string expected;
    ASSERT_TRUE(nPlatform::ComputerName(expected));
    char tiny[1];
    DWORD size = sizeof(tiny);
    SetLastError(0);
    EXPECT_EQ(GetComputerNameA(tiny, &size), FALSE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
    EXPECT_EQ(size, expected.size());

    char name[256];
    size = sizeof(name);
    ASSERT_EQ(GetComputerNameA(name, &size), TRUE);
    EXPECT_EQ(std::string(name), expected);
    EXPECT_EQ(size, expected.size());
    EXPECT_EQ(GetComputerNameA(name, nullptr), FALSE);

    size = sizeof(name);
    ASSERT_EQ(GetUserNameA(name, &size), TRUE);
    EXPECT_EQ(size, std::strlen(name));
}

TEST(Process, CommandLineIdsAndEnvironment)
{
    SetShellCommandLine("\"/games/Quillmoor\" -w -l:Fran\xC3\xA7" "ais");
    EXPECT_EQ(std::wstring(GetCommandLineW()), L"\"/games/Quillmoor\" -w -l:Fran\u00E7ais");
    SetShellCommandLine(nullptr);
    EXPECT_EQ(std::wstring(GetCommandLineW()), L"");

    EXPECT_EQ(GetCurrentProcess(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
    EXPECT_EQ(TerminateProcess(reinterpret_cast<HANDLE>(0x1234), 1), FALSE);
    char value[16];
    EXPECT_EQ(GetEnvironmentVariableA("YXDEBUGLEVEL", value, sizeof(value)), 0u);
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    CoUninitialize();
    EXPECT_EQ(IsBadReadPtr(nullptr, 4), FALSE);
}

TEST(Process, ExceptionFilterIsKeptAndNoInputMethodExists)
{
    const LPTOP_LEVEL_EXCEPTION_FILTER filter = [](struct _EXCEPTION_POINTERS*) -> LONG { return 1; };
    SetUnhandledExceptionFilter(nullptr);
    EXPECT_EQ(SetUnhandledExceptionFilter(filter), nullptr);
    EXPECT_EQ(SetUnhandledExceptionFilter(nullptr), filter);

    const HIMC context = ImmGetContext(nullptr);
    EXPECT_EQ(context, nullptr);
    EXPECT_EQ(ImmGetOpenStatus(context), FALSE);
    EXPECT_EQ(ImmGetCompositionStringW(context, 8, nullptr, 0), 0);
    EXPECT_EQ(ImmGetCandidateListA(context, 0, nullptr, 0), 0u);
    EXPECT_EQ(ImmNotifyIME(context, 0, 0, 0), FALSE);
    EXPECT_EQ(ImmReleaseContext(nullptr, context), FALSE);
}

TEST(ProcessDeathTest, TerminatingTheCurrentProcessEndsItAbnormally)
{
    EXPECT_EXIT(TerminateProcess(GetCurrentProcess(), 3), ::testing::KilledBySignal(SIGABRT), "");
}
