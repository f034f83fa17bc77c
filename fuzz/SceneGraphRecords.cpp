// Scene-graph resource records from any bytes: a resource base, then
// references to object-graph nodes, each with its extension references and
// its name. A container that reads must have every extension on at most one
// chain with no cycle; what it writes reads back, and written again (after
// the two reversals of each chain) gives the same bytes. Counts beyond the
// data stop where the data ends.

#include "YXFrame/Persist/YXPersistMemoryRecord.h"
#include "YXFrame/Persist/YXPersistStream.h"
#include "YXFrame/SceneDB/YXSceneGraph/source/StringPool.h"

#include "fuzz/FuzzSceneGraph.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>

using nFuzz::cFuzzSceneResource;
using nFuzz::Require;
using nFuzz::tBytes;

namespace {

void SetUpRegistry()
{
    static cYXCOM* const registry = [] {
        cYXCOM* const made = new cYXCOM();
        made->AddRef();
        YXRootCOMDirector()->AddDirector(YXResManCOMDirector());
        Require(nFuzz::AttachSceneGraphClasses(), "the scene-graph classes bind");
        Require(static_cast<cIYXCOM&>(*made).Init(), "the class registry starts");
        nYXSceneGraph::StringPool()->Init();
        return made;
    }();
    (void)registry;
}

bool ReadResource(const tBytes& bytes, cJBAutoRefCount<cFuzzSceneResource>& out)
{
    cJBAutoRefCount<cRAMShadowRecord> record(new cRAMShadowRecord(cYXPersistResourceKey(nFuzz::kSceneGraphRootType, 1, 1)));
    record->Bytes() = bytes;
    out = new cFuzzSceneResource();
    cJBAutoRefCount<cYXPersistBinaryReader> reader(new cYXPersistBinaryReader());
    cRAMShadowRecord* const stream = record;
    return reader->Read(out, stream, nullptr);
}

tBytes WriteResource(cFuzzSceneResource& resource)
{
    cJBAutoRefCount<cRAMWriteRecord> record(new cRAMWriteRecord(resource.GetKey()));
    cJBAutoRefCount<cYXPersistBinaryWriter> writer(new cYXPersistBinaryWriter());
    cRAMWriteRecord* const stream = record;
    writer->Write(&resource, stream, nullptr);
    return record->Bytes();
}

// Every extension of a chain is owned by its node, and the walk ends within
// the number of extensions the container can hold.
void CheckChains(cFuzzSceneResource& resource, size_t objectLimit)
{
    for (nFuzz::cFuzzSceneNode* const node : resource.mNodes) {
        size_t steps = 0;
        for (nYXSceneGraph::cIExtension* extension = node->FirstExtension(); extension;
             extension = extension->Next()) {
            Require(extension->Owner() == static_cast<nYXSceneGraph::cIObjectGraphNode*>(node),
                    "an extension on a chain is owned by that chain's node");
            Require(++steps <= objectLimit, "a chain ends");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetUpRegistry();
    const tBytes bytes(data, data + size);
    cJBAutoRefCount<cFuzzSceneResource> first;
    const bool complete = ReadResource(bytes, first);
    CheckChains(*first, size);
    if (!complete) {
        return 0;
    }
    const tBytes written = WriteResource(*first);
    cJBAutoRefCount<cFuzzSceneResource> second;
    Require(ReadResource(written, second), "what a read resource writes reads back");
    cJBAutoRefCount<cFuzzSceneResource> third;
    Require(ReadResource(WriteResource(*second), third), "a second write reads back");
    Require(WriteResource(*third) == written, "two loads restore the first chain order");
    return 0;
}
