#include "YXFrame/SceneDB/YXSceneGraph/source/NodeCloneContext.h"
#include "YXFrame/SceneDB/YXSceneGraph/tests/SceneGraphTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace nYXSceneGraph;
using namespace nSceneGraphTest;

namespace {

typedef std::vector<std::string> tTexts;

// Neither saved nor copied with its node.
class cVolatileExtension : public cExtension {
public:
    cIExtension* Clone() override { return nullptr; }
    bool IsPersistent() const override { return false; }
    const char* TypeName() const override { return "volatile"; }
};

// Records the list notifications delivered to it.
class cRecordingNode : public cTestNode {
public:
    void HandleNotification(uint32_t id, uint32_t index, const nYXEvent::cIEventHeader& event,
                            nYXEvent::cIAbstractBehaviorType* sender) override
    {
        if (id == kEventID_SubordinateListChanged && event.EventType() == cSubordinateListChanged::kEventType) {
            const auto& body = static_cast<const cSubordinateListChanged&>(event);
            mKinds.push_back(body.kind);
            mIids.push_back(body.iid);
        }
        cTestNode::HandleNotification(id, index, event, sender);
    }

    std::vector<uint32_t> mKinds;
    std::vector<uint32_t> mIids;
};

class ObjectGraphNodeTest : public ::testing::Test {
protected:
    void SetUp() override { SetUpSceneGraph(); }

    // A container of a root resource whose nodes' bodies are given; each
    // body lists its extension references itself. extensions are the type
    // ids and bodies of the objects after the nodes.
    static tBytes Container(const std::vector<tBytes>& nodeBodies, const std::vector<uint32_t>& extensionTypes,
                            const std::vector<tBytes>& extensionBodies)
    {
        tBytes bytes;
        PutU32(bytes, kYXPersistContainerHeader);
        PutU32(bytes, 0);
        PutU32(bytes, static_cast<uint32_t>(1 + nodeBodies.size() + extensionTypes.size()));
        PutU32(bytes, kTestResourceType);
        for (size_t index = 0; index < nodeBodies.size(); ++index) {
            PutU32(bytes, kTestNodeType);
        }
        for (const uint32_t type : extensionTypes) {
            PutU32(bytes, type);
        }
        Append(bytes, TypeRecord("cTestResource", kTestResourceType, 1));
        Append(bytes, TypeRecord("cSGResource", 0, 2));
        Append(bytes, Counted(""));
        PutU32(bytes, static_cast<uint32_t>(nodeBodies.size()));
        for (size_t index = 0; index < nodeBodies.size(); ++index) {
            Append(bytes, Reference(static_cast<uint32_t>(1 + index)));
        }
        for (const tBytes& body : nodeBodies) {
            Append(bytes, body);
        }
        for (const tBytes& body : extensionBodies) {
            Append(bytes, body);
        }
        return bytes;
    }

    static tBytes TypeRecord(const char* name, uint32_t type, uint32_t version)
    {
        tBytes bytes = Counted(name);
        PutU32(bytes, type);
        PutU32(bytes, version);
        return bytes;
    }

    static tBytes Reference(uint32_t index)
    {
        tBytes bytes{1, 0};
        PutU32(bytes, index);
        return bytes;
    }

    // A node body of the given object-graph version with references to the
    // objects at these indexes, and a name when the version stores one.
    static tBytes NodeBody(uint32_t version, uint32_t count, const std::vector<uint32_t>& references,
                           const char* name = "")
    {
        tBytes bytes = TypeRecord("cTestNode", kTestNodeType, 1);
        Append(bytes, TypeRecord("cObjectGraphNode", 0, version));
        PutU32(bytes, count);
        for (const uint32_t index : references) {
            Append(bytes, Reference(index));
        }
        if (version > 3) {
            Append(bytes, Counted(name));
        }
        return bytes;
    }

    static tBytes TagBody(const char* text)
    {
        tBytes bytes = TypeRecord("cTagExtension", kCLSID_cTagExtension, 2);
        Append(bytes, TypeRecord("cExtension", 0, 3));
        Append(bytes, Counted(text));
        return bytes;
    }
};

} // namespace

