#pragma once

// Events and the behaviour interface.
//
// Behaviours talk to each other through events: small self-describing value
// records made of a header that every event shares and a fixed body whose
// kind is named by a 32-bit event type id. The same records carry
// notifications, requests, attribute values, input events and the
// connection-changed event of the connection manager.
//
// Two kinds of 32-bit numbers must not be confused: the event type id of a
// body (what kind of record it is, say a 3-float vector), answered by the body
// itself, and the event id (attribute id) of a behaviour's slot (what the
// record means, say "the camera moved"). Connections, notifications, requests
// and attribute tables are keyed by event ids.
//
// Senders build events on their own stack and hand them on by reference for
// the length of one call; a receiver that needs an event later stores a copy:
// Size bytes filled by CloneInto, destroyed by running the stored event's
// destructor before the bytes are freed.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBRefCountedT.h"
#include "YXFrame/Dranny/Events/YXIterator.h"
#include "YXFrame/Math/Numerics/VectorMatrix.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace nYXEvent {

class cIAbstractBehaviorType;

// ---- Event header and bodies -------------------------------------------------

// The interface of every event. It holds no data of its own.
class cIEventHeader {
public:
    virtual ~cIEventHeader() = default;

    // Copies the payload of other into this event. Other must be of the same
    // body type: an event of another type is ignored rather than read past
    // its end.
    virtual void Assign(const cIEventHeader& other) = 0;
    // The same as Assign.
    virtual void CopyFrom(const cIEventHeader& other) = 0;
    virtual uint32_t EventType() const = 0;
    // Bytes a complete copy of the object occupies: enough for CloneInto.
    virtual uint32_t Size() const = 0;
    // Bytes of payload.
    virtual uint32_t DataSize() const = 0;
    // Copy-constructs the complete event into memory of at least Size bytes
    // (aligned as the allocator aligns); a null pointer does nothing.
    virtual void CloneInto(void* memory) const = 0;

protected:
    cIEventHeader() = default;
    cIEventHeader(const cIEventHeader&) = default;
    cIEventHeader& operator=(const cIEventHeader&) = default;
};

// Implements the header for a body class T that derives from it. T declares
// its payload, its constructors, its type id as kEventType and the size of
// its payload as kDataSize.
template <class T>
class cEventBodyBase : public cIEventHeader {
public:
    void Assign(const cIEventHeader& other) override
    {
        if (other.EventType() == T::kEventType) {
            static_cast<T&>(*this) = static_cast<const T&>(other);
        }
    }

    void CopyFrom(const cIEventHeader& other) override { cEventBodyBase::Assign(other); }
    uint32_t EventType() const override { return T::kEventType; }
    uint32_t Size() const override { return static_cast<uint32_t>(sizeof(T)); }
    uint32_t DataSize() const override { return T::kDataSize; }

    void CloneInto(void* memory) const override
    {
        if (memory) {
            new (memory) T(static_cast<const T&>(*this));
        }
    }

protected:
    cEventBodyBase() = default;
    cEventBodyBase(const cEventBodyBase&) = default;
    cEventBodyBase& operator=(const cEventBodyBase&) = default;
};

// No payload.
class cNullEvent : public cEventBodyBase<cNullEvent> {
public:
    static constexpr uint32_t kEventType = 0x7B256782;
    static constexpr uint32_t kDataSize = 0;

    cNullEvent() = default;
};

// The type id of a scalar event, one per value type.
template <class T>
struct cScalarEventType;

template <>
struct cScalarEventType<float> {
    static constexpr uint32_t kEventType = 0xBB22DD17;
};

template <>
struct cScalarEventType<uint32_t> {
    static constexpr uint32_t kEventType = 0x7B22DD0F;
};

// One value. A default-made scalar event holds 0.
template <class T>
class cScalarEvent : public cEventBodyBase<cScalarEvent<T>> {
public:
    static constexpr uint32_t kEventType = cScalarEventType<T>::kEventType;
    static constexpr uint32_t kDataSize = sizeof(T);

    cScalarEvent() : value() {}
    explicit cScalarEvent(const T& initial) : value(initial) {}

    T value;
};

// One vector of the numerics library. The type id is given as a signed
// 32-bit constant.
template <class V, int32_t tTypeID>
class cVectorEvent : public cEventBodyBase<cVectorEvent<V, tTypeID>> {
public:
    typedef V tVector;
    typedef typename V::tType tElement;

