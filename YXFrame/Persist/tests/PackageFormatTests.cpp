#include "YXFrame/Persist/PackageFormat.h"

#include "YXFrame/Dranny/Base/JBHash.h"

#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

typedef std::vector<uint8_t> tBytes;

std::vector<uint32_t> HeaderWords(const cYXDBPFHeader& header)
{
    uint8_t bytes[kDBPFHeaderSize];
    header.Encode(bytes);
    std::vector<uint32_t> words;
    YXDBPFWordsFromBytes(bytes, kDBPFHeaderSize, words);
    return words;
}

tBytes HeaderBytes(const cYXDBPFHeader& header)
{
    tBytes bytes(kDBPFHeaderSize);
    header.Encode(bytes.data());
    return bytes;
}

void Append(tBytes& bytes, const tBytes& more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
}

void AppendWords(tBytes& bytes, const std::vector<uint32_t>& words)
{
    tBytes encoded;
    YXDBPFBytesFromWords(words, encoded);
    Append(bytes, encoded);
}

// A header that passes its checks in a file of fileLength bytes: two
// 20-byte index entries at 200, one hole table entry at 300.
cYXDBPFHeader SoundHeader()
{
    cYXDBPFHeader header = cYXDBPFHeader::MakeNew(0, 0);
    header.mIndexEntryCount = 2;
    header.mIndexOffset = 200;
    header.mIndexSize = 40;
    header.mHoleCount = 1;
    header.mHoleTableOffset = 300;
    header.mHoleTableSize = 8;
    return header;
}

const cYXDBPFIndexRecordTGI kEntryA = {{0x11, 0x22, 0x33, 0}, {96, 10, 0}};
const cYXDBPFIndexRecordTGI kEntryB = {{0x44, 0x55, 0x66, 0x77}, {106, 20, 0}};

class DBPFFileTest : public ::testing::Test {
protected:
    void SetUp() override { mFolder = nQmTest::MakeTempFolder("dbpf"); }

    std::string HostPath(const std::string& name) const { return mFolder + "/" + name; }

    // The game's Windows form of the host path.
    cJBString Path(const std::string& name) const
    {
        std::string path = HostPath(name);
        for (char& character : path) {
            if (character == '/') {
                character = '\\';
            }
        }
        return cJBString(path.c_str());
    }

