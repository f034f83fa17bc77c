#include "YXFrame/SceneDB/YXSceneGraph/tests/SceneGraphTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nYXSceneGraph;
using namespace nSceneGraphTest;

namespace {

class ExtensionTest : public ::testing::Test {
protected:
    void SetUp() override { SetUpSceneGraph(); }
};

typedef std::vector<std::string> tTexts;

} // namespace

TEST_F(ExtensionTest, TagHashIgnoresCaseAndTheTextKeepsIt)
{
    const cJBAutoRefCount<cTagExtension> upper = NewTag("Door");
    const cJBAutoRefCount<cTagExtension> lower = NewTag("door");
    EXPECT_EQ(0xf3af949cu, upper->TagHash());
    EXPECT_EQ(0xf3af949cu, lower->TagHash());
    EXPECT_STREQ("Door", upper->Tag());
    EXPECT_STREQ("door", lower->Tag());

    const cJBAutoRefCount<cTagExtension> empty = NewTag("");
    EXPECT_EQ(0u, empty->TagHash());
    EXPECT_STREQ("", empty->Tag());
    empty->SetTag(nullptr);
    EXPECT_EQ(0u, empty->TagHash());
}

TEST_F(ExtensionTest, SkinOverridesAreLowerCasedKeyedAndANullKeyLeavesOne)
{
    cJBAutoRefCount<cSkinExtension> skin(new cSkinExtension());
    skin->SetOverride("Red", "Colour");
    skin->SetOverride("Blue", "COLOUR");
    ASSERT_EQ(1u, skin->NumOverrides());
    EXPECT_STREQ("blue", skin->OverrideValue(0));
    EXPECT_STREQ("colour", skin->OverrideKey(0));

    skin->SetOverride("Wide", "Shape");
    EXPECT_EQ(2u, skin->NumOverrides());
    skin->SetOverride("X", nullptr);
    ASSERT_EQ(1u, skin->NumOverrides());
    EXPECT_STREQ("x", skin->OverrideValue(0));
    EXPECT_STREQ("", skin->OverrideKey(0));
    EXPECT_EQ(nullptr, skin->OverrideValue(1));
}

TEST_F(ExtensionTest, ClonesAreUnattachedAndCopyOnlyWhatIsSaved)
{
    cJBAutoRefCount<cTestNode> node = NewNode();
    cJBAutoRefCount<cSkinExtension> skin(new cSkinExtension());
    skin->SetName("Tall");
    skin->SetSkinID(12);
    skin->SetOverride("a", "b");
    skin->AddBinding(node, nullptr);
    skin->AddLinkedExtension(NewTag("linked"));
    node->AddExtension(skin);

    cIExtension* const skinCopy = skin->Clone();
    void* face = nullptr;
    ASSERT_TRUE(skinCopy->QueryInterface(kIID_cISkinExtension, &face));
    auto* const copiedSkin = static_cast<cISkinExtension*>(face);
    EXPECT_STREQ("Tall", copiedSkin->Name());
    EXPECT_EQ(12u, copiedSkin->SkinID());
    EXPECT_EQ(0u, copiedSkin->NumBindings());
    EXPECT_EQ(0u, copiedSkin->NumOverrides());
    EXPECT_EQ(0u, copiedSkin->NumLinkedExtensions());
    EXPECT_EQ(nullptr, skinCopy->Owner());
    EXPECT_EQ(nullptr, skinCopy->Next());
    copiedSkin->Release();
    skinCopy->Release();

    cIExtension* const tagCopy = NewTag("Door")->Clone();
    ASSERT_TRUE(tagCopy->QueryInterface(kIID_cITagExtension, &face));
    auto* const copiedTag = static_cast<cITagExtension*>(face);
    EXPECT_STREQ("Door", copiedTag->Tag());
    EXPECT_EQ(0xf3af949cu, copiedTag->TagHash());
    copiedTag->Release();
    tagCopy->Release();

    // The binding holds the node: the chain and the binding are broken
    // before the node goes.
    skin->RemoveBinding(0);
    node->RemoveExtension(skin);
}

