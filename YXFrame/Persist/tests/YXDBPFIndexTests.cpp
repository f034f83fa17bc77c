#include "YXFrame/Persist/YXDBPFIndex.h"

#include "YXFrame/Persist/YXPersistResourceKeyFilter.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

enum class Kind { Modifiable, Static, Compressed };

const Kind kAllKinds[] = {Kind::Modifiable, Kind::Static, Kind::Compressed};

std::string KindName(Kind kind)
{
    switch (kind) {
    case Kind::Modifiable:
        return "modifiable";
    case Kind::Static:
        return "static";
    default:
        return "compressed";
    }
}

cYXDBPFIndexRecordTGI Entry(uint32_t type, uint32_t group, uint32_t instance, uint32_t instanceHigh,
                            uint32_t offset, uint32_t size, uint32_t decompressedSize = 0)
{
    cYXDBPFIndexRecordTGI entry;
    entry.mKey = cYXDBPFKeyTGI(type, group, instance, instanceHigh);
    entry.mInfo.mOffset = offset;
    entry.mInfo.mSize = size;
    entry.mInfo.mDecompressedSize = (decompressedSize == 0 ? size : decompressedSize) | kDBPFCommittedFlag;
    return entry;
}

std::unique_ptr<cIYXDBPFIndex> Build(Kind kind, const std::vector<cYXDBPFIndexRecordTGI>& entries,
                                     cIYXPersistDBSegmentNamespace* translator = nullptr)
{
    std::unique_ptr<cIYXDBPFIndex> index;
    switch (kind) {
    case Kind::Modifiable:
        index.reset(new cYXDBPFIndexModifiable());
        break;
    case Kind::Static:
        index.reset(new cYXDBPFIndexStatic());
        break;
    default:
        index.reset(new cYXDBPFIndexCompressed());
        break;
    }
    EXPECT_TRUE(index->LoadEntries(entries.data(), uint32_t(entries.size()), translator));
    return index;
}

// Stored keys carry group + 0x1000; callers see the group without it.
class cGroupShiftTranslator : public cIYXPersistDBSegmentNamespace {
public:
    bool QueryInterface(uint32_t, void**) override { return false; }
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    bool MapKeyToStored(const cYXPersistResourceKey& in, cYXPersistResourceKey& out) override
    {
        out = in;
        out.mGroup += 0x1000;
        return true;
    }
    bool MapKeyFromStored(cYXPersistResourceKey& in, cYXPersistResourceKey& out) override
    {
        out = in;
        out.mGroup -= 0x1000;
        return true;
    }
    uint32_t GetNamespaceGroup() override { return 0; }
    void SetNamespaceGroup(uint32_t) override {}
};

} // namespace

TEST(PackageIndex, EveryFormFindsEveryEntryExactly)
{
    std::vector<cYXDBPFIndexRecordTGI> entries;
    for (uint32_t instance = 0; instance < 150; ++instance) {
        entries.push_back(Entry(0x1000 + instance % 7, instance % 3, instance * 977, instance % 2, 96 + instance * 10,
                                10));
    }
    for (const Kind kind : kAllKinds) {
        SCOPED_TRACE(KindName(kind));
        const std::unique_ptr<cIYXDBPFIndex> index = Build(kind, entries);
        EXPECT_EQ(150u, index->GetEntryCount());
        for (const cYXDBPFIndexRecordTGI& entry : entries) {
            const cYXDBPFRecordDataInfo* const found = index->Find(entry.mKey, false, false);
            ASSERT_NE(nullptr, found);
            EXPECT_EQ(entry.mInfo.mOffset, found->mOffset);
            EXPECT_TRUE(found->IsCommitted());
        }
        EXPECT_EQ(nullptr, index->Find(cYXDBPFKeyTGI(0x1000, 0, 977 * 3, 0), false, false));
        EXPECT_EQ(nullptr, index->Find(cYXDBPFKeyTGI(0x9999, 0, 0, 0), false, false));
    }
}

