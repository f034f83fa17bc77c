#include "QVCommon/QVCommon/QVAppCommon.h"

#include "QVCommon/QVCommon/QVAppFWLinks.h"
#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Dranny/Framework/YXApplication.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"

void QVNormalizeFolderPath(cJBString& path)
{
    if (!path.IsEmpty()) {
        cJBFile::NormalizeDirectoryPath(path, '/');
    }
}

cQVAppCommonImpl::cQVAppCommonImpl() = default;

cQVAppCommonImpl::~cQVAppCommonImpl() = default;

const cQVAppCommonImpl::cEntry* cQVAppCommonImpl::FindEntry(uint32_t id, bool primaryOnly) const
{
    if (!primaryOnly) {
        const auto found = mOverrides.find(id);
        if (found != mOverrides.end()) {
            return &found->second;
        }
    }
    const auto found = mPrimary.find(id);
    return found == mPrimary.end() ? nullptr : &found->second;
}

void cQVAppCommonImpl::RegisterDirectory(uint32_t id, uint32_t parentId, const char* path, bool inOverrides,
                                         uint32_t productMask)
{
    cJBLock hold(&mLock);
    tMap& map = inOverrides ? mOverrides : mPrimary;
    if (!path) {
        map.erase(id);
        return;
    }
    const auto found = map.find(id);
    if (found == map.end()) {
        cEntry entry;
        entry.parentId = parentId;
        entry.paths.push_back(cDirectoryInfo{cJBString(path), productMask});
        map.emplace(id, entry);
        return;
    }
    for (const cDirectoryInfo& info : found->second.paths) {
        if (info.productMask == productMask && info.path.IsEqual(path, true)) {
            return;
        }
    }
    found->second.paths.push_back(cDirectoryInfo{cJBString(path), productMask});
}

bool cQVAppCommonImpl::GetDirectory(uint32_t id, cIYXString& out, bool reserved, bool primaryOnly,
                                    uint32_t productMask)
{
    out.FromChar("");
    return ResolveDirectory(id, out, reserved, primaryOnly, productMask);
}

bool cQVAppCommonImpl::GetDirectoryList(uint32_t id, std::vector<cJBString>& out, bool reserved, bool primaryOnly,
                                        uint32_t productMask)
{
    out.clear();
    return ResolveDirectoryList(id, out, reserved, primaryOnly, productMask);
}

bool cQVAppCommonImpl::ResolveDirectory(uint32_t id, cIYXString& out, bool reserved, bool primaryOnly,
                                        uint32_t productMask)
{
    // The lock is recursive: the parents resolve under the same hold.
    cJBLock hold(&mLock);
    const cEntry* const entry = FindEntry(id, primaryOnly);
    if (!entry) {
        return false;
    }
    if (entry->parentId != 0) {
        bool parentResolved = false;
        for (const cDirectoryInfo& info : entry->paths) {
            const uint32_t common = info.productMask & productMask;
            if (common != 0 && ResolveDirectory(entry->parentId, out, reserved, primaryOnly, common)) {
                parentResolved = true;
                break;
            }
        }
        if (!parentResolved) {
            return false;
        }
    }
    for (const cDirectoryInfo& info : entry->paths) {
        if ((info.productMask & productMask) != 0) {
            out.Append(info.path);
            return true;
        }
    }
    return false;
}

bool cQVAppCommonImpl::ResolveDirectoryList(uint32_t id, std::vector<cJBString>& out, bool reserved,
                                            bool primaryOnly, uint32_t productMask)
{
    cJBLock hold(&mLock);
    const cEntry* const entry = FindEntry(id, primaryOnly);
    if (!entry) {
        return false;
    }
    const size_t countBefore = out.size();
    for (const cDirectoryInfo& info : entry->paths) {
        const uint32_t common = info.productMask & productMask;
        if (common == 0) {
            continue;
        }
        if (entry->parentId == 0) {
            out.push_back(info.path);
            continue;
        }
        std::vector<cJBString> parents;
        ResolveDirectoryList(entry->parentId, parents, reserved, primaryOnly, common);
        for (cJBString& parent : parents) {
            parent.Append(info.path);
            out.push_back(parent);
        }
    }
    return out.size() != countBefore;
}

