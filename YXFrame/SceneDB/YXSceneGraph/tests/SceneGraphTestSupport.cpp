#include "YXFrame/SceneDB/YXSceneGraph/tests/SceneGraphTestSupport.h"

#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXDirector.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"
#include "YXFrame/Persist/YXPersistCacheStrategy.h"
#include "YXFrame/Persist/YXPersistMemoryRecord.h"
#include "YXFrame/Persist/YXPersistResourceManager.h"
#include "YXFrame/Persist/YXResManCOMDirector.h"
#include "YXFrame/SceneDB/YXSceneGraph/source/SceneGraphSystem.h"

#include <gtest/gtest.h>

namespace nSceneGraphTest {

using namespace nYXSceneGraph;

namespace {

cIYXUnknown* CreateTestNode()
{
    return static_cast<cIYXPersistSerializableReferent*>(new cTestNode());
}

cIYXUnknown* CreateTestResource()
{
    return static_cast<cIYXPersistResource*>(new cTestResource());
}

// The resource manager, noting each factory registration.
class cRecordingResourceManager : public cYXPersistResourceManager {
public:
    bool RegisterFactory(uint32_t classId, uint32_t type, cIYXPersistResourceFactory* factory) override
    {
        FactoryRegistrations().emplace_back(classId, type);
        return cYXPersistResourceManager::RegisterFactory(classId, type, factory);
    }
};

class cSceneGraphTestDirector : public cJBCOMDllDirector {
public:
    cSceneGraphTestDirector()
    {
        AddCls(kTestNodeType, CreateTestNode);
        AddCls(kTestResourceType, CreateTestResource);
    }
    uint32_t GetDirectorID() override { return 0x7e570a00; }
};

} // namespace

std::vector<std::pair<uint32_t, uint32_t>>& FactoryRegistrations()
{
    static std::vector<std::pair<uint32_t, uint32_t>> registrations;
    return registrations;
}

void SetUpSceneGraph()
{
    static cYXCOM registry;
    static cSceneGraphTestDirector testDirector;
    static cYXFramework frameWork;
    static const bool attached = [] {
        BindSceneGraphClasses();
        YXRootCOMDirector()->AddDirector(YXResManCOMDirector());
        YXRootCOMDirector()->AddDirector(nYXSceneGraph::GetDllCOMDirector());
        YXRootCOMDirector()->AddDirector(&testDirector);
        cYXPersistResourceManager* const manager = new cRecordingResourceManager();
        frameWork.AddSystemService(manager);
        manager->AddCacheStrategy(new cYXPersistCacheStrategyBasic());
        YXSetFrameWork(&frameWork);
        cIYXCOM& view = registry;
        return view.Init();
    }();
    ASSERT_TRUE(attached);
    YXSetFrameWork(&frameWork);
    StringPool()->Shutdown();
    StringPool()->Init();
}

// ---- cTestNode ---------------------------------------------------------------------------------

bool cTestNode::Clone(uint32_t mode, uint32_t iid, void** out, cINodeCloneContext*)
{
    cJBAutoRefCount<cTestNode> copy(new cTestNode());
    copy->mResource = mResource;
    if (mode != 2) {
        nObjectGraph::CopyExtensionList(*this, *copy);
    }
    return copy->QueryInterface(iid, out);
}

cIYXPersistResource2* cTestNode::Resource()
{
    return mResource;
}

void cTestNode::ReadFrom(cIYXPersistReader& reader)
{
    reader.GetTypeRecord();
    cObjectGraphNodeT::ReadFrom(reader);
}

void cTestNode::WriteTo(cIYXPersistWriter& writer)
{
    writer.SetTypeRecord(TypeInfo());
    cObjectGraphNodeT::WriteTo(writer);
}

// ---- cTestResource -----------------------------------------------------------------------------

void cTestResource::ReadFrom(cIYXPersistReader& reader)
{
    reader.GetTypeRecord();
    cSGResource::ReadFrom(reader);
    const uint32_t count = reader.GetUint32();
    for (uint32_t index = 0; index < count && !reader.ReadFailed(); ++index) {
        void* found = nullptr;
        reader.GetReferent(kIID_cIYXPersistSerializableReferent, &found);
        if (!found) {
            continue;
        }
        auto* const referent = static_cast<cIYXPersistSerializableReferent*>(found);
        auto* const node = static_cast<cTestNode*>(referent);
        AddNode(node);
        referent->Release();
    }
}

void cTestResource::WriteTo(cIYXPersistWriter& writer)
{
    writer.SetTypeRecord(TypeInfo());
    cSGResource::WriteTo(writer);
    writer.SetUint32(static_cast<uint32_t>(mNodes.size()));
    for (cTestNode* const node : mNodes) {
        writer.SetReferent(node);
    }
}

void cTestResource::AddNode(cTestNode* node)
{
    node->mResource = this;
    mNodes.emplace_back(node);
}

// ---- Helpers -----------------------------------------------------------------------------------

cJBAutoRefCount<cTestNode> NewNode(const char* name)
{
    cJBAutoRefCount<cTestNode> node(new cTestNode());
    if (name) {
        node->SetName(name);
    }
    return node;
}

cJBAutoRefCount<cTestResource> NewResource()
{
    cJBAutoRefCount<cTestResource> resource(new cTestResource());
    resource->SetKey(cYXPersistResourceKey(kTestResourceType, kTestGroup, 1));
    return resource;
}

cJBAutoRefCount<cTagExtension> NewTag(const char* text)
{
    cJBAutoRefCount<cTagExtension> tag(new cTagExtension());
    tag->SetTag(text);
    return tag;
}

tBytes Written(cSGResource* resource)
{
    cJBAutoRefCount<cRAMWriteRecord> record(new cRAMWriteRecord(resource->GetKey()));
    cJBAutoRefCount<cYXPersistBinaryWriter> writer(new cYXPersistBinaryWriter());
    cRAMWriteRecord* const stream = record;
    writer->Write(resource, stream, nullptr);
    return record->Bytes();
}

bool ReadInto(cSGResource* resource, const tBytes& bytes)
{
    cJBAutoRefCount<cRAMShadowRecord> record(new cRAMShadowRecord(resource->GetKey()));
    record->Bytes() = bytes;
    cJBAutoRefCount<cYXPersistBinaryReader> reader(new cYXPersistBinaryReader());
    cRAMShadowRecord* const stream = record;
    return reader->Read(resource, stream, nullptr);
}

tBytes Counted(const std::string& text)
{
    tBytes bytes;
    bytes.push_back(static_cast<uint8_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

void PutU32(tBytes& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
}

void Append(tBytes& bytes, const tBytes& more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
}

size_t Find(const tBytes& bytes, const tBytes& needle)
{
    const auto found = std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end());
    return found == bytes.end() ? std::string::npos : static_cast<size_t>(found - bytes.begin());
}

std::vector<std::string> ChainOf(cIObjectGraphNode& node)
{
    std::vector<std::string> chain;
    for (cIExtension* current = node.FirstExtension(); current; current = current->Next()) {
        void* found = nullptr;
        if (current->QueryInterface(kIID_cITagExtension, &found)) {
            auto* const tag = static_cast<cITagExtension*>(found);
            chain.emplace_back(tag->Tag());
            tag->Release();
        } else if (current->QueryInterface(kIID_cISkinExtension, &found)) {
            auto* const skin = static_cast<cISkinExtension*>(found);
            chain.emplace_back(std::string("skin ") + skin->Name());
            skin->Release();
        } else {
            chain.emplace_back(current->TypeName());
        }
    }
    return chain;
}

} // namespace nSceneGraphTest
