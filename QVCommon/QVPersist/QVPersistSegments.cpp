// The game resource system's segments: the data-segment opening with its
// folder scan, the set-up of each segment it makes (group, kind, namespace,
// type codes, key translations, options), single segments opened from a
// description or a path, registration and unregistration, and the
// writability of segments.
//
// Everything that touches the segment list, the path maps or the group
// index runs under the manager's segment lock, because the background
// opener runs the data-segment opening beside the main thread.

#include "QVCommon/QVPersist/QVPersistSystem.h"

#include "QVCommon/QVCommon/QVAppCommon.h"
#include "QVCommon/QVCommon/QVProducts.h"
#include "QVCommon/QVPersist/QVPersistDBSegment.h"
#include "QVCommon/QVPersist/QVPersistDBSegmentDirectoryFiles.h"
#include "QVCommon/QVPersist/QVPersistDBSegmentInfo.h"
#include "QVCommon/QVPersist/QVPersistKeyFilters.h"
#include "QVCommon/QVPersist/QVPersistKeyTranslation.h"
#include "YXFrame/Dranny/Base/JBCommandLine.h"
#include "YXFrame/Dranny/Base/JBDirectory.h"
#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr uint32_t kNoNamespace = 0xffffffff;
constexpr uint32_t kOtherEditions = ~0x80u;

// The masks of the groups of folders, which are also the keys of their
// exclusion lists.
constexpr uint32_t kDirTypeObjects = 0xf;
constexpr uint32_t kDirTypeMaterials = 0xf0;
constexpr uint32_t kDirTypeUser = 0xf00;
constexpr uint32_t kDirTypeText = 0xf000;
constexpr uint32_t kDirTypeSound = 0xf0000;
constexpr uint32_t kDirTypeDownloads = 0xf00000;

struct cSceneExtension {
    const char* extension;
    uint32_t type;
};

// The scene-graph folders name their resource types by extension.
const cSceneExtension kSceneExtensions[] = {
    {"5sc", 0x25232b11}, {"5cr", 0xe519c933}, {"5sh", 0xfc6eb1f7}, {"5al", 0xc9c81b9b}, {"5dl", 0xc9c81ba3},
    {"5pl", 0xc9c81ba9}, {"5sl", 0xc9c81bad}, {"5el", 0x6a97042f}, {"5vr", 0xbca76ddc}, {"5gn", 0x7ba3838c},
    {"5gd", 0xac4f8687}, {"5tm", 0x49596978}, {"6tx", 0x1c4a276c}, {"6li", 0xed534136}, {"5an", 0xfb00791d},
    {"6an", 0xfb00791e}, {"5as", 0x499743e5}, {"5cs", 0x4d51f042}, {"6ty", 0x6aede879},
};

// Folders without an extension that are scene-graph folders when met by a
// scan that does not recurse.
const char* const kSceneFolderNames[] = {"LumoFace", "LightRigs", "Objects", "Mirls", "Textures"};

std::string SegLower(std::string text)
{
    for (char& character : text) {
        if (character >= 'A' && character <= 'Z') {
            character = char(character - 'A' + 'a');
        }
    }
    return text;
}

std::string SegSlashes(std::string text)
{
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

// The form paths take in the path map: backslashes, one trailing backslash,
// lower case.
std::string SegNormalPath(const std::string& path)
{
    std::string normal = path;
    std::replace(normal.begin(), normal.end(), '/', '\\');
    if (normal.empty() || normal.back() != '\\') {
        normal.push_back('\\');
    }
    return SegLower(normal);
}

std::string SegPathOf(cIYXPersistDBSegment* segment)
{
    cJBString path;
    if (segment) {
        segment->GetPath(path);
    }
    return std::string(path.Data(), path.Strlen());
}

bool SegEqualNoCase(const std::string& a, const std::string& b)
{
    return SegLower(a) == SegLower(b);
}

bool SegBeginsWithNoCase(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && SegLower(SegSlashes(text.substr(0, prefix.size()))) ==
                                               SegLower(SegSlashes(prefix));
}

bool SegEndsWithNoCase(const std::string& text, const char* suffix)
{
    const std::string tail(suffix);
    return text.size() >= tail.size() && SegLower(text.substr(text.size() - tail.size())) == SegLower(tail);
}

// The name without folder and extension, and the extension without its dot.
void SegSplitName(const std::string& path, std::string& name, std::string& extension)
{
    std::string trimmed = SegSlashes(path);
    while (!trimmed.empty() && trimmed.back() == '/') {
        trimmed.pop_back();
    }
    const size_t slash = trimmed.rfind('/');
    const std::string file = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
    const size_t dot = file.rfind('.');
    if (dot == std::string::npos || dot == 0) {
        name = file;
        extension.clear();
    } else {
        name = file.substr(0, dot);
        extension = file.substr(dot + 1);
    }
}

std::string SegWithoutTrailingSeparator(std::string path)
{
    while (!path.empty() && (path.back() == '/' || path.back() == '\\')) {
        path.pop_back();
    }
    return path;
}

bool SegIsFolderPath(const std::string& path)
{
    return cJBFile::CheckAttributes(cJBString(SegWithoutTrailingSeparator(path)), cJBFile::kAttrDirectory);
}

// An extension of more than four characters is a type in hexadecimal;
// shorter ones are packed into a four-character code, '_' read as '#'.
uint32_t SegTypeOfExtension(const std::string& extension)
{
    if (extension.size() > 4) {
        return static_cast<uint32_t>(std::strtoul(extension.c_str(), nullptr, 16));
    }
    uint32_t type = 0;
    for (const char character : extension) {
        type = (type << 8) | static_cast<uint8_t>(character == '_' ? '#' : character);
    }
    return type;
}

template <class T>
cJBAutoRefCount<T> SegQuery(cIYXUnknown* object, uint32_t iid)
{
    cJBAutoRefCount<T> answer;
    void* out = nullptr;
    if (object && object->QueryInterface(iid, &out) && out) {
        answer = static_cast<T*>(out);
        static_cast<T*>(out)->Release();
    }
    return answer;
}

bool SegIsPackage(cIYXPersistDBSegment* segment)
{
    return SegQuery<cIYXDBSegmentPackedFile>(segment, kIID_cIYXDBSegmentPackedFile);
}

bool SegIsFolder(cIYXPersistDBSegment* segment)
{
    return SegQuery<cIYXPersistDBSegmentDirectoryFiles>(segment, kIID_cIYXPersistDBSegmentDirectoryFiles);
}

// The folders of a directory id as plain strings, "/" separated.
std::vector<std::string> SegDirectoryList(uint32_t id, bool primaryOnly, uint32_t productMask)
{
    std::vector<cJBString> folders;
    QVGetDirectoryList(id, folders, true, primaryOnly, productMask);
    std::vector<std::string> list;
    for (const cJBString& folder : folders) {
        list.push_back(SegSlashes(std::string(folder.Data(), folder.Strlen())));
    }
    return list;
}

// Alternates first (when the id has any), then the primary list.
std::vector<std::string> SegAlternatesThenList(uint32_t id)
{
    std::vector<std::string> folders;
    if (QVHasAlternateDirectories(id)) {
        folders = SegDirectoryList(id, false, kQVAllProducts);
    }
    const std::vector<std::string> primary = SegDirectoryList(id, true, kQVAllProducts);
    folders.insert(folders.end(), primary.begin(), primary.end());
    return folders;
}

std::string SegDirectory(uint32_t id)
{
    cJBString folder;
    if (!QVGetDirectory(id, folder)) {
        return std::string();
    }
    return SegSlashes(std::string(folder.Data(), folder.Strlen()));
}

// The segment's answer to iid; a caller that wants no object gets none.
bool SegAnswer(cIYXPersistDBSegment* segment, uint32_t iid, void** out)
{
    void* answer = nullptr;
    if (!segment->QueryInterface(iid, &answer) || !answer) {
        return false;
    }
    if (out) {
        *out = answer;
    } else {
        static_cast<cIYXUnknown*>(answer)->Release();
    }
    return true;
}

bool SegCommandLineHas(const char* option)
{
    cIYXFrameWork* const frameWork = YXFrameWork();
    cIYXCmdLine* const commandLine = frameWork ? frameWork->CommandLine() : nullptr;
    return commandLine && commandLine->IsSwitchPresent(cJBString(option));
}

} // namespace

