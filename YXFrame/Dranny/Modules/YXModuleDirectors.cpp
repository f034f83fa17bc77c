#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"

#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Dranny/Base/JBLanguageManager.h"
#include "YXFrame/Dranny/Events/YXEventReflector.h"
#include "YXFrame/Dranny/Events/YXEventSystem.h"
#include "YXFrame/Dranny/Events/YXInputDeviceMap.h"
#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Dranny/Messaging/YXMessage.h"
#include "YXFrame/Dranny/Messaging/YXMessageDirector.h"
#include "YXFrame/Dranny/Messaging/YXMessageServer.h"
#include "YXFrame/Dranny/Messaging/YXOldMessageServer.h"
#include "YXFrame/Dranny/Messaging/YXRealtimeDebug.h"
#include "YXFrame/Dranny/PropertySets/YXPropertyManager.h"
#include "YXFrame/Dranny/PropertySets/YXPropertySet.h"
#include "YXFrame/Dranny/PropertySets/YXPropertySetResource.h"
#include "YXFrame/Dranny/PropertySets/YXTypedValue.h"
#include "YXFrame/Dranny/PropertySets/YXXmlParser.h"
#include "YXFrame/Dranny/PropertySets/YXXmlWriter.h"

#include <map>
#include <memory>

namespace {

// ---- Directors that modules above the framework keep -----------------------------

struct cModuleSlot {
    tYXModuleDirectorAccessor accessor = nullptr;
    cJBCOMDllDirector* taken = nullptr;
};

bool IsProvidedTable(const sYXClassTable& table)
{
    return &table == &kClassTable_nYXCommandParser_cDllCOMDirector || &table == &kClassTable_cYXResManCOMDirector;
}

std::map<const sYXClassTable*, cModuleSlot>& ModuleSlots()
{
    static std::map<const sYXClassTable*, cModuleSlot> slots;
    return slots;
}

// The director the tree attaches for a provided table; the slot is taken
// from then on.
cJBCOMDllDirector* SlotDirector(const sYXClassTable& table)
{
    cModuleSlot& slot = ModuleSlots()[&table];
    if (!slot.taken) {
        if (slot.accessor) {
            slot.taken = slot.accessor();
        }
        if (!slot.taken) {
            // Lives as long as the process, as every director does.
            static std::vector<std::unique_ptr<cYXTableCOMDirector>> standIns;
            class cStandIn : public cYXTableCOMDirector {
            public:
                explicit cStandIn(const sYXClassTable& classTable) : cYXTableCOMDirector(classTable)
                {
                    RegisterClassTable();
                }
            };
            standIns.push_back(std::make_unique<cStandIn>(table));
            slot.taken = standIns.back().get();
        }
    }
    return slot.taken;
}

// ---- Factories of the framework classes in the application's table ---------------

cIYXUnknown* NewLanguageManager()
{
    return static_cast<cIYXSystemService*>(new cJBLanguageManager());
}

cIYXUnknown* NewOldMessageServer()
{
    return static_cast<cIYXSystemService*>(new cYXMessageServer());
}

cIYXUnknown* NewFile()
{
    return new cJBFile();
}

cIYXUnknown* NewPropertySetFactory()
{
    return static_cast<cIYXPersistResourceFactory*>(new cYXPropertySetFactory());
}

void AddService(cIYXFrameWork* frameWork, cIYXSystemService* service)
{
    if (frameWork && service) {
        frameWork->AddSystemService(service);
    }
}

} // namespace

bool YXProvideModuleDirector(const sYXClassTable& table, tYXModuleDirectorAccessor accessor)
{
    if (!IsProvidedTable(table) || !accessor) {
        return false;
    }
    cModuleSlot& slot = ModuleSlots()[&table];
    if (slot.taken) {
        return false;
    }
    slot.accessor = accessor;
    return true;
}

// ---- cYXTableCOMDirector ----------------------------------------------------------

cYXTableCOMDirector::cYXTableCOMDirector(const sYXClassTable& table) : mTable(table) {}

uint32_t cYXTableCOMDirector::GetDirectorID()
{
    return mTable.directorId;
}

void cYXTableCOMDirector::RegisterClassTable()
{
    YXRegisterClassTable(*this, mTable);
}

cIYXCOM* cYXTableCOMDirector::Registry(cIYXCOM* given)
{
    return given ? given : GetCOM();
}

