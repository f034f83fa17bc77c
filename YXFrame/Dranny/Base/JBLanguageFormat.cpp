// Times, dates, numbers and money of the language utility, each in the order
// and with the separators of the utility's language.

#include "YXFrame/Dranny/Base/JBLanguageUtility.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

bool IsOneOf(uint32_t language, std::initializer_list<uint32_t> languages)
{
    for (const uint32_t listed : languages) {
        if (listed == language) {
            return true;
        }
    }
    return false;
}

// The three time formats of a language: with seconds, with minutes, hour
// alone.
struct sTimeFormats {
    const char* withSeconds;
    const char* withMinutes;
    const char* hourOnly;
};

const sTimeFormats kTwelveHourFormats = {"%u:%.2u:%.2u %s", "%u:%.2u %s", "%u %s"};

sTimeFormats TwentyFourHourFormats(uint32_t language)
{
    if (IsOneOf(language, {2, 3, 4, 5, 16, 29})) {
        return {"%.2u:%.2u:%.2u", "%.2u:%.2u", "%.2u:00"};
    }
    if (IsOneOf(language, {8, 36, 39, 40})) {
        return {"%.2u.%.2u.%.2u", "%.2u.%.2u", "%.2u.00"};
    }
    if (IsOneOf(language, {11, 28})) {
        return {"%u.%.2u.%.2u", "%u.%.2u", "%u.00"};
    }
    if (language == 26) {
        return {"%u.%.2u:%.2u", "%u.%.2u", "%u.00"};
    }
    return {"%u:%.2u:%.2u", "%u:%.2u", "%u:00"};
}

enum eDateOrder {
    kMonthFirst,
    kDayFirstSlashes,
    kDayFirstDots,
    kDayFirstDashes,
    kYearFirst,
    kYearFirstSlashes,
    kYearFirstDashes,
};

eDateOrder DateOrderOf(uint32_t language)
{
    if (IsOneOf(language, {2, 3, 5, 6, 13, 19, 35})) {
        return kDayFirstSlashes;
    }
    if (IsOneOf(language, {4, 10, 11, 16})) {
        return kDayFirstDots;
    }
    if (IsOneOf(language, {7, 8, 14})) {
        return kDayFirstDashes;
    }
    if (language == 9) {
        return kYearFirst;
    }
    if (language == 15) {
        return kYearFirstSlashes;
    }
    if (IsOneOf(language, {17, 18, 20})) {
        return kYearFirstDashes;
    }
    return kMonthFirst;
}

// The language's own currency symbol, or null when it has none.
const char* CurrencySymbolOf(uint32_t language)
{
    if (IsOneOf(language, {1, 17, 18})) return "$";
    if (language == 2) return "£";
    if (IsOneOf(language, {3, 4, 5, 6, 7, 8, 10, 11, 14, 27, 38})) return "€";
    if (IsOneOf(language, {9, 29})) return "kr";
    switch (language) {
    case 12: return "₪";
    case 13: return "б";
    case 15: return "¥";
    case 16: return "ł";
    case 19: return "฿";
    case 20: return "\\";
    case 26: return "Kč{";
    case 28: return "FT";
    case 30: return "Lei";
    case 33: return "Lek";
    case 34: return "TL";
    case 35: return "Esc.";
    default: return nullptr;
    }
}

// The characters that end a printf conversion, and the ones among them that
// print a double.
const char kConversionEnds[] = "fegEGcCdiouxXnpsSlLIh";
const char kFloatConversions[] = "fegEG";

// Every "%%" of text becomes "%".
void CollapsePercents(cJBString& text)
{
    uint32_t position = text.Find("%%", 0, true);
    while (position != cIYXString::kNotFound) {
        text.Erase(position, 1);
        position = text.Find("%%", position + 1, true);
    }
}

} // namespace

// ---- Times and dates ------------------------------------------------------------