// One entry of a folder listing.
struct cQVPersistSystem::cScanEntry {
    std::string path;
    std::string name;
    bool folder = false;
};

bool cQVPersistSystem::IsOwnerThread() const
{
    return std::this_thread::get_id() == mOwnerThread;
}

bool cQVPersistSystem::GetLoadedNeighborhoodID(uint32_t&)
{
    // The game globals give no neighbourhood id yet: none is loaded.
    return false;
}

int32_t cQVPersistSystem::GetSegmentCount(int32_t storageKind) const
{
    return storageKind >= 1 && storageKind <= 3 ? mSegmentCounts[storageKind - 1] : 0;
}

// ---- The data-segment opening ---------------------------------------------------------------------

bool cQVPersistSystem::OpenDataSegments(uint32_t mask, bool rereadGroupCache)
{
    // The whole opening holds the segment lock.
    const cJBLock lock(&mSegmentLock);
    mOpeningDataSegments = true;
    if (IsOwnerThread()) {
        TrimCaches();
    }
    // What is registered now is set aside, to be adopted again when
    // the scans meet its path.
    for (const cJBAutoRefCount<cIYXPersistDBSegment>& segment : mRegisteredSegments) {
        mSetAsideSegments[PortablePath(SegPathOf(segment).c_str())] = segment;
    }
    mRegisteredSegments.clear();
    mSegmentsByPath.clear();
    ClearGroupIndex();
    if (!mGroupCacheRead || rereadGroupCache) {
        ReadGroupCache();
    }
    std::fill(std::begin(mSegmentCounts), std::end(mSegmentCounts), 0);
    // The scans, in their order.
    if (mask & kDirTypeObjects) {
        for (const uint32_t id :
             {kQVDirObjects, kQVDirObjectScripts, kQVDirCatalog, kQVDirLotTemplates, kQVDirGlobalLots}) {
            ScanDirectoryID(id, kQVSegmentKindGameData, true, kDirTypeObjects, true, false);
        }
        ScanDirectoryID(kQVDirStuffPack, kQVSegmentKindGameData, true, kDirTypeObjects, false, false);
    }
    if (mask & kDirTypeMaterials) {
        // With every object bit set, the catalog scan went through these.
        if ((mask & kDirTypeObjects) != kDirTypeObjects) {
            ScanDirectoryID(kQVDirBins, kQVSegmentKindGameData, true, kDirTypeMaterials, true, false);
            ScanDirectoryID(kQVDirSkins, kQVSegmentKindGameData, true, kDirTypeMaterials, true, false);
        }
        ScanDirectoryID(kQVDirMaterials, kQVSegmentKindGameData, false, kDirTypeMaterials, true, false);
        for (const uint32_t id : {kQVDirTerrain, kQVDirEffects, kQVDirLighting}) {
            ScanDirectoryID(id, kQVSegmentKindGameData, false, kDirTypeMaterials, false, false);
        }
        ScanDirectoryID(kQVDir3D, kQVSegmentKindGameData, false, kDirTypeMaterials, true, true);
    }
    if (mask & kDirTypeUser) {
        if (SegCommandLineHas("templatedev") || SegCommandLineHas("nhdev")) {
            const std::string neighborhoods = SegDirectory(kQVDirNeighborhoods);
            if (!neighborhoods.empty()) {
                ScanFolder(kQVSegmentKindUser, neighborhoods, true, nullptr, nullptr, nullptr);
            }
            AddExcludedFolder(kDirTypeUser, "Neighborhoods");
        }
        const std::string userData = SegDirectory(kQVDirUserData);
        if (!userData.empty()) {
            ScanFolder(kQVSegmentKindUser, userData, true, nullptr, nullptr, nullptr);
        }
    }
    if (mask & kDirTypeText) {
        ScanDirectoryID(kQVDirText, kQVSegmentKindGameData, true, kDirTypeText, true, false);
        ScanDirectoryID(kQVDirUI, kQVSegmentKindGameData, true, kDirTypeText, true, true);
    }
    if (mask & kDirTypeSound) {
        ScanDirectoryID(kQVDirSound, kQVSegmentKindGameData, true, kDirTypeSound, true, false);
    }
    if (mask & kDirTypeDownloads) {
        const std::string downloads = SegDirectory(kQVDirDownloads);
        if (!downloads.empty()) {
            const auto exclusions = mExcludedFolders.find(kDirTypeDownloads);
            ScanFolder(kQVSegmentKindGameData, downloads, true,
                       exclusions == mExcludedFolders.end() ? nullptr : &exclusions->second, nullptr, nullptr);
        }
    }
    // Segments of earlier openings that no scan met stay registered.
    const std::map<std::string, cJBAutoRefCount<cIYXPersistDBSegment>> leftOver = std::move(mSetAsideSegments);
    mSetAsideSegments.clear();
    for (const auto& entry : leftOver) {
        AdoptSegment(entry.second);
        RebuildSegmentGroups(entry.second);
        LinkSegment(entry.second);
    }
    mKnownSegmentPaths.clear();
    mOpeningDataSegments = false;
    mGroupCacheRead = true;
    return true;
}