cIYXFrameWork* cYXTableCOMDirector::FrameWork()
{
    return GetFrameWork() ? GetFrameWork() : YXFrameWork();
}

bool cYXTableCOMDirector::CreateService(cIYXCOM* registry, uint32_t classId)
{
    cIYXFrameWork* const frameWork = FrameWork();
    void* out = nullptr;
    if (!registry || !frameWork || !registry->GetClassObject(classId, kIID_cIYXSystemService, &out)) {
        return false;
    }
    auto* const service = static_cast<cIYXSystemService*>(out);
    const bool added = frameWork->AddSystemService(service);
    service->Release();
    return added;
}

bool cYXTableCOMDirector::CreateServiceThrough(cIYXCOM* registry, uint32_t classId, uint32_t ownIid)
{
    cIYXFrameWork* const frameWork = FrameWork();
    void* own = nullptr;
    if (!registry || !frameWork || !registry->GetClassObject(classId, ownIid, &own)) {
        return false;
    }
    auto* const object = static_cast<cIYXUnknown*>(own);
    void* out = nullptr;
    bool added = false;
    // The object is handed to the framework through its service interface:
    // the pointer of its own interface is not a service pointer.
    if (object->QueryInterface(kIID_cIYXSystemService, &out)) {
        auto* const service = static_cast<cIYXSystemService*>(out);
        added = frameWork->AddSystemService(service);
        service->Release();
    }
    object->Release();
    return added;
}

cIYXSystemService* cYXBuilderTableCOMDirector::BuildService()
{
    if (!mBuilder) {
        return nullptr;
    }
    cIYXSystemService* const service = mBuilder();
    AddService(FrameWork(), service);
    return service;
}

// ---- The game application director -------------------------------------------------

cQVAppFWCOMDirector::cQVAppFWCOMDirector() : cYXTableCOMDirector(kClassTable_cQVAppFWCOMDirector)
{
    RegisterClassTable();
    BindCls(kCLSID_cJBLanguageManager, NewLanguageManager);
    BindCls(kCLSID_cYXMessageServer, NewOldMessageServer);
    BindCls(kCLSID_cJBFile, NewFile);
    BindCls(kCLSID_cYXPropertySetFactory, NewPropertySetFactory);

    AddDirector(JBMessageCOMDirector());
    AddDirector(nQVSG::GetDllCOMDirector());
    AddDirector(QVCommonCOMDirector());
    AddDirector(QVUICommonCOMDirector());
    AddDirector(nYXEvent::GetEventCOMDirector());
    AddDirector(nYXCompGeom::GetDllCOMDirector());
    AddDirector(nYXGraphic4::GetDllCOMDirector());
    AddDirector(nYXGraphic4::GetDraw2DDLLCOMDirector());
    AddDirector(QVUICOMDirector());
    AddDirector(QVPersistCOMDirector());
    AddDirector(QVMirlCOMDirector());
    AddDirector(nPathPlanner::GetPathPlanCOMDirector());
    AddDirector(YXExpatCOMDirector());
    AddDirector(QVWebCOMDirector());
    AddDirector(QVLumoCOMDirector());
    AddDirector(YXWexelCOMDirector());
    AddDirector(YXLua5COMDirector());
}

bool cQVAppFWCOMDirector::OnStart(cIYXCOM* given)
{
    cIYXCOM* const registry = Registry(given);
    CreateService(registry, kCLSID_cJBLanguageManager);
    CreateService(registry, kCLSID_cYXMessageServer);
    CreateService(registry, kCLSID_cYXMessageServer2);

    nYXEvent::GetEventCOMDirector()->OnStart(registry);
    nYXCompGeom::GetDllCOMDirector()->OnStart(registry);
    nYXGraphic4::GetDllCOMDirector()->OnStart(registry);
    nYXGraphic4::GetDraw2DDLLCOMDirector()->OnStart(registry);
    nQVSG::GetDllCOMDirector()->OnStart(registry);
    QVUICOMDirector()->OnStart(registry);
    QVPersistCOMDirector()->OnStart(registry);
    QVMirlCOMDirector()->OnStart(registry);
    nPathPlanner::GetPathPlanCOMDirector()->OnStart(registry);
    YXExpatCOMDirector()->OnStart(registry);
    QVWebCOMDirector()->OnStart(registry);

    QVCommonCOMDirector()->OnStart(registry);
    QVLumoCOMDirector()->OnStart(registry);
    YXLua5COMDirector()->OnStart(registry);

    constexpr uint32_t kCLSID_cQVMaterialCatalog = 0x8c6965a7;
    CreateService(registry, kCLSID_cQVMaterialCatalog);
    YXWexelCOMDirector()->OnStart(registry);

    auto* const display = new cYXRealtimeDebugDisplay();
    display->AddRef();
    AddService(FrameWork(), display);
    display->Release();

    constexpr uint32_t kCLSID_cQVGameTipService = 0x51814215;
    constexpr uint32_t kCLSID_cQVTradeableRewardsService = 0x7181c501;
    CreateService(registry, kCLSID_cQVGameTipService);
    CreateService(registry, kCLSID_cQVTradeableRewardsService);
    return true;
}

