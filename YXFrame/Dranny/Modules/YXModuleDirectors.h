#pragma once

// The module directors of the program and the tree they form. Each director
// is a function-local static reached through its accessor; building it
// registers its module's class table (every id unbound until the module binds
// its factory) and attaches the directors of the modules it pulls in, so the
// whole game tree exists once the application director's accessor has run.
// A lookup through the root meets the children of every director before the
// director itself, in attachment order; the first whose object accepts the
// interface wins.
//
// A director's start step (OnStart) creates its module's system services
// through the class registry; a class the registry cannot create yet is
// simply left out.

#include "YXFrame/Dranny/Base/YXSystemService.h"
#include "YXFrame/Dranny/Framework/YXClassTables.h"

#include <cstdint>

// A director whose classes come from its module's checked table.
class cYXTableCOMDirector : public cJBCOMDllDirector {
public:
    explicit cYXTableCOMDirector(const sYXClassTable& table);

    uint32_t GetDirectorID() override;
    const sYXClassTable& GetClassTable() const { return mTable; }

protected:
    void RegisterClassTable();
    // Asks the registry for the class with the system-service interface and
    // adds what comes back to the framework; false when nothing was added.
    bool CreateService(cIYXCOM* registry, uint32_t classId);
    // The same for a class asked for with its own interface first: the
    // object that answers is then asked for the system-service interface.
    bool CreateServiceThrough(cIYXCOM* registry, uint32_t classId, uint32_t ownIid);
    // The registry given to OnStart, else the director's own.
    cIYXCOM* Registry(cIYXCOM* given);
    cIYXFrameWork* FrameWork();

private:
    const sYXClassTable& mTable;
};

// Builds a system service directly, for the start steps that make their
// module's main service without the class registry. The answer carries one
// reference for the caller; null when there is nothing to build.
typedef cIYXSystemService* (*tYXServiceBuilder)();

// A director that one of its start steps completes with a directly built
// service: the module that owns the service hands its builder in before the
// framework starts.
class cYXBuilderTableCOMDirector : public cYXTableCOMDirector {
public:
    using cYXTableCOMDirector::cYXTableCOMDirector;
    void SetServiceBuilder(tYXServiceBuilder builder) { mBuilder = builder; }

protected:
    // Builds the service and adds it to the framework; null when no builder
    // was given or it built nothing. The caller releases the answer.
    cIYXSystemService* BuildService();

private:
    tYXServiceBuilder mBuilder = nullptr;
};

#define YX_TABLE_DIRECTOR(NAME)                                                                                        \
    class NAME : public cYXTableCOMDirector {                                                                          \
    public:                                                                                                            \
        NAME();                                                                                                        \
    }
#define YX_STARTED_TABLE_DIRECTOR(NAME, BASE)                                                                          \
    class NAME : public BASE {                                                                                         \
    public:                                                                                                            \
        NAME();                                                                                                        \
        bool OnStart(cIYXCOM* registry) override;                                                                      \
    }

// The game application's director: the top of the game tree.
YX_STARTED_TABLE_DIRECTOR(cQVAppFWCOMDirector, cYXTableCOMDirector);
YX_TABLE_DIRECTOR(cQVEffectsCOMDirector);
YX_STARTED_TABLE_DIRECTOR(cQVCommonCOMDirector, cYXTableCOMDirector);
YX_TABLE_DIRECTOR(cQVUICommonCOMDirector);
YX_STARTED_TABLE_DIRECTOR(cFontCOMDirector, cYXTableCOMDirector);
YX_STARTED_TABLE_DIRECTOR(cYXDrawCOMDirector, cYXTableCOMDirector);
YX_TABLE_DIRECTOR(cYXScriptCOMDirector);
YX_STARTED_TABLE_DIRECTOR(cYXUIScriptCOMDirector, cYXTableCOMDirector);
YX_STARTED_TABLE_DIRECTOR(cYXWinCOMDirector, cYXTableCOMDirector);
YX_TABLE_DIRECTOR(cYXWin32COMDirector);
YX_STARTED_TABLE_DIRECTOR(cQVPersistCOMDirector, cYXBuilderTableCOMDirector);
YX_TABLE_DIRECTOR(cYXResourceCOMDirectorW32);
YX_TABLE_DIRECTOR(cImbroCOMDirector);
YX_STARTED_TABLE_DIRECTOR(cQVMirlCOMDirector, cYXBuilderTableCOMDirector);
YX_STARTED_TABLE_DIRECTOR(cQVWebCOMDirector, cYXTableCOMDirector);
YX_STARTED_TABLE_DIRECTOR(cQVLumoCOMDirector, cYXTableCOMDirector);
YX_TABLE_DIRECTOR(cYXWexelCOMDirector);
YX_TABLE_DIRECTOR(cYXLua5COMDirector);