bool cJBLanguageUtility::FormatTime(int32_t hour, int32_t minute, int32_t second, cIYXString& out)
{
    if (hour > 23) hour %= 24;
    if (minute > 59) minute %= 60;
    if (second > 59) second %= 60;

    // Negative fields print as the unsigned numbers they are; callers leave
    // out only the seconds, or the seconds and the minutes.
    const unsigned minutes = static_cast<unsigned>(minute);
    const unsigned seconds = static_cast<unsigned>(second);
    cJBString text;
    if (mLanguage == 1 || mLanguage == 42) {
        unsigned shownHour = static_cast<unsigned>(hour);
        if (hour == 0) {
            shownHour = 12;
        } else if (hour >= 13 && hour <= 23) {
            shownHour = static_cast<unsigned>(hour - 12);
        }
        const char* const marker = hour > 11 ? "pm" : "am";
        const sTimeFormats& formats = kTwelveHourFormats;
        if (second >= 0) {
            text.Sprintf(formats.withSeconds, shownHour, minutes, seconds, marker);
        } else if (minute >= 0) {
            text.Sprintf(formats.withMinutes, shownHour, minutes, marker);
        } else {
            text.Sprintf(formats.hourOnly, shownHour, marker);
        }
    } else {
        const unsigned hours = static_cast<unsigned>(hour);
        const sTimeFormats formats = TwentyFourHourFormats(mLanguage);
        if (second >= 0) {
            text.Sprintf(formats.withSeconds, hours, minutes, seconds);
        } else if (minute >= 0) {
            text.Sprintf(formats.withMinutes, hours, minutes);
        } else {
            text.Sprintf(formats.hourOnly, hours);
        }
    }
    out.Copy(text);
    return true;
}

bool cJBLanguageUtility::FormatDate(uint32_t month, uint32_t day, uint32_t year, cIYXString& out, uint32_t style)
{
    cJBString fullName;
    cJBString shortName;
    if (style > 1) {
        GetMonthName(month & 0xFF, fullName);
        GetMonthAbbreviation(month & 0xFF, shortName);
    }

    cJBString yearText;
    if (year <= 99) {
        yearText.Sprintf("%02u", year);
    } else if (year <= 999) {
        yearText.Sprintf("%03u", year);
    } else if (year <= 9999) {
        yearText.Sprintf("%04u", year);
    } else {
        yearText.Sprintf("%05u", year);
    }

    if (style > 5) {
        return false;
    }

    const char* const y = yearText.ToChar();
    const char* const n = fullName.ToChar();
    const char* const a = shortName.ToChar();
    const eDateOrder order = DateOrderOf(mLanguage);
    cJBString text;

    // The named styles are shared by the day-first orders; their numeric
    // styles differ only in the separator.
    const bool dayFirst = order == kDayFirstSlashes || order == kDayFirstDots || order == kDayFirstDashes;
    if (dayFirst && style >= 2) {
        switch (style) {
        case 2: text.Sprintf("%u %s, %s", day, n, y); break;
        case 3: text.Sprintf("%s %s", n, y); break;
        case 4: text.Sprintf("%u %s., %s", day, a, y); break;
        default: text.Sprintf("%s. %s", a, y); break;
        }
        out.Copy(text);
        return true;
    }

    switch (order) {
    case kDayFirstSlashes:
        if (style == 0) text.Sprintf("%u/%u/%s", day, month, y);
        else text.Sprintf("%u/%s", month, y);
        break;
    case kDayFirstDots:
        if (style == 0) text.Sprintf("%u.%u.%s", day, month, y);
        else text.Sprintf("%u.%s", month, y);
        break;
    case kDayFirstDashes:
        if (style == 0) text.Sprintf("%u-%u-%s", day, month, y);
        else text.Sprintf("%u-%s", month, y);
        break;
    case kYearFirst:
        switch (style) {
        case 0: text.Sprintf("%s-%02u-%02u", y, month, day); break;
        case 1: text.Sprintf("%s-%02u", y, month); break;
        case 2: text.Sprintf("%u %s %s", day, n, y); break;
        case 3: text.Sprintf("%s %s", n, y); break;
        case 4: text.Sprintf("%u %s. %s", day, a, y); break;
        default: text.Sprintf("%s. %s", a, y); break;
        }
        break;
    case kYearFirstSlashes:
        switch (style) {
        case 0: text.Sprintf("%s/%u/%u", y, month, day); break;
        case 1: text.Sprintf("%s/%u", y, month); break;
        case 2: text.Sprintf("%s.%s.%u", y, n, day); break;
        case 3: text.Sprintf("%s.%s", y, n); break;
        case 4: text.Sprintf("%s.%s.%u", y, a, day); break;
        default: text.Sprintf("%s.%s", y, a); break;
        }
        break;
    case kYearFirstDashes:
        switch (style) {
        case 0: text.Sprintf("%s-%u-%u", y, month, day); break;
        case 1: text.Sprintf("%s-%u", y, month); break;
        case 2: text.Sprintf("%s %s %u", y, n, day); break;
        case 3: text.Sprintf("%s %s", y, n); break;
        case 4: text.Sprintf("%s %s %u", y, a, day); break;
        default: text.Sprintf("%s %s", y, a); break;
        }
        break;
    case kMonthFirst:
        switch (style) {
        case 0: text.Sprintf("%u/%u/%s", month, day, y); break;
        case 1: text.Sprintf("%u/%s", month, y); break;
        case 2: text.Sprintf("%s %u, %s", n, day, y); break;
        case 3: text.Sprintf("%s %s", n, y); break;
        case 4: text.Sprintf("%s. %u, %s", a, day, y); break;
        default: text.Sprintf("%s. %s", a, y); break;
        }
        break;
    }
    out.Copy(text);
    return true;
}

