#include "YXFrame/Dranny/Base/JBDate.h"

#include "YXFrame/Dranny/Base/tests/BaseTestSupport.h"
#include "platform/PlatformClock.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

using namespace nBaseTest;

namespace {

// Sets the zone offset and the daylight-saving flag for one test and puts
// them back to this platform's zeros afterwards.
class JBDateZoneTest : public testing::Test {
protected:
    void TearDown() override
    {
        gJBZoneOffset = 0;
        gJBDaylightSavingFlag = 0;
    }
};

} // namespace

TEST(JBDate, DayNumbersOfKnownDates)
{
    const struct {
        uint32_t month, day, year;
        uint32_t dayNumber;
    } cases[] = {
        {1, 1, 2000, 2451545},
        {2, 29, 2000, 2451604},
        {1, 1, 1901, 2415386},
        {12, 31, 1999, 2451544},
        {3, 1, 1, 1721485},
        {1, 1, 1, 1721426},
        {10, 15, 1582, 2299161},
    };
    for (const auto& c : cases) {
        const cJBDate date(c.month, c.day, c.year);
        EXPECT_EQ(date.GetDayNumber(), c.dayNumber) << c.month << "/" << c.day << "/" << c.year;
        uint32_t month = 0, day = 0, year = 0;
        date.GetMonthDayYear(&month, &day, &year);
        EXPECT_EQ(month, c.month);
        EXPECT_EQ(day, c.day);
        EXPECT_EQ(year, c.year);
    }
}

TEST(JBDate, InvalidDatesHaveNoDayNumber)
{
    const struct {
        uint32_t month, day, year;
    } cases[] = {{2, 29, 1900}, {2, 30, 2000}, {0, 1, 2000}, {13, 1, 2000}, {4, 31, 2000}, {1, 0, 2000}};
    for (const auto& c : cases) {
        EXPECT_FALSE(JBIsValidDate(c.month, c.day, c.year));
        EXPECT_EQ(cJBDate(c.month, c.day, c.year).GetDayNumber(), 0u) << c.month << "/" << c.day << "/" << c.year;
    }
    EXPECT_TRUE(JBIsValidDate(2, 29, 2004));
    EXPECT_TRUE(JBIsValidDate(2, 29, 1600));

    // No date reads back as zeros rather than a made-up date.
    const cJBDate none(2, 30, 2000);
    EXPECT_EQ(none.GetYear(), 0u);
    EXPECT_EQ(none.GetMonth(), 0u);
    EXPECT_EQ(none.GetDay(), 0u);
}

TEST(JBDate, ComponentsRoundTripOverFourCenturies)
{
    const uint32_t first = JBDateToDayNumber(1, 1, 1800);
    const uint32_t last = JBDateToDayNumber(12, 31, 2200);
    for (uint32_t dayNumber = first; dayNumber <= last; dayNumber += 13) {
        const cJBDate date(dayNumber - kJBEpochDayNumber, 0u);
        ASSERT_EQ(date.GetDayNumber(), dayNumber);
        ASSERT_EQ(JBDateToDayNumber(date.GetMonth(), date.GetDay(), date.GetYear()), dayNumber);
    }
}

TEST(JBDate, DayOfYearConstructor)
{
    EXPECT_EQ(cJBDate(1, 2004).GetDayNumber(), cJBDate(1, 1, 2004).GetDayNumber());
    EXPECT_EQ(cJBDate(60, 2004).GetDayNumber(), cJBDate(2, 29, 2004).GetDayNumber());
    EXPECT_EQ(cJBDate(0, 0).GetDayNumber(), 2415386u);
    EXPECT_EQ(cJBDate(31, 0).GetDayNumber(), cJBDate(2, 1, 1901).GetDayNumber());
    EXPECT_EQ(JBGetEpochDate().GetDayNumber(), kJBEpochDayNumber);
}

TEST(JBDate, TodayIsTheLocalDate)
{
    const time_t now = std::time(nullptr);
    struct tm local;
    ASSERT_NE(localtime_r(&now, &local), nullptr);
    const cJBDate today;
    // The two readings may straddle midnight.
    const uint32_t expected = JBDateToDayNumber(static_cast<uint32_t>(local.tm_mon + 1),
                                                static_cast<uint32_t>(local.tm_mday),
                                                static_cast<uint32_t>(local.tm_year + 1900));
    EXPECT_LE(today.GetDayNumber() - expected, 1u);
}

