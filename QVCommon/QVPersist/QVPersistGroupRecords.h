#pragma once

// The records the game resource system reads to learn group names and the
// groups of segment files: the name records of packages ('NREF' and
// 'GLOB') and the record of the group cache file "Groups.cache".
//
// Group cache record body (32-bit little-endian integers, strings in the
// serial record's counted form): version 5, an entry count, then per entry
// its portable path, stamp, own group id, a group count and the groups.

#include "YXFrame/Dranny/Base/YXPersistDBSerialRecord.h"
#include "YXFrame/Dranny/Base/YXPersistResourceKey.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

constexpr uint32_t kQVNameRecordType = 0x4e524546;   // 'NREF'
constexpr uint32_t kQVGlobalRecordType = 0x474c4f42; // 'GLOB'
// The name area that precedes a global record's group name.
constexpr size_t kQVGlobalNameOffset = 64;

constexpr uint32_t kQVGroupCacheRecordType = 0x51565053; // 'QVPS'
constexpr uint32_t kQVGroupCacheVersion = 5;
const cYXPersistResourceKey kQVGroupCacheRecordKey(kQVGroupCacheRecordType, 1, 1, 0);
// The group ids given to names first met while running.
constexpr uint32_t kQVDynamicGroupFirst = 0x6f000000;
constexpr uint32_t kQVDynamicGroupLast = 0x6fffffff;

// What the group cache keeps of one segment file: its stamp when its
// groups were listed (0 = not stamped yet), the segment's own group and the
// sorted groups of its keys.
struct GroupMapCacheEntry {
    uint32_t stamp = 0;
    uint32_t groupID = 0;
    std::vector<uint32_t> groups;
};

// By portable path.
typedef std::map<std::string, GroupMapCacheEntry> tQVGroupCache;

// The text from offset up to the first zero byte or the end of the bytes,
// whichever comes first; empty when offset lies at or past the end.
std::string QVRecordText(const uint8_t* bytes, size_t size, size_t offset);

// The group name of a global record: the text after the name area, one
// byte further on when the record's last byte is not zero. Empty for a
// record no longer than the name area.
std::string QVGlobalRecordGroupName(const uint8_t* bytes, size_t size);

// Writes the whole cache; false when the record refused a write.
bool QVWriteGroupCacheRecord(cIYXPersistDBSerialRecord& record, const tQVGroupCache& cache);

// Reads entries into cache (an entry of a path already there is replaced
// field by field). The group of an entry's file name, fileNameGroup(path),
// stands in for every dynamic group of the entry, since dynamic ids hold
// for one run only; entries with stamp 1 are dropped. Reading stops at a
// version other than 5, at a count larger than the bytes left can hold and
// at the first field that cannot be read; the entries read whole before
// that stay. True when the whole record was read.
bool QVReadGroupCacheRecord(cIYXPersistDBSerialRecord& record,
                            const std::function<uint32_t(const std::string&)>& fileNameGroup, tQVGroupCache& cache);
