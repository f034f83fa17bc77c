#include "YXFrame/Dranny/Base/JBLanguageManager.h"

#include "YXFrame/Dranny/Base/tests/BaseTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

using namespace nBaseTest;

namespace {

// A manager on the stack; the C library's locale is put back afterwards,
// since changing the language hands names to setlocale.
class JBLanguageManagerTest : public testing::Test {
protected:
    void SetUp() override { mSavedLocale = std::setlocale(LC_ALL, nullptr); }
    void TearDown() override { std::setlocale(LC_ALL, mSavedLocale.c_str()); }

    cJBLanguageManager mManager;

private:
    std::string mSavedLocale;
};

} // namespace

TEST_F(JBLanguageManagerTest, StartsInEnglishInTheUnitedStatesAsAService)
{
    EXPECT_EQ(mManager.GetCurrentLanguage(), 1u);
    EXPECT_EQ(mManager.GetCurrentCountry(), 54u);
    EXPECT_EQ(mManager.GetServiceID(), 0x441e5070u);
    EXPECT_EQ(mManager.GetServicePriority(), -3000000);
    EXPECT_TRUE(mManager.Init());
    EXPECT_TRUE(mManager.Shutdown());
    EXPECT_EQ(mManager.GetReservedMinusOne(), -1);
    EXPECT_EQ(mManager.GetReservedOne(), 1);
    EXPECT_EQ(mManager.GetSystemLanguage(), 1u);
}

TEST(JBLanguageManager, FactoryAnswersTheServiceAndTheManagerInterfaces)
{
    cIYXUnknown* const created = CreateLanguageManager();
    ASSERT_NE(created, nullptr);
    void* manager = nullptr;
    ASSERT_TRUE(created->QueryInterface(kIID_cIYXLanguageManager, &manager));
    auto* const languageManager = static_cast<cIYXLanguageManager*>(manager);
    void* service = nullptr;
    EXPECT_TRUE(languageManager->QueryInterface(kIID_cIYXSystemService, &service));
    EXPECT_EQ(service, created);
    EXPECT_EQ(static_cast<cIYXSystemService*>(service)->GetServiceID(), kServiceID_cJBLanguageManager);

    void* none = nullptr;
    EXPECT_FALSE(languageManager->QueryInterface(kIID_cIYXUnknown, &none));
    EXPECT_FALSE(languageManager->QueryInterface(kIID_cIYXLanguageUtility, &none));
    EXPECT_EQ(none, nullptr);

    EXPECT_EQ(languageManager->Release(), 1u);
    // The last reference deletes the manager (the sanitizer checks the rest).
    EXPECT_EQ(static_cast<cIYXSystemService*>(service)->Release(), 0u);
}

TEST_F(JBLanguageManagerTest, SetCurrentLanguageFollowsTheUtilityAndKeepsTheDecimalPoint)
{
    EXPECT_TRUE(mManager.SetCurrentLanguage(4));
    EXPECT_EQ(mManager.GetCurrentLanguage(), 4u);
    cIYXLanguageUtility* const utility = mManager.GetLanguageUtility(0);
    ASSERT_NE(utility, nullptr);
    EXPECT_EQ(utility, mManager.GetLanguageUtility(4));
    EXPECT_EQ(mManager.GetLanguageUtility(1), nullptr);
    cJBString text;
    utility->FormatInteger(1234567, text);
    EXPECT_EQ(Text(text), "1.234.567");
    // The C library knows no locale named "deu": numbers keep the full stop.
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");

    EXPECT_TRUE(mManager.SetCurrentLanguage(4));
    // 0 means English here, not the current language.
    EXPECT_TRUE(mManager.SetCurrentLanguage(0));
    EXPECT_EQ(mManager.GetCurrentLanguage(), 1u);
    EXPECT_EQ(mManager.GetLanguageUtility(0), utility);
    utility->FormatInteger(1234567, text);
    EXPECT_EQ(Text(text), "1,234,567");

    // An id without a locale name fails, yet becomes current.
    EXPECT_FALSE(mManager.SetCurrentLanguage(45));
    EXPECT_EQ(mManager.GetCurrentLanguage(), 45u);
}

