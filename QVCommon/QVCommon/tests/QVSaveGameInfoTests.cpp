// The save-game record and the data importer and exporter, with the
// resource system reached through links the tests fill.

#include "QVCommon/QVCommon/QVDataImporter.h"
#include "QVCommon/QVCommon/QVGameStateLinks.h"
#include "QVCommon/QVCommon/QVSaveGameInfo.h"
#include "QVCommon/QVCommon/tests/QVGameStateTestSupport.h"
#include "YXFrame/Dranny/Framework/tests/FrameworkTestSupport.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"
#include "YXFrame/Persist/tests/PersistTestSupport.h"

#include "YXFrame/Dranny/Base/JBTextStream.h"
#include "YXFrame/Dranny/PropertySets/YXTypedValue.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

using nFrameworkTest::cChildResult;
using nFrameworkTest::RunInChild;
using nQVGameStateTest::cGameStateScope;

namespace {

// Keeps every text written to it.
class cCapturingTextStream : public cJBTextOStream {
public:
    bool Flush() override { return true; }
    bool SetString(const char* text) override
    {
        mWrites.push_back(text);
        return true;
    }
    std::vector<std::string> mWrites;
};

// Puts the links back to their plain answers when the test ends.
struct sLinksReset {
    sLinksReset() { QVGameStateLinks() = sQVGameStateLinks(); }
    ~sLinksReset() { QVGameStateLinks() = sQVGameStateLinks(); }
};

std::vector<cYXPersistResourceKey> gSavedKeys;
cJBAutoRefCount<cIYXPersistResource> gStoredRecord;

bool SaveGameTestSave(cIYXPersistResource* resource, cIYXPersistDBSegment*)
{
    gSavedKeys.push_back(resource->GetKey());
    gStoredRecord = resource;
    return true;
}

bool SaveGameTestGet(const cYXPersistResourceKey& key, uint32_t iid, void** out)
{
    if (!gStoredRecord || !(gStoredRecord->GetKey() == key)) {
        return false;
    }
    return gStoredRecord->QueryInterface(iid, out);
}

} // namespace

TEST(SaveGameInfo, TheReportNamesTheKnownKeysAndMarksOtherValues)
{
    const cJBAutoRefCount<cQVSaveGameInfo> info(new cQVSaveGameInfo());
    cCapturingTextStream empty;
    info->WriteReport(empty);
    EXPECT_TRUE(empty.mWrites.empty());

    info->SetString(kQVSaveGameAppName, "Quillmoor");
    info->SetString(kQVSaveGameAppVersion, "1.2.3");
    info->SetUint32(kQVSaveGameLanguage, 6);
    cCapturingTextStream report;
    info->WriteReport(report);
    ASSERT_EQ(1u, report.mWrites.size());
    const std::string& text = report.mWrites[0];
    EXPECT_EQ(0u, text.find("===== Save Game Info =====\n"));
    for (const char* line : {"Application Name = Quillmoor\n", "Application Version = 1.2.3\n", "Language = 6\n"}) {
        EXPECT_NE(std::string::npos, text.find(line)) << line;
    }
    EXPECT_EQ(4, std::count(text.begin(), text.end(), '\n'));

    info->GetPropertySet()->SetProperty(ibasic_string("7"), AnyBoolean(true));
    cCapturingTextStream withBoolean;
    info->WriteReport(withBoolean);
    EXPECT_NE(std::string::npos, withBoolean.mWrites.at(0).find("\n7 = <unsupported value>\n"));

    std::vector<uint32_t> keys;
    info->GetKeys(keys);
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 7}), keys);
    uint32_t language = 0;
    EXPECT_TRUE(info->GetUint32(kQVSaveGameLanguage, language));
    EXPECT_EQ(6u, language);
    EXPECT_FALSE(info->GetUint32(kQVSaveGameAppName, language));
    EXPECT_FALSE(info->GetUint32(9, language));
}

