#include "YXFrame/Dranny/Base/JBLanguageUtility.h"

#include "YXFrame/Dranny/Base/tests/BaseTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace nBaseTest;

namespace {

const std::string kNoBreakSpace = "\xC2\xA0";

// A utility of one language, on the stack.
struct cUtilityOf : cJBLanguageUtility {
    explicit cUtilityOf(uint32_t language, bool localCurrency = false)
    {
        Init();
        SetLanguage(language);
        mLocalCurrency = localCurrency;
    }
};

} // namespace

// ---- The object --------------------------------------------------------------------

TEST(JBLanguageUtility, AnswersItsOwnInterfaceAndTheRoot)
{
    auto* utility = new cJBLanguageUtility;
    void* out = nullptr;
    EXPECT_TRUE(utility->QueryInterface(kIID_cIYXLanguageUtility, &out));
    EXPECT_EQ(out, static_cast<cIYXLanguageUtility*>(utility));
    out = nullptr;
    EXPECT_TRUE(utility->QueryInterface(kIID_cIYXUnknown, &out));
    EXPECT_EQ(out, static_cast<cIYXLanguageUtility*>(utility));
    out = nullptr;
    EXPECT_FALSE(utility->QueryInterface(0x0054b7d5, &out));
    EXPECT_EQ(out, nullptr);
    // Two references were added; the last Release deletes.
    EXPECT_EQ(utility->Release(), 1u);
    EXPECT_EQ(utility->Release(), 0u);
}

TEST(JBLanguageUtility, FixedAnswersOfLanguageAndCountry)
{
    cUtilityOf english(1);
    EXPECT_TRUE(english.IsGeneralLanguage());
    EXPECT_FALSE(english.IsCountryNotDefault());
    EXPECT_FALSE(english.IsEastAsianLanguage());
    EXPECT_FALSE(english.UsesMultiByteCharacters());
    EXPECT_EQ(english.GetCodePage(), 1252u);
    english.SetCountry(53);
    EXPECT_TRUE(english.IsCountryNotDefault());

    EXPECT_FALSE(cUtilityOf(2).IsGeneralLanguage());
    EXPECT_FALSE(cUtilityOf(2).UsesMultiByteCharacters());
    EXPECT_FALSE(cUtilityOf(15).IsGeneralLanguage());
    EXPECT_TRUE(cUtilityOf(3).UsesMultiByteCharacters());
    EXPECT_TRUE(cUtilityOf(20).IsFamilyNameFirst());
    EXPECT_TRUE(cUtilityOf(18).IsEastAsianLanguage());
    EXPECT_TRUE(cUtilityOf(16).HasCodePage(1250));
    EXPECT_FALSE(cUtilityOf(16).HasCodePage(1252));
}

TEST(JBLanguageUtility, FullNameOrderAndSeparator)
{
    const struct {
        uint32_t language;
        const char* first;
        const char* family;
        std::string expected;
    } cases[] = {
        {1, "Ann", "Lee", "Ann Lee"},
        {15, "Ann", "Lee", "Lee Ann"},
        {17, "Ann", "Lee", "Lee\xC2\xB7" "Ann"},
        {18, "Ann", "Lee", "LeeAnn"},
        {1, "", "Lee", "Lee"},
        {15, "Ann", "", "Ann"},
        {1, "", "", ""},
    };
    for (const auto& c : cases) {
        cJBString result("old");
        cUtilityOf(c.language).FormatFullName(cJBString(c.first), cJBString(c.family), result);
        EXPECT_EQ(Text(result), c.expected) << c.language << " " << c.first << " " << c.family;
    }
}

TEST(JBLanguageUtility, FullNameMayBeBuiltIntoOneOfTheNames)
{
    cJBString name("Ann");
    cUtilityOf(1).FormatFullName(name, cJBString("Lee"), name);
    EXPECT_EQ(Text(name), "Ann Lee");
}

