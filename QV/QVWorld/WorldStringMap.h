#pragma once

// The counted two-way table between names and small indices that the world
// keeps its floor pattern names in. Names are pooled texts: the table holds
// one pool reference per entry and gives it back when the entry leaves, so
// every pointer it hands out stays valid while the name is in the table.
// Names are ordered, and compared, without regard to case.
//
// Record: u32 class id 0xCAC4FC40, u32 version 1, the string "cStringMap",
// i32 entry count, then per entry in name order: the name as a string, its
// index as u16 and its reference count as u32.

#include "QV/QVWorld/WorldArrays.h"
#include "QVCommon/QVCommon/QVStringPool.h"
#include "YXFrame/Dranny/Base/JBString.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace nQVWorld {

constexpr uint32_t kClassID_cStringMap = 0xCAC4FC40;

template <class Index>
class cStringMap : public tWorldSerializableBase {
public:
    static constexpr Index kNoIndex = static_cast<Index>(~Index(0));

    struct cJBCharStringLessThanNoCase {
        bool operator()(const char* a, const char* b) const { return ComparePatternNames(a, b) < 0; }
    };

    struct cStringMapEntry {
        Index index = 0;
        uint32_t refCount = 0;
    };

    typedef std::map<const char*, cStringMapEntry, cJBCharStringLessThanNoCase> tByName;

    // The pool the names are interned in, and whether indices start at 1
    // (else at 0).
    cStringMap(cIQVStringPool* pool, bool firstIndexIsOne) : mPool(pool), mFirstIndex(firstIndexIsOne ? 1 : 0) {}
    ~cStringMap() override { Clear(); }

    // The counting of the table object itself; the name-taking forms below
    // count names.
    using tWorldSerializableBase::AddRef;
    using tWorldSerializableBase::Release;

    // The index of the name; kNoIndex when it is null or not in the table.
    virtual Index IndexOf(const char* name) const
    {
        if (!name) {
            return kNoIndex;
        }
        const auto found = mByName.find(name);
        return found == mByName.end() ? kNoIndex : found->second.index;
    }

    // The table's own pointer for the index; null when no name has it.
    virtual const char* NameOf(Index index) const
    {
        const auto found = mByIndex.find(index);
        return found == mByIndex.end() ? nullptr : found->second;
    }

    // The smallest index at or above the first index that no entry uses;
    // kNoIndex when every index is taken.
    virtual Index LowestFreeIndex() const
    {
        uint32_t candidate = mFirstIndex;
        for (const auto& entry : mByIndex) {
            if (entry.first > candidate) {
                break;
            }
            if (entry.first == candidate) {
                ++candidate;
            }
        }
        return candidate >= kNoIndex ? kNoIndex : static_cast<Index>(candidate);
    }

    // One reference more on the name; a new name is interned and gets the
    // lowest free index. A null name is ignored.
    void AddRef(const char* name)
    {
        if (!name) {
            return;
        }
        const auto found = mByName.find(name);
        if (found != mByName.end()) {
            ++found->second.refCount;
            return;
        }
        const Index index = LowestFreeIndex();
        if (index == kNoIndex || !mPool) {
            return;
        }
        const char* const pooled = mPool->Intern(name);
        mByName[pooled] = cStringMapEntry{index, 1};
        mByIndex[index] = pooled;
    }

    // One reference less; at 0 the name leaves the table. Null or absent
    // names are ignored.
    void Release(const char* name)
    {
        if (!name) {
            return;
        }
        const auto found = mByName.find(name);
        if (found == mByName.end()) {
            return;
        }
        if (found->second.refCount > 1) {
            --found->second.refCount;
            return;
        }
        const char* const pooled = found->first;
        mByIndex.erase(found->second.index);
        mByName.erase(found);
        mPool->ReleaseText(pooled);
    }

    void Clear()
    {
        for (const auto& entry : mByName) {
            mPool->ReleaseText(entry.first);
        }
        mByName.clear();
        mByIndex.clear();
    }

    // The reference count of the name, 0 when absent.
    uint32_t RefCountOf(const char* name) const
    {
        const auto found = name ? mByName.find(name) : mByName.end();
        return found == mByName.end() ? 0 : found->second.refCount;
    }
    const tByName& Entries() const { return mByName; }
    cIQVStringPool* Pool() const { return mPool; }

    bool Write(cIYXOStream& stream) override
    {
        bool written = WriteWorldRecordHeader(stream, kClassID_cStringMap, 1, "cStringMap");
        written = stream.SetSint32(static_cast<int32_t>(mByName.size())) && written;
        for (const auto& entry : mByName) {
            written = stream.SetString(entry.first) && written;
            written = stream.SetUint16(static_cast<uint16_t>(entry.second.index)) && written;
            written = stream.SetUint32(entry.second.refCount) && written;
        }
        return written && !stream.HasError();
    }

    // Reads into a side table first: a damaged record (a short stream, a
    // negative count, an index below the first index, two entries with one
    // index or one name) fails and leaves the table as it was.
    bool Read(cIYXIStream& stream) override
    {
        if (!mPool || !ReadWorldRecordHeader(stream, kClassID_cStringMap, 1)) {
            return false;
        }
        int32_t count = 0;
        if (!stream.GetSint32(count) || count < 0) {
            return false;
        }
        struct sReadEntry {
            std::string name;
            cStringMapEntry entry;
        };
        std::vector<sReadEntry> read;
        std::map<std::string, bool, tNameLess> names;
        std::map<Index, bool> indices;
        for (int32_t number = 0; number < count; ++number) {
            cJBString name;
            uint16_t index = 0;
            uint32_t refCount = 0;
            if (!stream.GetYXString(name) || !stream.GetUint16(index) || !stream.GetUint32(refCount)) {
                return false;
            }
            const Index stored = static_cast<Index>(index);
            if (stored < mFirstIndex || stored == kNoIndex || !indices.emplace(stored, true).second ||
                !names.emplace(name.ToChar(), true).second) {
                return false;
            }
            read.push_back(sReadEntry{name.ToChar(), cStringMapEntry{stored, refCount}});
        }
        if (stream.HasError()) {
            return false;
        }
        Clear();
        for (const sReadEntry& entry : read) {
            const char* const pooled = mPool->Intern(entry.name.c_str());
            mByName[pooled] = entry.entry;
            mByIndex[entry.entry.index] = pooled;
        }
        return true;
    }

    uint32_t GetClassID() override { return kClassID_cStringMap; }

private:
    struct tNameLess {
        bool operator()(const std::string& a, const std::string& b) const
        {
            return ComparePatternNames(a.c_str(), b.c_str()) < 0;
        }
    };

    cJBAutoRefCount<cIQVStringPool> mPool;
    uint32_t mFirstIndex;
    tByName mByName;
    std::map<Index, const char*> mByIndex;
};

} // namespace nQVWorld
