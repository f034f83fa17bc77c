#include "YXFrame/Dranny/Events/YXInputDeviceMap.h"

#include <cstdint>
#include <limits>
#include <new>

namespace nYXEvent {

namespace {

// Bits of a mouse message's flags word.
constexpr uint32_t kModifierShift = 16;
constexpr uint32_t kModifierMask = 0x7;
constexpr uint32_t kLeftHeld = 1u << 20;
constexpr uint32_t kRightHeld = 1u << 21;
constexpr uint32_t kMiddleHeld = 1u << 22;

uint32_t Word(uintptr_t parameter)
{
    return static_cast<uint32_t>(parameter);
}

int32_t SignedWord(uintptr_t parameter)
{
    return static_cast<int32_t>(static_cast<uint32_t>(parameter));
}

// The coordinate times the scale, truncated toward zero. Results beyond the
// 32-bit range stop at its ends instead of overflowing the conversion.
int32_t Scaled(int32_t coordinate, float scale)
{
    const float value = static_cast<float>(coordinate) * scale;
    if (value != value) {
        return 0;
    }
    if (value >= 2147483648.0f) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value < -2147483648.0f) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

} // namespace

// ---- cEventContainer -----------------------------------------------------------------

cInputDeviceMap::cEventContainer::cEventContainer(uint32_t eventID, const cIEventHeader& event)
    : mEventID(eventID), mEvent(CloneEvent(event))
{
}

cInputDeviceMap::cEventContainer::cEventContainer(const cEventContainer& other)
    : mEventID(other.mEventID), mEvent(CloneEvent(other.Event()))
{
}

cInputDeviceMap::cEventContainer& cInputDeviceMap::cEventContainer::operator=(const cEventContainer& other)
{
    if (this != &other) {
        void* const copy = CloneEvent(other.Event());
        DestroyEvent(mEvent);
        mEvent = copy;
        mEventID = other.mEventID;
    }
    return *this;
}

cInputDeviceMap::cEventContainer::~cEventContainer()
{
    DestroyEvent(mEvent);
}

void* cInputDeviceMap::cEventContainer::CloneEvent(const cIEventHeader& event)
{
    void* const bytes = ::operator new(event.Size());
    event.CloneInto(bytes);
    return bytes;
}

void cInputDeviceMap::cEventContainer::DestroyEvent(void* event)
{
    static_cast<cIEventHeader*>(event)->~cIEventHeader();
    ::operator delete(event);
}

// ---- cInputDeviceMap -------------------------------------------------------------------

cInputDeviceMap::cInputDeviceMap() = default;

cInputDeviceMap::~cInputDeviceMap() = default;

cIYXUnknown* cInputDeviceMap::Create()
{
    return new cInputDeviceMap;
}

uint32_t cInputDeviceMap::KeyID(uint32_t keyCode, uint32_t modifiers, uint32_t phase)
{
    return (keyCode * 9 + modifiers) * 8 + phase;
}

uint32_t cInputDeviceMap::GestureID(uint32_t state, uint32_t phase, uint32_t modifiers)
{
    return (modifiers * 4 + phase) * 9 + state;
}

bool cInputDeviceMap::HandleInputMessage(const cYXMessage& message, cIAbstractBehaviorType* receiver)
{
    if (message.type >= kInputChar && message.type <= kInputKeyUp) {
        return HandleKey(receiver, message.type, Word(message.a), Word(message.b), Word(message.c));
    }
    if (message.type >= kInputLeftButtonDown && message.type <= kInputWheel) {
        return HandleMouse(receiver, message.type, SignedWord(message.a), SignedWord(message.b), Word(message.c));
    }
    return false;
}

void cInputDeviceMap::AddKeyBinding(uint32_t keyCode, uint32_t modifiers, uint32_t phase, uint32_t keyID,
                                    uint32_t eventID, const cIEventHeader& event)
{
    const tKeyInfo key{keyCode, modifiers, phase, keyID};
    if (mKeyBindings.find(key) == mKeyBindings.end()) {
        mKeyBindings.emplace(key, cEventContainer(eventID, event));
    }
}

void cInputDeviceMap::BindKey(uint32_t keyCode, uint32_t modifiers, uint32_t phase, uint32_t eventID,
                              const cIEventHeader& event)
{
    AddKeyBinding(keyCode, modifiers, phase, KeyID(keyCode, modifiers, phase), eventID, event);
}

void cInputDeviceMap::AddMouseBinding(uint32_t state, uint32_t phase, uint32_t modifiers, float scale,
                                      uint32_t gestureID, uint32_t eventID)
{
    mMouseBindings.emplace(tMouseInfo{state, phase, modifiers, scale, gestureID}, eventID);
}

void cInputDeviceMap::BindMouse(uint32_t state, uint32_t phase, uint32_t modifiers, uint32_t eventID)
{
    AddMouseBinding(state, phase, modifiers, 1.0f, GestureID(state, phase, modifiers), eventID);
}

bool cInputDeviceMap::HandleKey(cIAbstractBehaviorType* receiver, uint32_t type, uint32_t keyCode,
                                uint32_t modifiers, uint32_t repeatCount)
{
    if (type == kInputKeyDown) {
        bool handled = false;
        if (repeatCount == 1) {
            handled = DeliverKey(receiver, keyCode, modifiers, kKeyPressed);
        }
        if (DeliverKey(receiver, keyCode, modifiers, kKeyDown)) {
            handled = true;
        }
        return handled;
    }
    if (type == kInputKeyUp) {
        return DeliverKey(receiver, keyCode, modifiers, kKeyReleased);
    }
    return false;
}

bool cInputDeviceMap::DeliverKey(cIAbstractBehaviorType* receiver, uint32_t keyCode, uint32_t modifiers,
                                 uint32_t phase)
{
    const auto binding = mKeyBindings.find(tKeyInfo{keyCode, modifiers, phase, KeyID(keyCode, modifiers, phase)});
    if (binding == mKeyBindings.end() || !receiver) {
        return false;
    }
    return receiver->HandleRequest(binding->second.EventID(), 0, binding->second.Event());
}

bool cInputDeviceMap::HandleMouse(cIAbstractBehaviorType* receiver, uint32_t type, int32_t x, int32_t y,
                                  uint32_t flags)
{
    const uint32_t modifiers = (flags >> kModifierShift) & kModifierMask;
    const uint32_t current = mState;
    cPosition position{x, y};

    switch (type) {
    case kInputLeftButtonDown:
        mLeftDown = true;
        break;
    case kInputRightButtonDown:
        mRightDown = true;
        break;
    case kInputMiddleButtonDown:
        mMiddleDown = true;
        break;
    case kInputLeftButtonUp:
    case kInputRightButtonUp:
    case kInputMiddleButtonUp:
        mLeftDown = false;
        mRightDown = false;
        mMiddleDown = false;
        break;
    default:
        break;
    }

    const uint32_t next = NextState(type, flags, position);

    if (next == current && modifiers == mModifiers) {
        if (position == mLastPosition) {
            return false;
        }
        const bool result = Emit(receiver, current, kGestureContinue, modifiers, position);
        mLastPosition = position;
        return result;
    }

    // The gesture changes: end the old one, begin the new one.
    bool result = false;
    if (next == kGestureWheel) {
        Emit(receiver, current, kGestureEnd, mModifiers, mLastPosition);
        if (current != kGestureWheel) {
            // A fresh wheel gesture begins at (0, 0) and moves by what the
            // first message turned, but only when someone took the begin.
            result = Emit(receiver, kGestureWheel, kGestureBegin, modifiers, cPosition{0, 0});
            if (result) {
                Emit(receiver, kGestureWheel, kGestureContinue, modifiers, position);
            }
        } else {
            // Only the modifiers changed while wheeling.
            result = Emit(receiver, kGestureWheel, kGestureBegin, modifiers, position);
        }
    } else if (current == kGestureWheel) {
        Emit(receiver, kGestureWheel, kGestureEnd, mModifiers, mLastPosition);
        result = Emit(receiver, next, kGestureBegin, modifiers, position);
    } else {
        Emit(receiver, current, kGestureEnd, mModifiers, position);
        result = Emit(receiver, next, kGestureBegin, modifiers, position);
    }
    mState = next;
    mModifiers = modifiers;
    mLastPosition = position;
    return result;
}

uint32_t cInputDeviceMap::NextState(uint32_t type, uint32_t flags, cPosition& position)
{
    const uint32_t current = mState;
    switch (type) {
    case kInputLeftButtonDown:
        return mMiddleDown ? kGestureLeftMiddle : mRightDown ? kGestureLeftRight : kGestureNoButton;
    case kInputMiddleButtonDown:
        return mLeftDown ? kGestureLeftMiddle : mRightDown ? kGestureRightMiddle : kGestureNoButton;
    case kInputRightButtonDown:
        return mMiddleDown ? kGestureRightMiddle : mLeftDown ? kGestureLeftRight : kGestureNoButton;
    default:
        break;
    }

    if (type == kInputWheel && current != kGestureMiddleDrag) {
        const int32_t delta = static_cast<int16_t>(flags & 0xFFFF);
        // The accumulator wraps rather than overflowing on endless turning.
        mWheel = current == kGestureWheel
                     ? static_cast<int32_t>(static_cast<uint32_t>(mWheel) + static_cast<uint32_t>(delta))
                     : delta;
        position = cPosition{0, mWheel};
        return kGestureWheel;
    }

    // Any other message reads the buttons held from the flags. A button-down
    // message alone never starts a one-button drag: the drag begins with the
    // first move that reports the button held.
    const bool left = (flags & kLeftHeld) != 0;
    const bool right = (flags & kRightHeld) != 0;
    const bool middle = (flags & kMiddleHeld) != 0;
    if (left && middle) {
        return kGestureLeftMiddle;
    }
    if (middle && right) {
        return kGestureRightMiddle;
    }
    if (left && right) {
        return kGestureLeftRight;
    }
    if (left) {
        return kGestureLeftDrag;
    }
    if (right) {
        return kGestureRightDrag;
    }
    if (middle) {
        return current == kGestureWheel ? kGestureNoButton : kGestureMiddleDrag;
    }
    return kGestureNoButton;
}

bool cInputDeviceMap::Emit(cIAbstractBehaviorType* receiver, uint32_t state, uint32_t phase, uint32_t modifiers,
                           const cPosition& position)
{
    const bool result = DeliverMouse(receiver, GestureID(state, phase, modifiers), position);
    DeliverMouse(receiver, GestureID(kGestureAnyState, phase, kAnyModifiers), position);
    DeliverMouse(receiver, GestureID(state, phase, kAnyModifiers), position);
    DeliverMouse(receiver, GestureID(kGestureAnyState, phase, modifiers), position);
    return result;
}

bool cInputDeviceMap::DeliverMouse(cIAbstractBehaviorType* receiver, uint32_t gestureID, const cPosition& position)
{
    tMouseInfo probe{};
    probe.gestureID = gestureID;
    const auto binding = mMouseBindings.find(probe);
    if (binding == mMouseBindings.end() || !receiver) {
        return false;
    }
    const float scale = binding->first.scale;
    const cVector2iEvent event(Scaled(position.x, scale), Scaled(position.y, scale));
    return receiver->HandleRequest(binding->second, 0, event);
}

} // namespace nYXEvent
