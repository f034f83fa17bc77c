#include "mac/include/Win32Locale.h"

#include "mac/include/Win32Kernel.h"
#include "platform/PlatformInternational.h"
#include "testsupport/QmTestSupport.h"

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace {

// An empty data folder: no "LANGUAGE" string, so the interface language is
// English.
class EmptyDataEnvironment : public ::testing::Environment {
public:
    void SetUp() override { setenv("QUILLMOOR_DATA_DIR", nQmTest::MakeTempFolder("data").c_str(), 1); }
};

[[maybe_unused]] ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new EmptyDataEnvironment);

nPlatform::InternationalSettings UnitedStates()
{
    nPlatform::InternationalSettings settings;
    settings.metric = false;
    settings.decimalPoint = ".";
    settings.thousandsSeparator = ",";
    settings.currencySymbol = "$";
    settings.dateOrder = 0;
    settings.dateSeparator = "/";
    const char* const days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    const char* const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};
    for (int i = 0; i < 7; ++i)
        settings.dayNames[i] = days[i];
    for (int i = 0; i < 12; ++i)
        settings.monthNames[i] = months[i];
    settings.abbreviationLength = 3;
    return settings;
}

// Runs each test on fixed United States conventions.
class Locale : public ::testing::Test {
protected:
    void SetUp() override { Use(UnitedStates()); }
    void TearDown() override { nPlatform::SetInternationalSettingsOverride(nullptr); }
    void Use(const nPlatform::InternationalSettings& settings)
    {
        nPlatform::SetInternationalSettingsOverride(&settings);
    }

    std::string Info(LCTYPE type)
    {
        char text[128] = {};
        return GetLocaleInfoA(LOCALE_USER_DEFAULT, type, text, sizeof(text)) > 0 ? text : "<none>";
    }
};

} // namespace

TEST(LocaleLanguage, IdsFollowTheInterfaceLanguage)
{
    EXPECT_EQ(GetUserDefaultLangID(), 0x0409);
    EXPECT_EQ(GetUserDefaultLCID(), 1033u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(GetKeyboardLayout(0)), 0x400u);
    EXPECT_EQ(GetACP(), 65001u);
}

TEST(LocaleLanguage, MacCodePagesMapToWindowsOnes)
{
    const struct {
        UINT mac;
        UINT windows;
    } cases[] = {{10000, 1252}, {10001, 932}, {10008, 936}, {10025, 936}, {10081, 857}, {65001, 65001}, {1250, 1250}};
    for (const auto& c : cases)
        EXPECT_EQ(WindowsCodePageFromMac(c.mac), c.windows) << c.mac;
}

TEST(LocaleCompare, ComparesBytesWithinTheGivenLengths)
{
    const struct {
        DWORD flags;
        const char* a;
        int lengthA;
        const char* b;
        int lengthB;
        int expected;
    } cases[] = {
        {NORM_IGNORECASE, "ABC", -1, "abc", -1, CSTR_EQUAL},
        {0, "ABC", -1, "abc", -1, CSTR_LESS_THAN},
        {0, "abd", -1, "abc", -1, CSTR_GREATER_THAN},
        {0, "abcX", 3, "abc", -1, CSTR_EQUAL},
        {0, "abc", 2, "abc", 3, CSTR_LESS_THAN},
        {0, "ab", -1, "abc", 0, CSTR_GREATER_THAN},
        // Only the ignore-case flag alone ignores case.
        {NORM_IGNORECASE | 2, "ABC", -1, "abc", -1, CSTR_LESS_THAN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, c.flags, c.a, c.lengthA, c.b, c.lengthB), c.expected)
            << c.a << " / " << c.b;
    SetLastError(0);
    EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, 0, nullptr, -1, "a", -1), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(Locale, OnlyTheDefaultLocalesAreAnswered)
{
    char text[32];
    EXPECT_EQ(GetLocaleInfoA(0x409, LOCALE_SDECIMAL, text, sizeof(text)), 0);
    EXPECT_EQ(GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_SDECIMAL, text, sizeof(text)), 2);
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, text, 0), 0);
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, 0x7777, text, sizeof(text)), 0);
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SMONTHNAME1, nullptr, 4), 4);
}