TEST_F(ExtensionTest, ChainIsNewestFirstAndRemovalRelinksIt)
{
    cJBAutoRefCount<cTestNode> node = NewNode();
    const cJBAutoRefCount<cTagExtension> a = NewTag("A");
    const cJBAutoRefCount<cTagExtension> b = NewTag("B");
    const cJBAutoRefCount<cTagExtension> c = NewTag("C");
    for (cTagExtension* const extension : {a.operator cTagExtension*(), b.operator cTagExtension*(),
                                           c.operator cTagExtension*()}) {
        EXPECT_TRUE(node->AddExtension(extension));
    }
    EXPECT_EQ((tTexts{"C", "B", "A"}), ChainOf(*node));
    EXPECT_EQ(static_cast<cIObjectGraphNode*>(node), a->Owner());

    // The search starts at the head, or at the start extension itself.
    void* found = nullptr;
    ASSERT_TRUE(node->FindExtension(kIID_cITagExtension, &found, nullptr));
    EXPECT_STREQ("C", static_cast<cITagExtension*>(found)->Tag());
    static_cast<cITagExtension*>(found)->Release();
    ASSERT_TRUE(node->FindExtension(kIID_cITagExtension, &found, b));
    EXPECT_STREQ("B", static_cast<cITagExtension*>(found)->Tag());
    static_cast<cITagExtension*>(found)->Release();
    found = &found;
    EXPECT_FALSE(node->FindExtension(kIID_cISkinExtension, &found, nullptr));
    EXPECT_EQ(static_cast<void*>(&found), found);

    node->RemoveExtension(c);
    EXPECT_EQ((tTexts{"B", "A"}), ChainOf(*node));
    node->RemoveExtension(a);
    EXPECT_EQ((tTexts{"B"}), ChainOf(*node));
    for (cTagExtension* const removed : {a.operator cTagExtension*(), c.operator cTagExtension*()}) {
        EXPECT_EQ(nullptr, removed->Owner());
        EXPECT_EQ(nullptr, removed->Next());
        EXPECT_FALSE(node->HasExtension(removed));
    }
    EXPECT_TRUE(node->HasExtension(b));
}

TEST_F(ExtensionTest, AnExtensionOnAChainIsRefusedBySecondChain)
{
    cJBAutoRefCount<cTestNode> first = NewNode();
    cJBAutoRefCount<cTestNode> second = NewNode();
    const cJBAutoRefCount<cTagExtension> shared = NewTag("shared");
    const cJBAutoRefCount<cTagExtension> other = NewTag("other");
    ASSERT_TRUE(first->AddExtension(shared));
    ASSERT_TRUE(first->AddExtension(other));

    EXPECT_FALSE(first->AddExtension(shared));
    EXPECT_FALSE(second->AddExtension(shared));
    EXPECT_FALSE(first->AddExtension(nullptr));
    EXPECT_EQ((tTexts{"other", "shared"}), ChainOf(*first));
    EXPECT_EQ(tTexts{}, ChainOf(*second));

    // Removing an extension of another chain leaves both chains whole.
    second->RemoveExtension(other);
    EXPECT_EQ((tTexts{"other", "shared"}), ChainOf(*first));
}

TEST_F(ExtensionTest, ExtensionHeldElsewhereOutlivesItsNodeDetached)
{
    cJBAutoRefCount<cTestResource> resource = NewResource();
    cJBAutoRefCount<cTestNode> node = NewNode();
    resource->AddNode(node);
    const cJBAutoRefCount<cTagExtension> tag = NewTag("kept");
    node->AddExtension(tag);
    node->AddExtension(NewTag("dropped"));
    EXPECT_EQ(static_cast<cIYXPersistResource2*>(resource), tag->Resource());

    node = nullptr;
    resource = nullptr;
    EXPECT_EQ(nullptr, tag->Owner());
    EXPECT_EQ(nullptr, tag->Next());
    EXPECT_EQ(nullptr, tag->Resource());
    EXPECT_STREQ("kept", tag->Tag());
}

TEST_F(ExtensionTest, InterfaceQueriesAndSupportedIds)
{
    const cJBAutoRefCount<cTagExtension> tag = NewTag("t");
    const struct {
        uint32_t iid;
        bool answered;
        bool supported;
    } cases[] = {
        {kIID_cIYXUnknown, true, true},
        {nYXEvent::kYXIID_cIAbstractBehaviorType, true, true},
        {nYXEvent::kYXIID_BehaviorIdentity, true, false},
        {kIID_cIYXPersistSerializable2, true, true},
        {kIID_cIYXPersistSerializableReferent, true, true},
        {kIID_cIExtension, true, true},
        {kIID_cITagExtension, true, true},
        {kIID_cISkinExtension, false, false},
        {kIID_cIObjectGraphNode, false, false},
    };
    for (const auto& entry : cases) {
        void* out = &out;
        EXPECT_EQ(entry.answered, tag->QueryInterface(entry.iid, &out)) << std::hex << entry.iid;
        if (entry.answered) {
            if (entry.iid != nYXEvent::kYXIID_BehaviorIdentity) {
                tag->Release();
            }
        } else {
            EXPECT_EQ(static_cast<void*>(&out), out);
        }
        EXPECT_EQ(entry.supported, tag->Supports(entry.iid)) << std::hex << entry.iid;
    }
    EXPECT_FALSE(tag->QueryInterface(kIID_cIExtension, nullptr));
    EXPECT_STREQ("tag", tag->TypeName());
    EXPECT_TRUE(tag->IsPersistent());
}
