#include "YXFrame/Dranny/Events/YXEvent.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

using namespace nYXEvent;

namespace {

// A copy of an event kept the way the framework keeps events of unknown
// type: Size raw bytes filled by CloneInto, destroyed through the header.
class cStoredEvent {
public:
    explicit cStoredEvent(const cIEventHeader& event) : mBytes(::operator new(event.Size()))
    {
        event.CloneInto(mBytes);
    }
    cStoredEvent(const cStoredEvent&) = delete;
    cStoredEvent& operator=(const cStoredEvent&) = delete;
    ~cStoredEvent()
    {
        Event().~cIEventHeader();
        ::operator delete(mBytes);
    }

    cIEventHeader& Event() { return *static_cast<cIEventHeader*>(mBytes); }

private:
    void* mBytes;
};

} // namespace

TEST(EventBodies, ReportTheirTypeIdsAndPayloadSizes)
{
    const cNullEvent nullEvent;
    const cScalarEvent<float> floatEvent(1.5f);
    const cScalarEvent<uint32_t> uintEvent(7);
    const cVector2fEvent vector2f;
    const cVector3fEvent vector3f;
    const cVector4fEvent vector4f;
    const cVector2iEvent vector2i;
    const cConnectionChangedEvent changed(kConnectionMade, nullptr, 1, nullptr, 2);

    const struct {
        const cIEventHeader& event;
        uint32_t type;
        uint32_t dataSize;
    } cases[] = {
        {nullEvent, 0x7B256782, 0},
        {floatEvent, 0xBB22DD17, 4},
        {uintEvent, 0x7B22DD0F, 4},
        {vector2f, 0x9B5B3300, 8},
        {vector3f, 0x7B5B330C, 12},
        {vector4f, 0x5B5B331A, 16},
        {vector2i, 0x5B661BFD, 8},
        // Three 32-bit words and two behaviour pointers.
        {changed, 0xDB27D6D4, 12 + 2 * sizeof(void*)},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(entry.type, entry.event.EventType());
        EXPECT_EQ(entry.dataSize, entry.event.DataSize()) << std::hex << entry.type;
        // Size is a whole copy of the object, header included.
        EXPECT_GE(entry.event.Size(), entry.event.DataSize() + sizeof(void*)) << std::hex << entry.type;
    }
}

TEST(EventBodies, VectorEventsAreZeroUnlessGivenComponents)
{
    const cVector3fEvent zero;
    for (unsigned index = 0; index < 3; ++index) {
        EXPECT_EQ(0.0f, zero.value[index]);
    }

    const float components[4] = {1.0f, -2.0f, 3.5f, 4.0f};
    const cVector4fEvent fromArray(components);
    const cVector4fEvent fromValues(1.0f, -2.0f, 3.5f, 4.0f);
    for (unsigned index = 0; index < 4; ++index) {
        EXPECT_EQ(components[index], fromArray.value[index]);
        EXPECT_EQ(components[index], fromValues.value[index]);
    }

    const cVector2iEvent integers(-5, 9);
    EXPECT_EQ(-5, integers.value[0]);
    EXPECT_EQ(9, integers.value[1]);

    EXPECT_EQ(0u, cScalarEvent<uint32_t>().value);
}

TEST(EventBodies, CloneIntoMakesAnEqualEventOfTheSameType)
{
    const cVector3fEvent original(1.0f, 2.0f, 3.0f);
    cStoredEvent stored(original);
    EXPECT_EQ(original.EventType(), stored.Event().EventType());
    EXPECT_EQ(original.Size(), stored.Event().Size());
    EXPECT_EQ(original.DataSize(), stored.Event().DataSize());
    const auto& copy = static_cast<const cVector3fEvent&>(stored.Event());
    for (unsigned index = 0; index < 3; ++index) {
        EXPECT_EQ(original.value[index], copy.value[index]);
    }

    int a = 0;
    int b = 0;
    auto* const source = reinterpret_cast<cIAbstractBehaviorType*>(&a);
    auto* const target = reinterpret_cast<cIAbstractBehaviorType*>(&b);
    cStoredEvent storedChange(cConnectionChangedEvent(kConnectionRemoved, source, 7, target, 9));
    const auto& change = static_cast<const cConnectionChangedEvent&>(storedChange.Event());
    EXPECT_EQ(kConnectionRemoved, change.changeKind);
    EXPECT_EQ(source, change.source);
    EXPECT_EQ(target, change.target);
    EXPECT_EQ(7u, change.sourceEventID);
    EXPECT_EQ(9u, change.targetEventID);

    // A null destination is passed by.
    original.CloneInto(nullptr);
}

