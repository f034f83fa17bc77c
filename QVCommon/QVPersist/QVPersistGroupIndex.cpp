// The game resource system's group index: which segments hold keys of
// which group, kept per segment file in the group cache (written to
// "Groups.cache" in the user's data folder under portable paths, so a
// start need not list every package's keys again), and the per-group
// search lists through which keys are found.

#include "QVCommon/QVPersist/QVPersistSystem.h"

#include "QVCommon/QVCommon/QVAppCommon.h"
#include "QVCommon/QVPersist/QVPersistDBSegment.h"
#include "QVCommon/QVPersist/QVPersistDBSegmentInfo.h"
#include "QVCommon/QVPersist/QVPersistKeyFilters.h"
#include "YXFrame/Dranny/Base/JBDirectory.h"
#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Persist/YXDBSegmentDirectoryFiles.h"
#include "YXFrame/Persist/YXPersistDBPFSegment.h"

#include <algorithm>
#include <cstdio>

namespace {

const char kGroupCacheFileName[] = "Groups.cache";
// The product ids a package's product word carries when this bit is set.
constexpr uint32_t kProductWordHasID = 0x10000;
constexpr uint16_t kNoProduct = 0xffff;
constexpr int32_t kMostProducts = 32;

std::string GixLower(std::string text)
{
    for (char& character : text) {
        if (character >= 'A' && character <= 'Z') {
            character = char(character - 'A' + 'a');
        }
    }
    return text;
}

// Lower case, "/" separators, one trailing separator dropped.
std::string GixPortableForm(const std::string& path)
{
    std::string form = GixLower(path);
    std::replace(form.begin(), form.end(), '\\', '/');
    if (!form.empty() && form.back() == '/') {
        form.pop_back();
    }
    return form;
}

std::string GixPathOf(cIYXPersistDBSegment* segment)
{
    cJBString path;
    if (segment) {
        segment->GetPath(path);
    }
    return std::string(path.Data(), path.Strlen());
}

uint32_t GixFileStamp(const std::string& path)
{
    std::string file = path;
    while (!file.empty() && (file.back() == '/' || file.back() == '\\')) {
        file.pop_back();
    }
    const uint32_t stamp = cJBFile::GetTime(cJBString(file), cJBFile::kTimeModification);
    return stamp == 0 ? 1 : stamp;
}

template <class T>
cJBAutoRefCount<T> GixQuery(cIYXUnknown* object, uint32_t iid)
{
    cJBAutoRefCount<T> answer;
    void* out = nullptr;
    if (object && object->QueryInterface(iid, &out) && out) {
        answer = static_cast<T*>(out);
        static_cast<T*>(out)->Release();
    }
    return answer;
}

bool GixIsFolder(cIYXPersistDBSegment* segment)
{
    return GixQuery<cIYXPersistDBSegmentDirectoryFiles>(segment, kIID_cIYXPersistDBSegmentDirectoryFiles);
}

// The file name of a path without folder and extension.
std::string GixFileName(const std::string& path)
{
    std::string file = path;
    std::replace(file.begin(), file.end(), '\\', '/');
    while (!file.empty() && file.back() == '/') {
        file.pop_back();
    }
    const size_t slash = file.rfind('/');
    if (slash != std::string::npos) {
        file.erase(0, slash + 1);
    }
    const size_t dot = file.rfind('.');
    if (dot != std::string::npos && dot != 0) {
        file.erase(dot);
    }
    return file;
}

std::string GixGroupCachePath()
{
    cJBString folder;
    if (!QVGetDirectory(kQVDirUserData, folder)) {
        return std::string();
    }
    cJBFile::NormalizeDirectoryPath(folder, '/');
    return std::string(folder.Data(), folder.Strlen()) + kGroupCacheFileName;
}

void GixAddKeyGroups(const tYXPersistResourceKeyList& keys, std::vector<uint32_t>& groups)
{
    for (const cYXPersistResourceKey& key : keys) {
        groups.push_back(key.mGroup);
        if (key.mGroup == kQVSceneGraphGroup) {
            groups.push_back(key.mType);
        }
    }
}

void GixSortGroups(std::vector<uint32_t>& groups)
{
    std::sort(groups.begin(), groups.end());
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
}

} // namespace

// ---- Portable paths ----------------------------------------------------------------------------------

