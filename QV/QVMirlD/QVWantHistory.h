#pragma once

// The want history of one person: the want instances the person has had,
// grouped by want id, and the stamp counter that gives each instance its
// place in time. The want simulator owns one per person; the history is a
// plain object.

#include "QV/QVMirlD/QVWantInstance.h"

#include <cstdint>
#include <map>
#include <vector>

constexpr uint32_t kQVWantHistoryVersion = 2;

typedef std::vector<cJBAutoRefCount<cIQVWantInstance>> tQVWantInstanceList;

class cQVWantAchievementHistory {
public:
    cQVWantAchievementHistory() = default;

    // Stamps follow the want simulator's clock (0 without a simulator).
    void ResetClock();
    // One more than the counter while the clock stands still or moved by
    // one, else the counter moved on by the clock's step.
    int32_t NextStamp();
    // As NextStamp, but adds nothing while the clock stands still.
    int32_t AdvanceCounter();
    void SetCounter(int32_t value);
    void AddToCounter(int32_t value);
    int32_t GetCounter() const { return mCounter; }

    // Keeps the instance's stamp (the counter follows it) or gives it the
    // next one, and appends it to its want's list.
    void Add(cIQVWantInstance* instance);
    // Drops the expired instances.
    void Purge();
    void Clear() { mEntries.clear(); }
    void CollectAll(tQVWantInstanceList& out, bool includeExpired);
    // These three add an empty entry for a want id the history lacks.
    void FindByWantID(uint32_t wantId, tQVWantInstanceList& out);
    void FindMatching(cIQVWantNode* node, tQVWantInstanceList& out);
    // As FindMatching, also skipping instances of the subject's kind whose
    // value differs from a given non-zero value; an instance without a value
    // matches only for an object (kind 2).
    void FindMatchingSubject(cIQVWantNode* node, const WantTarget& subject, tQVWantInstanceList& out);

    // Version 2, after purging: counter, then every entry with its
    // instances. True when the stream did not fail.
    bool Write(cIYXOStream& stream);
    // Versions 0 to 2. Instances whose want is unknown are dropped. A record
    // cut short keeps every instance read whole and answers false.
    bool Read(cIYXIStream& stream);

private:
    int32_t CurrentClock() const;
    int32_t StepCounter(int32_t smallestStep);
    uint32_t WantIdOf(cIQVWantNode* node);

    int32_t mLastClock = 0x3fffffff;
    int32_t mCounter = 0;
    std::map<uint32_t, tQVWantInstanceList> mEntries;
};
