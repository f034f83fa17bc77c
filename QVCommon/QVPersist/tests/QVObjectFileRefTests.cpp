// Object files: opening by file and group, reading records by id and by
// name, names kept exactly, records written with their name field, and the
// object operations of the game resource system over them.

#include "QVCommon/QVPersist/QVObjectFileRef.h"

#include "QVCommon/QVPersist/tests/QVPersistTestSupport.h"
#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Dranny/Framework/tests/FrameworkTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nQVPersistTest;
using nFrameworkTest::Trace;
using Lines = std::vector<std::string>;

namespace {

constexpr uint32_t kTypeBHAV = 0x42484156;
constexpr uint32_t kTypeOBJD = 0x4f424a44;
// A type whose names the directory cache does not list.
constexpr uint32_t kTypeUnlisted = 0x7e5700e1;

std::string BodyOf(cIQVPersistDBRecord* record)
{
    return std::string(reinterpret_cast<const char*>(record->GetData()), record->GetDataSize());
}

cJBAutoRefCount<cQVObjectFileRef> OpenedFile(const std::string& path, uint32_t flags = 0)
{
    const cJBAutoRefCount<cQVObjectFileRef> file(new cQVObjectFileRef());
    file->OpenFile(path.c_str(), flags);
    return file;
}

// A package that refuses to open records for writing once its allowance of
// writes is used up; -1 allows any number.
class cRefusingPackage : public tQVPersistPackageSegment {
public:
    bool OpenRecord(const cYXPersistResourceKey& key, cIYXPersistDBRecord** out, uint32_t mode) override
    {
        if ((mode & kYXPersistDBRecordWrite) != 0 && !TakeWrite()) {
            return false;
        }
        return tQVPersistPackageSegment::OpenRecord(key, out, mode);
    }
    bool CreateNewRecord(const cYXPersistResourceKey& key, cIYXPersistDBRecord** out) override
    {
        return TakeWrite() && tQVPersistPackageSegment::CreateNewRecord(key, out);
    }

    int mWritesLeft = -1;

private:
    bool TakeWrite()
    {
        if (mWritesLeft == 0) {
            return false;
        }
        if (mWritesLeft > 0) {
            --mWritesLeft;
        }
        return true;
    }
};

cJBAutoRefCount<cRefusingPackage> RefusingPackage(cSavingScope& scope, const std::string& name,
                                                  const std::vector<tRecord>& records)
{
    const std::string path = scope.mFolder + name;
    WritePackage(path, records);
    const cJBAutoRefCount<cRefusingPackage> segment(new cRefusingPackage());
    segment->Init();
    segment->SetPath(cJBString(path.c_str()));
    segment->Open(true, true);
    scope.mSystem->RegisterDBSegment(segment);
    return segment;
}

} // namespace

TEST(ObjectFileRef, OpensByFileOrGroupAndFindsRecordsByExactName)
{
    const Lines trace = InSavingChild([](nQVCommonTest::cFrameworkScope& frame) {
        cSavingScope scope(frame);
        const uint32_t group = scope.mSystem->GetGroupIDFromName("Chair");
        scope.Package("Chair.package", {{{kTypeBHAV, group, 0x1000}, NamedRecord("Main", "main body")},
                                        {{kTypeBHAV, group, 0x1001}, NamedRecord("  Helper ", "helper body")},
                                        {{kTypeOBJD, group, 0x80}, NamedRecord("", "nameless")},
                                        {{kTypeUnlisted, group, 1}, NamedRecord("Hidden", "h")}});

        const cJBAutoRefCount<cQVObjectFileRef> file = OpenedFile(scope.mFolder + "Chair.package");
        Trace(std::string(file->IsOpen() ? "open" : "closed") + (file->GetGroup() == group ? " on its group" : ""));
        struct {
            uint32_t type;
            const char* name;
        } const lookups[] = {{kTypeBHAV, "Main"}, {kTypeBHAV, "main"},  {kTypeBHAV, "Helper"},
                             {kTypeBHAV, ""},     {kTypeOBJD, "Main"},  {kTypeUnlisted, "Hidden"}};
        for (const auto& lookup : lookups) {
            uint16_t id = 0;
            const bool found = file->FindResourceID(lookup.type, lookup.name, id);
            Trace(std::string("'") + lookup.name + "' " + (found ? std::to_string(id) : "none"));
        }

        cJBString name;
        file->GetResourceName(kTypeBHAV, 0x1001, name);
        cIQVPersistDBRecord* record = nullptr;
        if (file->OpenRecordByName(kTypeBHAV, "Main", &record)) {
            cJBString recordName;
            uint16_t id = 0;
            file->GetRecordName(record, recordName);
            file->GetRecordID(record, id);
            Trace(std::string("by name ") + recordName.ToChar() + " " + std::to_string(id) + " '" + BodyOf(record) +
                  "'; name of 0x1001 " + name.ToChar());
            record->Release();
        }

        cJBString taken("Main");
        cJBString fresh("Table");
        file->MakeUniqueName(kTypeBHAV, taken);
        file->MakeUniqueName(kTypeBHAV, fresh);
        Trace(std::string("unique ") + taken.ToChar() + " " + fresh.ToChar());

        cJBString base;
        cJBString path;
        file->GetBaseName(base);
        file->GetFileName(path);
        Trace(std::string("base ") + base.ToChar() + ", file name " +
              (std::string(path.ToChar()) == scope.mFolder + "Chair" ? "without extension" : path.ToChar()));

        // A file no segment holds: flags 2 open it anyway without making it,
        // flags 0 do not.
        const std::string missing = scope.mFolder + "Missing.package";
        const cJBAutoRefCount<cQVObjectFileRef> anyway = OpenedFile(missing, kQVObjectFileOpenAnyway);
        const bool made = cJBFile::Exists(cJBString(missing.c_str()));
        const cJBAutoRefCount<cQVObjectFileRef> refused(new cQVObjectFileRef());
        const int8_t byFile = refused->OpenFile(missing.c_str(), 0);
        const int8_t byGroup = refused->OpenGroup(0x7e5700ff, 0);
        Trace(std::string("missing file: flags 2 ") + (anyway->IsOpen() ? "open" : "closed") + ", exists " +
              (made ? "yes" : "no") + ", flags 0 " + std::to_string(byFile) + ", group " + std::to_string(byGroup));
    });
    EXPECT_EQ((Lines{"open on its group", "'Main' 4096", "'main' none", "'Helper' 4097", "'' none", "'Main' none",
                     "'Hidden' none", "by name Main 4096 'main body'; name of 0x1001 Helper",
                     "unique Main1 Table", "base Chair, file name without extension",
                     "missing file: flags 2 open, exists no, flags 0 -98, group -98"}),
              trace);
}

