#include "mac/include/Win32Kernel.h"

#include <cstring>
#include <gtest/gtest.h>
#include <sys/times.h>
#include <unistd.h>

namespace {

uint64_t Units(const FILETIME& fileTime)
{
    return (uint64_t{fileTime.dwHighDateTime} << 32) | fileTime.dwLowDateTime;
}

FILETIME FromUnits(uint64_t units)
{
    return {static_cast<DWORD>(units), static_cast<DWORD>(units >> 32)};
}

SYSTEMTIME Date(WORD year, WORD month, WORD day, WORD hour = 0, WORD minute = 0, WORD second = 0)
{
    SYSTEMTIME date = {};
    date.wYear = year;
    date.wMonth = month;
    date.wDay = day;
    date.wHour = hour;
    date.wMinute = minute;
    date.wSecond = second;
    return date;
}

struct CalendarCase {
    SYSTEMTIME date;
    uint64_t fileTime;
    WORD dayOfWeek;
};

// Dates on both sides of 1970, century years with and without a leap day,
// and the last second of the year 9999.
const CalendarCase kCalendarCases[] = {
    {Date(1601, 1, 1), 0, 1},
    {Date(1700, 2, 28, 23, 59, 59), 31292351990000000, 0},
    {Date(1900, 3, 1), 94405824000000000, 4},
    {Date(1904, 1, 1), 95616288000000000, 5},
    {Date(1970, 1, 1), 116444736000000000, 4},
    {Date(2000, 2, 29, 12, 34, 56), 125963012960000000, 2},
    {Date(2038, 1, 19, 3, 14, 8), 137919572480000000, 2},
    {Date(9999, 12, 31, 23, 59, 59), 2650467743990000000, 5},
};

} // namespace

TEST(KernelTime, CalendarDatesConvertToFileTimesAndBack)
{
    for (const CalendarCase& entry : kCalendarCases) {
        SCOPED_TRACE(entry.fileTime);
        FILETIME fileTime = {};
        ASSERT_EQ(SystemTimeToFileTime(&entry.date, &fileTime), TRUE);
        EXPECT_EQ(Units(fileTime), entry.fileTime);

        SYSTEMTIME date;
        std::memset(&date, 0xAB, sizeof(date));
        ASSERT_EQ(FileTimeToSystemTime(&fileTime, &date), TRUE);
        EXPECT_EQ(date.wYear, entry.date.wYear);
        EXPECT_EQ(date.wMonth, entry.date.wMonth);
        EXPECT_EQ(date.wDay, entry.date.wDay);
        EXPECT_EQ(date.wHour, entry.date.wHour);
        EXPECT_EQ(date.wMinute, entry.date.wMinute);
        EXPECT_EQ(date.wSecond, entry.date.wSecond);
        EXPECT_EQ(date.wDayOfWeek, entry.dayOfWeek);
        EXPECT_EQ(date.wMilliseconds, 0);
    }
}

TEST(KernelTime, DayOfWeekMillisecondsAndSubSecondUnitsAreDropped)
{
    SYSTEMTIME date = Date(2000, 2, 29, 12, 34, 56);
    date.wDayOfWeek = 6;
    date.wMilliseconds = 999;
    FILETIME fileTime = {};
    ASSERT_EQ(SystemTimeToFileTime(&date, &fileTime), TRUE);
    EXPECT_EQ(Units(fileTime), 125963012960000000u);

    const FILETIME almostNextSecond = FromUnits(125963012960000000u + 9'999'999);
    SYSTEMTIME back = {};
    ASSERT_EQ(FileTimeToSystemTime(&almostNextSecond, &back), TRUE);
    EXPECT_EQ(back.wSecond, 56);
    EXPECT_EQ(back.wMilliseconds, 0);
}

TEST(KernelTime, FieldsPastTheirRangeCarryOver)
{
    FILETIME thirteenthMonth = {};
    FILETIME nextJanuary = {};
    const SYSTEMTIME overflowing = Date(1999, 13, 1);
    const SYSTEMTIME plain = Date(2000, 1, 1);
    ASSERT_EQ(SystemTimeToFileTime(&overflowing, &thirteenthMonth), TRUE);
    ASSERT_EQ(SystemTimeToFileTime(&plain, &nextJanuary), TRUE);
    EXPECT_EQ(Units(thirteenthMonth), Units(nextJanuary));

    FILETIME dayZero = {};
    FILETIME lastOfFebruary = {};
    const SYSTEMTIME zero = Date(2000, 3, 0);
    const SYSTEMTIME leapDay = Date(2000, 2, 29);
    ASSERT_EQ(SystemTimeToFileTime(&zero, &dayZero), TRUE);
    ASSERT_EQ(SystemTimeToFileTime(&leapDay, &lastOfFebruary), TRUE);
    EXPECT_EQ(Units(dayZero), Units(lastOfFebruary));
}

TEST(KernelTime, NullPointersAndUnrepresentableTimesFail)
{
    SYSTEMTIME date = Date(2000, 1, 1);
    FILETIME fileTime = {};
    EXPECT_EQ(SystemTimeToFileTime(nullptr, &fileTime), FALSE);
    EXPECT_EQ(SystemTimeToFileTime(&date, nullptr), FALSE);
    EXPECT_EQ(FileTimeToSystemTime(nullptr, &date), FALSE);
    EXPECT_EQ(FileTimeToSystemTime(&fileTime, nullptr), FALSE);

    // Past the 64-bit count of 100-nanosecond units.
    const SYSTEMTIME farFuture = Date(40000, 1, 1);
    EXPECT_EQ(SystemTimeToFileTime(&farFuture, &fileTime), FALSE);
    // Before the year 0, which a 16-bit year cannot hold.
    const FILETIME farPast = FromUnits(0x8000000000000000u);
    EXPECT_EQ(FileTimeToSystemTime(&farPast, &date), FALSE);
}

TEST(KernelTime, ProcessTimesComeFromTheProcessClockTicks)
{
    const uint64_t ticksPerSecond = static_cast<uint64_t>(sysconf(_SC_CLK_TCK));
    struct tms before = {};
    times(&before);

    FILETIME creation = FromUnits(123);
    FILETIME exit = FromUnits(456);
    FILETIME kernel = {};
    FILETIME user = {};
    ASSERT_EQ(GetProcessTimes(GetProcessHeap(), &creation, &exit, &kernel, &user), TRUE);

    struct tms after = {};
    times(&after);
    const auto toUnits = [ticksPerSecond](clock_t ticks) {
        return static_cast<uint64_t>(ticks) * 10'000'000u / ticksPerSecond;
    };
    EXPECT_EQ(Units(creation), 0u);
    EXPECT_EQ(Units(exit), 456u);
    EXPECT_GE(Units(user), toUnits(before.tms_utime));
    EXPECT_LE(Units(user), toUnits(after.tms_utime));
    EXPECT_GE(Units(kernel), toUnits(before.tms_stime));
    EXPECT_LE(Units(kernel), toUnits(after.tms_stime));

    // Every output is optional.
    EXPECT_EQ(GetProcessTimes(nullptr, nullptr, nullptr, nullptr, nullptr), TRUE);
}
