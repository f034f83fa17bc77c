#include "YXFrame/Dranny/Base/JBLanguageTables.h"

#include "YXFrame/Dranny/Base/tests/BaseTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace nBaseTest;

TEST(JBLanguageTables, LanguageColumnsOfSampleRows)
{
    const struct {
        uint32_t id;
        const char* name;
        const char* code;
        const char* locale;
        uint32_t lcid;
        uint32_t base;
        uint32_t country;
        uint32_t codePage;
    } cases[] = {
        {1, "English", "en", "enu", 1033, 1, 54, 1252},
        {2, "UK English", "uk", "eng", 2057, 1, 53, 1252},
        {3, "French", "fr", "fra", 1036, 3, 17, 1252},
        {12, "Hebrew", "iw", "hebrew", 1037, 12, 29, 1255},
        {13, "Russian", "ru", "rus", 1049, 13, 41, 1251},
        {15, "Japanese", "ja", "jpn", 1041, 15, 31, 932},
        {19, "Thai", "th", "thai", 1054, 19, 50, 874},
        {24, "Cyrillic", "ru", "rus", 1, 13, 41, 1251},
        {25, "Ukranian", "uk", "rus", 1058, 13, 52, 1252},
        {28, "Hungarian", "hu", "hun", 1038, 28, 23, 1252},
        {30, "Romanian", "ro", "romanian", 1048, 30, 40, 1252},
        {33, "Albanian", "al", "albanian", 1052, 33, 1, 1250},
        {35, "Brazilian Portuguese", "pt", "ptb", 1046, 35, 6, 1252},
        {39, "Swiss German", "gr", "des", 1, 4, 47, 1252},
        {42, "Mexican Spanish", "sp", "esm", 2058, 6, 33, 1252},
        {44, "Vietnamese", "vi", "vietnamese", 1066, 44, 55, 1252},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        cJBString name, code, locale;
        EXPECT_TRUE(JBLanguageTableName(c.id, name));
        EXPECT_EQ(Text(name), c.name);
        EXPECT_TRUE(JBLanguageTableCode(c.id, code));
        EXPECT_EQ(Text(code), c.code);
        EXPECT_TRUE(JBLanguageTableLocaleName(c.id, locale));
        EXPECT_EQ(Text(locale), c.locale);
        EXPECT_EQ(JBLanguageTableLCID(c.id), c.lcid);
        EXPECT_EQ(JBLanguageTableBaseLanguage(c.id), c.base);
        EXPECT_EQ(JBLanguageTableCountry(c.id), c.country);
        EXPECT_EQ(JBLanguageTableCodePage(c.id), c.codePage);
    }
}