// ---- Separators and symbols -------------------------------------------------------

bool cJBLanguageUtility::GetCurrencySymbol(cIYXString& out)
{
    return FinishName(mLocalCurrency ? CurrencySymbolOf(mLanguage) : "$", out);
}

bool cJBLanguageUtility::IsCurrencySymbolFirst()
{
    return IsOneOf(mLanguage, {1, 2, 5, 7, 8, 12, 14, 15, 17, 18, 19, 20, 34, 35});
}

bool cJBLanguageUtility::IsCurrencySymbolSpaced()
{
    return !IsOneOf(mLanguage, {1, 2, 12, 15, 17, 18, 19, 20});
}

bool cJBLanguageUtility::GetGroupSeparator(cIYXString& out)
{
    if (IsOneOf(mLanguage, {1, 2, 12, 15, 17, 18, 19, 20, 28})) {
        out.FromChar(",");
        return true;
    }
    if (IsOneOf(mLanguage, {3, 9, 10, 11, 13, 16, 26})) {
        out.Copy(mGroupSeparatorText);
        return true;
    }
    if (IsOneOf(mLanguage, {4, 5, 6, 7, 8, 14, 35})) {
        out.FromChar(".");
        return true;
    }
    out.FromChar(",");
    return false;
}

bool cJBLanguageUtility::GetDecimalSeparator(cIYXString& out)
{
    if (IsOneOf(mLanguage, {1, 2, 12, 15, 17, 18, 19, 20})) {
        out.FromChar(".");
        return true;
    }
    if ((mLanguage >= 3 && mLanguage <= 11) || IsOneOf(mLanguage, {13, 14, 16, 28, 35})) {
        out.FromChar(",");
        return true;
    }
    out.FromChar(".");
    return false;
}

// ---- Integers and money ------------------------------------------------------------

void cJBLanguageUtility::GroupDigits(uint64_t magnitude, cJBString& out)
{
    cJBString digits;
    digits.Sprintf("%llu", static_cast<unsigned long long>(magnitude));
    cJBString separator(",");
    GetGroupSeparator(separator);

    // The first group takes 1 to 3 digits, every later one 3.
    const uint32_t digitCount = digits.Strlen();
    uint32_t left = digitCount;
    out.FromChar("");
    while (left > 3) {
        const uint32_t groupLength = left % 3 == 0 ? 3 : left % 3;
        out.Append(digits.Data() + (digitCount - left), groupLength);
        out.Append(separator);
        left -= groupLength;
    }
    out.Append(digits.Data() + (digitCount - left), left);
}

namespace {

// The magnitude of a 64-bit value; the most negative value has no positive
// twin in 64 signed bits, so the negation is done unsigned.
uint64_t MagnitudeOf(int64_t value)
{
    return value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}

} // namespace

bool cJBLanguageUtility::FormatInteger(int64_t value, cIYXString& out)
{
    cJBString grouped;
    GroupDigits(MagnitudeOf(value), grouped);
    cJBString text(value < 0 ? "-" : "");
    text.Append(grouped);
    out.Copy(text);
    return true;
}

bool cJBLanguageUtility::FormatIntegerWithFormat(int64_t value, cIYXString& out, const cIYXString& format)
{
    const cJBString formatText(format);
    cJBString text;
    text.Sprintf(formatText.ToChar(), static_cast<long long>(value));
    out.Copy(text);
    return true;
}