TEST_F(ObjectGraphNodeTest, NamedNodeWithoutExtensionsWritesItsPartOfTheRecord)
{
    cJBAutoRefCount<cTestResource> resource = NewResource();
    resource->AddNode(NewNode("door"));
    tBytes expected = TypeRecord("cObjectGraphNode", 0, 4);
    PutU32(expected, 0);
    Append(expected, Counted("door"));
    ASSERT_EQ(0x10, expected[0]);
    EXPECT_NE(std::string::npos, Find(Written(resource), expected));
}

TEST_F(ObjectGraphNodeTest, PersistentExtensionsAreSavedAndLoadInReverse)
{
    cJBAutoRefCount<cTestResource> resource = NewResource();
    cJBAutoRefCount<cTestNode> node = NewNode("porch");
    resource->AddNode(node);
    node->AddExtension(NewTag("A"));
    node->AddExtension(cJBAutoRefCount<cVolatileExtension>(new cVolatileExtension()));
    node->AddExtension(NewTag("C"));
    ASSERT_EQ((tTexts{"C", "volatile", "A"}), ChainOf(*node));

    const tBytes bytes = Written(resource);
    tBytes countPart = TypeRecord("cObjectGraphNode", 0, 4);
    PutU32(countPart, 2);
    EXPECT_NE(std::string::npos, Find(bytes, countPart));

    cJBAutoRefCount<cTestResource> loaded = NewResource();
    ASSERT_TRUE(ReadInto(loaded, bytes));
    ASSERT_EQ(1u, loaded->mNodes.size());
    EXPECT_EQ((tTexts{"A", "C"}), ChainOf(*loaded->mNodes[0]));
    EXPECT_STREQ("porch", loaded->mNodes[0]->Name());

    // A second save and load restores the first order.
    cJBAutoRefCount<cTestResource> again = NewResource();
    ASSERT_TRUE(ReadInto(again, Written(loaded)));
    EXPECT_EQ((tTexts{"C", "A"}), ChainOf(*again->mNodes[0]));
}

TEST_F(ObjectGraphNodeTest, OlderRecordsTakeTheNameFromTheirTagExtension)
{
    cJBAutoRefCount<cTestResource> tagged = NewResource();
    ASSERT_TRUE(ReadInto(tagged, Container({NodeBody(3, 1, {2})}, {kCLSID_cTagExtension}, {TagBody("door")})));
    ASSERT_EQ(1u, tagged->mNodes.size());
    EXPECT_STREQ("door", tagged->mNodes[0]->Name());
    EXPECT_EQ(nullptr, tagged->mNodes[0]->FirstExtension());

    cJBAutoRefCount<cTestResource> plain = NewResource();
    ASSERT_TRUE(ReadInto(plain, Container({NodeBody(3, 0, {})}, {}, {})));
    EXPECT_EQ(nullptr, plain->mNodes[0]->Name());
    EXPECT_EQ(kNoStringHandle, plain->mNodes[0]->NameHandle());
}

TEST_F(ObjectGraphNodeTest, ExtensionListedByTwoNodesStaysOnOneChainAndTheRecordIsDamaged)
{
    cJBAutoRefCount<cTestResource> resource = NewResource();
    const tBytes bytes =
        Container({NodeBody(4, 2, {3, 3}, "left"), NodeBody(4, 1, {3}, "right")}, {kCLSID_cTagExtension},
                  {TagBody("door")});
    EXPECT_FALSE(ReadInto(resource, bytes));
    ASSERT_EQ(2u, resource->mNodes.size());
    EXPECT_EQ((tTexts{"door"}), ChainOf(*resource->mNodes[0]));
    EXPECT_EQ(tTexts{}, ChainOf(*resource->mNodes[1]));
    EXPECT_EQ(nullptr, resource->mNodes[0]->FirstExtension()->Next());
}

