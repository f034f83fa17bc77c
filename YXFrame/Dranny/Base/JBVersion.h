#pragma once

// What the program is and what it runs on: its path, the texts of its
// version block, the operating system's version, the processor, the memory
// and the computer's and user's names. Used for logs, user agents and
// reports; one object is made, asked and dropped on one thread.

#include "YXFrame/Dranny/Base/JBString.h"

#include <cstdint>

// The processor description; nothing is known of it on this platform.
struct sJBProcessorInfo {
    uint32_t words[4];
};
static_assert(sizeof(sJBProcessorInfo) == 16, "the processor description is 16 bytes");

class cJBVersion {
public:
    // Records the running program's path; the version block is read on the
    // first question about it.
    cJBVersion();
    cJBVersion(const cJBVersion&) = delete;
    cJBVersion& operator=(const cJBVersion&) = delete;
    virtual ~cJBVersion();

    bool GetProgramPath(cJBString& out) const;
    // "Strann." and the block's file version; false and an empty text when
    // the block or the value is missing.
    bool GetFileVersion(cJBString& out);
    bool GetFileDescription(cJBString& out);
    bool GetDebugVersion(cJBString& out);
    // "Windows NT <major>.<minor>" (without "NT" when the system's version
    // number has its top bit set).
    bool GetOSVersionString(cJBString& out) const;
    uint32_t GetProcessorSpeedMHz() const;
    // Zeroes the record; answers 0.
    uint32_t GetProcessorInfo(sJBProcessorInfo& out) const;
    // No feature bits on this platform: 0.
    uint32_t GetProcessorFeatures() const;
    // Twelve "-" on this platform.
    bool GetProcessorVendor(cJBString& out) const;
    // The computer's name. When the system cannot tell: the fallback, or the
    // loopback host name without one, and false.
    bool GetComputerName(cJBString& out, const cJBString* fallback) const;
    // The user's name. When the system cannot tell: the fallback, or "?"
    // without one, and false.
    bool GetUserName(cJBString& out, const cJBString* fallback) const;

private:
    // Reads the version block and its translation once; false when either
    // is missing.
    bool LoadVersionBlock();
    // The block's text of that name in the block's first translation.
    bool QueryVersionValue(const char* name, cJBString& out);

    cJBString mProgramPath;
    uint8_t* mVersionBlock = nullptr;
    // The first (language, code page) pair in the block: two 16-bit words.
    const void* mTranslation = nullptr;
    bool mLoadTried = false;
};

// The total and available physical memory in megabytes, each rounded up to a
// multiple of 4; the override instead while its total is not 0. True.
bool JBGetMemorySizeMB(uint32_t& totalMB, uint32_t& availableMB);
// Sets the sizes JBGetMemorySizeMB answers; a total of 0 turns it off.
void JBSetMemorySizeOverride(uint32_t totalMB, uint32_t availableMB);
// n megabytes rounded up to a multiple of 4: ((n - 1) | 3) + 1.
uint32_t JBRoundUpMemoryMB(uint32_t megabytes);
