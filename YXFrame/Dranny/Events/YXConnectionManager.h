#pragma once

// The connection manager: the one registry of the connections between
// behaviours. A connection leads from an output event id of a source
// behaviour to an input event id of a target behaviour. The manager records
// each connection under both ends, tells both ends whenever one is made or
// removed, and hands out the targets of an output so that a behaviour can
// deliver to them. It holds no references to behaviours: a behaviour asks it
// to drop all its connections when its own count runs out.
//
// The manager takes no locks: one thread at a time uses it.

#include "YXFrame/Dranny/Events/YXEvent.h"
#include "YXFrame/Dranny/Events/YXIterator.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

namespace nYXEvent {

constexpr uint32_t kIID_cIConnectionManager = 0xBB254040;

typedef cIYXForwardIterator<cConnectionInfo, cYXElementByValue<cConnectionInfo>> tConnectionIterator;
typedef cYXSequence<cIYXIteratorTraits<tConnectionIterator>> tConnectionSequence;

class cIConnectionManager : public cIYXUnknown {
public:
    // Adds one connection, whether or not an equal one exists, then tells
    // the source and then the target.
    virtual void Connect(cIAbstractBehaviorType* source, uint32_t sourceEventID, cIAbstractBehaviorType* target,
                         uint32_t targetEventID) = 0;
    // Removes one connection equal to the four, then tells the source and
    // then the target. Without such a connection nothing changes and nobody
    // is told.
    virtual void Disconnect(cIAbstractBehaviorType* source, uint32_t sourceEventID, cIAbstractBehaviorType* target,
                            uint32_t targetEventID) = 0;
    // Removes every connection in which the behaviour is source or target:
    // its outputs first, lowest event id and earliest connection first.
    virtual void DisconnectAll(cIAbstractBehaviorType* behavior) = 0;
    virtual bool HasOutputConnections(cIAbstractBehaviorType* behavior) = 0;
    virtual bool HasInputConnections(cIAbstractBehaviorType* behavior) = 0;
    virtual uint32_t NumOutputConnections(cIAbstractBehaviorType* behavior, uint32_t eventID) = 0;
    virtual uint32_t NumInputConnections(cIAbstractBehaviorType* behavior, uint32_t eventID) = 0;
    // {target, target's input} of the connections from that output, in the
    // order they were made. The sequence walks the manager's own tables: it
    // is good only until the connections change.
    virtual tConnectionSequence OutputConnections(cIAbstractBehaviorType* behavior, uint32_t eventID) = 0;
    // {source, source's output} of the connections into that input.
    virtual tConnectionSequence InputConnections(cIAbstractBehaviorType* behavior, uint32_t eventID) = 0;
    virtual bool IsConnected(cIAbstractBehaviorType* source, uint32_t sourceEventID, cIAbstractBehaviorType* target,
                             uint32_t targetEventID) = 0;

protected:
    ~cIConnectionManager() = default;
};

JB_INTERFACE_ID(cIConnectionManager);

// The manager lives for the whole run: AddRef and Release both answer 1 and
// change nothing.
class cConnectionManager final : public cJBUnknownT<cJBCountStatic, cIConnectionManager> {
public:
    // The table hash: the behaviour's address itself.
    struct cABTHash {
        size_t operator()(const cIAbstractBehaviorType* behavior) const
        {
            return static_cast<size_t>(reinterpret_cast<uintptr_t>(behavior));
        }
    };

    // A behaviour's own event id to the other end; equal ids keep the order
    // in which they were inserted.
    typedef std::multimap<uint32_t, cConnectionInfo> tConnectionMap;
    typedef std::unordered_map<cIAbstractBehaviorType*, tConnectionMap, cABTHash> tConnectionTable;

    cConnectionManager();
    cConnectionManager(const cConnectionManager&) = delete;
    cConnectionManager& operator=(const cConnectionManager&) = delete;
    ~cConnectionManager();

    void Connect(cIAbstractBehaviorType* source, uint32_t sourceEventID, cIAbstractBehaviorType* target,
                 uint32_t targetEventID) override;
    void Disconnect(cIAbstractBehaviorType* source, uint32_t sourceEventID, cIAbstractBehaviorType* target,
                    uint32_t targetEventID) override;
    void DisconnectAll(cIAbstractBehaviorType* behavior) override;
    bool HasOutputConnections(cIAbstractBehaviorType* behavior) override;
    bool HasInputConnections(cIAbstractBehaviorType* behavior) override;
    uint32_t NumOutputConnections(cIAbstractBehaviorType* behavior, uint32_t eventID) override;
    uint32_t NumInputConnections(cIAbstractBehaviorType* behavior, uint32_t eventID) override;
    tConnectionSequence OutputConnections(cIAbstractBehaviorType* behavior, uint32_t eventID) override;
    tConnectionSequence InputConnections(cIAbstractBehaviorType* behavior, uint32_t eventID) override;
    bool IsConnected(cIAbstractBehaviorType* source, uint32_t sourceEventID, cIAbstractBehaviorType* target,
                     uint32_t targetEventID) override;

    // How many behaviours have an entry in each table.
    size_t OutputTableSize() const { return mOutputs.size(); }
    size_t InputTableSize() const { return mInputs.size(); }

private:
    static uint32_t Count(const tConnectionTable& table, cIAbstractBehaviorType* behavior, uint32_t eventID);
    static tConnectionSequence Connections(const tConnectionTable& table, cIAbstractBehaviorType* behavior,
                                           uint32_t eventID);
    // Erases the first entry of the run of eventID that leads to other;
    // drops the behaviour's table entry when its map empties.
    static bool EraseFirst(tConnectionTable& table, cIAbstractBehaviorType* behavior, uint32_t eventID,
                           const cConnectionInfo& other);
    static void Notify(uint32_t kind, cIAbstractBehaviorType* source, uint32_t sourceEventID,
                       cIAbstractBehaviorType* target, uint32_t targetEventID);

    tConnectionTable mOutputs;
    tConnectionTable mInputs;
};

// Walks one run of equal event ids of one behaviour's map. Plain count
// starting at 0.
class cConnectionIterator final : public cJBUnknownT<cJBCountPlain, cJBFace<tConnectionIterator, kIID_cIYXUnknown>> {
public:
    explicit cConnectionIterator(cConnectionManager::tConnectionMap::const_iterator position);
    cConnectionIterator(const cConnectionIterator&) = delete;
    cConnectionIterator& operator=(const cConnectionIterator&) = delete;

    cConnectionIterator* Clone() const override;
    // Same position; the other iterator must be a connection iterator.
    bool IsEqual(const cIYXIterator<cConnectionInfo, cYXElementByValue<cConnectionInfo>>& other) const override;
    cConnectionInfo Current() const override;
    void Next() override;

private:
    ~cConnectionIterator();

    cConnectionManager::tConnectionMap::const_iterator mPosition;
};

// The elements of a sequence from its cursor to its end, copied out, so that
// the receivers called afterwards may change the connections freely.
std::vector<cConnectionInfo> CopyConnections(tConnectionSequence& sequence);

} // namespace nYXEvent

// The allocation operators of the behaviour interpreter's operand records,
// which derive from this class. Blocks come from the C allocator and are as
// large as the record asks: a fixed block size made for 32-bit records would
// be too small for the same records with 64-bit pointers.
class cXPrimParamAllocation {
public:
    // Throws std::bad_alloc when the C allocator has nothing left.
    static void* operator new(size_t size);
    // A null block is ignored.
    static void operator delete(void* block) noexcept;

protected:
    cXPrimParamAllocation() = default;
    ~cXPrimParamAllocation() = default;
};