    void WriteHostFile(const std::string& name, const tBytes& bytes) const
    {
        std::ofstream file(HostPath(name), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    tBytes ReadHostFile(const std::string& name) const
    {
        std::ifstream file(HostPath(name), std::ios::binary);
        return tBytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    // Opens the file for reading; the test asserts the answer.
    bool OpenForReading(cJBFile& file, const std::string& name) const
    {
        file.SetPath(Path(name));
        return file.Open(cIYXFile::kAccessRead, cIYXFile::kOpenExisting, cIYXFile::kShareRead);
    }

    std::string mFolder;
};

// A package of two records, their index and one hole, all offsets from its
// own header.
tBytes SmallPackage()
{
    cYXDBPFHeader header = cYXDBPFHeader::MakeNew(0, 0);
    header.mIndexMinorVersion = 2;
    header.mIndexEntryCount = 2;
    header.mIndexOffset = 130;
    header.mIndexSize = 48;
    header.mHoleCount = 1;
    header.mHoleTableOffset = 178;
    header.mHoleTableSize = 8;
    tBytes package = HeaderBytes(header);
    package.resize(130, 0xAB); // record bytes and a 4-byte hole at 126
    std::vector<uint32_t> words;
    YXDBPFEncodeIndexWords({kEntryA, kEntryB}, 2, words);
    AppendWords(package, words);
    tBytes holes;
    YXDBPFEncodeHoleTable({{126, 4}}, holes);
    Append(package, holes);
    return package;
}

} // namespace

// ---- The header ------------------------------------------------------------------

TEST(DBPFHeader, NewHeaderIsVersion12WithAnEmptyIndex)
{
    const std::vector<uint32_t> expected = {
        kDBPFMagic, 1, 2, 3, 4, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0,
    };
    EXPECT_EQ(HeaderWords(cYXDBPFHeader::MakeNew(3, 4)), expected);
    const tBytes bytes = HeaderBytes(cYXDBPFHeader::MakeNew(3, 4));
    EXPECT_EQ(std::memcmp(bytes.data(), "DBPF", 4), 0);
}

TEST(DBPFHeader, DecodeKeepsEveryFieldAndTheReservedBytes)
{
    tBytes bytes(kDBPFHeaderSize);
    for (size_t at = 0; at < bytes.size(); ++at) {
        bytes[at] = uint8_t(at * 7 + 1);
    }
    cYXDBPFHeader header;
    header.Decode(bytes.data());
    EXPECT_EQ(header.mIndexOffset, 0x2E272019u); // bytes 40..43, little-endian
    EXPECT_EQ(HeaderBytes(header), bytes);
}

TEST(DBPFHeader, WrittenFormSetsOnlyTheFiveFixedValues)
{
    cYXDBPFHeader header = SoundHeader();
    header.mMagic = kDBPFBusyMagic;
    header.mMinorVersion = 1;
    header.mUserMajorVersion = 5;
    header.mUserMinorVersion = 6;
    header.mCreationDate = 77;
    header.mModificationDate = 88;
    header.mProductID = 0x10042;
    header.mReserved[27] = 0x5A;

    tBytes written(kDBPFHeaderSize);
    header.EncodeForWrite(9, written.data());
    cYXDBPFHeader expected = header;
    expected.mMagic = kDBPFMagic;
    expected.mMajorVersion = 1;
    expected.mMinorVersion = 2;
    expected.mUserMinorVersion = 9;
    expected.mCreationDate = 0;
    expected.mModificationDate = 0;
    EXPECT_EQ(written, HeaderBytes(expected));
    // The held header keeps what it had.
    EXPECT_EQ(header.mMagic, kDBPFBusyMagic);
    EXPECT_EQ(header.mUserMinorVersion, 6u);
    EXPECT_EQ(header.mCreationDate, 77u);
}

TEST(DBPFHeader, VersionRulesSetIndexVersionAndProductIdOfOldFiles)
{
    const struct {
        uint32_t mMajor, mMinor;
        uint32_t mExpectedIndexMinor, mExpectedProductID;
    } cases[] = {
        {0, 5, 1, 0},           // version 0.x: index minor 1, no product id
        {1, 0, 1, 0},           // 1.0: the same
        {1, 1, 0, 0},           // 1.1: index minor as stored, no product id
        {1, 2, 0, 0x10042},     // 1.2: both as stored
        {1, 3, 0, 0x10042},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.mMajor * 10 + testCase.mMinor);
        cYXDBPFHeader header;
        header.mMajorVersion = testCase.mMajor;
        header.mMinorVersion = testCase.mMinor;
        header.mIndexMinorVersion = 0;
        header.mProductID = 0x10042;
        header.ApplyVersionRules();
        EXPECT_EQ(header.mIndexMinorVersion, testCase.mExpectedIndexMinor);
        EXPECT_EQ(header.mProductID, testCase.mExpectedProductID);
    }
}

TEST(DBPFHeader, ChecksRefuseEveryDamagedField)
{
    const uint32_t fileLength = 1000;
    const struct {
        const char* mName;
        std::function<void(cYXDBPFHeader&)> mChange;
        bool mValid;
    } cases[] = {
        {"sound", [](cYXDBPFHeader&) {}, true},
        {"version 0.9", [](cYXDBPFHeader& h) { h.mMajorVersion = 0; }, true},
        {"busy marker", [](cYXDBPFHeader& h) { h.mMagic = kDBPFBusyMagic; }, false},
        {"major version 2", [](cYXDBPFHeader& h) { h.mMajorVersion = 2; }, false},
        {"index minor version 0", [](cYXDBPFHeader& h) { h.mIndexMinorVersion = 0; }, false},
        {"index minor version 2 with 24-byte entries",
         [](cYXDBPFHeader& h) {
             h.mIndexMinorVersion = 2;
             h.mIndexSize = 48;
         },
         true},
        {"index minor version 2 with 20-byte entries", [](cYXDBPFHeader& h) { h.mIndexMinorVersion = 2; }, false},
        {"unknown index minor version reads 20-byte entries", [](cYXDBPFHeader& h) { h.mIndexMinorVersion = 5; },
         true},
        {"index offset at the file's end, no entries",
         [](cYXDBPFHeader& h) {
             h.mIndexEntryCount = 0;
             h.mIndexSize = 0;
             h.mIndexOffset = 1000;
         },
         false},
        {"hole table offset at the file's end", [](cYXDBPFHeader& h) { h.mHoleTableOffset = 1000; }, false},
        {"index runs past the end", [](cYXDBPFHeader& h) { h.mIndexOffset = 961; }, false},
        {"index ends at the end", [](cYXDBPFHeader& h) { h.mIndexOffset = 960; }, true},
        {"hole table runs past the end", [](cYXDBPFHeader& h) { h.mHoleTableSize = 701; }, false},
        {"offset plus size wraps in 32 bits",
         [](cYXDBPFHeader& h) {
             h.mHoleTableOffset = 900;
             h.mHoleTableSize = 0xFFFFFF00;
         },
         false},
        {"index count above the limit",
         [](cYXDBPFHeader& h) {
             h.mIndexEntryCount = kDBPFMaxEntryCount + 1;
             h.mIndexSize = 0;
         },
         false},
        {"hole count above the limit", [](cYXDBPFHeader& h) { h.mHoleCount = kDBPFMaxEntryCount + 1; }, false},
        // A huge count with a small size would have the reader allocate and
        // read far more than the size covers.
        {"huge index count with size 0",
         [](cYXDBPFHeader& h) {
             h.mIndexEntryCount = kDBPFMaxEntryCount;
             h.mIndexSize = 0;
         },
         false},
        // The reader reads only the entries the count states.
        {"index size larger than the entries", [](cYXDBPFHeader& h) { h.mIndexSize = 44; }, true},
        {"index size smaller than the entries", [](cYXDBPFHeader& h) { h.mIndexSize = 36; }, false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.mName);
        cYXDBPFHeader header = SoundHeader();
        testCase.mChange(header);
        EXPECT_EQ(header.IsValid(fileLength), testCase.mValid);
    }
}

TEST(DBPFHeader, HoleTableCheck)
{
    const uint32_t fileLength = 1000;
    const struct {
        uint32_t mCount, mOffset, mSize;
        bool mValid;
    } cases[] = {
        {0, 5000, 3, true},    // no holes: nothing is checked
        {2, 300, 16, true},
        {2, 0, 16, true},      // offset 0 passes
        {2, 300, 23, true},    // size / 8 == count
        {2, 300, 24, false},
        {2, 300, 8, false},
        {2, 95, 16, false},    // inside the header
        {2, 96, 16, true},
        {2, 1000, 16, false},  // at the file's end
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.mOffset * 100 + testCase.mSize);
        cYXDBPFHeader header = SoundHeader();
        header.mHoleCount = testCase.mCount;
        header.mHoleTableOffset = testCase.mOffset;
        header.mHoleTableSize = testCase.mSize;
        EXPECT_EQ(header.IsHoleTableValid(fileLength), testCase.mValid);
    }
}

