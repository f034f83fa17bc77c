#include "YXFrame/Dranny/Base/JBStopwatch.h"

// The platform's clock, not a Win32 call: it is the one clock interface a
// test can replace with its own.
#include "platform/PlatformClock.h"

cJBStopwatch::cJBStopwatch(int32_t unit, nPlatform::Clock* clock)
    : mUnit(unit), mClock(clock ? clock : &nPlatform::ProcessClock())
{
}

uint64_t cJBStopwatch::Now() const
{
    return mClock->Microseconds() / 1000;
}

void cJBStopwatch::Reset()
{
    mRunning = false;
    mStart = 0;
    mAccumulated = 0;
}

bool cJBStopwatch::IsRunning() const
{
    return mRunning;
}

void cJBStopwatch::Start()
{
    mStart = Now();
    mRunning = true;
}

void cJBStopwatch::Restart()
{
    mAccumulated = 0;
    Start();
}

uint32_t cJBStopwatch::Stop()
{
    if (!mRunning) {
        return 0;
    }
    const uint64_t interval = Now() - mStart;
    mAccumulated += interval;
    mRunning = false;
    mStart = 0;
    return static_cast<uint32_t>(interval);
}

uint64_t cJBStopwatch::TotalMilliseconds() const
{
    return mAccumulated + (mRunning ? Now() - mStart : 0);
}

bool cJBStopwatch::ToUnit(uint64_t milliseconds, uint64_t& out) const
{
    switch (mUnit) {
    case kMicroseconds:
        out = milliseconds * 1000;
        return true;
    case kMilliseconds:
        out = milliseconds;
        return true;
    case kSeconds:
        out = milliseconds / 1000;
        return true;
    case kMinutes:
        out = milliseconds / 60000;
        return true;
    default:
        return false;
    }
}

uint32_t cJBStopwatch::GetElapsed() const
{
    uint64_t total = 0;
    return ToUnit(TotalMilliseconds(), total) ? static_cast<uint32_t>(total) : 0;
}

void cJBStopwatch::GetElapsed64(uint64_t& out) const
{
    ToUnit(TotalMilliseconds(), out);
}

void cJBStopwatch::GetElapsedFloat(float& out) const
{
    const double milliseconds = static_cast<double>(TotalMilliseconds());
    switch (mUnit) {
    case kMicroseconds:
        out = static_cast<float>(milliseconds * 1000.0);
        break;
    case kMilliseconds:
        out = static_cast<float>(milliseconds);
        break;
    case kSeconds:
        out = static_cast<float>(milliseconds / 1000.0);
        break;
    case kMinutes:
        out = static_cast<float>(milliseconds / 60000.0);
        break;
    default:
        break;
    }
}

void cJBStopwatch::SetElapsed(uint64_t value)
{
    switch (mUnit) {
    case kMicroseconds:
        mAccumulated = value / 1000;
        break;
    case kMilliseconds:
        mAccumulated = value;
        break;
    case kSeconds:
        mAccumulated = value * 1000;
        break;
    case kMinutes:
        mAccumulated = value * 60000;
        break;
    default:
        break;
    }
}

uint32_t cJBStopwatch::WaitFor(uint32_t amount) const
{
    uint64_t unused = 0;
    if (!ToUnit(0, unused)) {
        // An unknown unit never reads above 0: there is nothing to wait for.
        return 0;
    }
    cJBStopwatch waited(mUnit, mClock);
    waited.Start();
    uint32_t elapsed = waited.GetElapsed();
    while (elapsed < amount) {
        mClock->SleepMicroseconds(static_cast<uint64_t>(amount / 1000) * 1000);
        elapsed = waited.GetElapsed();
    }
    return elapsed;
}