void cQVPersistSystem::ScanDirectoryID(uint32_t id, uint32_t segmentKind, bool recursive, tDirType exclusions,
                                       bool alternates, bool thisEditionLast)
{
    const auto excluded = mExcludedFolders.find(exclusions);
    const std::vector<std::string>* const exclusionList =
        excluded == mExcludedFolders.end() ? nullptr : &excluded->second;
    // Each list is walked from its end: the manager searches the segment
    // registered last first, so the first folder of a list wins, and this
    // edition's folders, taken last, win over the other products'.
    const auto walk = [&](bool primaryOnly) {
        const std::vector<uint32_t> masks =
            thisEditionLast ? std::vector<uint32_t>{kOtherEditions, QVThisProductBit()}
                            : std::vector<uint32_t>{kQVAllProducts};
        for (const uint32_t mask : masks) {
            const std::vector<std::string> folders = SegDirectoryList(id, primaryOnly, mask);
            for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) {
                ScanFolder(segmentKind, *folder, recursive, exclusionList, nullptr, nullptr);
            }
        }
    };
    if (alternates && QVHasAlternateDirectories(id)) {
        walk(false);
    }
    walk(true);
}

void cQVPersistSystem::ScanFolder(uint32_t segmentKind, const std::string& folder, bool recursive,
                                  const std::vector<std::string>* exclusions,
                                  std::vector<cJBAutoRefCount<cIYXPersistDBSegment>>* out,
                                  const std::vector<std::string>* acceptedNames)
{
    // The listing, sorted by name: which of two segments wins never
    // depends on the order the file system lists them in.
    std::vector<cScanEntry> entries;
    {
        cJBDirectory directory{cJBString(folder)};
        for (uint32_t index = 0; index < directory.GetCount(); ++index) {
            cJBDirectoryEntry* const found = directory.GetEntry(index);
            if (!found) {
                continue;
            }
            cScanEntry entry;
            entry.name.assign(found->GetName().Data(), found->GetName().Strlen());
            if (entry.name == "." || entry.name == "..") {
                continue;
            }
            cJBString path;
            found->GetPath(path);
            entry.path = SegSlashes(std::string(path.Data(), path.Strlen()));
            entry.folder = found->GetKind() == cJBDirectoryEntry::kKindDirectory;
            entries.push_back(std::move(entry));
        }
    }
    std::sort(entries.begin(), entries.end(),
              [](const cScanEntry& a, const cScanEntry& b) { return a.name < b.name; });

    for (cScanEntry& entry : entries) {
        std::string name;
        std::string extension;
        SegSplitName(entry.path, name, extension);
        int32_t storageKind = 0;
        if (entry.folder) {
            bool sceneFolder = SegEqualNoCase(extension, "sgfiles") || SegEqualNoCase(entry.name, "Thumbnails");
            if (!recursive && extension.empty()) {
                for (const char* const sceneName : kSceneFolderNames) {
                    sceneFolder = sceneFolder || SegEqualNoCase(name, sceneName);
                }
            }
            if (SegEqualNoCase(extension, "files")) {
                storageKind = kQVStorageFolder;
            } else if (sceneFolder) {
                storageKind = kQVStorageSceneGraphFolder;
            } else {
                if (recursive && !IsNeighborhoodPathSkipped(entry.path, true)) {
                    uint32_t neighborhood = 0;
                    const bool underNeighborhoods =
                        entry.path.find("/Neighborhoods") != std::string::npos && GetLoadedNeighborhoodID(neighborhood);
                    const std::string lowerName = SegLower(entry.name);
                    const bool excluded = !underNeighborhoods && exclusions &&
                                          std::find(exclusions->begin(), exclusions->end(), lowerName) !=
                                              exclusions->end();
                    if (!excluded) {
                        ScanFolder(segmentKind, entry.path + "/", recursive, exclusions, out, nullptr);
                    }
                }
                continue;
            }
            entry.path.push_back('/');
        } else {
            if (!SegEqualNoCase(extension, "package") || IsNeighborhoodPathSkipped(entry.path, false)) {
                continue;
            }
            storageKind = kQVStoragePackage;
        }
        // Whether the segment may be written.
        bool writable = storageKind != kQVStoragePackage || cJBFile::IsWritable(cJBString(entry.path));
        writable = writable && entry.path.find("Program Files") == std::string::npos;
        ScanEntry(segmentKind, entry, storageKind, writable, out, acceptedNames);
    }
}

