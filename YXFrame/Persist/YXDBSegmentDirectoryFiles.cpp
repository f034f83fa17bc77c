#include "YXFrame/Persist/YXDBSegmentDirectoryFiles.h"

#include "YXFrame/Dranny/Base/JBCriticalSection.h"
#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Dranny/Base/JBHash.h"
#include "YXFrame/Dranny/Base/JBNumber.h"
#include "YXFrame/Dranny/Framework/YXAppRegistryCallbacks.h"
#include "YXFrame/Dranny/Framework/YXRegistry.h"
#include "YXFrame/Dranny/Framework/YXServicePtr.h"
#include "YXFrame/Persist/YXPersistResourceKeyFilter.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

typedef cYXServicePtr<cIYXRegistry, kServiceID_cYXRegistry, kIID_cIYXRegistry> tRegistryPtr;

constexpr uint32_t kNoRecordSize = 0xFFFFFFFF;
constexpr uint32_t kNameHashTopByte = 0xFF000000;
const char kInstanceSuffix[] = ":filenameasinstanceid";

const char kUnableToOpen[] = "cYXDBSegmentDirectoryFiles::Open: Unable to open for one of various reasons.\n";
const char kUnrecognizedType[] = "cYXDBSegmentDirectoryFiles::GetFileNameFromKey: Unrecognized resource type.\n";
const char kDoesNotExist[] = "cYXDBSegmentDirectoryFiles::OpenRecordInternal: Trying to open a record for read "
                             "access when it doesn't exist.\n";
const char kAlreadyOpen[] = "cYXDBSegmentDirectoryFiles::OpenRecordInternal: Trying to open a record for write "
                            "access when it is already open.\n";
const char kOpenForWrite[] = "cYXDBSegmentDirectoryFiles::OpenRecordInternal: Trying to open a record for read "
                             "access when it is already open for write access.\n";
const char kNotInitialised[] = "cYXDBSegmentDirectoryFiles::OpenRecordInternal: Segment not intialized or the "
                               "record access type is 0.\n";
const char kReadUnknown[] = "cYXDBSegmentDirectoryFiles::DoReadRecord: Record is unknown.\n";
const char kReadWhileWriting[] = "cYXDBSegmentDirectoryFiles::DoReadRecord: Trying to read a record that is "
                                 "already open for writing.\n";
const char kSizeUnknown[] = "cYXDBSegmentDirectoryFiles::DoGetRecordSize: Record is unknown.\n";
const char kDeleteOpen[] = "cYXDBSegmentDirectoryFiles::DoDeleteRecord: Attempting to delete a record that is "
                           "already open.\n";
const char kDeleteUnknown[] = "cYXDBSegmentDirectoryFiles::DoDeleteRecord: Attempting to delete an unknown "
                              "record.\n";
const char kDuplicateKey[] = "cYXDBSegmentDirectoryFiles::BuildKeyList: Duplicate resource key encountered: "
                             "\"%s%s\" conflicts with existing \"%s\"\n";
const char kMissingFolder[] = "cYXDBSegmentDirectoryFiles::BuildKeyList: Directory doesn't exist: \"%s\"\n";

bool IsHexDigit(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

std::string Lower(const std::string& text)
{
    std::string out = text;
    for (char& c : out) {
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return std::string();
    }
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

uint32_t ParseHexText(const std::string& text)
{
    return JBParseHex(text.c_str());
}

// Splits a file name at its last dot into name and extension (without the
// dot); no dot: all name.
void SplitFileName(const std::string& fileName, std::string& name, std::string& extension)
{
    const size_t dot = fileName.rfind('.');
    if (dot == std::string::npos) {
        name = fileName;
        extension.clear();
        return;
    }
    name = fileName.substr(0, dot);
    extension = fileName.substr(dot + 1);
}

struct LoaderContext {
    cYXDBSegmentDirectoryFiles* mSegment;
    uint32_t mDefaultGroup;
    cIYXPersistRESIDtoExtensionMap* mMap;
};

bool LoadRegistryEntry(cIYXString& name, cIYXString& value, void* context)
{
    LoaderContext* const loader = static_cast<LoaderContext*>(context);
    bool fileNameAsInstanceID = false;
    YXLoadExtensionMapEntry(name, value, loader->mDefaultGroup, *loader->mMap, fileNameAsInstanceID);
    if (fileNameAsInstanceID) {
        loader->mSegment->SetFileNameAsInstanceID(true);
    }
    return true;
}

} // namespace

void YXLoadExtensionMapEntry(const cIYXString& name, const cIYXString& value, uint32_t defaultGroup,
                             cIYXPersistRESIDtoExtensionMap& map, bool& fileNameAsInstanceID)
{
    if (JBParseHex(name.ToChar()) != defaultGroup) {
        return;
    }
    const std::string text = value.ToChar();
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string item = Lower(Trim(text.substr(start, end - start)));
        if (item.empty()) {
            return;
        }
        uint32_t type = 0;
        std::string extension = item;
        const size_t colon = item.find(':');
        if (colon != std::string::npos) {
            type = ParseHexText(item.substr(0, colon));
            extension = item.substr(colon + 1);
        }
        const size_t suffix = extension.find(kInstanceSuffix);
        if (suffix != std::string::npos) {
            extension.erase(suffix);
            fileNameAsInstanceID = true;
        }
        map.AddMapping(type, cJBString(extension.c_str()));
        start = end + 1;
    }
}

