#pragma once

// Calendar dates held as one day number, the daylight-saving rule for
// date-time values counted in seconds, and the millisecond clock that timing
// loops read.

#include "YXFrame/Dranny/Base/JBString.h"

#include <cstdint>

// The Julian Day Number of 1901-01-01: the day the seconds of the date-time
// values count from.
constexpr uint32_t kJBEpochDayNumber = 2415386;

// A Gregorian date as its Julian Day Number (2000-01-01 is 2451545); 0 means
// no date. A value: copy it freely.
class cJBDate {
public:
    cJBDate(const cJBDate& other) = default;
    cJBDate& operator=(const cJBDate& other) = default;
    // That date, or no date (0) when it is not a valid date.
    cJBDate(uint32_t month, uint32_t day, uint32_t year);
    // Today in the local time zone.
    cJBDate();
    // Day dayOfYear of the year (1 is 1 January). For year 0 it counts from
    // 1901-01-01 instead, which is day 0.
    cJBDate(uint32_t dayOfYear, uint32_t year);
    virtual ~cJBDate();

    // The date as digits in the order of the language: month first for 0, 1
    // and 0xFFFFFFFF, day first for most others, year first for 9 and 15.
    virtual void ToString(cIYXString& out, uint32_t languageId) const;

    uint32_t GetDayNumber() const { return mDayNumber; }

    // The latest date on or before this one that falls on the weekday
    // (1 Monday ... 7 Sunday).
    cJBDate GetPreviousWeekday(uint32_t weekday) const;

    // The month, day and year back from the day number; all 0 for no date.
    void GetMonthDayYear(uint32_t* month, uint32_t* day, uint32_t* year) const;
    uint32_t GetYear() const;
    uint32_t GetMonth() const;
    uint32_t GetDay() const;

private:
    static cJBDate FromDayNumber(uint32_t dayNumber);

    uint32_t mDayNumber;
};

// The epoch date, 1901-01-01.
const cJBDate& JBGetEpochDate();

// Seconds to add to local date-time values; nothing sets it on this
// platform, so it stays 0.
extern int32_t gJBZoneOffset;
// Non-zero when the daylight-saving rule applies; nothing sets it on this
// platform, so daylight saving never applies.
extern uint32_t gJBDaylightSavingFlag;

// Month 1 to 12 and a day that the month has (29 February in leap years).
bool JBIsValidDate(uint32_t month, uint32_t day, uint32_t year);
// The day number of the date; 0 when it is not valid.
uint32_t JBDateToDayNumber(uint32_t month, uint32_t day, uint32_t year);
// Seconds from the epoch date to the hour of the date, plus the zone offset.
uint32_t JBDateTimeToSeconds(const cJBDate& date, uint32_t hours);
// The start of daylight saving in the year (seconds from the epoch date):
// 2 o'clock on the first Sunday of April (the Sunday on or before 8 April),
// with the exceptions of 1974 and 1975.
uint32_t JBGetDaylightStart(uint32_t year);
// The end: 1 o'clock on the last Sunday of October.
uint32_t JBGetDaylightEnd(uint32_t year);
// Whether the value lies in its year's daylight-saving time; always false
// while the daylight-saving flag is 0. False for a null pointer.
bool JBIsDaylightSaving(const uint32_t* seconds);
// The value less the zone offset, plus an hour in daylight-saving time. 0 for
// a null pointer.
uint32_t JBToDaylightTime(const uint32_t* seconds);

// Milliseconds since the process started on the monotonic clock, cut to 32
// bits: subtract two readings to time something.
uint32_t JBGetClockMilliseconds();
