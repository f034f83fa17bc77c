#include "QVCommon/QVPersist/QVObjectFileRef.h"

#include "QVCommon/QVCommon/QVStringPool.h"
#include "QVCommon/QVPersist/QVIPersistSystem.h"
#include "QVCommon/QVPersist/QVPersistDBSegment.h"
#include "YXFrame/Dranny/Base/JBFile.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr uint32_t kTypeBCON = 0x42434f4e;
constexpr uint32_t kTypeBHAV = 0x42484156;
constexpr uint32_t kTypeOBJD = 0x4f424a44;
constexpr uint32_t kTypeSTR = 0x53545223;
constexpr uint32_t kTypeTTAB = 0x54544142;

constexpr uint8_t kStateOpen = 0x01;
constexpr uint8_t kStateFlagsMask = 0x1e;
constexpr uint8_t kKindShift = 6;
constexpr uint8_t kKindMask = 0xc0;

// ---- The directory cache -----------------------------------------------------------------------------

// Names are pooled, so a name is its pointer.
struct cStringHandleHash {
    size_t operator()(const char* handle) const { return std::hash<const void*>()(handle); }
};

// The names of one group's records of one type.
struct cResourceMap {
    std::unordered_map<uint32_t, const char*> names;
    std::unordered_map<const char*, uint16_t, cStringHandleHash> ids;
};

typedef std::unordered_map<uint32_t, cResourceMap> tTypeMaps;

struct cDirectoryCache {
    cJBAutoRefCount<cIQVStringPool> pool;
    std::unordered_map<uint32_t, tTypeMaps> groups;
};

std::unique_ptr<cDirectoryCache>& DirectoryCache()
{
    static std::unique_ptr<cDirectoryCache> cache;
    return cache;
}

void ForgetCachedGroup(cDirectoryCache& cache, uint32_t group)
{
    const auto found = cache.groups.find(group);
    if (found == cache.groups.end()) {
        return;
    }
    for (const auto& type : found->second) {
        for (const auto& entry : type.second.names) {
            cache.pool->ReleaseText(entry.second);
        }
    }
    cache.groups.erase(found);
}

// Only these keys can carry names worth looking up by.
bool IsNamedKey(const cYXPersistResourceKey& key)
{
    if (key.mInstance >= 0xffff0000) {
        return true;
    }
    if (key.mInstance >= 0x10000) {
        return false;
    }
    return key.mType == kTypeBCON || key.mType == kTypeBHAV || key.mType == kTypeOBJD || key.mType == kTypeSTR ||
           key.mType == kTypeTTAB;
}

std::string TrimmedText(const char* text, uint32_t length)
{
    uint32_t start = 0;
    while (start < length && (text[start] == ' ' || text[start] == '\t' || text[start] == '\r' ||
                              text[start] == '\n')) {
        ++start;
    }
    uint32_t end = length;
    while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r' ||
                           text[end - 1] == '\n')) {
        --end;
    }
    return std::string(text + start, end - start);
}

// ---- Small helpers -------------------------------------------------------------------------------------

template <class T>
cJBAutoRefCount<T> OfrQuery(cIYXUnknown* object, uint32_t iid)
{
    T* answer = nullptr;
    if (!object || !object->QueryInterface(iid, reinterpret_cast<void**>(&answer))) {
        return cJBAutoRefCount<T>();
    }
    const cJBAutoRefCount<T> held(answer);
    answer->Release();
    return held;
}

std::vector<cJBAutoRefCount<cIYXPersistDBSegment>> GroupSegmentsOf(cIQVPersistSystem* system, uint32_t group)
{
    tQVPersistSegmentList segments;
    system->AppendGroupSegments(group, segments);
    return std::vector<cJBAutoRefCount<cIYXPersistDBSegment>>(segments.begin(), segments.end());
}

// The file name of the path without folder and extension.
std::string OfrBaseName(const char* path)
{
    cJBString name;
    cJBFile::GetFileName(cJBString(path ? path : ""), name, false);
    return std::string(name.Data(), name.Strlen());
}