// ---- Index, holes, compression directory -------------------------------------------

TEST(DBPFIndexWords, EntriesRoundTripInBothForms)
{
    const std::vector<cYXDBPFIndexRecordTGI> entries = {kEntryA, kEntryB};
    const struct {
        uint32_t mVersion;
        std::vector<uint32_t> mWords;
    } cases[] = {
        {1, {0x11, 0x22, 0x33, 96, 10, 0x44, 0x55, 0x66, 106, 20}},
        {2, {0x11, 0x22, 0x33, 0, 96, 10, 0x44, 0x55, 0x66, 0x77, 106, 20}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.mVersion);
        std::vector<uint32_t> words;
        YXDBPFEncodeIndexWords(entries, testCase.mVersion, words);
        EXPECT_EQ(words, testCase.mWords);

        std::vector<cYXDBPFIndexRecordTGI> decoded;
        ASSERT_TRUE(YXDBPFDecodeIndexWords(words, 2, testCase.mVersion, decoded));
        ASSERT_EQ(decoded.size(), 2u);
        EXPECT_EQ(decoded[0].mKey, entries[0].mKey);
        // The short form has no instance-high word.
        EXPECT_EQ(decoded[1].mKey.mInstanceHigh, testCase.mVersion == 2 ? 0x77u : 0u);
        EXPECT_EQ(decoded[1].mInfo.mOffset, 106u);
        EXPECT_EQ(decoded[1].mInfo.mSize, 20u);
        // Loaded entries are committed and not compressed.
        EXPECT_TRUE(decoded[1].mInfo.IsCommitted());
        EXPECT_EQ(decoded[1].mInfo.GetDecompressedSize(), 20u);
        EXPECT_FALSE(decoded[1].mInfo.IsCompressed());

        // One word short of the stated count.
        words.pop_back();
        EXPECT_FALSE(YXDBPFDecodeIndexWords(words, 2, testCase.mVersion, decoded));
        EXPECT_EQ(decoded.size(), 2u);
    }
}