TEST_F(Locale, ATextThatDoesNotFitIsRefusedNotCut)
{
    char text[4] = {'#', '#', '#', '#'};
    SetLastError(0);
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDAYNAME1, text, sizeof(text)), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(text[0], '#');
}

TEST_F(Locale, TextsOfAUnitedStatesSystem)
{
    const struct {
        LCTYPE type;
        const char* expected;
    } cases[] = {
        {LOCALE_ILANGUAGE, "0409"},
        {LOCALE_IMEASURE, "1"},
        {LOCALE_SDECIMAL, "."},
        {LOCALE_SMONTHOUSANDSEP, ","},
        {LOCALE_SGROUPING, "3;0"},
        {LOCALE_ILZERO, "1"},
        {LOCALE_SCURRENCY, "$"},
        {LOCALE_ICURRENCY, "0"},
        {LOCALE_INEGNUMBER, "1"},
        {LOCALE_INEGCURR, "1"},
        {LOCALE_SDATE, "/"},
        {LOCALE_SSHORTDATE, "M/d/yy"},
        {LOCALE_SDAYNAME1, "Monday"},
        {LOCALE_SDAYNAME1 + 6, "Sunday"},
        {LOCALE_SABBREVDAYNAME1 + 2, "Wed"},
        {LOCALE_SMONTHNAME1 + 11, "December"},
        {LOCALE_SABBREVMONTHNAME1, "Jan"},
        {LOCALE_SNEGATIVESIGN, "-"},
        {LOCALE_STIMEFORMAT, ""},
        {LOCALE_IDEFAULTANSICODEPAGE, "65001"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Info(c.type), c.expected) << "type " << c.type;
}

TEST_F(Locale, ShortDatesFollowTheOrderAndThePadding)
{
    nPlatform::InternationalSettings settings = UnitedStates();
    const struct {
        int order;
        bool century;
        bool zeros;
        const char* expected;
    } cases[] = {
        {1, true, true, "dd.MM.yyyy"},
        {2, true, false, "yyyy.M.d"},
        {3, false, false, "M.yy.d"},
        {4, false, true, "dd.yy.MM"},
        {5, false, true, "yy.dd.MM"},
    };
    for (const auto& c : cases) {
        settings.dateOrder = c.order;
        settings.shortDateCentury = c.century;
        settings.shortDateMonthLeadingZero = c.zeros;
        settings.shortDateDayLeadingZero = c.zeros;
        settings.dateSeparator = ".";
        Use(settings);
        EXPECT_EQ(Info(LOCALE_SSHORTDATE), c.expected);
    }
}

TEST_F(Locale, NegativeOrdersFollowTheCurrencyFormat)
{
    nPlatform::InternationalSettings settings = UnitedStates();
    const struct {
        bool leads;
        bool minus;
        const char* number;
        const char* currency;
    } cases[] = {{true, true, "1", "1"}, {true, false, "0", "0"}, {false, true, "1", "5"}, {false, false, "0", "4"}};
    for (const auto& c : cases) {
        settings.currencySymbolLeads = c.leads;
        settings.currencyMinusSign = c.minus;
        Use(settings);
        EXPECT_EQ(Info(LOCALE_INEGNUMBER), c.number);
        EXPECT_EQ(Info(LOCALE_INEGCURR), c.currency);
    }
}

TEST_F(Locale, NumberFormats)
{
    char text[64];
    ASSERT_GT(GetNumberFormatA(LOCALE_USER_DEFAULT, 0, "1234567.891", nullptr, text, sizeof(text)), 0);
    EXPECT_STREQ(text, "1,234,567.89");
    ASSERT_GT(GetNumberFormatA(LOCALE_USER_DEFAULT, 0, "-9.999", nullptr, text, sizeof(text)), 0);
    EXPECT_STREQ(text, "-10.00");

    char point[] = ".";
    char comma[] = ",";
    NUMBERFMTA format{3, 0, 32, point, comma, 0};
    ASSERT_GT(GetNumberFormatA(0x409, 0, "-0.5", &format, text, sizeof(text)), 0);
    EXPECT_STREQ(text, "(.500)");
    ASSERT_GT(GetNumberFormatA(0x409, 0, "1234567", &format, text, sizeof(text)), 0);
    EXPECT_STREQ(text, "12,34,567.000");

    EXPECT_EQ(GetNumberFormatA(LOCALE_USER_DEFAULT, 0, "1234", nullptr, nullptr, 0), 9) << "size 0 measures";
    SetLastError(0);
    EXPECT_EQ(GetNumberFormatA(LOCALE_USER_DEFAULT, 0, "1234", nullptr, text, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    for (const char* bad : {"1.2.3", "1e5", "--1", "", "-"}) {
        SetLastError(0);
        EXPECT_EQ(GetNumberFormatA(LOCALE_USER_DEFAULT, 0, bad, nullptr, text, sizeof(text)), 0) << bad;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    EXPECT_EQ(GetNumberFormatA(LOCALE_USER_DEFAULT, 1, "1", &format, text, sizeof(text)), 0);
}

TEST_F(Locale, CurrencyFormats)
{
    char text[64];
    ASSERT_GT(GetCurrencyFormatA(LOCALE_USER_DEFAULT, 0, "1234.5", nullptr, text, sizeof(text)), 0);
    EXPECT_STREQ(text, "$1,234.50");
    ASSERT_GT(GetCurrencyFormatA(LOCALE_USER_DEFAULT, 0, "-1234.5", nullptr, text, sizeof(text)), 0);
    EXPECT_STREQ(text, "-$1,234.50");

    char point[] = ",";
    char dot[] = ".";
    char euro[] = "EUR";
    const struct {
        UINT negativeOrder;
        UINT positiveOrder;
        const char* value;
        const char* expected;
    } cases[] = {
        {8, 3, "-1234.5", "-1.234,50 EUR"},
        {15, 3, "-1", "(1,00 EUR)"},
        {0, 1, "12", "12,00EUR"},
        {12, 2, "-3", "EUR -3,00"},
    };
    for (const auto& c : cases) {
        CURRENCYFMTA format{2, 1, 3, point, dot, c.negativeOrder, c.positiveOrder, euro};
        ASSERT_GT(GetCurrencyFormatA(0x407, 0, c.value, &format, text, sizeof(text)), 0);
        EXPECT_STREQ(text, c.expected);
    }
    CURRENCYFMTA bad{2, 1, 3, point, dot, 16, 0, euro};
    EXPECT_EQ(GetCurrencyFormatA(0x407, 0, "1", &bad, text, sizeof(text)), 0);
}

TEST_F(Locale, DatePicturesAndTimePictures)
{
    SYSTEMTIME leapDay{2004, 2, 0, 29, 13, 5, 9, 0};
    char text[96];
    ASSERT_GT(GetDateFormatA(LOCALE_USER_DEFAULT, 0, &leapDay, "dddd, MMMM d, yyyy 'at' ''x'' ddd MMM dd MM y yy",
                             text, sizeof(text)),
              0);
    EXPECT_STREQ(text, "Sunday, February 29, 2004 at 'x' Sun Feb 29 02 4 04");
    ASSERT_GT(GetDateFormatA(LOCALE_USER_DEFAULT, 0, &leapDay, nullptr, text, sizeof(text)), 0);
    EXPECT_STREQ(text, "2/29/04");
    ASSERT_GT(GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &leapDay, "hh:mm:ss tt|H:m:s t|h", text, sizeof(text)), 0);
    EXPECT_STREQ(text, "01:05:09 PM|13:5:9 P|1");

    SYSTEMTIME badDay = leapDay;
    badDay.wDay = 32;
    SetLastError(0);
    EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, 0, &badDay, "d", text, sizeof(text)), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &leapDay, "d", text, sizeof(text)), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
    EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, DATE_LTRREADING | DATE_RTLREADING, &leapDay, nullptr, text,
                             sizeof(text)),
              0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
    SetLastError(0);
    EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, 0, &leapDay, "MMMM", text, 5), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // Without a date the current one is used.
    EXPECT_GT(GetDateFormatA(LOCALE_USER_DEFAULT, 0, nullptr, "yyyy", text, sizeof(text)), 0);
}