TEST(JBLanguageUtility, CompareTextIgnoresAsciiCaseOnRequest)
{
    cUtilityOf utility(1);
    EXPECT_EQ(utility.CompareText(cJBString("Hello"), cJBString("hELLO"), false), 0);
    // A lower-case letter sorts after its capital.
    EXPECT_EQ(utility.CompareText(cJBString("hello"), cJBString("Hello"), true), 1);
    EXPECT_EQ(utility.CompareText(cJBString("Hello"), cJBString("hello"), true), -1);
    EXPECT_EQ(utility.CompareText(cJBString("apple"), cJBString("Banana"), false), -1);
    EXPECT_EQ(utility.CompareText(cJBString(""), cJBString(""), true), 0);
}

TEST(JBLanguageUtility, CaseMappingLeavesTextAsItIs)
{
    cUtilityOf utility(4);
    cJBString upper, lower;
    utility.MapCaseA(cJBString("Straße Ü"), upper);
    utility.MapCaseB(cJBString("Straße Ü"), lower);
    EXPECT_EQ(Text(upper), "Straße Ü");
    EXPECT_EQ(Text(lower), "Straße Ü");
}

// ---- Week-day and month names --------------------------------------------------------

TEST(JBLanguageUtility, NamesFromTheLanguagesTables)
{
    enum { kDay, kDayShort, kMonth, kMonthShort };
    const struct {
        int kind;
        uint32_t language;
        uint32_t index;
        const char* expected;
    } cases[] = {
        {kDay, 2, 1, "Monday"},
        {kDay, 3, 7, "Dimanche"},
        {kDay, 9, 3, "Wednesday"},
        {kDay, 10, 6, "Lørdag"},
        {kDay, 17, 7, "星期天"},
        {kDayShort, 9, 1, "Mån"},
        {kDayShort, 15, 2, "火曜日"},
        {kDayShort, 26, 4, "Čt"},
        {kDayShort, 19, 4, "พฤ"},
        {kMonth, 15, 2, "2 月"},
        {kMonth, 9, 8, "Augusti"},
        {kMonth, 20, 12, "십이월"},
        {kMonth, 12, 5, "May"},
        {kMonthShort, 16, 10, "Paź"},
        {kMonthShort, 3, 2, "Fév"},
        {kMonthShort, 18, 11, "11月"},
        // Only the low 8 bits of the index count.
        {kDay, 1, 257, "Monday"},
        {kMonth, 1, 256 + 12, "December"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.language << " " << c.index);
        cUtilityOf utility(c.language);
        cJBString name;
        bool found = false;
        switch (c.kind) {
        case kDay: found = utility.GetDayName(c.index, name); break;
        case kDayShort: found = utility.GetDayAbbreviation(c.index, name); break;
        case kMonth: found = utility.GetMonthName(c.index, name); break;
        default: found = utility.GetMonthAbbreviation(c.index, name); break;
        }
        EXPECT_TRUE(found);
        EXPECT_EQ(Text(name), c.expected);
    }
}

TEST(JBLanguageUtility, MissingNamesGiveUntranslatedOrKeepTheCallersText)
{
    cUtilityOf english(1);
    for (const uint32_t index : {0u, 8u}) {
        cJBString name;
        EXPECT_FALSE(english.GetDayName(index, name));
        EXPECT_EQ(Text(name), "Untranslated");
    }
    cJBString name;
    EXPECT_FALSE(english.GetMonthName(13, name));
    EXPECT_EQ(Text(name), "Untranslated");

    cJBString missing;
    EXPECT_FALSE(cUtilityOf(10).GetMonthName(1, missing));
    EXPECT_EQ(Text(missing), "Untranslated");
    missing = "";
    EXPECT_FALSE(cUtilityOf(10).GetDayAbbreviation(1, missing));
    missing = "";
    EXPECT_FALSE(cUtilityOf(12).GetDayAbbreviation(1, missing));
    missing = "";
    EXPECT_FALSE(cUtilityOf(26).GetDayName(1, missing));

    // A text the caller passes in stays when there is no name, and counts.
    cJBString own("own");
    EXPECT_TRUE(cUtilityOf(30).GetMonthName(1, own));
    EXPECT_EQ(Text(own), "own");
}

