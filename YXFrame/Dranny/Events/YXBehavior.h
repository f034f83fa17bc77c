#pragma once

// The behaviour base template and the attribute registry.
//
// cAbstractBehaviorTypeT<Interface, RefPolicy> is the one implementation of
// cIAbstractBehaviorType that every behaviour class inherits, through a
// behaviour interface of its own (Interface). It counts references, keeps a
// cached flag that says whether the behaviour has outgoing connections,
// routes notifications and requests along the connections, connects and
// disconnects through the connection manager, and answers the attribute
// queries from the attribute set of Interface (Interface::cAttributes).
//
// An attribute set is a class built on cAttributesBase<Set, BaseSet>: it
// holds every attribute of the set it extends plus its own declarations. The
// set's registration object (one instance of Set, made once and never freed)
// declares the attributes in its constructor, after the base set's
// constructor has declared the base set's own. Each set's map is built once,
// on first use, and lives until the program ends.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Events/YXConnectionManager.h"
#include "YXFrame/Dranny/Events/YXEvent.h"
#include "YXFrame/Dranny/Events/YXEventSystem.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace nYXEvent {

// ---- Attribute sets -------------------------------------------------------------------

// Attribute id to its record, in ascending unsigned order of ids.
typedef std::map<uint32_t, cAttributeInfo> tAttributeMap;

// The root of every chain of sets: no attributes at all.
class cIABTRoot {
public:
    class cAttributes {
    public:
        static const tAttributeMap& Map();
    };
};

// The base of an attribute set. Set is the set itself (which derives from
// this class), BaseSet the set it extends.
template <class Set, class BaseSet>
class cAttributesBase : public BaseSet {
public:
    // Builds the set if it is not built yet, records info under id unless id
    // is 0 (replacing an inherited or earlier record in this set only), and
    // answers the set's map.
    static tAttributeMap& RegisterAttribute(uint32_t id, const cAttributeInfo& info)
    {
        EnsureBuilt();
        tAttributeMap& map = Storage();
        if (id != 0) {
            map[id] = info;
        }
        return map;
    }

    // The set's map, building the set if needed.
    static const tAttributeMap& Map() { return RegisterAttribute(0, cAttributeInfo()); }

protected:
    cAttributesBase() = default;

private:
    // The set starts as a copy of its whole base chain.
    static tAttributeMap& Storage()
    {
        static tAttributeMap attributeMap(BaseSet::Map());
        return attributeMap;
    }

    // The registration object; a marker while the registration runs.
    static std::atomic<const void*>& Registration()
    {
        static std::atomic<const void*> pDoRegisterAttributes{nullptr};
        return pDoRegisterAttributes;
    }

    static const void* Marker()
    {
        static const char marker = 0;
        return &marker;
    }

    // Makes the registration object once. The declarations it runs call
    // RegisterAttribute again on this thread and find the marker; other
    // threads wait on the lock until the set is complete.
    static void EnsureBuilt()
    {
        const void* const registration = Registration().load(std::memory_order_acquire);
        if (registration && registration != Marker()) {
            return;
        }
        static std::recursive_mutex buildLock;
        const std::lock_guard<std::recursive_mutex> guard(buildLock);
        if (Registration().load(std::memory_order_acquire)) {
            return;
        }
        Registration().store(Marker(), std::memory_order_release);
        const Set* const made = new Set();
        Registration().store(made, std::memory_order_release);
    }
};

// The attribute queries answered from a set; the behaviour template uses
// them, and so do classes that answer from a set of their own.
template <class Set>
uint32_t AttributeCountOf()
{
    return static_cast<uint32_t>(Set::Map().size());
}

template <class Set>
tAttributeIDSequence AttributeIDsOf()
{
    const tAttributeMap& map = Set::Map();
    std::vector<uint32_t> ids;
    ids.reserve(map.size());
    for (const auto& entry : map) {
        ids.push_back(entry.first);
    }
    return MakeAttributeIDSequence(std::move(ids));
}

template <class Set>
cAttributeInfo AttributeInfoOf(uint32_t id)
{
    const tAttributeMap& map = Set::Map();
    const auto found = map.find(id);
    return found != map.end() ? found->second : cAttributeInfo();
}

// The attributes every behaviour has.
inline constexpr cAttributeInfo kAttributeInfo_ConnectionChanged{
    kEventID_ConnectionChanged, "ConnectionChanged", 1, cConnectionChangedEvent::kEventType,
    kAttributeKindNotification, kAttributeInput};
inline constexpr cAttributeInfo kAttributeInfo_AttributeInfosUpdated{
    kEventID_AttributeInfosUpdated, "AttributeInfosUpdated", 1, cNullEvent::kEventType,
    kAttributeKindNotification, kAttributeInputOutput};

class cIAbstractBehaviorType::cAttributes
    : public cAttributesBase<cIAbstractBehaviorType::cAttributes, cIABTRoot::cAttributes> {
public:
    cAttributes();
};

// ---- Reference policies -------------------------------------------------------------------

