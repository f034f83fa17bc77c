#include "PackageTestSupport.h"

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Persist/PackageCompression.h"
#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace nPackageTest {

namespace {

constexpr uint32_t kHeaderBytes = 96;

} // namespace

tBytes ReadFileBytes(const std::string& path)
{
    std::ifstream stream(path, std::ios::binary);
    return tBytes(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const tBytes& bytes)
{
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

tBytes CountingBytes(uint32_t count, uint8_t first)
{
    tBytes bytes(count);
    for (uint32_t index = 0; index < count; ++index) {
        bytes[index] = uint8_t(first + index);
    }
    return bytes;
}

tBytes NoiseBytes(uint32_t count, uint32_t seed)
{
    tBytes bytes(count);
    uint32_t state = seed * 2654435761u + 1;
    for (uint8_t& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = uint8_t(state >> 7);
    }
    return bytes;
}

uint32_t GetWord(const tBytes& bytes, size_t at)
{
    return uint32_t(bytes[at]) | (uint32_t(bytes[at + 1]) << 8) | (uint32_t(bytes[at + 2]) << 16) |
           (uint32_t(bytes[at + 3]) << 24);
}

void PutWord(tBytes& bytes, size_t at, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) {
        bytes[at++] = uint8_t(value >> shift);
    }
}

void AppendWord(tBytes& bytes, uint32_t value)
{
    bytes.resize(bytes.size() + 4);
    PutWord(bytes, bytes.size() - 4, value);
}

tBytes MakeBlock(const tBytes& source)
{
    cJBFastCompression3 codec;
    tBytes block(codec.GetMaxCompressedSize(uint32_t(source.size())));
    uint32_t length = 0;
    EXPECT_TRUE(codec.Compress(source.data(), uint32_t(source.size()), block.data(), length));
    block.resize(length);
    return block;
}

tBytes MakeLongHeaderBlock(const tBytes& source)
{
    const tBytes shortBlock = MakeBlock(source);
    // Prefix, flags 0x11 and 0xFB, then a 24-bit big-endian compressed size
    // before the decompressed size.
    tBytes block(shortBlock.begin(), shortBlock.begin() + 6);
    block[4] = 0x11;
    const uint32_t length = uint32_t(shortBlock.size()) + 3;
    block.push_back(uint8_t(length >> 16));
    block.push_back(uint8_t(length >> 8));
    block.push_back(uint8_t(length));
    block.insert(block.end(), shortBlock.begin() + 6, shortBlock.end());
    PutWord(block, 0, length);
    return block;
}

// ---- PackageFile ------------------------------------------------------------------------

std::string PackageFile::Magic() const
{
    std::string magic;
    for (int shift = 0; shift < 32; shift += 8) {
        magic += char(mHeader[0] >> shift);
    }
    return magic;
}

const FileEntry* PackageFile::Find(uint32_t type, uint32_t group, uint32_t instance, uint32_t instanceHigh) const
{
    for (const FileEntry& entry : mEntries) {
        if (entry.mType == type && entry.mGroup == group && entry.mInstance == instance &&
            entry.mInstanceHigh == instanceHigh) {
            return &entry;
        }
    }
    return nullptr;
}

uint32_t PackageFile::DirectorySize(uint32_t type, uint32_t group, uint32_t instance, uint32_t instanceHigh) const
{
    for (const FileDirectoryEntry& entry : mDirectory) {
        if (entry.mType == type && entry.mGroup == group && entry.mInstance == instance &&
            entry.mInstanceHigh == instanceHigh) {
            return entry.mDecompressedSize;
        }
    }
    return 0;
}

bool ParsePackage(const tBytes& bytes, PackageFile& out)
{
    out = PackageFile();
    out.mFileLength = uint32_t(bytes.size());
    if (bytes.size() < kHeaderBytes) {
        return false;
    }
    for (uint32_t at = 0; at < kHeaderBytes; at += 4) {
        out.mHeader.push_back(GetWord(bytes, at));
    }
    const bool withHigh = out.IndexMinor() == 2;
    const uint64_t entrySize = withHigh ? 24 : 20;
    if (uint64_t(out.IndexOffset()) + out.IndexCount() * entrySize > bytes.size()) {
        return false;
    }
    size_t at = out.IndexOffset();
    for (uint32_t index = 0; index < out.IndexCount(); ++index) {
        FileEntry entry;
        entry.mType = GetWord(bytes, at);
        entry.mGroup = GetWord(bytes, at + 4);
        entry.mInstance = GetWord(bytes, at + 8);
        at += 12;
        if (withHigh) {
            entry.mInstanceHigh = GetWord(bytes, at);
            at += 4;
        }
        entry.mOffset = GetWord(bytes, at);
        entry.mSize = GetWord(bytes, at + 4);
        at += 8;
        out.mEntries.push_back(entry);
    }
    if (uint64_t(out.HoleOffset()) + uint64_t(out.HoleCount()) * 8 > bytes.size()) {
        return false;
    }
    for (uint32_t index = 0; index < out.HoleCount(); ++index) {
        out.mHoles.push_back(FileHole{GetWord(bytes, out.HoleOffset() + 8 * index),
                                      GetWord(bytes, out.HoleOffset() + 8 * index + 4)});
    }
    const FileEntry* const directory = out.Find(kDirectoryType, kDirectoryGroup, kDirectoryInstance);
    if (directory) {
        if (uint64_t(directory->mOffset) + directory->mSize > bytes.size()) {
            return false;
        }
        const uint32_t directoryEntrySize = withHigh ? 20 : 16;
        for (uint32_t offset = 0; offset + directoryEntrySize <= directory->mSize; offset += directoryEntrySize) {
            size_t word = directory->mOffset + offset;
            FileDirectoryEntry entry;
            entry.mType = GetWord(bytes, word);
            entry.mGroup = GetWord(bytes, word + 4);
            entry.mInstance = GetWord(bytes, word + 8);
            word += 12;
            if (withHigh) {
                entry.mInstanceHigh = GetWord(bytes, word);
                word += 4;
            }
            entry.mDecompressedSize = GetWord(bytes, word);
            out.mDirectory.push_back(entry);
        }
    }
    return true;
}

// ---- PackageWriter ----------------------------------------------------------------------

PackageWriter::PackageWriter(uint32_t indexMinorVersion)
    : mIndexMinorVersion(indexMinorVersion), mBody(kHeaderBytes, 0)
{
}

uint32_t PackageWriter::AddRecord(uint32_t type, uint32_t group, uint32_t instance, uint32_t instanceHigh,
                                  const tBytes& stored)
{
    const uint32_t offset = uint32_t(mBody.size());
    mBody.insert(mBody.end(), stored.begin(), stored.end());
    FileEntry entry;
    entry.mType = type;
    entry.mGroup = group;
    entry.mInstance = instance;
    entry.mInstanceHigh = instanceHigh;
    entry.mOffset = offset;
    entry.mSize = uint32_t(stored.size());
    mEntries.push_back(entry);
    return offset;
}

uint32_t PackageWriter::AddGap(uint32_t size)
{
    const uint32_t offset = uint32_t(mBody.size());
    mBody.resize(mBody.size() + size, 0xEE);
    return offset;
}

void PackageWriter::AddHole(uint32_t offset, uint32_t size)
{
    mHoles.push_back(FileHole{offset, size});
}

void PackageWriter::AddDirectoryEntry(uint32_t type, uint32_t group, uint32_t instance, uint32_t instanceHigh,
                                      uint32_t decompressedSize)
{
    mDirectory.push_back(FileDirectoryEntry{type, group, instance, instanceHigh, decompressedSize});
}

void PackageWriter::AddEntry(const FileEntry& entry)
{
    mEntries.push_back(entry);
}

tBytes PackageWriter::Finish()
{
    const bool withHigh = mIndexMinorVersion == 2;
    if (!mDirectory.empty()) {
        tBytes directory;
        for (const FileDirectoryEntry& entry : mDirectory) {
            AppendWord(directory, entry.mType);
            AppendWord(directory, entry.mGroup);
            AppendWord(directory, entry.mInstance);
            if (withHigh) {
                AppendWord(directory, entry.mInstanceHigh);
            }
            AppendWord(directory, entry.mDecompressedSize);
        }
        AddRecord(kDirectoryType, kDirectoryGroup, kDirectoryInstance, 0, directory);
    }
    const uint32_t indexOffset = uint32_t(mBody.size());
    for (const FileEntry& entry : mEntries) {
        AppendWord(mBody, entry.mType);
        AppendWord(mBody, entry.mGroup);
        AppendWord(mBody, entry.mInstance);
        if (withHigh) {
            AppendWord(mBody, entry.mInstanceHigh);
        }
        AppendWord(mBody, entry.mOffset);
        AppendWord(mBody, entry.mSize);
    }
    const uint32_t indexSize = uint32_t(mBody.size()) - indexOffset;
    const uint32_t holeOffset = mHoles.empty() ? 0 : uint32_t(mBody.size());
    for (const FileHole& hole : mHoles) {
        AppendWord(mBody, hole.mOffset);
        AppendWord(mBody, hole.mSize);
    }
    const uint32_t header[] = {
        mMagic,
        mMajorVersion,
        mMinorVersion,
        0,
        0,
        0,
        0,
        0,
        7,
        uint32_t(mEntries.size()),
        mEntries.empty() ? 0 : indexOffset,
        indexSize,
        uint32_t(mHoles.size()),
        holeOffset,
        uint32_t(mHoles.size()) * 8,
        mIndexMinorVersion,
        0,
    };
    for (size_t word = 0; word < std::size(header); ++word) {
        PutWord(mBody, word * 4, header[word]);
    }
    return mBody;
}

// ---- The package segment ----------------------------------------------------------------

tPackage MakePackage(const std::string& path)
{
    tPackage package(new cYXDBSegmentPackedFile());
    package->Init();
    package->SetPath(cJBString(path.c_str()));
    return package;
}

cYXPersistResourceKey Key(uint32_t instance, uint32_t type, uint32_t group, uint32_t instanceHigh)
{
    return cYXPersistResourceKey(type, group, instance, instanceHigh);
}

bool WriteThroughRecord(cYXDBSegmentPackedFile& package, const cYXPersistResourceKey& key, const tBytes& bytes)
{
    cIYXPersistDBRecord* record = nullptr;
    if (!package.OpenRecord(key, &record, 2)) {
        return false;
    }
    const bool written = (bytes.empty() || record->WriteBytes(bytes.data(), uint32_t(bytes.size()))) &&
                         record->SetSize(uint32_t(bytes.size()));
    const bool closed = written ? package.CloseRecord(record) : (package.AbortRecord(record), false);
    record->Release();
    return closed;
}

tBytes ReadThroughRecord(cYXDBSegmentPackedFile& package, const cYXPersistResourceKey& key, bool* ok)
{
    cIYXPersistDBRecord* record = nullptr;
    if (ok) {
        *ok = false;
    }
    if (!package.OpenRecord(key, &record, 1)) {
        return tBytes();
    }
    tBytes bytes(record->GetSize());
    const bool read = bytes.empty() || record->ReadBytes(bytes.data(), uint32_t(bytes.size()));
    package.CloseRecord(record);
    record->Release();
    if (ok) {
        *ok = read;
    }
    return read ? bytes : tBytes();
}

bool WriteWhole(cIYXPersistDBSegment& package, const cYXPersistResourceKey& key, const tBytes& bytes)
{
    return package.WriteRecord(key, bytes.data(), uint32_t(bytes.size()));
}

std::string TempPath(const std::string& name)
{
    return nQmTest::MakeTempFolder() + "/" + name;
}

std::vector<std::string> ListFolder(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* const dir = opendir(folder.c_str());
    while (dirent* const entry = dir ? readdir(dir) : nullptr) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    if (dir) {
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace nPackageTest
