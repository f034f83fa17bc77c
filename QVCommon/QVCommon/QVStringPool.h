#pragma once

// The game's pool of counted names: every user that interns the same text
// gets the same stable character pointer, so names can be compared and kept
// by pointer. Each Intern adds one reference to the text and each
// ReleaseText gives one back; a text whose count reaches 0 leaves the pool
// (unless option bit 0 keeps it until Purge). Texts compare as exact bytes.
// Not thread-safe: the pool is used from the main thread.

#include "YXFrame/Dranny/Base/JBRefCount.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

constexpr uint32_t kCLSID_cQVStringPool = 0xF074E038;
constexpr uint32_t kIID_cIQVStringPool = 0xF074E02A;

class cIQVStringPool : public cIYXUnknown {
public:
    // What InternHandle answers: the pooled text, the pool and the text's
    // count as the pool keeps it.
    struct sHandle {
        const char* text;
        cIQVStringPool* pool;
        const uint32_t* count;
    };

    // Option bit 0: keep texts whose count reaches 0 until Purge.
    static constexpr uint32_t kKeepUnreferenced = 1;

    virtual bool HasFlags(uint32_t mask) = 0;
    // Sets the bits; answers mask.
    virtual uint32_t SetFlags(uint32_t mask) = 0;
    // Removes every text whose count is 0; answers how many went.
    virtual uint32_t Purge() = 0;
    // The pooled copy of text with one reference more; null for a null text.
    virtual const char* Intern(const char* text) = 0;
    // One reference less on a pooled text; texts the pool does not hold are
    // ignored.
    virtual void ReleaseText(const char* text) = 0;
    virtual sHandle InternHandle(const char* text) = 0;

protected:
    ~cIQVStringPool() = default;
};

JB_INTERFACE_ID(cIQVStringPool);

class cQVStringPool : public cJBUnknownT<cJBCountPlain, cIQVStringPool> {
public:
    cQVStringPool() = default;
    ~cQVStringPool() override = default;

    bool HasFlags(uint32_t mask) override;
    uint32_t SetFlags(uint32_t mask) override;
    uint32_t Purge() override;
    const char* Intern(const char* text) override;
    void ReleaseText(const char* text) override;
    sHandle InternHandle(const char* text) override;

    // The count of a text, 0 when the pool does not hold it.
    uint32_t CountOf(const char* text) const;
    size_t Size() const { return mEntries.size(); }

private:
    struct sEntry {
        // The pooled copy lives on the heap so its address never moves.
        std::unique_ptr<std::string> text;
        uint32_t count = 0;
    };

    sEntry* Find(const char* text);

    std::unordered_map<std::string, sEntry> mEntries;
    uint32_t mFlags = 0;
};

// The game's one pool: the pool the common system hands out and every text
// of the data tables interns into. Made on first use (by class id when the
// class registry can make it), with option bit 0 set, and kept until the
// process ends, so pooled texts never outlive it.
cIQVStringPool* QVCommonStringPool();

// Makes the pool creatable by class id.
void QVInstallStringPool();
