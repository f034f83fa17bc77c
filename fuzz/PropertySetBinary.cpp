// The binary form of property sets, both key flavours, read from a database
// record (which tells the reader how many bytes are left) or from a plain
// stream (which does not). A set that reads is written and read back, twice:
// the form keeps every value exactly (see FuzzPropertySets.h for keys and
// strings that hold a zero byte).

#include "YXFrame/Dranny/PropertySets/YXPropertySet.h"
#include "YXFrame/Dranny/PropertySets/YXPropertySetBinary.h"
#include "YXFrame/Persist/YXPersistMemoryRecord.h"
#include "YXFrame/Persist/YXSerializableStream.h"

#include "fuzz/FuzzInputs.h"
#include "fuzz/FuzzPropertySets.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>

using nFuzz::Require;
using nFuzz::tBytes;

namespace {

const cYXPersistResourceKey kRecordKey(0x5EED0002, 0, 1);

template <class K, class tSet>
bool ReadFromRecord(const tBytes& bytes, tSet& set)
{
    cJBAutoRefCount<cRAMShadowRecord> record(new cRAMShadowRecord(kRecordKey));
    record->Bytes() = bytes;
    cYXPropertySetSerializerBinaryT<K> serializer;
    return serializer.Read(*record, set);
}

template <class K, class tSet>
bool ReadFromPlainStream(const tBytes& bytes, tSet& set)
{
    cJBAutoRefCount<cJBSerializableStream> stream(new cJBSerializableStream());
    stream->Write(bytes.data(), uint32_t(bytes.size()));
    cYXPropertySetSerializerBinaryT<K> serializer;
    return serializer.Read(*stream->GetIStream(), set);
}

template <class K, class tSet>
tBytes WriteToRecord(tSet& set)
{
    cJBAutoRefCount<cRAMWriteRecord> record(new cRAMWriteRecord(kRecordKey));
    cYXPropertySetSerializerBinaryT<K> serializer;
    Require(serializer.Write(*record, set, true), "a set that was read can be written");
    return record->Bytes();
}

template <class K, class tSet>
void CheckForm(const tBytes& bytes, bool fromRecord)
{
    cJBAutoRefCount<tSet> set(new tSet());
    const bool read = fromRecord ? ReadFromRecord<K>(bytes, *set) : ReadFromPlainStream<K>(bytes, *set);
    if (!read) {
        return;
    }
    cJBAutoRefCount<tSet> again(new tSet());
    Require(ReadFromRecord<K>(WriteToRecord<K>(*set), *again), "what the writer wrote reads back");
    if (!nFuzz::HoldsZeroByte<K>(*set)) {
        nFuzz::RequireSameProperties<K>(*set, *again, true);
    }
    cJBAutoRefCount<tSet> third(new tSet());
    Require(ReadFromRecord<K>(WriteToRecord<K>(*again), *third), "what the writer wrote reads back");
    nFuzz::RequireSameProperties<K>(*again, *third, true);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::cInputReader input(data, size);
    const uint8_t choice = input.TakeByte();
    const tBytes bytes = input.TakeRest();
    const bool fromRecord = (choice & nFuzz::kPlainStream) == 0;
    if ((choice & nFuzz::kTextKeys) == 0) {
        CheckForm<cKeyUint32TraitsT, cYXPropertySetUint32>(bytes, fromRecord);
    } else {
        CheckForm<cKeyStringTraitsT, cYXPropertySetString>(bytes, fromRecord);
    }
    return 0;
}
