// Packages damaged after they were written: each is made with the package
// segment, then edited on the disk the way a broken or hostile file would be.

#include "YXFrame/Persist/YXPersistDBPFSegment.h"

#include "PackageTestSupport.h"
#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace nPackageTest;

namespace nPackageDamageTest {

constexpr uint32_t kHeaderIndexCountAt = 36;
constexpr uint32_t kHeaderIndexOffsetAt = 40;
constexpr uint32_t kHeaderIndexSizeAt = 44;

const tBytes kCompressible(1000, 'z');

struct Folder {
    std::string mPath = nQmTest::MakeTempFolder();
    std::string File(const std::string& name) const { return mPath + "/" + name; }
};

// A package that does not answer as one, so copies into it go through the
// plain segment operations: sizes asked, records read and written whole.
class cUnlabelledPackage : public cYXDBSegmentPackedFile {
protected:
    void* FindInterface(uint32_t iid) override
    {
        return iid == kIID_cIYXDBSegmentPackedFile ? nullptr : cYXDBSegmentPackedFile::FindInterface(iid);
    }
};

// A package holding Key(1) compressed and Key(2) and Key(3) stored plain.
void WriteThreeRecords(const std::string& path)
{
    tPackage package = MakePackage(path);
    ASSERT_TRUE(package->Open(true, true));
    ASSERT_TRUE(package->WriteRecord(Key(1), kCompressible.data(), uint32_t(kCompressible.size())));
    ASSERT_TRUE(package->WriteRecord(Key(2), NoiseBytes(100).data(), 100));
    ASSERT_TRUE(package->WriteRecord(Key(3), NoiseBytes(60, 3).data(), 60));
    ASSERT_TRUE(package->IsRecordCompressed(Key(1)));
    ASSERT_TRUE(package->Close());
}

// Where the index entry of the key lies in the file.
size_t IndexEntryAt(const PackageFile& file, const cYXPersistResourceKey& key)
{
    for (size_t index = 0; index < file.mEntries.size(); ++index) {
        const FileEntry& entry = file.mEntries[index];
        if (entry.mType == key.mType && entry.mGroup == key.mGroup && entry.mInstance == key.mInstance) {
            return file.IndexOffset() + index * kDBPFIndexEntrySizeShort;
        }
    }
    ADD_FAILURE() << "no index entry for the key";
    return 0;
}

} // namespace nPackageDamageTest

using namespace nPackageDamageTest;

TEST(PackageDamage, UnbelievableDecompressedSizeMarksOnlyThatRecordDamaged)
{
    const struct {
        const char* mName;
        uint32_t mClaim;
    } cases[] = {
        {"far above what a block can state", 0x7FFFFFF0},
        {"one above what a block can state", 0x1000000},
        {"beyond the size word's 31 bits", 0xFFFFFFFF},
        {"other than the block's own header", 1001},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.mName);
        const Folder folder;
        const std::string path = folder.File("claim.package");
        WriteThreeRecords(path);
        tBytes bytes = ReadFileBytes(path);
        PackageFile file;
        ASSERT_TRUE(ParsePackage(bytes, file));
        ASSERT_EQ(file.mDirectory.size(), 1u);
        ASSERT_EQ(file.mDirectory[0].mDecompressedSize, kCompressible.size());
        const FileEntry* const directory = file.Find(kDBPFCompressionDirectoryType, kDBPFCompressionDirectoryGroup,
                                                     kDBPFCompressionDirectoryInstance);
        ASSERT_NE(directory, nullptr);
        PutWord(bytes, directory->mOffset + 12, testCase.mClaim);
        WriteFileBytes(path, bytes);

        tPackage package = MakePackage(path);
        ASSERT_TRUE(package->Open(true, false)) << "the damage is the record's, not the package's";
        EXPECT_TRUE(package->HasRecord(Key(1)));
        EXPECT_EQ(package->GetRecordSize(Key(1)), kYXPersistDBNoRecordSize);
        uint32_t size = 0;
        EXPECT_EQ(package->ReadRecord(Key(1), nullptr, size), kYXPersistDBNoRecordSize);
        EXPECT_EQ(package->ReadStoredRecord(Key(1), nullptr, size), kYXPersistDBNoRecordSize);
        tBytes buffer(2000);
        size = uint32_t(buffer.size());
        package->ReadRecord(Key(1), buffer.data(), size);
        EXPECT_EQ(size, 0u);
        bool read = true;
        ReadThroughRecord(*package, Key(1), &read);
        EXPECT_FALSE(read);
        EXPECT_EQ(ReadThroughRecord(*package, Key(2)), NoiseBytes(100));

        // Copies skip the damaged record and leave nothing of it behind,
        // whether its block travels as stored or its bytes are read whole.
        cJBAutoRefCount<cUnlabelledPackage> plain(new cUnlabelledPackage());
        ASSERT_TRUE(plain->Init());
        ASSERT_TRUE(plain->SetPath(cJBString(folder.File("plain.package").c_str())));
        ASSERT_TRUE(plain->Open(true, true));
        EXPECT_EQ(package->CopyRecords(plain->AsDBSegment(), nullptr, false, true), 2u);
        EXPECT_FALSE(plain->HasRecord(Key(1)));
        EXPECT_EQ(ReadThroughRecord(*plain, Key(2)), NoiseBytes(100));

        tPackage target = MakePackage(folder.File("target.package"));
        ASSERT_TRUE(target->Open(true, true));
        EXPECT_EQ(package->CopyRecords(target->AsDBSegment(), nullptr, false, true), 2u);
        EXPECT_FALSE(target->HasRecord(Key(1)));
        EXPECT_EQ(ReadThroughRecord(*target, Key(3)), NoiseBytes(60, 3));
    }
}