TEST(ObjectFileRef, WritingStoresTheNameFieldAndKeepsTheOldRecordWhenTheWriteFails)
{
    const Lines trace = InSavingChild([](nQVCommonTest::cFrameworkScope& frame) {
        cSavingScope scope(frame);
        const uint32_t group = scope.mSystem->GetGroupIDFromName("Lamp");
        const cYXPersistResourceKey oldKey(kTypeBHAV, group, 0x1000);
        const cJBAutoRefCount<cRefusingPackage> package =
            RefusingPackage(scope, "Lamp.package", {{oldKey, NamedRecord("Old", "old body")}});
        const cJBAutoRefCount<cQVObjectFileRef> file = OpenedFile(scope.mFolder + "Lamp.package");
        uint16_t id = 0;
        file->FindResourceID(kTypeBHAV, "Old", id);

        // A name of 70 bytes is cut to the field; the lookup lists the group
        // again and finds it.
        const std::string longName = "N" + std::string(68, 'x') + "Z";
        const cJBAutoRefCount<cQVPersistDBRecord> record(new cQVPersistDBRecord());
        record->Write("new body", 8);
        const int8_t written = file->WriteRecord(record, kTypeBHAV, 0x1002, longName.c_str(), 1);
        const std::string stored = Get(*package, {kTypeBHAV, group, 0x1002});
        const bool found = file->FindResourceID(kTypeBHAV, longName.substr(0, kStringSetNameSize).c_str(), id);
        Trace("written " + std::to_string(written) + ", stored " +
              (stored == NamedRecord(longName, "new body") ? "name field and body" : "'" + stored + "'") + ", found " +
              (found ? std::to_string(id) : "none"));

        // Rewriting a key replaces its record.
        const cJBAutoRefCount<cQVPersistDBRecord> again(new cQVPersistDBRecord());
        again->Write("again", 5);
        const int8_t rewritten = file->WriteRecord(again, kTypeBHAV, 0x1000, "Again", 1);
        Trace("rewritten " + std::to_string(rewritten) + ", " +
              (Get(*package, oldKey) == NamedRecord("Again", "again") ? "replaced" : "kept"));

        // A segment that cannot open the key for writing keeps the record it
        // had, byte for byte.
        const std::string before = Get(*package, oldKey);
        package->mWritesLeft = 0;
        const cJBAutoRefCount<cQVPersistDBRecord> refused(new cQVPersistDBRecord());
        refused->Write("lost", 4);
        const int8_t refusal = file->WriteRecord(refused, kTypeBHAV, 0x1000, "Lost", 1);
        Trace("refused " + std::to_string(refusal) + ", old record " +
              (Get(*package, oldKey) == before ? "intact" : "changed"));
        package->mWritesLeft = -1;

        // Deleting takes the record and its name away.
        cIQVPersistDBRecord* opened = nullptr;
        file->OpenRecord(kTypeBHAV, 0x1000, &opened);
        const int8_t deleted = file->DeleteRecord(opened);
        opened->Release();
        const bool named = file->FindResourceID(kTypeBHAV, "Again", id);
        const int8_t other = file->DeleteRecord(record);
        const int8_t none = file->DeleteRecord(nullptr);
        Trace("deleted " + std::to_string(deleted) + ", record " + Get(*package, oldKey) + ", name " +
              (named ? "found" : "gone") + ", again " + std::to_string(other) + " " + std::to_string(none));
    });
    EXPECT_EQ((Lines{"written 0, stored name field and body, found 4098", "rewritten 0, replaced",
                     "refused -96, old record intact", "deleted 0, record -, name gone, again 0 -96"}),
              trace);
}