// ---- Construction ------------------------------------------------------------------------

cYXDBSegmentDirectoryFiles::cYXDBSegmentDirectoryFiles() : mRandom(-1)
{
    mInstanceCache.reserve(100);
    mKeyList.reserve(100);
    // The embedded map is owned by the segment and never released.
    mExtensionMap.AddRef();
    mWatchTimer.SetCallback(&cYXDBSegmentDirectoryFiles::WatchCallback, reinterpret_cast<uintptr_t>(this));
}

cYXDBSegmentDirectoryFiles::~cYXDBSegmentDirectoryFiles()
{
    Shutdown();
}

void cYXDBSegmentDirectoryFiles::Destroy()
{
    Shutdown();
    cYXPersistDBSegment::Destroy();
}

cIYXPersistDBSegment* cYXDBSegmentDirectoryFiles::AsIYXPersistDBSegment()
{
    return static_cast<cIYXPersistDBSegment*>(this);
}

bool cYXDBSegmentDirectoryFiles::Init()
{
    mInitialised = true;
    return true;
}

bool cYXDBSegmentDirectoryFiles::Shutdown()
{
    if (!mInitialised) {
        return true;
    }
    mInitialised = false;
    mWatchTimer.Stop();
    if (IsOpen()) {
        Close();
    }
    const cJBLock lock(&mSegmentLock);
    mNextInstance = 1;
    mPath = cJBString();
    mDefaultGroup = 0;
    mSegmentID = 0;
    mLeadingHexName = true;
    mTrailingHexName = false;
    mListing.reset();
    mExtensionMap.Clear();
    mKeyList.clear();
    mFileNameProvider = nullptr;
    return cYXPersistDBSegment::Shutdown();
}

// ---- Opening and closing -----------------------------------------------------------------

bool cYXDBSegmentDirectoryFiles::Open(bool read, bool write)
{
    const cJBLock lock(&mSegmentLock);
    if (IsOpen()) {
        return true;
    }
    if (!mInitialised || mPath.IsEmpty() || (!read && !write)) {
        mOpenMode = 0;
        ReportError(kUnableToOpen);
        return false;
    }
    mOpenMode = (read ? kYXPersistDBRecordRead : 0) | (write ? kYXPersistDBRecordWrite : 0);
    if (!mListing) {
        mListing.reset(new cJBDirectory(mPath, false));
    }
    // A failure below leaves the segment open with no records, so it is not
    // opened again on demand at every call.
    tRegistryPtr registry;
    if (registry) {
        LoaderContext context{this, mDefaultGroup, &mExtensionMap};
        if (!registry->EnumEntries(kRegistryKeySegmentDirectoryFiles, &LoadRegistryEntry, &context)) {
            return false;
        }
    }
    if (!BuildKeyList()) {
        return false;
    }
    if (mWatching) {
        StartWatchTimer();
    }
    return true;
}

bool cYXDBSegmentDirectoryFiles::OpenOnDemand()
{
    if (IsOpen()) {
        return true;
    }
    if (!mOpenOnDemandRead && !mOpenOnDemandWrite) {
        return false;
    }
    if (Open(mOpenOnDemandRead, mOpenOnDemandWrite)) {
        return true;
    }
    return mOpenOnDemandRead && mOpenOnDemandWrite && !IsOpen() && Open(true, false);
}

bool cYXDBSegmentDirectoryFiles::SetOpenOnDemand(bool read, bool write)
{
    mOpenOnDemandRead = read;
    mOpenOnDemandWrite = write;
    return true;
}

bool cYXDBSegmentDirectoryFiles::IsOpen()
{
    return mOpenMode != 0;
}

bool cYXDBSegmentDirectoryFiles::IsOpenForWrite()
{
    return (mOpenMode & kYXPersistDBRecordWrite) != 0;
}

