#include "YXFrame/Sound/System/YXSoundClasses.h"

#include "YXFrame/Sound/System/YXSndCaches.h"
#include "YXFrame/Sound/System/YXSndDataSources.h"
#include "YXFrame/Sound/System/YXSndEvent.h"
#include "YXFrame/Sound/System/YXSndMgr.h"
#include "YXFrame/Sound/System/YXSndSys.h"

namespace {

cIYXUnknown* NewSoundSystemObject()
{
    return static_cast<cIYXSndSys*>(new cYXSndSys());
}

cIYXUnknown* NewSoundManagerObject()
{
    return static_cast<cIYXSndMgr*>(new cYXSndMgr());
}

cIYXUnknown* NewSegmentDataSourceCreatorObject()
{
    return static_cast<cIYXSndDataSourceCreator*>(new cYXSndSegmentDataSourceCreator());
}

cIYXUnknown* NewOrvoSourceObject()
{
    return static_cast<cIYXSndDataSource*>(new cWaveOrvo());
}

cIYXUnknown* NewWaveSourceObject()
{
    return static_cast<cIYXSndDataSource*>(new cYXWave());
}

cIYXUnknown* NewPropertyCacheObject()
{
    return static_cast<cIYXSndPropertyCache*>(new cYXSndPropertyCache());
}

cIYXUnknown* NewDefaultEventHandlerObject()
{
    return static_cast<cIYXSndEventHandler*>(new cYXSndDefaultEventHandler());
}

cIYXUnknown* NewInstanceCacheObject()
{
    return static_cast<cIYXSndInstanceCache*>(new cYXSndInstanceCache());
}

} // namespace

bool YXBindSoundSystemClasses(cJBCOMDllDirector& director)
{
    const struct {
        uint32_t classId;
        tYXClassFactory factory;
    } rows[] = {
        { kCLSID_cYXSndSys, NewSoundSystemObject },
        { kCLSID_cYXSndMgr, NewSoundManagerObject },
        { kCLSID_cYXSndSegmentDataSourceCreator, NewSegmentDataSourceCreatorObject },
        { kCLSID_cWaveOrvo, NewOrvoSourceObject },
        { kCLSID_cYXWave, NewWaveSourceObject },
        { kCLSID_cYXSndPropertyCache, NewPropertyCacheObject },
        { kCLSID_cYXSndDefaultEventHandler, NewDefaultEventHandlerObject },
        { kCLSID_cYXSndInstanceCache, NewInstanceCacheObject },
        // The event registers under the id its class answers.
        { cYXSndEventStd::ClassID(), CreateSoundEventObject },
    };
    bool bound = true;
    for (const auto& row : rows) {
        bound = director.BindCls(row.classId, row.factory) && bound;
    }
    return bound;
}