std::string cQVPersistSystem::PortablePath(const char* path)
{
    const std::string form = GixPortableForm(path ? path : "");
    std::string bestRoot;
    std::string bestWord;
    const auto consider = [&](const cJBString& folder, const std::string& word) {
        const std::string root = GixPortableForm(std::string(folder.Data(), folder.Strlen()));
        const bool under = !root.empty() && form.compare(0, root.size(), root) == 0 &&
                           (form.size() == root.size() || form[root.size()] == '/');
        if (under && root.size() > bestRoot.size()) {
            bestRoot = root;
            bestWord = word;
        }
    };
    cJBString folder;
    if (QVGetDirectory(kQVDirUserData, folder)) {
        consider(folder, "%UserDataDir%");
    }
    for (int32_t product = 0; product < kMostProducts; ++product) {
        if (!QVGetDirectory(kQVDirProductData, folder, true, false, 1u << product)) {
            continue;
        }
        char word[32];
        if (product == 0) {
            std::snprintf(word, sizeof word, "%%GameDataDir%%");
        } else {
            std::snprintf(word, sizeof word, "%%GameDataDir%d%%", static_cast<int>(product));
        }
        consider(folder, word);
    }
    return bestRoot.empty() ? form : bestWord + form.substr(bestRoot.size());
}

// ---- Linking segments to their groups -----------------------------------------------------------------

uint32_t cQVPersistSystem::OwnGroupID(cIYXPersistDBSegment* segment)
{
    const cJBAutoRefCount<cIQVPersistDBSegment> game =
        GixQuery<cIQVPersistDBSegment>(segment, kIID_cIQVPersistDBSegment);
    return game ? game->GetGroupID() : 0;
}

void cQVPersistSystem::LinkSegment(cIYXPersistDBSegment* segment)
{
    if (!segment) {
        return;
    }
    const cJBLock lock(&mSegmentLock);
    const uint32_t groupID = OwnGroupID(segment);
    const std::string path = GixPathOf(segment);
    const std::string portable = PortablePath(path.c_str());
    const uint32_t stamp = GixFileStamp(path);
    // The cached list, unless the file changed since.
    const auto cached = mGroupCache.find(portable);
    if (cached != mGroupCache.end()) {
        bool fresh = true;
        if (cached->second.stamp != stamp) {
            if (cached->second.stamp == 0) {
                cached->second.stamp = stamp;
            } else {
                fresh = false;
            }
        }
        if (fresh && cached->second.groupID == groupID) {
            mGroupsBySegment[segment->GetSegmentID()] = portable;
            return;
        }
    }
    // The segment's own keys.
    const bool open = segment->IsOpen();
    tYXPersistResourceKeyList keys;
    const uint32_t count = segment->GetResourceKeyList(&keys, nullptr);
    if (count == 0 && !open && !segment->IsOpen()) {
        return;
    }
    GroupMapCacheEntry& entry = mGroupCache[portable];
    entry = GroupMapCacheEntry();
    entry.stamp = stamp;
    entry.groupID = groupID;
    GixAddKeyGroups(keys, entry.groups);
    if (groupID != 0) {
        entry.groups.push_back(groupID);
    }
    GixSortGroups(entry.groups);
    mGroupsBySegment[segment->GetSegmentID()] = portable;
}

void cQVPersistSystem::RebuildSegmentGroups(cIYXPersistDBSegment* segment)
{
    if (!segment) {
        return;
    }
    const cJBLock lock(&mSegmentLock);
    // A data-segment opening only links what it registers or adopts.
    if (mOpeningDataSegments) {
        return;
    }
    const uint32_t id = segment->GetSegmentID();
    const uint32_t groupID = OwnGroupID(segment);
    const auto link = mGroupsBySegment.find(id);
    GroupMapCacheEntry* entry = nullptr;
    if (link != mGroupsBySegment.end()) {
        const auto linked = mGroupCache.find(link->second);
        entry = linked == mGroupCache.end() ? nullptr : &linked->second;
    }
    if (!entry) {
        const std::string path = GixPathOf(segment);
        entry = &mGroupCache[PortablePath(path.c_str())];
        *entry = GroupMapCacheEntry();
        entry->stamp = GixFileStamp(path);
        entry->groupID = groupID;
    }
    tYXPersistResourceKeyList keys;
    segment->GetResourceKeyList(&keys, nullptr);
    GixAddKeyGroups(keys, entry->groups);
    if (groupID != 0) {
        entry->groups.push_back(groupID);
    }
    GixSortGroups(entry->groups);
    // The lists of its groups are built again when next asked for.
    for (const uint32_t group : entry->groups) {
        mSegmentsByGroup.erase(group);
    }
    mGroupsBySegment.erase(id);
}

