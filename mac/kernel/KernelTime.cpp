#include "mac/include/Win32Kernel.h"

#include <cstdint>
#include <limits>
#include <sys/times.h>
#include <unistd.h>

namespace {

constexpr int64_t kFileTimeUnitsPerSecond = 10'000'000;
constexpr int64_t kSecondsPerDay = 86'400;
// Days from 1970-01-01 back to 1601-01-01, where file time starts.
constexpr int64_t kDaysFrom1601To1970 = 134'774;

int64_t FloorDiv(int64_t value, int64_t divisor)
{
    const int64_t quotient = value / divisor;
    return (value % divisor < 0) ? quotient - 1 : quotient;
}

// Day number of a date in the proleptic Gregorian calendar, counted from
// 1970-01-01; exact for any year, before 1970 included. The year starts in
// March so that the leap day falls at its end.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day)
{
    year -= month <= 2 ? 1 : 0;
    const int64_t era = FloorDiv(year, 400);
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146'097 + dayOfEra - 719'468;
}

struct CivilDate {
    int64_t year;
    int64_t month;
    int64_t day;
};

// The inverse of DaysFromCivil.
CivilDate CivilFromDays(int64_t days)
{
    days += 719'468;
    const int64_t era = FloorDiv(days, 146'097);
    const int64_t dayOfEra = days - era * 146'097;
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1'460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int64_t day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    const int64_t month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// 0 = Sunday; 1970-01-01 was a Thursday.
int64_t WeekdayFromDays(int64_t days)
{
    return (days % 7 + 7 + 4) % 7;
}

void StoreFileTime(int64_t units, LPFILETIME fileTime)
{
    const uint64_t bits = static_cast<uint64_t>(units);
    fileTime->dwLowDateTime = static_cast<DWORD>(bits);
    fileTime->dwHighDateTime = static_cast<DWORD>(bits >> 32);
}

int64_t LoadFileTime(const FILETIME& fileTime)
{
    const uint64_t bits =
        (static_cast<uint64_t>(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime;
    return static_cast<int64_t>(bits);
}

} // namespace

// The calendar fields are taken as UTC. Fields past their range carry into
// the next larger one (month 13 is January of the next year, day 0 the last
// day of the month before); day of week and milliseconds are not read.
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime)
{
    if (systemTime == nullptr || fileTime == nullptr)
        return FALSE;
    const int64_t monthCount = int64_t{systemTime->wYear} * 12 + systemTime->wMonth - 1;
    const int64_t year = FloorDiv(monthCount, 12);
    const int64_t month = monthCount - year * 12 + 1;
    const int64_t days = DaysFromCivil(year, month, 1) + systemTime->wDay - 1;
    const int64_t seconds = (days + kDaysFrom1601To1970) * kSecondsPerDay +
                            int64_t{systemTime->wHour} * 3'600 + int64_t{systemTime->wMinute} * 60 +
                            systemTime->wSecond;
    // Dates beyond about the year 30828 do not fit the 64-bit count.
    if (seconds > std::numeric_limits<int64_t>::max() / kFileTimeUnitsPerSecond)
        return FALSE;
    StoreFileTime(seconds * kFileTimeUnitsPerSecond, fileTime);
    return TRUE;
}

// The file time is read as a signed count; the fraction of a second is
// dropped and milliseconds are 0.
BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime)
{
    if (fileTime == nullptr || systemTime == nullptr)
        return FALSE;
    const int64_t seconds = LoadFileTime(*fileTime) / kFileTimeUnitsPerSecond;
    const int64_t daysSince1601 = FloorDiv(seconds, kSecondsPerDay);
    const int64_t secondOfDay = seconds - daysSince1601 * kSecondsPerDay;
    const int64_t days = daysSince1601 - kDaysFrom1601To1970;
    const CivilDate date = CivilFromDays(days);
    // Counts far enough below 0 land before the year 0, which the record's
    // unsigned year cannot hold.
    if (date.year < 0 || date.year > 0xFFFF)
        return FALSE;
    systemTime->wYear = static_cast<WORD>(date.year);
    systemTime->wMonth = static_cast<WORD>(date.month);
    systemTime->wDayOfWeek = static_cast<WORD>(WeekdayFromDays(days));
    systemTime->wDay = static_cast<WORD>(date.day);
    systemTime->wHour = static_cast<WORD>(secondOfDay / 3'600);
    systemTime->wMinute = static_cast<WORD>(secondOfDay / 60 % 60);
    systemTime->wSecond = static_cast<WORD>(secondOfDay % 60);
    systemTime->wMilliseconds = 0;
    return TRUE;
}

// The process's user and system processor times; creation time reads 0 and
// the exit time is left alone. The process handle is not looked at.
BOOL GetProcessTimes(HANDLE /*process*/, LPFILETIME creation, LPFILETIME /*exit*/,
                     LPFILETIME kernel, LPFILETIME user)
{
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    if (ticksPerSecond <= 0)
        return FALSE;
    struct tms usage = {};
    times(&usage);
    const auto toFileTime = [ticksPerSecond](clock_t ticks) {
        return static_cast<int64_t>(static_cast<uint64_t>(ticks) *
                                    static_cast<uint64_t>(kFileTimeUnitsPerSecond) /
                                    static_cast<uint64_t>(ticksPerSecond));
    };
    if (user != nullptr)
        StoreFileTime(toFileTime(usage.tms_utime), user);
    if (kernel != nullptr)
        StoreFileTime(toFileTime(usage.tms_stime), kernel);
    if (creation != nullptr)
        StoreFileTime(0, creation);
    return TRUE;
}