bool cJBLanguageUtility::FormatCurrency(int64_t amount, cIYXString& out, const cIYXString* symbol)
{
    cJBString grouped;
    GroupDigits(MagnitudeOf(amount), grouped);

    cJBString symbolText;
    if (symbol) {
        symbolText.Copy(*symbol);
    } else {
        GetCurrencySymbol(symbolText);
    }
    const bool spaced = IsCurrencySymbolSpaced();

    cJBString positive;
    if (IsCurrencySymbolFirst()) {
        positive.Append(symbolText);
        if (spaced) positive.Append(mGroupSeparatorText);
        positive.Append(grouped);
    } else {
        positive.Append(grouped);
        if (spaced) positive.Append(mGroupSeparatorText);
        positive.Append(symbolText);
    }

    cJBString text;
    if (amount >= 0) {
        text = positive;
    } else if (mLanguage == 10) {
        text = "-";
        text.Append(grouped);
        text.Append(symbolText);
    } else if (mLanguage == 8 || mLanguage == 12) {
        // The gap stands here whether or not the language spaces its symbol.
        text.Append(symbolText);
        text.Append(mGroupSeparatorText);
        text.Append("-");
        text.Append(grouped);
    } else {
        text = "-";
        text.Append(positive);
    }
    out.Copy(text);
    return true;
}

bool cJBLanguageUtility::FormatCurrencyValue(double amount, cIYXString& out, const cIYXString& format,
                                             const cIYXString* symbol)
{
    // Copies, so out may be the format or the symbol.
    const cJBString formatText(format);
    cJBString symbolText;
    if (symbol) {
        symbolText.Copy(*symbol);
    }
    const cIYXString* const symbolOrNull = symbol ? &symbolText : nullptr;
    out.FromChar("");

    // The "%" that starts the conversion: a "%%" before it is an escaped
    // percent sign, unless it ends the format.
    const uint32_t formatLength = formatText.Strlen();
    const char* const chars = formatText.Data();
    uint32_t start = formatText.Find("%", 0, true);
    while (start != cIYXString::kNotFound && start + 1 < formatLength && chars[start + 1] == '%' &&
           start + 2 < formatLength) {
        start = formatText.Find("%", start + 2, true);
    }
    if (start == cIYXString::kNotFound) {
        return false;
    }

    const char* const conversionEnd = std::strpbrk(chars + start + 1, kConversionEnds);
    if (!conversionEnd || !std::strchr(kFloatConversions, *conversionEnd)) {
        return false;
    }
    const uint32_t conversionLength = static_cast<uint32_t>(conversionEnd - (chars + start)) + 1;
    const cJBString conversion(formatText, start, conversionLength);
    // A "*" would make the conversion read a width or precision argument
    // that is never passed.
    if (conversion.Find("*", 0, true) != cIYXString::kNotFound) {
        return false;
    }
    cJBString prefix(formatText, 0, start);
    cJBString suffix(formatText, start + conversionLength, cIYXString::kToEnd);
    CollapsePercents(prefix);
    CollapsePercents(suffix);

    // The decimal point is the C library's, from the numeric locale.
    cJBString number;
    number.Sprintf(conversion.ToChar(), std::fabs(amount));

    cJBString separator;
    GetGroupSeparator(separator);
    if (!separator.IsEmpty()) {
        const char* const printed = number.Data();
        int64_t position = 0;
        const int64_t printedLength = number.Strlen();
        while (position < printedLength && ((printed[position] >= '0' && printed[position] <= '9') ||
                                            printed[position] == ' ')) {
            ++position;
        }
        position -= 3;
        while (position > 0 && number.Data()[position - 1] != ' ') {
            number.Insert(static_cast<uint32_t>(position), separator);
            position -= 3;
        }
    }

    // The sign and the symbol come from the integer form, with the number
    // put in place of its single digit.
    cJBString pattern;
    FormatCurrency(amount < 0 ? -1 : 1, pattern, symbolOrNull);
    const uint32_t digit = pattern.Find("1", 0, true);
    if (digit != cIYXString::kNotFound) {
        pattern.Replace(digit, number.ToChar(), 1);
    }

    cJBString text(prefix);
    text.Append(pattern);
    text.Append(suffix);
    out.Copy(text);
    return true;
}