TEST(DBPFHoleTable, RepeatedOffsetsAreDroppedAndShortTablesRefused)
{
    tBytes bytes;
    YXDBPFEncodeHoleTable({{200, 8}, {120, 4}, {200, 16}}, bytes);
    ASSERT_EQ(bytes.size(), 24u);
    std::vector<cYXDBPFHoleEntry> holes;
    ASSERT_TRUE(YXDBPFDecodeHoleTable(bytes.data(), uint32_t(bytes.size()), 3, holes));
    ASSERT_EQ(holes.size(), 2u);
    EXPECT_EQ(holes[0].mOffset, 200u);
    EXPECT_EQ(holes[0].mSize, 8u);
    EXPECT_EQ(holes[1].mOffset, 120u);

    EXPECT_FALSE(YXDBPFDecodeHoleTable(bytes.data(), uint32_t(bytes.size()), 4, holes));
    EXPECT_FALSE(YXDBPFDecodeHoleTable(bytes.data(), uint32_t(bytes.size()), 0xFFFFFFFF, holes));
    EXPECT_EQ(holes.size(), 2u);
}

TEST(DBPFCompressionDirectory, EntriesFollowTheIndexVersionAndIgnoreAPartialTail)
{
    for (const uint32_t version : {1u, 2u}) {
        SCOPED_TRACE(version);
        std::vector<uint32_t> words;
        YXDBPFAppendCompressionDirectoryEntry(kEntryA.mKey, 500, version, words);
        YXDBPFAppendCompressionDirectoryEntry(kEntryB.mKey, 70000, version, words);
        EXPECT_EQ(words.size(), version == 2 ? 10u : 8u);
        tBytes bytes;
        YXDBPFBytesFromWords(words, bytes);
        bytes.insert(bytes.end(), {1, 2, 3}); // a partial entry

        std::vector<cYXDBPFCompressionDirectoryEntry> entries;
        YXDBPFDecodeCompressionDirectory(bytes.data(), uint32_t(bytes.size()), version, entries);
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].mKey, kEntryA.mKey);
        EXPECT_EQ(entries[0].mDecompressedSize, 500u);
        EXPECT_EQ(entries[1].mKey.mInstanceHigh, version == 2 ? 0x77u : 0u);
        EXPECT_EQ(entries[1].mDecompressedSize, 70000u);
    }
}

// ---- The package file ------------------------------------------------------------

