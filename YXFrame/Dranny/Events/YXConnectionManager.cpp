#include "YXFrame/Dranny/Events/YXConnectionManager.h"

#include <cstdlib>
#include <new>

namespace nYXEvent {

namespace {

constexpr size_t kTableBucketHint = 100;

bool SameEnd(const cConnectionInfo& a, const cConnectionInfo& b)
{
    return a.behavior == b.behavior && a.eventID == b.eventID;
}

typedef cJBNullRandomAccessIterator<cConnectionInfo, cYXElementByValue<cConnectionInfo>> tNullConnectionIterator;

} // namespace

// ---- cConnectionManager ------------------------------------------------------------

cConnectionManager::cConnectionManager() : mOutputs(kTableBucketHint), mInputs(kTableBucketHint) {}

cConnectionManager::~cConnectionManager() = default;

void cConnectionManager::Connect(cIAbstractBehaviorType* source, uint32_t sourceEventID,
                                 cIAbstractBehaviorType* target, uint32_t targetEventID)
{
    // A multimap inserts after the entries with an equal key, which keeps
    // the connections of one event id in the order they were made.
    mOutputs[source].emplace(sourceEventID, cConnectionInfo{target, targetEventID});
    mInputs[target].emplace(targetEventID, cConnectionInfo{source, sourceEventID});
    Notify(kConnectionMade, source, sourceEventID, target, targetEventID);
}

void cConnectionManager::Disconnect(cIAbstractBehaviorType* source, uint32_t sourceEventID,
                                    cIAbstractBehaviorType* target, uint32_t targetEventID)
{
    // The two tables always hold the same connections, so an output entry
    // that is found has its input twin.
    if (!EraseFirst(mOutputs, source, sourceEventID, cConnectionInfo{target, targetEventID})) {
        return;
    }
    EraseFirst(mInputs, target, targetEventID, cConnectionInfo{source, sourceEventID});
    Notify(kConnectionRemoved, source, sourceEventID, target, targetEventID);
}

void cConnectionManager::DisconnectAll(cIAbstractBehaviorType* behavior)
{
    // The tables are read afresh on every pass: the handlers told of each
    // removal may change connections themselves.
    for (;;) {
        const auto entry = mOutputs.find(behavior);
        if (entry == mOutputs.end()) {
            break;
        }
        const auto first = entry->second.begin();
        const uint32_t sourceEventID = first->first;
        const cConnectionInfo target = first->second;
        Disconnect(behavior, sourceEventID, target.behavior, target.eventID);
    }
    for (;;) {
        const auto entry = mInputs.find(behavior);
        if (entry == mInputs.end()) {
            break;
        }
        const auto first = entry->second.begin();
        const uint32_t targetEventID = first->first;
        const cConnectionInfo source = first->second;
        Disconnect(source.behavior, source.eventID, behavior, targetEventID);
    }
}

bool cConnectionManager::HasOutputConnections(cIAbstractBehaviorType* behavior)
{
    return mOutputs.count(behavior) != 0;
}

bool cConnectionManager::HasInputConnections(cIAbstractBehaviorType* behavior)
{
    return mInputs.count(behavior) != 0;
}

uint32_t cConnectionManager::NumOutputConnections(cIAbstractBehaviorType* behavior, uint32_t eventID)
{
    return Count(mOutputs, behavior, eventID);
}

uint32_t cConnectionManager::NumInputConnections(cIAbstractBehaviorType* behavior, uint32_t eventID)
{
    return Count(mInputs, behavior, eventID);
}

tConnectionSequence cConnectionManager::OutputConnections(cIAbstractBehaviorType* behavior, uint32_t eventID)
{
    return Connections(mOutputs, behavior, eventID);
}

tConnectionSequence cConnectionManager::InputConnections(cIAbstractBehaviorType* behavior, uint32_t eventID)
{
    return Connections(mInputs, behavior, eventID);
}

bool cConnectionManager::IsConnected(cIAbstractBehaviorType* source, uint32_t sourceEventID,
                                     cIAbstractBehaviorType* target, uint32_t targetEventID)
{
    const auto entry = mOutputs.find(source);
    if (entry == mOutputs.end()) {
        return false;
    }
    const cConnectionInfo wanted{target, targetEventID};
    const auto run = entry->second.equal_range(sourceEventID);
    for (auto position = run.first; position != run.second; ++position) {
        if (SameEnd(position->second, wanted)) {
            return true;
        }
    }
    return false;
}

uint32_t cConnectionManager::Count(const tConnectionTable& table, cIAbstractBehaviorType* behavior,
                                   uint32_t eventID)
{
    const auto entry = table.find(behavior);
    if (entry == table.end()) {
        return 0;
    }
    return static_cast<uint32_t>(entry->second.count(eventID));
}

tConnectionSequence cConnectionManager::Connections(const tConnectionTable& table, cIAbstractBehaviorType* behavior,
                                                    uint32_t eventID)
{
    const auto entry = table.find(behavior);
    if (entry == table.end()) {
        return tConnectionSequence(new tNullConnectionIterator, new tNullConnectionIterator);
    }
    const auto run = entry->second.equal_range(eventID);
    return tConnectionSequence(new cConnectionIterator(run.first), new cConnectionIterator(run.second));
}

bool cConnectionManager::EraseFirst(tConnectionTable& table, cIAbstractBehaviorType* behavior, uint32_t eventID,
                                    const cConnectionInfo& other)
{
    const auto entry = table.find(behavior);
    if (entry == table.end()) {
        return false;
    }
    tConnectionMap& connections = entry->second;
    const auto run = connections.equal_range(eventID);
    for (auto position = run.first; position != run.second; ++position) {
        if (SameEnd(position->second, other)) {
            connections.erase(position);
            if (connections.empty()) {
                table.erase(entry);
            }
            return true;
        }
    }
    return false;
}

void cConnectionManager::Notify(uint32_t kind, cIAbstractBehaviorType* source, uint32_t sourceEventID,
                                cIAbstractBehaviorType* target, uint32_t targetEventID)
{
    const cConnectionChangedEvent event(kind, source, sourceEventID, target, targetEventID);
    // Null ends are recorded like any other, but there is nobody to tell.
    if (source) {
        source->HandleNotification(kEventID_ConnectionChanged, 0, event, nullptr);
    }
    if (target) {
        target->HandleNotification(kEventID_ConnectionChanged, 0, event, nullptr);
    }
}

// ---- cConnectionIterator -----------------------------------------------------------

cConnectionIterator::cConnectionIterator(cConnectionManager::tConnectionMap::const_iterator position)
    : mPosition(position)
{
}

cConnectionIterator::~cConnectionIterator() = default;

cConnectionIterator* cConnectionIterator::Clone() const
{
    return new cConnectionIterator(mPosition);
}

bool cConnectionIterator::IsEqual(const cIYXIterator<cConnectionInfo, cYXElementByValue<cConnectionInfo>>& other) const
{
    const auto* const iterator = dynamic_cast<const cConnectionIterator*>(&other);
    return iterator && iterator->mPosition == mPosition;
}

cConnectionInfo cConnectionIterator::Current() const
{
    return mPosition->second;
}

void cConnectionIterator::Next()
{
    ++mPosition;
}

// ---- Copying a sequence ------------------------------------------------------------

std::vector<cConnectionInfo> CopyConnections(tConnectionSequence& sequence)
{
    std::vector<cConnectionInfo> connections;
    for (; !sequence.AtEnd(); sequence.Next()) {
        connections.push_back(sequence.Current());
    }
    return connections;
}

} // namespace nYXEvent

// ---- Operand record allocation -------------------------------------------------------

void* cXPrimParamAllocation::operator new(size_t size)
{
    void* const block = std::malloc(size != 0 ? size : 1);
    if (!block) {
        throw std::bad_alloc();
    }
    return block;
}

void cXPrimParamAllocation::operator delete(void* block) noexcept
{
    if (block) {
        std::free(block);
    }
}
