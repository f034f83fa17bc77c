#include "YXFrame/Dranny/Events/YXInputDeviceMap.h"

#include "YXFrame/Dranny/Events/tests/EventTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

using namespace nYXEvent;

namespace {

// Flags words of mouse messages.
constexpr uint32_t kLeft = 1u << 20;
constexpr uint32_t kRight = 1u << 21;
constexpr uint32_t kMiddle = 1u << 22;

uint32_t Modifiers(uint32_t set)
{
    return set << 16;
}

uint32_t Wheel(int16_t delta)
{
    return static_cast<uint16_t>(delta);
}

// A request as the receiver saw it: the event id and, for position events,
// the position; for key events the stored event's scalar.
struct cRequest {
    uint32_t id;
    int32_t x;
    int32_t y;

    bool operator==(const cRequest& other) const { return id == other.id && x == other.x && y == other.y; }
};

std::ostream& operator<<(std::ostream& stream, const cRequest& request)
{
    return stream << std::hex << request.id << std::dec << " (" << request.x << ", " << request.y << ")";
}

// Receives the map's requests; answers true unless told otherwise per id.
class cReceiver : public nEventTest::cRecorder {
public:
    bool HandleRequest(uint32_t id, uint32_t, const cIEventHeader& event) override
    {
        cRequest request{id, 0, 0};
        if (event.EventType() == cVector2iEvent::kEventType) {
            const auto& position = static_cast<const cVector2iEvent&>(event);
            request.x = position.value[0];
            request.y = position.value[1];
        } else if (event.EventType() == cScalarEvent<uint32_t>::kEventType) {
            request.x = static_cast<int32_t>(static_cast<const cScalarEvent<uint32_t>&>(event).value);
        }
        mRequests.push_back(request);
        const auto answer = mAnswers.find(id);
        return answer == mAnswers.end() || answer->second;
    }

    std::vector<cRequest> Take()
    {
        std::vector<cRequest> requests;
        requests.swap(mRequests);
        return requests;
    }

    std::vector<cRequest> mRequests;
    std::map<uint32_t, bool> mAnswers;
};

class InputDeviceMap : public ::testing::Test {
protected:
    InputDeviceMap() : mMap(new cInputDeviceMap) { mMap->AddRef(); }
    ~InputDeviceMap() override { mMap->Release(); }

    bool Mouse(uint32_t type, int32_t x, int32_t y, uint32_t flags = 0)
    {
        return mMap->HandleInputMessage(
            cYXMessage(type, static_cast<uint32_t>(x), static_cast<uint32_t>(y), flags), mReceiver.Self());
    }

    bool Key(uint32_t type, uint32_t key, uint32_t modifiers, uint32_t repeat)
    {
        return mMap->HandleInputMessage(cYXMessage(type, key, modifiers, repeat), mReceiver.Self());
    }

    cInputDeviceMap* mMap;
    cReceiver mReceiver;
};

// Event ids the bindings request.
enum : uint32_t {
    kPressed = 0xA1,
    kHeld = 0xA2,
    kReleased = 0xA4,
    kBegin = 0xB1,
    kContinue = 0xB2,
    kEnd = 0xB3,
    kIdleEnd = 0xC3,
    kIdleBegin = 0xC1,
    kAny = 0xD0,
};

} // namespace

TEST_F(InputDeviceMap, KeyPhasesFollowThePressAndItsRepeats)
{
    mMap->BindKey(37, 0, kKeyPressed, kPressed, cScalarEvent<uint32_t>(1));
    mMap->BindKey(37, 0, kKeyDown, kHeld, cScalarEvent<uint32_t>(2));
    mMap->BindKey(37, 0, kKeyReleased, kReleased, cScalarEvent<uint32_t>(4));

    EXPECT_TRUE(Key(kInputKeyDown, 37, 0, 1));
    EXPECT_EQ((std::vector<cRequest>{{kPressed, 1, 0}, {kHeld, 2, 0}}), mReceiver.Take());
    EXPECT_TRUE(Key(kInputKeyDown, 37, 0, 2));
    EXPECT_EQ((std::vector<cRequest>{{kHeld, 2, 0}}), mReceiver.Take());
    EXPECT_TRUE(Key(kInputKeyUp, 37, 0, 1));
    EXPECT_EQ((std::vector<cRequest>{{kReleased, 4, 0}}), mReceiver.Take());

    // A key binding names its modifier set exactly; characters are not keys.
    EXPECT_FALSE(Key(kInputKeyDown, 37, 1, 1));
    EXPECT_FALSE(Key(kInputChar, 37, 0, 1));
    EXPECT_TRUE(mReceiver.Take().empty());

    // Either answer of the two down phases makes the message handled.
    mReceiver.mAnswers[kHeld] = false;
    EXPECT_TRUE(Key(kInputKeyDown, 37, 0, 1));
    mReceiver.mAnswers[kPressed] = false;
    EXPECT_FALSE(Key(kInputKeyDown, 37, 0, 1));
}