bool cYXDBSegmentDirectoryFiles::Close()
{
    const cJBLock lock(&mSegmentLock);
    for (auto& entry : mKeyList) {
        // Taken out first: each record's Close comes back through
        // CloseRecord, which must not find it any more.
        std::list<cJBAutoRefCount<cYXDBSDFRecord>> records;
        records.swap(entry.second.mOpenRecords);
        for (cJBAutoRefCount<cYXDBSDFRecord>& record : records) {
            static_cast<cIYXPersistDBSDFRecord*>(record)->Close();
        }
    }
    mOpenMode = 0;
    mExtensionMap.Clear();
    mKeyList.clear();
    mListing.reset();
    return true;
}

bool cYXDBSegmentDirectoryFiles::Flush()
{
    return true;
}

void cYXDBSegmentDirectoryFiles::ReportError(const char*) {}

uint32_t cYXDBSegmentDirectoryFiles::GetSegmentID()
{
    return mSegmentID;
}

bool cYXDBSegmentDirectoryFiles::SetSegmentID(const uint32_t& id)
{
    mSegmentID = id;
    if (mDefaultGroup == 0) {
        mDefaultGroup = id;
    }
    return true;
}

// ---- Configuration -----------------------------------------------------------------------

const cJBString& cYXDBSegmentDirectoryFiles::GetDirectoryPath()
{
    return mPath;
}

bool cYXDBSegmentDirectoryFiles::GetPath(cIYXString& out)
{
    out.Copy(mPath);
    return true;
}

bool cYXDBSegmentDirectoryFiles::SetPath(const cIYXString& path)
{
    if (IsOpen()) {
        return false;
    }
    mPath = cJBString(path);
    const uint32_t length = mPath.Strlen();
    // An empty path stays empty: Open refuses it.
    if (length != 0) {
        const char last = mPath.ToChar()[length - 1];
        if (last != '/' && last != '\\') {
            mPath.Append("\\");
        }
    }
    return true;
}

void cYXDBSegmentDirectoryFiles::SetDefaultGroup(uint32_t group)
{
    mDefaultGroup = group;
}

uint32_t cYXDBSegmentDirectoryFiles::GetDefaultGroup()
{
    return mDefaultGroup;
}

cIYXPersistRESIDtoExtensionMap* cYXDBSegmentDirectoryFiles::GetExtensionMap()
{
    return &mExtensionMap;
}

bool cYXDBSegmentDirectoryFiles::CopyExtensionMap(cIYXPersistRESIDtoExtensionMap** out)
{
    cYXRESIDtoExtensionMap* const copy = new cYXRESIDtoExtensionMap();
    copy->CopyFrom(mExtensionMap);
    copy->AddRef();
    *out = copy;
    return true;
}

bool cYXDBSegmentDirectoryFiles::AddExtensionMapping(uint32_t type, const cIYXString& extension)
{
    return mExtensionMap.AddMapping(type, extension);
}

void cYXDBSegmentDirectoryFiles::SetHexNameForms(bool leading, bool trailing)
{
    mLeadingHexName = leading;
    mTrailingHexName = trailing;
}

void cYXDBSegmentDirectoryFiles::SetFileNameAsInstanceID(bool on)
{
    mFileNameAsInstanceID = on;
}

void cYXDBSegmentDirectoryFiles::SetFileNameProvider(cIYXFileNameToResKeyConverter* provider)
{
    mFileNameProvider = provider;
}

cIYXFileNameToResKeyConverter* cYXDBSegmentDirectoryFiles::GetFileNameProvider()
{
    return mFileNameProvider;
}

void cYXDBSegmentDirectoryFiles::SetMatchAnyInstanceHigh(bool on)
{
    mMatchAnyInstanceHigh = on;
}

void cYXDBSegmentDirectoryFiles::SetFallBackToInstanceHighZero(bool on)
{
    mFallBackToInstanceHighZero = on;
}

// ---- Names and keys ----------------------------------------------------------------------

bool cYXDBSegmentDirectoryFiles::GetFileNameFromKey(const cYXPersistResourceKey& key, cIYXString& name,
                                                    cIYXString& extension)
{
    cYXPersistResourceKey stored = key;
    if (mKeyTranslator) {
        mKeyTranslator->MapKeyToStored(key, stored);
    }
    if (mFileNameProvider) {
        return mFileNameProvider->ResKeyToFileName(stored, name, extension, this);
    }
    if (!mExtensionMap.GetExtensionForType(stored.mType, extension)) {
        ReportError(kUnrecognizedType);
        return false;
    }
    char text[20];
    if (stored.mGroup == mDefaultGroup) {
        std::snprintf(text, sizeof(text), "%8.8x", stored.mInstance);
    } else {
        std::snprintf(text, sizeof(text), "%8.8x%8.8x", stored.mInstance, stored.mGroup);
    }
    name.FromChar(text);
    return true;
}

