#include "QVCommon/QVPersist/QVPersistGroupRecords.h"

#include "YXFrame/Dranny/Base/JBString.h"

#include <algorithm>

namespace {

// An entry takes at least its path's count word and three words; a group
// takes one word.
constexpr uint32_t kSmallestCacheEntry = 16;
constexpr uint32_t kGroupSize = 4;

uint32_t GroupRecordBytesLeft(cIYXPersistDBSerialRecord& record)
{
    const uint32_t size = record.GetSize();
    const uint32_t position = record.GetPosition();
    return position < size ? size - position : 0;
}

bool IsDynamicGroup(uint32_t group)
{
    return group >= kQVDynamicGroupFirst && group <= kQVDynamicGroupLast;
}

// One entry whole, or false with nothing taken.
bool ReadGroupCacheEntry(cIYXPersistDBSerialRecord& record, std::string& path, GroupMapCacheEntry& entry)
{
    // The string reader takes a missing count word for a record of raw
    // text: the word must be there.
    if (GroupRecordBytesLeft(record) < kSmallestCacheEntry) {
        return false;
    }
    cJBString text;
    uint32_t groupCount = 0;
    if (!record.ReadString(text) || !record.ReadUint32(entry.stamp) || !record.ReadUint32(entry.groupID) ||
        !record.ReadUint32(groupCount)) {
        return false;
    }
    if (groupCount > GroupRecordBytesLeft(record) / kGroupSize) {
        return false;
    }
    entry.groups.resize(groupCount);
    if (groupCount != 0 && !record.ReadUint32Array(entry.groups.data(), groupCount)) {
        return false;
    }
    path.assign(text.Data(), text.Strlen());
    return true;
}

} // namespace

std::string QVRecordText(const uint8_t* bytes, size_t size, size_t offset)
{
    if (!bytes || offset >= size) {
        return std::string();
    }
    const uint8_t* const begin = bytes + offset;
    const uint8_t* const end = std::find(begin, bytes + size, uint8_t(0));
    return std::string(reinterpret_cast<const char*>(begin), static_cast<size_t>(end - begin));
}

std::string QVGlobalRecordGroupName(const uint8_t* bytes, size_t size)
{
    if (!bytes || size <= kQVGlobalNameOffset) {
        return std::string();
    }
    const size_t offset = bytes[size - 1] != 0 ? kQVGlobalNameOffset + 1 : kQVGlobalNameOffset;
    return QVRecordText(bytes, size, offset);
}

bool QVWriteGroupCacheRecord(cIYXPersistDBSerialRecord& record, const tQVGroupCache& cache)
{
    bool written = record.WriteUint32(kQVGroupCacheVersion) && record.WriteUint32(uint32_t(cache.size()));
    for (auto entry = cache.begin(); written && entry != cache.end(); ++entry) {
        const GroupMapCacheEntry& value = entry->second;
        written = record.WriteString(cJBString(entry->first)) && record.WriteUint32(value.stamp) &&
                  record.WriteUint32(value.groupID) && record.WriteUint32(uint32_t(value.groups.size())) &&
                  (value.groups.empty() ||
                   record.WriteUint32Array(value.groups.data(), uint32_t(value.groups.size())));
    }
    return written;
}

bool QVReadGroupCacheRecord(cIYXPersistDBSerialRecord& record,
                            const std::function<uint32_t(const std::string&)>& fileNameGroup, tQVGroupCache& cache)
{
    uint32_t version = 0;
    uint32_t count = 0;
    if (!record.ReadUint32(version) || version != kQVGroupCacheVersion || !record.ReadUint32(count)) {
        return false;
    }
    if (count > GroupRecordBytesLeft(record) / kSmallestCacheEntry) {
        return false;
    }
    for (uint32_t index = 0; index < count; ++index) {
        std::string path;
        GroupMapCacheEntry read;
        if (!ReadGroupCacheEntry(record, path, read)) {
            return false;
        }
        if (read.stamp == 1) {
            cache.erase(path);
            continue;
        }
        const uint32_t nameGroup = fileNameGroup ? fileNameGroup(path) : 0;
        GroupMapCacheEntry& entry = cache[path];
        entry.stamp = read.stamp;
        entry.groupID = IsDynamicGroup(read.groupID) ? nameGroup : read.groupID;
        entry.groups = std::move(read.groups);
        for (uint32_t& group : entry.groups) {
            if (IsDynamicGroup(group)) {
                group = nameGroup;
            }
        }
        std::sort(entry.groups.begin(), entry.groups.end());
        entry.groups.erase(std::unique(entry.groups.begin(), entry.groups.end()), entry.groups.end());
    }
    return true;
}
