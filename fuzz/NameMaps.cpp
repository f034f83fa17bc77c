// A name-map record over any bytes: its count never sizes anything, every
// entry read lies inside the data, and what was read writes back to bytes
// that read the same names again.

#include "QVCommon/QVPersist/QVPersistAttributeCache.h"
#include "YXFrame/Persist/YXPersistMemoryRecord.h"

#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstring>
#include <string>

using nFuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const cJBAutoRefCount<cRAMShadowRecord> record(new cRAMShadowRecord(cYXPersistResourceKey()));
    record->Bytes().assign(data, data + size);
    tQVNameMap names;
    QVReadNameMap(*record, names);
    // An entry takes at least its group, its instance and a string length.
    Require(names.size() * 12 <= size, "every entry read lies inside the data");

    const cJBAutoRefCount<cRAMWriteRecord> written(new cRAMWriteRecord(cYXPersistResourceKey()));
    Require(QVWriteNameMap(*written, names), "a read map writes");
    const cJBAutoRefCount<cRAMShadowRecord> again(new cRAMShadowRecord(cYXPersistResourceKey()));
    again->Bytes() = written->Bytes();
    tQVNameMap reread;
    Require(QVReadNameMap(*again, reread), "a written map reads whole");
    Require(reread.size() == names.size(), "the same entries read back");
    for (const auto& entry : names) {
        const auto found = reread.find(entry.first);
        Require(found != reread.end(), "each resource reads back");
        // The string reader takes a counted text whose second byte is 0 for
        // UTF-16, so only names without a NUL come back byte for byte.
        const cJBString& name = *entry.second;
        if (std::strlen(name.ToChar()) == name.Strlen()) {
            Require(std::string(found->second->ToChar()) == name.ToChar(), "each name reads back");
        }
    }
    return 0;
}