// ---- Times and dates -------------------------------------------------------------------

TEST(JBLanguageUtility, FormatTimeByLanguage)
{
    const struct {
        uint32_t language;
        int32_t hour, minute, second;
        const char* expected;
    } cases[] = {
        {1, 0, 5, -1, "12:05 am"},
        {1, 13, -1, -1, "1 pm"},
        {1, 12, 0, 0, "12:00:00 pm"},
        {1, 11, 59, 59, "11:59:59 am"},
        {42, 23, 7, -1, "11:07 pm"},
        {4, 7, 5, -1, "07:05"},
        {4, 25, 5, -1, "01:05"},
        {4, 7, -1, -1, "07:00"},
        {4, 7, 65, 61, "07:05:01"},
        {8, 7, 5, 9, "07.05.09"},
        {11, 7, 5, -1, "7.05"},
        {28, 7, -1, -1, "7.00"},
        {26, 7, 5, 9, "7.05:09"},
        {9, 7, 5, 9, "7:05:09"},
        {9, 7, -1, -1, "7:00"},
    };
    for (const auto& c : cases) {
        cJBString text;
        EXPECT_TRUE(cUtilityOf(c.language).FormatTime(c.hour, c.minute, c.second, text));
        EXPECT_EQ(Text(text), c.expected) << c.language << " " << c.hour << ":" << c.minute << ":" << c.second;
    }
}

TEST(JBLanguageUtility, FormatDateByLanguageAndStyle)
{
    const struct {
        uint32_t language;
        uint32_t style;
        const char* expected;
    } cases[] = {
        {1, 0, "3/7/2004"},       {2, 0, "7/3/2004"},        {4, 0, "7.3.2004"},         {7, 0, "7-3-2004"},
        {9, 0, "2004-03-07"},     {15, 0, "2004/3/7"},       {17, 0, "2004-3-7"},        {30, 0, "3/7/2004"},
        {1, 1, "3/2004"},         {4, 1, "3.2004"},          {9, 1, "2004-03"},          {15, 1, "2004/3"},
        {1, 2, "March 7, 2004"},  {1, 3, "March 2004"},      {1, 4, "Mar. 7, 2004"},     {1, 5, "Mar. 2004"},
        {3, 2, "7 mars, 2004"},   {4, 4, "7 Mär., 2004"},    {9, 2, "7 Mars 2004"},      {9, 4, "7 Mar. 2004"},
        {15, 2, "2004.3 月.7"},   {15, 5, "2004.3 月"},      {20, 2, "2004 3월 7"},      {17, 5, "2004 3月"},
    };
    for (const auto& c : cases) {
        cJBString text;
        EXPECT_TRUE(cUtilityOf(c.language).FormatDate(3, 7, 2004, text, c.style));
        EXPECT_EQ(Text(text), c.expected) << c.language << " style " << c.style;
    }
}

TEST(JBLanguageUtility, FormatDateYearWidthsAndBadInput)
{
    cUtilityOf english(1);
    cJBString text;
    english.FormatDate(1, 2, 5, text, 0);
    EXPECT_EQ(Text(text), "1/2/05");
    english.FormatDate(1, 2, 123, text, 0);
    EXPECT_EQ(Text(text), "1/2/123");
    english.FormatDate(1, 2, 12345, text, 0);
    EXPECT_EQ(Text(text), "1/2/12345");

    // A month outside 1 to 12: its number, or "Untranslated" for the name.
    english.FormatDate(13, 2, 2004, text, 0);
    EXPECT_EQ(Text(text), "13/2/2004");
    english.FormatDate(13, 2, 2004, text, 3);
    EXPECT_EQ(Text(text), "Untranslated 2004");

    cJBString untouched("as it was");
    EXPECT_FALSE(english.FormatDate(3, 7, 2004, untouched, 6));
    EXPECT_EQ(Text(untouched), "as it was");
}