TEST(PackageIndex, CompressedIndexFindsEveryKeyHoweverTheInstancesAreSpread)
{
    // One pair of 300 entries; the search guesses from the spread of the
    // numbers, so uneven spreads must still find exactly what is there.
    const struct {
        const char* mName;
        uint64_t (*mNumber)(uint32_t);
    } spreads[] = {
        {"even", [](uint32_t at) { return uint64_t(at) * 1000; }},
        {"two clusters", [](uint32_t at) { return at < 280 ? uint64_t(at) : uint64_t(0xFFFFFFFF00000000ull + at); }},
        {"doubling", [](uint32_t at) { return (uint64_t(8) << (at % 60)) + at / 60; }},
        {"one far outlier", [](uint32_t at) { return at == 299 ? ~uint64_t(0) : uint64_t(at) * 3; }},
    };
    for (const auto& spread : spreads) {
        SCOPED_TRACE(spread.mName);
        std::vector<cYXDBPFIndexRecordTGI> entries;
        std::set<uint64_t> numbers;
        for (uint32_t at = 0; at < 300; ++at) {
            const uint64_t number = spread.mNumber(at);
            numbers.insert(number);
            entries.push_back(Entry(0x55, 9, uint32_t(number), uint32_t(number >> 32), 96 + at * 10, 10));
        }
        ASSERT_EQ(300u, numbers.size());
        const std::unique_ptr<cIYXDBPFIndex> index = Build(Kind::Compressed, entries);
        for (const uint64_t number : numbers) {
            const cYXDBPFRecordDataInfo* const found =
                index->Find(cYXDBPFKeyTGI(0x55, 9, uint32_t(number), uint32_t(number >> 32)), false, false);
            ASSERT_NE(nullptr, found) << number;
            for (const uint64_t neighbour : {number - 1, number + 1}) {
                if (numbers.count(neighbour) == 0) {
                    EXPECT_EQ(nullptr, index->Find(cYXDBPFKeyTGI(0x55, 9, uint32_t(neighbour), uint32_t(neighbour >> 32)),
                                                   false, false))
                        << neighbour;
                }
            }
        }
    }
}

TEST(PackageIndex, StaticBucketCountGrowsWithTheEntries)
{
    const struct {
        uint32_t entryCount;
        uint32_t bucketCount;
    } cases[] = {{0, 1}, {5, 1}, {6, 7}, {12, 13}, {63, 61}};
    for (const auto& test : cases) {
        std::vector<cYXDBPFIndexRecordTGI> entries;
        for (uint32_t instance = 0; instance < test.entryCount; ++instance) {
            entries.push_back(Entry(1, 2, instance, 0, 100 + instance, 1));
        }
        cYXDBPFIndexStatic index;
        index.LoadEntries(entries.data(), test.entryCount, nullptr);
        EXPECT_EQ(test.bucketCount, index.GetBucketCount()) << test.entryCount;
        EXPECT_EQ(4 * (7 * test.entryCount + test.bucketCount + 1) + 32, index.GetMemoryUse());
        for (const cYXDBPFIndexRecordTGI& entry : entries) {
            EXPECT_NE(nullptr, index.Find(entry.mKey, false, false));
        }
    }
}

TEST(PackageIndex, CompressedIndexChainsPairsThatShareABucket)
{
    // Pair sums modulo the pair count: {0, 0} and {0, 0, 2}. Every pair gets
    // a slot of its own, the second of a bucket one whose own bucket is empty.
    const std::vector<std::vector<std::pair<uint32_t, uint32_t>>> layouts = {
        {{2, 0}, {4, 0}},
        {{3, 0}, {6, 0}, {2, 0}},
        {{1, 1}},
    };
    for (const auto& pairs : layouts) {
        std::vector<cYXDBPFIndexRecordTGI> entries;
        uint32_t offset = 96;
        for (const auto& pair : pairs) {
            for (uint32_t instance = 0; instance < 40; ++instance) {
                entries.push_back(Entry(pair.first, pair.second, instance * 31, instance % 3, offset, 4));
                offset += 4;
            }
        }
        cYXDBPFIndexCompressed index;
        ASSERT_TRUE(index.LoadEntries(entries.data(), uint32_t(entries.size()), nullptr));
        EXPECT_EQ(uint32_t(pairs.size()), index.GetPairCount());
        for (const cYXDBPFIndexRecordTGI& entry : entries) {
            const cYXDBPFRecordDataInfo* const found = index.Find(entry.mKey, false, false);
            ASSERT_NE(nullptr, found) << entry.mKey.mType << "/" << entry.mKey.mInstance;
            EXPECT_EQ(entry.mInfo.mOffset, found->mOffset);
        }
        uint32_t visited = 0;
        index.VisitEntries([&](const cYXDBPFKeyTGI&, const cYXDBPFRecordDataInfo&) { ++visited; });
        EXPECT_EQ(uint32_t(entries.size()), visited);
    }
}