TEST_F(DBPFFileTest, NewPackageIsExactlyItsHeader)
{
    WriteHostFile("new.package", tBytes(300, 0xEE));
    cJBFile file(Path("new.package"));
    ASSERT_TRUE(file.Open(cIYXFile::kAccessRead | cIYXFile::kAccessWrite, cIYXFile::kOpenAlways,
                          cIYXFile::kShareRead));
    cYXDBPFHeader created;
    ASSERT_TRUE(YXDBPFWriteNewPackage(file, 0, 3, 4, created));
    EXPECT_EQ(created.mUserMajorVersion, 3u);
    file.Close();

    const tBytes bytes = ReadHostFile("new.package");
    EXPECT_EQ(bytes, HeaderBytes(cYXDBPFHeader::MakeNew(3, 4)));

    ASSERT_TRUE(OpenForReading(file, "new.package"));
    uint32_t baseOffset = 0;
    cYXDBPFHeader header;
    ASSERT_TRUE(YXDBPFReadHeader(file, baseOffset, header));
    EXPECT_EQ(baseOffset, 0u);
    EXPECT_EQ(header.mIndexEntryCount, 0u);
    std::vector<uint32_t> words = {1};
    EXPECT_TRUE(YXDBPFReadIndexWords(file, baseOffset, header, words));
    EXPECT_TRUE(words.empty());
}

TEST_F(DBPFFileTest, IndexAndHoleTableAreReadFromTheFile)
{
    WriteHostFile("small.package", SmallPackage());
    cJBFile file;
    ASSERT_TRUE(OpenForReading(file, "small.package"));
    uint32_t baseOffset = 0;
    cYXDBPFHeader header;
    ASSERT_TRUE(YXDBPFReadHeader(file, baseOffset, header));

    std::vector<uint32_t> words;
    ASSERT_TRUE(YXDBPFReadIndexWords(file, baseOffset, header, words));
    std::vector<cYXDBPFIndexRecordTGI> entries;
    ASSERT_TRUE(YXDBPFDecodeIndexWords(words, header.mIndexEntryCount, header.mIndexMinorVersion, entries));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].mKey, kEntryB.mKey);

    std::vector<cYXDBPFHoleEntry> holes;
    ASSERT_TRUE(YXDBPFReadHoleTable(file, baseOffset, header, false, holes));
    ASSERT_EQ(holes.size(), 1u);
    EXPECT_EQ(holes[0].mOffset, 126u);
    EXPECT_EQ(holes[0].mSize, 4u);
}

TEST_F(DBPFFileTest, EmptyAndBusyFilesAreNotPackages)
{
    const tBytes package = SmallPackage();
    tBytes busy = package;
    std::memcpy(busy.data(), "BUSY", 4);
    const struct {
        const char* mName;
        tBytes mBytes;
    } cases[] = {
        {"empty", {}},
        {"busy", busy},
        {"short", tBytes(package.begin(), package.begin() + 60)},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.mName);
        WriteHostFile("bad.package", testCase.mBytes);
        cJBFile file;
        ASSERT_TRUE(OpenForReading(file, "bad.package"));
        uint32_t baseOffset = 0;
        cYXDBPFHeader header;
        EXPECT_FALSE(YXDBPFReadHeader(file, baseOffset, header));
        EXPECT_EQ(baseOffset, 0u);
    }
}

TEST_F(DBPFFileTest, PackageInsideAnotherFileIsFoundBehindItsMarker)
{
    uint8_t marker[kDBPFMarkerSize];
    YXDBPFGetPackageMarker(marker);
    const tBytes markerBytes(marker, marker + kDBPFMarkerSize);
    // Lead-ins put the marker inside the first block, across the boundary
    // of the first two blocks, and further on; the last one holds a decoy
    // marker not followed by a header before the real one.
    tBytes decoy(700, 0x20);
    std::copy(markerBytes.begin(), markerBytes.end(), decoy.begin() + 100);
    const tBytes leadIns[] = {tBytes(0), tBytes(37, 0x11), tBytes(500, 0x22), tBytes(1500, 0x33), decoy};
    for (const tBytes& leadIn : leadIns) {
        SCOPED_TRACE(leadIn.size());
        tBytes bytes = leadIn;
        Append(bytes, markerBytes);
        Append(bytes, SmallPackage());
        Append(bytes, tBytes(50, 0x44)); // whatever follows the package
        WriteHostFile("container.bin", bytes);

        cJBFile file;
        ASSERT_TRUE(OpenForReading(file, "container.bin"));
        uint32_t baseOffset = 0;
        cYXDBPFHeader header;
        ASSERT_TRUE(YXDBPFReadHeader(file, baseOffset, header));
        EXPECT_EQ(baseOffset, leadIn.size() + kDBPFMarkerSize);

        // Offsets count from the package's header.
        std::vector<cYXDBPFHoleEntry> holes;
        ASSERT_TRUE(YXDBPFReadHoleTable(file, baseOffset, header, false, holes));
        ASSERT_EQ(holes.size(), 1u);
        EXPECT_EQ(holes[0].mOffset, 126u);
        std::vector<uint32_t> words;
        EXPECT_TRUE(YXDBPFReadIndexWords(file, baseOffset, header, words));
        EXPECT_EQ(words.size(), 12u);
    }
}