TEST(EventBodies, AssignAndCopyFromCopyTheWholePayloadOfTheSameType)
{
    const cVector4fEvent source(1.0f, 2.0f, 3.0f, 4.0f);
    cVector4fEvent assigned;
    cIEventHeader& assignedHeader = assigned;
    assignedHeader.Assign(source);
    cVector4fEvent copied;
    static_cast<cIEventHeader&>(copied).CopyFrom(source);
    for (unsigned index = 0; index < 4; ++index) {
        EXPECT_EQ(source.value[index], assigned.value[index]);
        EXPECT_EQ(source.value[index], copied.value[index]);
    }
    EXPECT_EQ(cVector4fEvent::kEventType, assignedHeader.EventType());

    // An event of another type is not read past its end.
    cVector4fEvent untouched(9.0f, 9.0f, 9.0f, 9.0f);
    static_cast<cIEventHeader&>(untouched).Assign(cNullEvent());
    static_cast<cIEventHeader&>(untouched).CopyFrom(cScalarEvent<float>(1.0f));
    for (unsigned index = 0; index < 4; ++index) {
        EXPECT_EQ(9.0f, untouched.value[index]);
    }
}

TEST(AttributeIDIterators, WalkASharedListThatGoesWithTheLastIterator)
{
    tAttributeIDList* const list = new tAttributeIDList(std::vector<uint32_t>{5, 3, 9});
    list->AddRef();

    cAttributeIDIterator* const begin = new cAttributeIDIterator(list, 0);
    cAttributeIDIterator* const end = new cAttributeIDIterator(list, 3);
    begin->AddRef();
    end->AddRef();

    std::vector<uint32_t> walked;
    cAttributeIDIterator* const cursor = begin->Clone();
    cursor->AddRef();
    for (; !cursor->IsEqual(*end); cursor->Next()) {
        walked.push_back(cursor->Current());
    }
    EXPECT_EQ((std::vector<uint32_t>{5, 3, 9}), walked);

    // A clone made at the end equals the end.
    cAttributeIDIterator* const atEnd = cursor->Clone();
    atEnd->AddRef();
    EXPECT_TRUE(atEnd->IsEqual(*end));
    EXPECT_FALSE(atEnd->IsEqual(*begin));

    // Four iterators and the test hold the list.
    EXPECT_EQ(6u, list->AddRef());
    list->Release();

    void* out = nullptr;
    EXPECT_FALSE(begin->QueryInterface(kYXIID_cIAbstractBehaviorType, &out));
    ASSERT_TRUE(begin->QueryInterface(kIID_cIYXUnknown, &out));
    EXPECT_EQ(1u, begin->Release());

    atEnd->Release();
    cursor->Release();
    end->Release();
    begin->Release();
    // Only the test's reference is left; releasing it frees the list.
    EXPECT_EQ(0u, list->Release());
}

TEST(AttributeIDIterators, SequenceOwnsItsOwnCopyOfTheIds)
{
    std::vector<uint32_t> ids{0x10, 0x20};
    tAttributeIDSequence sequence = MakeAttributeIDSequence(ids);
    ids.push_back(0x30);

    std::vector<uint32_t> walked;
    for (; !sequence.AtEnd(); sequence.Next()) {
        walked.push_back(sequence.Current());
    }
    EXPECT_EQ((std::vector<uint32_t>{0x10, 0x20}), walked);

    tAttributeIDSequence empty = MakeAttributeIDSequence({});
    EXPECT_TRUE(empty.AtEnd());
}

TEST(NullIterators, AreAlwaysAtTheEndAndReadAsZero)
{
    typedef cJBNullRandomAccessIterator<cConnectionInfo, cYXElementByValue<cConnectionInfo>> tNull;
    tNull* const first = new tNull;
    first->AddRef();
    tNull* const second = first->Clone();
    second->AddRef();

    EXPECT_TRUE(first->IsEqual(*second));
    first->Next();
    first->Prev();
    first->Advance(5);
    EXPECT_TRUE(first->IsEqual(*second));
    EXPECT_EQ(nullptr, first->Current().behavior);
    EXPECT_EQ(0u, first->GetAt(3).eventID);

    void* out = nullptr;
    EXPECT_FALSE(first->QueryInterface(2, &out));
    EXPECT_EQ(nullptr, out);

    second->Release();
    EXPECT_EQ(0u, first->Release());
}
