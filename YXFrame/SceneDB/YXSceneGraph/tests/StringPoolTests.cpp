#include "YXFrame/SceneDB/YXSceneGraph/source/SGHash.h"
#include "YXFrame/SceneDB/YXSceneGraph/source/StringPool.h"
#include "YXFrame/SceneDB/YXSceneGraph/tests/SceneGraphTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nYXSceneGraph;
using nJBSceneGraph::cStringHandleRef;

namespace {

class StringPoolTest : public ::testing::Test {
protected:
    void SetUp() override { nSceneGraphTest::SetUpSceneGraph(); }

    cIStringPool& Pool() { return *StringPool(); }

    std::vector<uint32_t> LiveHandles()
    {
        std::vector<uint32_t> handles;
        for (tStringHandleSequence sequence = Pool().Handles(); !sequence.AtEnd(); sequence.Next()) {
            handles.push_back(sequence.Current());
        }
        return handles;
    }
};

} // namespace

TEST(SceneGraphHash, EmptyKeyIsTheMixOfTheStartingWords)
{
    uint32_t a = 0x9e3779b9u;
    uint32_t b = 0x9e3779b9u;
    uint32_t c = 0;
    Mix(a, b, c);
    EXPECT_EQ(c, HashBytes("", 0, 0));
}

TEST(SceneGraphHash, EveryByteOfTailAndBlockCounts)
{
    // 11 bytes run only the tail, 12 one block, 13 a block and a tail.
    for (const std::string text : {"abcdefghijk", "abcdefghijkl", "abcdefghijklm"}) {
        const uint32_t whole = HashBytes(text.data(), static_cast<uint32_t>(text.size()), 0);
        for (size_t index = 0; index < text.size(); ++index) {
            std::string changed = text;
            changed[index] ^= 0x20;
            EXPECT_NE(whole, HashBytes(changed.data(), static_cast<uint32_t>(changed.size()), 0))
                << text << " byte " << index;
        }
        EXPECT_NE(whole, HashBytes(text.data(), static_cast<uint32_t>(text.size()), 1)) << text;
    }
}

TEST_F(StringPoolTest, TextInternedWithoutCaseSharesItsHandleWithTheLowerCaseText)
{
    const int32_t folded = Pool().Intern("Door", false);
    const int32_t exact = Pool().Intern("door", true);
    EXPECT_NE(kNoStringHandle, folded);
    EXPECT_EQ(folded, exact);
    EXPECT_STREQ("door", Pool().GetString(folded));
    EXPECT_EQ(4u, Pool().GetLength(folded));
    EXPECT_NE(folded, Pool().Intern("Door", true));
}

TEST_F(StringPoolTest, InvalidHandlesAndTextsAnswerNeutralValues)
{
    for (const int32_t handle : {kNoStringHandle, 0, 57}) {
        EXPECT_STREQ("", Pool().GetString(handle));
        EXPECT_EQ(0u, Pool().GetLength(handle));
        EXPECT_EQ(0u, Pool().GetHash(handle));
        EXPECT_EQ(0u, Pool().GetNameHash(handle));
        Pool().Release(handle);
        Pool().AddRef(handle);
    }
    EXPECT_EQ(kNoStringHandle, Pool().Intern(nullptr, true));
    EXPECT_EQ(kNoStringHandle, Pool().Intern("", false));

    // A stopped pool makes nothing, and handles held across the stop read
    // as empty.
    const int32_t held = Pool().Intern("window", true);
    Pool().Shutdown();
    EXPECT_STREQ("", Pool().GetString(held));
    EXPECT_EQ(kNoStringHandle, Pool().Intern("window", true));
    Pool().Init();
}

TEST_F(StringPoolTest, NameHashIsTheLowerCaseCrcOfTheText)
{
    const int32_t handle = Pool().Intern("Door", true);
    EXPECT_EQ(0xf3af949cu, Pool().GetNameHash(handle));
    EXPECT_EQ(HashBytes("Door", 4, 0), Pool().GetHash(handle));
}

TEST_F(StringPoolTest, LastReferenceFreesTheHandleForTheNextNewText)
{
    const int32_t handle = Pool().Intern("lamp", true);
    EXPECT_EQ(handle, Pool().Intern("lamp", true));
    Pool().AddRef(handle);
    Pool().Release(handle);
    EXPECT_STREQ("", Pool().GetString(handle));
    EXPECT_EQ(handle, Pool().Intern("chair", true));
    EXPECT_STREQ("chair", Pool().GetString(handle));
}

TEST_F(StringPoolTest, FreedHandlesComeBackNewestFirstAndHandlesListsTheLiveOnes)
{
    std::vector<cStringHandleRef> refs(9);
    for (int index = 0; index < 9; ++index) {
        refs[index].SetString(("text" + std::to_string(index)).c_str(), true);
        ASSERT_EQ(index, refs[index].Handle());
    }
    refs[4].Release();
    refs[7].Release();
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 3, 5, 6, 8}), LiveHandles());
    EXPECT_EQ(7, Pool().Intern("again", true));
    EXPECT_EQ(4, Pool().Intern("once more", true));
    EXPECT_EQ(9, Pool().Intern("fresh", true));
}

TEST_F(StringPoolTest, HandleReferencesKeepTheCountThroughCopiesAndAssignment)
{
    int32_t handle = kNoStringHandle;
    {
        cStringHandleRef first = nJBSceneGraph::StringHandleRefFromText("Porch");
        handle = first.Handle();
        EXPECT_STREQ("porch", first.GetString());
        cStringHandleRef copy(first);
        cStringHandleRef assigned;
        assigned = copy;
        const cStringHandleRef& itself = assigned;
        assigned = itself;
        first.Release();
        EXPECT_TRUE(first.IsNull());
        copy.Release();
        EXPECT_STREQ("porch", assigned.GetString());
    }
    EXPECT_STREQ("", Pool().GetString(handle));
    EXPECT_TRUE(nJBSceneGraph::StringHandleRefFromTextCase(nullptr).IsNull());
    EXPECT_STREQ("Porch", nJBSceneGraph::StringHandleRefFromTextLength("Porches", 5).GetString());
}