bool cYXDBSegmentDirectoryFiles::GetKeyFromFileName(const cIYXString& name, const cIYXString& extension,
                                                    cYXPersistResourceKey& out)
{
    if (mFileNameProvider) {
        cJBString whole(name);
        whole.Append(".");
        whole.Append(extension);
        const bool found = mFileNameProvider->FileNameToResKey(whole, out, this);
        if (found && mKeyTranslator) {
            cYXPersistResourceKey mapped = out;
            mKeyTranslator->MapKeyFromStored(out, mapped);
            out = mapped;
        }
        return found;
    }

    const std::string text = name.ToChar();
    const size_t length = text.size();
    uint32_t group = mDefaultGroup;
    uint32_t instance = 0;
    bool haveInstance = false;
    if (length > 7) {
        if (mLeadingHexName) {
            size_t digits = 0;
            while (digits < 16 && digits < length && IsHexDigit(text[digits])) {
                ++digits;
            }
            if (digits >= 8) {
                instance = ParseHexText(text.substr(0, 8));
                if (length > 15 && digits == 16) {
                    group = ParseHexText(text.substr(8, 8));
                }
                haveInstance = true;
            }
        }
        if (!haveInstance && mTrailingHexName) {
            size_t digits = 0;
            while (digits < 16 && digits < length && IsHexDigit(text[length - 1 - digits])) {
                ++digits;
            }
            if (digits == 16) {
                group = ParseHexText(text.substr(length - 8));
                instance = ParseHexText(text.substr(length - 16, 8));
                haveInstance = true;
            } else if (digits >= 8) {
                instance = ParseHexText(text.substr(length - 8));
                haveInstance = true;
            }
        }
    }
    if (!haveInstance) {
        if (!mFileNameAsInstanceID) {
            return false;
        }
        instance = kNameHashTopByte | JBHashStringCRC24(text.c_str(), false);
    }
    uint32_t type = 0;
    if (!mExtensionMap.GetTypeForExtension(extension, type)) {
        return false;
    }
    out.mType = type;
    out.mGroup = group;
    out.mInstance = instance;
    if (mKeyTranslator) {
        cYXPersistResourceKey mapped = out;
        mKeyTranslator->MapKeyFromStored(out, mapped);
        out = mapped;
    }
    return true;
}

bool cYXDBSegmentDirectoryFiles::IsRecognizedFileName(const cIYXString& fileName)
{
    if (mFileNameProvider) {
        return mFileNameProvider->AcceptsFileName(fileName, this);
    }
    std::string name;
    std::string extension;
    SplitFileName(fileName.ToChar(), name, extension);
    cYXPersistResourceKey key;
    return GetKeyFromFileName(cJBString(name.c_str()), cJBString(extension.c_str()), key);
}

cYXDBSegmentDirectoryFiles::tKeyList::iterator cYXDBSegmentDirectoryFiles::FindKey(const cYXPersistResourceKey& key)
{
    tKeyList::iterator found = mKeyList.find(key);
    if (found != mKeyList.end()) {
        return found;
    }
    if (mFallBackToInstanceHighZero && key.mInstanceHigh != 0) {
        cYXPersistResourceKey low = key;
        low.mInstanceHigh = 0;
        return mKeyList.find(low);
    }
    if (mMatchAnyInstanceHigh && key.mInstanceHigh == 0) {
        const tInstanceCache::iterator cached = mInstanceCache.find(key.mInstance);
        if (cached == mInstanceCache.end()) {
            for (tKeyList::iterator entry = mKeyList.begin(); entry != mKeyList.end(); ++entry) {
                const cYXPersistResourceKey& candidate = entry->first;
                if (candidate.mType == key.mType && candidate.mGroup == key.mGroup &&
                    candidate.mInstance == key.mInstance) {
                    mInstanceCache[key.mInstance] = std::make_pair(1u, candidate.mInstanceHigh);
                    return entry;
                }
            }
            mInstanceCache[key.mInstance] = std::make_pair(0u, 0u);
            return mKeyList.end();
        }
        if (cached->second.first != 0) {
            cYXPersistResourceKey high = key;
            high.mInstanceHigh = cached->second.second;
            return mKeyList.find(high);
        }
    }
    return mKeyList.end();
}

bool cYXDBSegmentDirectoryFiles::GetRecordFileName(const cYXPersistResourceKey& key, cIYXString& out)
{
    const cJBLock lock(&mSegmentLock);
    OpenOnDemand();
    const tKeyList::iterator found = FindKey(key);
    if (found == mKeyList.end()) {
        return false;
    }
    out.Copy(found->second.mFileName);
    return true;
}

