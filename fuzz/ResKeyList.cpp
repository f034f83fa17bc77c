// The persistent key list over any bytes: a count read from the data never
// sizes anything, every key read lies inside the data, and what was read
// writes back to bytes that read the same keys again.

#include "QVCommon/QVPersist/QVPersistDBRecord.h"
#include "QVCommon/QVPersist/QVPersistResKeyList.h"

#include "fuzz/FuzzInputs.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>

using nFuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const cJBAutoRefCount<cQVPersistDBRecord> record(new cQVPersistDBRecord());
    record->Write(data, static_cast<uint32_t>(size));
    const cJBAutoRefCount<cQVPersistResKeyList> list(new cQVPersistResKeyList());
    list->Read(*record->AsIStream());
    Require(list->GetKeys().size() * 12 <= size, "every key read lies inside the data");

    const cJBAutoRefCount<cQVPersistDBRecord> written(new cQVPersistDBRecord());
    Require(list->Write(*written->AsOStream()), "a read list writes");
    const cJBAutoRefCount<cQVPersistDBRecord> again(new cQVPersistDBRecord());
    again->Write(written->GetData(), written->GetDataSize());
    const cJBAutoRefCount<cQVPersistResKeyList> reread(new cQVPersistResKeyList());
    Require(reread->Read(*again->AsIStream()), "a written list reads whole");
    Require(reread->GetKeys() == list->GetKeys(), "the keys read back equal");
    return 0;
}