cQVAppFWCOMDirector* QVAppFWCOMDirector()
{
    static cQVAppFWCOMDirector director;
    return &director;
}

// ---- The scene branch ---------------------------------------------------------------

namespace nQVSG {

cDllCOMDirector::cDllCOMDirector() : cYXBuilderTableCOMDirector(kClassTable_nQVSG_cDllCOMDirector)
{
    AddDirector(nYXCompGeom::GetDllCOMDirector());
    AddDirector(nYXNumerics::GetDllCOMDirector());
    AddDirector(nYXSceneGraph::GetDllCOMDirector());
    AddDirector(nYXSceneDBAnim::GetDllCOMDirector());
    AddDirector(nQVWorld::GetDllCOMDirector());
    AddDirector(QVEffectsCOMDirector());
    RegisterClassTable();
}

bool cDllCOMDirector::OnStart(cIYXCOM* given)
{
    cIYXCOM* const registry = Registry(given);
    nYXSceneGraph::GetDllCOMDirector()->OnStart(registry);
    nYXSceneDBAnim::GetDllCOMDirector()->OnStart(registry);
    // The game scene system is built directly, not by class id.
    if (cIYXSystemService* const sceneSystem = BuildService()) {
        sceneSystem->Release();
    }
    constexpr uint32_t kCLSID_cQVCustomContentSupport = 0xec59ab08;
    CreateService(registry, kCLSID_cQVCustomContentSupport);
    return true;
}

cDllCOMDirector* GetDllCOMDirector()
{
    static cDllCOMDirector director;
    return &director;
}

} // namespace nQVSG

namespace nYXCompGeom {

cDllCOMDirector::cDllCOMDirector() : cYXTableCOMDirector(kClassTable_nYXCompGeom_cDllCOMDirector)
{
    RegisterClassTable();
}

cDllCOMDirector* GetDllCOMDirector()
{
    static cDllCOMDirector director;
    return &director;
}

} // namespace nYXCompGeom

namespace nYXNumerics {

cDllCOMDirector::cDllCOMDirector() : cYXTableCOMDirector(kClassTable_nYXNumerics_cDllCOMDirector)
{
    RegisterClassTable();
}

cDllCOMDirector* GetDllCOMDirector()
{
    static cDllCOMDirector director;
    return &director;
}

} // namespace nYXNumerics

namespace nYXSceneGraph {

cDllCOMDirector::cDllCOMDirector() : cYXTableCOMDirector(kClassTable_nYXSceneGraph_cDllCOMDirector)
{
    AddDirector(SlotDirector(kClassTable_nYXCommandParser_cDllCOMDirector));
    RegisterClassTable();
}

bool cDllCOMDirector::OnStart(cIYXCOM* given)
{
    constexpr uint32_t kCLSID_cSceneGraphSystem = 0x65074b5e;
    CreateService(Registry(given), kCLSID_cSceneGraphSystem);
    return true;
}

cDllCOMDirector* GetDllCOMDirector()
{
    static cDllCOMDirector director;
    return &director;
}

} // namespace nYXSceneGraph