bool cQVPersistSystem::IsNeighborhoodPathSkipped(const std::string& path, bool folder)
{
    uint32_t neighborhood = 0;
    if (path.find("/Neighborhoods") == std::string::npos || !GetLoadedNeighborhoodID(neighborhood)) {
        return false;
    }
    char own[32];
    std::snprintf(own, sizeof own, "Neighborhoods/%08X", neighborhood);
    if (!folder) {
        return path.find(std::string(own) + "/") == std::string::npos;
    }
    const bool endsAtNeighborhoods =
        path.size() >= 14 && path.compare(path.size() - 14, 14, "/Neighborhoods") == 0;
    return !endsAtNeighborhoods && path.find(own) == std::string::npos;
}

void cQVPersistSystem::ScanEntry(uint32_t segmentKind, const cScanEntry& entry, int32_t storageKind, bool writable,
                                 std::vector<cJBAutoRefCount<cIYXPersistDBSegment>>* out,
                                 const std::vector<std::string>* acceptedNames)
{
    ++mSegmentCounts[storageKind - 1];
    const std::string portable = PortablePath(entry.path.c_str());
    // 1: a segment of an earlier opening is adopted again.
    const auto setAside = mSetAsideSegments.find(portable);
    if (setAside != mSetAsideSegments.end()) {
        const cJBAutoRefCount<cIYXPersistDBSegment> segment = setAside->second;
        mSetAsideSegments.erase(setAside);
        AdoptSegment(segment);
        SetSegmentAccess(segment, writable);
        RebuildSegmentGroups(segment);
        LinkSegment(segment);
        return;
    }
    // 2.
    if (mKnownSegmentPaths.count(portable) != 0) {
        return;
    }
    if (acceptedNames) {
        const bool accepted = std::any_of(acceptedNames->begin(), acceptedNames->end(),
                                          [&](const std::string& name) { return SegEqualNoCase(name, entry.name); });
        if (!accepted) {
            return;
        }
    }
    const cJBAutoRefCount<cIYXPersistDBSegment> segment = CreateSegment(storageKind, entry.path);
    if (!segment) {
        return;
    }
    std::string name;
    std::string extension;
    SegSplitName(entry.path, name, extension);
    ConfigureSegment(segment, entry.path, name, segmentKind, storageKind);
    AddKeyTranslations(segment);
    if (segment->Init()) {
        RegisterDBSegment(segment);
        SetSegmentAccess(segment, writable);
        mKnownSegmentPaths[portable] = segment;
    }
    if (out) {
        out->push_back(segment);
    }
}

// ---- Making and setting up segments ----------------------------------------------------------------

cJBAutoRefCount<cIYXPersistDBSegment> cQVPersistSystem::CreateSegment(int32_t storageKind, const std::string& path)
{
    const uint32_t classId =
        storageKind == kQVStoragePackage ? kCLSID_tQVPersistPackageSegment : kCLSID_tQVPersistFolderSegment;
    cJBAutoRefCount<cIYXPersistDBSegment> segment;
    cIYXCOM* const registry = YXCOM();
    void* answer = nullptr;
    if (!registry || !registry->GetClassObject(classId, kIID_cIQVPersistDBSegment, &answer) || !answer) {
        return segment;
    }
    const cJBAutoRefCount<cIQVPersistDBSegment> game(static_cast<cIQVPersistDBSegment*>(answer));
    static_cast<cIQVPersistDBSegment*>(answer)->Release();
    segment = game->GetDBSegment();
    segment->SetIndexCacheSegment(GetCacheDBSegment());
    segment->SetPath(cJBString(path));
    return segment;
}

uint32_t cQVPersistSystem::NamespaceFor(const std::string& path, uint32_t groupID)
{
    for (const std::string& folder : SegAlternatesThenList(kQVDir3D)) {
        if (SegBeginsWithNoCase(path, folder)) {
            return 0;
        }
    }
    if (groupID == GetGroupIDFromName("objects")) {
        for (const std::string& folder : SegAlternatesThenList(kQVDirObjects)) {
            if (SegBeginsWithNoCase(path, folder)) {
                return kNoNamespace;
            }
        }
    }
    if (SegEndsWithNoCase(path, ".bundle.package")) {
        return kNoNamespace;
    }
    return groupID;
}