bool cYXDBSegmentDirectoryFiles::GetRecordPath(const cYXPersistResourceKey& key, cIYXString& out)
{
    cJBString name;
    if (!GetRecordFileName(key, name)) {
        return false;
    }
    cJBString path(mPath);
    path.Append(name);
    out.Copy(path);
    return true;
}

bool cYXDBSegmentDirectoryFiles::GetNewKey(uint32_t type, cYXPersistResourceKey& out)
{
    const cJBLock lock(&mSegmentLock);
    OpenOnDemand();
    if (!mInitialised) {
        return false;
    }
    out.mType = type;
    out.mGroup = mDefaultGroup;
    while (mNextInstance != 0xFFFFFFFF) {
        out.mInstance = mNextInstance++;
        if (mKeyList.find(out) == mKeyList.end()) {
            return true;
        }
    }
    return false;
}

uint32_t cYXDBSegmentDirectoryFiles::GetFileNames(cIYXString** array, uint32_t count)
{
    const cJBLock lock(&mSegmentLock);
    if (!array) {
        return uint32_t(mKeyList.size());
    }
    uint32_t filled = 0;
    for (const auto& entry : mKeyList) {
        if (filled >= count || !array[filled]) {
            break;
        }
        array[filled]->Copy(entry.second.mFileName);
        ++filled;
    }
    return filled;
}

uint32_t cYXDBSegmentDirectoryFiles::FileSizeOnDisk(const cJBString& fileName) const
{
    cJBString path(mPath);
    path.Append(fileName);
    return cJBFile::GetSize(path);
}

// ---- Records -----------------------------------------------------------------------------

bool cYXDBSegmentDirectoryFiles::OpenRecordInternal(const cYXPersistResourceKey& key, cIYXPersistDBRecord** out,
                                                    uint32_t kind)
{
    if (!mInitialised || kind == 0) {
        ReportError(kNotInitialised);
        return false;
    }
    tKeyList::iterator found = FindKey(key);
    const bool known = found != mKeyList.end();
    if (known && !found->second.mOpenRecords.empty()) {
        if (kind != cIYXPersistDBSDFRecord::kModeRead) {
            ReportError(kAlreadyOpen);
            return false;
        }
        if (found->second.mOpenRecords.front()->GetMode() != cIYXPersistDBSDFRecord::kModeRead) {
            ReportError(kOpenForWrite);
            return false;
        }
    }
    if (!known && kind == cIYXPersistDBSDFRecord::kModeRead) {
        ReportError(kDoesNotExist);
        return false;
    }
    cJBString fileName;
    if (kind == cIYXPersistDBSDFRecord::kModeCreate) {
        cJBString name;
        cJBString extension;
        if (GetFileNameFromKey(key, name, extension)) {
            fileName = name;
            fileName.Append(".");
            fileName.Append(extension);
        }
    } else if (known) {
        fileName = found->second.mFileName;
    }
    cJBString path(mPath);
    path.Append(fileName);

    cJBAutoRefCount<cYXDBSDFRecord> record(new cYXDBSDFRecord(AsIYXPersistDBSegment()));
    // An empty name is the folder itself, which no mode opens as a file.
    if (fileName.IsEmpty() || !record->Open(key, path, kind)) {
        return false;
    }
    if (!known) {
        KeyEntry entry;
        entry.mFileName = fileName;
        found = mKeyList.emplace(key, entry).first;
    }
    found->second.mOpenRecords.push_front(record);
    *out = record->GetDBRecord();
    (*out)->AddRef();
    return true;
}

bool cYXDBSegmentDirectoryFiles::DoOpenRecord(const cYXPersistResourceKey& key, cIYXPersistDBRecord** out,
                                              uint32_t mode)
{
    OpenOnDemand();
    if (mode & kYXPersistDBRecordWrite) {
        return DoOpenRecordForWrite(key, out);
    }
    if (mode & kYXPersistDBRecordRead) {
        return OpenRecordInternal(key, out, cIYXPersistDBSDFRecord::kModeRead);
    }
    return false;
}

bool cYXDBSegmentDirectoryFiles::DoOpenRecordForWrite(const cYXPersistResourceKey& key, cIYXPersistDBRecord** out)
{
    return OpenRecordInternal(key, out, cIYXPersistDBSDFRecord::kModeRewrite);
}

bool cYXDBSegmentDirectoryFiles::DoCreateNewRecord(const cYXPersistResourceKey& key, cIYXPersistDBRecord** out)
{
    OpenOnDemand();
    if (!OpenRecordInternal(key, out, cIYXPersistDBSDFRecord::kModeCreate)) {
        return false;
    }
    mInstanceCache.erase(key.mInstance);
    return true;
}