TEST(PackageIndex, CompressedIndexKeepsLargeSizesInTheOverflowTable)
{
    const std::vector<cYXDBPFIndexRecordTGI> entries = {
        Entry(1, 1, 1, 0, 96, 40000, 70000),
        Entry(1, 1, 2, 0, 40096, 100),
        Entry(1, 1, 3, 0, 40196, 0xFFFF),
    };
    cYXDBPFIndexCompressed index;
    ASSERT_TRUE(index.LoadEntries(entries.data(), 3, nullptr));
    EXPECT_EQ(2u, index.GetOverflowCount());
    const cYXDBPFRecordDataInfo* found = index.Find(cYXDBPFKeyTGI(1, 1, 1), false, false);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(40000u, found->mSize);
    EXPECT_EQ(70000u, found->GetDecompressedSize());
    EXPECT_TRUE(found->IsCompressed());
    found = index.Find(cYXDBPFKeyTGI(1, 1, 3), false, false);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(0xFFFFu, found->mSize);
    EXPECT_EQ(8 * (2 + 2 * (3 + 1 + 1)) + 56u, index.GetMemoryUse());

    // A small record that turns out compressed to a large size takes a new
    // overflow pair; one in the table just changes its pair.
    EXPECT_TRUE(index.SetDecompressedSize(cYXDBPFKeyTGI(1, 1, 2), 90000));
    EXPECT_TRUE(index.SetDecompressedSize(cYXDBPFKeyTGI(1, 1, 1), 80000));
    EXPECT_EQ(3u, index.GetOverflowCount());
    found = index.Find(cYXDBPFKeyTGI(1, 1, 2), false, false);
    EXPECT_EQ(100u, found->mSize);
    EXPECT_EQ(90000u, found->GetDecompressedSize());
    EXPECT_EQ(80000u, index.Find(cYXDBPFKeyTGI(1, 1, 1), false, false)->GetDecompressedSize());
}

TEST(PackageIndex, NearMatchesOnTheInstanceHighWord)
{
    const std::vector<cYXDBPFIndexRecordTGI> entries = {
        Entry(7, 8, 5, 5, 100, 10),
        Entry(7, 8, 9, 0, 200, 10),
        Entry(7, 8, 11, 3, 300, 10),
        Entry(7, 8, 11, 0, 400, 10),
    };
    for (const Kind kind : kAllKinds) {
        SCOPED_TRACE(KindName(kind));
        const std::unique_ptr<cIYXDBPFIndex> index = Build(kind, entries);
        const struct {
            cYXDBPFKeyTGI key;
            bool matchAny;
            bool fallBack;
            uint32_t offset;
        } cases[] = {
            {cYXDBPFKeyTGI(7, 8, 5, 0), true, false, 100},
            {cYXDBPFKeyTGI(7, 8, 5, 0), false, false, 0},
            {cYXDBPFKeyTGI(7, 8, 5, 0), false, true, 0},
            {cYXDBPFKeyTGI(7, 8, 9, 7), false, true, 200},
            {cYXDBPFKeyTGI(7, 8, 9, 7), false, false, 0},
            {cYXDBPFKeyTGI(7, 8, 9, 7), true, false, 0},
            // An exact match wins over the fallback.
            {cYXDBPFKeyTGI(7, 8, 11, 3), false, true, 300},
            {cYXDBPFKeyTGI(7, 8, 11, 0), true, false, 400},
        };
        for (const auto& test : cases) {
            const cYXDBPFRecordDataInfo* const found = index->Find(test.key, test.matchAny, test.fallBack);
            EXPECT_EQ(test.offset, found ? found->mOffset : 0)
                << test.key.mInstance << "/" << test.key.mInstanceHigh << " " << test.matchAny << test.fallBack;
        }
    }
}