// ---- Numbers and money -------------------------------------------------------------------

TEST(JBLanguageUtility, SeparatorsAndSymbolPlacement)
{
    cJBString text;
    EXPECT_TRUE(cUtilityOf(28).GetDecimalSeparator(text));
    EXPECT_EQ(Text(text), ",");
    EXPECT_TRUE(cUtilityOf(28).GetGroupSeparator(text));
    EXPECT_EQ(Text(text), ",");
    EXPECT_TRUE(cUtilityOf(3).GetGroupSeparator(text));
    EXPECT_EQ(Text(text), kNoBreakSpace);
    EXPECT_TRUE(cUtilityOf(35).GetGroupSeparator(text));
    EXPECT_EQ(Text(text), ".");
    EXPECT_FALSE(cUtilityOf(30).GetGroupSeparator(text));
    EXPECT_EQ(Text(text), ",");
    EXPECT_FALSE(cUtilityOf(30).GetDecimalSeparator(text));
    EXPECT_EQ(Text(text), ".");

    EXPECT_TRUE(cUtilityOf(34).IsCurrencySymbolFirst());
    EXPECT_FALSE(cUtilityOf(3).IsCurrencySymbolFirst());
    EXPECT_FALSE(cUtilityOf(1).IsCurrencySymbolSpaced());
    EXPECT_TRUE(cUtilityOf(3).IsCurrencySymbolSpaced());
}

TEST(JBLanguageUtility, CurrencySymbolIsDollarUntilLocalCurrencyIsOn)
{
    for (const uint32_t language : {1u, 2u, 3u, 9u, 21u, 44u}) {
        cJBString symbol;
        EXPECT_TRUE(cUtilityOf(language).GetCurrencySymbol(symbol));
        EXPECT_EQ(Text(symbol), "$") << language;
    }
    const struct {
        uint32_t language;
        const char* symbol;
    } local[] = {{2, "£"}, {3, "€"}, {9, "kr"}, {12, "₪"}, {20, "\\"}, {26, "Kč{"}, {35, "Esc."}};
    for (const auto& c : local) {
        cJBString symbol;
        EXPECT_TRUE(cUtilityOf(c.language, true).GetCurrencySymbol(symbol));
        EXPECT_EQ(Text(symbol), c.symbol) << c.language;
    }
    cJBString none;
    EXPECT_FALSE(cUtilityOf(21, true).GetCurrencySymbol(none));
    EXPECT_EQ(Text(none), "Untranslated");
}

TEST(JBLanguageUtility, FormatIntegerGroupsDigits)
{
    const struct {
        uint32_t language;
        int64_t value;
        std::string expected;
    } cases[] = {
        {1, 0, "0"},
        {1, 999, "999"},
        {1, 1000, "1,000"},
        {1, 1234567, "1,234,567"},
        {1, -1234, "-1,234"},
        {1, 123456, "123,456"},
        {4, 1234567, "1.234.567"},
        {3, 1234567, "1" + kNoBreakSpace + "234" + kNoBreakSpace + "567"},
        {30, 1234567, "1,234,567"},
        {1, INT64_MIN, "-9,223,372,036,854,775,808"},
    };
    for (const auto& c : cases) {
        cJBString text;
        EXPECT_TRUE(cUtilityOf(c.language).FormatInteger(c.value, text));
        EXPECT_EQ(Text(text), c.expected) << c.language << " " << c.value;
    }
}