// The game UI director: besides its start step it is a framework hook.
class cQVUICOMDirector : public cYXTableCOMDirector {
public:
    static constexpr uint32_t kMessageType_LivePIP = 0xac646794;

    cQVUICOMDirector();
    bool OnStart(cIYXCOM* registry) override;
    // Posts message kMessageType_LivePIP whose first data word says whether
    // the property manager's "livePIP" is true (false when the manager or
    // the property is missing).
    bool PostAppInit() override;
};

namespace nQVSG {
YX_STARTED_TABLE_DIRECTOR(cDllCOMDirector, cYXBuilderTableCOMDirector);
cDllCOMDirector* GetDllCOMDirector();
} // namespace nQVSG

namespace nYXCompGeom {
YX_TABLE_DIRECTOR(cDllCOMDirector);
cDllCOMDirector* GetDllCOMDirector();
} // namespace nYXCompGeom

namespace nYXNumerics {
YX_TABLE_DIRECTOR(cDllCOMDirector);
cDllCOMDirector* GetDllCOMDirector();
} // namespace nYXNumerics

namespace nYXSceneGraph {
YX_STARTED_TABLE_DIRECTOR(cDllCOMDirector, cYXTableCOMDirector);
cDllCOMDirector* GetDllCOMDirector();
} // namespace nYXSceneGraph

namespace nYXSceneDBAnim {
YX_STARTED_TABLE_DIRECTOR(cDllCOMDirector, cYXTableCOMDirector);
cDllCOMDirector* GetDllCOMDirector();
} // namespace nYXSceneDBAnim

namespace nQVWorld {
YX_TABLE_DIRECTOR(cDllCOMDirector);
cDllCOMDirector* GetDllCOMDirector();
} // namespace nQVWorld

namespace nYXEvent {
// Binds the event system's own classes when it is built.
YX_STARTED_TABLE_DIRECTOR(cEventCOMDirector, cYXTableCOMDirector);
cEventCOMDirector* GetEventCOMDirector();
} // namespace nYXEvent

namespace nYXGraphic4 {
YX_STARTED_TABLE_DIRECTOR(cDllCOMDirector, cYXTableCOMDirector);
YX_STARTED_TABLE_DIRECTOR(cDraw2DDLLCOMDirector, cYXTableCOMDirector);
cDllCOMDirector* GetDllCOMDirector();
cDraw2DDLLCOMDirector* GetDraw2DDLLCOMDirector();
} // namespace nYXGraphic4

namespace nQVMetaData {
YX_TABLE_DIRECTOR(cCOMDirector);
cCOMDirector* GetCOMDirector();
} // namespace nQVMetaData

namespace nPathPlanner {
YX_TABLE_DIRECTOR(cPathPlanCOMDirector);
cPathPlanCOMDirector* GetPathPlanCOMDirector();
} // namespace nPathPlanner

#undef YX_TABLE_DIRECTOR
#undef YX_STARTED_TABLE_DIRECTOR

cQVAppFWCOMDirector* QVAppFWCOMDirector();
cQVEffectsCOMDirector* QVEffectsCOMDirector();
cQVCommonCOMDirector* QVCommonCOMDirector();
cQVUICommonCOMDirector* QVUICommonCOMDirector();
cFontCOMDirector* FontCOMDirector();
cYXDrawCOMDirector* YXDrawCOMDirector();
cQVUICOMDirector* QVUICOMDirector();
cYXScriptCOMDirector* YXScriptCOMDirector();
cYXUIScriptCOMDirector* YXUIScriptCOMDirector();
cYXWinCOMDirector* YXWinCOMDirector();
cYXWin32COMDirector* YXWin32COMDirector();
cQVPersistCOMDirector* QVPersistCOMDirector();
cYXResourceCOMDirectorW32* YXResourceCOMDirectorW32();
cImbroCOMDirector* ImbroCOMDirector();
cQVMirlCOMDirector* QVMirlCOMDirector();
cQVWebCOMDirector* QVWebCOMDirector();
cQVLumoCOMDirector* QVLumoCOMDirector();
// Built by static initialisation, unlike the others.
cYXWexelCOMDirector* YXWexelCOMDirector();
cYXLua5COMDirector* YXLua5COMDirector();

// Directors that modules above the framework keep themselves (the command
// parser's and the resource manager's) are handed to the tree through their
// table: the module passes its director's accessor before anything builds
// the tree. A table nobody provided is served by a plain director over the
// same table, so its ids still answer "cannot create" and the lookup goes
// on. False once the tree has taken that table's director, or for a table
// the framework's own directors hold.
typedef cJBCOMDllDirector* (*tYXModuleDirectorAccessor)();
bool YXProvideModuleDirector(const sYXClassTable& table, tYXModuleDirectorAccessor accessor);