const std::vector<uint32_t>* cQVPersistSystem::LinkedGroups(cIYXPersistDBSegment* segment)
{
    const auto lookUp = [this, segment]() -> const std::vector<uint32_t>* {
        const auto link = mGroupsBySegment.find(segment->GetSegmentID());
        if (link == mGroupsBySegment.end()) {
            return nullptr;
        }
        const auto entry = mGroupCache.find(link->second);
        return entry == mGroupCache.end() ? nullptr : &entry->second.groups;
    };
    if (const std::vector<uint32_t>* const groups = lookUp()) {
        return groups;
    }
    LinkSegment(segment);
    return lookUp();
}

bool cQVPersistSystem::SegmentHasGroup(cIYXPersistDBSegment* segment, uint32_t groupID)
{
    if (!segment) {
        return false;
    }
    const cJBLock lock(&mSegmentLock);
    const std::vector<uint32_t>* const groups = LinkedGroups(segment);
    return groups && std::binary_search(groups->begin(), groups->end(), groupID);
}

const std::vector<cJBAutoRefCount<cIYXPersistDBSegment>>& cQVPersistSystem::GroupSegments(uint32_t groupID)
{
    const auto found = mSegmentsByGroup.find(groupID);
    if (found != mSegmentsByGroup.end()) {
        return found->second;
    }
    std::vector<cJBAutoRefCount<cIYXPersistDBSegment>> list;
    const std::vector<cIYXPersistDBSegment*> searchOrder(mSegments.begin(), mSegments.end());
    for (cIYXPersistDBSegment* const segment : searchOrder) {
        if (SegmentHasGroup(segment, groupID)) {
            list.emplace_back(segment);
        }
    }
    // Loose files come before packages; otherwise the manager's order.
    typedef cJBAutoRefCount<cIYXPersistDBSegment> tHeld;
    std::stable_sort(list.begin(), list.end(),
                     [](const tHeld& a, const tHeld& b) { return GixIsFolder(a) && !GixIsFolder(b); });
    return mSegmentsByGroup[groupID] = std::move(list);
}

void cQVPersistSystem::DropSegmentFromGroupIndex(cIYXPersistDBSegment* segment)
{
    for (auto list = mSegmentsByGroup.begin(); list != mSegmentsByGroup.end();) {
        auto& segments = list->second;
        segments.erase(std::remove_if(segments.begin(), segments.end(),
                                      [segment](const cJBAutoRefCount<cIYXPersistDBSegment>& held) {
                                          return static_cast<cIYXPersistDBSegment*>(held) == segment;
                                      }),
                       segments.end());
        list = segments.empty() ? mSegmentsByGroup.erase(list) : std::next(list);
    }
    mGroupsBySegment.erase(segment->GetSegmentID());
}

void cQVPersistSystem::ClearGroupIndex()
{
    mSegmentsByGroup.clear();
    mGroupsBySegment.clear();
}

tQVGroupCache cQVPersistSystem::GetGroupCache()
{
    const cJBLock lock(&mSegmentLock);
    return mGroupCache;
}

// ---- Lookups ----------------------------------------------------------------------------------------

bool cQVPersistSystem::FindDBSegment(const cYXPersistResourceKey& key, cIYXPersistDBSegment** out)
{
    const cJBLock lock(&mSegmentLock);
    const uint32_t indexGroup = key.mGroup == kQVSceneGraphGroup ? key.mType : key.mGroup;
    for (cIYXPersistDBSegment* const segment : GroupSegments(indexGroup)) {
        if (segment->HasRecord(key)) {
            if (out) {
                segment->AddRef();
                *out = segment;
            }
            return true;
        }
    }
    return false;
}

bool cQVPersistSystem::IsResourceInDatabase(const cYXPersistResourceKey& key)
{
    return FindDBSegment(key, nullptr);
}

bool cQVPersistSystem::GetKeyStamp(const cYXPersistResourceKey& key, uint32_t& out)
{
    cIYXPersistDBSegment* segment = nullptr;
    if (!FindDBSegment(key, &segment)) {
        return false;
    }
    const cJBAutoRefCount<cIYXPersistDBSegment> held(segment);
    segment->Release();
    return held->GetRecordStamp(key, out);
}

