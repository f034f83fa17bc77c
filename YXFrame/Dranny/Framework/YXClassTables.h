#pragma once

// The class tables of every module director, kept as data in one place. A
// module director registers its whole table when it is built, each id held
// unbound (a lookup that meets an id whose class has not been bound goes on to
// the next director); the module that owns the classes then binds its real
// factories (AddCls, AddClsWithInterface, or BindCls and BindClsWithInterface,
// which answer whether the id was there) before the framework initialises. Rows keep the order
// in which the directors register them.

#include "YXFrame/Dranny/Framework/YXDirector.h"

#include <cstddef>
#include <cstdint>

enum class eYXFactoryKind : uint8_t {
    // Called without arguments; the registry asks the new object for the
    // interface.
    kPlain,
    // Called with the interface id and the out pointer; the object lives only
    // through the interface it hands out.
    kWithInterface,
    // A plain factory that hands out one instance its module keeps for the
    // life of the process.
    kShared,
};

struct sYXClassTableEntry {
    uint32_t classId;
    const char* className;
    eYXFactoryKind kind;
};

struct sYXClassTable {
    const char* directorName;
    uint32_t directorId;
    const sYXClassTableEntry* entries;
    size_t count;
};

// Registers every row of the table unbound, with its kind, in the table's
// order.
void YXRegisterClassTable(cJBCOMDllDirector& director, const sYXClassTable& table);

// The row of the table for a class id, or null.
const sYXClassTableEntry* YXFindClassTableEntry(const sYXClassTable& table, uint32_t classId);

// Every table, for checks over the whole set.
const sYXClassTable* const* YXAllClassTables(size_t* count);

extern const sYXClassTable kClassTable_cQVUICOMDirector;

extern const sYXClassTable kClassTable_cQVAppFWCOMDirector;
extern const sYXClassTable kClassTable_cQVMirlCOMDirector;
extern const sYXClassTable kClassTable_nQVMetaData_cCOMDirector;
extern const sYXClassTable kClassTable_cQVPersistCOMDirector;
extern const sYXClassTable kClassTable_cQVWebCOMDirector;
extern const sYXClassTable kClassTable_nYXEvent_cEventCOMDirector;
extern const sYXClassTable kClassTable_nPathPlanner_cPathPlanCOMDirector;
extern const sYXClassTable kClassTable_cQVLumoCOMDirector;
extern const sYXClassTable kClassTable_cQVCommonCOMDirector;
extern const sYXClassTable kClassTable_cQVUICommonCOMDirector;
extern const sYXClassTable kClassTable_cYXLua5COMDirector;
extern const sYXClassTable kClassTable_cYXWexelCOMDirector;

extern const sYXClassTable kClassTable_nQVSG_cDllCOMDirector;
extern const sYXClassTable kClassTable_nYXCompGeom_cDllCOMDirector;
extern const sYXClassTable kClassTable_nYXNumerics_cDllCOMDirector;
extern const sYXClassTable kClassTable_nYXSceneGraph_cDllCOMDirector;
extern const sYXClassTable kClassTable_nYXSceneDBAnim_cDllCOMDirector;
extern const sYXClassTable kClassTable_nQVWorld_cDllCOMDirector;
extern const sYXClassTable kClassTable_cQVEffectsCOMDirector;

extern const sYXClassTable kClassTable_cJBMessageCOMDirector;
extern const sYXClassTable kClassTable_cYXExpatCOMDirector;
extern const sYXClassTable kClassTable_cYXXmlUtilsCOMDirector;
extern const sYXClassTable kClassTable_nYXCommandParser_cDllCOMDirector;
extern const sYXClassTable kClassTable_nYXGraphic4_cDllCOMDirector;
extern const sYXClassTable kClassTable_nYXGraphic4_cDraw2DDLLCOMDirector;
extern const sYXClassTable kClassTable_cFontCOMDirector;
extern const sYXClassTable kClassTable_cYXDrawCOMDirector;
extern const sYXClassTable kClassTable_cYXResManCOMDirector;
extern const sYXClassTable kClassTable_cYXResourceCOMDirectorW32;
extern const sYXClassTable kClassTable_cImbroCOMDirector;
extern const sYXClassTable kClassTable_cYXWinCOMDirector;
extern const sYXClassTable kClassTable_cYXWin32COMDirector;
extern const sYXClassTable kClassTable_cYXScriptCOMDirector;
extern const sYXClassTable kClassTable_cYXUIScriptCOMDirector;

extern const sYXClassTable kClassTable_cYXSoundCOMDirector;