TEST_F(DBPFFileTest, MarkerWithoutAHeaderIsNotAPackage)
{
    tBytes bytes(200 + kDBPFMarkerSize + 200, 0x10);
    YXDBPFGetPackageMarker(bytes.data() + 200);
    WriteHostFile("nothing.bin", bytes);

    cJBFile file(Path("nothing.bin"));
    uint32_t packageOffset = 77;
    // The search opens a closed file and closes it again.
    EXPECT_FALSE(YXDBPFFindPackageMarker(file, packageOffset));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(packageOffset, 77u);

    ASSERT_TRUE(OpenForReading(file, "nothing.bin"));
    uint32_t baseOffset = 5;
    cYXDBPFHeader header;
    EXPECT_FALSE(YXDBPFReadHeader(file, baseOffset, header));
    EXPECT_EQ(baseOffset, 0u);
}

TEST_F(DBPFFileTest, TablesBeyondTheFileAreRefusedBeforeReading)
{
    WriteHostFile("small.package", SmallPackage());
    cJBFile file;
    ASSERT_TRUE(OpenForReading(file, "small.package"));
    uint32_t baseOffset = 0;
    cYXDBPFHeader sound;
    ASSERT_TRUE(YXDBPFReadHeader(file, baseOffset, sound));

    // Counts that no header check would pass, handed to the readers
    // directly: they must fail without allocating for the count.
    cYXDBPFHeader header = sound;
    header.mIndexEntryCount = kDBPFMaxEntryCount;
    std::vector<uint32_t> words;
    EXPECT_FALSE(YXDBPFReadIndexWords(file, baseOffset, header, words));

    header = sound;
    header.mHoleCount = kDBPFMaxEntryCount;
    std::vector<cYXDBPFHoleEntry> holes;
    EXPECT_FALSE(YXDBPFReadHoleTable(file, baseOffset, header, true, holes));

    // A table that fails its own check is read only when lenient.
    header = sound;
    header.mHoleTableSize = 0;
    EXPECT_FALSE(YXDBPFReadHoleTable(file, baseOffset, header, false, holes));
    EXPECT_TRUE(YXDBPFReadHoleTable(file, baseOffset, header, true, holes));
    EXPECT_EQ(holes.size(), 1u);

    // The index at the end of the file, read from a base offset that pushes
    // it past the end.
    EXPECT_FALSE(YXDBPFReadIndexWords(file, 40, sound, words));
}

// ---- The index cache record ------------------------------------------------------

