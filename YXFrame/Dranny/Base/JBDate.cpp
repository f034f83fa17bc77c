#include "YXFrame/Dranny/Base/JBDate.h"

#include "mac/include/MacShellServices.h"

#include <ctime>

int32_t gJBZoneOffset = 0;
uint32_t gJBDaylightSavingFlag = 0;

namespace {

constexpr uint32_t kSecondsPerDay = 86400;
constexpr uint32_t kSecondsPerHour = 3600;
// The day number of 1 March of year 0, the origin of the March-based
// calendar arithmetic below.
constexpr int64_t kMarchOriginDayNumber = 1721119;

// Division and remainder rounding towards minus infinity, so the calendar
// arithmetic holds for the months before March of year 0 as well.
int64_t FloorDivide(int64_t value, int64_t divisor)
{
    const int64_t quotient = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

int64_t FloorModulo(int64_t value, int64_t divisor)
{
    return value - FloorDivide(value, divisor) * divisor;
}

bool IsLeapYear(uint32_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

} // namespace

// ---- Day numbers ------------------------------------------------------------------

bool JBIsValidDate(uint32_t month, uint32_t day, uint32_t year)
{
    static const uint32_t kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1) {
        return false;
    }
    const uint32_t length = (month == 2 && IsLeapYear(year)) ? 29 : kMonthLengths[month - 1];
    return day <= length;
}

uint32_t JBDateToDayNumber(uint32_t month, uint32_t day, uint32_t year)
{
    if (!JBIsValidDate(month, day, year)) {
        return 0;
    }
    // Years run from March, so the leap day ends the year.
    const int64_t marchYear = month < 3 ? static_cast<int64_t>(year) - 1 : year;
    const int64_t marchMonth = month < 3 ? month + 9 : month - 3;
    const int64_t dayNumber = day + FloorDivide(FloorDivide(marchYear, 100) * 146097, 4) +
                              FloorDivide(FloorModulo(marchYear, 100) * 1461, 4) + (153 * marchMonth + 2) / 5 +
                              kMarchOriginDayNumber;
    return static_cast<uint32_t>(dayNumber);
}

// ---- cJBDate ------------------------------------------------------------------------

cJBDate::cJBDate(uint32_t month, uint32_t day, uint32_t year) : mDayNumber(JBDateToDayNumber(month, day, year)) {}

cJBDate::cJBDate() : mDayNumber(0)
{
    const time_t now = std::time(nullptr);
    struct tm local;
    if (localtime_r(&now, &local)) {
        mDayNumber = JBDateToDayNumber(static_cast<uint32_t>(local.tm_mon + 1), static_cast<uint32_t>(local.tm_mday),
                                       static_cast<uint32_t>(local.tm_year + 1900));
    }
}

cJBDate::cJBDate(uint32_t dayOfYear, uint32_t year)
    : mDayNumber(year != 0 ? JBDateToDayNumber(12, 31, year - 1) + dayOfYear : kJBEpochDayNumber + dayOfYear)
{
}

cJBDate::~cJBDate() = default;

cJBDate cJBDate::FromDayNumber(uint32_t dayNumber)
{
    cJBDate date(0u, 0u, 0u);
    date.mDayNumber = dayNumber;
    return date;
}

cJBDate cJBDate::GetPreviousWeekday(uint32_t weekday) const
{
    const int64_t dayNumber = mDayNumber;
    // 0 Sunday ... 6 Saturday.
    const int64_t dayOfWeek = (dayNumber + 1) % 7;
    const int64_t monday = dayNumber - (dayOfWeek + 6) % 7;
    int64_t result = monday + static_cast<int64_t>(weekday) - 1;
    if (result > dayNumber) {
        result -= 7;
    }
    return FromDayNumber(static_cast<uint32_t>(result));
}

void cJBDate::GetMonthDayYear(uint32_t* month, uint32_t* day, uint32_t* year) const
{
    uint32_t monthValue = 0;
    uint32_t dayValue = 0;
    uint32_t yearValue = 0;
    if (mDayNumber != 0) {
        const int64_t quarterDays = (static_cast<int64_t>(mDayNumber) - kMarchOriginDayNumber) * 4;
        const int64_t century = FloorDivide(quarterDays - 1, 146097);
        // The days into the century, times 4, on a whole day.
        const int64_t withinCentury = FloorDivide(quarterDays - 1 - century * 146097, 4) * 4;
        const int64_t yearInCentury = (withinCentury + 3) / 1461;
        const int64_t dayOfYearTimesFive = ((withinCentury + 3 - 1461 * yearInCentury + 4) / 4) * 5;
        // March is month 0 of the March-based year.
        int64_t marchMonth = (dayOfYearTimesFive - 3) / 153;
        dayValue = static_cast<uint32_t>(((dayOfYearTimesFive - 3) % 153 + 5) / 5);
        int64_t fullYear = 100 * century + yearInCentury;
        if (marchMonth > 9) {
            marchMonth -= 9;
            ++fullYear;
        } else {
            marchMonth += 3;
        }
        monthValue = static_cast<uint32_t>(marchMonth);
        yearValue = static_cast<uint32_t>(fullYear);
    }
    if (month) *month = monthValue;
    if (day) *day = dayValue;
    if (year) *year = yearValue;
}

uint32_t cJBDate::GetYear() const
{
    uint32_t year = 0;
    GetMonthDayYear(nullptr, nullptr, &year);
    return year;
}

uint32_t cJBDate::GetMonth() const
{
    uint32_t month = 0;
    GetMonthDayYear(&month, nullptr, nullptr);
    return month;
}

uint32_t cJBDate::GetDay() const
{
    uint32_t day = 0;
    GetMonthDayYear(nullptr, &day, nullptr);
    return day;
}

void cJBDate::ToString(cIYXString& out, uint32_t languageId) const
{
    uint32_t month = 0;
    uint32_t day = 0;
    uint32_t year = 0;
    GetMonthDayYear(&month, &day, &year);

    cJBString text;
    switch (languageId) {
    case 0:
    case 1:
    case 0xFFFFFFFF: text.Sprintf("%u/%u/%4u", month, day, year); break;
    case 3:
    case 4:
    case 10:
    case 11: text.Sprintf("%u.%u.%4u", day, month, year); break;
    case 7:
    case 8:
    case 14: text.Sprintf("%u-%u-%4u", day, month, year); break;
    case 9: text.Sprintf("%4u.%u.%u", year, month, day); break;
    case 15: text.Sprintf("%4u/%u/%u", year, month, day); break;
    default: text.Sprintf("%u/%u/%4u", day, month, year); break;
    }
    out.Copy(text);
}

const cJBDate& JBGetEpochDate()
{
    static const cJBDate epoch(1, 1, 1901);
    return epoch;
}

// ---- Date-time values in seconds ----------------------------------------------------

uint32_t JBDateTimeToSeconds(const cJBDate& date, uint32_t hours)
{
    // Unsigned 32-bit arithmetic, as the values are stored.
    return (date.GetDayNumber() - JBGetEpochDate().GetDayNumber()) * kSecondsPerDay + hours * kSecondsPerHour +
           static_cast<uint32_t>(gJBZoneOffset);
}

uint32_t JBGetDaylightStart(uint32_t year)
{
    if (year == 1974) {
        return JBDateTimeToSeconds(cJBDate(1, 6, 1974), 2);
    }
    if (year == 1975) {
        return JBDateTimeToSeconds(cJBDate(2, 23, 1975), 2);
    }
    return JBDateTimeToSeconds(cJBDate(4, 8, year).GetPreviousWeekday(7), 2);
}

uint32_t JBGetDaylightEnd(uint32_t year)
{
    return JBDateTimeToSeconds(cJBDate(10, 31, year).GetPreviousWeekday(7), 1);
}

bool JBIsDaylightSaving(const uint32_t* seconds)
{
    if (!seconds || gJBDaylightSavingFlag == 0) {
        return false;
    }
    const cJBDate date(*seconds / kSecondsPerDay, 0u);
    const uint32_t year = date.GetYear();
    return JBGetDaylightStart(year) <= *seconds && *seconds < JBGetDaylightEnd(year);
}

uint32_t JBToDaylightTime(const uint32_t* seconds)
{
    if (!seconds) {
        return 0;
    }
    uint32_t local = *seconds - static_cast<uint32_t>(gJBZoneOffset);
    if (JBIsDaylightSaving(&local)) {
        local += kSecondsPerHour;
    }
    return local;
}

// ---- The clock ---------------------------------------------------------------------

uint32_t JBGetClockMilliseconds()
{
    // Elapsed time on the monotonic clock. The processor-time clock this
    // once read counted only this process's CPU time, on a tick assumed to
    // be 100 per second, and wrapped within hours.
    return static_cast<uint32_t>(GetTickCountMs());
}
