// The XML form of property sets, both key flavours. A set that reads is
// written and read back, twice: it keeps its keys and the types of its
// values, and every value but floats (see FuzzPropertySets.h).

#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXDirector.h"
#include "YXFrame/Dranny/PropertySets/YXPropertySet.h"
#include "YXFrame/Dranny/PropertySets/YXPropertySetXml.h"
#include "YXFrame/Dranny/PropertySets/YXXmlParser.h"
#include "YXFrame/Dranny/PropertySets/YXXmlWriter.h"
#include "YXFrame/Persist/YXPersistMemoryRecord.h"
#include "YXFrame/Persist/YXSerializableStream.h"

#include "fuzz/FuzzInputs.h"
#include "fuzz/FuzzPropertySets.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>

using nFuzz::Require;
using nFuzz::tBytes;

namespace {

const cYXPersistResourceKey kRecordKey(0x5EED0003, 0, 1);

// The serializers make their parser and writer through the class registry.
void SetUpRegistry()
{
    static cYXCOM* const registry = [] {
        cYXCOM* const made = new cYXCOM();
        made->AddRef();
        YXRootCOMDirector()->AddDirector(YXExpatCOMDirector());
        YXRootCOMDirector()->AddDirector(YXXmlUtilsCOMDirector());
        Require(static_cast<cIYXCOM&>(*made).Init(), "the class registry starts");
        return made;
    }();
    (void)registry;
}

template <class K, class tSet>
bool Read(const tBytes& bytes, tSet& set)
{
    cJBAutoRefCount<cJBSerializableStream> stream(new cJBSerializableStream());
    stream->Write(bytes.data(), uint32_t(bytes.size()));
    cJBAutoRefCount<cYXPropertySetSerializerXmlT<K>> serializer(new cYXPropertySetSerializerXmlT<K>());
    return serializer->Read(*stream->GetIStream(), set);
}

template <class K, class tSet>
tBytes Write(tSet& set)
{
    cJBAutoRefCount<cRAMWriteRecord> record(new cRAMWriteRecord(kRecordKey));
    cJBAutoRefCount<cYXPropertySetSerializerXmlT<K>> serializer(new cYXPropertySetSerializerXmlT<K>());
    Require(serializer->Write(*record, set, false), "a set that was read can be written");
    return record->Bytes();
}

template <class K, class tSet>
void CheckForm(const tBytes& bytes)
{
    cJBAutoRefCount<tSet> set(new tSet());
    if (!Read<K>(bytes, *set)) {
        return;
    }
    cJBAutoRefCount<tSet> again(new tSet());
    Require(Read<K>(Write<K>(*set), *again), "what the writer wrote reads back");
    if (!nFuzz::HoldsZeroByte<K>(*set)) {
        nFuzz::RequireSameProperties<K>(*set, *again, false);
    }
    cJBAutoRefCount<tSet> third(new tSet());
    Require(Read<K>(Write<K>(*again), *third), "what the writer wrote reads back");
    nFuzz::RequireSameProperties<K>(*again, *third, false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetUpRegistry();
    nFuzz::cInputReader input(data, size);
    const uint8_t choice = input.TakeByte();
    const tBytes bytes = input.TakeRest();
    if ((choice & nFuzz::kTextKeys) == 0) {
        CheckForm<cKeyUint32TraitsT, cYXPropertySetUint32>(bytes);
    } else {
        CheckForm<cKeyStringTraitsT, cYXPropertySetString>(bytes);
    }
    return 0;
}
