// The class tables: sizes per director, ids unique within a table, the two
// factory kinds that need binding with the right call, and binding itself.

#include "YXFrame/Dranny/Framework/YXClassTables.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

class cBareDirector : public cJBCOMDllDirector {
public:
    uint32_t GetDirectorID() override { return 0x7E57D2; }
};

class cPlainObject : public cJBUnknown {};

cIYXUnknown* MakePlain()
{
    return new cPlainObject();
}

bool MakeWithInterface(uint32_t iid, void** out)
{
    auto* const object = new cPlainObject();
    object->AddRef();
    const bool answered = object->QueryInterface(iid, out);
    object->Release();
    return answered;
}

} // namespace

TEST(ClassTables, EachTableHasItsDirectorsNumberOfClasses)
{
    const std::map<std::string, size_t> expected = {
        { "cQVAppFWCOMDirector", 8 },
        { "cJBMessageCOMDirector", 4 },
        { "nQVSG::cDllCOMDirector", 77 },
        { "nYXCompGeom::cDllCOMDirector", 10 },
        { "nYXNumerics::cDllCOMDirector", 1 },
        { "nYXSceneGraph::cDllCOMDirector", 73 },
        { "nYXCommandParser::cDllCOMDirector", 2 },
        { "nYXSceneDBAnim::cDllCOMDirector", 64 },
        { "nQVWorld::cDllCOMDirector", 9 },
        { "cQVEffectsCOMDirector", 8 },
        { "cQVCommonCOMDirector", 25 },
        { "cQVUICommonCOMDirector", 1 },
        { "nYXEvent::cEventCOMDirector", 3 },
        { "nYXGraphic4::cDllCOMDirector", 14 },
        { "nYXGraphic4::cDraw2DDLLCOMDirector", 6 },
        { "cFontCOMDirector", 3 },
        { "cYXDrawCOMDirector", 6 },
        { "cQVUICOMDirector", 242 },
        { "cYXScriptCOMDirector", 2 },
        { "cYXUIScriptCOMDirector", 4 },
        { "cYXWinCOMDirector", 33 },
        { "cYXWin32COMDirector", 2 },
        { "cYXXmlUtilsCOMDirector", 2 },
        { "cQVPersistCOMDirector", 16 },
        { "cYXResManCOMDirector", 15 },
        { "cYXResourceCOMDirectorW32", 4 },
        { "cImbroCOMDirector", 3 },
        { "cQVMirlCOMDirector", 80 },
        { "nQVMetaData::cCOMDirector", 2 },
        { "nPathPlanner::cPathPlanCOMDirector", 3 },
        { "cYXExpatCOMDirector", 2 },
        { "cQVWebCOMDirector", 1 },
        { "cQVLumoCOMDirector", 9 },
        { "cYXWexelCOMDirector", 4 },
        { "cYXLua5COMDirector", 3 },
        { "cYXSoundCOMDirector", 9 },
    };
    size_t tableCount = 0;
    const sYXClassTable* const* const tables = YXAllClassTables(&tableCount);
    ASSERT_EQ(expected.size(), tableCount);
    for (size_t index = 0; index < tableCount; ++index) {
        const auto found = expected.find(tables[index]->directorName);
        ASSERT_NE(expected.end(), found) << tables[index]->directorName;
        EXPECT_EQ(found->second, tables[index]->count) << found->first;
    }
}

TEST(ClassTables, NoIdRepeatsExceptTheCameraParserStateAcrossTwoTables)
{
    size_t tableCount = 0;
    const sYXClassTable* const* const tables = YXAllClassTables(&tableCount);
    std::map<uint32_t, int> seen;
    for (size_t index = 0; index < tableCount; ++index) {
        std::set<uint32_t> own;
        for (size_t row = 0; row < tables[index]->count; ++row) {
            const uint32_t classId = tables[index]->entries[row].classId;
            EXPECT_TRUE(own.insert(classId).second) << tables[index]->directorName << " repeats " << std::hex << classId;
            ++seen[classId];
        }
    }
    for (const auto& entry : seen) {
        if (entry.first == 0xcb12bac8) {
            EXPECT_EQ(2, entry.second);
        } else {
            EXPECT_EQ(1, entry.second) << std::hex << entry.first;
        }
    }
}

TEST(ClassTables, KindsOfFactory)
{
    size_t tableCount = 0;
    const sYXClassTable* const* const tables = YXAllClassTables(&tableCount);
    std::set<uint32_t> withInterface;
    std::set<uint32_t> shared;
    for (size_t index = 0; index < tableCount; ++index) {
        for (size_t row = 0; row < tables[index]->count; ++row) {
            const sYXClassTableEntry& entry = tables[index]->entries[row];
            if (entry.kind == eYXFactoryKind::kWithInterface) {
                withInterface.insert(entry.classId);
            } else if (entry.kind == eYXFactoryKind::kShared) {
                shared.insert(entry.classId);
            }
        }
    }
    EXPECT_EQ((std::set<uint32_t>{ 0x4f424a44, 0x9af5e881, 0x9af5e892, 0x4b2811aa, 0x2b2810f7, 0x2bd13fb4 }), withInterface);
    EXPECT_EQ(13u, shared.size());
    EXPECT_EQ(1u, shared.count(0xe5259c1b)) << "the scene-graph factory";
    EXPECT_EQ(1u, shared.count(0x3c163443));
}