TEST(ObjectFileRef, CreatingAndDeletingFiles)
{
    const Lines trace = InSavingChild([](nQVCommonTest::cFrameworkScope& frame) {
        cSavingScope scope(frame);
        const std::string path = scope.mFolder + "Stool.package";
        const cJBAutoRefCount<cQVObjectFileRef> file(new cQVObjectFileRef());
        const int8_t created = file->CreateFile(path.c_str());
        const int8_t createdAgain = file->CreateFile(path.c_str());
        const int8_t opened = file->OpenFile(path.c_str(), 0);
        const cJBAutoRefCount<cQVPersistDBRecord> record(new cQVPersistDBRecord());
        record->Write("seat", 4);
        const int8_t written = file->WriteRecord(record, kTypeBHAV, 0x1000, "Seat", 1);
        Trace("created " + std::to_string(created) + " then " + std::to_string(createdAgain) + ", opened " +
              std::to_string(opened) + ", written " + std::to_string(written) + ", writable " +
              (file->IsWritable() ? "yes" : "no"));
        const int8_t deleted = file->DeleteFile(path.c_str());
        const bool exists = cJBFile::Exists(cJBString(path.c_str()));
        const int8_t deletedAgain = file->DeleteFile(path.c_str());
        const int8_t reopened = file->OpenFile(path.c_str(), 0);
        Trace("deleted " + std::to_string(deleted) + ", exists " + (exists ? "yes" : "no") + ", again " +
              std::to_string(deletedAgain) + ", reopened " + std::to_string(reopened));
    });
    EXPECT_EQ((Lines{"created 0 then -1, opened 0, written 0, writable yes", "deleted 0, exists no, again -98, reopened -98"}),
              trace);
}

TEST(ObjectFileRef, ObjectsAreSavedAndLoadedThroughTheirFile)
{
    const Lines trace = InSavingChild([](nQVCommonTest::cFrameworkScope& frame) {
        cSavingScope scope(frame);
        cQVPersistSystem& system = *scope.mSystem;
        const uint32_t group = system.GetGroupIDFromName("Desk");
        const cJBAutoRefCount<cRefusingPackage> package = RefusingPackage(
            scope, "Desk.package", {{{kCLSID_TestNumber, group, 9}, NamedRecord("", "ab")}, {{kTypeBHAV, group, 1}, "x"}});
        const cJBAutoRefCount<cQVObjectFileRef> file = OpenedFile(scope.mFolder + "Desk.package");

        const cJBAutoRefCount<cTestNumber> number(new cTestNumber());
        number->mNumber = 4242;
        const int32_t saved = system.SaveObject(number, file, 7);
        const cJBAutoRefCount<cTestNumber> loaded(new cTestNumber());
        const int32_t load = system.LoadObject(loaded, file, 7, nullptr);
        const uint32_t loadedNumber = loaded->mNumber;
        const int32_t missing = system.LoadObject(loaded, file, 8, nullptr);
        const int32_t rejected = system.LoadObject(loaded, file, 9, nullptr);
        Trace("saved " + std::to_string(saved) + ", loaded " + std::to_string(load) + " " +
              std::to_string(loadedNumber) + ", missing " + std::to_string(missing) + ", rejected " +
              std::to_string(rejected));

        void* out = nullptr;
        int32_t code = 0;
        const bool noFile = system.OpenObjectRecord(nullptr, kTypeBHAV, 1, kIID_cIQVPersistDBRecord, &out, &code);
        const int32_t noRecord = system.GetObjectResource(kTypeBHAV, file, 2, kIID_cIYXPersistResource, &out);
        Trace(std::string("no file ") + (noFile ? "opened" : "refused") + " " + std::to_string(code) + ", no record " +
              std::to_string(noRecord));

        // The second write of an object failing leaves what the first one
        // stored.
        package->mWritesLeft = 1;
        number->mNumber = 77;
        const int32_t half = system.SaveObject(number, file, 11);
        package->mWritesLeft = -1;
        const int32_t reread = system.LoadObject(loaded, file, 11, nullptr);
        Trace("half saved " + std::to_string(half) + ", record kept " + std::to_string(reread) + " " +
              std::to_string(loaded->mNumber));
    });
    EXPECT_EQ((Lines{"saved 0, loaded 0 4242, missing -98, rejected -91", "no file refused -97, no record -98",
                     "half saved -1, record kept 0 77"}),
              trace);
}
