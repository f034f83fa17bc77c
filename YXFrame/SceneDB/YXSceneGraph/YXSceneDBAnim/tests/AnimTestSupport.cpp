#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/tests/AnimTestSupport.h"

#include "YXFrame/Dranny/Base/YXPersistResource.h"
#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXDirector.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"
#include "YXFrame/Persist/YXPersistCacheStrategy.h"
#include "YXFrame/Persist/YXPersistResourceManager.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/AnimResourceInterfaces.h"
#include "YXFrame/SceneDB/YXSceneGraph/source/SceneGraphSystem.h"
#include "YXFrame/SceneDB/YXSceneGraph/source/StringPool.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"
#include "YXFrame/Persist/YXPersistMemoryRecord.h"
#include "YXFrame/Persist/YXResManCOMDirector.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/ChannelType.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/SceneDBAnimClasses.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/SharedChannelCubicKeys.h"

#include <gtest/gtest.h>

#include <cstring>

namespace nYXSceneDBAnimTest {

using namespace nYXSceneDBAnim;

namespace {

constexpr uint32_t kRootType = 0x5EEDA001;
// Header word, resource count, object count and the root's type id.
constexpr size_t kContainerHeadBytes = 16;

// The plain strategy's arithmetic: blends without normalising unless asked,
// zeros as identity, and sampling of cubic keys element by element.
class cStandInStrategy
    : public cJBUnknownT<cJBCountKept, cJBFace<cIChannelStrategy, kIID_cIYXUnknown, kIID_cIChannelStrategy>> {
public:
    bool WeightedSum(cIChannelData* out, int32_t count, cIChannelData* const* data, const float* weights) override
    {
        SetIdentity(out);
        bool flag = false;
        for (int32_t index = 0; index < count; ++index) {
            Accumulate(out, data[index], weights[index], flag);
        }
        out->SetFlag(flag);
        return true;
    }
    bool Blend2(cIChannelData* out, cIChannelData* a, float weightA, cIChannelData* b, float weightB,
                bool normalise) override
    {
        if (normalise && weightA + weightB != 0.0f) {
            const float sum = weightA + weightB;
            weightA /= sum;
            weightB /= sum;
        }
        cIChannelData* const data[] = { a, b };
        const float weights[] = { weightA, weightB };
        return WeightedSum(out, 2, data, weights);
    }
    bool WeightedAverage(cIChannelData* out, int32_t count, cIChannelData* const* data, const float* weights,
                         bool) override
    {
        return WeightedSum(out, count, data, weights);
    }
    bool Invert(cIChannelData* out, cIChannelData* in) override
    {
        for (int32_t index = 0; index < out->GetType()->Dimension(); ++index) {
            out->SetComponent(-in->GetComponent(index), index);
        }
        return true;
    }
    void SetIdentity(cIChannelData* out) override
    {
        for (int32_t index = 0; index < out->GetType()->Dimension(); ++index) {
            out->SetComponent(0.0f, index);
        }
    }
    bool Sample(float tick, int32_t* hints, cIChannelData* out, cISharedChannel* channel) override
    {
        void* answer = nullptr;
        if (!channel || !channel->QueryInterface(kIID_cISharedChannelCubicKeys, &answer)) {
            return false;
        }
        auto* const keys = static_cast<cISharedChannelCubicKeys*>(answer);
        const int32_t elements = out->GetType()->NumElements();
        for (int32_t element = 0; element < elements; ++element) {
            float value = 0.0f;
            keys->EvaluateValue(tick, hints[element], element, value);
            out->SetComponent(value, element);
        }
        out->SetFlag(keys->SampleFlag());
        keys->Release();
        return true;
    }
    bool SampleCoherent(float, int32_t*, tCoherenceRecord*, tQuaternionF*, cISharedChannel*) override
    {
        return false;
    }
    bool ZeroSpan(cISharedChannelCubicKeys*, float, float, float, bool) override { return false; }

private:
    static void Accumulate(cIChannelData* out, cIChannelData* in, float weight, bool& flag)
    {
        for (int32_t index = 0; index < out->GetType()->Dimension(); ++index) {
            out->SetComponent(out->GetComponent(index) + weight * in->GetComponent(index), index);
        }
        flag = flag || (weight > 0.0f && in->GetFlag());
    }
};

cStandInStrategy gPlain;
cStandInStrategy gPosition;
cStandInStrategy gRotation;

cIYXUnknown* PlainStrategy() { return static_cast<cIChannelStrategy*>(&gPlain); }
cIYXUnknown* PositionStrategy() { return static_cast<cIChannelStrategy*>(&gPosition); }
cIYXUnknown* RotationStrategy() { return static_cast<cIChannelStrategy*>(&gRotation); }

class cTestRoot : public cYXPersistResource, public cIYXPersistResource2 {
public:
    cTestRoot() { SetKey(cYXPersistResourceKey(kRootType, 1, 1)); }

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
        if (mRead) {
            mRead(reader);
        }
    }
    cYXPersistTypeInfo TypeInfo() override { return cYXPersistTypeInfo("cTestRoot", kRootType, 1); }
    void WriteTo(cIYXPersistWriter& writer) override
    {
        if (mWrite) {
            mWrite(writer);
        }
    }
    cIYXPersistResource2* Resource() override { return this; }
    cIYXPersistResource* PersistResource() override { return this; }
    bool SaveIfModified() override { return true; }