uint32_t cQVPersistSystem::GetKeysOfGroup(tYXPersistResourceKeyList& out, uint32_t groupID)
{
    const cJBLock lock(&mSegmentLock);
    const cJBAutoRefCount<cQVPersistResourceKeyFilterIgnoreDuplicates> filter(
        new cQVPersistResourceKeyFilterIgnoreDuplicates());
    filter->SetGroup(groupID);
    const std::vector<cJBAutoRefCount<cIYXPersistDBSegment>> list = GroupSegments(groupID);
    for (const cJBAutoRefCount<cIYXPersistDBSegment>& segment : list) {
        segment->GetResourceKeyList(&out, filter);
    }
    return static_cast<uint32_t>(out.size());
}

uint32_t cQVPersistSystem::GetKeysOfGroupAndType(tYXPersistResourceKeyList& out, uint32_t groupID, uint32_t type)
{
    const cJBLock lock(&mSegmentLock);
    const cJBAutoRefCount<cQVPersistResourceKeyFilterIgnoreDuplicates> filter(
        new cQVPersistResourceKeyFilterIgnoreDuplicates());
    filter->SetGroup(groupID);
    filter->SetType(type);
    const std::vector<cJBAutoRefCount<cIYXPersistDBSegment>> list =
        GroupSegments(groupID == kQVSceneGraphGroup ? type : groupID);
    for (const cJBAutoRefCount<cIYXPersistDBSegment>& segment : list) {
        segment->GetResourceKeyList(&out, filter);
    }
    return static_cast<uint32_t>(out.size());
}

uint32_t cQVPersistSystem::GetResourceKeysByType(tYXPersistResourceKeyList* keys, uint32_t type)
{
    const cJBLock lock(&mSegmentLock);
    const cJBAutoRefCount<cQVPersistResourceKeyFilterIgnoreDuplicates> filter(
        new cQVPersistResourceKeyFilterIgnoreDuplicates());
    filter->SetType(type);
    uint32_t count = 0;
    for (cIYXPersistDBSegment* const segment : mSegments) {
        count += segment->GetResourceKeyList(keys, filter);
    }
    return count;
}

void cQVPersistSystem::AppendGroupSegments(uint32_t groupID, tQVPersistSegmentList& out)
{
    const cJBLock lock(&mSegmentLock);
    for (cIYXPersistDBSegment* const segment : GroupSegments(groupID)) {
        out.push_back(segment);
    }
}

uint16_t cQVPersistSystem::GetProductIDForGroup(uint32_t groupID)
{
    const cJBLock lock(&mSegmentLock);
    const auto found = mSegmentsByGroup.find(groupID);
    if (found == mSegmentsByGroup.end()) {
        return kNoProduct;
    }
    uint16_t common = kNoProduct;
    for (cIYXPersistDBSegment* const segment : found->second) {
        const cJBAutoRefCount<cIYXDBSegmentPackedFile> package =
            GixQuery<cIYXDBSegmentPackedFile>(segment, kIID_cIYXDBSegmentPackedFile);
        if (!package) {
            continue;
        }
        const uint32_t word = package->GetProductID();
        if ((word & kProductWordHasID) == 0 || uint16_t(word) == kNoProduct) {
            continue;
        }
        if (common != kNoProduct && common != uint16_t(word)) {
            return kNoProduct;
        }
        common = uint16_t(word);
    }
    return common;
}

// ---- Changes to the index --------------------------------------------------------------------------

bool cQVPersistSystem::DeleteGroup(uint32_t groupID, bool onlyUserSegments)
{
    const cJBLock lock(&mSegmentLock);
    const std::vector<cJBAutoRefCount<cIYXPersistDBSegment>> list = GroupSegments(groupID);
    if (list.empty()) {
        return false;
    }
    for (const cJBAutoRefCount<cIYXPersistDBSegment>& segment : list) {
        const cJBAutoRefCount<cIQVPersistDBSegment> game =
            GixQuery<cIQVPersistDBSegment>(segment, kIID_cIQVPersistDBSegment);
        if (onlyUserSegments && (!game || game->GetSegmentKind() != kQVSegmentKindUser)) {
            continue;
        }
        // The list holds every segment with any key of the group: only a
        // segment that is the group's own file goes, or one stray key would
        // take a whole data package with it.
        if (!game || game->GetGroupID() != groupID) {
            continue;
        }
        const std::string path = GixPathOf(segment);
        const bool folder = GixIsFolder(segment);
        UnregisterDBSegment(segment);
        mGroupCache.erase(PortablePath(path.c_str()));
        std::string file = path;
        while (!file.empty() && (file.back() == '/' || file.back() == '\\')) {
            file.pop_back();
        }
        if (folder) {
            cJBDirectory::Remove(cJBString(file), true);
        } else {
            cJBFile::Remove(cJBString(file));
        }
    }
    return true;
}