void cQVPersistSystem::ConfigureSegment(cIYXPersistDBSegment* segment, const std::string& path,
                                        const std::string& name, uint32_t segmentKind, int32_t storageKind)
{
    const uint32_t groupID = GetGroupIDFromName(name.c_str());
    uint32_t namespaceID = groupID;
    if (const cJBAutoRefCount<cIYXPersistDBSegmentNamespace> space =
            SegQuery<cIYXPersistDBSegmentNamespace>(segment, kIID_cIYXPersistDBSegmentNamespace)) {
        namespaceID = NamespaceFor(path, groupID);
        space->SetNamespaceGroup(namespaceID);
    }
    // A segment whose keys keep their own groups names them.
    if (namespaceID == kNoNamespace) {
        ReadGroupNameRecords(segment);
    }
    const cJBAutoRefCount<cIQVPersistDBSegment> game =
        SegQuery<cIQVPersistDBSegment>(segment, kIID_cIQVPersistDBSegment);
    if (game) {
        game->SetSegmentKind(segmentKind);
        game->SetGroupID(groupID);
        const std::string plain = SegWithoutTrailingSeparator(path);
        if (SegEndsWithNoCase(plain, ".string.package") || SegEndsWithNoCase(plain, ".string.files")) {
            game->SetTypeCode(0x53545223, 2); // 'STR#'
            game->SetTypeCode(0x43545353, 3); // 'CTSS'
            game->SetTypeCode(0x54544173, 3); // 'TTAs'
            game->SetTypeCode(0xffffffff, 0);
        }
    }
    if (const cJBAutoRefCount<cIYXDBSegmentPackedFile> package =
            SegQuery<cIYXDBSegmentPackedFile>(segment, kIID_cIYXDBSegmentPackedFile)) {
        package->SetMatchAnyInstanceHigh(true);
        package->SetFallBackToInstanceHighZero(true);
    }
    if (const cJBAutoRefCount<cIYXPersistDBSegmentDirectoryFiles> folder =
            SegQuery<cIYXPersistDBSegmentDirectoryFiles>(segment, kIID_cIYXPersistDBSegmentDirectoryFiles)) {
        folder->SetMatchAnyInstanceHigh(true);
        folder->SetFallBackToInstanceHighZero(true);
        if (storageKind == kQVStorageSceneGraphFolder && game) {
            game->SetGroupID(kQVSceneGraphGroup);
        }
        RegisterFolderExtensions(folder, storageKind, groupID);
    }
}

void cQVPersistSystem::RegisterFolderExtensions(cIYXPersistDBSegmentDirectoryFiles* folder, int32_t storageKind,
                                                uint32_t groupID)
{
    if (storageKind == kQVStorageSceneGraphFolder) {
        folder->SetDefaultGroup(kQVSceneGraphGroup);
        for (const cSceneExtension& entry : kSceneExtensions) {
            folder->AddExtensionMapping(entry.type, cJBString(entry.extension));
        }
        const cJBAutoRefCount<cIYXFileNameToResKeyConverter> converter(new cQVSceneGraphFileNameToResKeyConverter());
        folder->SetFileNameProvider(converter);
        return;
    }
    folder->SetDefaultGroup(groupID);
    cJBString path;
    folder->GetPath(path);
    cJBDirectory directory(path);
    std::vector<std::string> extensions;
    for (uint32_t index = 0; index < directory.GetCount(); ++index) {
        cJBDirectoryEntry* const entry = directory.GetEntry(index);
        if (!entry || entry->GetKind() != cJBDirectoryEntry::kKindFile) {
            continue;
        }
        std::string name;
        std::string extension;
        SegSplitName(std::string(entry->GetName().Data(), entry->GetName().Strlen()), name, extension);
        if (!extension.empty()) {
            extensions.push_back(extension);
        }
    }
    std::sort(extensions.begin(), extensions.end());
    extensions.erase(std::unique(extensions.begin(), extensions.end()), extensions.end());
    for (const std::string& extension : extensions) {
        folder->AddExtensionMapping(SegTypeOfExtension(extension), cJBString(extension));
    }
}

void cQVPersistSystem::ReadGroupNameRecords(cIYXPersistDBSegment* segment)
{
    const bool openedHere = !segment->IsOpen();
    if (openedHere && !(segment->Init() && segment->Open(true, false))) {
        return;
    }
    tYXPersistResourceKeyList keys;
    segment->GetResourceKeyList(&keys, nullptr);
    const auto recordBytes = [segment](const cYXPersistResourceKey& key) {
        std::vector<uint8_t> bytes;
        const uint32_t size = segment->GetRecordSize(key);
        if (size == 0 || size == kYXPersistDBNoRecordSize) {
            return bytes;
        }
        bytes.resize(size);
        uint32_t read = size;
        if (segment->ReadRecord(key, bytes.data(), read) == kYXPersistDBNoRecordSize) {
            bytes.clear();
        }
        bytes.resize(std::min<size_t>(read, bytes.size()));
        return bytes;
    };
    for (const cYXPersistResourceKey& key : keys) {
        if (key.mType == kQVNameRecordType) {
            const std::vector<uint8_t> bytes = recordBytes(key);
            const std::string name = QVRecordText(bytes.data(), bytes.size(), 0);
            if (!name.empty()) {
                EnterGroupName(name.c_str(), key.mGroup, true);
            }
        }
    }
    bool anyGlobal = false;
    for (const cYXPersistResourceKey& key : keys) {
        if (key.mType != kQVGlobalRecordType || segment->GetRecordSize(key) <= kQVGlobalNameOffset) {
            continue;
        }
        const std::vector<uint8_t> bytes = recordBytes(key);
        const std::string name = QVGlobalRecordGroupName(bytes.data(), bytes.size());
        anyGlobal = true;
        if (!name.empty()) {
            EnterGroupName(name.c_str(), HashGroupName(name.c_str()), false);
        }
    }
    if (anyGlobal) {
        for (const char* const name : {"Global", "PersonGlobals"}) {
            EnterGroupName(name, HashGroupName(name), false);
        }
    }
    if (openedHere) {
        segment->Close();
    }
}

void cQVPersistSystem::AddKeyTranslations(cIYXPersistDBSegment* segment)
{
    if (!SegIsPackage(segment)) {
        return;
    }
    const cJBAutoRefCount<cIQVPersistDBSegment> game =
        SegQuery<cIQVPersistDBSegment>(segment, kIID_cIQVPersistDBSegment);
    if (!game) {
        return;
    }
    const uint32_t groupID = game->GetGroupID();
    const cJBAutoRefCount<cIQVPersistKeyTranslation> load(new cQVKeyXlate(kQVPersistOwnGroup, groupID));
    const cJBAutoRefCount<cIQVPersistKeyTranslation> save(new cQVKeyXlate(groupID, kQVPersistOwnGroup));
    const cJBAutoRefCount<cIQVPersistKeyTranslation> alternate(new cQVKeyXlate(kQVPersistOwnGroupAlternate, groupID));
    game->AddLoadKeyTranslation(load);
    game->AddSaveKeyTranslation(save);
    game->AddLoadKeyTranslation(alternate);
}

