#pragma once

// The input device map: turns raw keyboard and mouse input into requests to a
// behaviour. Its owner fills it with key bindings (a key, a set of modifier
// keys and a phase of the press, with the event to send) and mouse bindings
// (a gesture, a set of modifier keys and a phase of the gesture, with the
// event id to request), then hands it every window input message together
// with the behaviour that is to receive the requests. The map follows which
// buttons are down, which gesture is under way and where the mouse was.
//
// Modifier sets: bit 0 shift, bit 1 control, bit 2 alt. A key message's set
// may also carry the mouse-button bits 16, 32 and 64. In mouse bindings 8
// stands for any modifiers and gesture state 8 for any state.
//
// One thread (the one that delivers window messages) uses a map; it takes no
// locks.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Events/YXEvent.h"
#include "YXFrame/Dranny/Messaging/YXOldMessageServer.h"

#include <cstdint>
#include <map>

namespace nYXEvent {

constexpr uint32_t kIID_cIInputDeviceMap = 0x9C168262;

// Window input message types.
enum : uint32_t {
    kInputChar = 4,
    kInputKeyDown = 5,
    kInputKeyUp = 6,
    kInputLeftButtonDown = 7,
    kInputRightButtonDown = 8,
    kInputMiddleButtonDown = 9,
    kInputLeftButtonUp = 10,
    kInputRightButtonUp = 11,
    kInputMiddleButtonUp = 12,
    kInputMouseMove = 13,
    kInputWheel = 14,
};

// Phases of a key press.
enum : uint32_t {
    kKeyPressed = 1,
    kKeyDown = 2,
    kKeyReleased = 4,
};

// Gesture states and phases.
enum : uint32_t {
    kGestureLeftDrag = 0,
    kGestureRightDrag = 1,
    kGestureMiddleDrag = 2,
    kGestureNoButton = 3,
    kGestureWheel = 4,
    kGestureLeftMiddle = 5,
    kGestureRightMiddle = 6,
    kGestureLeftRight = 7,
    kGestureAnyState = 8,
};

enum : uint32_t {
    kGestureBegin = 1,
    kGestureContinue = 2,
    kGestureEnd = 3,
};

constexpr uint32_t kAnyModifiers = 8;

class cIInputDeviceMap : public cIYXUnknown {
public:
    struct tKeyInfo {
        uint32_t keyCode;
        uint32_t modifiers;
        uint32_t phase;
        // (keyCode * 9 + modifiers) * 8 + phase, in unsigned 32-bit
        // arithmetic.
        uint32_t keyID;
    };

    struct tMouseInfo {
        uint32_t state;
        uint32_t phase;
        uint32_t modifiers;
        // Applied to the delivered position.
        float scale;
        // (modifiers * 4 + phase) * 9 + state.
        uint32_t gestureID;
    };

    // Key messages go to HandleKey, mouse messages to HandleMouse; any other
    // type answers false.
    virtual bool HandleInputMessage(const cYXMessage& message, cIAbstractBehaviorType* receiver) = 0;
    // A binding is added only when none exists for the same key; the map
    // keeps its own copy of the event.
    virtual void AddKeyBinding(uint32_t keyCode, uint32_t modifiers, uint32_t phase, uint32_t keyID, uint32_t eventID,
                               const cIEventHeader& event) = 0;
    // AddKeyBinding with the key id computed.
    virtual void BindKey(uint32_t keyCode, uint32_t modifiers, uint32_t phase, uint32_t eventID,
                         const cIEventHeader& event) = 0;
    // A binding is added only when none exists for the gesture id.
    virtual void AddMouseBinding(uint32_t state, uint32_t phase, uint32_t modifiers, float scale, uint32_t gestureID,
                                 uint32_t eventID) = 0;
    // AddMouseBinding with scale 1 and the gesture id computed.
    virtual void BindMouse(uint32_t state, uint32_t phase, uint32_t modifiers, uint32_t eventID) = 0;
    virtual bool HandleKey(cIAbstractBehaviorType* receiver, uint32_t type, uint32_t keyCode, uint32_t modifiers,
                           uint32_t repeatCount) = 0;
    // flags: bits 16 to 18 the modifier set, bits 20 to 22 the left, right
    // and middle buttons held, bits 0 to 15 the signed wheel delta.
    virtual bool HandleMouse(cIAbstractBehaviorType* receiver, uint32_t type, int32_t x, int32_t y,
                             uint32_t flags) = 0;

protected:
    ~cIInputDeviceMap() = default;
};

JB_INTERFACE_ID(cIInputDeviceMap);

// Plain count starting at 0. Bindings are never removed and the tracking
// state is never reset. Answers kIID_cIInputDeviceMap only (not even
// kIID_cIYXUnknown).
class cInputDeviceMap final : public cJBUnknownT<cJBCountPlain, cJBFace<cIInputDeviceMap, kIID_cIInputDeviceMap>> {
public:
    // A key binding's value: the event id to request and the map's own copy
    // of the event to send.
    class cEventContainer {
    public:
        cEventContainer(uint32_t eventID, const cIEventHeader& event);
        cEventContainer(const cEventContainer& other);
        cEventContainer& operator=(const cEventContainer& other);
        ~cEventContainer();