TEST(PackageIndex, KeyListIsInOffsetOrderWithoutTheCompressionDirectory)
{
    const std::vector<cYXDBPFIndexRecordTGI> entries = {
        Entry(3, 1, 1, 0, 500, 10),
        Entry(kDBPFCompressionDirectoryType, kDBPFCompressionDirectoryGroup, kDBPFCompressionDirectoryInstance, 0, 50,
              16),
        Entry(1, 1, 2, 0, 300, 10),
        Entry(2, 1, 3, 0, 100, 10),
        Entry(1, 2, 4, 0, 700, 10),
    };
    for (const Kind kind : kAllKinds) {
        SCOPED_TRACE(KindName(kind));
        const std::unique_ptr<cIYXDBPFIndex> index = Build(kind, entries);
        tYXPersistResourceKeyList keys;
        EXPECT_EQ(4u, index->GetKeyList(&keys, nullptr));
        const tYXPersistResourceKeyList expected = {cYXPersistResourceKey(2, 1, 3), cYXPersistResourceKey(1, 1, 2),
                                                    cYXPersistResourceKey(3, 1, 1), cYXPersistResourceKey(1, 2, 4)};
        EXPECT_EQ(expected, keys);

        cYXPersistResourceKeyFilterByGroup groupTwo(2);
        EXPECT_EQ(1u, index->GetKeyList(nullptr, &groupTwo));
        std::set<uint32_t> types;
        index->GetTypes(types);
        EXPECT_EQ(4u, types.size());
    }
}

TEST(PackageIndex, FileFormRoundTripsThroughEveryForm)
{
    const std::vector<cYXDBPFIndexRecordTGI> entries = {
        Entry(1, 2, 3, 0, 96, 20, 100),
        Entry(4, 5, 6, 9, 116, 30),
        Entry(4, 5, 7, 0, 146, 0),
    };
    cGroupShiftTranslator translator;
    for (const Kind kind : kAllKinds) {
        for (const uint32_t minor : {1u, 2u}) {
            SCOPED_TRACE(KindName(kind) + " minor " + std::to_string(minor));
            // Build the file words from the source entries, in stored form.
            std::vector<uint32_t> words;
            {
                const std::unique_ptr<cIYXDBPFIndex> source = Build(Kind::Static, entries);
                source->SaveToFile(words, minor, nullptr);
            }
            EXPECT_EQ((minor == 2 ? 6u : 5u) * 3, words.size());

            std::unique_ptr<cIYXDBPFIndex> index = Build(kind, {});
            ASSERT_TRUE(index->LoadFromFile(words, 3, minor, &translator));
            // Keys come out in the callers' form, the sizes as stored.
            const cYXDBPFKeyTGI high(4, 5 - 0x1000, 6, minor == 2 ? 9 : 0);
            const cYXDBPFRecordDataInfo* const found = index->Find(high, false, false);
            ASSERT_NE(nullptr, found);
            EXPECT_EQ(116u, found->mOffset);
            EXPECT_TRUE(found->IsCommitted());
            EXPECT_FALSE(index->Find(cYXDBPFKeyTGI(1, 2 - 0x1000, 3), false, false)->IsCompressed());

            std::vector<uint32_t> again;
            index->SaveToFile(again, minor, &translator);
            std::vector<cYXDBPFIndexRecordTGI> decoded;
            ASSERT_TRUE(YXDBPFDecodeIndexWords(again, 3, minor, decoded));
            for (const cYXDBPFIndexRecordTGI& entry : decoded) {
                EXPECT_TRUE(entry.mKey.mGroup == 2 || entry.mKey.mGroup == 5) << "stored form again";
            }
            EXPECT_FALSE(index->LoadFromFile(words, 4, minor, nullptr));
        }
    }
}

TEST(PackageIndex, CompressionDirectoryListsTheCompressedEntries)
{
    const std::vector<cYXDBPFIndexRecordTGI> entries = {
        Entry(1, 2, 3, 0, 96, 20, 100),
        Entry(1, 2, 4, 8, 116, 30),
        Entry(1, 2, 5, 8, 146, 50, 60),
    };
    for (const Kind kind : kAllKinds) {
        SCOPED_TRACE(KindName(kind));
        const std::unique_ptr<cIYXDBPFIndex> index = Build(kind, entries);
        std::vector<uint32_t> words;
        index->BuildCompressionDirectory(words, 2, nullptr);
        ASSERT_EQ(10u, words.size());
        std::vector<cYXDBPFCompressionDirectoryEntry> directory;
        std::vector<uint8_t> bytes;
        YXDBPFBytesFromWords(words, bytes);
        YXDBPFDecodeCompressionDirectory(bytes.data(), uint32_t(bytes.size()), 2, directory);
        uint32_t total = 0;
        for (const cYXDBPFCompressionDirectoryEntry& entry : directory) {
            total += entry.mDecompressedSize;
        }
        EXPECT_EQ(160u, total);
        EXPECT_EQ(190u, index->GetTotalDecompressedSize());
        EXPECT_EQ(100u, index->GetTotalStoredSize());
        EXPECT_EQ(196u, index->GetEndOfData());
    }
}