void cQVPersistSystem::SetSegmentAccess(cIYXPersistDBSegment* segment, bool write)
{
    segment->SetOpenOnDemand(true, write);
    if (segment->IsOpen() && segment->IsOpenForWrite() == write) {
        return;
    }
    if (SegIsPackage(segment)) {
        // A package's close empties its key translations, and one closed
        // since it was set up has none left: without them the keys stored
        // under the placeholder groups would stop resolving. Every open
        // here starts from the three.
        segment->Close();
        AddKeyTranslations(segment);
    } else if (segment->IsOpen()) {
        segment->Close();
    }
    segment->Open(true, write);
}

void cQVPersistSystem::StampProductID(cIYXPersistDBSegment* segment, int32_t productID)
{
    if (const cJBAutoRefCount<cIYXDBSegmentPackedFile> package =
            SegQuery<cIYXDBSegmentPackedFile>(segment, kIID_cIYXDBSegmentPackedFile)) {
        package->SetProductID(0x10000u | (static_cast<uint32_t>(productID) & 0xffffu));
    }
}

// ---- Registration -------------------------------------------------------------------------------------

void cQVPersistSystem::AdoptSegment(cIYXPersistDBSegment* segment)
{
    mRegisteredSegments.emplace_back(segment);
    mSegmentsByPath.emplace(SegNormalPath(SegPathOf(segment)), segment);
}

bool cQVPersistSystem::RegisterDBSegment(cIYXPersistDBSegment* segment)
{
    const bool registered = cYXPersistResourceManager::RegisterDBSegment(segment);
    if (!segment) {
        return registered;
    }
    const cJBLock lock(&mSegmentLock);
    const std::string path = SegPathOf(segment);
    const bool writable = SegIsFolderPath(path) || segment->IsOpenForWrite() ||
                          cJBFile::IsWritable(cJBString(SegWithoutTrailingSeparator(path)));
    SetSegmentAccess(segment, writable);
    const bool known = std::any_of(mRegisteredSegments.begin(), mRegisteredSegments.end(),
                                   [segment](const cJBAutoRefCount<cIYXPersistDBSegment>& held) {
                                       return static_cast<cIYXPersistDBSegment*>(held) == segment;
                                   });
    if (!known) {
        segment->SetSegmentID(mNextSegmentID++);
        AdoptSegment(segment);
    }
    RebuildSegmentGroups(segment);
    LinkSegment(segment);
    return registered;
}

bool cQVPersistSystem::RegisterDBSegmentAtBack(cIYXPersistDBSegment* segment)
{
    return RegisterDBSegment(segment);
}

bool cQVPersistSystem::UnregisterDBSegment(cIYXPersistDBSegment* segment)
{
    if (!segment) {
        return false;
    }
    // Held here: the lists below may hold the last references.
    const cJBAutoRefCount<cIYXPersistDBSegment> held(segment);
    {
        const cJBLock lock(&mSegmentLock);
        const bool known = std::any_of(mRegisteredSegments.begin(), mRegisteredSegments.end(),
                                       [segment](const cJBAutoRefCount<cIYXPersistDBSegment>& entry) {
                                           return static_cast<cIYXPersistDBSegment*>(entry) == segment;
                                       });
        if (!known) {
            return false;
        }
    }
    ClearSpeculativeLoads();
    if (segment->IsOpen()) {
        tYXPersistResourceKeyList keys;
        segment->GetResourceKeyList(&keys, nullptr);
        for (const cYXPersistResourceKey& key : keys) {
            RemoveCachedResource(key);
        }
    }
    {
        // The contexts let go of what the file's group held.
        std::string name;
        std::string extension;
        SegSplitName(SegPathOf(segment), name, extension);
        TellContextsGroupGone(GetGroupIDFromName(name.c_str()));
    }
    const cJBLock lock(&mSegmentLock);
    DropSegmentFromGroupIndex(segment);
    if (segment->IsOpen()) {
        segment->Close();
    }
    mRegisteredSegments.erase(std::remove_if(mRegisteredSegments.begin(), mRegisteredSegments.end(),
                                             [segment](const cJBAutoRefCount<cIYXPersistDBSegment>& entry) {
                                                 return static_cast<cIYXPersistDBSegment*>(entry) == segment;
                                             }),
                              mRegisteredSegments.end());
    for (auto entry = mSegmentsByPath.begin(); entry != mSegmentsByPath.end();) {
        entry = entry->second == segment ? mSegmentsByPath.erase(entry) : std::next(entry);
    }
    return cYXPersistResourceManager::UnregisterDBSegment(segment);
}

bool cQVPersistSystem::CloseAllSegments()
{
    const cJBLock lock(&mSegmentLock);
    ClearGroupIndex();
    while (!mRegisteredSegments.empty()) {
        const cJBAutoRefCount<cIYXPersistDBSegment> first = mRegisteredSegments.front();
        if (!UnregisterDBSegment(first)) {
            mRegisteredSegments.erase(mRegisteredSegments.begin());
        }
        first->Close();
    }
    mRegisteredSegments.clear();
    mSegmentsByPath.clear();
    return true;
}