namespace nYXSceneDBAnim {

cDllCOMDirector::cDllCOMDirector() : cYXTableCOMDirector(kClassTable_nYXSceneDBAnim_cDllCOMDirector)
{
    RegisterClassTable();
}

bool cDllCOMDirector::OnStart(cIYXCOM* given)
{
    constexpr uint32_t kCLSID_cSceneDBAnimSystem = 0x5afeed72;
    CreateService(Registry(given), kCLSID_cSceneDBAnimSystem);
    return true;
}

cDllCOMDirector* GetDllCOMDirector()
{
    static cDllCOMDirector director;
    return &director;
}

} // namespace nYXSceneDBAnim

namespace nQVWorld {

cDllCOMDirector::cDllCOMDirector() : cYXTableCOMDirector(kClassTable_nQVWorld_cDllCOMDirector)
{
    RegisterClassTable();
}

cDllCOMDirector* GetDllCOMDirector()
{
    static cDllCOMDirector director;
    return &director;
}

} // namespace nQVWorld

cQVEffectsCOMDirector::cQVEffectsCOMDirector() : cYXTableCOMDirector(kClassTable_cQVEffectsCOMDirector)
{
    RegisterClassTable();
}

cQVEffectsCOMDirector* QVEffectsCOMDirector()
{
    static cQVEffectsCOMDirector director;
    return &director;
}

// ---- Common game services and UI ----------------------------------------------------

cQVCommonCOMDirector::cQVCommonCOMDirector() : cYXTableCOMDirector(kClassTable_cQVCommonCOMDirector)
{
    RegisterClassTable();
}

bool cQVCommonCOMDirector::OnStart(cIYXCOM* given)
{
    cIYXCOM* const registry = Registry(given);
    constexpr uint32_t kServices[] = {
        0x4af76d96, // cQVCommonSystem
        0x2a490dda, // cQVCheatSystem
        0x4c8cc5b8, // cQVPatternCatalog
        0xcdb467b8, // cQVContentRegistry
    };
    for (const uint32_t classId : kServices) {
        CreateService(registry, classId);
    }
    return true;
}

cQVCommonCOMDirector* QVCommonCOMDirector()
{
    static cQVCommonCOMDirector director;
    return &director;
}

cQVUICommonCOMDirector::cQVUICommonCOMDirector() : cYXTableCOMDirector(kClassTable_cQVUICommonCOMDirector)
{
    RegisterClassTable();
}

cQVUICommonCOMDirector* QVUICommonCOMDirector()
{
    static cQVUICommonCOMDirector director;
    return &director;
}

// ---- Event system -------------------------------------------------------------------

namespace nYXEvent {

cEventCOMDirector::cEventCOMDirector() : cYXTableCOMDirector(kClassTable_nYXEvent_cEventCOMDirector)
{
    RegisterClassTable();
    BindCls(kCLSID_cEventSystemService, cEventSystemService::Create);
    BindCls(kCLSID_cInputDeviceMap, cInputDeviceMap::Create);
    BindCls(kCLSID_cYXEventReflector, cYXEventReflector::Create);
}

bool cEventCOMDirector::OnStart(cIYXCOM* given)
{
    CreateService(Registry(given), kCLSID_cEventSystemService);
    return true;
}

cEventCOMDirector* GetEventCOMDirector()
{
    static cEventCOMDirector director;
    return &director;
}

} // namespace nYXEvent

// ---- Graphics and drawing -----------------------------------------------------------

namespace nYXGraphic4 {

cDllCOMDirector::cDllCOMDirector() : cYXTableCOMDirector(kClassTable_nYXGraphic4_cDllCOMDirector)
{
    RegisterClassTable();
}

bool cDllCOMDirector::OnStart(cIYXCOM* given)
{
    cIYXCOM* const registry = Registry(given);
    constexpr uint32_t kCLSID_cCanvasW32 = 0xbb637286;
    constexpr uint32_t kCLSID_cGraphicSystemDX = 0x855227cd;
    CreateService(registry, kCLSID_cCanvasW32);
    CreateService(registry, kCLSID_cGraphicSystemDX);
    return true;
}

cDraw2DDLLCOMDirector::cDraw2DDLLCOMDirector() : cYXTableCOMDirector(kClassTable_nYXGraphic4_cDraw2DDLLCOMDirector)
{
    RegisterClassTable();
    AddDirector(FontCOMDirector());
    AddDirector(YXDrawCOMDirector());
}

bool cDraw2DDLLCOMDirector::OnStart(cIYXCOM* given)
{
    cIYXCOM* const registry = Registry(given);
    constexpr uint32_t kCLSID_cYXGraphicSystem = 0x20732180;
    constexpr uint32_t kCLSID_cYXCanvas = 0x445fabbb;
    constexpr uint32_t kCLSID_cDraw2DSystemService = 0x4c9282f8;
    constexpr uint32_t kIID_cIDraw2DSystemService = 0x4c9282f2;
    CreateService(registry, kCLSID_cYXGraphicSystem);
    CreateService(registry, kCLSID_cYXCanvas);
    CreateServiceThrough(registry, kCLSID_cDraw2DSystemService, kIID_cIDraw2DSystemService);
    FontCOMDirector()->OnStart(registry);
    YXDrawCOMDirector()->OnStart(registry);
    return true;
}

cDllCOMDirector* GetDllCOMDirector()
{
    static cDllCOMDirector director;
    return &director;
}

cDraw2DDLLCOMDirector* GetDraw2DDLLCOMDirector()
{
    static cDraw2DDLLCOMDirector director;
    return &director;
}

} // namespace nYXGraphic4