// Plain reads and writes: the behaviour is used by one thread at a time.
struct cRefSingleThreaded {
    static uint32_t Load(const uint32_t& word) { return word; }

    static uint32_t Add(uint32_t& word, int32_t delta)
    {
        word += static_cast<uint32_t>(delta);
        return word;
    }

    static bool CompareExchange(uint32_t& word, uint32_t expected, uint32_t desired)
    {
        if (word != expected) {
            return false;
        }
        word = desired;
        return true;
    }

    static void SetBits(uint32_t& word, uint32_t bits) { word |= bits; }
    static void ClearBits(uint32_t& word, uint32_t bits) { word &= ~bits; }
};

// Every change of the word is one atomic operation.
struct cRefMultiThreaded {
    static uint32_t Load(const uint32_t& word) { return __atomic_load_n(&word, __ATOMIC_ACQUIRE); }
    static uint32_t Add(uint32_t& word, int32_t delta) { return JBAtomicAdd(&word, delta); }

    static bool CompareExchange(uint32_t& word, uint32_t expected, uint32_t desired)
    {
        return __atomic_compare_exchange_n(&word, &expected, desired, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE);
    }

    static void SetBits(uint32_t& word, uint32_t bits) { __atomic_fetch_or(&word, bits, __ATOMIC_ACQ_REL); }
    static void ClearBits(uint32_t& word, uint32_t bits) { __atomic_fetch_and(&word, ~bits, __ATOMIC_ACQ_REL); }
};

// ---- The behaviour base template ------------------------------------------------------------

// The connection manager as the event system service hands it out; null
// when the framework has no such service.
cIConnectionManager* FindConnectionManager();

template <class Interface, class RefPolicy>
class cAbstractBehaviorTypeT : public Interface {
public:
    // The one word of state: bits 0 to 30 count references, bit 31 says that
    // the connection manager holds a connection whose source is this
    // behaviour, as it last reported.
    static constexpr uint32_t kCountMask = 0x7FFFFFFFu;
    static constexpr uint32_t kOutputConnectionsFlag = 0x80000000u;

    cAbstractBehaviorTypeT() = default;
    cAbstractBehaviorTypeT(const cAbstractBehaviorTypeT&) = delete;
    cAbstractBehaviorTypeT& operator=(const cAbstractBehaviorTypeT&) = delete;

    // Touches nothing: a behaviour is taken down by its last Release, which
    // removes its connections first.
    virtual ~cAbstractBehaviorTypeT() = default;

    // The three calls are written here rather than taken from cJBUnknownT:
    // the count shares its word with the output-connections flag, and the
    // last Release holds it at 1 while the connections go. The look-up keeps
    // cJBUnknownT's hooks, so a class adds faces with cJBCountOf.
    bool QueryInterface(uint32_t iid, void** out) override
    {
        if (!out) {
            return false;
        }
        if (void* const face = FindInterface(iid)) {
            *out = face;
            this->AddRef();
            return true;
        }
        return QueryOtherInterface(iid, out);
    }

    uint32_t AddRef() override { return RefPolicy::Add(mWord, 1) & kCountMask; }

    uint32_t Release() override
    {
        uint32_t word = RefPolicy::Load(mWord);
        for (;;) {
            if ((word & kCountMask) <= 1) {
                break;
            }
            if (RefPolicy::CompareExchange(mWord, word, word - 1)) {
                return (word - 1) & kCountMask;
            }
            word = RefPolicy::Load(mWord);
        }
        // The last reference. The count is held at 1 while the connections
        // go, so that handlers which take and drop references meanwhile
        // never reach this point a second time (a behaviour released without
        // any reference starts from 0 and is lifted to 1 first).
        if ((word & kCountMask) == 0) {
            RefPolicy::Add(mWord, 1);
        }
        if (cIConnectionManager* const manager = ConnectionManager()) {
            manager->DisconnectAll(BehaviorBase());
        }
        delete this;
        return 0;
    }

    // Keeps the output-connections flag current; concrete classes that
    // override this call it for every notification they receive.
    void HandleNotification(uint32_t id, uint32_t, const cIEventHeader&, cIAbstractBehaviorType*) override
    {
        if (id != kEventID_ConnectionChanged) {
            return;
        }
        cIConnectionManager* const manager = ConnectionManager();
        if (!manager) {
            return;
        }
        if (manager->HasOutputConnections(BehaviorBase())) {
            RefPolicy::SetBits(mWord, kOutputConnectionsFlag);
        } else {
            RefPolicy::ClearBits(mWord, kOutputConnectionsFlag);
        }
    }

    // By default a request that arrives at an input is passed on through the
    // output with the same id.
    bool HandleRequest(uint32_t id, uint32_t index, const cIEventHeader& event) override
    {
        return this->ForwardRequest(id, index, event);
    }

