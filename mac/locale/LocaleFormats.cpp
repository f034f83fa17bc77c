#include "mac/include/Win32Locale.h"

#include "mac/include/Win32Kernel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const UINT kDefaultDigits = 2;

int FailFormat(DWORD error)
{
    SetLastError(error);
    return 0;
}

// A text of the default locale, or the fallback when it has none.
std::string LocaleString(LCTYPE type, const char* fallback)
{
    char text[256];
    return GetLocaleInfoA(LOCALE_USER_DEFAULT, type, text, sizeof(text)) > 0 ? std::string(text)
                                                                             : std::string(fallback);
}

UINT LocaleNumber(LCTYPE type, UINT fallback)
{
    const std::string text = LocaleString(type, "");
    return text.empty() ? fallback : static_cast<UINT>(std::strtoul(text.c_str(), nullptr, 10));
}

// "3;0" means groups of three; "3;2;0" three, then twos.
UINT GroupingFromLocale()
{
    const std::string text = LocaleString(LOCALE_SGROUPING, "3;0");
    UINT first = 0;
    UINT second = 0;
    if (std::sscanf(text.c_str(), "%u;%u", &first, &second) == 2 && first == 3 && second == 2)
        return 32;
    return first;
}

// Copies a finished text out under the size rule shared by the formatting
// calls: size 0 measures, a text that does not fit fails.
int Deliver(const std::string& result, LPSTR out, int size)
{
    const int needed = static_cast<int>(result.size()) + 1;
    if (size == 0)
        return needed;
    if (!out || size < 0)
        return FailFormat(ERROR_INVALID_PARAMETER);
    if (needed > size)
        return FailFormat(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(out, result.c_str(), static_cast<size_t>(needed));
    return needed;
}

struct ParsedNumber {
    bool negative = false;
    std::string integer;
    std::string fraction;
};

// A value is an optional "-", digits and at most one ".".
bool ParseValue(LPCSTR value, ParsedNumber& number)
{
    if (!value)
        return false;
    const char* c = value;
    if (*c == '-') {
        number.negative = true;
        ++c;
    }
    bool seenPoint = false;
    bool seenDigit = false;
    for (; *c; ++c) {
        if (*c == '.' && !seenPoint) {
            seenPoint = true;
        } else if (*c >= '0' && *c <= '9') {
            (seenPoint ? number.fraction : number.integer) += *c;
            seenDigit = true;
        } else {
            return false;
        }
    }
    return seenDigit;
}

// The number's digits rounded half up to the given fraction digits, grouped
// and with its separators; the sign is left to the caller.
std::string FormatMagnitude(ParsedNumber number, UINT digits, UINT leadingZero, UINT grouping,
                            const std::string& decimal, const std::string& thousand)
{
    std::string fraction = number.fraction;
    fraction.resize(std::max<size_t>(fraction.size(), digits), '0');
    std::string integer = number.integer.empty() ? "0" : number.integer;
    if (number.fraction.size() > digits && number.fraction[digits] >= '5') {
        // Round up: carry through the kept fraction digits into the integer.
        std::string all = integer + fraction.substr(0, digits);
        int position = static_cast<int>(all.size()) - 1;
        for (; position >= 0; --position) {
            if (all[position] == '9') {
                all[position] = '0';
            } else {
                ++all[position];
                break;
            }
        }
        if (position < 0)
            all.insert(all.begin(), '1');
        integer = all.substr(0, all.size() - digits);
        fraction = all.substr(all.size() - digits);
    } else {
        fraction.resize(digits);
    }
    const size_t firstNonZero = integer.find_first_not_of('0');
    integer = firstNonZero == std::string::npos ? "0" : integer.substr(firstNonZero);
    if (integer == "0" && leadingZero == 0)
        integer.clear();

    std::string grouped;
    if (grouping == 0 || integer.empty()) {
        grouped = integer;
    } else {
        size_t groupSize = grouping == 32 ? 3 : grouping % 10;
        size_t inGroup = 0;
        for (size_t i = integer.size(); i-- > 0;) {
            if (inGroup == groupSize && groupSize > 0) {
                grouped.insert(0, thousand);
                inGroup = 0;
                if (grouping == 32)
                    groupSize = 2;
            }
            grouped.insert(grouped.begin(), integer[i]);
            ++inGroup;
        }
    }
    return digits > 0 ? grouped + decimal + fraction : grouped;
}

std::string ApplyNegativeNumberOrder(const std::string& magnitude, UINT order)
{
    switch (order) {
    case 0: return "(" + magnitude + ")";
    case 2: return "- " + magnitude;
    case 3: return magnitude + "-";
    case 4: return magnitude + " -";
    default: return "-" + magnitude;
    }
}

std::string ApplyPositiveCurrencyOrder(const std::string& number, const std::string& symbol, UINT order)
{
    switch (order) {
    case 1: return number + symbol;
    case 2: return symbol + " " + number;
    case 3: return number + " " + symbol;
    default: return symbol + number;
    }
}

std::string ApplyNegativeCurrencyOrder(const std::string& number, const std::string& symbol, UINT order)
{
    switch (order) {
    case 0: return "(" + symbol + number + ")";
    case 2: return symbol + "-" + number;
    case 3: return symbol + number + "-";
    case 4: return "(" + number + symbol + ")";
    case 5: return "-" + number + symbol;
    case 6: return number + "-" + symbol;
    case 7: return number + symbol + "-";
    case 8: return "-" + number + " " + symbol;
    case 9: return "-" + symbol + " " + number;
    case 10: return number + " " + symbol + "-";
    case 11: return symbol + " " + number + "-";
    case 12: return symbol + " -" + number;
    case 13: return number + "- " + symbol;
    case 14: return "(" + symbol + " " + number + ")";
    case 15: return "(" + number + " " + symbol + ")";
    default: return "-" + symbol + number;
    }
}

std::string TwoDigits(int value)
{
    char text[8];
    std::snprintf(text, sizeof(text), "%02d", value % 100);
    return text;
}

// Expands a date or time picture. Letters of the picture set are replaced by
// the expansion of their run; text in single quotes is copied as it stands;
// two quotes in a row, inside or outside such text, are one quote.
template <typename Expand>
bool ExpandPicture(const std::string& picture, const char* letters, Expand expand, std::string& result)
{
    for (size_t i = 0; i < picture.size();) {
        const char c = picture[i];
        if (c == '\'' && i + 1 < picture.size() && picture[i + 1] == '\'') {
            result += '\'';
            i += 2;
            continue;
        }
        if (c == '\'') {
            ++i;
            while (i < picture.size()) {
                if (picture[i] == '\'') {
                    if (i + 1 < picture.size() && picture[i + 1] == '\'') {
                        result += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                result += picture[i++];
            }
            continue;
        }
        if (std::strchr(letters, c) && c != '\0') {
            size_t run = 1;
            while (i + run < picture.size() && picture[i + run] == c)
                ++run;
            if (!expand(c, run, result))
                return false;
            i += run;
            continue;
        }
        result += c;
        ++i;
    }
    return true;
}

SYSTEMTIME NowOr(const SYSTEMTIME* given)
{
    if (given)
        return *given;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return now;
}

} // namespace

int GetNumberFormatA(LCID /*locale*/, DWORD flags, LPCSTR value, const NUMBERFMTA* format, LPSTR number, int size)
{
    // Every locale id, a negative one included, is answered from the user's
    // own conventions: they are the only ones this host has.
    if (format && flags != 0)
        return FailFormat(ERROR_INVALID_PARAMETER);
    ParsedNumber parsed;
    if (!ParseValue(value, parsed))
        return FailFormat(ERROR_INVALID_PARAMETER);
    NUMBERFMTA defaults{};
    std::string decimal;
    std::string thousand;
    if (format) {
        defaults = *format;
        decimal = format->lpDecimalSep ? format->lpDecimalSep : "";
        thousand = format->lpThousandSep ? format->lpThousandSep : "";
    } else {
        defaults.NumDigits = LocaleNumber(LOCALE_IDIGITS, kDefaultDigits);
        defaults.LeadingZero = LocaleNumber(LOCALE_ILZERO, 1);
        defaults.Grouping = GroupingFromLocale();
        defaults.NegativeOrder = LocaleNumber(LOCALE_INEGNUMBER, 1);
        decimal = LocaleString(LOCALE_SDECIMAL, ".");
        thousand = LocaleString(LOCALE_STHOUSAND, ",");
    }
    if (defaults.NegativeOrder > 4)
        return FailFormat(ERROR_INVALID_PARAMETER);
    const std::string magnitude =
        FormatMagnitude(parsed, defaults.NumDigits, defaults.LeadingZero, defaults.Grouping, decimal, thousand);
    const std::string result =
        parsed.negative ? ApplyNegativeNumberOrder(magnitude, defaults.NegativeOrder) : magnitude;
    return Deliver(result, number, size);
}

int GetCurrencyFormatA(LCID /*locale*/, DWORD flags, LPCSTR value, const CURRENCYFMTA* format, LPSTR currency, int size)
{
    // Every locale id, a negative one included, is answered from the user's
    // own conventions: they are the only ones this host has.
    if (format && flags != 0)
        return FailFormat(ERROR_INVALID_PARAMETER);
    ParsedNumber parsed;
    if (!ParseValue(value, parsed))
        return FailFormat(ERROR_INVALID_PARAMETER);
    CURRENCYFMTA defaults{};
    std::string decimal;
    std::string thousand;
    std::string symbol;
    if (format) {
        defaults = *format;
        decimal = format->lpDecimalSep ? format->lpDecimalSep : "";
        thousand = format->lpThousandSep ? format->lpThousandSep : "";
        symbol = format->lpCurrencySymbol ? format->lpCurrencySymbol : "";
    } else {
        defaults.NumDigits = LocaleNumber(LOCALE_ICURRDIGITS, kDefaultDigits);
        defaults.LeadingZero = LocaleNumber(LOCALE_ILZERO, 1);
        defaults.Grouping = GroupingFromLocale();
        defaults.NegativeOrder = LocaleNumber(LOCALE_INEGCURR, 1);
        defaults.PositiveOrder = LocaleNumber(LOCALE_ICURRENCY, 0);
        decimal = LocaleString(LOCALE_SMONDECIMALSEP, ".");
        thousand = LocaleString(LOCALE_SMONTHOUSANDSEP, ",");
        symbol = LocaleString(LOCALE_SCURRENCY, "");
    }
    if (defaults.NegativeOrder > 15 || defaults.PositiveOrder > 3)
        return FailFormat(ERROR_INVALID_PARAMETER);
    const std::string magnitude =
        FormatMagnitude(parsed, defaults.NumDigits, defaults.LeadingZero, defaults.Grouping, decimal, thousand);
    const std::string result = parsed.negative
                                   ? ApplyNegativeCurrencyOrder(magnitude, symbol, defaults.NegativeOrder)
                                   : ApplyPositiveCurrencyOrder(magnitude, symbol, defaults.PositiveOrder);
    return Deliver(result, currency, size);
}

int GetDateFormatA(LCID /*locale*/, DWORD flags, const SYSTEMTIME* date, LPCSTR picture, LPSTR text, int size)
{
    if ((flags & DATE_LTRREADING) && (flags & DATE_RTLREADING))
        return FailFormat(ERROR_INVALID_FLAGS);
    if (picture && flags != 0)
        return FailFormat(ERROR_INVALID_FLAGS);
    const SYSTEMTIME when = NowOr(date);
    if (when.wDay >= 32 || when.wMonth > 12 || when.wMonth == 0 || when.wDayOfWeek > 6)
        return FailFormat(ERROR_INVALID_PARAMETER);
    std::string format;
    if (picture) {
        format = picture;
    } else {
        char found[256];
        const LCTYPE type = (flags & DATE_LONGDATE) ? LOCALE_SLONGDATE : LOCALE_SSHORTDATE;
        if (GetLocaleInfoA(LOCALE_USER_DEFAULT, type, found, sizeof(found)) <= 0)
            return FailFormat(ERROR_INVALID_PARAMETER);
        format = found;
    }
    // The locale counts day names from Monday; the record from Sunday.
    const LCTYPE dayIndex = (when.wDayOfWeek + 6) % 7;
    const auto expand = [&](char letter, size_t run, std::string& out) {
        switch (letter) {
        case 'd':
            if (run == 1)
                out += std::to_string(when.wDay);
            else if (run == 2)
                out += TwoDigits(when.wDay);
            else
                out += LocaleString((run == 3 ? LOCALE_SABBREVDAYNAME1 : LOCALE_SDAYNAME1) + dayIndex, "");
            return true;
        case 'M':
            if (run == 1)
                out += std::to_string(when.wMonth);
            else if (run == 2)
                out += TwoDigits(when.wMonth);
            else
                out += LocaleString((run == 3 ? LOCALE_SABBREVMONTHNAME1 : LOCALE_SMONTHNAME1) + when.wMonth - 1, "");
            return true;
        case 'y':
            if (run == 1)
                out += std::to_string(when.wYear % 100);
            else if (run == 2)
                out += TwoDigits(when.wYear);
            else
                out += std::to_string(when.wYear);
            return true;
        case 'g':
            out += "A.D.";
            return true;
        default:
            return false;
        }
    };
    std::string result;
    if (!ExpandPicture(format, "dMyg", expand, result))
        return FailFormat(ERROR_INVALID_PARAMETER);
    return Deliver(result, text, size);
}

int GetTimeFormatA(LCID /*locale*/, DWORD flags, const SYSTEMTIME* time, LPCSTR picture, LPSTR text, int size)
{
    if (picture && flags != 0)
        return FailFormat(ERROR_INVALID_FLAGS);
    const SYSTEMTIME when = NowOr(time);
    if (when.wHour > 23 || when.wMinute > 59 || when.wSecond > 59)
        return FailFormat(ERROR_INVALID_PARAMETER);
    const std::string format = picture ? std::string(picture) : LocaleString(LOCALE_STIMEFORMAT, "");
    const int hour12 = when.wHour % 12 == 0 ? 12 : when.wHour % 12;
    const char* marker = when.wHour < 12 ? "AM" : "PM";
    const auto expand = [&](char letter, size_t run, std::string& out) {
        switch (letter) {
        case 'h': out += run == 1 ? std::to_string(hour12) : TwoDigits(hour12); return true;
        case 'H': out += run == 1 ? std::to_string(when.wHour) : TwoDigits(when.wHour); return true;
        case 'm': out += run == 1 ? std::to_string(when.wMinute) : TwoDigits(when.wMinute); return true;
        case 's': out += run == 1 ? std::to_string(when.wSecond) : TwoDigits(when.wSecond); return true;
        case 't': out += run == 1 ? std::string(1, marker[0]) : std::string(marker); return true;
        default: return false;
        }
    };
    std::string result;
    if (!ExpandPicture(format, "hHmst", expand, result))
        return FailFormat(ERROR_INVALID_PARAMETER);
    return Deliver(result, text, size);
}