TEST_F(InputDeviceMap, TheFirstBindingOfAKeyOrGestureStays)
{
    mMap->BindKey(37, 0, kKeyPressed, kPressed, cScalarEvent<uint32_t>(1));
    mMap->BindKey(37, 0, kKeyPressed, kHeld, cScalarEvent<uint32_t>(9));
    mMap->BindMouse(kGestureNoButton, kGestureContinue, 0, kContinue);
    mMap->BindMouse(kGestureNoButton, kGestureContinue, 0, kAny);

    Key(kInputKeyDown, 37, 0, 1);
    Mouse(kInputMouseMove, 4, 5);
    EXPECT_EQ((std::vector<cRequest>{{kPressed, 1, 0}, {kContinue, 4, 5}}), mReceiver.Take());
}

TEST_F(InputDeviceMap, KeysWithCollidingKeyIdsStayApart)
{
    // (1 * 9 + 16) and (2 * 9 + 7) are both 25: key 1 with the left button
    // held and key 2 with shift, control and alt share a key id.
    ASSERT_EQ(cInputDeviceMap::KeyID(1, 16, kKeyPressed), cInputDeviceMap::KeyID(2, 7, kKeyPressed));
    mMap->BindKey(1, 16, kKeyPressed, kPressed, cScalarEvent<uint32_t>(1));
    mMap->BindKey(2, 7, kKeyPressed, kHeld, cScalarEvent<uint32_t>(2));

    Key(kInputKeyDown, 2, 7, 1);
    Key(kInputKeyDown, 1, 16, 1);
    EXPECT_EQ((std::vector<cRequest>{{kHeld, 2, 0}, {kPressed, 1, 0}}), mReceiver.Take());

    // Nor does a third combination with the same id borrow either binding.
    ASSERT_EQ(cInputDeviceMap::KeyID(0, 25, kKeyPressed), cInputDeviceMap::KeyID(1, 16, kKeyPressed));
    EXPECT_FALSE(Key(kInputKeyDown, 0, 25, 1));
    EXPECT_TRUE(mReceiver.Take().empty());
}

TEST_F(InputDeviceMap, TheMapKeepsItsOwnCopyOfAKeysEvent)
{
    cScalarEvent<uint32_t> event(5);
    mMap->BindKey(9, 0, kKeyDown, kHeld, event);
    event.value = 6;
    Key(kInputKeyDown, 9, 0, 3);
    EXPECT_EQ((std::vector<cRequest>{{kHeld, 5, 0}}), mReceiver.Take());
}

TEST_F(InputDeviceMap, ALeftDragBeginsWithTheFirstMoveThatHoldsTheButton)
{
    mMap->BindMouse(kGestureLeftDrag, kGestureBegin, 0, kBegin);
    mMap->BindMouse(kGestureLeftDrag, kGestureContinue, 0, kContinue);
    mMap->BindMouse(kGestureLeftDrag, kGestureEnd, 0, kEnd);
    mMap->BindMouse(kGestureNoButton, kGestureEnd, 0, kIdleEnd);
    mMap->BindMouse(kGestureNoButton, kGestureBegin, 0, kIdleBegin);

    EXPECT_FALSE(Mouse(kInputLeftButtonDown, 10, 10));
    EXPECT_TRUE(mReceiver.Take().empty());

    EXPECT_TRUE(Mouse(kInputMouseMove, 12, 10, kLeft));
    EXPECT_EQ((std::vector<cRequest>{{kIdleEnd, 12, 10}, {kBegin, 12, 10}}), mReceiver.Take());

    EXPECT_TRUE(Mouse(kInputMouseMove, 15, 10, kLeft));
    EXPECT_EQ((std::vector<cRequest>{{kContinue, 15, 10}}), mReceiver.Take());

    EXPECT_FALSE(Mouse(kInputMouseMove, 15, 10, kLeft));
    EXPECT_TRUE(mReceiver.Take().empty());

    EXPECT_TRUE(Mouse(kInputLeftButtonUp, 16, 11));
    EXPECT_EQ((std::vector<cRequest>{{kEnd, 16, 11}, {kIdleBegin, 16, 11}}), mReceiver.Take());
}