cJBAutoRefCount<cIYXPersistDBSegment> SegmentForKey(cIQVPersistSystem* system, const cYXPersistResourceKey& key)
{
    cIYXPersistDBSegment* segment = nullptr;
    if (!system->GetBestGroupSegmentForKey(key, kIID_cIYXPersistDBSegment, reinterpret_cast<void**>(&segment))) {
        return cJBAutoRefCount<cIYXPersistDBSegment>();
    }
    const cJBAutoRefCount<cIYXPersistDBSegment> held(segment);
    segment->Release();
    return held;
}

// The record's name field: the name cut to fit, zero-padded.
void NameField(const cIYXString& name, uint8_t (&field)[kStringSetNameSize])
{
    std::memset(field, 0, sizeof(field));
    const uint32_t length = name.Strlen() < kStringSetNameSize ? name.Strlen() : kStringSetNameSize;
    std::memcpy(field, name.Data(), length);
}

} // namespace

// ---- The process-wide cache ------------------------------------------------------------------------------

void InitObjectFileCache()
{
    std::unique_ptr<cDirectoryCache>& cache = DirectoryCache();
    if (cache) {
        return;
    }
    cache.reset(new cDirectoryCache());
    cache->pool = new cQVStringPool();
    // Names stay pooled until PurgeObjectFileNames, so a group listed again
    // finds the same handles.
    cache->pool->SetFlags(cIQVStringPool::kKeepUnreferenced);
}

void ShutdownObjectFileCache()
{
    DirectoryCache().reset();
}

void PurgeObjectFileNames()
{
    if (const std::unique_ptr<cDirectoryCache>& cache = DirectoryCache()) {
        cache->pool->Purge();
    }
}

void ForgetObjectFileGroup(uint32_t group)
{
    if (const std::unique_ptr<cDirectoryCache>& cache = DirectoryCache()) {
        ForgetCachedGroup(*cache, group);
    }
}

namespace {

// The group's entry, listed when missing; null without a cache.
tTypeMaps* CachedGroup(cIQVObjectFileRef& file, uint32_t group)
{
    cDirectoryCache* const cache = DirectoryCache().get();
    cIQVPersistSystem* const system = QVPersistSystem();
    if (!cache || !system) {
        return nullptr;
    }
    const auto found = cache->groups.find(group);
    if (found != cache->groups.end()) {
        return &found->second;
    }
    tYXPersistResourceKeyList keys;
    system->GetKeysOfGroup(keys, group);
    tTypeMaps& entry = cache->groups[group];
    for (const cYXPersistResourceKey& key : keys) {
        if (!IsNamedKey(key)) {
            continue;
        }
        cIQVPersistDBRecord* record = nullptr;
        if (!file.OpenRecord(key.mType, uint16_t(key.mInstance), &record)) {
            continue;
        }
        const cJBAutoRefCount<cIQVPersistDBRecord> held(record);
        record->Release();
        cJBString name;
        if (!held->GetName(&name)) {
            continue;
        }
        const std::string trimmed = TrimmedText(name.Data(), name.Strlen());
        if (trimmed.empty()) {
            continue;
        }
        cResourceMap& map = entry[key.mType];
        if (map.names.count(key.mInstance) != 0) {
            continue;
        }
        const char* const handle = cache->pool->Intern(trimmed.c_str());
        map.names[key.mInstance] = handle;
        map.ids.emplace(handle, uint16_t(key.mInstance));
    }
    return &entry;
}

} // namespace

// ---- cQVObjectFileRef ----------------------------------------------------------------------------------

cQVObjectFileRef::~cQVObjectFileRef()
{
    SetFileName(nullptr);
}

bool cQVObjectFileRef::BindGroup(uint32_t group, uint32_t flags)
{
    mGroup = group;
    mState = uint8_t((mState & ~kStateFlagsMask) | ((flags & 0xf) << 1));
    cIQVPersistSystem* const system = QVPersistSystem();
    if (!system) {
        return false;
    }
    bool found = false;
    for (const cJBAutoRefCount<cIYXPersistDBSegment>& segment : GroupSegmentsOf(system, group)) {
        const cJBAutoRefCount<cIQVPersistDBSegment> game =
            OfrQuery<cIQVPersistDBSegment>(segment, kIID_cIQVPersistDBSegment);
        if (game) {
            mKind = uint8_t((mKind & ~kKindMask) | ((game->GetSegmentKind() & 3) << kKindShift));
        }
        found = true;
    }
    return found;
}