TEST(SaveGameInfo, SaveStampsTheGroupAndGivesAnEarlierKeyBack)
{
    const sLinksReset reset;
    gSavedKeys.clear();
    gStoredRecord = nullptr;

    const cJBAutoRefCount<cQVSaveGameInfo> fresh(new cQVSaveGameInfo());
    // Without a resource system nothing is saved or found.
    EXPECT_FALSE(fresh->Save(0x7f000001, 1));
    EXPECT_FALSE(fresh->Load(0x7f000001, 1));
    cJBString text;
    EXPECT_FALSE(fresh->GetString(kQVSaveGameAppName, text));

    QVGameStateLinks().saveResource = SaveGameTestSave;
    QVGameStateLinks().getResource = SaveGameTestGet;
    const cJBAutoRefCount<cQVSaveGameInfo> info(new cQVSaveGameInfo());
    info->SetUint32(kQVSaveGameLanguage, 3);
    EXPECT_TRUE(info->Save(0x7f000001, 2));
    // A record without an earlier group keeps the new key.
    EXPECT_TRUE(info->GetResource()->GetKey() == cYXPersistResourceKey(kQVSaveGameInfoType, 0x7f000001, 2, 0));

    info->GetResource()->SetKey(cYXPersistResourceKey(kQVSaveGameInfoType, 0x55, 9, 0));
    EXPECT_TRUE(info->Save(0x7f000002, 1));
    EXPECT_TRUE(gSavedKeys.back() == cYXPersistResourceKey(kQVSaveGameInfoType, 0x7f000002, 1, 0));
    EXPECT_TRUE(info->GetResource()->GetKey() == cYXPersistResourceKey(kQVSaveGameInfoType, 0x55, 9, 0));

    // What was stored reads back under its key; other keys find nothing.
    gStoredRecord->SetKey(cYXPersistResourceKey(kQVSaveGameInfoType, 0x7f000002, 1, 0));
    const cJBAutoRefCount<cQVSaveGameInfo> reader(new cQVSaveGameInfo());
    uint32_t language = 0;
    EXPECT_TRUE(reader->Load(0x7f000002, 1));
    EXPECT_TRUE(reader->GetUint32(kQVSaveGameLanguage, language));
    EXPECT_EQ(3u, language);
    EXPECT_FALSE(reader->Load(0x7f000003, 1));
    EXPECT_FALSE(reader->GetUint32(kQVSaveGameLanguage, language));
    gStoredRecord = nullptr;
}

namespace {

// A container that asks for further resolve passes while it has passes
// left, and answers import and export as told.
class cTestContainer : public cJBUnknownT<cJBCountPlain, cIQVDataContainer> {
public:
    cTestContainer(uint32_t extraPasses, bool works) : mExtraPasses(extraPasses), mWorks(works) {}

    bool Collect(cIYXUnknown*) override
    {
        ++mResolves;
        if (mExtraPasses == 0) {
            return false;
        }
        --mExtraPasses;
        return true;
    }
    bool Export(cIYXUnknown*) override
    {
        ++mExports;
        return mWorks;
    }
    bool Import(cIYXUnknown*) override
    {
        ++mImports;
        return mWorks;
    }

