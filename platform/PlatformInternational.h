#pragma once

// The user's regional conventions for numbers, money and dates, read from
// the user's locale settings (the LC_* and LANG variables) without changing
// the locale of the process.

#include <string>

namespace nPlatform {

struct InternationalSettings {
    bool metric = true;
    std::string decimalPoint = ".";
    std::string thousandsSeparator;
    std::string currencySymbol;
    bool currencyLeadingZero = true;
    bool currencySymbolLeads = true;
    // Set when negative amounts take a minus sign, clear when parentheses.
    bool currencyMinusSign = true;
    // Order of the short date: 0 month-day-year, 1 day-month-year,
    // 2 year-month-day, 3 month-year-day, 4 day-year-month, 5 year-day-month.
    int dateOrder = 0;
    bool shortDateCentury = false;
    bool shortDateMonthLeadingZero = false;
    bool shortDateDayLeadingZero = false;
    std::string dateSeparator = "/";
    // Sunday first, as the C library counts.
    std::string dayNames[7];
    std::string monthNames[12];
    // How many characters of a name its abbreviation keeps.
    int abbreviationLength = 3;
};

// Fills settings from the user's locale; false when neither it nor the
// C library's default locale can be read.
bool GetInternationalSettings(InternationalSettings& settings);

// Tests fix the conventions: while an override is set, it is what
// GetInternationalSettings answers. Null restores the user's locale.
void SetInternationalSettingsOverride(const InternationalSettings* settings);

} // namespace nPlatform
