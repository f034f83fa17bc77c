// Standard messages: presence bits, held parts, creation by type, and the
// byte form of the net message, including damaged and hostile input.

#include "YXFrame/Dranny/Messaging/tests/MessagingTestSupport.h"

#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Messaging/YXMessage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace nMessagingTest;

namespace {

// Holds one reference to a message made with new.
template <class T>
class cOwned {
public:
    cOwned() : mObject(new T) { mObject->AddRef(); }
    ~cOwned() { mObject->Release(); }
    cOwned(const cOwned&) = delete;
    cOwned& operator=(const cOwned&) = delete;
    T* operator->() const { return mObject; }
    T& operator*() const { return *mObject; }
    T* get() const { return mObject; }

private:
    T* mObject;
};

std::vector<uint8_t> WriteMessage(cJBMessage2NetStandard& message)
{
    cByteOStream stream;
    EXPECT_TRUE(message.Write(stream));
    return stream.mBytes;
}

cJBString* StringOf(cIYXMessage2Standard& message)
{
    void* out = nullptr;
    if (!message.GetString(kIID_cIYXString, &out)) {
        return nullptr;
    }
    auto* const text = static_cast<cJBString*>(static_cast<cIYXString*>(out));
    text->Release();
    return text;
}

cTestExtra* ExtraOf(cIYXMessage2Standard& message)
{
    void* out = nullptr;
    if (!message.GetExtra(kIID_cIYXSerializable, &out)) {
        return nullptr;
    }
    auto* const extra = static_cast<cTestExtra*>(static_cast<cIYXSerializable*>(out));
    extra->Release();
    return extra;
}

// A net message with every part that travels: data 1 to 4, an extra, a
// string, and an object that does not travel.
void FillEveryPart(cJBMessage2NetStandard& message)
{
    message.SetType(0x1234);
    message.SetData1(11);
    message.SetData2(22);
    message.SetData3(33);
    message.SetData4(44);
    auto* const extra = new cTestExtra;
    extra->mNumber = 0xABCD;
    extra->mText = "inside";
    message.SetExtra(extra);
    message.SetString(new cJBString("after the extra"));
}

class NetMessage : public ::testing::Test {
protected:
    void SetUp() override { cTestExtra::sExtraWordsRead = 0; }
    void TearDown() override { cTestExtra::sExtraWordsRead = 0; }

    cFrameworkScope framework;
};

} // namespace

// ---- The standard message -------------------------------------------------------------------

TEST(StandardMessage, PresenceBitsFollowTheirSetters)
{
    cOwned<cJBMessage2Standard> message;
    EXPECT_FALSE(message->HasData2());
    message->SetData2(0);
    EXPECT_TRUE(message->HasData2()) << "a word set to 0 is present";
    EXPECT_EQ(0u, message->GetData2());
    EXPECT_FALSE(message->HasData1());
    EXPECT_FALSE(message->HasData3());
    EXPECT_FALSE(message->HasData4());

    message->SetVoid4(nullptr);
    EXPECT_TRUE(message->HasData4());

    auto* const text = new cJBString("hello");
    message->SetString(text);
    EXPECT_TRUE(message->HasString());
    EXPECT_EQ(2u, text->AddRef()) << "the message holds one reference";
    message->SetString(nullptr);
    EXPECT_FALSE(message->HasString());
    EXPECT_EQ(nullptr, StringOf(*message));
    EXPECT_EQ(0u, text->Release()) << "the message gave its reference back";

    EXPECT_FALSE(message->HasIYXUnknown());
    EXPECT_EQ(nullptr, message->GetIYXUnknown());
    auto* const object = new cJBUnknown;
    message->SetIYXUnknown(object);
    EXPECT_TRUE(message->HasIYXUnknown());
    EXPECT_EQ(object, message->GetIYXUnknown());
    EXPECT_EQ(1u, object->RefCount()) << "GetIYXUnknown adds no reference";
}