    std::function<void(cIYXPersistWriter&)> mWrite;
    std::function<void(cIYXPersistReader&)> mRead;
};

// A solver stand-in: the chain only keeps and saves its strategy.
class cTestIKStrategy
    : public cJBUnknownT<cJBCountPlain, cJBFace<cIIKStrategy, kIID_cIYXUnknown, kIID_cIIKStrategy,
                                                kIID_cIYXPersistSerializable2>> {
public:
    void ReadFrom(cIYXPersistReader& reader) override
    {
        reader.GetTypeRecord();
        mValue = reader.GetUint32();
    }
    cYXPersistTypeInfo TypeInfo() override { return cYXPersistTypeInfo("cTestIKStrategy", kTestIKStrategyClass, 1); }
    void WriteTo(cIYXPersistWriter& writer) override
    {
        writer.SetTypeRecord(TypeInfo());
        writer.SetUint32(mValue);
    }

    uint32_t mValue = 0;
};

cIYXUnknown* CreateTestIKStrategy()
{
    return static_cast<cIIKStrategy*>(new cTestIKStrategy());
}

class cAnimTestDirector : public cJBCOMDllDirector {
public:
    cAnimTestDirector() { AddCls(kTestIKStrategyClass, CreateTestIKStrategy); }
    uint32_t GetDirectorID() override { return 0x7e57a500; }
};

} // namespace

void SetUpAnimClasses()
{
    static cYXFramework frameWork;
    static cAnimTestDirector testDirector;
    static const bool ready = [] {
        cDllCOMDirector* const director = nYXSceneDBAnim::GetDllCOMDirector();
        director->BindCls(kCLSID_cChannelStrategy, PlainStrategy);
        director->BindCls(kCLSID_cChannelStrategyXYZ, PositionStrategy);
        director->BindCls(kCLSID_cChannelStrategyQ, RotationStrategy);
        BindSceneDBAnimClasses();
        nYXSceneGraph::BindSceneGraphClasses();
        cYXCOM* const registry = new cYXCOM();
        registry->AddRef();
        YXRootCOMDirector()->AddDirector(YXResManCOMDirector());
        YXRootCOMDirector()->AddDirector(nYXSceneGraph::GetDllCOMDirector());
        YXRootCOMDirector()->AddDirector(director);
        YXRootCOMDirector()->AddDirector(&testDirector);
        cYXPersistResourceManager* const manager = new cYXPersistResourceManager();
        frameWork.AddSystemService(manager);
        manager->AddCacheStrategy(new cYXPersistCacheStrategyBasic());
        YXSetFrameWork(&frameWork);
        return static_cast<cIYXCOM&>(*registry).Init();
    }();
    ASSERT_TRUE(ready);
    YXSetFrameWork(&frameWork);
    nYXSceneGraph::StringPool()->Shutdown();
    nYXSceneGraph::StringPool()->Init();
}

uint32_t TestIKStrategyValue(cIYXUnknown* strategy)
{
    void* answer = nullptr;
    if (!strategy || !strategy->QueryInterface(kIID_cIIKStrategy, &answer)) {
        return 0;
    }
    auto* const double_ = static_cast<cTestIKStrategy*>(static_cast<cIIKStrategy*>(answer));
    const uint32_t value = double_->mValue;
    double_->Release();
    return value;
}

cJBAutoRefCount<cIYXPersistSerializable2> NewTestIKStrategy(uint32_t value)
{
    cJBAutoRefCount<cTestIKStrategy> strategy(new cTestIKStrategy());
    strategy->mValue = value;
    return cJBAutoRefCount<cIYXPersistSerializable2>(strategy);
}

cIYXUnknown* StandInStrategy(uint32_t classId)
{
    switch (classId) {
    case kCLSID_cChannelStrategy:
        return PlainStrategy();
    case kCLSID_cChannelStrategyXYZ:
        return PositionStrategy();
    default:
        return RotationStrategy();
    }
}

tBytes WriteBody(const std::function<void(cIYXPersistWriter&)>& write)
{
    SetUpAnimClasses();
    cJBAutoRefCount<cTestRoot> root(new cTestRoot());
    root->mWrite = write;
    cJBAutoRefCount<cRAMWriteRecord> record(new cRAMWriteRecord(cYXPersistResourceKey(kRootType, 1, 1)));
    cJBAutoRefCount<cYXPersistBinaryWriter> writer(new cYXPersistBinaryWriter());
    cRAMWriteRecord* const stream = record;
    writer->Write(root, stream, nullptr);
    const tBytes& bytes = record->Bytes();
    EXPECT_GE(bytes.size(), kContainerHeadBytes);
    return bytes.size() < kContainerHeadBytes ? tBytes() : tBytes(bytes.begin() + kContainerHeadBytes, bytes.end());
}

bool ReadBody(const tBytes& body, const std::function<void(cIYXPersistReader&)>& read)
{
    SetUpAnimClasses();
    cJBAutoRefCount<cTestRoot> root(new cTestRoot());
    root->mRead = read;
    cJBAutoRefCount<cRAMShadowRecord> record(new cRAMShadowRecord(cYXPersistResourceKey(kRootType, 1, 1)));
    tBytes& bytes = record->Bytes();
    PutU32(bytes, kYXPersistContainerHeader);
    PutU32(bytes, 0);
    PutU32(bytes, 1);
    PutU32(bytes, kRootType);
    Append(bytes, body);
    cJBAutoRefCount<cYXPersistBinaryReader> reader(new cYXPersistBinaryReader());
    cRAMShadowRecord* const stream = record;
    return reader->Read(root, stream, nullptr);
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

void PutF32(tBytes& bytes, float value)
{
    uint32_t word = 0;
    std::memcpy(&word, &value, sizeof(word));
    PutU32(bytes, word);
}

void Append(tBytes& bytes, const tBytes& more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
}

} // namespace nYXSceneDBAnimTest