    static constexpr uint32_t kEventType = static_cast<uint32_t>(tTypeID);
    static constexpr uint32_t kDataSize = sizeof(V);
    static_assert(sizeof(V) == V::kSize * sizeof(tElement), "a vector is its components and nothing else");

    // Every component 0.
    cVectorEvent() : value(nYXNumerics::kZero) {}

    // From an array of V::kSize components.
    explicit cVectorEvent(const tElement* components) : value(nYXNumerics::kZero)
    {
        for (unsigned index = 0; index < V::kSize; ++index) {
            value[index] = components[index];
        }
    }

    cVectorEvent(tElement x, tElement y) : value(x, y) {}
    cVectorEvent(tElement x, tElement y, tElement z) : value(x, y, z) {}
    cVectorEvent(tElement x, tElement y, tElement z, tElement w) : value(x, y, z, w) {}

    V value;
};

typedef nYXNumerics::cVector<2, nYXNumerics::cTypeTraits<float>> tVector2f;
typedef nYXNumerics::cVector<3, nYXNumerics::cTypeTraits<float>> tVector3f;
typedef nYXNumerics::cVector<4, nYXNumerics::cTypeTraits<float>> tVector4f;
typedef nYXNumerics::cVector<2, nYXNumerics::cTypeTraits<int32_t>> tVector2i;

// Type ids 0x9B5B3300, 0x7B5B330C, 0x5B5B331A and 0x5B661BFD.
typedef cVectorEvent<tVector2f, -1688521984> cVector2fEvent;
typedef cVectorEvent<tVector3f, 2069574412> cVector3fEvent;
typedef cVectorEvent<tVector4f, 1532703514> cVector4fEvent;
typedef cVectorEvent<tVector2i, 1533418493> cVector2iEvent;

// What a connection change was.
enum : uint32_t {
    kConnectionMade = 0,
    kConnectionRemoved = 1,
};

// Sent by the connection manager to both ends of every connection made or
// removed. The behaviours are not reference counted.
class cConnectionChangedEvent : public cEventBodyBase<cConnectionChangedEvent> {
public:
    static constexpr uint32_t kEventType = 0xDB27D6D4;
    static constexpr uint32_t kDataSize =
        3 * sizeof(uint32_t) + 2 * sizeof(cIAbstractBehaviorType*);

    cConnectionChangedEvent(uint32_t kind, cIAbstractBehaviorType* sourceBehavior, uint32_t sourceEvent,
                            cIAbstractBehaviorType* targetBehavior, uint32_t targetEvent)
        : changeKind(kind), source(sourceBehavior), target(targetBehavior), sourceEventID(sourceEvent),
          targetEventID(targetEvent)
    {
    }

    uint32_t changeKind;
    cIAbstractBehaviorType* source;
    cIAbstractBehaviorType* target;
    // The source's output and the target's input.
    uint32_t sourceEventID;
    uint32_t targetEventID;
};

// ---- Event ids every behaviour has ------------------------------------------------

// Carries a cConnectionChangedEvent, sent by the connection manager.
constexpr uint32_t kEventID_ConnectionChanged = 0x5B51E806;
// Carries a cNullEvent, sent by a behaviour whose attribute list grew.
constexpr uint32_t kEventID_AttributeInfosUpdated = 0xE9DD42CF;

// ---- Connections ------------------------------------------------------------------

// One end of a connection as seen from the other: the behaviour there (not
// reference counted) and its event id.
struct cConnectionInfo {
    cIAbstractBehaviorType* behavior = nullptr;
    uint32_t eventID = 0;
};

// ---- Attribute descriptions ---------------------------------------------------------

enum : uint32_t {
    kAttributeKindRequest = 1,
    kAttributeKindNotification = 2,
    kAttributeKindValue = 3,
};

enum : uint32_t {
    kAttributeInput = 4,
    kAttributeOutput = 8,
    kAttributeInputOutput = 12,
};