cFontCOMDirector::cFontCOMDirector() : cYXTableCOMDirector(kClassTable_cFontCOMDirector)
{
    RegisterClassTable();
}

bool cFontCOMDirector::OnStart(cIYXCOM* given)
{
    constexpr uint32_t kCLSID_cYXFontSys = 0x20673960;
    CreateService(Registry(given), kCLSID_cYXFontSys);
    return true;
}

cFontCOMDirector* FontCOMDirector()
{
    static cFontCOMDirector director;
    return &director;
}

cYXDrawCOMDirector::cYXDrawCOMDirector() : cYXTableCOMDirector(kClassTable_cYXDrawCOMDirector)
{
    RegisterClassTable();
}

bool cYXDrawCOMDirector::OnStart(cIYXCOM* given)
{
    constexpr uint32_t kCLSID_cYXDrawSystem = 0xab2ea3aa;
    CreateService(Registry(given), kCLSID_cYXDrawSystem);
    return true;
}

cYXDrawCOMDirector* YXDrawCOMDirector()
{
    static cYXDrawCOMDirector director;
    return &director;
}

// ---- Game UI and windows ------------------------------------------------------------

cQVUICOMDirector::cQVUICOMDirector() : cYXTableCOMDirector(kClassTable_cQVUICOMDirector)
{
    AddDirector(YXScriptCOMDirector());
    AddDirector(YXUIScriptCOMDirector());
    AddDirector(YXWinCOMDirector());
    AddDirector(YXXmlUtilsCOMDirector());
    RegisterClassTable();
}

bool cQVUICOMDirector::OnStart(cIYXCOM* given)
{
    cIYXCOM* const registry = Registry(given);
    if (cIYXFrameWork* const frameWork = FrameWork()) {
        frameWork->AddHook(this);
    }
    YXWinCOMDirector()->OnStart(registry);
    YXScriptCOMDirector()->OnStart(registry);
    YXUIScriptCOMDirector()->OnStart(registry);
    YXXmlUtilsCOMDirector()->OnStart(registry);
    constexpr uint32_t kServices[] = {
        0x77aa34e6, // cYXWinProcMgr
        0x7834ba24, // cQVUIPaintingService
        0xebd09b02, // cQVUIServiceManager
        0xac0874d8, // cYXWinDragAndDropManager
        0x8b0c79d6, // cQVMainToolbar
    };
    for (const uint32_t classId : kServices) {
        CreateService(registry, classId);
    }
    return true;
}

bool cQVUICOMDirector::PostAppInit()
{
    cIYXFrameWork* const frameWork = FrameWork();
    if (!frameWork) {
        return true;
    }
    bool livePIP = false;
    void* out = nullptr;
    if (frameWork->GetSystemService(kServiceID_cYXPropertyManager, kIID_cIYXPropertySetString, &out)) {
        auto* const properties = static_cast<cIYXPropertySetT<cKeyStringTraitsT>*>(out);
        AnyBoolean value;
        if (properties->GetProperty(ibasic_string("livePIP"), value)) {
            livePIP = value.mValue;
        }
        properties->Release();
    }
    out = nullptr;
    if (frameWork->GetSystemService(kServiceID_cYXMessageServer2, kIID_cIYXMessageServer2, &out)) {
        auto* const server = static_cast<cIYXMessageServer2*>(out);
        void* made = nullptr;
        if (server->CreateMessage(kCLSID_cJBMessage2Standard, kIID_cIYXMessage2Standard, &made)) {
            auto* const message = static_cast<cIYXMessage2Standard*>(made);
            message->SetType(kMessageType_LivePIP);
            message->SetData1(livePIP ? 1 : 0);
            server->MessagePost(message, false);
            message->Release();
        }
        server->Release();
    }
    return true;
}