bool cYXDBSegmentDirectoryFiles::DoCloseRecord(cIYXPersistDBRecord* record)
{
    if (!record) {
        return false;
    }
    const tKeyList::iterator found = mKeyList.find(record->GetKey());
    if (found == mKeyList.end()) {
        return false;
    }
    auto& records = found->second.mOpenRecords;
    for (auto it = records.begin(); it != records.end(); ++it) {
        if ((*it)->GetDBRecord() == record) {
            cJBAutoRefCount<cYXDBSDFRecord> held = *it;
            records.erase(it);
            static_cast<cIYXPersistDBSDFRecord*>(held)->Close();
            return true;
        }
    }
    return false;
}

bool cYXDBSegmentDirectoryFiles::DoAbortRecord(cIYXPersistDBRecord* record)
{
    if (!record) {
        return false;
    }
    const tKeyList::iterator found = mKeyList.find(record->GetKey());
    if (found == mKeyList.end()) {
        return false;
    }
    auto& records = found->second.mOpenRecords;
    for (auto it = records.begin(); it != records.end(); ++it) {
        if ((*it)->GetDBRecord() == record) {
            cJBAutoRefCount<cYXDBSDFRecord> held = *it;
            records.erase(it);
            static_cast<cIYXPersistDBSDFRecord*>(held)->Abort();
            return true;
        }
    }
    return false;
}

bool cYXDBSegmentDirectoryFiles::DoHasRecord(const cYXPersistResourceKey& key)
{
    OpenOnDemand();
    return FindKey(key) != mKeyList.end();
}

uint32_t cYXDBSegmentDirectoryFiles::DoGetRecordSize(const cYXPersistResourceKey& key)
{
    OpenOnDemand();
    if (!mInitialised) {
        return kNoRecordSize;
    }
    const tKeyList::iterator found = FindKey(key);
    if (found == mKeyList.end()) {
        ReportError(kSizeUnknown);
        return kNoRecordSize;
    }
    for (cJBAutoRefCount<cYXDBSDFRecord>& record : found->second.mOpenRecords) {
        if (record->GetMode() != cIYXPersistDBSDFRecord::kModeRead) {
            return static_cast<cIYXPersistDBSDFRecord*>(record)->GetSize();
        }
    }
    return FileSizeOnDisk(found->second.mFileName);
}

bool cYXDBSegmentDirectoryFiles::DoDeleteRecord(const cYXPersistResourceKey& key)
{
    OpenOnDemand();
    if (!mInitialised) {
        return false;
    }
    const tKeyList::iterator found = FindKey(key);
    if (found == mKeyList.end()) {
        ReportError(kDeleteUnknown);
        return false;
    }
    if (!found->second.mOpenRecords.empty()) {
        ReportError(kDeleteOpen);
        return false;
    }
    cJBString path(mPath);
    path.Append(found->second.mFileName);
    mInstanceCache.erase(found->first.mInstance);
    mKeyList.erase(found);
    cJBFile::Remove(path);
    return true;
}

uint32_t cYXDBSegmentDirectoryFiles::DoReadRecord(const cYXPersistResourceKey& key, void* buffer, uint32_t& size)
{
    OpenOnDemand();
    const uint32_t wanted = size;
    size = 0;
    if (!mInitialised) {
        return kNoRecordSize;
    }
    const tKeyList::iterator found = FindKey(key);
    if (found == mKeyList.end()) {
        ReportError(kReadUnknown);
        return kNoRecordSize;
    }
    const auto& records = found->second.mOpenRecords;
    if (records.size() == 1 && records.front()->GetMode() != cIYXPersistDBSDFRecord::kModeRead) {
        ReportError(kReadWhileWriting);
        return kNoRecordSize;
    }
    cJBString path(mPath);
    path.Append(found->second.mFileName);
    if (!buffer) {
        return cJBFile::GetSize(path);
    }
    cJBFile file(path);
    if (!file.Open(cIYXFile::kAccessRead, cIYXFile::kOpenExisting, cIYXFile::kShareRead)) {
        return kNoRecordSize;
    }
    uint32_t count = std::min(wanted, file.Length());
    file.ReadWithCount(buffer, count);
    file.Close();
    size = count;
    return count;
}

bool cYXDBSegmentDirectoryFiles::DoWriteRecord(const cYXPersistResourceKey&, const void*, uint32_t)
{
    return false;
}

uint32_t cYXDBSegmentDirectoryFiles::DoGetRecordCount(cIYXPersistResourceKeyFilter* filter)
{
    return DoGetResourceKeyList(nullptr, filter);
}

