// An attribute-cache record over any bytes: its count never sizes anything,
// a record that does not read whole leaves the cache empty and dirty, and a
// cache that read writes back to bytes that read the same entries again.

#include "QVCommon/QVPersist/QVPersistAttributeCache.h"
#include "YXFrame/Persist/YXPersistMemoryRecord.h"

#include "fuzz/FuzzSupport.h"

#include <cstdint>

using nFuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const cJBAutoRefCount<cRAMShadowRecord> record(new cRAMShadowRecord(cYXPersistResourceKey()));
    record->Bytes().assign(data, data + size);
    cQVPersistAttributeCache cache;
    if (!cache.Read(*record)) {
        Require(cache.Entries().empty() && cache.IsDirty(), "a damaged cache is emptied and marked");
        return 0;
    }
    // An entry takes at least its key, its stamp and a variant tag.
    Require(cache.Entries().size() * 24 <= size, "every entry read lies inside the data");

    const cJBAutoRefCount<cRAMWriteRecord> written(new cRAMWriteRecord(cYXPersistResourceKey()));
    Require(cache.Write(*written), "a read cache writes");
    const cJBAutoRefCount<cRAMShadowRecord> again(new cRAMShadowRecord(cYXPersistResourceKey()));
    again->Bytes() = written->Bytes();
    cQVPersistAttributeCache reread;
    Require(reread.Read(*again), "a written cache reads whole");
    Require(reread.Entries().size() == cache.Entries().size(), "the same entries read back");
    for (const auto& entry : cache.Entries()) {
        const auto found = reread.Entries().find(entry.first);
        Require(found != reread.Entries().end() && found->second.stamp == entry.second.stamp &&
                    found->second.value->IsEqual(*entry.second.value),
                "each entry reads back");
    }
    return 0;
}