    // Calls every target of the output, in the order the connections were
    // made, each with its own input id.
    void SendNotification(uint32_t id, uint32_t index, const cIEventHeader& event) override
    {
        cIConnectionManager* manager = nullptr;
        std::vector<cConnectionInfo> targets;
        if (!CopyTargets(id, manager, targets)) {
            return;
        }
        cIAbstractBehaviorType* const self = BehaviorBase();
        for (const cConnectionInfo& target : targets) {
            if (StillConnected(*manager, id, target)) {
                target.behavior->HandleNotification(target.eventID, index, event, self);
            }
        }
    }

    // Asks every target of the output, also after one has answered false;
    // true only when there was a target and all of them answered true.
    bool ForwardRequest(uint32_t id, uint32_t index, const cIEventHeader& event) override
    {
        cIConnectionManager* manager = nullptr;
        std::vector<cConnectionInfo> targets;
        if (!CopyTargets(id, manager, targets)) {
            return false;
        }
        bool result = true;
        bool targetSeen = false;
        for (const cConnectionInfo& target : targets) {
            if (!StillConnected(*manager, id, target)) {
                continue;
            }
            if (!target.behavior->HandleRequest(target.eventID, index, event)) {
                result = false;
            }
            targetSeen = true;
        }
        return targetSeen && result;
    }

    // Classes with value attributes override both.
    void WriteAttribute(uint32_t, uint32_t, const cIEventHeader&) override {}
    void ReadAttribute(cIEventHeader*, uint32_t, uint32_t) const override {}

    // The flag follows later, when the manager's "ConnectionChanged"
    // arrives. Without a connection manager nothing happens.
    void ConnectTarget(uint32_t outputId, cIAbstractBehaviorType* target, uint32_t inputId) override
    {
        if (cIConnectionManager* const manager = ConnectionManager()) {
            manager->Connect(BehaviorBase(), outputId, target, inputId);
        }
    }

    void DisconnectTarget(uint32_t outputId, cIAbstractBehaviorType* target, uint32_t inputId) override
    {
        if (cIConnectionManager* const manager = ConnectionManager()) {
            manager->Disconnect(BehaviorBase(), outputId, target, inputId);
        }
    }

    bool HasOutputConnections() const override
    {
        return (RefPolicy::Load(mWord) & kOutputConnectionsFlag) != 0;
    }

    uint32_t NumAttributes() const override { return AttributeCountOf<typename Interface::cAttributes>(); }
    tAttributeIDSequence AttributeIDs() const override { return AttributeIDsOf<typename Interface::cAttributes>(); }

    cAttributeInfo AttributeInfo(uint32_t id) const override
    {
        return AttributeInfoOf<typename Interface::cAttributes>(id);
    }

    // Looked up through the event system service once per instantiation and
    // then kept; retried on the next call while there is no service.
    cIConnectionManager* ConnectionManager() const
    {
        static std::atomic<cIConnectionManager*> manager{nullptr};
        cIConnectionManager* found = manager.load(std::memory_order_acquire);
        if (!found) {
            found = FindConnectionManager();
            if (found) {
                manager.store(found, std::memory_order_release);
            }
        }
        return found;
    }

protected:
    // Ids 1 and kYXIID_cIAbstractBehaviorType give the behaviour.
    virtual void* FindInterface(uint32_t iid)
    {
        if (iid == kYXIID_cIAbstractBehaviorType || iid == kIID_cIYXUnknown) {
            return BehaviorBase();
        }
        return nullptr;
    }

    // kYXIID_BehaviorIdentity gives the behaviour without a reference.
    virtual bool QueryOtherInterface(uint32_t iid, void** out)
    {
        if (iid != kYXIID_BehaviorIdentity) {
            return false;
        }
        *out = BehaviorBase();
        return true;
    }

    // The behaviour as the connection manager knows it. For an interface
    // that reaches cIAbstractBehaviorType through a virtual base this is the
    // shared base, whatever path the object was reached by.
    cIAbstractBehaviorType* BehaviorBase() { return static_cast<cIAbstractBehaviorType*>(this); }
    const cIAbstractBehaviorType* BehaviorBase() const { return static_cast<const cIAbstractBehaviorType*>(this); }

private:
    // The targets of the output, copied before anyone is called: a handler
    // may connect, disconnect or release behaviours, which would pull the
    // manager's tables out from under a live walk. False when there is
    // nothing to deliver to.
    bool CopyTargets(uint32_t id, cIConnectionManager*& manager, std::vector<cConnectionInfo>& targets)
    {
        if (!HasOutputConnections()) {
            return false;
        }
        manager = ConnectionManager();
        if (!manager) {
            return false;
        }
        tConnectionSequence sequence = manager->OutputConnections(BehaviorBase(), id);
        targets = CopyConnections(sequence);
        return true;
    }

    // A target that an earlier handler disconnected (or destroyed, which
    // disconnects it) is passed by rather than called.
    bool StillConnected(cIConnectionManager& manager, uint32_t id, const cConnectionInfo& target)
    {
        return target.behavior && manager.IsConnected(BehaviorBase(), id, target.behavior, target.eventID);
    }

    uint32_t mWord = 0;
};

} // namespace nYXEvent