int8_t cQVObjectFileRef::OpenFile(const char* path, uint32_t flags)
{
    cIQVPersistSystem* const system = QVPersistSystem();
    if (!system || !path) {
        return kQVObjectFileNotFound;
    }
    const uint32_t group = system->GetGroupIDFromName(OfrBaseName(path).c_str());
    const bool found = BindGroup(group, flags);
    if (!found && (flags & kQVObjectFileCreate) != 0) {
        CreateFile(path);
    }
    if ((flags & 3) == 0 && !found) {
        mState &= uint8_t(~kStateOpen);
        return kQVObjectFileNotFound;
    }
    mState |= kStateOpen;
    return kQVObjectFileOK;
}

int8_t cQVObjectFileRef::OpenGroup(uint32_t group, uint32_t flags)
{
    if (!BindGroup(group, flags)) {
        mState &= uint8_t(~kStateOpen);
        return kQVObjectFileNotFound;
    }
    mState |= kStateOpen;
    return kQVObjectFileOK;
}

int8_t cQVObjectFileRef::Reopen()
{
    return OpenGroup(mGroup, 0);
}

int8_t cQVObjectFileRef::Close(bool release)
{
    mState &= uint8_t(~kStateOpen);
    cIQVPersistSystem* const system = QVPersistSystem();
    if (!system) {
        return kQVObjectFileOK;
    }
    for (const cJBAutoRefCount<cIYXPersistDBSegment>& segment : GroupSegmentsOf(system, mGroup)) {
        if (release) {
            tYXPersistResourceKeyList keys;
            segment->GetResourceKeyList(&keys, nullptr);
            for (const cYXPersistResourceKey& key : keys) {
                system->GetResourceManager()->RemoveCachedResource(key);
            }
            segment->Close();
            segment->SetOpenOnDemand(true, true);
        } else {
            segment->Flush();
        }
    }
    return kQVObjectFileOK;
}

bool cQVObjectFileRef::IsWritable()
{
    cIQVPersistSystem* const system = QVPersistSystem();
    if (!system) {
        return false;
    }
    for (const cJBAutoRefCount<cIYXPersistDBSegment>& segment : GroupSegmentsOf(system, mGroup)) {
        if (system->IsSegmentWritable(segment)) {
            return true;
        }
    }
    return false;
}

uint32_t cQVObjectFileRef::GetSegmentKind()
{
    return uint32_t(mKind) >> kKindShift;
}

uint32_t cQVObjectFileRef::GetGroup()
{
    return mGroup;
}

bool cQVObjectFileRef::IsOpen()
{
    return (mState & kStateOpen) != 0;
}

uint16_t cQVObjectFileRef::GetProductID()
{
    cIQVPersistSystem* const system = QVPersistSystem();
    return system ? system->GetProductIDForGroup(mGroup) : uint16_t(0xffff);
}

// ---- Files -----------------------------------------------------------------------------------------------

int8_t cQVObjectFileRef::CreateFile(const char* path)
{
    cIQVPersistSystem* const system = QVPersistSystem();
    if (!system || !path) {
        return -1;
    }
    const cJBString file(path);
    const bool created = !cJBFile::Exists(file) && cJBFile::CreateEmpty(file, false);
    system->OpenPackageFile(file);
    ForgetObjectFileGroup(system->GetGroupIDFromName(OfrBaseName(path).c_str()));
    return created ? kQVObjectFileOK : -1;
}