TEST(ClassTables, FirstAndLastRowsKeepRegistrationOrder)
{
    const struct {
        const sYXClassTable& table;
        uint32_t first;
        uint32_t last;
    } cases[] = {
        { kClassTable_cQVUICOMDirector, 0x854450ff, 0x8da279cb },
        { kClassTable_cQVMirlCOMDirector, 0x1cb36828, 0x50aa5f56 },
        { kClassTable_nQVSG_cDllCOMDirector, 0xfa1c39f7, 0xec59ab08 },
        { kClassTable_nYXSceneGraph_cDllCOMDirector, 0x65074b5e, 0x6a7b33c3 },
        { kClassTable_nYXSceneDBAnim_cDllCOMDirector, 0x5afeed72, 0x5afeef66 },
        { kClassTable_cYXWinCOMDirector, 0xc2c2eb0f, 0xaa12e5f5 },
        { kClassTable_cYXSoundCOMDirector, 0xe41ce9fd, 0xdb523be0 },
    };
    for (const auto& tableCase : cases) {
        SCOPED_TRACE(tableCase.table.directorName);
        EXPECT_EQ(tableCase.first, tableCase.table.entries[0].classId);
        EXPECT_EQ(tableCase.last, tableCase.table.entries[tableCase.table.count - 1].classId);
    }
    const sYXClassTableEntry* const text = YXFindClassTableEntry(kClassTable_cYXWinCOMDirector, 0x592);
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ("cYXWinText", text->className);
    EXPECT_EQ(nullptr, YXFindClassTableEntry(kClassTable_cYXWinCOMDirector, 0x593 + 1));
}

TEST(ClassTables, UnboundIdsCannotCreateUntilBound)
{
    cBareDirector director;
    YXRegisterClassTable(director, kClassTable_cYXLua5COMDirector);
    YXRegisterClassTable(director, kClassTable_cQVWebCOMDirector);
    EXPECT_EQ(4u, director.ClassCount());

    void* out = nullptr;
    EXPECT_FALSE(director.GetClassObject(0x8bfc2f5c, kIID_cIYXUnknown, &out));
    EXPECT_FALSE(director.GetClassObject(0x4b2811aa, kIID_cIYXUnknown, &out));
    EXPECT_EQ(nullptr, out);

    EXPECT_FALSE(director.BindCls(0x4b2811aa, MakePlain)) << "registered with an interface query";
    EXPECT_FALSE(director.BindClsWithInterface(0x8bfc2f5c, MakeWithInterface)) << "registered plain";
    EXPECT_FALSE(director.BindCls(0x12345678, MakePlain)) << "not in the table";
    EXPECT_FALSE(director.BindCls(0x8bfc2f5c, nullptr));
    EXPECT_EQ(4u, director.ClassCount());

    ASSERT_TRUE(director.BindCls(0x8bfc2f5c, MakePlain));
    ASSERT_TRUE(director.BindClsWithInterface(0x4b2811aa, MakeWithInterface));
    ASSERT_TRUE(director.GetClassObject(0x8bfc2f5c, kIID_cIYXUnknown, &out));
    static_cast<cIYXUnknown*>(out)->Release();
    out = nullptr;
    ASSERT_TRUE(director.GetClassObject(0x4b2811aa, kIID_cIYXUnknown, &out));
    static_cast<cIYXUnknown*>(out)->Release();
    out = nullptr;
    EXPECT_FALSE(director.GetClassObject(0x4b2811aa, 0x0BADF00D, &out)) << "an interface the object refuses";
    EXPECT_FALSE(director.GetClassObject(0x2b2810f7, kIID_cIYXUnknown, &out)) << "its neighbour stays unbound";
}

TEST(ClassTables, AddClsBindsAnUnboundIdButNeverReplacesABoundOne)
{
    cBareDirector director;
    YXRegisterClassTable(director, kClassTable_cYXLua5COMDirector);
    YXRegisterClassTable(director, kClassTable_cQVWebCOMDirector);

    director.AddClsWithInterface(0x2b2810f7, MakeWithInterface);
    void* out = nullptr;
    ASSERT_TRUE(director.GetClassObject(0x2b2810f7, kIID_cIYXUnknown, &out));
    static_cast<cIYXUnknown*>(out)->Release();

    // A plain factory for an id reserved with an interface query changes
    // nothing: the kind stays the table's.
    director.AddCls(0x2bd13fb4, MakePlain);
    out = nullptr;
    EXPECT_FALSE(director.GetClassObject(0x2bd13fb4, kIID_cIYXUnknown, &out));

    director.AddCls(0x8bfc2f5c, MakePlain);
    director.AddCls(0x8bfc2f5c, [] { return static_cast<cIYXUnknown*>(nullptr); });
    ASSERT_TRUE(director.GetClassObject(0x8bfc2f5c, kIID_cIYXUnknown, &out)) << "the first factory stays";
    static_cast<cIYXUnknown*>(out)->Release();
    EXPECT_EQ(4u, director.ClassCount());
}