bool cQVPersistSystem::DeleteGroupOfFile(const cIYXString& path, bool onlyUserSegments)
{
    const cJBLock lock(&mSegmentLock);
    const std::string name = GixFileName(std::string(path.Data(), path.Strlen()));
    return DeleteGroup(GetGroupIDFromName(name.c_str()), onlyUserSegments);
}

bool cQVPersistSystem::RefreshSegmentGroups(cIYXPersistDBSegment* segment)
{
    if (!segment) {
        return false;
    }
    const cJBLock lock(&mSegmentLock);
    const uint32_t id = segment->GetSegmentID();
    const bool registered = std::any_of(mRegisteredSegments.begin(), mRegisteredSegments.end(),
                                        [id](const cJBAutoRefCount<cIYXPersistDBSegment>& held) {
                                            return held->GetSegmentID() == id;
                                        });
    if (registered) {
        RebuildSegmentGroups(segment);
        return true;
    }
    return RegisterDBSegment(segment);
}

bool cQVPersistSystem::NoteRecordWritten(cIYXPersistDBSegment* segment, const cYXPersistResourceKey& key,
                                         bool checkGroup)
{
    if (checkGroup && SegmentHasGroup(segment, key.mGroup)) {
        return false;
    }
    return RefreshSegmentGroups(segment);
}

// ---- The group cache file -----------------------------------------------------------------------------

void cQVPersistSystem::ReadGroupCache()
{
    const std::string path = GixGroupCachePath();
    if (path.empty() || !cJBFile::Exists(cJBString(path))) {
        return;
    }
    const cJBAutoRefCount<cYXDBSegmentPackedFile> package(new cYXDBSegmentPackedFile());
    package->SetPath(cJBString(path));
    if (!package->Init() || !package->Open(true, false)) {
        return;
    }
    cIYXPersistDBRecord* record = nullptr;
    if (package->OpenRecord(kQVGroupCacheRecordKey, &record, kYXPersistDBRecordRead) && record) {
        if (const cJBAutoRefCount<cIYXPersistDBSerialRecord> serial =
                GixQuery<cIYXPersistDBSerialRecord>(record, kIID_cIYXPersistDBSerialRecord)) {
            const cJBLock lock(&mSegmentLock);
            const auto nameGroup = [this](const std::string& entryPath) {
                return GetGroupIDFromName(GixFileName(entryPath).c_str());
            };
            QVReadGroupCacheRecord(*serial, nameGroup, mGroupCache);
        }
        record->Close();
        record->Release();
    }
    package->Close();
}

bool cQVPersistSystem::WriteGroupCache()
{
    const std::string path = GixGroupCachePath();
    if (path.empty()) {
        return false;
    }
    tQVGroupCache cache;
    {
        const cJBLock lock(&mSegmentLock);
        cache = mGroupCache;
    }
    const cJBAutoRefCount<cYXDBSegmentPackedFile> package(new cYXDBSegmentPackedFile());
    package->SetPath(cJBString(path));
    if (!package->Init() || !package->Open(true, true)) {
        return false;
    }
    // Written afresh: a longer record of an earlier run must not leave its
    // tail behind.
    package->DeleteRecord(kQVGroupCacheRecordKey);
    cIYXPersistDBRecord* record = nullptr;
    bool written = false;
    if (package->CreateNewRecord(kQVGroupCacheRecordKey, &record) && record) {
        if (const cJBAutoRefCount<cIYXPersistDBSerialRecord> serial =
                GixQuery<cIYXPersistDBSerialRecord>(record, kIID_cIYXPersistDBSerialRecord)) {
            written = QVWriteGroupCacheRecord(*serial, cache);
        }
        written = (written ? record->Close() : record->Abort()) && written;
        record->Release();
    }
    return package->Close() && written;
}