TEST(JBLanguageTables, IdsOutsideTheTableGiveTheFallbacks)
{
    for (const uint32_t id : {0u, 45u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(id);
        cJBString name("x"), code("x"), locale("kept");
        EXPECT_FALSE(JBLanguageTableName(id, name));
        EXPECT_TRUE(name.IsEmpty());
        EXPECT_FALSE(JBLanguageTableCode(id, code));
        EXPECT_TRUE(code.IsEmpty());
        EXPECT_FALSE(JBLanguageTableLocaleName(id, locale));
        EXPECT_EQ(Text(locale), "kept");
        EXPECT_EQ(JBLanguageTableLCID(id), 1u);
        EXPECT_EQ(JBLanguageTableBaseLanguage(id), id);
        EXPECT_EQ(JBLanguageTableCountry(id), 54u);
        EXPECT_EQ(JBLanguageTableCodePage(id), 1252u);
    }
}

TEST(JBLanguageTables, LanguagesWithoutWindowsLocaleAnswerOne)
{
    for (const uint32_t id : {24u, 31u, 36u, 37u, 38u, 39u, 40u, 41u, 43u}) {
        EXPECT_EQ(JBLanguageTableLCID(id), 1u) << id;
    }
    EXPECT_EQ(JBLanguageTableLCID(42), 2058u);
}

TEST(JBLanguageTables, NativeNameKeepsCallersTextWhereThereIsNoEntry)
{
    cJBString name;
    EXPECT_TRUE(JBLanguageTableNativeName(3, name));
    EXPECT_EQ(Text(name), "FranÇais");
    EXPECT_TRUE(JBLanguageTableNativeName(15, name));
    EXPECT_EQ(Text(name), "Untranslated");

    // No entry: an empty string becomes "Untranslated" with false, any other
    // text stays and counts as found.
    cJBString empty;
    EXPECT_FALSE(JBLanguageTableNativeName(21, empty));
    EXPECT_EQ(Text(empty), "Untranslated");
    cJBString own("Hindi text");
    EXPECT_TRUE(JBLanguageTableNativeName(21, own));
    EXPECT_EQ(Text(own), "Hindi text");
    EXPECT_TRUE(JBLanguageTableNativeName(35, name));
    EXPECT_EQ(Text(name), "Portugues");
}

TEST(JBLanguageTables, WindowsIdentifiersMapToMainLanguages)
{
    const struct {
        uint32_t lcid;
        uint32_t language;
    } cases[] = {
        {1033, 1}, {4105, 1}, {2057, 2}, {13321, 2}, {3084, 3}, {6156, 3}, {2055, 4},  {20490, 6},
        {2067, 7}, {1041, 15}, {5124, 17}, {3076, 18}, {16385, 22}, {1058, 25}, {2058, 42}, {1066, 44},
        {0, 1},    {0xFFFF, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JBLanguageTableFromLCID(static_cast<uint16_t>(c.lcid)), c.language) << c.lcid;
    }
}

TEST(JBLanguageTables, CodePagesFollowTheAskingOrder)
{
    // Hungarian and Romanian belong to 1252 and 1250; 1252 is asked first.
    EXPECT_TRUE(JBLanguageTableHasCodePage(28, 1250));
    EXPECT_TRUE(JBLanguageTableHasCodePage(28, 1252));
    EXPECT_EQ(JBLanguageTableCodePage(28), 1252u);
    EXPECT_EQ(JBLanguageTableCodePage(16), 1250u);
    EXPECT_EQ(JBLanguageTableCodePage(22), 1256u);
    EXPECT_EQ(JBLanguageTableCodePage(27), 1253u);
    EXPECT_EQ(JBLanguageTableCodePage(34), 1254u);
    EXPECT_EQ(JBLanguageTableCodePage(17), 936u);
    EXPECT_EQ(JBLanguageTableCodePage(18), 950u);
    EXPECT_EQ(JBLanguageTableCodePage(20), 949u);
    for (uint32_t id = 0; id <= 45; ++id) {
        EXPECT_FALSE(JBLanguageTableHasCodePage(id, 1257)) << id;
    }
}

TEST(JBLanguageTables, CountryColumnsAndFallbacks)
{
    cJBString code, name;
    EXPECT_TRUE(JBCountryTableCode(54, code));
    EXPECT_EQ(Text(code), "us");
    EXPECT_TRUE(JBCountryTableName(23, name));
    EXPECT_EQ(Text(name), "Hungray");
    EXPECT_EQ(JBCountryTableLanguage(5), 38u);
    EXPECT_EQ(JBCountryTableLanguage(17), 0u);

    // The Holy See has a name but no code; Taiwan a code and an empty name.
    EXPECT_FALSE(JBCountryTableCode(21, code));
    EXPECT_TRUE(code.IsEmpty());
    EXPECT_TRUE(JBCountryTableName(21, name));
    EXPECT_EQ(Text(name), "Holy See");
    EXPECT_TRUE(JBCountryTableCode(49, code));
    EXPECT_EQ(Text(code), "tw");
    EXPECT_TRUE(JBCountryTableName(49, name));
    EXPECT_TRUE(name.IsEmpty());

    for (const uint32_t id : {0u, 57u}) {
        EXPECT_FALSE(JBCountryTableCode(id, code));
        EXPECT_TRUE(code.IsEmpty());
        EXPECT_FALSE(JBCountryTableName(id, name));
        EXPECT_EQ(Text(name), "UnitedStates");
        EXPECT_EQ(JBCountryTableLanguage(id), 0u);
    }
}
