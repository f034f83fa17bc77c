#include "mac/fileio/tests/FileIOTestHelpers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace nFileIOTest;

namespace {

struct FileHandles : testing::Test {
    const std::string folder = nQmTest::MakeTempFolder("handles");
    const std::string hostPath = folder + "/data.bin";
    const std::string path = Windows(hostPath);

    HANDLE Open(DWORD access, DWORD disposition, DWORD flags = 0)
    {
        return CreateFileA(path.c_str(), access, 0, nullptr, disposition, flags, nullptr);
    }
};

} // namespace

TEST_F(FileHandles, AccessMustBeExactlyReadWriteOrBoth)
{
    WriteFileText(hostPath, "x");
    for (const DWORD access : {0u, 0x10000000u, GENERIC_READ | 0x1u})
        EXPECT_EQ(Open(access, OPEN_EXISTING), INVALID_HANDLE_VALUE) << access;
    for (const DWORD access : {GENERIC_READ, GENERIC_WRITE, GENERIC_READ | GENERIC_WRITE}) {
        const HANDLE file = Open(access, OPEN_EXISTING);
        EXPECT_NE(file, INVALID_HANDLE_VALUE) << access;
        CloseHandle(file);
    }
}

TEST_F(FileHandles, DispositionsOnAMissingFile)
{
    const struct {
        DWORD disposition;
        bool opens;
    } cases[] = {
        {CREATE_NEW, true}, {CREATE_ALWAYS, true}, {OPEN_EXISTING, false}, {OPEN_ALWAYS, true},
        {TRUNCATE_EXISTING, false}, {0, false}, {6, false},
    };
    for (const auto& testCase : cases) {
        const HANDLE file = Open(GENERIC_WRITE, testCase.disposition);
        EXPECT_EQ(file != INVALID_HANDLE_VALUE, testCase.opens) << testCase.disposition;
        EXPECT_EQ(Exists(hostPath), testCase.opens) << testCase.disposition;
        CloseHandle(file);
        unlink(hostPath.c_str());
    }
    const std::string inMissingFolder = Windows(folder + "/missing/data.bin");
    EXPECT_EQ(CreateFileA(inMissingFolder.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
              INVALID_HANDLE_VALUE);
}

TEST_F(FileHandles, DispositionsOnAnExistingFile)
{
    const struct {
        DWORD access;
        DWORD disposition;
        bool opens;
        const char* contentsAfter;
    } cases[] = {
        {GENERIC_WRITE, CREATE_NEW, false, "old"},
        {GENERIC_WRITE, CREATE_ALWAYS, true, ""},
        {GENERIC_WRITE, OPEN_EXISTING, true, "old"},
        {GENERIC_WRITE, OPEN_ALWAYS, true, "old"},
        {GENERIC_WRITE, TRUNCATE_EXISTING, true, ""},
        // A handle for reading only may not empty the file.
        {GENERIC_READ, TRUNCATE_EXISTING, false, "old"},
    };
    for (const auto& testCase : cases) {
        WriteFileText(hostPath, "old");
        const HANDLE file = Open(testCase.access, testCase.disposition);
        EXPECT_EQ(file != INVALID_HANDLE_VALUE, testCase.opens) << testCase.disposition;
        CloseHandle(file);
        EXPECT_EQ(ReadFileText(hostPath), testCase.contentsAfter) << testCase.disposition;
    }
}

TEST_F(FileHandles, NamesAreFoundWithoutRegardToCase)
{
    mkdir((folder + "/Saves").c_str(), 0777);
    WriteFileText(folder + "/Saves/Game.SAV", "saved");
    const std::string otherSpelling = Windows(folder + "/saves/game.sav");
    const HANDLE file = CreateFileA(otherSpelling.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    char buffer[8] = {};
    DWORD read = 0;
    EXPECT_EQ(ReadFile(file, buffer, 5, &read, nullptr), TRUE);
    EXPECT_STREQ(buffer, "saved");
    CloseHandle(file);
}

TEST_F(FileHandles, ReadsAndWritesMoveThePosition)
{
    const HANDLE file = Open(GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_EQ(WriteFile(file, "hello", 5, &written, nullptr), TRUE);
    EXPECT_EQ(written, 5u);
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 5u);

    char buffer[16] = {};
    DWORD read = 99;
    EXPECT_EQ(ReadFile(file, buffer, 4, &read, nullptr), FALSE);
    EXPECT_EQ(read, 0u);

    EXPECT_EQ(SetFilePointer(file, 3, nullptr, FILE_BEGIN), 3u);
    EXPECT_EQ(ReadFile(file, buffer, 10, &read, nullptr), TRUE);
    EXPECT_EQ(read, 2u);
    EXPECT_EQ(std::string(buffer, read), "lo");
    EXPECT_EQ(ReadFile(file, buffer, 0, &read, nullptr), TRUE);
    EXPECT_EQ(FlushFileBuffers(file), TRUE);
    CloseHandle(file);
    EXPECT_EQ(ReadFileText(hostPath), "hello");
}

TEST_F(FileHandles, SetFilePointerMovesWithin64Bits)
{
    const HANDLE file = Open(GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    WriteFile(file, "0123456789", 10, nullptr, nullptr);

    SetLastError(0);
    EXPECT_EQ(SetFilePointer(file, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
    EXPECT_EQ(SetFilePointer(file, -1, nullptr, FILE_END), 9u);
    EXPECT_EQ(GetLastError(), 0u);
    EXPECT_EQ(SetFilePointer(file, -4, nullptr, FILE_CURRENT), 5u);
    EXPECT_EQ(SetFilePointer(file, 100, nullptr, 7), 5u);

    // With a high word the low word is not sign-extended.
    LONG high = 0;
    EXPECT_EQ(SetFilePointer(file, -1, &high, FILE_BEGIN), 0xFFFFFFFFu);
    EXPECT_EQ(high, 0);
    high = 1;
    EXPECT_EQ(SetFilePointer(file, 16, &high, FILE_BEGIN), 16u);
    EXPECT_EQ(high, 1);
    EXPECT_EQ(SetEndOfFile(file), TRUE);
    DWORD sizeHigh = 0;
    EXPECT_EQ(GetFileSize(file, &sizeHigh), 16u);
    EXPECT_EQ(sizeHigh, 1u);
    high = -1;
    EXPECT_EQ(SetFilePointer(file, 0, &high, FILE_END), 16u);
    EXPECT_EQ(high, 0);

    EXPECT_EQ(SetFilePointer(file, 4, nullptr, FILE_BEGIN), 4u);
    EXPECT_EQ(SetEndOfFile(file), TRUE);
    EXPECT_EQ(GetFileSize(file, nullptr), 4u);
    CloseHandle(file);
    EXPECT_EQ(ReadFileText(hostPath), "0123");
}

TEST_F(FileHandles, NullHandleIsAnInvalidParameter)
{
    SetLastError(0);
    EXPECT_EQ(SetFilePointer(nullptr, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    SetLastError(0);
    EXPECT_EQ(GetFileSize(nullptr, nullptr), INVALID_FILE_SIZE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(SetEndOfFile(nullptr), FALSE);
    EXPECT_EQ(FlushFileBuffers(nullptr), FALSE);
    DWORD count = 0;
    EXPECT_EQ(ReadFile(INVALID_HANDLE_VALUE, &count, 1, &count, nullptr), FALSE);
}

namespace {

bool WaitForTransfer(const EventRecord_Mac& event)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (event.signalled.load() == 0) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

ULONG_PTR StatusOf(const OVERLAPPED& overlapped)
{
    return __atomic_load_n(&overlapped.Internal, __ATOMIC_ACQUIRE);
}

} // namespace

TEST_F(FileHandles, OverlappedTransfersRunInTheBackground)
{
    const HANDLE file = Open(GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS, FILE_FLAG_OVERLAPPED);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EventRecord_Mac event;
    event.signalled = 1;

    OVERLAPPED write{};
    write.hEvent = &event;
    EXPECT_EQ(WriteFile(file, "background", 10, nullptr, &write), FALSE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));
    ASSERT_TRUE(WaitForTransfer(event));
    EXPECT_EQ(StatusOf(write), 0u);

    char buffer[16] = {};
    OVERLAPPED read{};
    read.Offset = 4;
    read.hEvent = &event;
    EXPECT_EQ(ReadFile(file, buffer, 16, nullptr, &read), FALSE);
    ASSERT_TRUE(WaitForTransfer(event));
    EXPECT_EQ(StatusOf(read), 0u);
    EXPECT_STREQ(buffer, "ground");

    OVERLAPPED atEnd{};
    atEnd.Offset = 10;
    atEnd.hEvent = &event;
    ReadFile(file, buffer, 4, nullptr, &atEnd);
    ASSERT_TRUE(WaitForTransfer(event));
    EXPECT_EQ(StatusOf(atEnd), STATUS_END_OF_FILE);

    // Without a record nothing happens; the handle's position never moved.
    EXPECT_EQ(ReadFile(file, buffer, 4, nullptr, nullptr), FALSE);
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 0u);
    CloseHandle(file);
}
