#include "YXFrame/Dranny/Base/JBLanguageManager.h"

#include "YXFrame/Dranny/Base/JBCodePage.h"
#include "YXFrame/Dranny/Base/JBLanguageTables.h"
#include "mac/include/Win32Locale.h"

#include <clocale>

cJBLanguageManager::cJBLanguageManager()
    : cJBUnknownT(kServiceID_cJBLanguageManager, kServicePriority_cJBLanguageManager),
      mCurrentLanguage(kJBDefaultLanguage),
      mCurrentCountry(kJBDefaultCountry)
{
    mUtility.Init();
}

cJBLanguageManager::~cJBLanguageManager() = default;

cIYXUnknown* CreateLanguageManager()
{
    return static_cast<cIYXSystemService*>(new cJBLanguageManager);
}

// ---- The object and the service ---------------------------------------------------------

void* cJBLanguageManager::FindInterface(uint32_t iid)
{
    if (iid != kIID_cIYXLanguageManager && iid != kIID_cIYXSystemService) {
        return nullptr;
    }
    return cJBUnknownT::FindInterface(iid);
}

bool cJBLanguageManager::Init()
{
    return true;
}

bool cJBLanguageManager::Shutdown()
{
    return true;
}

uint32_t cJBLanguageManager::LanguageOrCurrent(uint32_t language) const
{
    return language == 0 ? mCurrentLanguage : language;
}

uint32_t cJBLanguageManager::CountryOrCurrent(uint32_t country) const
{
    return country == 0 ? mCurrentCountry : country;
}

// ---- The current language and the available set --------------------------------------------

void cJBLanguageManager::AddAvailableLanguage(uint32_t language)
{
    if (language <= kJBLanguageCount) {
        mAvailableLanguages.insert(language);
    }
}

void cJBLanguageManager::RemoveAvailableLanguage(uint32_t language)
{
    mAvailableLanguages.erase(language);
}

uint32_t cJBLanguageManager::GetCurrentLanguage()
{
    return mCurrentLanguage;
}

bool cJBLanguageManager::SetCurrentLanguage(uint32_t language)
{
    if (language == 0) {
        language = kJBDefaultLanguage;
    }
    if (language == mCurrentLanguage) {
        return true;
    }
    if (!IsLanguageAvailable(language)) {
        return false;
    }
    mCurrentLanguage = language;
    mUtility.SetLanguage(language);
    return SetLocaleForLanguage(language);
}

bool cJBLanguageManager::SetLocaleForLanguage(uint32_t language)
{
    cJBString localeName;
    if (!GetLanguageLocaleName(localeName, language)) {
        return false;
    }
    // The C library refuses names it does not know (all of these on most
    // systems), and then the category keeps its locale; the language has
    // changed all the same.
    for (const int category : {LC_COLLATE, LC_MONETARY, LC_NUMERIC, LC_TIME}) {
        if (!JBSetLocale(category, localeName.ToChar())) {
            break;
        }
    }
    // Text files, settings and shader text are read and written with the C
    // library's number functions, which must keep "." as the decimal point
    // whatever the interface language: a numeric locale the C library did
    // accept is put back at once.
    JBSetLocale(LC_NUMERIC, "C");
    return true;
}

bool cJBLanguageManager::IsLanguageAvailable(uint32_t language)
{
    return mAvailableLanguages.empty() || mAvailableLanguages.count(language) != 0;
}

uint32_t cJBLanguageManager::GetSystemLanguage()
{
    return GetLanguageFromLCID(GetUserDefaultLangID());
}

bool cJBLanguageManager::GetNextAvailableLanguage(uint32_t& language)
{
    for (;;) {
        const uint32_t taken = language;
        language = taken + 1;
        if (taken >= kJBLanguageCount) {
            return false;
        }
        if (IsLanguageAvailable(language)) {
            return true;
        }
    }
}

