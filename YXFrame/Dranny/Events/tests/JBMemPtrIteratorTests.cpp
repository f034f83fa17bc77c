#include "YXFrame/Dranny/Events/JBMemPtrIterator.h"

#include "YXFrame/Math/Numerics/VectorMatrix.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace nJBMemPtrIteratorTests {

typedef nYXNumerics::cVector<2, nYXNumerics::cTypeTraits<float>> tTexCoord;
typedef nYXNumerics::cVector<4, nYXNumerics::cTypeTraits<float>> tVector4;
typedef cJBMemPtrIterator<tTexCoord> tTexCoordIterator;
typedef cJBMemPtrIterator<tVector4> tVector4Iterator;

// An interleaved vertex of 32 bytes: the texture coordinates sit between
// the other attributes.
struct Vertex {
    float position[3];
    float texCoord[2];
    float normal[3];
};
static_assert(sizeof(Vertex) == 32, "vertices are 32 bytes apart");

std::vector<Vertex> MakeVertices(int count)
{
    std::vector<Vertex> vertices(static_cast<size_t>(count));
    for (int index = 0; index < count; ++index) {
        const float value = float(index);
        vertices[size_t(index)] = Vertex{{-1, -1, -1}, {value, value + 0.5f}, {-2, -2, -2}};
    }
    return vertices;
}

// Holds one reference to a new iterator for the extent of a test.
template <class Iterator>
class Held {
public:
    explicit Held(Iterator* iterator) : mIterator(iterator) { mIterator->AddRef(); }
    ~Held() { mIterator->Release(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    Iterator* operator->() const { return mIterator; }
    Iterator& operator*() const { return *mIterator; }

private:
    Iterator* mIterator;
};

} // namespace nJBMemPtrIteratorTests

using nJBMemPtrIteratorTests::Held;
using nJBMemPtrIteratorTests::MakeVertices;
using nJBMemPtrIteratorTests::tTexCoord;
using nJBMemPtrIteratorTests::tTexCoordIterator;
using nJBMemPtrIteratorTests::tVector4;
using nJBMemPtrIteratorTests::tVector4Iterator;

TEST(JBMemPtrIterator, StepsOverTheOtherAttributesOfInterleavedVertices)
{
    const auto vertices = MakeVertices(5);
    Held<tTexCoordIterator> iterator(new tTexCoordIterator(vertices[1].texCoord, 32));
    EXPECT_EQ(iterator->Current(), tTexCoord(1.0f, 1.5f));
    EXPECT_EQ(iterator->GetAt(-1), tTexCoord(0.0f, 0.5f));
    EXPECT_EQ(iterator->GetAt(3), tTexCoord(4.0f, 4.5f));
    iterator->Next();
    EXPECT_EQ(iterator->Current(), tTexCoord(2.0f, 2.5f));
    iterator->Advance(2);
    EXPECT_EQ(iterator->Current(), tTexCoord(4.0f, 4.5f));
    iterator->Advance(-3);
    EXPECT_EQ(iterator->Current(), tTexCoord(1.0f, 1.5f));
    iterator->Prev();
    EXPECT_EQ(iterator->Current(), tTexCoord(0.0f, 0.5f));
}

TEST(JBMemPtrIterator, WalksPackedElementsBackwardsWithANegativeStride)
{
    const tVector4 elements[3] = {tVector4(0, 1, 2, 3), tVector4(4, 5, 6, 7), tVector4(8, 9, 10, 11)};
    Held<tVector4Iterator> iterator(new tVector4Iterator(&elements[2], -int32_t(sizeof(tVector4))));
    EXPECT_EQ(iterator->Current(), elements[2]);
    iterator->Next();
    EXPECT_EQ(iterator->Current(), elements[1]);
    EXPECT_EQ(iterator->GetAt(1), elements[0]);
    EXPECT_EQ(iterator->GetAt(-1), elements[2]);
}

TEST(JBMemPtrIterator, MovesFarBeyondThirtyTwoBitsOfOffsetAndBack)
{
    const auto vertices = MakeVertices(1);
    Held<tTexCoordIterator> iterator(new tTexCoordIterator(vertices[0].texCoord, 0x10000));
    Held<tTexCoordIterator> start(iterator->Clone());
    // 0x10000 elements of 0x10000 bytes: 4 GiB, past a 32-bit product. The
    // address is never read out there.
    iterator->Advance(0x10000);
    EXPECT_FALSE(iterator->IsEqual(*start));
    iterator->Advance(-0x10000);
    EXPECT_TRUE(iterator->IsEqual(*start));
    EXPECT_EQ(iterator->Current(), tTexCoord(0.0f, 0.5f));
}

TEST(JBMemPtrIterator, AClonePointsAtTheSameElementAndMovesOnItsOwn)
{
    const auto vertices = MakeVertices(3);
    Held<tTexCoordIterator> iterator(new tTexCoordIterator(vertices[0].texCoord, 32));
    Held<tTexCoordIterator> clone(iterator->Clone());
    // The clone came with a count of 0; Held gave it its only reference.
    EXPECT_EQ(clone->AddRef(), 2u);
    clone->Release();
    EXPECT_TRUE(clone->IsEqual(*iterator));
    clone->Next();
    EXPECT_FALSE(clone->IsEqual(*iterator));
    EXPECT_EQ(iterator->Current(), tTexCoord(0.0f, 0.5f));
    EXPECT_EQ(clone->Current(), tTexCoord(1.0f, 1.5f));

    // An iterator of another kind is never at the same element.
    Held<cJBNullRandomAccessIterator<tTexCoord, cYXElementByValue<tTexCoord>>> nothing(
        new cJBNullRandomAccessIterator<tTexCoord, cYXElementByValue<tTexCoord>>);
    EXPECT_FALSE(iterator->IsEqual(*nothing));
}

TEST(JBMemPtrIterator, AnswersOnlyTheRootInterfaceAndCountsItsReferences)
{
    const auto vertices = MakeVertices(1);
    auto* const iterator = new tTexCoordIterator(vertices[0].texCoord, 32);
    void* answer = nullptr;
    EXPECT_FALSE(iterator->QueryInterface(kIID_cIYXUnknown, nullptr));
    EXPECT_FALSE(iterator->QueryInterface(2, &answer));
    EXPECT_EQ(answer, nullptr);
    ASSERT_TRUE(iterator->QueryInterface(kIID_cIYXUnknown, &answer));
    EXPECT_NE(answer, nullptr);
    EXPECT_EQ(iterator->AddRef(), 2u);
    EXPECT_EQ(iterator->Release(), 1u);
    EXPECT_EQ(iterator->Release(), 0u);
}