TEST(JBLanguageUtility, FormatCurrencyPlacesSymbolAndSign)
{
    const cJBString currencySign("§");
    const std::string gap = kNoBreakSpace;
    const struct {
        uint32_t language;
        int64_t amount;
        std::string expected;
    } cases[] = {
        {1, 1234, "§1,234"},
        {1, -1234, "-§1,234"},
        {3, 1234, "1" + gap + "234" + gap + "§"},
        {3, -1234, "-1" + gap + "234" + gap + "§"},
        {10, -1234, "-1" + gap + "234§"},
        {8, -1234, "§" + gap + "-1.234"},
        {12, -1234, "§" + gap + "-1,234"},
        {5, 1234, "§" + gap + "1.234"},
    };
    for (const auto& c : cases) {
        cJBString text;
        EXPECT_TRUE(cUtilityOf(c.language).FormatCurrency(c.amount, text, &currencySign));
        EXPECT_EQ(Text(text), c.expected) << c.language << " " << c.amount;
    }

    cJBString text;
    cUtilityOf(1).FormatCurrency(1234, text, nullptr);
    EXPECT_EQ(Text(text), "$1,234");
    cUtilityOf(4).FormatCurrency(5, text, nullptr);
    EXPECT_EQ(Text(text), "5" + gap + "$");
}

TEST(JBLanguageUtility, FormatCurrencyValueThroughTheCallersFormat)
{
    const cJBString currencySign("§");
    cUtilityOf english(1);
    cJBString text;
    EXPECT_TRUE(english.FormatCurrencyValue(1234.5, text, cJBString("%.2f"), &currencySign));
    EXPECT_EQ(Text(text), "§1,234.50");
    EXPECT_TRUE(english.FormatCurrencyValue(1234.5, text, cJBString("%.2f"), nullptr));
    EXPECT_EQ(Text(text), "$1,234.50");
    EXPECT_TRUE(english.FormatCurrencyValue(-1234567.25, text, cJBString("%.2f"), &currencySign));
    EXPECT_EQ(Text(text), "-§1,234,567.25");
    EXPECT_TRUE(english.FormatCurrencyValue(12.0, text, cJBString("%.0f"), &currencySign));
    EXPECT_EQ(Text(text), "§12");

    // Text around the conversion stays, with "%%" read as "%".
    EXPECT_TRUE(english.FormatCurrencyValue(5.0, text, cJBString("%%%.1f%% off"), &currencySign));
    EXPECT_EQ(Text(text), "%§5.0% off");
    // A blank in a padded number stops the grouping.
    EXPECT_TRUE(english.FormatCurrencyValue(1234.5, text, cJBString("%10.2f"), &currencySign));
    EXPECT_EQ(Text(text), "§   1,234.50");

    // No floating-point conversion: false and an empty result.
    for (const char* format : {"%d", "no conversion", "%%", "%*.2f", ""}) {
        cJBString result("old");
        EXPECT_FALSE(english.FormatCurrencyValue(1.0, result, cJBString(format), &currencySign)) << format;
        EXPECT_TRUE(result.IsEmpty()) << format;
    }
}

TEST(JBLanguageUtility, FormatCurrencyValueGroupsWithTheLanguagesSeparator)
{
    // The C numeric locale stays, so the decimal point is "." in every
    // language.
    cJBString text;
    const cJBString currencySign("§");
    EXPECT_TRUE(cUtilityOf(4).FormatCurrencyValue(1234.5, text, cJBString("%.2f"), &currencySign));
    EXPECT_EQ(Text(text), "1.234.50" + kNoBreakSpace + "§");
}

TEST(JBLanguageUtility, FormatIntegerWithTheCallersFormat)
{
    cJBString text;
    EXPECT_TRUE(cUtilityOf(1).FormatIntegerWithFormat(-42, text, cJBString("[%lld]")));
    EXPECT_EQ(Text(text), "[-42]");
    EXPECT_TRUE(cUtilityOf(1).FormatIntegerWithFormat(INT64_MAX, text, cJBString("%llx")));
    EXPECT_EQ(Text(text), "7fffffffffffffff");
}