void cJBLanguageManager::GetAvailableLanguageNames(std::vector<cJBString>& names)
{
    names.clear();
    for (uint32_t language = 1; language <= kJBLanguageCount; ++language) {
        if (IsLanguageAvailable(language)) {
            cJBString name;
            GetLanguageName(name, language);
            names.push_back(name);
        }
    }
}

void cJBLanguageManager::GetAvailableLanguages(std::vector<uint32_t>& languages)
{
    languages.assign(mAvailableLanguages.begin(), mAvailableLanguages.end());
}

// ---- Language tables ------------------------------------------------------------------------

uint32_t cJBLanguageManager::GetLanguageLCID(uint32_t language)
{
    return JBLanguageTableLCID(LanguageOrCurrent(language));
}

uint32_t cJBLanguageManager::GetLanguageFromLCID(uint16_t lcid)
{
    return JBLanguageTableFromLCID(lcid);
}

bool cJBLanguageManager::GetLanguageLocaleName(cIYXString& out, uint32_t language)
{
    return JBLanguageTableLocaleName(LanguageOrCurrent(language), out);
}

bool cJBLanguageManager::HasLanguageName(cIYXString& out, uint32_t language)
{
    GetLanguageName(out, language);
    return !out.IsEmpty();
}

bool cJBLanguageManager::GetLanguageName(cIYXString& out, uint32_t language)
{
    return JBLanguageTableName(LanguageOrCurrent(language), out);
}

bool cJBLanguageManager::GetLanguageNativeName(cIYXString& out, uint32_t language)
{
    return JBLanguageTableNativeName(LanguageOrCurrent(language), out);
}

bool cJBLanguageManager::GetLanguageName(cIYXString* out, uint32_t language)
{
    return out && GetLanguageName(*out, language);
}

bool cJBLanguageManager::GetLanguageNativeName(cIYXString* out, uint32_t language)
{
    return out && GetLanguageNativeName(*out, language);
}

uint32_t cJBLanguageManager::GetBaseLanguage(uint32_t language)
{
    return JBLanguageTableBaseLanguage(LanguageOrCurrent(language));
}

bool cJBLanguageManager::GetLanguageCode(cIYXString& out, uint32_t language)
{
    return JBLanguageTableCode(LanguageOrCurrent(language), out);
}

uint32_t cJBLanguageManager::GetLanguageCountry(uint32_t language)
{
    return JBLanguageTableCountry(LanguageOrCurrent(language));
}

bool cJBLanguageManager::RewriteTextForLanguage(cIYXString& text, uint32_t language)
{
    // The rewrite once handed the copy back to itself, recursing without
    // end. No language has a rewrite defined, so the text is its own
    // rewrite.
    (void)text;
    (void)language;
    return true;
}

// ---- Reverse lookups ----------------------------------------------------------------------------

bool cJBLanguageManager::ReverseLookup(const cIYXString& name, tForwardLookup lookup, uint32_t lastId,
                                       uint32_t fallback, uint32_t& id)
{
    // One scratch text for the whole search: a lookup that leaves its
    // output alone compares against what the id before it wrote.
    cJBString scratch;
    for (uint32_t candidate = 1; candidate <= lastId; ++candidate) {
        if ((this->*lookup)(scratch, candidate) && mUtility.CompareText(name, scratch, false) == 0) {
            id = candidate;
            return true;
        }
    }
    id = fallback;
    return false;
}

bool cJBLanguageManager::GetLanguageFromName(const cIYXString& name, uint32_t& language)
{
    const tForwardLookup lookup =
        static_cast<bool (cJBLanguageManager::*)(cIYXString&, uint32_t)>(&cJBLanguageManager::GetLanguageName);
    return ReverseLookup(name, lookup, kJBLanguageCount, kJBDefaultLanguage, language);
}

bool cJBLanguageManager::GetLanguageFromNativeName(const cIYXString& name, uint32_t& language)
{
    const tForwardLookup lookup = static_cast<bool (cJBLanguageManager::*)(cIYXString&, uint32_t)>(
        &cJBLanguageManager::GetLanguageNativeName);
    return ReverseLookup(name, lookup, kJBLanguageCount, kJBDefaultLanguage, language);
}

