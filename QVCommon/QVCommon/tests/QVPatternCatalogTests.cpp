// The pattern catalog over a real resource manager and package segments,
// with a stand-in for the pattern factory that stores an entry's property
// set in its record.

#include "QVCommon/QVCommon/QVPatternCatalog.h"

#include "QVCommon/QVCommon/QVAppFW.h"
#include "QVCommon/QVCommon/tests/QVCommonTestSupport.h"
#include "YXFrame/Dranny/Base/YXPersistDBSerialRecord.h"
#include "YXFrame/Dranny/Framework/YXDirector.h"
#include "YXFrame/Dranny/Framework/tests/FrameworkTestSupport.h"
#include "YXFrame/Dranny/PropertySets/YXTypedValue.h"
#include "YXFrame/Persist/YXPersistDBPFSegment.h"
#include "YXFrame/Persist/YXPersistResourceManager.h"
#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

using namespace nQVCommonTest;
using nFrameworkTest::cChildResult;
using nFrameworkTest::RunInChild;
using nFrameworkTest::Trace;

namespace {

// Makes the entry for the type and keeps its property set in the record:
// a count, then each property as its key, a type byte and the value.
class cPatternFactoryDouble : public cYXPersistResourceFactory {
public:
    bool NewResource(uint32_t type, uint32_t iid, void** out) override
    {
        cQVPatternBase* const entry = QVNewPatternEntry(type);
        if (!entry) {
            return false;
        }
        const cJBAutoRefCount<cQVPatternBase> held(entry);
        return entry->QueryInterface(iid, out);
    }
    bool ReadFromRecord(cIYXPersistResource* resource, cIYXPersistDBSerialRecord* record) override
    {
        cQVPatternBase* const entry = dynamic_cast<cQVPatternBase*>(resource);
        uint32_t count = 0;
        if (!entry || !record->ReadUint32(count)) {
            return false;
        }
        cYXPropertySetString properties;
        for (uint32_t index = 0; index < count; ++index) {
            cJBString key;
            uint8_t type = 0;
            if (!record->ReadString(key) || !record->ReadUint8(type)) {
                return false;
            }
            if (type == 0) {
                cJBString text;
                record->ReadString(text);
                properties.SetProperty(ibasic_string(key.ToChar()), AnyString(text.ToChar()));
            } else if (type == 1) {
                uint32_t number = 0;
                record->ReadUint32(number);
                properties.SetProperty(ibasic_string(key.ToChar()), AnyUint32(number));
            } else {
                float number = 0;
                record->ReadFloat32(number);
                properties.SetProperty(ibasic_string(key.ToChar()), AnyFloat32(number));
            }
        }
        return entry->ReadFromPropertySet(properties, nullptr);
    }
    bool WriteToRecord(cIYXPersistResource* resource, cIYXPersistDBSerialRecord* record) override
    {
        cQVPatternBase* const entry = dynamic_cast<cQVPatternBase*>(resource);
        if (!entry) {
            return false;
        }
        cYXPropertySetString properties;
        entry->WriteToPropertySet(properties);
        record->WriteUint32(properties.GetPropertyCount());
        ibasic_string key;
        cIYXAny* value = nullptr;
        for (bool more = properties.GetFirstProperty(&key, &value); more;
             more = properties.GetNextProperty(&key, &value)) {
            record->WriteString(cJBString(key.c_str()));
            if (value->GetTypeID() == AnyString::kTypeID) {
                record->WriteUint8(0);
                record->WriteString(cJBString(static_cast<AnyString*>(value)->Text()));
            } else if (value->GetTypeID() == AnyUint32::kTypeID) {
                record->WriteUint8(1);
                record->WriteUint32(static_cast<AnyUint32*>(value)->mValue);
            } else {
                record->WriteUint8(2);
                record->WriteFloat32(static_cast<AnyFloat32*>(value)->mValue);
            }
        }
        return true;
    }
};

struct sCatalogWorld {
    cYXPersistResourceManager* manager = nullptr;
    std::string user;
    std::string shipped;
    cJBAutoRefCount<cYXDBSegmentPackedFile> userPackage;
    cJBAutoRefCount<cYXDBSegmentPackedFile> shippedPackage;
};

cJBAutoRefCount<cYXDBSegmentPackedFile> CatalogPackage(cYXPersistResourceManager& manager, const std::string& path)
{
    cJBAutoRefCount<cYXDBSegmentPackedFile> package(new cYXDBSegmentPackedFile());
    package->Init();
    package->SetPath(cJBString(path.c_str()));
    package->Open(true, true);
    manager.RegisterDBSegment(package->AsDBSegment());
    return package;
}

// A framework with a user data folder, a resource manager holding a user
// package and a shipped one, and the factory double bound; runs body in a
// child and answers its trace.
std::vector<std::string> WithCatalogWorld(const std::function<void(sCatalogWorld&, cQVPatternCatalog&)>& body)
{
    const std::string base = MakeInstall("patterns", {"Res"});
    const std::string user = nQmTest::MakeTempFolder("patternuser" + std::to_string(getpid()) + "-") + "/";
    const cChildResult result = RunInChild([&] {
        cFrameworkScope scope({"-ep0dir:" + base, "-activeUserDataDir:" + user});
        const cJBAutoRefCount<cQVAppFW> application(NewApp());
        scope.FrameWork().SetApplication(application);
        application->RegisterDirectoryTable();
        sCatalogWorld world;
        world.manager = new cYXPersistResourceManager();
        scope.Add(world.manager);
        world.user = Folder(*application, kQVDirUserData);
        world.shipped = base + "/shipped.package";
        world.userPackage = CatalogPackage(*world.manager, world.user + "patterns.package");
        world.shippedPackage = CatalogPackage(*world.manager, world.shipped);
        YXRootCOMDirector()->AddCls(kCLSID_cQVProductPatternFactory, []() -> cIYXUnknown* {
            return static_cast<cIYXPersistResourceFactory*>(new cPatternFactoryDouble());
        });
        const cJBAutoRefCount<cQVPatternCatalog> catalog(new cQVPatternCatalog());
        if (!catalog->Init()) {
            Trace("no init");
            return 1;
        }
        body(world, *catalog);
        catalog->Shutdown();
        return 0;
    });
    EXPECT_TRUE(result.exited);
    return result.trace;
}

// An entry of the kind word, read from a property set.
template <class Entry>
cJBAutoRefCount<Entry> KindEntry(const char* typeWord, const char* name)
{
    cJBAutoRefCount<Entry> entry(new Entry());
    cYXPropertySetString properties;
    if (typeWord) {
        properties.SetProperty(ibasic_string("type"), AnyString(typeWord));
    }
    properties.SetProperty(ibasic_string("name"), AnyString(name));
    entry->ReadFromPropertySet(properties, nullptr);
    return entry;
}

std::string CatalogYes(bool value)
{
    return value ? "true" : "false";
}

} // namespace