TEST_F(ObjectGraphNodeTest, HugeExtensionCountStopsAtTheEndOfTheData)
{
    cJBAutoRefCount<cTestResource> resource = NewResource();
    EXPECT_FALSE(ReadInto(resource, Container({NodeBody(3, 0xffffffffu, {})}, {}, {})));
    ASSERT_EQ(1u, resource->mNodes.size());
    EXPECT_EQ(nullptr, resource->mNodes[0]->FirstExtension());
}

TEST_F(ObjectGraphNodeTest, RecordCutInsideTheNameIsRefused)
{
    cJBAutoRefCount<cTestResource> resource = NewResource();
    resource->AddNode(NewNode("a longer name"));
    tBytes bytes = Written(resource);
    bytes.resize(bytes.size() - 4);
    cJBAutoRefCount<cTestResource> loaded = NewResource();
    EXPECT_FALSE(ReadInto(loaded, bytes));
}

TEST_F(ObjectGraphNodeTest, NamesAndTheLegacyTag)
{
    cJBAutoRefCount<cTestResource> resource = NewResource();
    cJBAutoRefCount<cTestNode> node = NewNode("lamp");
    resource->AddNode(node);
    node->SetName(nullptr);
    EXPECT_EQ(nullptr, node->Name());
    EXPECT_EQ(kNoStringHandle, node->NameHandle());
    tBytes emptyName = TypeRecord("cObjectGraphNode", 0, 4);
    PutU32(emptyName, 0);
    emptyName.push_back(0);
    EXPECT_NE(std::string::npos, Find(Written(resource), emptyName));

    // A nameless node takes a tag's text on first use...
    node->AddExtension(NewTag("porch"));
    EXPECT_STREQ("porch", node->Name());
    EXPECT_EQ(nullptr, node->FirstExtension());

    // ...but a name set on a nameless node drops the tag without its text.
    cJBAutoRefCount<cTestNode> renamed = NewNode();
    renamed->AddExtension(NewTag("old"));
    renamed->SetName("new");
    EXPECT_STREQ("new", renamed->Name());
    EXPECT_EQ(nullptr, renamed->FirstExtension());

    cJBAutoRefCount<cTestNode> byHandle = NewNode();
    byHandle->SetNameHandle(node->NameHandle());
    EXPECT_STREQ("porch", byHandle->Name());
}

TEST_F(ObjectGraphNodeTest, CopyingReversesTheClonedChainAndSkipsWhatIsNotCopied)
{
    cJBAutoRefCount<cTestNode> node = NewNode("source");
    for (const char* const name : {"A", "", "C"}) {
        if (name[0] == '\0') {
            node->AddExtension(cJBAutoRefCount<cVolatileExtension>(new cVolatileExtension()));
            continue;
        }
        cJBAutoRefCount<cSkinExtension> skin(new cSkinExtension());
        skin->SetName(name);
        node->AddExtension(skin);
    }

    void* out = nullptr;
    ASSERT_TRUE(node->Clone(0, kIID_cIObjectGraphNode, &out, nullptr));
    const cJBAutoRefCount<cIObjectGraphNode> copy(static_cast<cIObjectGraphNode*>(out));
    copy->Release();
    EXPECT_EQ((tTexts{"skin A", "skin C"}), ChainOf(*copy));
    EXPECT_STREQ("source", copy->Name());
    EXPECT_EQ((tTexts{"skin C", "volatile", "skin A"}), ChainOf(*node));

    ASSERT_TRUE(node->Clone(2, kIID_cIObjectGraphNode, &out, nullptr));
    const cJBAutoRefCount<cIObjectGraphNode> empty(static_cast<cIObjectGraphNode*>(out));
    empty->Release();
    EXPECT_EQ(nullptr, empty->FirstExtension());
    EXPECT_EQ(nullptr, empty->Name());
}

TEST_F(ObjectGraphNodeTest, LinkNotificationsReachTheSuperiorInOrder)
{
    cJBAutoRefCount<cRecordingNode> parent(new cRecordingNode());
    cJBAutoRefCount<cTestNode> child = NewNode();
    nObjectGraph::NotifySubordinateAdding(*parent, kIID_cICompositionTreeNode);
    nObjectGraph::NotifySubordinateAdded(*parent, kIID_cICompositionTreeNode, *child);
    nObjectGraph::NotifySubordinateRemoving(*parent, kIID_cICompositionTreeNode, *child);
    nObjectGraph::NotifySubordinateRemoved(*parent, kIID_cICompositionTreeNode);
    EXPECT_EQ((std::vector<uint32_t>{0, 2, 1, 3}), parent->mKinds);
    EXPECT_EQ(std::vector<uint32_t>(4, kIID_cICompositionTreeNode), parent->mIids);
}