    uint32_t mExtraPasses;
    bool mWorks;
    uint32_t mResolves = 0;
    uint32_t mExports = 0;
    uint32_t mImports = 0;
};

class cTestExchangeContext : public cJBUnknownT<cJBCountOf<cYXPersistResource>,
                                                cJBFace<cIQVDataImportExportContext, kIID_cIQVDataImportExportContext>> {
public:
    cYXPersistResourceKey GetKey() override { return cYXPersistResource::GetKey(); }
    bool SetKey(const cYXPersistResourceKey& key) override { return cYXPersistResource::SetKey(key); }
    uint32_t GetType() override { return cYXPersistResource::GetType(); }
    uint32_t GetGroup() override { return cYXPersistResource::GetGroup(); }
    uint32_t GetInstance() override { return cYXPersistResource::GetInstance(); }
    bool SetType(uint32_t type) override { return cYXPersistResource::SetType(type); }
    bool SetGroup(uint32_t group) override { return cYXPersistResource::SetGroup(group); }
    bool SetInstance(uint32_t instance) override { return cYXPersistResource::SetInstance(instance); }
    uint32_t GetRefCount() override { return cYXPersistResource::GetRefCount(); }

    bool QuerySegment(uint32_t iid, void** out) override { return mSegment && mSegment->QueryInterface(iid, out); }
    void SetSegment(cIYXPersistDBSegment* segment) override { mSegment = segment; }
    int32_t GetExchangeGroup() override { return 0; }
    void SetExchangeGroup(int32_t) override {}
    void AddDataContainer(cIYXUnknown* container) override { mContainers.emplace_back(container); }
    void RemoveDataContainer(cIYXUnknown*) override {}
    void ClearDataContainers() override { mContainers.clear(); }
    void GetDataContainers(tContainerList& out) override { out.insert(out.end(), mContainers.begin(), mContainers.end()); }
    uint32_t GetClassID() override { return 0x2db5c0f4; }
    cIQVDataImportExportContext* GetContext() override { return this; }

    cJBAutoRefCount<cIYXPersistDBSegment> mSegment;
    tContainerList mContainers;
};

// A package of the resource system, over a segment in memory.
class cTestPackage : public cJBUnknownT<cJBCountPlain, cJBFace<cIYXUnknown, kIID_cIYXUnknown, kIID_cIQVPackageSegment>> {
public:
    cTestPackage() : mSegment(new nPersistTest::cMemorySegment()) {}
    cJBAutoRefCount<nPersistTest::cMemorySegment> mSegment;
};

uint32_t gImportSaves = 0;

bool ImporterTestSave(cIYXPersistResource*, cIYXPersistDBSegment*)
{
    ++gImportSaves;
    return true;
}

} // namespace

TEST(DataImporter, ResolvePassesRepeatUntilNoneAsksAndEndAfterTheLimit)
{
    const sLinksReset reset;
    const cJBAutoRefCount<cQVDataImporterExporter> importer(new cQVDataImporterExporter());
    EXPECT_FALSE(importer->Import(nullptr));
    EXPECT_FALSE(importer->Export(nullptr));

    // One container asks for a second pass once: everyone resolves twice.
    const cJBAutoRefCount<cTestExchangeContext> context(new cTestExchangeContext());
    const cJBAutoRefCount<cTestContainer> asking(new cTestContainer(1, true));
    const cJBAutoRefCount<cTestContainer> quiet(new cTestContainer(0, false));
    context->AddDataContainer(static_cast<cIQVDataContainer*>(asking));
    context->AddDataContainer(static_cast<cIQVDataContainer*>(quiet));
    // Without a persist system the answer is the containers' and nothing is
    // written.
    gImportSaves = 0;
    EXPECT_FALSE(importer->Import(context));
    EXPECT_EQ(2u, asking->mResolves);
    EXPECT_EQ(2u, quiet->mResolves);
    EXPECT_EQ(1u, asking->mImports);
    EXPECT_EQ(1u, quiet->mImports);
    EXPECT_EQ(0u, gImportSaves);

    // Export calls every container even after one failed.
    EXPECT_FALSE(importer->Export(context));
    EXPECT_EQ(1u, asking->mExports);
    EXPECT_EQ(1u, quiet->mExports);

    // A container that always asks: the import fails after the last pass,
    // nothing is imported and nothing is written.
    QVGameStateLinks().saveResource = ImporterTestSave;
    const cJBAutoRefCount<cTestExchangeContext> endless(new cTestExchangeContext());
    const cJBAutoRefCount<cTestContainer> forever(new cTestContainer(0xFFFFFFFF, true));
    endless->AddDataContainer(static_cast<cIQVDataContainer*>(forever));
    EXPECT_FALSE(importer->Import(endless));
    EXPECT_EQ(kQVImportMaxResolvePasses, forever->mResolves);
    EXPECT_EQ(0u, forever->mImports);
    EXPECT_EQ(0u, gImportSaves);

    // Containers that settle import; without a segment nothing is saved.
    const cJBAutoRefCount<cTestExchangeContext> settled(new cTestExchangeContext());
    const cJBAutoRefCount<cTestContainer> good(new cTestContainer(0, true));
    settled->AddDataContainer(static_cast<cIQVDataContainer*>(good));
    EXPECT_TRUE(importer->Import(settled));
    EXPECT_EQ(0u, gImportSaves);
}