TEST(DBPFIndexCache, RecordRoundTripsAndMarksEntriesCommitted)
{
    cYXDBPFIndexCacheRecord record;
    record.mSignature = 0x12345678;
    record.mHeader = SoundHeader();
    record.mEntries = {kEntryA, kEntryB};
    record.mEntries[1].mInfo.mDecompressedSize = 70000; // compressed, not yet committed
    record.mHoles = {{300, 8}, {500, 16}};
    tBytes bytes;
    record.Encode(bytes);
    ASSERT_EQ(bytes.size(), 8 + 96 + 2 * 28 + 4 + 2 * 8u);

    cYXDBPFIndexCacheRecord decoded;
    ASSERT_TRUE(decoded.Decode(bytes.data(), uint32_t(bytes.size())));
    EXPECT_EQ(decoded.mVersion, 3u);
    EXPECT_EQ(decoded.mSignature, 0x12345678u);
    EXPECT_EQ(HeaderBytes(decoded.mHeader), HeaderBytes(record.mHeader));
    ASSERT_EQ(decoded.mEntries.size(), 2u);
    EXPECT_EQ(decoded.mEntries[1].mKey, kEntryB.mKey);
    EXPECT_TRUE(decoded.mEntries[0].mInfo.IsCommitted());
    EXPECT_TRUE(decoded.mEntries[1].mInfo.IsCommitted());
    EXPECT_EQ(decoded.mEntries[1].mInfo.GetDecompressedSize(), 70000u);
    EXPECT_TRUE(decoded.mEntries[1].mInfo.IsCompressed());
    ASSERT_EQ(decoded.mHoles.size(), 2u);
    EXPECT_EQ(decoded.mHoles[1].mSize, 16u);

    // Every cut of the bytes fails to decode.
    for (const uint32_t length : {0u, 7u, 103u, 150u, 163u, uint32_t(bytes.size() - 1)}) {
        SCOPED_TRACE(length);
        EXPECT_FALSE(decoded.Decode(bytes.data(), length));
    }
}

TEST(DBPFIndexCache, HugeCountsAreRefusedBeforeAllocating)
{
    cYXDBPFIndexCacheRecord record;
    record.mHeader = SoundHeader();
    record.mHeader.mIndexEntryCount = 0xFFFFFFFF;
    tBytes bytes;
    record.Encode(bytes); // no entries follow the header
    cYXDBPFIndexCacheRecord decoded;
    EXPECT_FALSE(decoded.Decode(bytes.data(), uint32_t(bytes.size())));

    record.mHeader.mIndexEntryCount = 0;
    record.Encode(bytes);
    bytes[bytes.size() - 1] = 0xFF; // hole count 0xFF000000, no holes follow
    EXPECT_FALSE(decoded.Decode(bytes.data(), uint32_t(bytes.size())));
}

TEST(DBPFIndexCache, TrustNeedsVersionSignatureAndSoundHeader)
{
    const uint32_t fileLength = 1000;
    const uint32_t signature = 0xABCD0001;
    const struct {
        const char* mName;
        std::function<void(cYXDBPFIndexCacheRecord&)> mChange;
        bool mTrusted;
    } cases[] = {
        {"current", [](cYXDBPFIndexCacheRecord&) {}, true},
        {"version 2", [](cYXDBPFIndexCacheRecord& r) { r.mVersion = 2; }, false},
        {"signature 0", [](cYXDBPFIndexCacheRecord& r) { r.mSignature = 0; }, false},
        {"stale signature", [](cYXDBPFIndexCacheRecord& r) { r.mSignature = 0xABCD0002; }, false},
        {"header fails", [](cYXDBPFIndexCacheRecord& r) { r.mHeader.mIndexOffset = 2000; }, false},
        {"hole table fails", [](cYXDBPFIndexCacheRecord& r) { r.mHeader.mHoleTableSize = 16; }, false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.mName);
        cYXDBPFIndexCacheRecord record;
        record.mSignature = signature;
        record.mHeader = SoundHeader();
        testCase.mChange(record);
        EXPECT_EQ(record.IsTrusted(signature, fileLength), testCase.mTrusted);
    }
}

TEST(DBPFIndexCache, KeyAndSignature)
{
    const cYXPersistResourceKey key = YXDBPFIndexCacheKey("\\Data\\Neighborhoods\\N001.package");
    EXPECT_EQ(key, cYXPersistResourceKey(0x086D4A89, 0, JBHashStringCRC32("\\data\\neighborhoods\\n001.package", false), 0));
    EXPECT_EQ(YXDBPFPackageSignature(3, 5), 3u * 65536 + 5);
    // Modulo 2^32.
    EXPECT_EQ(YXDBPFPackageSignature(0x10001, 5), 0x10005u);
}
