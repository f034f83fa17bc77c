#include "YXFrame/Dranny/Framework/YXClassTables.h"

namespace {

const sYXClassTable* const kAllTables[] = {
    &kClassTable_cQVAppFWCOMDirector,
    &kClassTable_cJBMessageCOMDirector,
    &kClassTable_nQVSG_cDllCOMDirector,
    &kClassTable_nYXCompGeom_cDllCOMDirector,
    &kClassTable_nYXNumerics_cDllCOMDirector,
    &kClassTable_nYXSceneGraph_cDllCOMDirector,
    &kClassTable_nYXCommandParser_cDllCOMDirector,
    &kClassTable_nYXSceneDBAnim_cDllCOMDirector,
    &kClassTable_nQVWorld_cDllCOMDirector,
    &kClassTable_cQVEffectsCOMDirector,
    &kClassTable_cQVCommonCOMDirector,
    &kClassTable_cQVUICommonCOMDirector,
    &kClassTable_nYXEvent_cEventCOMDirector,
    &kClassTable_nYXGraphic4_cDllCOMDirector,
    &kClassTable_nYXGraphic4_cDraw2DDLLCOMDirector,
    &kClassTable_cFontCOMDirector,
    &kClassTable_cYXDrawCOMDirector,
    &kClassTable_cQVUICOMDirector,
    &kClassTable_cYXScriptCOMDirector,
    &kClassTable_cYXUIScriptCOMDirector,
    &kClassTable_cYXWinCOMDirector,
    &kClassTable_cYXWin32COMDirector,
    &kClassTable_cYXXmlUtilsCOMDirector,
    &kClassTable_cQVPersistCOMDirector,
    &kClassTable_cYXResManCOMDirector,
    &kClassTable_cYXResourceCOMDirectorW32,
    &kClassTable_cImbroCOMDirector,
    &kClassTable_cQVMirlCOMDirector,
    &kClassTable_nQVMetaData_cCOMDirector,
    &kClassTable_nPathPlanner_cPathPlanCOMDirector,
    &kClassTable_cYXExpatCOMDirector,
    &kClassTable_cQVWebCOMDirector,
    &kClassTable_cQVLumoCOMDirector,
    &kClassTable_cYXWexelCOMDirector,
    &kClassTable_cYXLua5COMDirector,
    &kClassTable_cYXSoundCOMDirector,
};

} // namespace

void YXRegisterClassTable(cJBCOMDllDirector& director, const sYXClassTable& table)
{
    for (size_t row = 0; row < table.count; ++row) {
        const sYXClassTableEntry& entry = table.entries[row];
        director.AddUnboundCls(entry.classId, entry.kind == eYXFactoryKind::kWithInterface);
    }
}

const sYXClassTableEntry* YXFindClassTableEntry(const sYXClassTable& table, uint32_t classId)
{
    for (size_t row = 0; row < table.count; ++row) {
        if (table.entries[row].classId == classId) {
            return &table.entries[row];
        }
    }
    return nullptr;
}

const sYXClassTable* const* YXAllClassTables(size_t* count)
{
    *count = sizeof(kAllTables) / sizeof(kAllTables[0]);
    return kAllTables;
}
