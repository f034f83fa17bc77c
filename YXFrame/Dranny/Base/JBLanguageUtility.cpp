#include "YXFrame/Dranny/Base/JBLanguageUtility.h"

#include "YXFrame/Dranny/Base/JBCodePage.h"
#include "YXFrame/Dranny/Base/JBLanguageTables.h"
#include "mac/include/Win32Locale.h"

namespace {

// U+00A0 in UTF-8.
const char kNoBreakSpace[] = "\xC2\xA0";
// U+00B7 in UTF-8: the separator of Simplified Chinese full names.
const char kMiddleDot[] = "\xC2\xB7";

} // namespace

cJBLanguageUtility::cJBLanguageUtility()
    : mLanguage(kJBDefaultLanguage), mCountry(kJBDefaultCountry), mGroupSeparatorText(kNoBreakSpace)
{
}

cJBLanguageUtility::~cJBLanguageUtility() = default;

bool cJBLanguageUtility::Init()
{
    mGroupSeparatorText.FromChar(kNoBreakSpace);
    ConvertNameToStringCodePage(mGroupSeparatorText);
    return true;
}

bool cJBLanguageUtility::Shutdown()
{
    return true;
}

void cJBLanguageUtility::SetLanguage(uint32_t language)
{
    mLanguage = language;
}

void cJBLanguageUtility::SetCountry(uint32_t country)
{
    mCountry = country;
}

bool cJBLanguageUtility::FinishName(const char* text, cIYXString& out)
{
    if (text) {
        out.FromChar(text);
    }
    bool found = true;
    if (out.IsEmpty()) {
        out.FromChar("Untranslated");
        found = false;
    }
    ConvertNameToStringCodePage(out);
    return found;
}

void cJBLanguageUtility::MapCase(const cIYXString& source, cIYXString& result)
{
    // The system's narrow case mapping works on text in the system code
    // page, so the text makes the round trip through it. This platform's
    // mapping routines leave the buffer unchanged, so there is no mapping
    // call between the two conversions.
    cJBString systemText;
    JBConvertFromUTF8(source, systemText, kJBCodePageSystem);
    JBConvertToUTF8(systemText, kJBCodePageSystem, result);
}

void cJBLanguageUtility::MapCaseA(const cIYXString& source, cIYXString& result)
{
    MapCase(source, result);
}

void cJBLanguageUtility::MapCaseB(const cIYXString& source, cIYXString& result)
{
    MapCase(source, result);
}

int32_t cJBLanguageUtility::CompareText(const cIYXString& first, const cIYXString& second, bool caseSensitive)
{
    cJBString firstSystem;
    cJBString secondSystem;
    JBConvertFromUTF8(first, firstSystem, kJBCodePageSystem);
    JBConvertFromUTF8(second, secondSystem, kJBCodePageSystem);
    const int order = CompareStringA(LOCALE_USER_DEFAULT, caseSensitive ? 0 : NORM_IGNORECASE, firstSystem.ToChar(),
                                     -1, secondSystem.ToChar(), -1);
    return order == 0 ? 0 : order - CSTR_EQUAL;
}

uint32_t cJBLanguageUtility::GetCodePage()
{
    return JBLanguageTableCodePage(mLanguage);
}

bool cJBLanguageUtility::HasCodePage(uint32_t codePage)
{
    return JBLanguageTableHasCodePage(mLanguage, codePage);
}

bool cJBLanguageUtility::IsGeneralLanguage()
{
    return mLanguage != 2 && mLanguage != 15;
}

bool cJBLanguageUtility::IsCountryNotDefault()
{
    return mCountry != kJBDefaultCountry;
}

bool cJBLanguageUtility::IsFamilyNameFirst()
{
    return IsEastAsianLanguage();
}

bool cJBLanguageUtility::IsEastAsianLanguage()
{
    return mLanguage == 15 || mLanguage == 17 || mLanguage == 18 || mLanguage == 20;
}

void cJBLanguageUtility::FormatFullName(const cIYXString& firstName, const cIYXString& familyName,
                                        cIYXString& result)
{
    // Copies, so the result may be one of the names.
    const cJBString first(firstName);
    const cJBString family(familyName);
    result.FromChar("");

    if (first.IsEmpty() || family.IsEmpty()) {
        result.Copy(family.IsEmpty() ? first : family);
        return;
    }
    const char* separator = " ";
    if (mLanguage == 17) {
        separator = kMiddleDot;
    } else if (mLanguage == 18) {
        separator = "";
    }
    const bool familyFirst = IsFamilyNameFirst();
    result.Append(familyFirst ? family : first);
    result.Append(separator);
    result.Append(familyFirst ? first : family);
}

bool cJBLanguageUtility::UsesMultiByteCharacters()
{
    switch (JBGetStringCodePage()) {
    case kJBCodePagePlain:
    case kJBCodePageUTF16: return false;
    case kJBCodePageUTF8: return mLanguage != 1 && mLanguage != 2;
    default:
        return mLanguage == 15 || mLanguage == 17 || mLanguage == 18 || mLanguage == 19 || mLanguage == 20;
    }
}
