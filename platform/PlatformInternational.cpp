#include "platform/PlatformInternational.h"

#include "platform/PlatformText.h"

#include <climits>
#include <cstring>
#include <mutex>
#include <optional>

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

namespace nPlatform {

namespace {

std::recursive_mutex gInternationalLock;
std::optional<InternationalSettings> gOverride;

// Locale texts come in the locale's character set; the program's are UTF-8.
std::string ToUTF8(const char* text, const char* codeset)
{
    const std::string raw = text ? text : "";
    if (IsValidUTF8(raw.data(), raw.size()) || !codeset || !codeset[0])
        return raw;
    const iconv_t converter = iconv_open("UTF-8", codeset);
    if (converter == reinterpret_cast<iconv_t>(-1))
        return std::string();
    std::string converted(raw.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(raw.data());
    size_t inLeft = raw.size();
    char* out = converted.data();
    size_t outLeft = converted.size();
    const bool ok = iconv(converter, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1);
    iconv_close(converter);
    if (!ok)
        return std::string();
    converted.resize(converted.size() - outLeft);
    return converted;
}

// A one-byte answer of the locale; CHAR_MAX means "not specified".
int ByteItem(nl_item item, locale_t locale)
{
    const char* text = nl_langinfo_l(item, locale);
    return text ? static_cast<signed char>(text[0]) : CHAR_MAX;
}

// Reads the short date picture of the C library ("%m/%d/%y") into the
// settings' order, century, leading zeros and separator.
void ReadDatePicture(const std::string& picture, InternationalSettings& settings)
{
    std::string expanded;
    for (size_t i = 0; i < picture.size(); ++i) {
        if (picture[i] == '%' && i + 1 < picture.size() && picture[i + 1] == 'D') {
            expanded += "%m/%d/%y";
            ++i;
        } else if (picture[i] == '%' && i + 1 < picture.size() && picture[i + 1] == 'F') {
            expanded += "%Y-%m-%d";
            ++i;
        } else {
            expanded += picture[i];
        }
    }
    std::string order;
    std::string separator;
    for (size_t i = 0; i < expanded.size(); ++i) {
        if (expanded[i] != '%') {
            if (order.size() == 1 && separator.empty())
                separator = expanded[i];
            continue;
        }
        bool padded = true;
        ++i;
        while (i < expanded.size() && std::strchr("-_0^#EO", expanded[i])) {
            if (expanded[i] == '-' || expanded[i] == '_')
                padded = false;
            ++i;
        }
        if (i >= expanded.size())
            break;
        switch (expanded[i]) {
        case 'm':
            order += 'M';
            settings.shortDateMonthLeadingZero = padded;
            break;
        case 'd':
            order += 'D';
            settings.shortDateDayLeadingZero = padded;
            break;
        case 'e':
            order += 'D';
            settings.shortDateDayLeadingZero = false;
            break;
        case 'y':
            order += 'Y';
            settings.shortDateCentury = false;
            break;
        case 'Y':
            order += 'Y';
            settings.shortDateCentury = true;
            break;
        default: break;
        }
    }
    static const char* const kOrders[] = {"MDY", "DMY", "YMD", "MYD", "DYM", "YDM"};
    for (int index = 0; index < 6; ++index) {
        if (order == kOrders[index])
            settings.dateOrder = index;
    }
    if (!separator.empty())
        settings.dateSeparator = separator;
}

bool ReadLocale(locale_t locale, InternationalSettings& settings)
{
    settings = InternationalSettings();
    const char* codeset = nl_langinfo_l(CODESET, locale);
    settings.decimalPoint = ToUTF8(nl_langinfo_l(RADIXCHAR, locale), codeset);
    if (settings.decimalPoint.empty())
        settings.decimalPoint = ".";
    settings.thousandsSeparator = ToUTF8(nl_langinfo_l(THOUSEP, locale), codeset);
    settings.currencySymbol = ToUTF8(nl_langinfo_l(CURRENCY_SYMBOL, locale), codeset);
    const int leads = ByteItem(P_CS_PRECEDES, locale);
    settings.currencySymbolLeads = leads == CHAR_MAX ? true : leads != 0;
    settings.currencyMinusSign = ByteItem(N_SIGN_POSN, locale) != 0;
    settings.currencyLeadingZero = true;
    const char* measurement = nl_langinfo_l(_NL_MEASUREMENT_MEASUREMENT, locale);
    settings.metric = !(measurement && measurement[0] == 2);
    ReadDatePicture(ToUTF8(nl_langinfo_l(D_FMT, locale), codeset), settings);
    for (int day = 0; day < 7; ++day)
        settings.dayNames[day] = ToUTF8(nl_langinfo_l(static_cast<nl_item>(DAY_1 + day), locale), codeset);
    for (int month = 0; month < 12; ++month)
        settings.monthNames[month] = ToUTF8(nl_langinfo_l(static_cast<nl_item>(MON_1 + month), locale), codeset);
    const std::string abbreviation = ToUTF8(nl_langinfo_l(ABMON_1, locale), codeset);
    const int length = static_cast<int>(UTF8CharacterCount(abbreviation.data(), abbreviation.size()));
    if (length > 0)
        settings.abbreviationLength = length;
    return true;
}

} // namespace

bool GetInternationalSettings(InternationalSettings& settings)
{
    {
        const std::lock_guard<std::recursive_mutex> hold(gInternationalLock);
        if (gOverride) {
            settings = *gOverride;
            return true;
        }
    }
    locale_t locale = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(nullptr));
    if (!locale)
        locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (!locale)
        return false;
    const bool read = ReadLocale(locale, settings);
    freelocale(locale);
    return read;
}

void SetInternationalSettingsOverride(const InternationalSettings* settings)
{
    const std::lock_guard<std::recursive_mutex> hold(gInternationalLock);
    if (settings)
        gOverride = *settings;
    else
        gOverride.reset();
}

} // namespace nPlatform