TEST(StandardMessage, TypeBitIsSetForNonZeroTypesOnly)
{
    cOwned<cJBMessage2NetStandard> message;
    const struct {
        uint32_t type;
        uint8_t presence;
    } cases[] = {{5, 0x01}, {0, 0x00}, {0x80000000, 0x01}, {0, 0x00}};
    for (const auto& example : cases) {
        message->SetType(example.type);
        EXPECT_EQ(example.presence, WriteMessage(*message).at(0)) << "type " << example.type;
    }
}

TEST(StandardMessage, DataWordsHoldWholePointers)
{
    cOwned<cJBMessage2Standard> message;
    int local = 0;
    void* const pointer = &local;
    message->SetVoid1(pointer);
    message->SetVoid3(reinterpret_cast<void*>(uintptr_t{0x123456789ABCDEF0}));
    EXPECT_EQ(pointer, message->GetVoid1());
    EXPECT_EQ(reinterpret_cast<void*>(uintptr_t{0x123456789ABCDEF0}), message->GetVoid3());
    EXPECT_EQ(0x9ABCDEF0u, message->GetData3()) << "the number view is the low 32 bits";
}

TEST(StandardMessage, CreateMakesAnEmptyMessageOfTheSameType)
{
    cOwned<cJBMessage2NetStandard> original;
    original->SetType(0x1234);
    original->SetData1(9);
    original->SetString(new cJBString("text"));

    void* out = nullptr;
    ASSERT_TRUE(original->Create(kIID_cIYXMessage2Standard, &out));
    auto* const made = static_cast<cIYXMessage2Standard*>(out);
    EXPECT_EQ(0x1234u, made->GetType());
    EXPECT_FALSE(made->HasData1());
    EXPECT_FALSE(made->HasString());
    EXPECT_FALSE(made->HasIYXUnknown());
    EXPECT_FALSE(made->HasExtra());
    void* net = nullptr;
    EXPECT_FALSE(made->QueryInterface(kIID_cIYXMessage2NetStandard, &net)) << "a net message creates plain ones";
    EXPECT_EQ(0u, made->Release());

    out = reinterpret_cast<void*>(1);
    EXPECT_FALSE(original->Create(0xDEAD, &out));
    EXPECT_EQ(reinterpret_cast<void*>(1), out);
}

TEST(StandardMessage, TypeComparisonsAreUnsigned)
{
    cIYXMessage2Standard* const high = NewMessage(0x80000000);
    cIYXMessage2Standard* const low = NewMessage(1);
    cIYXMessage2Standard* const lowAgain = NewMessage(1);
    lowAgain->SetData1(77);
    EXPECT_TRUE(low->IsType(lowAgain));
    EXPECT_FALSE(low->IsType(high));
    EXPECT_TRUE(low->TypeLess(high));
    EXPECT_FALSE(high->TypeLess(low));
    high->Release();
    low->Release();
    lowAgain->Release();
}

TEST(StandardMessage, NetMessageAnswersItsPartsOnOneCount)
{
    auto* const message = new cJBMessage2NetStandard;
    void* out = nullptr;
    ASSERT_TRUE(message->QueryInterface(kIID_cIYXSerializable, &out));
    auto* const serializable = static_cast<cIYXSerializable*>(out);
    EXPECT_EQ(serializable, message->GetSerializable());
    EXPECT_EQ(kCLSID_cJBMessage2NetStandard, serializable->GetClassID());
    ASSERT_TRUE(serializable->QueryInterface(kIID_cIYXMessage2NetStandard, &out));
    auto* const net = static_cast<cIYXMessage2NetStandard*>(out);
    EXPECT_FALSE(net->GetNetFlag());
    net->SetNetFlag(true);
    EXPECT_TRUE(message->GetNetFlag());
    ASSERT_TRUE(net->QueryInterface(kIID_cIYXMessage2, &out));
    auto* const plain = static_cast<cIYXMessage2*>(out);
    EXPECT_EQ(3u, message->AddRef() - 1);
    message->Release();
    plain->Release();
    net->Release();
    EXPECT_EQ(0u, serializable->Release()) << "the last reference frees the whole object";
}

