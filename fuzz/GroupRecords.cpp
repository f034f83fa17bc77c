// The records the game resource system reads to learn groups, over any
// bytes (the first input byte chooses the reader):
// - the group cache record, whose entry and group counts must be refused
//   when the bytes left cannot hold them; what it reads writes back to a
//   record that reads the same again;
// - the name texts of name and global records, which never reach past the
//   record's end.

#include "QVCommon/QVPersist/QVPersistGroupRecords.h"
#include "YXFrame/Persist/YXPersistMemoryRecord.h"

#include "fuzz/FuzzInputs.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <string>
#include <vector>

using nFuzz::Require;
using nFuzz::tBytes;

namespace {

constexpr uint8_t kGroupCacheReader = 0;
constexpr uint8_t kNameTextReader = 1;
constexpr uint8_t kGroupRecordReaders = 2;

uint32_t NameGroupOfPath(const std::string& path)
{
    return 0x7f000000u | static_cast<uint32_t>(path.size() & 0xffffff);
}

void ReadGroupCache(const tBytes& bytes)
{
    const cJBAutoRefCount<cRAMShadowRecord> record(new cRAMShadowRecord(kQVGroupCacheRecordKey));
    record->Bytes() = bytes;
    tQVGroupCache cache;
    QVReadGroupCacheRecord(*record, NameGroupOfPath, cache);

    const cJBAutoRefCount<cRAMWriteRecord> written(new cRAMWriteRecord(kQVGroupCacheRecordKey));
    Require(QVWriteGroupCacheRecord(*written, cache), "a read cache writes");
    const cJBAutoRefCount<cRAMShadowRecord> again(new cRAMShadowRecord(kQVGroupCacheRecordKey));
    again->Bytes() = written->Bytes();
    tQVGroupCache reread;
    Require(QVReadGroupCacheRecord(*again, NameGroupOfPath, reread), "a written cache reads whole");
    Require(reread.size() == cache.size(), "every entry reads back");
}

void ReadNameTexts(const tBytes& bytes)
{
    const std::string text = QVRecordText(bytes.data(), bytes.size(), 0);
    Require(text.size() <= bytes.size(), "a name stays inside its record");
    const std::string global = QVGlobalRecordGroupName(bytes.data(), bytes.size());
    Require(global.empty() || global.size() + kQVGlobalNameOffset < bytes.size(),
            "a global name stays inside its record");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::cInputReader input(data, size);
    const uint8_t choice = input.TakeByte();
    const tBytes bytes = input.TakeRest();
    switch (choice % kGroupRecordReaders) {
    case kGroupCacheReader:
        ReadGroupCache(bytes);
        break;
    case kNameTextReader:
        ReadNameTexts(bytes);
        break;
    }
    return 0;
}