// The description of one attribute. A default-made record is the null
// record, which answers an id nobody declares.
struct cAttributeInfo {
    uint32_t id = 0;
    // Lives as long as the program; never null.
    const char* name = "";
    // Indexed instances; 0 when the implementing class supplies the count
    // per object.
    uint32_t count = 0;
    // The EventType of the body that carries the attribute.
    uint32_t eventType = 0;
    uint32_t kind = 0;
    uint32_t directionMask = 0;

    // A copy with another direction mask, for a behaviour that uses an
    // attribute another one declares from the other end.
    constexpr cAttributeInfo WithDirection(uint32_t mask) const
    {
        return cAttributeInfo{id, name, count, eventType, kind, mask};
    }
};

// ---- Attribute-id lists ----------------------------------------------------------------

typedef cIYXForwardIterator<uint32_t, cYXElementByValue<uint32_t>> tAttributeIDIterator;
typedef cYXSequence<cIYXIteratorTraits<tAttributeIDIterator>> tAttributeIDSequence;
typedef cJBRefCountedT<std::vector<uint32_t>> tAttributeIDList;

// Walks a shared list of attribute ids. Plain count starting at 0; the list
// lives until its last iterator goes.
class cAttributeIDIterator final : public cJBUnknownT<cJBCountPlain, cJBFace<tAttributeIDIterator, kIID_cIYXUnknown>> {
public:
    cAttributeIDIterator(tAttributeIDList* list, size_t position);
    cAttributeIDIterator(const cAttributeIDIterator&) = delete;
    cAttributeIDIterator& operator=(const cAttributeIDIterator&) = delete;

    cAttributeIDIterator* Clone() const override;
    // Same position; the other iterator must be an attribute-id iterator of
    // the same list.
    bool IsEqual(const cIYXIterator<uint32_t, cYXElementByValue<uint32_t>>& other) const override;
    // The id at the position; 0 at the end.
    uint32_t Current() const override;
    void Next() override;

private:
    ~cAttributeIDIterator();

    cJBAutoRefCount<tAttributeIDList> mList;
    size_t mPosition;
};

// A sequence over the ids, in the order given, that owns its own copy.
tAttributeIDSequence MakeAttributeIDSequence(std::vector<uint32_t> ids);

// ---- The behaviour interface --------------------------------------------------------------

constexpr uint32_t kYXIID_cIAbstractBehaviorType = 0x3B253DC7;
// Answers the behaviour without adding a reference: the pointer under which
// the connection manager knows it.
constexpr uint32_t kYXIID_BehaviorIdentity = 0xFB859324;

// What every behaviour is. Ids and indices are unsigned 32-bit. A behaviour
// is destroyed through its last Release only.
class cIAbstractBehaviorType : public cIYXUnknown {
public:
    // The attributes every behaviour has.
    class cAttributes;

    // A notification arriving at the input id; source is the sending
    // behaviour, null when the connection manager sends.
    virtual void HandleNotification(uint32_t id, uint32_t index, const cIEventHeader& event,
                                    cIAbstractBehaviorType* source) = 0;
    // A request arriving at the input id; true when it was handled.
    virtual bool HandleRequest(uint32_t id, uint32_t index, const cIEventHeader& event) = 0;
    // Sends a notification out of the output id.
    virtual void SendNotification(uint32_t id, uint32_t index, const cIEventHeader& event) = 0;
    // Passes a request out of the output id.
    virtual bool ForwardRequest(uint32_t id, uint32_t index, const cIEventHeader& event) = 0;
    virtual void WriteAttribute(uint32_t id, uint32_t index, const cIEventHeader& value) = 0;
    // Connects this behaviour's output to the target's input.
    virtual void ConnectTarget(uint32_t outputId, cIAbstractBehaviorType* target, uint32_t inputId) = 0;
    virtual void DisconnectTarget(uint32_t outputId, cIAbstractBehaviorType* target, uint32_t inputId) = 0;
    // Fills value with a value attribute.
    virtual void ReadAttribute(cIEventHeader* value, uint32_t id, uint32_t index) const = 0;
    virtual bool HasOutputConnections() const = 0;
    virtual uint32_t NumAttributes() const = 0;
    // The attribute ids, a snapshot.
    virtual tAttributeIDSequence AttributeIDs() const = 0;
    // The record of the id, or the null record.
    virtual cAttributeInfo AttributeInfo(uint32_t id) const = 0;

protected:
    ~cIAbstractBehaviorType() = default;
};

} // namespace nYXEvent