TEST(PackageDamage, TwoIndexEntriesOfOneKeyRefuseThePackage)
{
    const struct {
        const char* mName;
        cYXPersistResourceKey mDuplicate;
    } cases[] = {
        // Read as the directory, the plain record would make Key(1) read as
        // its compressed bytes.
        {"the compression directory's key",
         cYXPersistResourceKey(kDBPFCompressionDirectoryType, kDBPFCompressionDirectoryGroup,
                               kDBPFCompressionDirectoryInstance, 0)},
        {"an ordinary record's key", Key(3)},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.mName);
        const Folder folder;
        const std::string path = folder.File("twice.package");
        WriteThreeRecords(path);
        tBytes bytes = ReadFileBytes(path);
        PackageFile file;
        ASSERT_TRUE(ParsePackage(bytes, file));
        const size_t entryAt = IndexEntryAt(file, Key(2));
        PutWord(bytes, entryAt + 0, testCase.mDuplicate.mType);
        PutWord(bytes, entryAt + 4, testCase.mDuplicate.mGroup);
        PutWord(bytes, entryAt + 8, testCase.mDuplicate.mInstance);
        WriteFileBytes(path, bytes);

        tPackage package = MakePackage(path);
        EXPECT_FALSE(package->Open(true, false));
        EXPECT_FALSE(package->Open(true, true));
        EXPECT_FALSE(package->HasRecord(Key(1)));
        EXPECT_EQ(ReadFileBytes(path), bytes) << "a refused package is left as it was";
    }
}

TEST(PackageDamage, StretchPastThePackagesEndRefusesThePackage)
{
    const Folder folder;
    const std::string packagePath = folder.File("inner.package");
    {
        tPackage package = MakePackage(packagePath);
        ASSERT_TRUE(package->Open(true, true));
        ASSERT_TRUE(package->SetOptions(kDBPFDefaultOptions & ~kDBPFOptionAutoCompact));
        ASSERT_TRUE(package->WriteRecord(Key(1), NoiseBytes(100).data(), 100));
        ASSERT_TRUE(package->WriteRecord(Key(2), NoiseBytes(80, 2).data(), 80));
        ASSERT_TRUE(package->Flush());
        ASSERT_TRUE(package->DeleteRecord(Key(1)));
        ASSERT_TRUE(package->Close());
    }
    const tBytes clean = ReadFileBytes(packagePath);
    PackageFile file;
    ASSERT_TRUE(ParsePackage(clean, file));
    ASSERT_GE(file.HoleCount(), 1u);
    const uint32_t packageLength = uint32_t(clean.size());

    // Inside a larger file the header's checks measure the whole file, so a
    // stretch may pass them and still run past the package's end.
    tBytes prefix(200, 0x5A);
    uint8_t marker[kDBPFMarkerSize];
    YXDBPFGetPackageMarker(marker);
    prefix.insert(prefix.end(), marker, marker + kDBPFMarkerSize);
    const struct {
        const char* mName;
        std::function<void(tBytes&)> mDamage;
    } cases[] = {
        {"an index of no entries",
         [&](tBytes& package) {
             PutWord(package, kHeaderIndexCountAt, 0);
             PutWord(package, kHeaderIndexOffsetAt, packageLength);
             PutWord(package, kHeaderIndexSizeAt, 20);
         }},
        {"a hole", [&](tBytes& package) { PutWord(package, file.HoleOffset(), packageLength); }},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.mName);
        tBytes package = clean;
        testCase.mDamage(package);
        tBytes bytes = prefix;
        bytes.insert(bytes.end(), package.begin(), package.end());
        const std::string path = folder.File("outer.bin");
        WriteFileBytes(path, bytes);

        tPackage segment = MakePackage(path);
        EXPECT_FALSE(segment->Open(true, true));
        EXPECT_EQ(ReadFileBytes(path), bytes) << "a refused package is left as it was";
    }
}

TEST(PackageDamage, IndexLargerThanItsEntriesOpensAndStaysWritable)
{
    const Folder folder;
    const std::string path = folder.File("roomy.package");
    {
        tPackage package = MakePackage(path);
        ASSERT_TRUE(package->Open(true, true));
        ASSERT_TRUE(package->WriteRecord(Key(1), NoiseBytes(100).data(), 100));
        ASSERT_TRUE(package->Close());
    }
    tBytes bytes = ReadFileBytes(path);
    PackageFile file;
    ASSERT_TRUE(ParsePackage(bytes, file));
    ASSERT_EQ(file.IndexCount(), 1u);
    ASSERT_EQ(uint64_t(file.IndexOffset()) + file.IndexSize(), bytes.size()) << "the index ends the file";
    bytes.resize(bytes.size() + kDBPFIndexEntrySizeShort, 0xEE);
    PutWord(bytes, kHeaderIndexSizeAt, 2 * kDBPFIndexEntrySizeShort);
    WriteFileBytes(path, bytes);

    {
        tPackage package = MakePackage(path);
        ASSERT_TRUE(package->Open(true, false));
        EXPECT_EQ(ReadThroughRecord(*package, Key(1)), NoiseBytes(100));
    }
    {
        tPackage package = MakePackage(path);
        ASSERT_TRUE(package->Open(true, true));
        ASSERT_TRUE(package->WriteRecord(Key(2), NoiseBytes(50, 2).data(), 50));
        ASSERT_TRUE(package->Close());
    }
    tPackage package = MakePackage(path);
    ASSERT_TRUE(package->Open(true, false));
    EXPECT_EQ(ReadThroughRecord(*package, Key(1)), NoiseBytes(100));
    EXPECT_EQ(ReadThroughRecord(*package, Key(2)), NoiseBytes(50, 2));
}