TEST_F(InputDeviceMap, WheelTurnsAccumulateWhileTheWheelGestureLasts)
{
    mMap->BindMouse(kGestureWheel, kGestureBegin, 0, kBegin);
    mMap->BindMouse(kGestureWheel, kGestureContinue, 0, kContinue);
    mMap->BindMouse(kGestureWheel, kGestureEnd, 0, kEnd);
    mMap->BindMouse(kGestureNoButton, kGestureEnd, 0, kIdleEnd);
    mMap->BindMouse(kGestureNoButton, kGestureBegin, 0, kIdleBegin);

    EXPECT_TRUE(Mouse(kInputWheel, 50, 60, Wheel(120)));
    EXPECT_EQ((std::vector<cRequest>{{kIdleEnd, -1, -1}, {kBegin, 0, 0}, {kContinue, 0, 120}}), mReceiver.Take());

    EXPECT_TRUE(Mouse(kInputWheel, 50, 60, Wheel(120)));
    EXPECT_EQ((std::vector<cRequest>{{kContinue, 0, 240}}), mReceiver.Take());

    EXPECT_TRUE(Mouse(kInputMouseMove, 70, 80));
    EXPECT_EQ((std::vector<cRequest>{{kEnd, 0, 240}, {kIdleBegin, 70, 80}}), mReceiver.Take());

    // A new wheel gesture starts counting afresh, and turning back counts
    // down.
    Mouse(kInputWheel, 0, 0, Wheel(-120));
    Mouse(kInputWheel, 0, 0, Wheel(-120));
    const std::vector<cRequest> turns = mReceiver.Take();
    ASSERT_FALSE(turns.empty());
    EXPECT_EQ((cRequest{kContinue, 0, -240}), turns.back());

    // Modifiers changed while wheeling begin again at the accumulated place.
    mMap->BindMouse(kGestureWheel, kGestureBegin, 1, kAny);
    Mouse(kInputWheel, 0, 0, Modifiers(1) | Wheel(120));
    EXPECT_EQ((std::vector<cRequest>{{kEnd, 0, -240}, {kAny, 0, -120}}), mReceiver.Take());
}

TEST_F(InputDeviceMap, AWheelBeginThatIsNotTakenSendsNoContinue)
{
    mMap->BindMouse(kGestureWheel, kGestureContinue, 0, kContinue);
    EXPECT_FALSE(Mouse(kInputWheel, 0, 0, Wheel(120)));
    EXPECT_TRUE(mReceiver.Take().empty());

    cInputDeviceMap* const refusing = new cInputDeviceMap;
    refusing->AddRef();
    refusing->BindMouse(kGestureWheel, kGestureBegin, 0, kBegin);
    refusing->BindMouse(kGestureWheel, kGestureContinue, 0, kContinue);
    mReceiver.mAnswers[kBegin] = false;
    EXPECT_FALSE(refusing->HandleMouse(mReceiver.Self(), kInputWheel, 0, 0, Wheel(120)));
    EXPECT_EQ((std::vector<cRequest>{{kBegin, 0, 0}}), mReceiver.Take());
    refusing->Release();
}

TEST_F(InputDeviceMap, TheWheelDuringAMiddleDragIsAMove)
{
    mMap->BindMouse(kGestureMiddleDrag, kGestureContinue, 0, kContinue);
    Mouse(kInputMiddleButtonDown, 1, 1);
    Mouse(kInputMouseMove, 2, 2, kMiddle);
    mReceiver.Take();
    EXPECT_TRUE(Mouse(kInputWheel, 3, 3, kMiddle | Wheel(120)));
    EXPECT_EQ((std::vector<cRequest>{{kContinue, 3, 3}}), mReceiver.Take());
}

TEST_F(InputDeviceMap, ButtonChordsPickTheirGestureState)
{
    const struct {
        uint32_t firstDown;
        uint32_t secondDown;
        uint32_t state;
    } cases[] = {
        {kInputLeftButtonDown, kInputMiddleButtonDown, kGestureLeftMiddle},
        {kInputMiddleButtonDown, kInputLeftButtonDown, kGestureLeftMiddle},
        {kInputRightButtonDown, kInputMiddleButtonDown, kGestureRightMiddle},
        {kInputMiddleButtonDown, kInputRightButtonDown, kGestureRightMiddle},
        {kInputLeftButtonDown, kInputRightButtonDown, kGestureLeftRight},
        {kInputRightButtonDown, kInputLeftButtonDown, kGestureLeftRight},
    };
    for (const auto& entry : cases) {
        cInputDeviceMap* const map = new cInputDeviceMap;
        map->AddRef();
        map->BindMouse(entry.state, kGestureBegin, 0, kBegin);
        map->HandleMouse(mReceiver.Self(), entry.firstDown, 5, 5, 0);
        EXPECT_TRUE(map->HandleMouse(mReceiver.Self(), entry.secondDown, 6, 6, 0)) << entry.state;
        EXPECT_EQ((std::vector<cRequest>{{kBegin, 6, 6}}), mReceiver.Take()) << entry.state;
        map->Release();
    }
}