bool cQVPersistSystem::UnregisterSegmentsUnderPath(const cIYXString& prefix)
{
    const cJBLock lock(&mSegmentLock);
    mSegmentsByGroup.clear();
    const std::string lowerPrefix = SegLower(SegSlashes(std::string(prefix.Data(), prefix.Strlen())));
    const std::vector<cJBAutoRefCount<cIYXPersistDBSegment>> copy = mRegisteredSegments;
    for (const cJBAutoRefCount<cIYXPersistDBSegment>& segment : copy) {
        const std::string path = SegLower(SegSlashes(SegPathOf(segment)));
        if (path.compare(0, lowerPrefix.size(), lowerPrefix) == 0) {
            UnregisterDBSegment(segment);
        }
    }
    return true;
}

void cQVPersistSystem::AddExcludedFolder(tDirType dirType, const char* name)
{
    if (!name) {
        return;
    }
    const cJBLock lock(&mSegmentLock);
    mExcludedFolders[dirType].push_back(SegLower(name));
}

// ---- Single segments --------------------------------------------------------------------------------

bool cQVPersistSystem::OpenSegment(uint32_t iid, void** out, uint32_t segmentKind, const cIYXString& path,
                                   const cIYXString& name, int32_t storageKind, bool addExtension)
{
    const cJBAutoRefCount<cQVPersistDBSegmentInfo> info(new cQVPersistDBSegmentInfo());
    info->Set(segmentKind, path, cJBString(name), storageKind, addExtension);
    return OpenSegmentFromInfo(iid, out, info);
}

bool cQVPersistSystem::OpenSegment(uint32_t iid, void** out, uint32_t segmentKind, const char* path,
                                   const char* name, int32_t storageKind, bool addExtension)
{
    const cJBAutoRefCount<cQVPersistDBSegmentInfo> info(new cQVPersistDBSegmentInfo());
    info->Set(segmentKind, path ? path : "", name ? name : "", storageKind, addExtension);
    return OpenSegmentFromInfo(iid, out, info);
}

bool cQVPersistSystem::OpenSegmentFromInfo(uint32_t iid, void** out, cIQVPersistDBSegmentInfo* info)
{
    if (!info) {
        return false;
    }
    const cJBLock lock(&mSegmentLock);
    const std::string infoPath(info->GetPath().Data(), info->GetPath().Strlen());
    const std::string infoName(info->GetName().Data(), info->GetName().Strlen());
    int32_t storage = info->GetStorageKind();
    if (storage == kQVStorageDecideWhenOpening) {
        const std::string neighborhoods = SegDirectory(kQVDirNeighborhoods);
        storage = !neighborhoods.empty() && SegBeginsWithNoCase(infoPath, neighborhoods) ? kQVStoragePackage
                                                                                         : mNewSegmentStorageKind;
    }
    if (storage == kQVStorageSceneGraphFolder && mNewSegmentStorageKind == kQVStoragePackage) {
        storage = kQVStoragePackage;
    }
    std::string fullPath = infoPath + infoName;
    if (info->HasFlags(kQVSegmentInfoAddExtension)) {
        fullPath += storage == kQVStoragePackage ? ".package" : storage == kQVStorageFolder ? ".files" : "";
    }
    const bool endsWithSeparator = !fullPath.empty() && (fullPath.back() == '/' || fullPath.back() == '\\');
    if (storage == kQVStorageSceneGraphFolder && !endsWithSeparator) {
        fullPath.push_back('/');
    }
    const cJBString fileForWriting(SegWithoutTrailingSeparator(fullPath));
    const bool stampFlag = info->HasFlags(kQVSegmentInfoStampProductID);
    // A segment registered under the path.
    const auto found = mSegmentsByPath.find(SegNormalPath(fullPath));
    if (found != mSegmentsByPath.end()) {
        cIYXPersistDBSegment* const segment = found->second;
        const bool writable = SegIsFolderPath(fullPath) || cJBFile::IsWritable(fileForWriting);
        SetSegmentAccess(segment, writable);
        if (stampFlag && writable) {
            StampProductID(segment, info->GetProductID());
        }
        return SegAnswer(segment, iid, out);
    }
    bool stamp = false;
    if (storage == kQVStorageFolder) {
        cJBDirectory::Create(cJBString(fullPath));
    } else if (storage == kQVStorageSceneGraphFolder) {
        cJBDirectory::EnsureExists(cJBString(fullPath));
    } else if (storage == kQVStoragePackage) {
        const bool exists = cJBFile::Exists(fileForWriting);
        stamp = stampFlag || (mStampNewPackages && !exists);
        if (!exists) {
            cJBFile::CreateEmpty(fileForWriting, false);
        }
    } else {
        return false;
    }
    const cJBAutoRefCount<cIYXPersistDBSegment> segment = CreateSegment(storage, fullPath);
    if (!segment) {
        return false;
    }
    ConfigureSegment(segment, fullPath, infoName, info->GetSegmentKind(), storage);
    AddKeyTranslations(segment);
    if (segment->Init()) {
        RegisterDBSegment(segment);
        SetSegmentAccess(segment, true);
        if (stamp) {
            StampProductID(segment, info->GetProductID());
        }
    }
    return SegAnswer(segment, iid, out);
}

bool cQVPersistSystem::FlushSegmentFromInfo(cIQVPersistDBSegmentInfo* info)
{
    void* out = nullptr;
    if (!OpenSegmentFromInfo(kIID_cIYXPersistDBSegment, &out, info) || !out) {
        return false;
    }
    const cJBAutoRefCount<cIYXPersistDBSegment> segment(static_cast<cIYXPersistDBSegment*>(out));
    static_cast<cIYXPersistDBSegment*>(out)->Release();
    return segment->Flush();
}