TEST(PackageIndex, ModifiableIndexChangesAndTheReadOnlyFormsRefuse)
{
    cYXDBPFIndexModifiable index;
    EXPECT_TRUE(index.IsEmpty());
    EXPECT_EQ(24u, index.GetMemoryUse());
    cYXDBPFRecordDataInfo info;
    info.mOffset = 100;
    info.mSize = 10;
    info.mDecompressedSize = 10;
    index.Insert(cYXDBPFKeyTGI(1, 1, 1), info);
    info.mOffset = 999;
    index.Insert(cYXDBPFKeyTGI(1, 1, 1), info);
    EXPECT_EQ(100u, index.Find(cYXDBPFKeyTGI(1, 1, 1), false, false)->mOffset) << "the first entry stays";
    EXPECT_FALSE(index.Find(cYXDBPFKeyTGI(1, 1, 1), false, false)->IsCommitted());

    EXPECT_TRUE(index.SetDecompressedSize(cYXDBPFKeyTGI(1, 1, 1), 50));
    index.MarkAllCommitted();
    const cYXDBPFRecordDataInfo* found = index.Find(cYXDBPFKeyTGI(1, 1, 1), false, false);
    EXPECT_TRUE(found->IsCommitted());
    EXPECT_EQ(50u, found->GetDecompressedSize());
    EXPECT_TRUE(index.SetDecompressedSize(cYXDBPFKeyTGI(1, 1, 1), 12));
    EXPECT_TRUE(index.Find(cYXDBPFKeyTGI(1, 1, 1), false, false)->IsCommitted());

    cYXDBPFRecordDataInfo removed;
    EXPECT_TRUE(index.Remove(cYXDBPFKeyTGI(1, 1, 1, 4), removed, false, true));
    EXPECT_EQ(100u, removed.mOffset);
    EXPECT_FALSE(index.Remove(cYXDBPFKeyTGI(1, 1, 1), removed, false, false));

    for (const Kind kind : {Kind::Static, Kind::Compressed}) {
        std::unique_ptr<cIYXDBPFIndex> readOnly = Build(kind, {Entry(1, 1, 1, 0, 100, 10)});
        EXPECT_FALSE(readOnly->IsModifiable());
        readOnly->Insert(cYXDBPFKeyTGI(2, 2, 2), info);
        EXPECT_EQ(1u, readOnly->GetEntryCount());
        EXPECT_FALSE(readOnly->Remove(cYXDBPFKeyTGI(1, 1, 1), removed, false, false));
        EXPECT_EQ(kind == Kind::Static, readOnly->FindForUpdate(cYXDBPFKeyTGI(1, 1, 1), false, false) != nullptr);
    }
}

TEST(PackageIndex, RangeChecks)
{
    const std::vector<cYXDBPFIndexRecordTGI> entries = {
        Entry(1, 1, 1, 0, 100, 50),
        Entry(1, 1, 2, 0, 200, 10),
        Entry(1, 1, 3, 0, 0, 0),
    };
    for (const Kind kind : kAllKinds) {
        SCOPED_TRACE(KindName(kind));
        const std::unique_ptr<cIYXDBPFIndex> index = Build(kind, entries);
        EXPECT_TRUE(index->ValidateRange(96, 210));
        EXPECT_FALSE(index->ValidateRange(96, 209));
        EXPECT_FALSE(index->ValidateRange(101, 300));
        EXPECT_TRUE(index->IsRangeFree(150, 50));
        EXPECT_FALSE(index->IsRangeFree(149, 2));
        EXPECT_FALSE(index->IsRangeFree(205, 100));
        EXPECT_TRUE(index->IsRangeFree(120, 0));
        EXPECT_TRUE(index->IsRangeFree(0, 100));
    }
}
