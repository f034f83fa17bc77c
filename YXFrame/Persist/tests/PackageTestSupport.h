#pragma once

// What the package tests share: a reader and a writer of the package file
// format written independently of the package classes, straight from the
// format's description (little-endian words, field by field), so the tests
// can check what the segment puts on the disk and feed it files it did not
// write; and a few helpers around the package segment.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Persist/YXPersistDBPFSegment.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nPackageTest {

typedef std::vector<uint8_t> tBytes;

tBytes ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const tBytes& bytes);

// n bytes counting up from first, wrapping at 256.
tBytes CountingBytes(uint32_t count, uint8_t first = 0);
// Bytes that do not compress.
tBytes NoiseBytes(uint32_t count, uint32_t seed = 1);

uint32_t GetWord(const tBytes& bytes, size_t at);
void PutWord(tBytes& bytes, size_t at, uint32_t value);
void AppendWord(tBytes& bytes, uint32_t value);

// The codec's block for the source (the 0x10FB form).
tBytes MakeBlock(const tBytes& source);
// The same block in the 0x11FB form, with the compressed size field.
tBytes MakeLongHeaderBlock(const tBytes& source);

// The compression directory's key: the record that lists the decompressed
// size of every compressed record.
constexpr uint32_t kDirectoryType = 0xE86B1EEF;
constexpr uint32_t kDirectoryGroup = 0xE86B1EEF;
constexpr uint32_t kDirectoryInstance = 0x286B1F03;

// ---- Reading a package file --------------------------------------------------------

struct FileEntry {
    uint32_t mType = 0;
    uint32_t mGroup = 0;
    uint32_t mInstance = 0;
    uint32_t mInstanceHigh = 0;
    uint32_t mOffset = 0;
    uint32_t mSize = 0;
};

struct FileHole {
    uint32_t mOffset = 0;
    uint32_t mSize = 0;
};

struct FileDirectoryEntry {
    uint32_t mType = 0;
    uint32_t mGroup = 0;
    uint32_t mInstance = 0;
    uint32_t mInstanceHigh = 0;
    uint32_t mDecompressedSize = 0;
};

struct PackageFile {
    uint32_t mFileLength = 0;
    // The header's 24 words (the reserved bytes as words too).
    std::vector<uint32_t> mHeader;
    std::vector<FileEntry> mEntries;
    std::vector<FileHole> mHoles;
    std::vector<FileDirectoryEntry> mDirectory;

    std::string Magic() const;
    uint32_t IndexCount() const { return mHeader[9]; }
    uint32_t IndexOffset() const { return mHeader[10]; }
    uint32_t IndexSize() const { return mHeader[11]; }
    uint32_t HoleCount() const { return mHeader[12]; }
    uint32_t HoleOffset() const { return mHeader[13]; }
    uint32_t HoleSize() const { return mHeader[14]; }
    uint32_t IndexMinor() const { return mHeader[15]; }

    // Null when the key is not in the index.
    const FileEntry* Find(uint32_t type, uint32_t group, uint32_t instance, uint32_t instanceHigh = 0) const;
    // The compression directory's size for the key, 0 when it is not listed.
    uint32_t DirectorySize(uint32_t type, uint32_t group, uint32_t instance, uint32_t instanceHigh = 0) const;
};

// Parses a package at the start of the bytes: header, index, hole table and
// compression directory. False when anything runs past the end.
bool ParsePackage(const tBytes& bytes, PackageFile& out);

// ---- Writing a package file --------------------------------------------------------

// Lays records out one after another behind the header, then the
// compression directory, the index and the hole table, and writes the header
// last, as the format describes.
class PackageWriter {
public:
    explicit PackageWriter(uint32_t indexMinorVersion = 1);

    // Appends a record's stored bytes and lists them in the index; answers
    // their offset.
    uint32_t AddRecord(uint32_t type, uint32_t group, uint32_t instance, uint32_t instanceHigh, const tBytes& stored);
    // Appends bytes that nothing lists (to be made a hole).
    uint32_t AddGap(uint32_t size);
    void AddHole(uint32_t offset, uint32_t size);
    void AddDirectoryEntry(uint32_t type, uint32_t group, uint32_t instance, uint32_t instanceHigh,
                           uint32_t decompressedSize);
    // Adds an index entry that points anywhere.
    void AddEntry(const FileEntry& entry);

    tBytes Finish();

    // Header words changed after Finish lays everything out.
    uint32_t mMagic = 0x46504244;
    uint32_t mMajorVersion = 1;
    uint32_t mMinorVersion = 2;

private:
    uint32_t mIndexMinorVersion;
    tBytes mBody;
    std::vector<FileEntry> mEntries;
    std::vector<FileHole> mHoles;
    std::vector<FileDirectoryEntry> mDirectory;
};

// ---- The package segment -----------------------------------------------------------

typedef cJBAutoRefCount<cYXDBSegmentPackedFile> tPackage;

// An initialised package segment on the path, closed.
tPackage MakePackage(const std::string& path);

cYXPersistResourceKey Key(uint32_t instance, uint32_t type = 0x12345678, uint32_t group = 1,
                          uint32_t instanceHigh = 0);

// Writes the bytes through a record opened with CreateNewRecord or, for an
// existing key, OpenRecord for writing; answers the close's result.
bool WriteThroughRecord(cYXDBSegmentPackedFile& package, const cYXPersistResourceKey& key, const tBytes& bytes);
// Reads the whole record through a record opened for reading; empty and
// ok false when it cannot be opened or read.
tBytes ReadThroughRecord(cYXDBSegmentPackedFile& package, const cYXPersistResourceKey& key, bool* ok = nullptr);

// Writes the bytes as the whole record in one call.
bool WriteWhole(cIYXPersistDBSegment& package, const cYXPersistResourceKey& key, const tBytes& bytes);

// A package whose writes of the file can be made to fail.
class cFailingPackage : public cYXDBSegmentPackedFile {
public:
    bool WriteAt(const void* buffer, uint32_t offset, uint32_t size) override
    {
        return !mFailWrites && cYXDBSegmentPackedFile::WriteAt(buffer, offset, size);
    }

    bool mFailWrites = false;
};

// ---- Files ------------------------------------------------------------------------

// A path for a file of the given name in a fresh folder of its own.
std::string TempPath(const std::string& name);

// The names in a folder, sorted, without "." and "..".
std::vector<std::string> ListFolder(const std::string& folder);

} // namespace nPackageTest