uint32_t cYXDBSegmentDirectoryFiles::DoGetResourceKeyList(tYXPersistResourceKeyList* keys,
                                                          cIYXPersistResourceKeyFilter* filter)
{
    OpenOnDemand();
    uint32_t count = 0;
    for (const auto& entry : mKeyList) {
        if (filter && !filter->IsKeyIncluded(entry.first)) {
            continue;
        }
        if (keys) {
            keys->push_back(entry.first);
        }
        ++count;
    }
    return count;
}

bool cYXDBSegmentDirectoryFiles::DoGetRecordStamp(const cYXPersistResourceKey& key, uint32_t& out)
{
    if (!mInitialised) {
        return false;
    }
    const tKeyList::iterator found = FindKey(key);
    if (found == mKeyList.end()) {
        return false;
    }
    const auto& records = found->second.mOpenRecords;
    out = 0;
    if (records.size() == 1 && records.front()->GetMode() != cIYXPersistDBSDFRecord::kModeRead) {
        return true;
    }
    cJBString path(mPath);
    path.Append(found->second.mFileName);
    const uint32_t size = cJBFile::GetSize(path);
    const uint32_t time = cJBFile::GetTime(path, cJBFile::kTimeModification);
    if (size != kNoRecordSize && time != 0) {
        out = size ^ time;
    }
    return true;
}

// ---- The key list ------------------------------------------------------------------------

bool cYXDBSegmentDirectoryFiles::ReadKeyListCache(const cYXPersistResourceKey& cacheKey, uint32_t stamp)
{
    cIYXPersistDBRecord* record = nullptr;
    if (!mIndexCacheSegment->OpenRecord(cacheKey, &record, kYXPersistDBRecordRead) || !record) {
        return false;
    }
    uint32_t cachedStamp = 0;
    uint32_t count = 0;
    bool complete = record->ReadBytes(&cachedStamp, 4) && cachedStamp == stamp && record->ReadBytes(&count, 4);
    for (uint32_t i = 0; complete && i < count; ++i) {
        uint32_t words[4] = {};
        complete = record->ReadBytes(words, sizeof(words));
        // A damaged length can ask for no more than the record holds.
        complete = complete && words[3] <= record->GetSize();
        std::string name(complete ? words[3] : 0, '\0');
        complete = complete && (words[3] == 0 || record->ReadBytes(&name[0], words[3]));
        if (complete) {
            KeyEntry entry;
            entry.mFileName = cJBString(name.c_str());
            mKeyList.emplace(cYXPersistResourceKey(words[0], words[1], words[2], 0), entry);
        }
    }
    record->Close();
    record->Release();
    return complete;
}

void cYXDBSegmentDirectoryFiles::WriteKeyListCache(const cYXPersistResourceKey& cacheKey, uint32_t stamp)
{
    cIYXPersistDBRecord* record = nullptr;
    if (!mIndexCacheSegment->OpenRecord(cacheKey, &record, kYXPersistDBRecordWrite) || !record) {
        return;
    }
    const uint32_t count = uint32_t(mKeyList.size());
    bool written = record->SetSize(0) && record->WriteBytes(&stamp, 4) && record->WriteBytes(&count, 4);
    for (auto entry = mKeyList.begin(); written && entry != mKeyList.end(); ++entry) {
        const uint32_t length = entry->second.mFileName.Strlen();
        const uint32_t words[4] = {entry->first.mType, entry->first.mGroup, entry->first.mInstance, length};
        written = record->WriteBytes(words, sizeof(words)) &&
                  record->WriteBytes(entry->second.mFileName.ToChar(), length);
    }
    if (written) {
        record->Close();
    } else {
        record->Abort();
    }
    record->Release();
}