TEST(JBDate, PreviousWeekday)
{
    const cJBDate saturday(1, 1, 2000);
    EXPECT_EQ(saturday.GetPreviousWeekday(6).GetDayNumber(), saturday.GetDayNumber());
    EXPECT_EQ(saturday.GetPreviousWeekday(7).GetDayNumber(), cJBDate(12, 26, 1999).GetDayNumber());
    EXPECT_EQ(saturday.GetPreviousWeekday(1).GetDayNumber(), cJBDate(12, 27, 1999).GetDayNumber());
    const cJBDate sunday(1, 2, 2000);
    EXPECT_EQ(sunday.GetPreviousWeekday(7).GetDayNumber(), sunday.GetDayNumber());
    EXPECT_EQ(sunday.GetPreviousWeekday(5).GetDayNumber(), cJBDate(12, 31, 1999).GetDayNumber());
}

TEST(JBDate, ToStringOrderByLanguage)
{
    const struct {
        uint32_t language;
        const char* expected;
    } cases[] = {
        {0, "3/7/2004"},   {1, "3/7/2004"},   {0xFFFFFFFF, "3/7/2004"}, {2, "7/3/2004"},  {4, "7.3.2004"},
        {11, "7.3.2004"},  {8, "7-3-2004"},   {9, "2004.3.7"},           {15, "2004/3/7"}, {44, "7/3/2004"},
    };
    const cJBDate date(3, 7, 2004);
    for (const auto& c : cases) {
        cJBString text;
        date.ToString(text, c.language);
        EXPECT_EQ(Text(text), c.expected) << c.language;
    }
    // The year takes at least four places.
    cJBString text;
    cJBDate(5, 6, 7).ToString(text, 1);
    EXPECT_EQ(Text(text), "5/6/   7");
}

TEST_F(JBDateZoneTest, SecondsAndDaylightSavingRule)
{
    EXPECT_EQ(JBDateTimeToSeconds(cJBDate(1, 1, 1901), 0), 0u);
    EXPECT_EQ(JBDateTimeToSeconds(cJBDate(1, 2, 1901), 3), 86400u + 3 * 3600u);

    EXPECT_EQ(JBGetDaylightStart(2005), JBDateTimeToSeconds(cJBDate(4, 3, 2005), 2));
    EXPECT_EQ(JBGetDaylightEnd(2005), JBDateTimeToSeconds(cJBDate(10, 30, 2005), 1));
    EXPECT_EQ(JBGetDaylightStart(1974), JBDateTimeToSeconds(cJBDate(1, 6, 1974), 2));
    EXPECT_EQ(JBGetDaylightStart(1975), JBDateTimeToSeconds(cJBDate(2, 23, 1975), 2));

    // The flag is 0 on this platform: never daylight saving.
    const uint32_t summer = JBDateTimeToSeconds(cJBDate(7, 1, 2005), 12);
    EXPECT_FALSE(JBIsDaylightSaving(&summer));
    EXPECT_EQ(JBToDaylightTime(&summer), summer);
    gJBZoneOffset = 600;
    EXPECT_EQ(JBToDaylightTime(&summer), summer - 600);
}

TEST_F(JBDateZoneTest, DaylightSavingWhenTheFlagIsSet)
{
    gJBDaylightSavingFlag = 1;
    const uint32_t start = JBGetDaylightStart(2005);
    const uint32_t end = JBGetDaylightEnd(2005);
    const uint32_t beforeStart = start - 1;
    const uint32_t atEnd = end;
    const uint32_t lastSecond = end - 1;
    EXPECT_FALSE(JBIsDaylightSaving(&beforeStart));
    EXPECT_TRUE(JBIsDaylightSaving(&start));
    EXPECT_TRUE(JBIsDaylightSaving(&lastSecond));
    EXPECT_FALSE(JBIsDaylightSaving(&atEnd));
    EXPECT_EQ(JBToDaylightTime(&start), start + 3600);
    EXPECT_FALSE(JBIsDaylightSaving(nullptr));
}

TEST(JBDate, ClockMillisecondsIsTheMonotonicElapsedTime)
{
    // Read between two readings of the process's monotonic clock. The
    // processor-time reading it replaces ran ten times too fast here and
    // counted only the time this process spent computing.
    const uint64_t before = nPlatform::MillisecondsSinceStart();
    const uint32_t reading = JBGetClockMilliseconds();
    const uint64_t after = nPlatform::MillisecondsSinceStart();
    EXPECT_GE(reading, static_cast<uint32_t>(before));
    EXPECT_LE(reading, static_cast<uint32_t>(after));
}