TEST(PatternCatalog, SavedPatternsAreListedByKindAfterAReload)
{
    const std::vector<std::string> trace = WithCatalogWorld([](sCatalogWorld& world, cQVPatternCatalog& catalog) {
        const auto fence = cJBAutoRefCount<cQVFenceEntry>(new cQVFenceEntry());
        fence->mRail = "rail";
        fence->mPost = "post";
        fence->mHeight = 2.5f;
        fence->mPostTileSpacing = 3;
        fence->mIsHalfWall = 1;
        Trace("save fence " + CatalogYes(catalog.SavePattern(fence, world.userPackage->AsDBSegment())));
        const cYXPersistResourceKey key = fence->GetKey();
        Trace("fence key " + CatalogYes(key.mType == kQVFenceType && key.mGroup == kPatternGroupDefault &&
                                 key.mInstance != 0));

        const auto kindless = KindEntry<cQVProductPatternEntry>("Floor", "kindless");
        kindless->SetKey(cYXPersistResourceKey(0, 0x10, 5));
        const auto wall = KindEntry<cQVProductPatternEntry>("wall", "wall");
        wall->SetKey(cYXPersistResourceKey(0, 0x10, 6));
        const auto firstFloor = KindEntry<cQVProductPatternEntry>("floor", "first");
        firstFloor->SetKey(cYXPersistResourceKey(0, 0x11, 7));
        const auto secondFloor = KindEntry<cQVProductPatternEntry>("floor", "second");
        secondFloor->SetKey(cYXPersistResourceKey(0, 0x12, 7));
        for (cQVProductPatternEntry* entry : {static_cast<cQVProductPatternEntry*>(kindless),
                                              static_cast<cQVProductPatternEntry*>(wall),
                                              static_cast<cQVProductPatternEntry*>(firstFloor),
                                              static_cast<cQVProductPatternEntry*>(secondFloor)}) {
            catalog.SavePattern(entry, world.userPackage->AsDBSegment());
        }
        const auto roof = KindEntry<cQVRoofPatternEntry>(nullptr, "roof");
        Trace("no segment " + CatalogYes(catalog.SavePattern(roof, nullptr)));

        catalog.ClearPatterns();
        // The floor listed under instance 7 is the one enumerated last.
        tYXPersistResourceKeyList keys;
        world.manager->GetResourceKeysByType(&keys, kQVProductPatternType);
        uint32_t lastGroup = 0;
        for (const cYXPersistResourceKey& stored : keys) {
            if (stored.mInstance == 7) {
                lastGroup = stored.mGroup;
            }
        }
        std::vector<cIQVFenceEntry*> fences;
        catalog.GetFences(fences);
        Trace("fences " + std::to_string(fences.size()));
        if (fences.size() == 1) {
            cIQVFenceEntry* const listed = fences[0];
            Trace(std::string("fence ") + listed->GetRail() + " " + listed->GetPost() + " " +
                  std::to_string(listed->GetHeight()) + " " + std::to_string(listed->GetPostTileSpacing()) + " " +
                  std::to_string(listed->GetIsHalfWall()));
        }
        std::vector<cIQVProductPatternEntry*> floors;
        catalog.GetProductPatterns(floors, 0);
        std::vector<cIQVProductPatternEntry*> walls;
        catalog.GetProductPatterns(walls, 1);
        std::vector<cIQVProductPatternEntry*> none;
        catalog.GetProductPatterns(none, 2);
        Trace("floors " + std::to_string(floors.size()) + " walls " + std::to_string(walls.size()) + " other " +
              std::to_string(none.size()));
        if (floors.size() == 1) {
            Trace("floor is last " + CatalogYes(floors[0]->GetPatternEntryBase()->GetKey().mGroup == lastGroup));
        }
        // Listing again does not enumerate again: a roof saved since is not
        // listed until the next load.
        std::vector<cIQVRoofPatternEntry*> roofs;
        catalog.GetRoofPatterns(roofs);
        const auto laterRoof = KindEntry<cQVRoofPatternEntry>(nullptr, "later");
        laterRoof->SetKey(cYXPersistResourceKey(0, 0x10, 8));
        catalog.SavePattern(laterRoof, world.userPackage->AsDBSegment());
        catalog.GetRoofPatterns(roofs);
        Trace("roofs before a reload " + std::to_string(roofs.size()));
        Trace("counted " + std::to_string(catalog.LoadPatterns()));
    });
    EXPECT_EQ((std::vector<std::string>{
                  "save fence true",
                  "fence key true",
                  "no segment false",
                  "fences 1",
                  "fence rail post 2.500000 3 1",
                  "floors 1 walls 1 other 0",
                  "floor is last true",
                  "roofs before a reload 0",
                  "counted 6",
              }),
              trace);
}

