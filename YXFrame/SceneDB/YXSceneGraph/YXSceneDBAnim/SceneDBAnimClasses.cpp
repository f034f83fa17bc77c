#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/SceneDBAnimClasses.h"

#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/AnimResource.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/AnimTarget.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/ChannelType.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/EventKeys.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/IKChain.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/SharedChannelCubicKeys.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/SharedChannelFunctionHair.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/SharedChannelUniformFrames.h"

namespace nYXSceneDBAnim {

namespace {

// The channel types hand out their one instance.
cIYXUnknown* SharedChannelTypeF1() { return ChannelTypeF1(); }
cIYXUnknown* SharedChannelTypeF2() { return ChannelTypeF2(); }
cIYXUnknown* SharedChannelTypeF3() { return ChannelTypeF3(); }
cIYXUnknown* SharedChannelTypeF4() { return ChannelTypeF4(); }
cIYXUnknown* SharedChannelTypeXYZ() { return ChannelTypeXYZ(); }
cIYXUnknown* SharedChannelTypeQ() { return ChannelTypeQ(); }

cIYXUnknown* NewChannelData()
{
    return static_cast<cIChannelData*>(new cChannelData());
}

cIYXUnknown* NewSharedChannelUniformFrames()
{
    return static_cast<cISharedChannelUniformFrames*>(new cSharedChannelUniformFrames());
}

cIYXUnknown* NewSharedChannelFunctionHair()
{
    return static_cast<cISharedChannelFunctionHair*>(new cSharedChannelFunctionHair());
}

cIYXUnknown* NewSharedChannelCubicKeys()
{
    return static_cast<cISharedChannelCubicKeys*>(new cSharedChannelCubicKeys());
}

cIYXUnknown* NewEventKey() { return static_cast<cIEventKey*>(new cEventKey()); }
cIYXUnknown* NewEventKeyList() { return static_cast<cIEventKeyList*>(new cEventKeyList()); }
cIYXUnknown* NewEventChannel() { return static_cast<cIEventChannel*>(new cEventChannel()); }
cIYXUnknown* NewEventHandler() { return static_cast<cIEventHandler*>(new cEventHandler()); }
cIYXUnknown* NewIKChain() { return static_cast<cIIKChain*>(new cIKChain()); }
cIYXUnknown* NewIKTarget() { return static_cast<cIIKTarget*>(new cIKTarget()); }
cIYXUnknown* NewAnimTarget() { return static_cast<cIAnimTarget*>(new cAnimTarget()); }
cIYXUnknown* NewAnimResource() { return static_cast<cIAnimResource*>(new cAnimResource()); }

} // namespace

bool BindSceneDBAnimClasses()
{
    cDllCOMDirector* const director = GetDllCOMDirector();
    bool bound = true;
    bound = director->BindCls(kCLSID_cChannelTypeF1, SharedChannelTypeF1) && bound;
    bound = director->BindCls(kCLSID_cChannelTypeF2, SharedChannelTypeF2) && bound;
    bound = director->BindCls(kCLSID_cChannelTypeF3, SharedChannelTypeF3) && bound;
    bound = director->BindCls(kCLSID_cChannelTypeF4, SharedChannelTypeF4) && bound;
    bound = director->BindCls(kCLSID_cChannelTypeXYZ, SharedChannelTypeXYZ) && bound;
    bound = director->BindCls(kCLSID_cChannelTypeQ, SharedChannelTypeQ) && bound;
    bound = director->BindCls(kCLSID_cChannelData, NewChannelData) && bound;
    bound = director->BindCls(kCLSID_cSharedChannelUniformFrames, NewSharedChannelUniformFrames) && bound;
    bound = director->BindCls(kCLSID_cSharedChannelFunctionHair, NewSharedChannelFunctionHair) && bound;
    bound = director->BindCls(kCLSID_cSharedChannelCubicKeys, NewSharedChannelCubicKeys) && bound;
    bound = director->BindCls(kCLSID_cEventKey, NewEventKey) && bound;
    bound = director->BindCls(kCLSID_cEventKeyList, NewEventKeyList) && bound;
    bound = director->BindCls(kCLSID_cEventChannel, NewEventChannel) && bound;
    bound = director->BindCls(kCLSID_cEventHandler, NewEventHandler) && bound;
    bound = director->BindCls(kCLSID_cIKChain, NewIKChain) && bound;
    bound = director->BindCls(kCLSID_cIKTarget, NewIKTarget) && bound;
    bound = director->BindCls(kCLSID_cAnimTarget, NewAnimTarget) && bound;
    bound = director->BindCls(kCLSID_cAnimResource, NewAnimResource) && bound;
    return bound;
}

} // namespace nYXSceneDBAnim
