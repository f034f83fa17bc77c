#include "mac/include/Win32Locale.h"

#include "mac/include/Win32Kernel.h"
#include "platform/PlatformInternational.h"
#include "platform/PlatformText.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct LanguageIds {
    LANGID language;
    LCID locale;
};

LanguageIds IdsOfInterfaceLanguage()
{
    switch (GetInterfaceLanguage()) {
    case kInterfaceLanguageEnglish: return {0x0409, 1033};
    case kInterfaceLanguageGerman: return {0x0407, 1031};
    case kInterfaceLanguageFrench: return {0x040C, 1036};
    case kInterfaceLanguageJapanese: return {0x0011, 1041};
    case kInterfaceLanguageItalian: return {0x0410, 1040};
    case kInterfaceLanguageSpanish: return {0x040A, 1034};
    default: return {0x0409, 1024};
    }
}

// The first characters of UTF-8 text.
std::string FirstCharacters(const std::string& text, int count)
{
    size_t end = 0;
    for (int taken = 0; end < text.size() && taken < count; ++taken) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
    }
    return text.substr(0, end);
}

std::string ShortDatePicture(const nPlatform::InternationalSettings& settings)
{
    const std::string year = settings.shortDateCentury ? "yyyy" : "yy";
    const std::string month = settings.shortDateMonthLeadingZero ? "MM" : "M";
    const std::string day = settings.shortDateDayLeadingZero ? "dd" : "d";
    const std::string& separator = settings.dateSeparator;
    const std::string* order[3];
    switch (settings.dateOrder) {
    case 1: order[0] = &day, order[1] = &month, order[2] = &year; break;
    case 2: order[0] = &year, order[1] = &month, order[2] = &day; break;
    case 3: order[0] = &month, order[1] = &year, order[2] = &day; break;
    case 4: order[0] = &day, order[1] = &year, order[2] = &month; break;
    case 5: order[0] = &year, order[1] = &day, order[2] = &month; break;
    default: order[0] = &month, order[1] = &day, order[2] = &year; break;
    }
    return *order[0] + separator + *order[1] + separator + *order[2];
}

// The text of a locale type; false for the types this locale does not
// answer.
bool LocaleText(LCTYPE type, const nPlatform::InternationalSettings& settings, std::string& text)
{
    char number[16];
    if (type >= LOCALE_SDAYNAME1 && type < LOCALE_SDAYNAME1 + 7) {
        // Monday first, Sunday last.
        text = settings.dayNames[(type - LOCALE_SDAYNAME1 + 1) % 7];
        return true;
    }
    if (type >= LOCALE_SABBREVDAYNAME1 && type < LOCALE_SABBREVDAYNAME1 + 7) {
        text = FirstCharacters(settings.dayNames[(type - LOCALE_SABBREVDAYNAME1 + 1) % 7],
                               settings.abbreviationLength);
        return true;
    }
    if (type >= LOCALE_SMONTHNAME1 && type < LOCALE_SMONTHNAME1 + 12) {
        text = settings.monthNames[type - LOCALE_SMONTHNAME1];
        return true;
    }
    if (type >= LOCALE_SABBREVMONTHNAME1 && type < LOCALE_SABBREVMONTHNAME1 + 12) {
        text = FirstCharacters(settings.monthNames[type - LOCALE_SABBREVMONTHNAME1], settings.abbreviationLength);
        return true;
    }
    switch (type) {
    case LOCALE_ILANGUAGE:
        std::snprintf(number, sizeof(number), "%04x", static_cast<unsigned>(GetUserDefaultLangID()));
        text = number;
        return true;
    case LOCALE_IMEASURE: text = settings.metric ? "0" : "1"; return true;
    case LOCALE_SDECIMAL:
    case LOCALE_SMONDECIMALSEP: text = settings.decimalPoint; return true;
    case LOCALE_STHOUSAND:
    case LOCALE_SMONTHOUSANDSEP: text = settings.thousandsSeparator; return true;
    case LOCALE_SGROUPING:
    case LOCALE_SMONGROUPING: text = "3;0"; return true;
    case LOCALE_ILZERO: text = settings.currencyLeadingZero ? "1" : "0"; return true;
    case LOCALE_SCURRENCY: text = FirstCharacters(settings.currencySymbol, 3); return true;
    case LOCALE_ICURRENCY: text = settings.currencySymbolLeads ? "0" : "1"; return true;
    // The negative orders follow the Win32 reading of their numbers: 1 a
    // leading minus and 0 parentheses for numbers and leading symbols, 5 a
    // minus and 4 parentheses for a trailing symbol.
    case LOCALE_INEGNUMBER: text = settings.currencyMinusSign ? "1" : "0"; return true;
    case LOCALE_INEGCURR:
        if (settings.currencySymbolLeads)
            text = settings.currencyMinusSign ? "1" : "0";
        else
            text = settings.currencyMinusSign ? "5" : "4";
        return true;
    case LOCALE_SDATE: text = settings.dateSeparator; return true;
    case LOCALE_SSHORTDATE: text = ShortDatePicture(settings); return true;
    case LOCALE_SNEGATIVESIGN: text = "-"; return true;
    case LOCALE_STIMEFORMAT: text.clear(); return true;
    case LOCALE_IDEFAULTANSICODEPAGE:
        std::snprintf(number, sizeof(number), "%u", GetACP());
        text = number;
        return true;
    default: return false;
    }
}

} // namespace