TEST_F(InputDeviceMap, ScaledPositionsAreTruncatedTowardZero)
{
    mMap->AddMouseBinding(kGestureNoButton, kGestureContinue, 0, 0.5f,
                          cInputDeviceMap::GestureID(kGestureNoButton, kGestureContinue, 0), kContinue);
    Mouse(kInputMouseMove, 15, -7);
    EXPECT_EQ((std::vector<cRequest>{{kContinue, 7, -3}}), mReceiver.Take());

    // Far beyond the 32-bit range the position stops at its ends.
    cInputDeviceMap* const huge = new cInputDeviceMap;
    huge->AddRef();
    huge->AddMouseBinding(kGestureNoButton, kGestureContinue, 0, 1e10f,
                          cInputDeviceMap::GestureID(kGestureNoButton, kGestureContinue, 0), kContinue);
    huge->HandleMouse(mReceiver.Self(), kInputMouseMove, 3, -3, 0);
    EXPECT_EQ((std::vector<cRequest>{{kContinue, INT32_MAX, INT32_MIN}}), mReceiver.Take());
    huge->Release();
}

TEST_F(InputDeviceMap, WildcardBindingsHearEverythingButOnlyTheExactOneAnswers)
{
    EXPECT_EQ(323u, cInputDeviceMap::GestureID(kGestureAnyState, kGestureEnd, kAnyModifiers));
    mMap->BindMouse(kGestureAnyState, kGestureContinue, kAnyModifiers, 0xE1);
    mMap->BindMouse(kGestureNoButton, kGestureContinue, kAnyModifiers, 0xE2);
    mMap->BindMouse(kGestureAnyState, kGestureContinue, 2, 0xE3);

    // No exact binding: the wildcards hear it, the message is not handled.
    EXPECT_FALSE(Mouse(kInputMouseMove, 1, 1));
    EXPECT_EQ((std::vector<cRequest>{{0xE1, 1, 1}, {0xE2, 1, 1}}), mReceiver.Take());

    mMap->BindMouse(kGestureNoButton, kGestureContinue, 2, 0xE4);
    mReceiver.mAnswers[0xE1] = false;
    Mouse(kInputMouseMove, 1, 1, Modifiers(2));
    mReceiver.Take();
    EXPECT_TRUE(Mouse(kInputMouseMove, 2, 2, Modifiers(2)));
    EXPECT_EQ((std::vector<cRequest>{{0xE4, 2, 2}, {0xE1, 2, 2}, {0xE2, 2, 2}, {0xE3, 2, 2}}), mReceiver.Take());

    mReceiver.mAnswers[0xE4] = false;
    EXPECT_FALSE(Mouse(kInputMouseMove, 3, 3, Modifiers(2)));
}

TEST_F(InputDeviceMap, OnlyInputMessagesAreHandled)
{
    mMap->BindMouse(kGestureAnyState, kGestureContinue, kAnyModifiers, kAny);
    EXPECT_FALSE(Mouse(3, 1, 1));
    EXPECT_FALSE(Mouse(15, 1, 1));
    EXPECT_TRUE(mReceiver.Take().empty());
    // Without a receiver nothing is delivered.
    EXPECT_FALSE(mMap->HandleMouse(nullptr, kInputMouseMove, 9, 9, 0));
}

TEST(InputDeviceMapObject, AnswersOnlyItsOwnInterface)
{
    cIYXUnknown* const made = cInputDeviceMap::Create();
    void* out = nullptr;
    EXPECT_FALSE(made->QueryInterface(kIID_cIYXUnknown, &out));
    ASSERT_TRUE(made->QueryInterface(kIID_cIInputDeviceMap, &out));
    auto* const map = static_cast<cIInputDeviceMap*>(out);
    EXPECT_EQ(2u, map->AddRef());
    EXPECT_EQ(1u, map->Release());
    EXPECT_EQ(0u, map->Release());
}
