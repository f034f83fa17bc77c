#include "YXFrame/Net/JBNetwork/NetworkFileCache.h"

#include "YXFrame/Dranny/Base/JBDirectory.h"
#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Dranny/Base/JBHash.h"
#include "YXFrame/Dranny/Base/JBIniFile.h"
#include "YXFrame/Net/JBNetwork/JBNetClock.h"

#include <algorithm>
#include <list>
#include <new>
#include <string>
#include <vector>

namespace {

const char kCacheSection[] = "Cache Entries";
const char kCacheFolderName[] = "Kelvo Network Cache\\";
constexpr uint32_t kCacheNameAttempts = 10000;

std::string CacheText(const cIYXString& text)
{
    return std::string(text.Data(), text.Strlen());
}

// A file name read from the index names a file inside the cache folder only
// when it is a plain name: no separator, drive colon, "..", NUL or leading
// '.'.
bool CacheIsPlainName(const std::string& name)
{
    return !name.empty() && name[0] != '.' && name.find_first_of(std::string("/\\:\0", 4)) == std::string::npos &&
           name.find("..") == std::string::npos;
}

// A decimal field of an index line, held to the range given.
int64_t CacheReadField(const std::string& text, int64_t lowest, int64_t highest)
{
    std::string::size_type index = 0;
    bool negative = false;
    if (index < text.size() && (text[index] == '-' || text[index] == '+')) {
        negative = text[index] == '-';
        ++index;
    }
    int64_t value = 0;
    for (; index < text.size() && text[index] >= '0' && text[index] <= '9'; ++index) {
        value = std::min<int64_t>(value * 10 + (text[index] - '0'), int64_t(1) << 40);
    }
    value = negative ? -value : value;
    return std::max(lowest, std::min(highest, value));
}

// The extension a cache file name carries for the key: the key from its
// last '.' when that piece is 2 to 8 characters long, with every character
// but ASCII letters, digits and '.' taken out, then ".cache".
std::string CacheExtensionFor(const std::string& key)
{
    std::string extension;
    const std::string::size_type dot = key.rfind('.');
    if (dot != std::string::npos) {
        const std::string piece = key.substr(dot);
        if (piece.size() >= 2 && piece.size() <= 8) {
            for (const char character : piece) {
                if ((character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
                    (character >= '0' && character <= '9') || character == '.') {
                    extension.push_back(character);
                }
            }
        }
    }
    return extension + ".cache";
}

struct cCacheIndexLine {
    std::string url;
    std::string fileName;
    uint32_t size = 0;
    uint32_t flags = 0;
    int32_t lifetime = 0;
    int32_t created = 0;
    int32_t lastUsed = 0;
    int32_t expires = 0;
};

// The last seven commas separate the fields; the URL text before them may
// hold commas of its own. False for a value with fewer than seven.
bool CacheSplitIndexLine(const std::string& value, cCacheIndexLine& line)
{
    std::string::size_type commas[7];
    std::string::size_type end = value.size();
    for (int index = 6; index >= 0; --index) {
        const std::string::size_type found = end == 0 ? std::string::npos : value.rfind(',', end - 1);
        if (found == std::string::npos) {
            return false;
        }
        commas[index] = found;
        end = found;
    }
    const auto field = [&](int index) {
        const std::string::size_type begin = commas[index] + 1;
        const std::string::size_type stop = index < 6 ? commas[index + 1] : value.size();
        return value.substr(begin, stop - begin);
    };
    line.url = value.substr(0, commas[0]);
    line.fileName = field(0);
    line.size = uint32_t(CacheReadField(field(1), 0, 0xFFFFFFFF));
    line.flags = uint32_t(CacheReadField(field(2), 0, 0xFFFFFFFF));
    // Written as an unsigned number: -1 comes back as 4294967295.
    line.lifetime = int32_t(uint32_t(CacheReadField(field(3), INT32_MIN, 0xFFFFFFFF)));
    line.created = int32_t(CacheReadField(field(4), INT32_MIN, INT32_MAX));
    line.lastUsed = int32_t(CacheReadField(field(5), INT32_MIN, INT32_MAX));
    line.expires = int32_t(CacheReadField(field(6), INT32_MIN, INT32_MAX));
    return true;
}

void CacheCollectValue(const cJBString&, const cJBString& value, void* user)
{
    static_cast<std::vector<std::string>*>(user)->emplace_back(value.Data(), value.Strlen());
}

} // namespace

// ---- NetworkFileCacheBuffer ---------------------------------------------------------

NetworkFileCacheBuffer::NetworkFileCacheBuffer(uint8_t* data, uint32_t size) : mpData(data), mnSize(size)
{
    mnRefCount.Add();
}

NetworkFileCacheBuffer::~NetworkFileCacheBuffer()
{
    delete[] mpData;
}

uint32_t NetworkFileCacheBuffer::AddRef()
{
    return mnRefCount.Add();
}

uint32_t NetworkFileCacheBuffer::Release()
{
    uint32_t left = 0;
    if (mnRefCount.Drop(left)) {
        delete this;
        return 0;
    }
    return left;
}

size_t NetworkFileCacheStringHash::operator()(const cJBString& text) const
{
    return JBHashBytesCRC32(text.Data(), text.Strlen());
}

// ---- NetworkFileCache ---------------------------------------------------------------

NetworkFileCache::NetworkFileCache() : mIndexFileName("FileCache.ini"), mEntries(100) {}

NetworkFileCache::~NetworkFileCache()
{
    Shutdown();
    for (auto& entry : mEntries) {
        if (entry.second.mpBuffer) {
            entry.second.mpBuffer->Release();
        }
    }
}

void NetworkFileCache::SetClock(cJBNetClock* clock)
{
    mClock = clock;
}

int32_t NetworkFileCache::GetCurrentTime()
{
    const uint32_t now = (mClock ? *mClock : JBNetSystemClock()).SecondsSince1970();
    return int32_t(std::min<uint32_t>(now, uint32_t(NetworkFileCacheInfo::kNeverExpires)));
}

bool NetworkFileCache::Init()
{
    if (mbInitialized) {
        return true;
    }
    if (mDirectory.IsEmpty()) {
        cJBString folder;
        if (cJBFile::GetTempDirectory(folder)) {
            mDirectory = cJBString(CacheText(folder) + kCacheFolderName);
        }
    }
    if (!mDirectory.IsEmpty() && !cJBDirectory::Exists(mDirectory)) {
        cJBDirectory::Create(mDirectory);
    }
    ReadIndex();
    SweepUnreferencedFiles();
    mbInitialized = true;
    return true;
}

bool NetworkFileCache::Shutdown()
{
    if (mbInitialized) {
        WriteIndex();
        for (auto& entry : mEntries) {
            if (entry.second.mpBuffer) {
                entry.second.mpBuffer->Release();
            }
        }
        mEntries.clear();
        mbInitialized = false;
    }
    return true;
}

uint32_t NetworkFileCache::AddRef()
{
    return mnRefCount.Add();
}

uint32_t NetworkFileCache::Release()
{
    uint32_t left = 0;
    if (mnRefCount.Drop(left)) {
        delete this;
        return 0;
    }
    return left;
}

bool NetworkFileCache::GetDirectory(cIYXString& out)
{
    out.Copy(mDirectory);
    return true;
}

bool NetworkFileCache::SetDirectory(const cIYXString& folder)
{
    std::string text = CacheText(folder);
    if (text.empty()) {
        return false;
    }
    if (text.back() != '\\' && text.back() != '/') {
        text.push_back('\\');
    }
    mDirectory = cJBString(text);
    if (!cJBDirectory::Exists(mDirectory) && !cJBDirectory::Create(mDirectory)) {
        return false;
    }
    return true;
}

bool NetworkFileCache::GetIndexFileName(cIYXString& out)
{
    out.Copy(mIndexFileName);
    return true;
}

bool NetworkFileCache::SetIndexFileName(const cIYXString& name)
{
    const cJBString oldPath = IndexPath();
    if (cJBFile::Exists(oldPath)) {
        cJBFile::Remove(oldPath);
    }
    mIndexFileName = cJBString(name);
    return true;
}

bool NetworkFileCache::SetMaxEntrySize(uint32_t size)
{
    mnMaxEntrySize = size;
    return true;
}

bool NetworkFileCache::SetMaxTotalSize(uint32_t size)
{
    mnMaxTotalSize = size;
    return true;
}

bool NetworkFileCache::SetDefaultLifetime(int32_t lifetime)
{
    mnDefaultLifetime = lifetime;
    return true;
}

cJBString NetworkFileCache::IndexPath() const
{
    return cJBString(CacheText(mDirectory) + CacheText(mIndexFileName));
}

void NetworkFileCache::DropEntry(tEntries::iterator entry)
{
    if (entry->second.mpBuffer) {
        entry->second.mpBuffer->Release();
    }
    if (!entry->second.mFileName.IsEmpty()) {
        cJBFile::Remove(cJBString(CacheText(mDirectory) + CacheText(entry->second.mFileName)));
    }
    mEntries.erase(entry);
}

void NetworkFileCache::CountOperation()
{
    ++mnOperationCount;
    ++mnOperationsSinceSweep;
    if (mnOperationsSinceSweep > kSweepInterval) {
        mnOperationsSinceSweep = 0;
        const int32_t now = GetCurrentTime();
        for (auto entry = mEntries.begin(); entry != mEntries.end();) {
            const auto next = std::next(entry);
            if (entry->second.mnExpires <= now) {
                DropEntry(entry);
            }
            entry = next;
        }
    }
}

NetworkFileCacheInfo* NetworkFileCache::FindValid(const cIYXString& key)
{
    const auto entry = mEntries.find(cJBString(key));
    if (entry == mEntries.end()) {
        return nullptr;
    }
    if (entry->second.mnExpires <= GetCurrentTime()) {
        DropEntry(entry);
        return nullptr;
    }
    return &entry->second;
}

bool NetworkFileCache::IsCached(const cIYXString& key)
{
    return FindValid(key) != nullptr;
}

bool NetworkFileCache::IsInMemory(const cIYXString& key)
{
    const NetworkFileCacheInfo* const entry = FindValid(key);
    return entry && entry->mpBuffer;
}

bool NetworkFileCache::HasFileName(const cIYXString& key)
{
    const NetworkFileCacheInfo* const entry = FindValid(key);
    return entry && !entry->mFileName.IsEmpty();
}

bool NetworkFileCache::GetData(const cIYXString& key, NetworkFileCacheBuffer** out)
{
    CountOperation();
    NetworkFileCacheInfo* const entry = FindValid(key);
    if (!entry) {
        return false;
    }
    if (out) {
        if (entry->mpBuffer) {
            entry->mpBuffer->AddRef();
            *out = entry->mpBuffer;
        } else {
            // The data comes from the entry's file; one that has gone, is
            // empty or can't be read whole takes its entry with it.
            cJBFile file(cJBString(CacheText(mDirectory) + CacheText(entry->mFileName)));
            bool read = false;
            uint8_t* data = nullptr;
            uint32_t length = 0;
            if (!entry->mFileName.IsEmpty() && file.Open(cIYXFile::kAccessRead, cIYXFile::kOpenExisting, 1)) {
                length = file.Length();
                if (length != 0 && length != cIYXFile::kNoPosition) {
                    data = new (std::nothrow) uint8_t[length];
                    read = data && file.Read(data, length);
                }
                file.Close();
            }
            if (!read) {
                delete[] data;
                DropEntry(mEntries.find(cJBString(key)));
                return false;
            }
            entry->mnSize = length;
            entry->mpBuffer = new NetworkFileCacheBuffer(data, length);
            entry->mpBuffer->AddRef();
            *out = entry->mpBuffer;
        }
    }
    entry->mnLastUsed = GetCurrentTime();
    return true;
}

void NetworkFileCache::WriteEntryFile(const cJBString& key, NetworkFileCacheInfo& entry)
{
    if (!entry.mpBuffer || !entry.mFileName.IsEmpty()) {
        return;
    }
    if (!MakeFileName(key, entry)) {
        return;
    }
    cJBFile file(cJBString(CacheText(mDirectory) + CacheText(entry.mFileName)));
    bool written = file.Open(cIYXFile::kAccessWrite, cIYXFile::kOpenAlways, 0) &&
                   file.Write(entry.mpBuffer->mpData, entry.mnSize);
    written = file.Close() && written;
    if (!written) {
        file.Remove();
        entry.mFileName = "";
    }
}

bool NetworkFileCache::GetFilePath(const cIYXString& key, cIYXString* out)
{
    CountOperation();
    NetworkFileCacheInfo* const entry = FindValid(key);
    if (!entry) {
        return false;
    }
    // A memory-only entry gets its file first.
    if (out) {
        WriteEntryFile(cJBString(key), *entry);
        out->Copy(cJBString(CacheText(mDirectory) + CacheText(entry->mFileName)));
    }
    entry->mnLastUsed = GetCurrentTime();
    return !entry->mFileName.IsEmpty();
}

bool NetworkFileCache::GetInfo(const cIYXString& key, NetworkFileCacheInfo& out)
{
    const auto entry = mEntries.find(cJBString(key));
    if (entry == mEntries.end()) {
        return false;
    }
    out = entry->second;
    return true;
}

bool NetworkFileCache::FindInfo(const cIYXString& key, NetworkFileCacheInfo** out)
{
    const auto entry = mEntries.find(cJBString(key));
    if (entry == mEntries.end()) {
        return false;
    }
    if (out) {
        *out = &entry->second;
    }
    return true;
}

bool NetworkFileCache::MakeFile(const cIYXString& key)
{
    cJBString path;
    return GetFilePath(key, &path);
}

uint32_t NetworkFileCache::GetSize(const cIYXString& key)
{
    const auto entry = mEntries.find(cJBString(key));
    return entry == mEntries.end() ? 0 : entry->second.mnSize;
}

int32_t NetworkFileCache::GetCreationTime(const cIYXString& key)
{
    const auto entry = mEntries.find(cJBString(key));
    return entry == mEntries.end() ? 0 : entry->second.mnCreated;
}

int32_t NetworkFileCache::ResolvedLifetime(int32_t lifetime) const
{
    return lifetime == -1 ? mnDefaultLifetime : lifetime;
}

int32_t NetworkFileCache::ExpiryFor(int32_t lifetime, int32_t now) const
{
    if (lifetime < 0) {
        return NetworkFileCacheInfo::kNeverExpires;
    }
    // Servers choose lifetimes: the sum is held to the never-expires mark
    // rather than wrapping into the past.
    return int32_t(std::min<int64_t>(int64_t(now) + lifetime, NetworkFileCacheInfo::kNeverExpires));
}

bool NetworkFileCache::AddData(const cIYXString& key, const uint8_t* data, uint32_t size, bool copy, bool flags,
                               int32_t lifetime)
{
    if (key.IsEmpty()) {
        return false;
    }
    CountOperation();
    const auto old = mEntries.find(cJBString(key));
    if (old != mEntries.end()) {
        DropEntry(old);
    }
    if (!data || size == 0) {
        return false;
    }
    uint8_t* owned = nullptr;
    if (copy) {
        owned = new (std::nothrow) uint8_t[size];
        if (!owned) {
            return false;
        }
        std::copy(data, data + size, owned);
    } else {
        owned = const_cast<uint8_t*>(data);
    }
    NetworkFileCacheInfo entry;
    entry.mpBuffer = new NetworkFileCacheBuffer(owned, size);
    entry.mnSize = size;
    entry.mnFlags = flags ? 1 : 0;
    entry.mnLifetime = ResolvedLifetime(lifetime);
    entry.mnCreated = GetCurrentTime();
    entry.mnLastUsed = entry.mnCreated;
    entry.mnExpires = ExpiryFor(entry.mnLifetime, entry.mnCreated);
    mEntries[cJBString(key)] = entry;
    return true;
}

bool NetworkFileCache::AddFile(const cIYXString& key, const cIYXString& path, bool copy, bool flags,
                               int32_t lifetime)
{
    if (key.IsEmpty()) {
        return false;
    }
    CountOperation();
    const auto old = mEntries.find(cJBString(key));
    if (old != mEntries.end()) {
        DropEntry(old);
    }
    NetworkFileCacheInfo entry;
    cJBString fileName;
    cJBFile::GetFileName(path, fileName, true);
    entry.mFileName = fileName;
    entry.mnFlags = flags ? 1 : 0;
    entry.mnLifetime = ResolvedLifetime(lifetime);
    entry.mnCreated = GetCurrentTime();
    entry.mnLastUsed = entry.mnCreated;
    entry.mnExpires = ExpiryFor(entry.mnLifetime, entry.mnCreated);

    // A file of the cache folder stays where it is; any other is copied in.
    cJBString folder;
    cJBFile::GetDirectory(path, folder);
    if (copy || !folder.IsEqual(mDirectory, false)) {
        if (!MakeFileName(key, entry)) {
            return false;
        }
        if (!cJBFile::Copy(cJBString(path), cJBString(CacheText(mDirectory) + CacheText(entry.mFileName)), true)) {
            return false;
        }
    }

    const uint32_t length = cJBFile::GetSize(cJBString(CacheText(mDirectory) + CacheText(entry.mFileName)));
    if (length == 0 || length == 0xFFFFFFFF) {
        return false;
    }
    entry.mnSize = length;
    mEntries[cJBString(key)] = entry;
    return true;
}

bool NetworkFileCache::Remove(const cIYXString& key)
{
    CountOperation();
    const auto entry = mEntries.find(cJBString(key));
    if (entry != mEntries.end()) {
        DropEntry(entry);
    }
    return true;
}

bool NetworkFileCache::CreateUniqueFile(const cIYXString& key, const cJBString& folder, cJBString& name)
{
    const std::string extension = CacheExtensionFor(CacheText(key));
    int64_t stamp = GetCurrentTime();
    for (uint32_t attempt = 0; attempt < kCacheNameAttempts; ++attempt, --stamp) {
        const std::string candidate = std::to_string(stamp) + extension;
        cJBFile file(cJBString(CacheText(folder) + candidate));
        if (file.Open(cIYXFile::kAccessWrite, cIYXFile::kCreateNew, 0)) {
            file.Close();
            name = cJBString(candidate);
            return true;
        }
    }
    return false;
}

bool NetworkFileCache::MakeFileName(const cIYXString& key, NetworkFileCacheInfo& entry)
{
    cJBString name;
    if (!CreateUniqueFile(key, mDirectory, name)) {
        return false;
    }
    entry.mFileName = name;
    return true;
}

bool NetworkFileCache::MakeNewFilePath(const cIYXString& key, cIYXString& out, const cIYXString* folder)
{
    const cJBString where = folder ? cJBString(*folder) : mDirectory;
    cJBString name;
    if (!CreateUniqueFile(key, where, name)) {
        return false;
    }
    out.Copy(cJBString(CacheText(where) + CacheText(name)));
    return true;
}

void NetworkFileCache::WriteIndex()
{
    const cJBString indexPath = IndexPath();
    cJBFile::Remove(indexPath);
    cJBIniFile ini(indexPath);
    const cJBString section(kCacheSection);
    uint32_t number = 0;
    for (auto& entry : mEntries) {
        // A URL text with a line break or NUL in it can't stand on one line;
        // written anyway it would cut the line and plant a line of its own.
        if (CacheText(entry.first).find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
            continue;
        }
        WriteEntryFile(entry.first, entry.second);
        const NetworkFileCacheInfo& info = entry.second;
        if (info.mFileName.IsEmpty()) {
            continue;
        }
        cJBString value;
        value.Sprintf("%s,%s,%u,%u,%u,%d,%d,%d", entry.first.ToChar(), info.mFileName.ToChar(), info.mnSize,
                      info.mnFlags, uint32_t(info.mnLifetime), info.mnCreated, info.mnLastUsed, info.mnExpires);
        cJBString key;
        key.Sprintf("CacheEntry%05u", number++);
        ini.SetValue(section, key, value);
    }
}

void NetworkFileCache::ReadIndex()
{
    cJBIniFile ini(IndexPath());
    std::vector<std::string> values;
    ini.EnumSection(cJBString(kCacheSection), &CacheCollectValue, &values);
    const int32_t now = GetCurrentTime();
    for (const std::string& value : values) {
        cCacheIndexLine line;
        if (value.empty() || !CacheSplitIndexLine(value, line)) {
            continue;
        }
        // The name comes from a file anyone may have changed: a name that is
        // not a plain one ('..\x') would reach outside the folder, to be
        // deleted below or when its entry goes.
        if (!CacheIsPlainName(line.fileName)) {
            continue;
        }
        const cJBString filePath(CacheText(mDirectory) + line.fileName);
        if (line.size > kMaxIndexedEntrySize || line.expires <= now) {
            cJBFile::Remove(filePath);
            continue;
        }
        line.created = std::min(line.created, now);
        line.lastUsed = std::min(line.lastUsed, now);
        if (!cJBFile::Exists(filePath)) {
            continue;
        }
        NetworkFileCacheInfo entry;
        entry.mFileName = cJBString(line.fileName);
        entry.mnSize = line.size;
        entry.mnFlags = line.flags;
        entry.mnLifetime = line.lifetime;
        entry.mnCreated = line.created;
        entry.mnLastUsed = line.lastUsed;
        entry.mnExpires = line.expires;
        mEntries.emplace(cJBString(line.url), entry);
    }
}

void NetworkFileCache::SweepUnreferencedFiles()
{
    cJBDirectory folder(mDirectory, false);
    folder.SetPattern(cJBString("*.cache"), false);
    std::list<cJBString> names;
    folder.GetFileNames(names);
    for (const cJBString& name : names) {
        bool named = false;
        for (const auto& entry : mEntries) {
            if (entry.second.mFileName == name) {
                named = true;
                break;
            }
        }
        if (!named) {
            cJBFile::Remove(cJBString(CacheText(mDirectory) + CacheText(name)));
        }
    }
}