        uint32_t EventID() const { return mEventID; }
        const cIEventHeader& Event() const { return *static_cast<const cIEventHeader*>(mEvent); }

    private:
        // The event's Size bytes, filled by CloneInto.
        static void* CloneEvent(const cIEventHeader& event);
        static void DestroyEvent(void* event);

        uint32_t mEventID;
        void* mEvent;
    };

    cInputDeviceMap();
    cInputDeviceMap(const cInputDeviceMap&) = delete;
    cInputDeviceMap& operator=(const cInputDeviceMap&) = delete;

    // The class factory: a new map with a count of 0.
    static cIYXUnknown* Create();

    bool HandleInputMessage(const cYXMessage& message, cIAbstractBehaviorType* receiver) override;
    void AddKeyBinding(uint32_t keyCode, uint32_t modifiers, uint32_t phase, uint32_t keyID, uint32_t eventID,
                       const cIEventHeader& event) override;
    void BindKey(uint32_t keyCode, uint32_t modifiers, uint32_t phase, uint32_t eventID,
                 const cIEventHeader& event) override;
    void AddMouseBinding(uint32_t state, uint32_t phase, uint32_t modifiers, float scale, uint32_t gestureID,
                         uint32_t eventID) override;
    void BindMouse(uint32_t state, uint32_t phase, uint32_t modifiers, uint32_t eventID) override;
    bool HandleKey(cIAbstractBehaviorType* receiver, uint32_t type, uint32_t keyCode, uint32_t modifiers,
                   uint32_t repeatCount) override;
    bool HandleMouse(cIAbstractBehaviorType* receiver, uint32_t type, int32_t x, int32_t y, uint32_t flags) override;

    static uint32_t KeyID(uint32_t keyCode, uint32_t modifiers, uint32_t phase);
    static uint32_t GestureID(uint32_t state, uint32_t phase, uint32_t modifiers);

private:
    ~cInputDeviceMap();

    // The key id alone does not tell every combination apart: (key * 9 +
    // modifiers) repeats once the mouse-button bits are in the set (key 1
    // with 16 and key 2 with 7 both give 25). Bindings are therefore told
    // apart by the key code and modifier set as well.
    struct cKeyInfoLess {
        bool operator()(const tKeyInfo& a, const tKeyInfo& b) const
        {
            if (a.keyID != b.keyID) {
                return a.keyID < b.keyID;
            }
            if (a.keyCode != b.keyCode) {
                return a.keyCode < b.keyCode;
            }
            return a.modifiers < b.modifiers;
        }
    };

    struct cMouseInfoLess {
        bool operator()(const tMouseInfo& a, const tMouseInfo& b) const { return a.gestureID < b.gestureID; }
    };

    struct cPosition {
        int32_t x;
        int32_t y;
        bool operator==(const cPosition& other) const { return x == other.x && y == other.y; }
    };

    bool DeliverKey(cIAbstractBehaviorType* receiver, uint32_t keyCode, uint32_t modifiers, uint32_t phase);
    uint32_t NextState(uint32_t type, uint32_t flags, cPosition& position);
    // One emission: the exact binding, then the three wildcard lookups; the
    // answer is the exact binding's.
    bool Emit(cIAbstractBehaviorType* receiver, uint32_t state, uint32_t phase, uint32_t modifiers,
              const cPosition& position);
    bool DeliverMouse(cIAbstractBehaviorType* receiver, uint32_t gestureID, const cPosition& position);

    std::map<tKeyInfo, cEventContainer, cKeyInfoLess> mKeyBindings;
    std::map<tMouseInfo, uint32_t, cMouseInfoLess> mMouseBindings;
    uint32_t mState = kGestureNoButton;
    uint32_t mModifiers = 0;
    cPosition mLastPosition = {-1, -1};
    int32_t mWheel = 0;
    bool mLeftDown = false;
    bool mRightDown = false;
    bool mMiddleDown = false;
};

} // namespace nYXEvent