TEST(PatternCatalog, OnlyUserPackagesAreDeleted)
{
    const std::vector<std::string> trace = WithCatalogWorld([](sCatalogWorld& world, cQVPatternCatalog& catalog) {
        const auto shipped = KindEntry<cQVTerrainPaintEntry>(nullptr, "shipped");
        shipped->SetKey(cYXPersistResourceKey(0, 0x20, 1));
        catalog.SavePattern(shipped, world.shippedPackage->AsDBSegment());
        const auto own = KindEntry<cQVTerrainPaintEntry>(nullptr, "own");
        own->SetKey(cYXPersistResourceKey(0, 0x20, 2));
        catalog.SavePattern(own, world.userPackage->AsDBSegment());
        const auto groupless = KindEntry<cQVTerrainPaintEntry>(nullptr, "groupless");
        groupless->SetKey(cYXPersistResourceKey(kQVTerrainPaintType, 0, 3));

        Trace("group 0 " + CatalogYes(catalog.DeletePattern(groupless)));
        Trace("shipped " + CatalogYes(catalog.DeletePattern(shipped)));
        Trace("shipped file stays " + CatalogYes(cJBFile::Exists(cJBString(world.shipped.c_str()))));
        Trace("shipped still registered " +
              CatalogYes(world.manager->IsDBSegmentRegistered(world.shippedPackage->AsDBSegment())));
        Trace("own " + CatalogYes(catalog.DeletePattern(own)));
        Trace("own file gone " + CatalogYes(!cJBFile::Exists(cJBString((world.user + "patterns.package").c_str()))));
        Trace("own unregistered " + CatalogYes(!world.manager->IsDBSegmentRegistered(world.userPackage->AsDBSegment())));
        // A second registration of the same factory class changes nothing.
        cIYXPersistResourceFactory* before = nullptr;
        world.manager->FindFactory(kQVFenceType, &before);
        Trace("registered again " + CatalogYes(catalog.Init()));
        cIYXPersistResourceFactory* after = nullptr;
        world.manager->FindFactory(kQVFenceType, &after);
        Trace("same factory " + CatalogYes(before && before == after));
        if (before) {
            before->Release();
        }
        if (after) {
            after->Release();
        }
    });
    EXPECT_EQ((std::vector<std::string>{
                  "group 0 false",
                  "shipped false",
                  "shipped file stays true",
                  "shipped still registered true",
                  "own true",
                  "own file gone true",
                  "own unregistered true",
                  "registered again true",
                  "same factory true",
              }),
              trace);
}

TEST(PatternCatalog, InitFailsWithoutThePatternFactory)
{
    const cChildResult result = RunInChild([] {
        cFrameworkScope scope;
        scope.Add(new cYXPersistResourceManager());
        const cJBAutoRefCount<cQVPatternCatalog> catalog(new cQVPatternCatalog());
        Trace("init " + CatalogYes(catalog->Init()));
        return 0;
    });
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(std::vector<std::string>{"init false"}, result.trace);
}
