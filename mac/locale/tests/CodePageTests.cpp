#include "mac/include/Win32Locale.h"

#include "mac/include/Win32Kernel.h"

#include <cstring>
#include <future>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace {

void ExpectError(DWORD error)
{
    EXPECT_EQ(GetLastError(), error);
    SetLastError(0);
}

} // namespace

TEST(MultiByteToWideChar, MeasuresThenRefusesABufferOneTooSmall)
{
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, nullptr, 0), 4);
    WCHAR wide[4] = {L'#', L'#', L'#', L'#'};
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, wide, 3), 0);
    ExpectError(ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::wstring(wide, 3), L"abc");
    EXPECT_EQ(wide[3], L'#');
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, wide, 4), 4);
    EXPECT_EQ(wide[3], 0);
}

TEST(MultiByteToWideChar, CountsTheTerminatorOnlyWhenItIsPartOfTheText)
{
    WCHAR wide[8] = {};
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "ab\0", 3, wide, 8), 3);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abcd", 2, wide, 8), 2);
    // A character outside the basic plane stays a surrogate pair of two units.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xF0\x9F\x98\x80", -1, wide, 8), 3);
    EXPECT_EQ(wide[0], 0xD83D);
    EXPECT_EQ(wide[1], 0xDE00);
    EXPECT_EQ(MultiByteToWideChar(932, 0, "\x82\xA0", 2, wide, 8), 1);
    EXPECT_EQ(wide[0], 0x3042);
}

TEST(MultiByteToWideChar, Errors)
{
    WCHAR wide[8];
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, nullptr, -1, wide, 8), 0);
    ExpectError(ERROR_INVALID_PARAMETER);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a", 0, wide, 8), 0);
    ExpectError(ERROR_INVALID_PARAMETER);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a", -1, nullptr, 8), 0);
    ExpectError(ERROR_INVALID_PARAMETER);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xC3", -1, wide, 8), 0);
    ExpectError(ERROR_NO_UNICODE_TRANSLATION);
    EXPECT_EQ(MultiByteToWideChar(4242, 0, "a", -1, wide, 8), 0);
    ExpectError(ERROR_NO_UNICODE_TRANSLATION);
}

TEST(WideCharToMultiByte, NarrowsUnitsToSixteenBitsAndStopsAtTheUnmappable)
{
    char text[16] = {};
    const WCHAR wideA[] = {0x10041, 0};
    EXPECT_EQ(WideCharToMultiByte(1252, 0, wideA, -1, text, sizeof(text), nullptr, nullptr), 2);
    EXPECT_STREQ(text, "A");

    std::memset(text, 0, sizeof(text));
    EXPECT_EQ(WideCharToMultiByte(1252, 0, L"ab\u3042c", -1, text, sizeof(text), nullptr, nullptr), 2);
    EXPECT_EQ(std::string(text, 2), "ab");
    EXPECT_EQ(WideCharToMultiByte(1252, 0, L"ab\u3042c", -1, text, sizeof(text), "?", nullptr), 5);
    EXPECT_STREQ(text, "ab?c");
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(1252, 0, L"\u3042", -1, text, sizeof(text), nullptr, nullptr), 0);
    ExpectError(ERROR_NO_UNICODE_TRANSLATION);
}

TEST(WideCharToMultiByte, SizesAndErrors)
{
    char text[16];
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"\u00E9t\u00E9", -1, nullptr, 0, nullptr, nullptr), 6);
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"\u00E9t\u00E9", -1, text, 5, nullptr, nullptr), 0);
    ExpectError(ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"abc", 3, nullptr, 3, nullptr, nullptr), 0);
    ExpectError(ERROR_INVALID_PARAMETER);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, nullptr, -1, text, 16, nullptr, nullptr), 0);
    ExpectError(ERROR_INVALID_PARAMETER);
    const WCHAR lone[] = {0xD800, 0};
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, lone, -1, text, 16, nullptr, nullptr), 0);
    ExpectError(ERROR_NO_UNICODE_TRANSLATION);
}

TEST(WideStringHelpers, WideToEncodedText)
{
    char buffer[16];
    UINT needed = 0;
    EXPECT_EQ(WideToEncodedText(buffer, nullptr, sizeof(buffer), &needed, CP_UTF8), paramErr);
    EXPECT_EQ(WideToEncodedText(nullptr, L"a", 4, &needed, CP_UTF8), paramErr);
    // Units above 0xFFFF are not UTF-16: they become U+FFFD.
    const WCHAR wide[] = {L'a', 0x1F600, 0};
    EXPECT_EQ(WideToEncodedText(buffer, wide, 4, &needed, CP_UTF8), kBufferTooSmallErr);
    EXPECT_EQ(needed, 5u);
    EXPECT_EQ(WideToEncodedText(buffer, wide, 5, &needed, CP_UTF8), noErr);
    EXPECT_STREQ(buffer, "a\xEF\xBF\xBD");
    EXPECT_EQ(WideToEncodedText(buffer, L"\u3042", sizeof(buffer), &needed, 1252), kTextConversionErr);
}

TEST(WideStringHelpers, EncodedTextToWide)
{
    UINT needed = 0;
    EXPECT_EQ(EncodedTextToWide(nullptr, "h\xC3\xA9", 0, &needed, CP_UTF8), noErr);
    EXPECT_EQ(needed, 16u) << "four bytes for each byte of text, and the zero unit";
    WCHAR wide[4];
    EXPECT_EQ(EncodedTextToWide(wide, "h\xC3\xA9", 12, &needed, CP_UTF8), kBufferTooSmallErr);
    EXPECT_EQ(EncodedTextToWide(wide, "h\xC3\xA9", 16, &needed, CP_UTF8), noErr);
    EXPECT_EQ(needed, 12u);
    EXPECT_EQ(std::wstring(wide), L"h\u00E9");
    EXPECT_EQ(EncodedTextToWide(wide, "\xFF", 16, &needed, CP_UTF8), kTextConversionErr);
    EXPECT_EQ(EncodedTextToWide(nullptr, "a", 8, &needed, CP_UTF8), paramErr);
}

TEST(WideStringHelpers, WideningRespectsTheCapacity)
{
    WCHAR wide[4];
    EXPECT_TRUE(PlatformTextToWide("ab\xC3\xA9", wide, 4));
    EXPECT_EQ(std::wstring(wide), L"ab\u00E9");
    EXPECT_FALSE(PlatformTextToWide("abcd", wide, 4));
    const uint16_t units[] = {0x41, 0xD83D, 0xDE00, 0};
    EXPECT_TRUE(UTF16ToWide(units, wide, 4));
    EXPECT_EQ(wide[2], 0xDE00);
    EXPECT_FALSE(UTF16ToWide(units, wide, 3));
}

TEST(WideStringHelpers, WideToUTF8UsesABufferPerThread)
{
    const char* mine = WideToUTF8(L"main thread");
    ASSERT_TRUE(mine);
    std::promise<void> converted;
    std::string seenByOther;
    std::thread other([&] {
        seenByOther = WideToUTF8(L"other thread");
        converted.set_value();
    });
    converted.get_future().wait();
    other.join();
    EXPECT_EQ(seenByOther, "other thread");
    EXPECT_STREQ(mine, "main thread") << "the other thread's conversion left this one's result alone";

    const std::wstring fits(1023, L'x');
    EXPECT_TRUE(WideToUTF8(fits.c_str()));
    const std::wstring tooLong(1024, L'x');
    EXPECT_EQ(WideToUTF8(tooLong.c_str()), nullptr);
    EXPECT_EQ(WideToUTF8(nullptr), nullptr);
}
