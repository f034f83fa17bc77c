// The people records that take counts and layouts from their bytes, each
// over an in-memory database record holding any bytes (the first input byte
// chooses the reader):
// - person records, in every older stored form;
// - relationship tables, in the key-list and inline layouts;
// - inventory tokens and whole inventories, whose version comes from the
//   next four input bytes;
// - household records, statistics histories and both exchange contexts.
// Counts beyond what the bytes hold must be refused before anything is
// allocated for them, and whatever reads must write a form that reads back.

#include "QV/QVMirlD/QVDataExchangeContexts.h"
#include "QV/QVMirlD/QVFamily.h"
#include "QV/QVMirlD/QVFamilyHistory.h"
#include "QV/QVMirlD/QVInventory.h"
#include "QV/QVMirlD/QVInventoryToken.h"
#include "QV/QVMirlD/QVNeighbor.h"
#include "QV/QVMirlD/QVRelationshipTable.h"
#include "QVCommon/QVPersist/QVPersistDBRecord.h"
#include "YXFrame/Dranny/Base/JBVariant.h"

#include "fuzz/FuzzInputs.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>

using nFuzz::Require;
using nFuzz::tBytes;

namespace {

const cYXPersistResourceKey kPersonKey(0xaace2efb, 0x7f005eed, 3);

cJBAutoRefCount<cQVPersistDBRecord> MakeRecord(const tBytes& bytes)
{
    cJBAutoRefCount<cQVPersistDBRecord> record(new cQVPersistDBRecord());
    static_cast<cIQVPersistDBRecord*>(record)->SetKey(kPersonKey);
    if (!bytes.empty()) {
        record->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    return record;
}

tBytes RecordBytes(cQVPersistDBRecord& record)
{
    return tBytes(record.GetData(), record.GetData() + record.GetDataSize());
}

template <class T>
void ReadWriteRead(const tBytes& bytes, bool (*read)(T&, cIYXIStream&), bool (*write)(T&, cIYXOStream&))
{
    const cJBAutoRefCount<T> first(new T());
    const cJBAutoRefCount<cQVPersistDBRecord> input = MakeRecord(bytes);
    if (!read(*first, *input->AsIStream())) {
        return;
    }
    const cJBAutoRefCount<cQVPersistDBRecord> output = MakeRecord(tBytes());
    write(*first, *output->AsOStream());
    const cJBAutoRefCount<T> second(new T());
    const cJBAutoRefCount<cQVPersistDBRecord> again = MakeRecord(RecordBytes(*output));
    Require(read(*second, *again->AsIStream()), "what was read writes a form that reads back");
}

bool ReadPerson(cQVNeighbor& record, cIYXIStream& stream)
{
    return record.Read(stream);
}

bool WritePerson(cQVNeighbor& record, cIYXOStream& stream)
{
    // A loaded relationship has no segment to go into here: only the stream
    // counts.
    record.Write(stream);
    return true;
}

bool ReadTable(cQVRelationshipTable& table, cIYXIStream& stream)
{
    return table.Read(stream, 3);
}

bool WriteTable(cQVRelationshipTable& table, cIYXOStream& stream)
{
    table.Write(stream, 3);
    return true;
}

uint32_t gTokenVersion = 0;

bool ReadToken(cQVInventoryToken& token, cIYXIStream& stream)
{
    cJBVariant* const version = new cJBVariant(gTokenVersion);
    stream.SetUserData(version);
    return token.Read(stream);
}

bool WriteToken(cQVInventoryToken& token, cIYXOStream& stream)
{
    // Written tokens carry every field: read back with the newest version.
    gTokenVersion = kQVTokenVersionCategory;
    return token.Write(stream);
}

bool ReadInventory(cQVInventory& inventory, cIYXIStream& stream)
{
    cJBVariant* const version = new cJBVariant(gTokenVersion);
    stream.SetUserData(version);
    return inventory.Read(stream);
}

bool WriteInventory(cQVInventory& inventory, cIYXOStream& stream)
{
    // The written form carries its own version word and every token field.
    gTokenVersion = kQVTokenVersionCategory;
    return inventory.Write(stream);
}

// The serialisable records whose Read and Write take only the stream.
template <class T>
bool ReadSerializable(T& object, cIYXIStream& stream)
{
    return object.Read(stream);
}

template <class T>
bool WriteSerializable(T& object, cIYXOStream& stream)
{
    return object.Write(stream);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::cInputReader input(data, size);
    const uint8_t choice = input.TakeByte() % nFuzz::kPeopleReaders;
    if (choice == nFuzz::kPersonRecord) {
        ReadWriteRead<cQVNeighbor>(input.TakeRest(), ReadPerson, WritePerson);
    } else if (choice == nFuzz::kRelationshipTable) {
        ReadWriteRead<cQVRelationshipTable>(input.TakeRest(), ReadTable, WriteTable);
    } else if (choice == nFuzz::kFamilyRecord) {
        ReadWriteRead<cQVFamily>(input.TakeRest(), ReadSerializable<cQVFamily>, WriteSerializable<cQVFamily>);
    } else if (choice == nFuzz::kFamilyHistory) {
        ReadWriteRead<cQVFamilyHistory>(input.TakeRest(), ReadSerializable<cQVFamilyHistory>,
                                        WriteSerializable<cQVFamilyHistory>);
    } else if (choice == nFuzz::kFamilyExchangeContext) {
        ReadWriteRead<cQVFamilyDataImportExportContext>(input.TakeRest(),
                                                        ReadSerializable<cQVFamilyDataImportExportContext>,
                                                        WriteSerializable<cQVFamilyDataImportExportContext>);
    } else if (choice == nFuzz::kNeighborExchangeContext) {
        ReadWriteRead<cQVNeighborDataImportExportContext>(input.TakeRest(),
                                                          ReadSerializable<cQVNeighborDataImportExportContext>,
                                                          WriteSerializable<cQVNeighborDataImportExportContext>);
    } else {
        gTokenVersion = 0;
        for (const uint8_t byte : input.TakeBytes(4)) {
            gTokenVersion = gTokenVersion << 8 | byte;
        }
        if (choice == nFuzz::kInventory) {
            ReadWriteRead<cQVInventory>(input.TakeRest(), ReadInventory, WriteInventory);
        } else {
            ReadWriteRead<cQVInventoryToken>(input.TakeRest(), ReadToken, WriteToken);
        }
    }
    return 0;
}