bool cYXDBSegmentDirectoryFiles::BuildKeyList()
{
    if (!cJBDirectory::Exists(mPath)) {
        char message[1024];
        std::snprintf(message, sizeof(message), kMissingFolder, mPath.ToChar());
        ReportError(message);
        return false;
    }
    cJBString folder(mPath);
    folder.Resize(folder.Strlen() - 1);
    const uint32_t stamp = cJBFile::GetTime(folder, cJBFile::kTimeModification);

    const bool useCache = mIndexCacheSegment && stamp != 0;
    cYXPersistResourceKey cacheKey(kCLSID_cYXDBSegmentDirectoryFiles, 0, JBHashStringCRC32(mPath.ToChar(), true), 0);
    if (useCache && ReadKeyListCache(cacheKey, stamp)) {
        return true;
    }

    // Sorted by name, so which of two files giving one key wins does not
    // depend on the order the file system lists them in.
    std::list<cJBString> listed;
    cJBDirectory directory(mPath, false);
    directory.GetFileNames(listed);
    std::vector<std::string> names;
    for (const cJBString& name : listed) {
        names.emplace_back(name.ToChar());
    }
    std::sort(names.begin(), names.end());
    for (const std::string& fileName : names) {
        std::string name;
        std::string extension;
        SplitFileName(fileName, name, extension);
        cYXPersistResourceKey key;
        if (!GetKeyFromFileName(cJBString(name.c_str()), cJBString(extension.c_str()), key)) {
            continue;
        }
        const tKeyList::iterator existing = mKeyList.find(key);
        if (existing != mKeyList.end()) {
            char message[2048];
            std::snprintf(message, sizeof(message), kDuplicateKey, mPath.ToChar(), fileName.c_str(),
                          existing->second.mFileName.ToChar());
            ReportError(message);
            continue;
        }
        KeyEntry entry;
        entry.mFileName = cJBString(fileName.c_str());
        mKeyList.emplace(key, entry);
    }

    if (useCache) {
        WriteKeyListCache(cacheKey, stamp);
    }
    return true;
}

// ---- Watching ----------------------------------------------------------------------------

bool cYXDBSegmentDirectoryFiles::IsWatching()
{
    return mWatching;
}

bool cYXDBSegmentDirectoryFiles::SetWatching(bool on, uint32_t seconds)
{
    if (on != mWatching) {
        mWatching = on;
        if (!on) {
            mWatchTimer.Stop();
        } else if (mInitialised) {
            StartWatchTimer();
        }
    }
    mWatchSeconds = std::max(seconds, kMinWatchSeconds);
    return true;
}

void cYXDBSegmentDirectoryFiles::StartWatchTimer()
{
    if (mWatchTimer.IsRunning()) {
        return;
    }
    // A period between the interval and twice the interval, so many
    // watched folders do not poll in step.
    const uint32_t seconds = mRandom.RandomRange(mWatchSeconds, mWatchSeconds * 2);
    mWatchTimer.Start(seconds * 1000, nullptr);
}

void cYXDBSegmentDirectoryFiles::WatchCallback(uintptr_t data)
{
    reinterpret_cast<cYXDBSegmentDirectoryFiles*>(data)->Refresh();
}

bool cYXDBSegmentDirectoryFiles::Refresh()
{
    if (!mInitialised) {
        return false;
    }
    bool changed = false;
    {
        const cJBLock lock(&mSegmentLock);
        std::list<cJBString> listed;
        cJBDirectory directory(mPath, false);
        directory.GetFileNames(listed);
        std::vector<std::string> kept;
        for (const cJBString& name : listed) {
            if (IsRecognizedFileName(name)) {
                kept.push_back(Lower(name.ToChar()));
            }
        }
        std::sort(kept.begin(), kept.end());
        if (!kept.empty() && !mKeyList.empty()) {
            std::vector<std::string> known;
            for (const auto& entry : mKeyList) {
                known.push_back(Lower(entry.second.mFileName.ToChar()));
            }
            std::vector<std::string> added;
            for (const std::string& name : kept) {
                const auto match = std::find(known.begin(), known.end(), name);
                if (match != known.end()) {
                    known.erase(match);
                } else {
                    added.push_back(name);
                }
            }
            for (const std::string& name : known) {
                changed = UpdateFile(cJBString(name.c_str()), false) || changed;
            }
            for (const std::string& name : added) {
                changed = UpdateFile(cJBString(name.c_str()), true) || changed;
            }
        }
    }
    if (mWatching) {
        mWatchTimer.Stop();
        StartWatchTimer();
    }
    return changed;
}

bool cYXDBSegmentDirectoryFiles::UpdateFile(const cJBString& fileName, bool present)
{
    if (present) {
        std::string name;
        std::string extension;
        SplitFileName(fileName.ToChar(), name, extension);
        cYXPersistResourceKey key;
        if (!GetKeyFromFileName(cJBString(name.c_str()), cJBString(extension.c_str()), key) ||
            mKeyList.find(key) != mKeyList.end()) {
            return false;
        }
        KeyEntry entry;
        entry.mFileName = fileName;
        mKeyList.emplace(key, entry);
        return true;
    }
    const std::string wanted = Lower(fileName.ToChar());
    for (tKeyList::iterator entry = mKeyList.begin(); entry != mKeyList.end(); ++entry) {
        if (entry->second.mOpenRecords.empty() && Lower(entry->second.mFileName.ToChar()) == wanted) {
            mKeyList.erase(entry);
            return true;
        }
    }
    return false;
}