int8_t cQVObjectFileRef::DeleteFile(const char* path)
{
    cIQVPersistSystem* const system = QVPersistSystem();
    if (!system || !path || !cJBFile::Exists(cJBString(path))) {
        return kQVObjectFileNotFound;
    }
    const cJBString file(path);
    system->OpenPackageFile(file);
    const uint32_t group = system->GetGroupIDFromName(OfrBaseName(path).c_str());
    tYXPersistResourceKeyList keys;
    system->GetKeysOfGroup(keys, group);
    for (const cYXPersistResourceKey& key : keys) {
        system->GetResourceManager()->RemoveCachedResource(key);
    }
    system->DeleteGroupOfFile(file, false);
    cJBFile::Remove(file);
    ForgetObjectFileGroup(group);
    return kQVObjectFileOK;
}

int8_t cQVObjectFileRef::GetFilePath(cIYXString& out)
{
    cIQVPersistSystem* const system = QVPersistSystem();
    if (!system) {
        return kQVObjectFileNotFound;
    }
    for (const cJBAutoRefCount<cIYXPersistDBSegment>& segment : GroupSegmentsOf(system, mGroup)) {
        cJBString path;
        if (system->GetSegmentPath(segment, path) && !path.IsEmpty()) {
            out.FromChar("+");
            out.Append(path);
            return kQVObjectFileOK;
        }
    }
    return kQVObjectFileNotFound;
}

int8_t cQVObjectFileRef::GetFileName(cIYXString& out)
{
    cJBString path;
    const int8_t result = GetFilePath(path);
    if (result != kQVObjectFileOK) {
        return result;
    }
    std::string text(path.Data(), path.Strlen());
    if (text.empty() || text[0] != '+') {
        out.FromChar(text.c_str());
        return kQVObjectFileOK;
    }
    text.erase(0, text.find_first_not_of('+') == std::string::npos ? text.size() : text.find_first_not_of('+'));
    if (!text.empty() && (text.back() == '/' || text.back() == '\\')) {
        text.pop_back();
    } else if (!text.empty() && text.back() == '*') {
        // A folder pattern: its separator and star go.
        text.erase(text.size() < 2 ? 0 : text.size() - 2);
    }
    cJBString drive;
    cJBString directory;
    cJBString name;
    cJBFile::SplitPath(cJBString(text), &drive, &directory, &name, nullptr);
    cJBString rebuilt;
    cJBFile::MakePath(rebuilt, &drive, &directory, &name, nullptr);
    out.Copy(rebuilt);
    return kQVObjectFileOK;
}

int8_t cQVObjectFileRef::GetBaseName(cIYXString& out)
{
    if (mFileName) {
        out.FromChar(mFileName);
        return kQVObjectFileOK;
    }
    cIQVPersistSystem* const system = QVPersistSystem();
    if (!system) {
        return kQVObjectFileNotFound;
    }
    const std::vector<cJBAutoRefCount<cIYXPersistDBSegment>> segments = GroupSegmentsOf(system, mGroup);
    if (segments.empty()) {
        return kQVObjectFileNotFound;
    }
    cJBString path;
    system->GetSegmentPath(segments.front(), path);
    std::string text(path.Data(), path.Strlen());
    while (!text.empty() && (text.back() == '/' || text.back() == '\\')) {
        text.pop_back();
    }
    out.FromChar(OfrBaseName(text.c_str()).c_str());
    return kQVObjectFileOK;
}

void cQVObjectFileRef::SetFileName(const char* name)
{
    cDirectoryCache* const cache = DirectoryCache().get();
    if (mFileName && cache) {
        cache->pool->ReleaseText(mFileName);
    }
    mFileName = name && cache ? cache->pool->Intern(name) : nullptr;
}

// ---- Records -----------------------------------------------------------------------------------------------

bool cQVObjectFileRef::OpenRecord(uint32_t type, uint16_t id, cIQVPersistDBRecord** out)
{
    return OpenRecordByKey(cYXPersistResourceKey(type, mGroup, id, 0), out);
}