cQVUICOMDirector* QVUICOMDirector()
{
    static cQVUICOMDirector director;
    return &director;
}

cYXScriptCOMDirector::cYXScriptCOMDirector() : cYXTableCOMDirector(kClassTable_cYXScriptCOMDirector)
{
    RegisterClassTable();
}

cYXScriptCOMDirector* YXScriptCOMDirector()
{
    static cYXScriptCOMDirector director;
    return &director;
}

cYXUIScriptCOMDirector::cYXUIScriptCOMDirector() : cYXTableCOMDirector(kClassTable_cYXUIScriptCOMDirector)
{
    RegisterClassTable();
}

bool cYXUIScriptCOMDirector::OnStart(cIYXCOM* given)
{
    constexpr uint32_t kCLSID_cYXUIScriptService = 0xfa3562fb;
    CreateService(Registry(given), kCLSID_cYXUIScriptService);
    return true;
}

cYXUIScriptCOMDirector* YXUIScriptCOMDirector()
{
    static cYXUIScriptCOMDirector director;
    return &director;
}

cYXWinCOMDirector::cYXWinCOMDirector() : cYXTableCOMDirector(kClassTable_cYXWinCOMDirector)
{
    AddDirector(YXWin32COMDirector());
    RegisterClassTable();
}

bool cYXWinCOMDirector::OnStart(cIYXCOM* given)
{
    cIYXCOM* const registry = Registry(given);
    if (cIYXFrameWork* const frameWork = FrameWork()) {
        frameWork->AddHook(this);
    }
    constexpr uint32_t kCLSID_cYXWinMgrW32 = 0x84174448;
    constexpr uint32_t kCLSID_cYXWinCtrlMgr = 0xc2c2eb0f;
    CreateService(registry, kCLSID_cYXWinMgrW32);
    CreateService(registry, kCLSID_cYXWinCtrlMgr);
    return true;
}

cYXWinCOMDirector* YXWinCOMDirector()
{
    static cYXWinCOMDirector director;
    return &director;
}

cYXWin32COMDirector::cYXWin32COMDirector() : cYXTableCOMDirector(kClassTable_cYXWin32COMDirector)
{
    RegisterClassTable();
}

cYXWin32COMDirector* YXWin32COMDirector()
{
    static cYXWin32COMDirector director;
    return &director;
}

// ---- Persistence --------------------------------------------------------------------

cQVPersistCOMDirector::cQVPersistCOMDirector() : cYXBuilderTableCOMDirector(kClassTable_cQVPersistCOMDirector)
{
    AddDirector(SlotDirector(kClassTable_cYXResManCOMDirector));
    AddDirector(YXResourceCOMDirectorW32());
    if (cImbroCOMDirector* const imbro = ImbroCOMDirector()) {
        AddDirector(imbro);
    }
    RegisterClassTable();
}

bool cQVPersistCOMDirector::OnStart(cIYXCOM*)
{
    // The game persist system is built directly and serves under the
    // resource manager's service id; it also idles.
    if (cIYXSystemService* const persistSystem = BuildService()) {
        if (cIYXFrameWork* const frameWork = FrameWork()) {
            frameWork->AddToOnIdle(persistSystem);
        }
        persistSystem->Release();
    }
    return true;
}

cQVPersistCOMDirector* QVPersistCOMDirector()
{
    static cQVPersistCOMDirector director;
    return &director;
}

cYXResourceCOMDirectorW32::cYXResourceCOMDirectorW32() : cYXTableCOMDirector(kClassTable_cYXResourceCOMDirectorW32)
{
    RegisterClassTable();
}

cYXResourceCOMDirectorW32* YXResourceCOMDirectorW32()
{
    static cYXResourceCOMDirectorW32 director;
    return &director;
}

cImbroCOMDirector::cImbroCOMDirector() : cYXTableCOMDirector(kClassTable_cImbroCOMDirector)
{
    RegisterClassTable();
}

