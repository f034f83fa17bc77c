#include "mac/fileio/tests/FileIOTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace nFileIOTest;

namespace {

struct FindFiles : testing::Test {
    const std::string folder = nQmTest::MakeTempFolder("find");

    void SetUp() override
    {
        mkdir((folder + "/dir").c_str(), 0777);
        mkdir((folder + "/dir/Sub").c_str(), 0777);
        WriteFileText(folder + "/dir/ABC", "abc");
        WriteFileText(folder + "/dir/b.txt", "bb");
        WriteFileText(folder + "/dir/.hidden", "h");
    }

    // Every name a pattern lists, in the order listed.
    std::vector<std::string> Names(const std::string& pattern)
    {
        std::vector<std::string> names;
        WIN32_FIND_DATAA data;
        const HANDLE find = FindFirstFileA(Windows(pattern).c_str(), &data);
        if (find == INVALID_HANDLE_VALUE)
            return names;
        do
            names.push_back(data.cFileName);
        while (FindNextFileA(find, &data));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
        EXPECT_EQ(FindClose(find), TRUE);
        return names;
    }
};

std::vector<std::string> Sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST_F(FindFiles, SingleStarListsDotsFirstThenTheEntries)
{
    const std::vector<std::string> names = Names(folder + "/dir/*");
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(names[0], ".");
    EXPECT_EQ(names[1], "..");
    EXPECT_EQ(Sorted({names.begin() + 2, names.end()}), (std::vector<std::string>{"ABC", "Sub", "b.txt"}));

    EXPECT_EQ(Sorted(Names(folder + "/dir/*.*")), (std::vector<std::string>{"ABC", "Sub", "b.txt"}));
    EXPECT_EQ(Names(folder + "/DIR/a*"), (std::vector<std::string>{"ABC"}));
}

TEST_F(FindFiles, PatternsMatchWithoutCase)
{
    const struct {
        const char* pattern;
        std::vector<std::string> names;
    } cases[] = {
        {"a*", {"ABC"}},
        {"ABC?", {"ABC"}},
        {"abcd", {}},
        {"?b?", {"ABC"}},
        {"*.TXT", {"b.txt"}},
        {"*c", {"ABC"}},
        {"b*", {"b.txt"}},
        {"x*", {}},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(Sorted(Names(folder + "/dir/" + testCase.pattern)), testCase.names) << testCase.pattern;
}

TEST_F(FindFiles, RecordCarriesAttributesSizeAndTimes)
{
    WIN32_FIND_DATAA data;
    std::memset(&data, 0x55, sizeof data);
    const HANDLE find = FindFirstFileA(Windows(folder + "/dir/b.TXT").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(data.cFileName, "b.txt");
    EXPECT_EQ(data.cAlternateFileName[0], 0);
    EXPECT_EQ(data.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(data.nFileSizeHigh, 0u);
    EXPECT_EQ(data.nFileSizeLow, 2u);
    DWORD sizeLow;
    std::memcpy(&sizeLow, reinterpret_cast<const char*>(&data) + 32, sizeof sizeLow);
    EXPECT_EQ(sizeLow, 2u);

    struct stat info {};
    ASSERT_EQ(stat((folder + "/dir/b.txt").c_str(), &info), 0);
    const uint64_t expected = static_cast<uint64_t>(info.st_mtime) * 10000000u + 116444736000000000u;
    const uint64_t written = (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                             data.ftLastWriteTime.dwLowDateTime;
    EXPECT_EQ(written, expected);
    EXPECT_EQ(std::memcmp(&data.ftLastAccessTime, &data.ftLastWriteTime, sizeof(FILETIME)), 0);
    EXPECT_EQ(FindNextFileA(find, &data), FALSE);
    EXPECT_EQ(FindClose(find), TRUE);

    EXPECT_EQ(Names(folder + "/dir/sub"), (std::vector<std::string>{"Sub"}));
    const HANDLE subFind = FindFirstFileA(Windows(folder + "/dir/Sub").c_str(), &data);
    EXPECT_EQ(data.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(data.nFileSizeLow, 0u);
    FindClose(subFind);
}

TEST_F(FindFiles, FailuresSayWhy)
{
    WIN32_FIND_DATAA data;
    const struct {
        std::string pattern;
        DWORD error;
    } cases[] = {
        {folder + "/dir/missing", ERROR_FILE_NOT_FOUND},
        {folder + "/nowhere/missing", ERROR_PATH_NOT_FOUND},
        {folder + "/nowhere/*", ERROR_PATH_NOT_FOUND},
        {folder + "/dir/b.txt/*", ERROR_PATH_NOT_FOUND},
        {folder + "/dir/", ERROR_INVALID_PARAMETER},
        {folder + "/dir/.hidden", ERROR_NO_MORE_FILES},
        {folder + "/dir/q*", ERROR_NO_MORE_FILES},
    };
    for (const auto& testCase : cases) {
        SetLastError(0);
        EXPECT_EQ(FindFirstFileA(Windows(testCase.pattern).c_str(), &data), INVALID_HANDLE_VALUE)
            << testCase.pattern;
        EXPECT_EQ(GetLastError(), testCase.error) << testCase.pattern;
    }
    SetLastError(0);
    EXPECT_EQ(FindFirstFileA(Windows(folder + "/dir/*").c_str(), nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    SetLastError(0);
    EXPECT_EQ(FindNextFileA(INVALID_HANDLE_VALUE, &data), FALSE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    SetLastError(0);
    EXPECT_EQ(FindClose(INVALID_HANDLE_VALUE), FALSE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(FindFiles, WideCallsConvertPatternAndNames)
{
    WriteFileText(folder + "/dir/caf\xC3\xA9", "x");
    const std::string prefix = Windows(folder + "/dir/");
    const std::wstring pattern = std::wstring(prefix.begin(), prefix.end()) + Wide(u"CAF*");
    WIN32_FIND_DATAW data;
    const HANDLE find = FindFirstFileW(pattern.c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(std::wstring(data.cFileName), Wide(u"caf\u00e9"));
    EXPECT_EQ(FindNextFileW(find, &data), FALSE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_EQ(FindClose(find), TRUE);

    const std::wstring all = std::wstring(prefix.begin(), prefix.end()) + L"*";
    const HANDLE dots = FindFirstFileW(all.c_str(), &data);
    ASSERT_NE(dots, INVALID_HANDLE_VALUE);
    EXPECT_EQ(std::wstring(data.cFileName), L".");
    EXPECT_EQ(data.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    FindClose(dots);
}
