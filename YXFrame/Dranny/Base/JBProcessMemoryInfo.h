#pragma once

// How much memory the process uses, as the system's process-memory query
// reports it: working set, peak working set, private bytes, peak private
// bytes and page faults. All values are 0 until read.

#include <cstdint>

class cJBProcessMemoryInfo {
public:
    cJBProcessMemoryInfo();
    virtual ~cJBProcessMemoryInfo();

    // Reads the five values again; copy, when given, receives them too.
    // False when the query fails (the values stay as they were).
    bool Refresh(cJBProcessMemoryInfo* copy = nullptr);

    // Each getter refreshes first while its value is 0.
    uint32_t GetWorkingSet();
    uint32_t GetPeakWorkingSet();
    uint32_t GetPrivateBytes();
    uint32_t GetPeakPrivateBytes();
    uint32_t GetPageFaults();

private:
    uint32_t mWorkingSet = 0;
    uint32_t mPeakWorkingSet = 0;
    uint32_t mPrivateBytes = 0;
    uint32_t mPeakPrivateBytes = 0;
    uint32_t mPageFaults = 0;
};