TEST(DataImporter, AContextIsFoundOnlyInAPackageThatHoldsItsKey)
{
    const sLinksReset reset;
    const cJBAutoRefCount<cQVDataImporterExporter> importer(new cQVDataImporterExporter());
    void* out = nullptr;
    // An object that is no package.
    const cJBAutoRefCount<cTestContainer> notAPackage(new cTestContainer(0, true));
    EXPECT_FALSE(importer->GetContext(static_cast<cIQVDataContainer*>(notAPackage), 0x2db5c0f4,
                                      kIID_cIQVDataImportExportContext, &out));
    EXPECT_EQ(nullptr, out);
    EXPECT_FALSE(importer->GetContext(nullptr, 0x2db5c0f4, kIID_cIQVDataImportExportContext, nullptr));

    // A package that lacks the context's key: nothing is made.
    const cChildResult result = RunInChild([] {
        cGameStateScope scope;
        QVMirlCOMDirector()->BindCls(0x2db5c0f4, []() -> cIYXUnknown* {
            nFrameworkTest::Trace("context made");
            return static_cast<cIQVDataImportExportContext*>(new cTestExchangeContext());
        });
        QVGameStateLinks().dbSegmentOf = [](cIYXUnknown* package) -> cIYXPersistDBSegment* {
            return static_cast<cTestPackage*>(package)->mSegment;
        };
        QVGameStateLinks().segmentGroup = [](cIYXPersistDBSegment*, uint32_t& group) {
            group = 0x7f000010;
            return true;
        };
        QVGameStateLinks().saveResource = [](cIYXPersistResource* resource, cIYXPersistDBSegment*) {
            const cYXPersistResourceKey key = resource->GetKey();
            nFrameworkTest::Trace("saved " + std::to_string(key.mType) + " " + std::to_string(key.mGroup) + " " +
                                  std::to_string(key.mInstance));
            return true;
        };
        const cJBAutoRefCount<cTestPackage> package(new cTestPackage());
        const cJBAutoRefCount<cQVDataImporterExporter> importer(new cQVDataImporterExporter());
        void* out = nullptr;
        nFrameworkTest::Trace(importer->GetContext(static_cast<cIYXUnknown*>(package), 0x2db5c0f4,
                                                   kIID_cIQVDataImportExportContext, &out)
                                  ? "found"
                                  : "not found");
        package->mSegment->Put(cYXPersistResourceKey(0x2db5c0f4, 0x7f000010, 1, 0), {1, 2, 3});
        if (!importer->GetContext(static_cast<cIYXUnknown*>(package), 0x2db5c0f4, kIID_cIQVDataImportExportContext,
                                  &out) ||
            !out) {
            return 1;
        }
        const cJBAutoRefCount<cIQVDataImportExportContext> context(static_cast<cIQVDataImportExportContext*>(out));
        context->Release();
        const cYXPersistResourceKey key = context->GetKey();
        nFrameworkTest::Trace("key " + std::to_string(key.mType) + " " + std::to_string(key.mGroup) + " " +
                              std::to_string(key.mInstance));
        void* segment = nullptr;
        nFrameworkTest::Trace(context->QuerySegment(kIID_cIYXPersistDBSegment, &segment) &&
                                      static_cast<cIYXPersistDBSegment*>(segment) ==
                                          static_cast<cIYXPersistDBSegment*>(package->mSegment)
                                  ? "attached"
                                  : "not attached");
        if (segment) {
            static_cast<cIYXPersistDBSegment*>(segment)->Release();
        }
        context->SetKey(cYXPersistResourceKey(0, 0, 0, 0));
        nFrameworkTest::Trace(importer->Import(context) ? "imported" : "not imported");
        return 0;
    });
    const std::string type = std::to_string(0x2db5c0f4u);
    const std::string group = std::to_string(0x7f000010u);
    EXPECT_EQ((std::vector<std::string>{"not found", "context made", "key " + type + " " + group + " 1", "attached",
                                        "saved " + type + " " + group + " 1", "imported"}),
              result.trace);
}