TEST_F(JBLanguageManagerTest, AvailableSetLimitsTheLanguages)
{
    mManager.AddAvailableLanguage(3);
    mManager.AddAvailableLanguage(4);
    mManager.AddAvailableLanguage(45);
    EXPECT_FALSE(mManager.IsLanguageAvailable(1));
    EXPECT_FALSE(mManager.IsLanguageAvailable(0));
    EXPECT_FALSE(mManager.IsLanguageAvailable(45));
    EXPECT_TRUE(mManager.IsLanguageAvailable(4));

    // The current language stays current even outside the set.
    EXPECT_TRUE(mManager.SetCurrentLanguage(1));
    EXPECT_TRUE(mManager.SetCurrentLanguage(3));
    EXPECT_FALSE(mManager.SetCurrentLanguage(1));
    EXPECT_FALSE(mManager.SetCurrentLanguage(5));
    EXPECT_EQ(mManager.GetCurrentLanguage(), 3u);

    uint32_t language = 0;
    EXPECT_TRUE(mManager.GetNextAvailableLanguage(language));
    EXPECT_EQ(language, 3u);
    EXPECT_TRUE(mManager.GetNextAvailableLanguage(language));
    EXPECT_EQ(language, 4u);
    EXPECT_FALSE(mManager.GetNextAvailableLanguage(language));

    std::vector<cJBString> names;
    mManager.GetAvailableLanguageNames(names);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(Text(names[0]), "French");
    EXPECT_EQ(Text(names[1]), "German");
    std::vector<uint32_t> ids{99};
    mManager.GetAvailableLanguages(ids);
    EXPECT_EQ(ids, (std::vector<uint32_t>{3, 4}));

    mManager.RemoveAvailableLanguage(3);
    mManager.RemoveAvailableLanguage(4);
    EXPECT_TRUE(mManager.IsLanguageAvailable(1));
}

TEST_F(JBLanguageManagerTest, EmptySetOffersEveryLanguage)
{
    std::vector<uint32_t> stepped;
    uint32_t language = 0;
    while (mManager.GetNextAvailableLanguage(language)) {
        stepped.push_back(language);
    }
    ASSERT_EQ(stepped.size(), 44u);
    EXPECT_EQ(stepped.front(), 1u);
    EXPECT_EQ(stepped.back(), 44u);

    std::vector<uint32_t> ids{7};
    mManager.GetAvailableLanguages(ids);
    EXPECT_TRUE(ids.empty());
    std::vector<cJBString> names;
    mManager.GetAvailableLanguageNames(names);
    EXPECT_EQ(names.size(), 44u);
}

TEST_F(JBLanguageManagerTest, ReverseLookupsFindTheFirstIdAndFallBack)
{
    const struct {
        int kind;
        const char* text;
        bool found;
        uint32_t id;
    } cases[] = {
        {0, "uk english", true, 2},   {0, "FRENCH", true, 3},     {0, "Klingon", false, 1},
        {1, "deutsch", true, 4},      {1, "portugues", true, 14}, {1, "nowhere", false, 1},
        {2, "uk", true, 2},           {2, "pt", true, 14},        {2, "ZH", true, 17},
        {2, "ru", true, 13},          {2, "fr", true, 3},         {2, "xx", false, 1},
        {3, "gb", true, 53},          {3, "US", true, 54},        {3, "xx", false, 54},
        {4, "germany", true, 19},     {4, "HOLY SEE", true, 21},  {4, "UnitedStates", false, 54},
    };
    for (const auto& c : cases) {
        uint32_t id = 999;
        const cJBString text(c.text);
        bool found = false;
        switch (c.kind) {
        case 0: found = mManager.GetLanguageFromName(text, id); break;
        case 1: found = mManager.GetLanguageFromNativeName(text, id); break;
        case 2: found = mManager.GetLanguageFromCode(text, id); break;
        case 3: found = mManager.GetCountryFromCode(text, id); break;
        default: found = mManager.GetCountryFromName(text, id); break;
        }
        EXPECT_EQ(found, c.found) << c.kind << " " << c.text;
        EXPECT_EQ(id, c.id) << c.kind << " " << c.text;
    }

    uint32_t country = 0;
    const cJBString ireland("ireland");
    EXPECT_TRUE(mManager.GetCountryFromName(&ireland, &country));
    EXPECT_EQ(country, 28u);
    EXPECT_FALSE(mManager.GetCountryFromName(nullptr, &country));

    cJBString code;
    EXPECT_TRUE(mManager.GetLanguageCode(code, 2));
    EXPECT_EQ(Text(code), "uk");
}