// ---- The byte form ------------------------------------------------------------------------------

TEST_F(NetMessage, TypeSevenWithDataOneWritesNineBytes)
{
    cOwned<cJBMessage2NetStandard> message;
    message->SetType(7);
    message->SetData1(3);
    const std::vector<uint8_t> expected = {0x03, 0x07, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00};
    EXPECT_EQ(expected, WriteMessage(*message));
}

TEST_F(NetMessage, EveryPartThatTravelsComesBack)
{
    cOwned<cJBMessage2NetStandard> original;
    FillEveryPart(*original);
    const std::vector<uint8_t> bytes = WriteMessage(*original);

    cOwned<cJBMessage2NetStandard> copy;
    cByteIStream stream(bytes);
    ASSERT_TRUE(copy->Read(stream));
    EXPECT_EQ(bytes.size(), stream.Position());
    EXPECT_EQ(0x1234u, copy->GetType());
    EXPECT_EQ(11u, copy->GetData1());
    EXPECT_EQ(22u, copy->GetData2());
    EXPECT_EQ(33u, copy->GetData3());
    EXPECT_EQ(44u, copy->GetData4());
    ASSERT_NE(nullptr, StringOf(*copy));
    EXPECT_STREQ("after the extra", StringOf(*copy)->ToChar());
    cTestExtra* const extra = ExtraOf(*copy);
    ASSERT_NE(nullptr, extra);
    EXPECT_EQ(0xABCDu, extra->mNumber);
    EXPECT_STREQ("inside", extra->mText.ToChar());
}

TEST_F(NetMessage, ObjectBitTravelsButNotTheObject)
{
    cOwned<cJBMessage2NetStandard> sender;
    sender->SetType(9);
    sender->SetIYXUnknown(new cJBUnknown);
    const std::vector<uint8_t> bytes = WriteMessage(*sender);
    EXPECT_EQ(5u, bytes.size());
    EXPECT_EQ(0x81, bytes[0]);

    cOwned<cJBMessage2NetStandard> receiver;
    auto* const kept = new cJBUnknown;
    receiver->SetIYXUnknown(kept);
    cByteIStream stream(bytes);
    ASSERT_TRUE(receiver->Read(stream));
    EXPECT_TRUE(receiver->HasIYXUnknown());
    EXPECT_EQ(kept, receiver->GetIYXUnknown()) << "the object slot is left as it was";
}

TEST_F(NetMessage, ExtraOfClassZeroIsSteppedOver)
{
    // Presence: type, extra, string; the extra has class 0 and a body of 4
    // bytes that nobody can read.
    const std::vector<uint8_t> bytes = {0x61, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                        0x04, 0x00, 0x00, 0x00, 0xAA, 0xBB, 0xCC, 0xDD, 0x02, 'o', 'k'};
    cOwned<cJBMessage2NetStandard> message;
    cByteIStream stream(bytes);
    ASSERT_TRUE(message->Read(stream));
    EXPECT_FALSE(message->HasExtra());
    ASSERT_NE(nullptr, StringOf(*message));
    EXPECT_STREQ("ok", StringOf(*message)->ToChar()) << "the string after the body is read from its own bytes";
}