cImbroCOMDirector* ImbroCOMDirector()
{
    static cImbroCOMDirector director;
    return &director;
}

// ---- Simulation ---------------------------------------------------------------------

cQVMirlCOMDirector::cQVMirlCOMDirector() : cYXBuilderTableCOMDirector(kClassTable_cQVMirlCOMDirector)
{
    RegisterClassTable();
    AddDirector(nQVMetaData::GetCOMDirector());
}

bool cQVMirlCOMDirector::OnStart(cIYXCOM* given)
{
    if (cIYXSystemService* const simulation = BuildService()) {
        simulation->Release();
    }
    constexpr uint32_t kCLSID_cQVLumoSystem = 0x2cf22aa2;
    constexpr uint32_t kIID_cIQVLumoSystem = 0x2cf22a9b;
    CreateServiceThrough(Registry(given), kCLSID_cQVLumoSystem, kIID_cIQVLumoSystem);
    return true;
}

cQVMirlCOMDirector* QVMirlCOMDirector()
{
    static cQVMirlCOMDirector director;
    return &director;
}

namespace nQVMetaData {

cCOMDirector::cCOMDirector() : cYXTableCOMDirector(kClassTable_nQVMetaData_cCOMDirector)
{
    RegisterClassTable();
}

cCOMDirector* GetCOMDirector()
{
    static cCOMDirector director;
    return &director;
}

} // namespace nQVMetaData

namespace nPathPlanner {

cPathPlanCOMDirector::cPathPlanCOMDirector() : cYXTableCOMDirector(kClassTable_nPathPlanner_cPathPlanCOMDirector)
{
    RegisterClassTable();
}

cPathPlanCOMDirector* GetPathPlanCOMDirector()
{
    static cPathPlanCOMDirector director;
    return &director;
}

} // namespace nPathPlanner

// ---- Web, person creation, video codec, script language ------------------------------

cQVWebCOMDirector::cQVWebCOMDirector() : cYXTableCOMDirector(kClassTable_cQVWebCOMDirector)
{
    RegisterClassTable();
}

bool cQVWebCOMDirector::OnStart(cIYXCOM* given)
{
    constexpr uint32_t kCLSID_cQVWebService = 0x8bfc2f5c;
    CreateService(Registry(given), kCLSID_cQVWebService);
    return true;
}

cQVWebCOMDirector* QVWebCOMDirector()
{
    static cQVWebCOMDirector director;
    return &director;
}

cQVLumoCOMDirector::cQVLumoCOMDirector() : cYXTableCOMDirector(kClassTable_cQVLumoCOMDirector)
{
    RegisterClassTable();
}

bool cQVLumoCOMDirector::OnStart(cIYXCOM* given)
{
    cIYXCOM* const registry = Registry(given);
    struct cServiceClass {
        uint32_t classId;
        uint32_t ownIid;
    };
    constexpr cServiceClass kServices[] = {
        { 0xeb7d6500, 0xcb7d64f8 }, // nQVLumoCore::cQVLumoBodyPartSystem
        { 0x2c4f295b, 0x2c4f2954 }, // nQVLumoCore::cQVBinCatalog
        { 0x0bcf1b60, 0x0bcf1b58 }, // nQVLumoCore::cQVSkinCatalog
    };
    for (const cServiceClass& service : kServices) {
        CreateServiceThrough(registry, service.classId, service.ownIid);
    }
    return true;
}

cQVLumoCOMDirector* QVLumoCOMDirector()
{
    static cQVLumoCOMDirector director;
    return &director;
}

cYXWexelCOMDirector::cYXWexelCOMDirector() : cYXTableCOMDirector(kClassTable_cYXWexelCOMDirector)
{
    RegisterClassTable();
}

namespace {
// Built by static initialisation: the table it reads is constant data.
cYXWexelCOMDirector gWexelDirector;
} // namespace

cYXWexelCOMDirector* YXWexelCOMDirector()
{
    return &gWexelDirector;
}

cYXLua5COMDirector::cYXLua5COMDirector() : cYXTableCOMDirector(kClassTable_cYXLua5COMDirector)
{
    RegisterClassTable();
}

cYXLua5COMDirector* YXLua5COMDirector()
{
    static cYXLua5COMDirector director;
    return &director;
}