TEST_F(JBLanguageManagerTest, ZeroMeansTheCurrentLanguageAndCountry)
{
    ASSERT_TRUE(mManager.SetCurrentLanguage(42));
    cJBString text;
    EXPECT_TRUE(mManager.GetLanguageName(text, 0));
    EXPECT_EQ(Text(text), "Mexican Spanish");
    EXPECT_EQ(mManager.GetLanguageLCID(0), 2058u);
    EXPECT_EQ(mManager.GetBaseLanguage(0), 6u);
    EXPECT_EQ(mManager.GetLanguageCountry(0), 33u);
    EXPECT_TRUE(mManager.GetLanguageLocaleName(text, 0));
    EXPECT_EQ(Text(text), "esm");
    EXPECT_TRUE(mManager.GetLanguageCode(text, 0));
    EXPECT_EQ(Text(text), "sp");
    EXPECT_FALSE(mManager.GetLanguageNativeName(text = "", 0));
    EXPECT_EQ(Text(text), "Untranslated");

    EXPECT_TRUE(mManager.SetCurrentCountry(21));
    EXPECT_TRUE(mManager.GetCountryName(text, 0));
    EXPECT_EQ(Text(text), "Holy See");
    EXPECT_FALSE(mManager.GetCountryCode(text, 0));
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(mManager.GetCountryLanguage(0), 0u);
    EXPECT_TRUE(mManager.GetLanguageUtility(0)->IsCountryNotDefault());

    EXPECT_TRUE(mManager.SetCurrentCountry(0));
    EXPECT_EQ(mManager.GetCurrentCountry(), 54u);
    EXPECT_FALSE(mManager.GetLanguageUtility(0)->IsCountryNotDefault());
}

TEST_F(JBLanguageManagerTest, NameLookupsOfIdsOutsideTheTables)
{
    cJBString text("x");
    EXPECT_FALSE(mManager.HasLanguageName(text, 45));
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_TRUE(mManager.HasLanguageName(text, 9));
    EXPECT_EQ(Text(text), "Swedish");
    EXPECT_FALSE(mManager.GetLanguageName(static_cast<cIYXString*>(nullptr), 1));
    EXPECT_TRUE(mManager.GetLanguageNativeName(&text, 6));
    EXPECT_EQ(Text(text), "Español");

    EXPECT_FALSE(mManager.GetCountryName(text, 57));
    EXPECT_EQ(Text(text), "UnitedStates");
    EXPECT_TRUE(mManager.GetCountryName(&text, 49));
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(mManager.GetLanguageFromLCID(3084), 3u);
}

TEST_F(JBLanguageManagerTest, CreatedUtilitiesAreTheCallersAndKeepTheirId)
{
    cIYXLanguageUtility* const french = mManager.CreateLanguageUtility(3);
    ASSERT_NE(french, nullptr);
    EXPECT_NE(french, mManager.GetLanguageUtility(0));
    cJBString name;
    EXPECT_TRUE(french->GetDayName(7, name));
    EXPECT_EQ(Text(name), "Dimanche");
    EXPECT_FALSE(french->IsCountryNotDefault());
    EXPECT_EQ(french->Release(), 0u);

    // 0 is not replaced by the current language: no names at all.
    cIYXLanguageUtility* const none = mManager.CreateLanguageUtility(0);
    name = "";
    EXPECT_FALSE(none->GetDayName(1, name));
    EXPECT_EQ(Text(name), "Untranslated");
    none->Release();
}

TEST_F(JBLanguageManagerTest, OwnUtilitySurvivesAReleasedReference)
{
    cIYXLanguageUtility* const utility = mManager.GetLanguageUtility(0);
    void* held = nullptr;
    ASSERT_TRUE(utility->QueryInterface(kIID_cIYXLanguageUtility, &held));
    EXPECT_EQ(static_cast<cIYXLanguageUtility*>(held)->Release(), 0u);
    EXPECT_EQ(utility->Release(), 0u);
    cJBString text;
    EXPECT_TRUE(mManager.GetLanguageUtility(0)->FormatInteger(1000, text));
    EXPECT_EQ(Text(text), "1,000");
}

TEST_F(JBLanguageManagerTest, ValuesAreNeverScaledAndTextNeverRewritten)
{
    EXPECT_EQ(mManager.GetValueScale(), 1.0f);
    mManager.SetValueScale(2.0f);
    EXPECT_EQ(mManager.GetValueScale(), 1.0f);
    int32_t small = 0;
    int64_t large = 0;
    EXPECT_TRUE(mManager.ScaleValue(int32_t{-7}, small));
    EXPECT_EQ(small, -7);
    EXPECT_TRUE(mManager.ScaleValue(int64_t{1} << 40, large));
    EXPECT_EQ(large, int64_t{1} << 40);
    EXPECT_TRUE(mManager.ScaleValue(int32_t{9}, 123u, small));
    EXPECT_EQ(small, 9);
    EXPECT_TRUE(mManager.ScaleValue(int64_t{-9}, 123u, large));
    EXPECT_EQ(large, -9);

    cJBString text("Colour");
    EXPECT_TRUE(mManager.RewriteTextForLanguage(text, 2));
    EXPECT_EQ(Text(text), "Colour");
}
