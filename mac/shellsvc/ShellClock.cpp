#include "mac/include/MacShellServices.h"

#include "platform/PlatformClock.h"

#include <ctime>

namespace {

void FillSystemTime(const std::tm& calendar, SYSTEMTIME* time)
{
    time->wYear = static_cast<WORD>(calendar.tm_year + 1900);
    time->wMonth = static_cast<WORD>(calendar.tm_mon + 1);
    time->wDayOfWeek = static_cast<WORD>(calendar.tm_wday);
    time->wDay = static_cast<WORD>(calendar.tm_mday);
    time->wHour = static_cast<WORD>(calendar.tm_hour);
    time->wMinute = static_cast<WORD>(calendar.tm_min);
    time->wSecond = static_cast<WORD>(calendar.tm_sec);
    time->wMilliseconds = 0;
}

} // namespace

uint64_t GetTickCountMs()
{
    // Counting from the process start on the monotonic clock in 64 bits: a
    // count from the host's boot clamped to 32 bits would stop after 49.7
    // days of uptime and every deadline computed from it would then pass at
    // once or never.
    return nPlatform::MillisecondsSinceStart();
}

uint64_t ReadHostClock(uint64_t* ticks)
{
    const uint64_t now = nPlatform::MicrosecondsSinceStart();
    if (ticks)
        *ticks = now;
    return now;
}

void GetLocalTime(SYSTEMTIME* time)
{
    if (!time)
        return;
    const std::time_t now = std::time(nullptr);
    std::tm calendar{};
    localtime_r(&now, &calendar);
    FillSystemTime(calendar, time);
}

void GetSystemTime(SYSTEMTIME* time)
{
    if (!time)
        return;
    const std::time_t now = std::time(nullptr);
    std::tm calendar{};
    gmtime_r(&now, &calendar);
    FillSystemTime(calendar, time);
}