LANGID GetUserDefaultLangID()
{
    return IdsOfInterfaceLanguage().language;
}

LCID GetUserDefaultLCID()
{
    return IdsOfInterfaceLanguage().locale;
}

HKL GetKeyboardLayout(DWORD /*thread*/)
{
    return reinterpret_cast<HKL>(static_cast<uintptr_t>(0x400));
}

UINT WindowsCodePageFromMac(UINT codePage)
{
    switch (codePage) {
    case 10000: return 1252;
    case 10001: return 932;
    case 10002: return 950;
    case 10003: return 949;
    case 10004: return 1256;
    case 10005: return 1255;
    case 10006: return 1253;
    case 10007: return 1251;
    case 10008:
    case 10025: return 936;
    case 10021: return 874;
    case 10029: return 852;
    case 10079: return 861;
    case 10081: return 857;
    default: return codePage;
    }
}

UINT GetACP()
{
    return WindowsCodePageFromMac(nPlatform::kSystemCodePage);
}

int CompareStringA(LCID /*locale*/, DWORD flags, LPCSTR first, int firstLength, LPCSTR second, int secondLength)
{
    if (!first || !second) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const size_t lengthA = firstLength < 0 ? std::strlen(first) : static_cast<size_t>(firstLength);
    const size_t lengthB = secondLength < 0 ? std::strlen(second) : static_cast<size_t>(secondLength);
    const bool ignoreCase = flags == NORM_IGNORECASE;
    for (size_t i = 0; i < lengthA && i < lengthB; ++i) {
        int a = static_cast<unsigned char>(first[i]);
        int b = static_cast<unsigned char>(second[i]);
        if (ignoreCase) {
            a = std::tolower(a);
            b = std::tolower(b);
        }
        if (a != b)
            return a < b ? CSTR_LESS_THAN : CSTR_GREATER_THAN;
    }
    if (lengthA == lengthB)
        return CSTR_EQUAL;
    return lengthA < lengthB ? CSTR_LESS_THAN : CSTR_GREATER_THAN;
}

int GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR data, int size)
{
    if (locale != LOCALE_USER_DEFAULT && locale != LOCALE_SYSTEM_DEFAULT)
        return 0;
    nPlatform::InternationalSettings settings;
    std::string text;
    if (!nPlatform::GetInternationalSettings(settings) || !LocaleText(type, settings, text) || size <= 0)
        return 0;
    const int needed = static_cast<int>(text.size()) + 1;
    if (!data)
        return size < needed ? size : needed;
    // A text cut without its terminator would be read past its end: one that
    // does not fit is refused instead.
    if (size < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(data, text.c_str(), static_cast<size_t>(needed));
    return needed;
}