bool cQVAppCommonImpl::HasDirectory(uint32_t id)
{
    cJBLock hold(&mLock);
    return mPrimary.count(id) != 0;
}

bool cQVAppCommonImpl::HasAlternateDirectories(uint32_t id)
{
    cJBLock hold(&mLock);
    return mOverrides.count(id) != 0;
}

bool cQVAppCommonImpl::IsPathOutsideOverrides(const char* path)
{
    cJBString prefix(path ? path : "");
    QVNormalizeFolderPath(prefix);
    std::vector<uint32_t> overrideIds;
    {
        cJBLock hold(&mLock);
        for (const auto& entry : mOverrides) {
            overrideIds.push_back(entry.first);
        }
    }
    for (const uint32_t id : overrideIds) {
        cJBString folder;
        if (GetDirectory(id, folder, true, false, kQVAllProducts) &&
            cJBFile::IsPathPrefix(prefix.ToChar(), folder.ToChar())) {
            return false;
        }
    }
    return true;
}

bool cQVAppCommonImpl::IsOutsideOverrides(uint32_t id)
{
    cJBString folder;
    if (!GetDirectory(id, folder, true, true, kQVAllProducts)) {
        return true;
    }
    return IsPathOutsideOverrides(folder.ToChar());
}

void cQVAppCommonImpl::SetAppName(const char*) {}

bool cQVAppCommonImpl::LoadConfigurationFile()
{
    if (QVAppFWLinks().loadConfigurationFile) {
        QVAppFWLinks().loadConfigurationFile();
    }
    return true;
}

bool cQVAppCommonImpl::ApplyConfigurationGroups()
{
    if (QVAppFWLinks().applyConfigurationGroups) {
        QVAppFWLinks().applyConfigurationGroups(true);
    }
    return true;
}

// ---- Process-wide access --------------------------------------------------------------------------

cIQVAppCommon* QV::retrieveAppPtr()
{
    cIYXFrameWork* const frameWork = YXFrameWork();
    cIYXApp* const application = frameWork ? frameWork->Application() : nullptr;
    void* answer = nullptr;
    if (!application || !application->QueryInterface(kIID_cIQVAppCommon, &answer)) {
        return nullptr;
    }
    // The application lives as long as the process: the registry is used
    // without holding a reference.
    auto* const registry = static_cast<cIQVAppCommon*>(answer);
    registry->Release();
    return registry;
}

void QVRegisterDirectory(uint32_t id, uint32_t parentId, const char* path, bool inOverrides, uint32_t productMask)
{
    if (cIQVAppCommon* const registry = QV::retrieveAppPtr()) {
        registry->RegisterDirectory(id, parentId, path, inOverrides, productMask);
    }
}

bool QVGetDirectory(uint32_t id, cIYXString& out, bool reserved, bool primaryOnly, uint32_t productMask)
{
    cIQVAppCommon* const registry = QV::retrieveAppPtr();
    return registry && registry->GetDirectory(id, out, reserved, primaryOnly, productMask);
}

bool QVGetDirectoryList(uint32_t id, std::vector<cJBString>& out, bool reserved, bool primaryOnly,
                        uint32_t productMask)
{
    cIQVAppCommon* const registry = QV::retrieveAppPtr();
    return registry && registry->GetDirectoryList(id, out, reserved, primaryOnly, productMask);
}

bool QVHasAlternateDirectories(uint32_t id)
{
    cIQVAppCommon* const registry = QV::retrieveAppPtr();
    return registry && registry->HasAlternateDirectories(id);
}

bool QV::DirNeighborhoods(cIYXString& out, bool variant, uint32_t productMask)
{
    return QVGetDirectory(variant ? kQVDirNeighborhoods : kQVDirTemplateNeighborhoods, out, true, false, productMask);
}