TEST_F(ObjectGraphNodeTest, QueriesAndSupportedIds)
{
    cJBAutoRefCount<cTestNode> node = NewNode();
    for (const uint32_t iid : {kIID_cIYXUnknown, nYXEvent::kYXIID_cIAbstractBehaviorType, kIID_cIObjectGraphNode,
                               kIID_cIYXPersistSerializable2, kIID_cIYXPersistSerializableReferent}) {
        EXPECT_TRUE(node->Supports(iid)) << std::hex << iid;
        void* out = nullptr;
        ASSERT_TRUE(node->QueryInterface(iid, &out)) << std::hex << iid;
        node->Release();
    }
    EXPECT_FALSE(node->Supports(kIID_cIExtension));
    EXPECT_FALSE(node->QueryInterface(kIID_cIObjectGraphNode, nullptr));
    EXPECT_EQ(4u, node->NumAttributes());
    EXPECT_EQ(1u, node->AddRef() - 1);
    node->Release();
}

namespace {

std::map<cIObjectGraphNode*, cIObjectGraphNode*>& TestParents()
{
    static std::map<cIObjectGraphNode*, cIObjectGraphNode*> parents;
    return parents;
}

cIObjectGraphNode* TestParentOf(cIObjectGraphNode* node)
{
    const auto found = TestParents().find(node);
    return found == TestParents().end() ? nullptr : found->second;
}

} // namespace

TEST_F(ObjectGraphNodeTest, DeepCopyContextGivesEachNodeOfTheSubtreeOneClone)
{
    cJBAutoRefCount<cTestNode> root = NewNode("root");
    cJBAutoRefCount<cTestNode> child = NewNode("child");
    cJBAutoRefCount<cTestNode> grandchild = NewNode("grandchild");
    cJBAutoRefCount<cTestNode> outside = NewNode("outside");
    TestParents() = {{child, root}, {grandchild, child}};
    SetCloneParentLookup(TestParentOf);

    cJBAutoRefCount<cNodeCloneContext> context(new cNodeCloneContext(root));
    cJBAutoRefCount<cTestNode> rootCopy = NewNode();
    context->Register(root, rootCopy);

    // Reached first through a reference, then as a child: one clone.
    void* first = nullptr;
    ASSERT_TRUE(context->GetClone(grandchild, kIID_cIObjectGraphNode, &first));
    void* second = nullptr;
    ASSERT_TRUE(context->GetClone(grandchild, kIID_cIObjectGraphNode, &second));
    EXPECT_EQ(first, second);
    EXPECT_NE(static_cast<void*>(static_cast<cIObjectGraphNode*>(grandchild)), first);
    static_cast<cIObjectGraphNode*>(first)->Release();
    static_cast<cIObjectGraphNode*>(second)->Release();

    void* rootClone = nullptr;
    ASSERT_TRUE(context->GetClone(root, kIID_cIObjectGraphNode, &rootClone));
    EXPECT_EQ(static_cast<void*>(static_cast<cIObjectGraphNode*>(rootCopy)), rootClone);
    static_cast<cIObjectGraphNode*>(rootClone)->Release();

    void* none = &none;
    EXPECT_FALSE(context->GetClone(outside, kIID_cIObjectGraphNode, &none));
    EXPECT_EQ(nullptr, none);

    void* face = nullptr;
    const uint32_t before = context->AddRef();
    ASSERT_TRUE(context->QueryInterface(kIID_cINodeCloneContext, &face));
    EXPECT_EQ(before, context->AddRef() - 1);
    context->Release();
    context->Release();

    SetCloneParentLookup(nullptr);
    TestParents().clear();
}