bool cJBLanguageManager::GetLanguageFromCode(const cIYXString& code, uint32_t& language)
{
    return ReverseLookup(code, &cJBLanguageManager::GetLanguageCode, kJBLanguageCount, kJBDefaultLanguage,
                         language);
}

bool cJBLanguageManager::GetCountryFromCode(const cIYXString& code, uint32_t& country)
{
    // One past the table, as the search has always gone; that id never
    // matches.
    return ReverseLookup(code, &cJBLanguageManager::GetCountryCode, kJBCountryCount + 1, kJBDefaultCountry,
                         country);
}

bool cJBLanguageManager::GetCountryFromName(const cIYXString& name, uint32_t& country)
{
    const tForwardLookup lookup =
        static_cast<bool (cJBLanguageManager::*)(cIYXString&, uint32_t)>(&cJBLanguageManager::GetCountryName);
    return ReverseLookup(name, lookup, kJBCountryCount + 1, kJBDefaultCountry, country);
}

bool cJBLanguageManager::GetCountryFromName(const cIYXString* name, uint32_t* country)
{
    if (!name || !country) {
        return false;
    }
    // The same search as the reference form, through the pointer form of
    // the forward lookup.
    cJBString scratch;
    for (uint32_t candidate = 1; candidate <= kJBCountryCount + 1; ++candidate) {
        if (GetCountryName(&scratch, candidate) && mUtility.CompareText(*name, scratch, false) == 0) {
            *country = candidate;
            return true;
        }
    }
    *country = kJBDefaultCountry;
    return false;
}

// ---- Countries -----------------------------------------------------------------------------------

bool cJBLanguageManager::GetCountryCode(cIYXString& out, uint32_t country)
{
    return JBCountryTableCode(CountryOrCurrent(country), out);
}

uint32_t cJBLanguageManager::GetCurrentCountry()
{
    return mCurrentCountry;
}

bool cJBLanguageManager::SetCurrentCountry(uint32_t country)
{
    if (country == 0) {
        country = kJBDefaultCountry;
    }
    mCurrentCountry = country;
    mUtility.SetCountry(country);
    return true;
}

uint32_t cJBLanguageManager::GetCountryLanguage(uint32_t country)
{
    return JBCountryTableLanguage(CountryOrCurrent(country));
}

int32_t cJBLanguageManager::GetReservedMinusOne()
{
    return -1;
}

int32_t cJBLanguageManager::GetReservedOne()
{
    return 1;
}

bool cJBLanguageManager::GetCountryName(cIYXString& out, uint32_t country)
{
    return JBCountryTableName(CountryOrCurrent(country), out);
}

bool cJBLanguageManager::GetCountryName(cIYXString* out, uint32_t country)
{
    return out && GetCountryName(*out, country);
}

// ---- Utilities ----------------------------------------------------------------------------------

cIYXLanguageUtility* cJBLanguageManager::GetLanguageUtility(uint32_t language)
{
    return LanguageOrCurrent(language) == mCurrentLanguage ? &mUtility : nullptr;
}

cIYXLanguageUtility* cJBLanguageManager::CreateLanguageUtility(uint32_t language)
{
    auto* const utility = new cJBLanguageUtility;
    utility->AddRef();
    utility->SetLanguage(language);
    return utility;
}

// ---- Value scale ----------------------------------------------------------------------------------

float cJBLanguageManager::GetValueScale()
{
    return 1.0f;
}

void cJBLanguageManager::SetValueScale(float)
{
}

bool cJBLanguageManager::ScaleValue(int32_t value, int32_t& out)
{
    out = value;
    return true;
}

bool cJBLanguageManager::ScaleValue(int64_t value, int64_t& out)
{
    out = value;
    return true;
}

bool cJBLanguageManager::ScaleValue(int32_t value, uint32_t, int32_t& out)
{
    return ScaleValue(value, out);
}

bool cJBLanguageManager::ScaleValue(int64_t value, uint32_t, int64_t& out)
{
    return ScaleValue(value, out);
}
