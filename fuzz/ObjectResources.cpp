// The object resources that take counts and layouts from their bytes, each
// over an in-memory database record holding any bytes (the first input byte
// chooses the reader):
// - object definitions, in every version;
// - object function tables;
// - the type-attribute manager, with two lists registered;
// - tree table bodies, in the current and the legacy form, with their
//   entries in every record version and the operations over their
//   advertisements;
// - breakpoint files of the behaviour finder;
// - interaction records of every save version;
// - a lot's save-type table and GUID translation, and the semi-global
//   library name of a GLOB record.
// Counts beyond what the bytes hold must be refused before anything is
// allocated for them, and whatever reads must write a form that reads back.

#include "QV/QVMirlD/QVBehavior.h"
#include "QV/QVMirlD/QVInteraction.h"
#include "QV/QVMirlD/QVObjectDefinition.h"
#include "QV/QVMirlD/QVObjectFolder.h"
#include "QV/QVMirlD/QVObjectSaveTypeTable.h"
#include "QV/QVMirlD/QVObjectFunctionTable.h"
#include "QV/QVMirlD/QVObjectTypeAttributes.h"
#include "QV/QVMirlD/QVTreeTable.h"
#include "QVCommon/QVCommon/QVGUIDTranslation.h"
#include "QVCommon/QVPersist/QVPersistDBRecord.h"
#include "YXFrame/Dranny/Base/JBVariant.h"

#include "fuzz/FuzzInputs.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>

using nFuzz::Require;
using nFuzz::tBytes;

