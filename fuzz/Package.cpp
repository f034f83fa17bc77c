// A package file from any bytes, through the package segment as the game
// uses it: opened for writing, every record read, one deleted, two written,
// flushed and closed, then opened again. A package that is refused is left
// exactly as it was; one that opens keeps every record that could be read
// before, and holds the writes and the deletion after.

#include "YXFrame/Persist/YXPersistDBPFSegment.h"

#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

using nFuzz::Require;
using nFuzz::tBytes;

namespace {

typedef cJBAutoRefCount<cYXDBSegmentPackedFile> tPackage;

// Records larger than this are not read whole, to keep a run fast.
constexpr uint32_t kLargestRead = 1 << 24;
// Keys beyond this many are not read one by one.
constexpr size_t kKeysRead = 256;

// A record that compresses and one that is stored plain, under keys of a
// type no seed uses.
const cYXPersistResourceKey kCompressedKey(0x5EED0001, 0x51, 0x1000);
const cYXPersistResourceKey kPlainKey(0x5EED0001, 0x51, 0x1001);

tPackage OpenPackage(const std::string& path, bool write, uint32_t packageOffset = 0)
{
    tPackage package(new cYXDBSegmentPackedFile());
    package->Init();
    package->SetPath(cJBString(path.c_str()));
    package->SetPackageOffset(packageOffset);
    if (!package->Open(true, write)) {
        package->Shutdown();
        return tPackage();
    }
    return package;
}

// The record read both whole and through a record opened for reading; false
// unless both succeed. When both do, they must agree.
bool ReadBothWays(cYXDBSegmentPackedFile& package, const cYXPersistResourceKey& key, tBytes& bytes)
{
    const uint32_t size = package.GetRecordSize(key);
    if (size == kYXPersistDBNoRecordSize || size > kLargestRead) {
        return false;
    }
    tBytes whole(size_t(size) + 1);
    uint32_t wholeSize = size;
    const uint32_t answer = package.ReadRecord(key, whole.data(), wholeSize);
    if (answer == kYXPersistDBNoRecordSize || answer != size || wholeSize != size) {
        return false;
    }
    whole.resize(size);

    cIYXPersistDBRecord* record = nullptr;
    if (!package.OpenRecord(key, &record, kYXPersistDBRecordRead) || !record) {
        return false;
    }
    tBytes streamed(record->GetSize());
    const bool read = streamed.empty() || record->ReadBytes(streamed.data(), uint32_t(streamed.size()));
    package.CloseRecord(record);
    record->Release();
    if (!read) {
        return false;
    }
    Require(streamed == whole, "a record reads the same whole and through an open record");
    bytes.swap(whole);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::ClearScratchFolder();
    const std::string path = nFuzz::ScratchFolder() + "/input.package";
    Require(nFuzz::WriteWholeFile(path, data, size), "the input can be written to a file");
    const tBytes original(data, data + size);

    std::map<cYXPersistResourceKey, tBytes> readable;
    std::map<cYXPersistResourceKey, tBytes> written;
    bool haveDeleted = false;
    cYXPersistResourceKey deleted;
    uint32_t packageOffset = 0;
    {
        tPackage package = OpenPackage(path, true);
        if (!package) {
            Require(nFuzz::ReadWholeFile(path) == original, "a refused package is left as it was");
            return 0;
        }
        tYXPersistResourceKeyList keys;
        package->GetResourceKeyList(&keys, nullptr);
        for (size_t index = 0; index < keys.size() && index < kKeysRead; ++index) {
            tBytes bytes;
            if (ReadBothWays(*package, keys[index], bytes)) {
                readable[keys[index]] = bytes;
            }
        }
        if (!readable.empty()) {
            deleted = readable.begin()->first;
            readable.erase(readable.begin());
            Require(package->DeleteRecord(deleted), "a record that was read and closed can be deleted");
            haveDeleted = true;
        }

        const tBytes compressible(700, 'q');
        const tBytes plain(original.begin(), original.begin() + std::min<size_t>(original.size(), 40));
        for (const auto& write : {std::make_pair(kCompressedKey, compressible), std::make_pair(kPlainKey, plain)}) {
            if (package->WriteRecord(write.first, write.second.data(), uint32_t(write.second.size()))) {
                written[write.first] = write.second;
                readable.erase(write.first);
            }
        }
        if (written.count(deleted) != 0) {
            haveDeleted = false;
        }
        packageOffset = package->GetPackageOffset();
        if (!package->Close()) {
            // A failed flush is reported; what reaches the disk is then the
            // last state that was flushed whole, which is not checked here.
            package->Shutdown();
            return 0;
        }
        package->Shutdown();
    }

    // A package inside another file is opened again where it was found: the
    // bytes before it are not the package's and may read as a header of
    // their own once the file has grown.
    tPackage reopened = OpenPackage(path, false, packageOffset);
    Require(reopened != nullptr, "a package that was flushed and closed opens again");
    for (const auto& record : readable) {
        tBytes bytes;
        Require(ReadBothWays(*reopened, record.first, bytes) && bytes == record.second,
                "a record that could be read before the rewrite reads the same after it");
    }
    for (const auto& record : written) {
        tBytes bytes;
        Require(ReadBothWays(*reopened, record.first, bytes) && bytes == record.second,
                "a record written reads back");
    }
    Require(!haveDeleted || !reopened->HasRecord(deleted), "a deleted record is gone");
    reopened->Shutdown();
    return 0;
}