bool cQVObjectFileRef::OpenRecordByKey(const cYXPersistResourceKey& key, cIQVPersistDBRecord** out)
{
    cIQVPersistSystem* const system = QVPersistSystem();
    if (!system || !out) {
        return false;
    }
    cIYXPersistResourceManager* const manager = system->GetResourceManager();
    cIYXPersistDBRecord* opened = nullptr;
    if (!manager->OpenDBRecord(key, &opened, false) || !opened) {
        return false;
    }
    cIQVPersistDBRecord* game = nullptr;
    if (opened->QueryInterface(kIID_cIQVPersistDBRecord, reinterpret_cast<void**>(&game))) {
        opened->Release();
        game->SetHeaderSize(0);
        const uint32_t total = game->GetSize();
        game->SetHeaderSize(total < kStringSetNameSize ? total : kStringSetNameSize);
        game->SetDataPosition(0);
        *out = game;
        return true;
    }
    // The bytes into an in-memory record.
    const cJBAutoRefCount<cQVPersistDBRecord> copy(new cQVPersistDBRecord());
    const uint32_t size = opened->GetSize();
    bool read = size != kYXPersistDBNoRecordSize;
    if (read && size > 0) {
        read = copy->ResizeData(size) && opened->SeekAbsolute(0) && opened->ReadBytes(copy->GetData(), size);
    }
    manager->CloseDBRecord(key, opened);
    if (!read) {
        return false;
    }
    copy->SetKey(key);
    copy->SetHeaderSize(size < kStringSetNameSize ? size : kStringSetNameSize);
    copy->SetDataPosition(0);
    *out = copy;
    copy->AddRef();
    return true;
}

bool cQVObjectFileRef::GetResourceName(uint32_t type, uint16_t id, cIYXString& out)
{
    tTypeMaps* const group = CachedGroup(*this, mGroup);
    if (!group) {
        return false;
    }
    const auto typeMap = group->find(type);
    if (typeMap == group->end()) {
        return false;
    }
    const auto found = typeMap->second.names.find(id);
    if (found == typeMap->second.names.end()) {
        return false;
    }
    out.FromChar(found->second);
    return true;
}

bool cQVObjectFileRef::OpenRecordByName(uint32_t type, const char* name, cIQVPersistDBRecord** out)
{
    uint16_t id = 0;
    return FindResourceID(type, name, id) && OpenRecord(type, id, out);
}

bool cQVObjectFileRef::FindResourceID(uint32_t type, const char* name, uint16_t& outID)
{
    if (!name || name[0] == '\0') {
        return false;
    }
    cDirectoryCache* const cache = DirectoryCache().get();
    tTypeMaps* const group = CachedGroup(*this, mGroup);
    if (!cache || !group) {
        return false;
    }
    const auto typeMap = group->find(type);
    if (typeMap == group->end()) {
        return false;
    }
    // The pool keeps names until purged, so looking one up may intern it
    // and let go at once.
    const char* const handle = cache->pool->Intern(name);
    cache->pool->ReleaseText(handle);
    const auto found = typeMap->second.ids.find(handle);
    if (found == typeMap->second.ids.end()) {
        return false;
    }
    outID = found->second;
    return true;
}

bool cQVObjectFileRef::GetRecordName(cIQVPersistDBRecord* record, cIYXString& out)
{
    if (!record) {
        return false;
    }
    if (!record->GetName(&out)) {
        out.FromChar("");
    }
    return true;
}

bool cQVObjectFileRef::GetRecordID(cIQVPersistDBRecord* record, uint16_t& out)
{
    if (!record) {
        return false;
    }
    out = uint16_t(record->GetKey().mInstance);
    return true;
}

bool cQVObjectFileRef::GetRecordType(cIQVPersistDBRecord* record, uint32_t& out)
{
    if (!record) {
        return false;
    }
    out = record->GetKey().mType;
    return true;
}

void cQVObjectFileRef::MakeUniqueName(uint32_t type, cIYXString& name)
{
    uint16_t id = 0;
    const std::string base(name.Data(), name.Strlen());
    if (!FindResourceID(type, base.c_str(), id)) {
        return;
    }
    for (uint32_t suffix = 1;; ++suffix) {
        const std::string candidate = base + std::to_string(suffix);
        if (!FindResourceID(type, candidate.c_str(), id)) {
            name.FromChar(candidate.c_str());
            return;
        }
    }
}