namespace {

const cYXPersistResourceKey kObjectResourceKey(0x54544142, 0x7f005eed, 0x1000);

cJBAutoRefCount<cQVPersistDBRecord> MakeObjectRecord(const tBytes& bytes)
{
    cJBAutoRefCount<cQVPersistDBRecord> record(new cQVPersistDBRecord());
    static_cast<cIQVPersistDBRecord*>(record)->SetKey(kObjectResourceKey);
    if (!bytes.empty()) {
        record->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    return record;
}

tBytes ObjectRecordBytes(cQVPersistDBRecord& record)
{
    return tBytes(record.GetData(), record.GetData() + record.GetDataSize());
}

void PrepareAttributes(cQVObjectTypeAttributeManager& manager)
{
    for (const uint32_t id : {1u, 0x1000u}) {
        const cJBAutoRefCount<cMarloObjectTypeAttribute> attribute(new cMarloObjectTypeAttribute());
        attribute->Init(id, 12);
        manager.Add(attribute);
    }
}

// Every advertisement operation over every entry read, for kinds and
// motives in and out of range.
void ExerciseTable(cQVTreeTable& table)
{
    const std::map<int32_t, int32_t> personData{{2, 300}, {18, 900}};
    for (int32_t index = 0; index < table.GetEntryCount(); ++index) {
        cIQVTreeTableEntry* const entry = table.GetEntryAt(index);
        for (int32_t kind = -1; kind <= 17; kind += 3) {
            for (int32_t motive = -1; motive <= 16; motive += 2) {
                entry->HasAd(motive, kind);
                entry->GetAdValueFromData(motive, kind, personData);
                entry->GetTraitAdValueForBits(motive, kind, 0x5A5A);
                entry->GetTraitAdValue(motive, kind, 1, 2);
            }
        }
        entry->Optimize();
    }
    table.ClearAdCheckTreeInfo();
}

template <class T>
void ReadWriteReadObject(const tBytes& bytes, void (*prepare)(T&), void (*exercise)(T&))
{
    const cJBAutoRefCount<T> first(new T());
    if (prepare) {
        prepare(*first);
    }
    const cJBAutoRefCount<cQVPersistDBRecord> input = MakeObjectRecord(bytes);
    const bool read = first->Read(*input->AsIStream());
    if (exercise) {
        exercise(*first);
    }
    if (!read) {
        return;
    }
    const cJBAutoRefCount<cQVPersistDBRecord> output = MakeObjectRecord(tBytes());
    Require(first->Write(*output->AsOStream()), "what was read can be written");
    const cJBAutoRefCount<T> second(new T());
    if (prepare) {
        prepare(*second);
    }
    const cJBAutoRefCount<cQVPersistDBRecord> again = MakeObjectRecord(ObjectRecordBytes(*output));
    Require(second->Read(*again->AsIStream()), "what was read writes a form that reads back");
}

// The list read stays within the entries the file holds: three lines each
// after the count.
void ReadBreakpointFile(const tBytes& bytes)
{
    nFuzz::ClearScratchFolder();
    const std::string path = nFuzz::ScratchFolder() + "/breakpoints.txt";
    Require(nFuzz::WriteWholeFile(path, bytes.data(), bytes.size()), "the breakpoint file can be written");
    const cJBAutoRefCount<cQVBehavior> finder(new cQVBehavior());
    finder->LoadBreakpoints(path.c_str());
    size_t lineEnds = 0;
    for (const uint8_t byte : bytes) {
        lineEnds += byte == '\n' || byte == '\r' ? 1 : 0;
    }
    Require(QVBreakpoints().entries.size() * 3 <= lineEnds + 1, "no entry without its lines");
    QVBreakpoints().entries.clear();
}

void ReadInteractionRecord(uint32_t version, const tBytes& bytes)
{
    const cJBAutoRefCount<cQVPersistDBRecord> input = MakeObjectRecord(bytes);
    input->AsIStream()->SetUserData(new cJBVariant(version));
    const cJBAutoRefCount<cQVInteraction> first(new cQVInteraction());
    if (!first->Read(*input->AsIStream())) {
        return;
    }
    first->GetName();
    first->HasIcon();
    const cJBAutoRefCount<cQVPersistDBRecord> output = MakeObjectRecord(tBytes());
    Require(first->Write(*output->AsOStream()), "what was read can be written");
    const cJBAutoRefCount<cQVPersistDBRecord> again = MakeObjectRecord(ObjectRecordBytes(*output));
    again->AsIStream()->SetUserData(new cJBVariant(uint32_t{187}));
    const cJBAutoRefCount<cQVInteraction> second(new cQVInteraction());
    Require(second->Read(*again->AsIStream()), "what was read writes a form that reads back");
}

// Every entry of a table read against a folder that knows no kind becomes
// a missing object; a table without its end marker fails.
void ReadSaveTypeTable(const tBytes& bytes)
{
    const cJBAutoRefCount<cQVObjectFolder> folder(new cQVObjectFolder());
    const cJBAutoRefCount<ObjectSaveTypeTable> table(new ObjectSaveTypeTable(*folder, nullptr));
    const cJBAutoRefCount<cQVPersistDBRecord> input = MakeObjectRecord(bytes);
    table->Read(*input->AsIStream());
    Require(folder->MissingObjects().size() * 6 <= bytes.size(), "no missing object without its entry");
}

void ReadSemiGlobalRecord(const tBytes& bytes)
{
    const std::string name = QVSemiGlobalNameFromRecord(bytes.data(), bytes.size());
    Require(bytes.size() > 64 || name.empty(), "a record of 64 bytes or less names no library");
    Require(name.size() + 64 <= bytes.size(), "the name lies inside the record");
}

void ReadGUIDTranslation(const tBytes& bytes)
{
    ReadWriteReadObject<GUIDTranslation>(bytes, nullptr, [](GUIDTranslation& table) {
        for (const GUIDPair& pair : std::vector<GUIDPair>(table.GetPairs())) {
            table.Translate(static_cast<uint32_t>(pair.from));
        }
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::cInputReader input(data, size);
    const uint8_t choice = input.TakeByte() % nFuzz::kObjectReaders;
    if (choice == nFuzz::kObjectDefinition) {
        ReadWriteReadObject<cMarloObjectDefinition>(input.TakeRest(), nullptr, nullptr);
    } else if (choice == nFuzz::kObjectFunctionTable) {
        ReadWriteReadObject<cMarloObjectFunctionTable>(input.TakeRest(), nullptr, nullptr);
    } else if (choice == nFuzz::kObjectTypeAttributes) {
        ReadWriteReadObject<cQVObjectTypeAttributeManager>(input.TakeRest(), PrepareAttributes, nullptr);
    } else if (choice == nFuzz::kObjectTreeTable) {
        ReadWriteReadObject<cQVTreeTable>(input.TakeRest(), nullptr, ExerciseTable);
    } else if (choice == nFuzz::kObjectBreakpointFile) {
        ReadBreakpointFile(input.TakeRest());
    } else if (choice == nFuzz::kObjectSaveTypeTable) {
        ReadSaveTypeTable(input.TakeRest());
    } else if (choice == nFuzz::kObjectSemiGlobalRecord) {
        ReadSemiGlobalRecord(input.TakeRest());
    } else if (choice == nFuzz::kObjectGUIDTranslation) {
        ReadGUIDTranslation(input.TakeRest());
    } else {
        const uint32_t high = input.TakeByte();
        const uint32_t version = (high << 8) | input.TakeByte();
        ReadInteractionRecord(version, input.TakeRest());
    }
    return 0;
}
