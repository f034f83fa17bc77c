#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/SharedChannel.h"

#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/AnimCommon.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/AnimNames.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/AnimResourceInterfaces.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/SharedChannelCubicKeys.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/SharedChannelFunctionHair.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/SharedChannelUniformFrames.h"

namespace nYXSceneDBAnim {

namespace {

constexpr uint32_t kSharedChannelVersion = 8;

} // namespace

template <class Interface, uint32_t... OwnIds>
void cSharedChannel<Interface, OwnIds...>::SetName(const char* name)
{
    mName.FromChar(name ? name : "");
    mMirrorName = MirrorName(mName.ToChar());
    mNameId = HashNameNoCase(mName.ToChar());
    mMirrorNameId = HashNameNoCase(mMirrorName.ToChar());
}

template <class Interface, uint32_t... OwnIds>
cIIKChain* cSharedChannel<Interface, OwnIds...>::WalkIKChains(int32_t& index)
{
    index = -1;
    if (mIKChainName.Strlen() == 0) {
        return nullptr;
    }
    cIYXPersistResource2* const resource = Resource();
    void* answer = nullptr;
    if (!resource || !resource->QueryInterface(kIID_cIAnimResource, &answer)) {
        return nullptr;
    }
    const cJBAutoRefCount<cIAnimResource> animResource = AdoptReference<cIAnimResource>(answer);
    int32_t visited = 0;
    for (int32_t targetIndex = 0; targetIndex < animResource->NumTargets(); ++targetIndex) {
        cIAnimTarget* const target = animResource->GetTarget(targetIndex);
        if (!target) {
            continue;
        }
        for (int32_t chainIndex = 0; chainIndex < target->NumIKChains(); ++chainIndex, ++visited) {
            cIIKChain* const chain = target->GetIKChain(chainIndex);
            const char* const chainName = chain ? chain->GetFirstBoneName() : nullptr;
            if (chainName && mIKChainName.CompareTo(chainName, false) == 0) {
                index = visited;
                return chain;
            }
        }
    }
    return nullptr;
}

template <class Interface, uint32_t... OwnIds>
int32_t cSharedChannel<Interface, OwnIds...>::IKChainIndex()
{
    int32_t index = -1;
    WalkIKChains(index);
    return index;
}

template <class Interface, uint32_t... OwnIds>
cIIKChain* cSharedChannel<Interface, OwnIds...>::FindIKChain()
{
    int32_t index = -1;
    return WalkIKChains(index);
}

template <class Interface, uint32_t... OwnIds>
void cSharedChannel<Interface, OwnIds...>::WriteBaseRecord(cIYXPersistWriter& writer)
{
    writer.SetTypeRecord(cYXPersistTypeInfo("cSharedChannel", kTypeID_cSharedChannel, kSharedChannelVersion));
    writer.SetYXString(mName);
    writer.SetUint32(mNameId);
    writer.SetUint32(mMirrorNameId);
    writer.SetObject(mType);
    writer.SetUint32(mKind);
    writer.SetYXString(mIKChainName);
    writer.SetUint32(mConstant ? 1 : 0);
}

template <class Interface, uint32_t... OwnIds>
void cSharedChannel<Interface, OwnIds...>::ReadBaseRecord(cIYXPersistReader& reader)
{
    reader.GetTypeRecord();
    reader.GetYXString(mName);
    mMirrorName = MirrorName(mName.ToChar());
    mNameId = reader.GetUint32();
    mMirrorNameId = reader.GetUint32();
    void* answer = nullptr;
    reader.GetObject(kIID_cIChannelType, &answer);
    const cJBAutoRefCount<cIChannelType> type = AdoptReference<cIChannelType>(answer);
    mKind = reader.GetUint32();
    reader.GetYXString(mIKChainName);
    mConstant = reader.GetUint32() != 0;
    if (type) {
        this->SetChannelType(type, mKind);
    }
}

template class cSharedChannel<cISharedChannelUniformFrames, kIID_cISharedChannelUniformFrames>;
template class cSharedChannel<cISharedChannelFunctionHair, kIID_cISharedChannelFunctionHair,
                              kIID_cISharedChannelFunction>;
template class cSharedChannel<cISharedChannelCubicKeys, kIID_cISharedChannelCubicKeys>;

} // namespace nYXSceneDBAnim
