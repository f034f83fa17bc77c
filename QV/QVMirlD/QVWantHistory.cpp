// A person's want history: stamps, lookups and the saved form.

#include "QV/QVMirlD/QVWantHistory.h"

#include "QV/QVMirlD/QVFamilyServices.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"

#include <algorithm>

int32_t cQVWantAchievementHistory::CurrentClock() const
{
    cIQVWantSimulator* const simulator = QVWantSimulator();
    return simulator ? simulator->GetClock() : 0;
}

void cQVWantAchievementHistory::ResetClock()
{
    mLastClock = CurrentClock();
}

int32_t cQVWantAchievementHistory::StepCounter(int32_t smallestStep)
{
    const int32_t clock = CurrentClock();
    const int64_t elapsed = static_cast<int64_t>(clock) - mLastClock;
    const int64_t step = elapsed < smallestStep ? smallestStep : elapsed;
    // The counter wraps like the 32-bit word it is saved in.
    mCounter = static_cast<int32_t>(static_cast<uint32_t>(mCounter) + static_cast<uint32_t>(step));
    mLastClock = clock;
    return mCounter;
}

int32_t cQVWantAchievementHistory::NextStamp()
{
    // A clock that stood still or moved by one tick still gives a new stamp.
    return StepCounter(1);
}

int32_t cQVWantAchievementHistory::AdvanceCounter()
{
    return StepCounter(0);
}

void cQVWantAchievementHistory::SetCounter(int32_t value)
{
    mCounter = value;
    mLastClock = CurrentClock();
}

void cQVWantAchievementHistory::AddToCounter(int32_t value)
{
    mCounter = static_cast<int32_t>(static_cast<uint32_t>(mCounter) + static_cast<uint32_t>(value));
}

void cQVWantAchievementHistory::Add(cIQVWantInstance* instance)
{
    if (!instance) {
        return;
    }
    if (instance->HasStamp()) {
        mCounter = std::max(mCounter, instance->GetStamp());
    } else {
        instance->SetStamp(NextStamp());
    }
    mEntries[instance->GetWantID()].push_back(instance);
}

void cQVWantAchievementHistory::Purge()
{
    for (auto& entry : mEntries) {
        tQVWantInstanceList& list = entry.second;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [](const cJBAutoRefCount<cIQVWantInstance>& held) { return held->IsExpired(); }),
                   list.end());
    }
}

void cQVWantAchievementHistory::CollectAll(tQVWantInstanceList& out, bool includeExpired)
{
    for (const auto& entry : mEntries) {
        for (const cJBAutoRefCount<cIQVWantInstance>& held : entry.second) {
            if (includeExpired || !held->IsExpired()) {
                out.push_back(held);
            }
        }
    }
}

void cQVWantAchievementHistory::FindByWantID(uint32_t wantId, tQVWantInstanceList& out)
{
    for (const cJBAutoRefCount<cIQVWantInstance>& held : mEntries[wantId]) {
        if (!held->IsExpired()) {
            out.push_back(held);
        }
    }
}

uint32_t cQVWantAchievementHistory::WantIdOf(cIQVWantNode* node)
{
    cIQVWantDefinition* const definition = node ? node->GetWantDefinition() : nullptr;
    return definition ? definition->GetID() : 0;
}

void cQVWantAchievementHistory::FindMatching(cIQVWantNode* node, tQVWantInstanceList& out)
{
    if (!node || !node->GetWantDefinition()) {
        return;
    }
    for (const cJBAutoRefCount<cIQVWantInstance>& held : mEntries[WantIdOf(node)]) {
        if (!held->IsExpired() && node->Matches(held)) {
            out.push_back(held);
        }
    }
}

void cQVWantAchievementHistory::FindMatchingSubject(cIQVWantNode* node, const WantTarget& subject,
                                                    tQVWantInstanceList& out)
{
    tQVWantInstanceList matching;
    FindMatching(node, matching);
    for (const cJBAutoRefCount<cIQVWantInstance>& held : matching) {
        const WantTarget& own = held->GetSubject();
        const bool skipped = own.kind == subject.kind && subject.subject != 0 &&
                             ((own.subject != 0 && own.subject != subject.subject) ||
                              (own.subject == 0 && subject.kind != 2));
        if (!skipped) {
            out.push_back(held);
        }
    }
}

bool cQVWantAchievementHistory::Write(cIYXOStream& stream)
{
    Purge();
    stream.SetUint32(kQVWantHistoryVersion);
    stream.SetSint32(mCounter);
    stream.SetUint32(static_cast<uint32_t>(mEntries.size()));
    for (const auto& entry : mEntries) {
        stream.SetUint32(entry.first);
        stream.SetUint32(static_cast<uint32_t>(entry.second.size()));
        for (const cJBAutoRefCount<cIQVWantInstance>& held : entry.second) {
            const cJBAutoRefCount<cIYXSerializable> saved =
                YXCOM_Interface<cIQVWantInstance, cIYXSerializable>(held, kIID_cIYXSerializable);
            if (!saved || !saved->Write(stream)) {
                return false;
            }
        }
    }
    return !stream.HasError();
}

bool cQVWantAchievementHistory::Read(cIYXIStream& stream)
{
    uint32_t version = 0;
    if (!stream.GetUint32(version) || version > kQVWantHistoryVersion) {
        return false;
    }
    int32_t counter = mCounter;
    if (version == kQVWantHistoryVersion && !stream.GetSint32(counter)) {
        return false;
    }
    mCounter = counter;
    mEntries.clear();
    uint32_t entryCount = 0;
    if (!stream.GetUint32(entryCount)) {
        return false;
    }
    // The counts come from the record: nothing is reserved from them, and
    // the first read that fails ends the record.
    for (uint32_t entry = 0; entry < entryCount; ++entry) {
        uint32_t wantId = 0;
        uint32_t instanceCount = 0;
        if (!stream.GetUint32(wantId) || !stream.GetUint32(instanceCount)) {
            return false;
        }
        tQVWantInstanceList& list = mEntries[wantId];
        for (uint32_t index = 0; index < instanceCount; ++index) {
            cJBAutoRefCount<cQVWantInstance> instance(new cQVWantInstance());
            if (!instance->Read(stream)) {
                return false;
            }
            if (!instance->GetWantDefinition()) {
                continue;
            }
            if (version < kQVWantHistoryVersion) {
                mCounter = std::max(mCounter, instance->GetStamp());
            }
            list.push_back(static_cast<cIQVWantInstance*>(static_cast<cQVWantInstance*>(instance)));
        }
    }
    return !stream.HasError();
}