bool cQVPersistSystem::OpenPackageFile(const cIYXString& path)
{
    const cJBLock lock(&mSegmentLock);
    const std::string wanted = SegNormalPath(std::string(path.Data(), path.Strlen()));
    for (const cJBAutoRefCount<cIYXPersistDBSegment>& segment : mRegisteredSegments) {
        if (SegNormalPath(SegPathOf(segment)) == wanted) {
            RebuildSegmentGroups(segment);
            return true;
        }
    }
    const std::string file(path.Data(), path.Strlen());
    std::string name;
    std::string extension;
    SegSplitName(file, name, extension);
    if (!cJBFile::Exists(cJBString(file)) || !SegEqualNoCase(extension, "package")) {
        return false;
    }
    const cJBAutoRefCount<cIYXPersistDBSegment> segment = CreateSegment(kQVStoragePackage, file);
    if (!segment) {
        return false;
    }
    ConfigureSegment(segment, file, SegLower(name), kQVSegmentKindUndecided, kQVStoragePackage);
    AddKeyTranslations(segment);
    if (!segment->Init() || !RegisterDBSegment(segment)) {
        return false;
    }
    SetSegmentAccess(segment, cJBFile::IsWritable(cJBString(file)));
    return true;
}

bool cQVPersistSystem::OpenFolderSegments(const cIYXString& path, std::set<uint32_t>& outGroups)
{
    const std::string folder(path.Data(), path.Strlen());
    if (folder.empty() || !SegIsFolderPath(folder)) {
        return false;
    }
    const cJBLock lock(&mSegmentLock);
    if (IsOwnerThread()) {
        TrimCaches();
    }
    std::vector<cJBAutoRefCount<cIYXPersistDBSegment>> made;
    ScanFolder(kQVSegmentKindGameData, SegSlashes(folder), true, nullptr, &made, nullptr);
    for (const cJBAutoRefCount<cIYXPersistDBSegment>& segment : made) {
        tYXPersistResourceKeyList keys;
        segment->GetResourceKeyList(&keys, nullptr);
        for (const cYXPersistResourceKey& key : keys) {
            outGroups.insert(key.mGroup);
        }
    }
    return true;
}

bool cQVPersistSystem::HasSegmentAtPath(const cIYXString& path, const char* name, int32_t storageKind)
{
    const cJBLock lock(&mSegmentLock);
    const uint32_t groupID =
        storageKind == kQVStorageSceneGraphFolder ? kQVSceneGraphGroup : GetGroupIDFromName(name ? name : "");
    const std::string wanted = SegLower(SegSlashes(std::string(path.Data(), path.Strlen())));
    const std::vector<cJBAutoRefCount<cIYXPersistDBSegment>> list = GroupSegments(groupID);
    for (const cJBAutoRefCount<cIYXPersistDBSegment>& segment : list) {
        const bool fits = storageKind == kQVStorageDecideWhenOpening ||
                          (storageKind == kQVStoragePackage ? SegIsPackage(segment) : SegIsFolder(segment));
        if (!fits) {
            continue;
        }
        if (wanted.empty()) {
            return true;
        }
        if (SegLower(SegSlashes(SegWithoutTrailingSeparator(SegPathOf(segment)))) ==
            SegWithoutTrailingSeparator(wanted)) {
            return true;
        }
    }
    return false;
}

// ---- Writability ----------------------------------------------------------------------------------

bool cQVPersistSystem::IsSegmentWritable(cIYXPersistDBSegment* segment)
{
    if (!segment) {
        return false;
    }
    const std::string path = SegPathOf(segment);
    if (SegIsPackage(segment)) {
        return segment->IsOpenForWrite() || cJBFile::IsWritable(cJBString(path));
    }
    if (!SegIsFolder(segment)) {
        return false;
    }
    cJBDirectory directory{cJBString(path)};
    bool anyFile = false;
    for (uint32_t index = 0; index < directory.GetCount(); ++index) {
        cJBDirectoryEntry* const entry = directory.GetEntry(index);
        if (!entry || entry->GetKind() != cJBDirectoryEntry::kKindFile) {
            continue;
        }
        anyFile = true;
        cJBString filePath;
        entry->GetPath(filePath);
        if (cJBFile::IsWritable(filePath)) {
            return true;
        }
    }
    return !anyFile;
}

void cQVPersistSystem::GetWritableSegments(tQVPersistSegmentList& out)
{
    const cJBLock lock(&mSegmentLock);
    for (const cJBAutoRefCount<cIYXPersistDBSegment>& segment : mRegisteredSegments) {
        if (IsSegmentWritable(segment)) {
            out.push_back(segment);
        }
    }
}

bool cQVPersistSystem::MakeSegmentWritable(cIYXPersistDBSegment* segment)
{
    if (!segment || !SegIsPackage(segment)) {
        return false;
    }
    if (IsSegmentWritable(segment)) {
        return true;
    }
    const cJBLock lock(&mSegmentLock);
    segment->Flush();
    segment->Close();
    cJBFile::SetAttributes(cJBString(SegPathOf(segment)), cJBFile::kAttrWritable, true);
    SetSegmentAccess(segment, true);
    return segment->IsOpenForWrite();
}

bool cQVPersistSystem::MakeGroupOfFileWritable(const cIYXString& path)
{
    std::string name;
    std::string extension;
    SegSplitName(std::string(path.Data(), path.Strlen()), name, extension);
    const cJBLock lock(&mSegmentLock);
    const std::vector<cJBAutoRefCount<cIYXPersistDBSegment>> list = GroupSegments(GetGroupIDFromName(name.c_str()));
    bool made = false;
    for (const cJBAutoRefCount<cIYXPersistDBSegment>& segment : list) {
        made = MakeSegmentWritable(segment) || made;
    }
    return made;
}

bool cQVPersistSystem::GetSegmentPath(cIYXPersistDBSegment* segment, cIYXString& out)
{
    if (!segment || !(SegIsPackage(segment) || SegIsFolder(segment))) {
        return false;
    }
    return segment->GetPath(out);
}
