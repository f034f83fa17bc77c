// Animation channel records from any bytes: a container whose root holds
// one object by value, which the bytes choose by its type id (channel types,
// channel data, uniform-frame, hair-function and cubic-key channels, event
// keys, key lists and channels, IK chains and targets, animation targets and
// the animation resource). A channel that reads is sampled and searched at a few ticks, then written
// and read again: what a read object writes reads back to the same bytes.
// Counts beyond what the bytes hold must be refused before anything is
// allocated for them.

#include "YXFrame/Dranny/Base/YXPersistResource.h"
#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"
#include "YXFrame/Persist/YXPersistMemoryRecord.h"
#include "YXFrame/Persist/YXPersistStream.h"
#include "YXFrame/Persist/YXResManCOMDirector.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/AnimCommon.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/SceneDBAnimClasses.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/SharedChannelCubicKeys.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/SharedChannelUniformFrames.h"

#include "fuzz/FuzzInputs.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>

using nFuzz::Require;
using nFuzz::tBytes;
using namespace nYXSceneDBAnim;

namespace {

const cYXPersistResourceKey kRecordKey(nFuzz::kAnimChannelRootType, 1, 1);

class cChannelRoot : public cYXPersistResource, public cIYXPersistResource2 {
public:
    cChannelRoot() { SetKey(kRecordKey); }

    bool QueryInterface(uint32_t iid, void** out) override
    {
        if (iid == kIID_cIYXPersistSerializable2 || iid == kIID_cIYXPersistSerializableReferent ||
            iid == kIID_cIYXPersistResource2) {
            *out = static_cast<cIYXPersistResource2*>(this);
            AddRef();
            return true;
        }
        return cYXPersistResource::QueryInterface(iid, out);
    }
    uint32_t AddRef() override { return cYXPersistResource::AddRef(); }
    uint32_t Release() override { return cYXPersistResource::Release(); }

    void ReadFrom(cIYXPersistReader& reader) override
    {
        void* answer = nullptr;
        reader.GetObject(kIID_cIYXPersistSerializable2, &answer);
        mHeld = static_cast<cIYXPersistSerializable2*>(answer);
        if (answer) {
            static_cast<cIYXPersistSerializable2*>(answer)->Release();
        }
    }
    cYXPersistTypeInfo TypeInfo() override
    {
        return cYXPersistTypeInfo("cChannelRoot", nFuzz::kAnimChannelRootType, 1);
    }
    void WriteTo(cIYXPersistWriter& writer) override { writer.SetObject(mHeld); }
    cIYXPersistResource2* Resource() override { return this; }
    cIYXPersistResource* PersistResource() override { return this; }
    bool SaveIfModified() override { return true; }

    cJBAutoRefCount<cIYXPersistSerializable2> mHeld;
};

void SetUpRegistry()
{
    static cYXCOM* const registry = [] {
        Require(BindSceneDBAnimClasses(), "the channel classes bind");
        cYXCOM* const made = new cYXCOM();
        made->AddRef();
        YXRootCOMDirector()->AddDirector(YXResManCOMDirector());
        YXRootCOMDirector()->AddDirector(nYXSceneDBAnim::GetDllCOMDirector());
        Require(static_cast<cIYXCOM&>(*made).Init(), "the class registry starts");
        return made;
    }();
    (void)registry;
}

cJBAutoRefCount<cChannelRoot> ReadRoot(const tBytes& bytes)
{
    cJBAutoRefCount<cRAMShadowRecord> record(new cRAMShadowRecord(kRecordKey));
    record->Bytes() = bytes;
    cJBAutoRefCount<cChannelRoot> root(new cChannelRoot());
    cJBAutoRefCount<cYXPersistBinaryReader> reader(new cYXPersistBinaryReader());
    cRAMShadowRecord* const stream = record;
    reader->Read(root, stream, nullptr);
    return root;
}

tBytes WriteRoot(cChannelRoot& root)
{
    cJBAutoRefCount<cRAMWriteRecord> record(new cRAMWriteRecord(kRecordKey));
    cJBAutoRefCount<cYXPersistBinaryWriter> writer(new cYXPersistBinaryWriter());
    cRAMWriteRecord* const stream = record;
    writer->Write(&root, stream, nullptr);
    return record->Bytes();
}

// Evaluation and search at ticks around and beyond the keys, with hints of
// every kind.
void UseCubicKeys(cISharedChannelCubicKeys& keys)
{
    const float ticks[] = { -1.0f, 0.0f, 33.0f, 100.0f, 1e9f, keys.EndTick() };
    const cIChannelType* const type = keys.GetChannelType();
    const int32_t elements = type ? type->NumElements() : 0;
    for (int32_t element = 0; element < elements; ++element) {
        for (const float tick : ticks) {
            int32_t hint = -1;
            float value = 0.0f;
            float slope = 0.0f;
            keys.Evaluate(tick, hint, element, value, slope);
            float valueB = 0.0f;
            keys.EvaluateBracket(tick, tick + 33.0f, TruncateToInt(tick), hint, element, value, valueB);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetUpRegistry();
    const tBytes bytes(data, data + size);
    cJBAutoRefCount<cChannelRoot> root = ReadRoot(bytes);
    if (!root->mHeld) {
        return 0;
    }
    void* answer = nullptr;
    if (root->mHeld->QueryInterface(kIID_cISharedChannelCubicKeys, &answer)) {
        UseCubicKeys(*static_cast<cISharedChannelCubicKeys*>(answer));
        static_cast<cISharedChannelCubicKeys*>(answer)->Release();
    }
    const tBytes written = WriteRoot(*root);
    cJBAutoRefCount<cChannelRoot> again = ReadRoot(written);
    Require(WriteRoot(*again) == written, "a read channel writes what reads back the same");
    return 0;
}