int8_t cQVObjectFileRef::WriteRecord(cIQVPersistDBRecord* record, uint32_t type, uint16_t id, const char* name,
                                     uint32_t)
{
    cIQVPersistSystem* const system = QVPersistSystem();
    if (!record || !system || !IsWritable()) {
        return kQVObjectFileNotWritable;
    }
    const uint32_t recordType = type != 0 ? type : record->GetKey().mType;
    const cYXPersistResourceKey key(recordType, mGroup, id, 0);
    record->SetKey(key);
    const cJBString recordName(name ? name : "");
    record->SetName(&recordName);
    const cJBAutoRefCount<cIYXPersistDBSegment> segment = SegmentForKey(system, key);
    if (!segment || !system->IsSegmentWritable(segment)) {
        return kQVObjectFileNoSegment;
    }
    // The record is written over the key, so the old one
    // stays until the new one is stored; deleting it first would lose it
    // whenever the write then failed.
    cIYXPersistDBRecord* target = nullptr;
    const bool exists = segment->HasRecord(key);
    const bool opened = exists ? segment->OpenRecord(key, &target, kYXPersistDBRecordRead | kYXPersistDBRecordWrite)
                               : segment->CreateNewRecord(key, &target);
    if (!opened || !target) {
        return kQVObjectFileNotWritable;
    }
    const cJBAutoRefCount<cIYXPersistDBRecord> held(target);
    target->Release();
    uint8_t field[kStringSetNameSize];
    NameField(recordName, field);
    const uint32_t bodySize = record->GetDataSize();
    bool written = (!exists || held->SetSize(0)) && held->WriteBytes(field, kStringSetNameSize);
    if (written && bodySize > 0) {
        written = held->WriteBytes(record->GetData(), bodySize);
    }
    if (!written) {
        segment->AbortRecord(held);
        return kQVObjectFileNotWritable;
    }
    if (!segment->CloseRecord(held)) {
        return kQVObjectFileNotWritable;
    }
    system->GetResourceManager()->RemoveCachedResource(key);
    ForgetObjectFileGroup(mGroup);
    segment->Flush();
    return kQVObjectFileOK;
}

int8_t cQVObjectFileRef::SaveRecord(cIQVPersistDBRecord* record)
{
    if (!record) {
        return kQVObjectFileNotWritable;
    }
    cJBString name;
    GetRecordName(record, name);
    const cYXPersistResourceKey key = record->GetKey();
    return WriteRecord(record, key.mType, uint16_t(key.mInstance), name.ToChar(), 1);
}

int8_t cQVObjectFileRef::DeleteRecord(cIQVPersistDBRecord* record)
{
    cIQVPersistSystem* const system = QVPersistSystem();
    if (!record || !system || !IsWritable()) {
        return kQVObjectFileNotWritable;
    }
    const cYXPersistResourceKey key = record->GetKey();
    cIYXPersistDBSegment* holder = nullptr;
    if (!system->GetResourceManager()->FindDBSegment(key, &holder)) {
        return kQVObjectFileNotFound;
    }
    const cJBAutoRefCount<cIYXPersistDBSegment> segment(holder);
    holder->Release();
    if (!system->IsSegmentWritable(segment)) {
        return kQVObjectFileNotWritable;
    }
    segment->DeleteRecord(key);
    system->GetResourceManager()->RemoveCachedResource(key);
    ForgetObjectFileGroup(mGroup);
    segment->Flush();
    return kQVObjectFileOK;
}

int8_t cQVObjectFileRef::WriteRecordAs(cIQVPersistDBRecord* record, uint32_t type, uint16_t id, const char* name,
                                       uint32_t)
{
    if (!record) {
        return kQVObjectFileNotWritable;
    }
    record->SetKey(cYXPersistResourceKey(type != 0 ? type : record->GetKey().mType, mGroup, id, 0));
    const cJBString recordName(name ? name : "");
    record->SetName(&recordName);
    return SaveRecord(record);
}