TEST_F(NetMessage, ExtraOfAClassThatCannotBeMadeIsRefused)
{
    cOwned<cJBMessage2NetStandard> original;
    FillEveryPart(*original);
    std::vector<uint8_t> bytes = WriteMessage(*original);
    // The class id follows the presence byte, the type and three data words.
    constexpr size_t kClassIdOffset = 1 + 4 + 3 * 4;

    const uint32_t refusedClasses[] = {0x0BADC1A5, kCLSID_TestPlainObject};
    for (const uint32_t classId : refusedClasses) {
        for (int shift = 0; shift < 4; ++shift) {
            bytes[kClassIdOffset + shift] = static_cast<uint8_t>(classId >> (8 * shift));
        }
        cOwned<cJBMessage2NetStandard> message;
        cByteIStream stream(bytes);
        EXPECT_FALSE(message->Read(stream)) << std::hex << classId;
        EXPECT_FALSE(message->HasExtra());
        EXPECT_FALSE(message->HasString()) << "nothing after the refused extra is claimed";
        EXPECT_FALSE(message->HasData4());
        EXPECT_EQ(33u, message->GetData3()) << "what came before is kept";
    }
}

TEST_F(NetMessage, EveryTruncationIsAFailure)
{
    cOwned<cJBMessage2NetStandard> original;
    FillEveryPart(*original);
    const std::vector<uint8_t> bytes = WriteMessage(*original);
    for (size_t length = 0; length < bytes.size(); ++length) {
        cOwned<cJBMessage2NetStandard> message;
        cByteIStream stream(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(length)));
        EXPECT_FALSE(message->Read(stream)) << "cut after " << length << " bytes";
    }
}

TEST_F(NetMessage, ExtraIsHeldToItsOwnBytes)
{
    cOwned<cJBMessage2NetStandard> original;
    FillEveryPart(*original);
    const std::vector<uint8_t> bytes = WriteMessage(*original);

    // An extra that reads less than it wrote: the rest of its body is
    // stepped over and the string is still the string.
    cTestExtra::sExtraWordsRead = -1;
    cOwned<cJBMessage2NetStandard> shortReader;
    cByteIStream shortStream(bytes);
    ASSERT_TRUE(shortReader->Read(shortStream));
    ASSERT_NE(nullptr, StringOf(*shortReader));
    EXPECT_STREQ("after the extra", StringOf(*shortReader)->ToChar());
    EXPECT_EQ(44u, shortReader->GetData4());

    // One that reads more than its body holds fails, although the bytes of
    // the string would have been there to take.
    cTestExtra::sExtraWordsRead = 1;
    cOwned<cJBMessage2NetStandard> longReader;
    cByteIStream longStream(bytes);
    EXPECT_FALSE(longReader->Read(longStream));
    EXPECT_FALSE(longReader->HasExtra());
}

TEST_F(NetMessage, NestedExtrasAreReadUpToTheLimit)
{
    // A message whose extra is a net message whose extra is ... depth deep.
    const auto nested = [](int32_t depth) {
        auto* const outer = new cJBMessage2NetStandard;
        outer->AddRef();
        outer->SetType(1);
        cJBMessage2NetStandard* current = outer;
        for (int32_t level = 0; level < depth; ++level) {
            auto* const inner = new cJBMessage2NetStandard;
            inner->SetType(static_cast<uint32_t>(level + 2));
            current->SetExtra(inner);
            current = inner;
        }
        std::vector<uint8_t> bytes = WriteMessage(*outer);
        outer->Release();
        return bytes;
    };

    cOwned<cJBMessage2NetStandard> allowed;
    cByteIStream allowedStream(nested(cJBMessage2NetStandard::kMaxExtraNesting));
    EXPECT_TRUE(allowed->Read(allowedStream));

    cOwned<cJBMessage2NetStandard> tooDeep;
    cByteIStream deepStream(nested(cJBMessage2NetStandard::kMaxExtraNesting + 1));
    EXPECT_FALSE(tooDeep->Read(deepStream));
}

TEST_F(NetMessage, WriteReportsAStreamThatFails)
{
    cOwned<cJBMessage2NetStandard> message;
    FillEveryPart(*message);
    const size_t fullSize = WriteMessage(*message).size();
    for (size_t capacity = 0; capacity < fullSize; ++capacity) {
        cByteOStream stream;
        stream.mCapacity = capacity;
        EXPECT_FALSE(message->Write(stream)) << "room for " << capacity << " bytes";
    }
}
