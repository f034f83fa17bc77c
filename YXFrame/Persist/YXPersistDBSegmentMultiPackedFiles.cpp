#include "YXFrame/Persist/YXPersistDBSegmentMultiPackedFiles.h"

#include "YXFrame/Dranny/Base/JBCriticalSection.h"
#include "YXFrame/Dranny/Base/JBDirectory.h"
#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Persist/YXPersistDBPFSegment.h"

#include <algorithm>
#include <list>
#include <string>

namespace {

constexpr uint32_t kNoCount = 0xFFFFFFFF;

std::vector<std::string> SortedNames(const std::list<cJBString>& names)
{
    std::vector<std::string> sorted;
    for (const cJBString& name : names) {
        const std::string text = name.ToChar();
        if (text != "." && text != "..") {
            sorted.push_back(text);
        }
    }
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

} // namespace

cYXPersistDBSegmentMultiPackedFiles::cYXPersistDBSegmentMultiPackedFiles() : mFilePattern("*.dat")
{
    mKeyMap.reserve(100);
}

cYXPersistDBSegmentMultiPackedFiles::~cYXPersistDBSegmentMultiPackedFiles()
{
    Shutdown();
}

void cYXPersistDBSegmentMultiPackedFiles::Destroy()
{
    Shutdown();
    cYXPersistDBSegment::Destroy();
}

bool cYXPersistDBSegmentMultiPackedFiles::Init()
{
    mInitialized = true;
    return true;
}

bool cYXPersistDBSegmentMultiPackedFiles::Shutdown()
{
    if (mOpen || !mPackages.empty()) {
        Close();
    }
    mInitialized = false;
    return cYXPersistDBSegment::Shutdown();
}

void cYXPersistDBSegmentMultiPackedFiles::ListPackageFiles(const cJBString& folder, std::vector<cJBString>& paths)
{
    cJBString base(folder);
    const uint32_t length = base.Strlen();
    if (length != 0 && base.ToChar()[length - 1] != '/' && base.ToChar()[length - 1] != '\\') {
        base.Append("\\");
    }
    cJBDirectory directory(base, false);
    directory.SetPattern(mFilePattern, false);
    std::list<cJBString> files;
    directory.GetFileNames(files);
    for (const std::string& name : SortedNames(files)) {
        cJBString path(base);
        path.Append(name.c_str());
        paths.push_back(path);
    }
    directory.SetPattern(cJBString("*"), false);
    std::list<cJBString> folders;
    directory.GetDirectoryNames(folders, 0);
    for (const std::string& name : SortedNames(folders)) {
        cJBString sub(base);
        sub.Append(name.c_str());
        ListPackageFiles(sub, paths);
    }
}

bool cYXPersistDBSegmentMultiPackedFiles::Open(bool read, bool write)
{
    const cJBLock lock(&mSegmentLock);
    if (!read || write || mPath.IsEmpty()) {
        return false;
    }
    std::vector<cJBString> paths;
    ListPackageFiles(mPath, paths);
    cIYXCOM* const registry = YXCOM();
    for (const cJBString& path : paths) {
        cIYXPersistDBSegment* package = nullptr;
        if (registry) {
            if (!registry->GetClassObject(kCLSID_cYXDBSegmentPackedFile, kIID_cIYXPersistDBSegment,
                                          reinterpret_cast<void**>(&package)) ||
                !package) {
                return false;
            }
        } else {
            package = (new cYXDBSegmentPackedFile())->AsDBSegment();
            package->AddRef();
        }
        package->SetPath(path);
        package->SetSegmentID(mSegmentID);
        if (!package->Init() || !package->Open(true, false)) {
            package->Release();
            continue;
        }
        mPackages.push_back(package);
        tYXPersistResourceKeyList keys;
        package->GetResourceKeyList(&keys, nullptr);
        // A later package takes over a key an earlier one holds.
        for (const cYXPersistResourceKey& key : keys) {
            mKeyMap[key] = package;
        }
    }
    mOpen = !mPackages.empty();
    return mOpen;
}

bool cYXPersistDBSegmentMultiPackedFiles::Close()
{
    const cJBLock lock(&mSegmentLock);
    for (cIYXPersistDBSegment* const package : mPackages) {
        package->Close();
        package->Shutdown();
        package->Release();
    }
    mPackages.clear();
    mKeyMap.clear();
    mOpen = false;
    return true;
}

bool cYXPersistDBSegmentMultiPackedFiles::SetOpenOnDemand(bool, bool)
{
    return false;
}

bool cYXPersistDBSegmentMultiPackedFiles::IsOpen()
{
    return mOpen;
}

bool cYXPersistDBSegmentMultiPackedFiles::IsOpenForWrite()
{
    return false;
}

bool cYXPersistDBSegmentMultiPackedFiles::Flush()
{
    return true;
}

bool cYXPersistDBSegmentMultiPackedFiles::GetPath(cIYXString& out)
{
    out.Copy(mPath);
    return true;
}

bool cYXPersistDBSegmentMultiPackedFiles::SetPath(const cIYXString& path)
{
    if (mOpen) {
        return false;
    }
    mPath = cJBString(path);
    return true;
}

uint32_t cYXPersistDBSegmentMultiPackedFiles::GetSegmentID()
{
    return mSegmentID;
}

bool cYXPersistDBSegmentMultiPackedFiles::SetSegmentID(const uint32_t& id)
{
    mSegmentID = id;
    return true;
}

void cYXPersistDBSegmentMultiPackedFiles::SetFilePattern(const cIYXString& pattern)
{
    mFilePattern = cJBString(pattern);
}

uint32_t cYXPersistDBSegmentMultiPackedFiles::CopyRecordsTo(cIYXPersistDBSegment* segment,
                                                            cIYXPersistResourceKeyFilter* filter)
{
    uint32_t count = 0;
    for (cIYXPersistDBSegment* const package : mPackages) {
        cIYXDBSegmentPackedFile* packed = nullptr;
        if (!package->QueryInterface(kIID_cIYXDBSegmentPackedFile, reinterpret_cast<void**>(&packed)) || !packed) {
            continue;
        }
        count += packed->CopyRecords(segment, filter, false, true);
        packed->Release();
    }
    return count;
}

uint32_t cYXPersistDBSegmentMultiPackedFiles::CopyRecordsToPackageFile(const cIYXString& path,
                                                                       cIYXPersistResourceKeyFilter* filter)
{
    cJBAutoRefCount<cYXDBSegmentPackedFile> package(new cYXDBSegmentPackedFile());
    if (!package->Init()) {
        return kNoCount;
    }
    uint32_t count = kNoCount;
    if (package->SetPath(path) && package->Open(true, true)) {
        count = CopyRecordsTo(package->AsDBSegment(), filter);
        package->Close();
    }
    package->Shutdown();
    return count;
}

bool cYXPersistDBSegmentMultiPackedFiles::FindPackageForKey(const cYXPersistResourceKey& key,
                                                            cIYXPersistDBSegment** out)
{
    const cJBLock lock(&mSegmentLock);
    cIYXPersistDBSegment* const package = PackageFor(key);
    if (!package) {
        return false;
    }
    package->AddRef();
    *out = package;
    return true;
}

uint32_t cYXPersistDBSegmentMultiPackedFiles::GetPackageCount()
{
    return uint32_t(mPackages.size());
}

cIYXPersistDBSegment* cYXPersistDBSegmentMultiPackedFiles::GetPackage(uint32_t index)
{
    return index < mPackages.size() ? mPackages[index] : nullptr;
}

void cYXPersistDBSegmentMultiPackedFiles::SetPackageForKey(const cYXPersistResourceKey& key,
                                                           cIYXPersistDBSegment* package)
{
    if (package) {
        mKeyMap[key] = package;
    }
}

void cYXPersistDBSegmentMultiPackedFiles::RemoveKey(const cYXPersistResourceKey& key)
{
    mKeyMap.erase(key);
}

cIYXPersistDBSegment* cYXPersistDBSegmentMultiPackedFiles::PackageFor(const cYXPersistResourceKey& key)
{
    if (!mOpen) {
        return nullptr;
    }
    const tKeyMap::const_iterator found = mKeyMap.find(key);
    return found == mKeyMap.end() ? nullptr : found->second;
}

bool cYXPersistDBSegmentMultiPackedFiles::DoHasRecord(const cYXPersistResourceKey& key)
{
    cIYXPersistDBSegment* const package = PackageFor(key);
    return package && package->HasRecord(key);
}

uint32_t cYXPersistDBSegmentMultiPackedFiles::DoGetRecordSize(const cYXPersistResourceKey& key)
{
    cIYXPersistDBSegment* const package = PackageFor(key);
    return package ? package->GetRecordSize(key) : 0;
}

bool cYXPersistDBSegmentMultiPackedFiles::DoOpenRecord(const cYXPersistResourceKey& key, cIYXPersistDBRecord** out,
                                                       uint32_t mode)
{
    cIYXPersistDBSegment* const package = PackageFor(key);
    return package && package->OpenRecord(key, out, mode);
}

uint32_t cYXPersistDBSegmentMultiPackedFiles::DoReadRecord(const cYXPersistResourceKey& key, void* buffer,
                                                           uint32_t& size)
{
    cIYXPersistDBSegment* const package = PackageFor(key);
    if (!package) {
        size = 0;
        return 0;
    }
    return package->ReadRecord(key, buffer, size);
}

bool cYXPersistDBSegmentMultiPackedFiles::DoCloseRecord(cIYXPersistDBRecord* record)
{
    cIYXPersistDBSegment* const package = record ? PackageFor(record->GetKey()) : nullptr;
    return package && package->CloseRecord(record);
}

bool cYXPersistDBSegmentMultiPackedFiles::DoAbortRecord(cIYXPersistDBRecord* record)
{
    cIYXPersistDBSegment* const package = record ? PackageFor(record->GetKey()) : nullptr;
    return package && package->AbortRecord(record);
}

bool cYXPersistDBSegmentMultiPackedFiles::DoCreateNewRecord(const cYXPersistResourceKey&, cIYXPersistDBRecord**)
{
    return false;
}

bool cYXPersistDBSegmentMultiPackedFiles::DoDeleteRecord(const cYXPersistResourceKey&)
{
    return false;
}

bool cYXPersistDBSegmentMultiPackedFiles::DoWriteRecord(const cYXPersistResourceKey&, const void*, uint32_t)
{
    return false;
}

uint32_t cYXPersistDBSegmentMultiPackedFiles::DoGetRecordCount(cIYXPersistResourceKeyFilter*)
{
    return uint32_t(mKeyMap.size());
}

uint32_t cYXPersistDBSegmentMultiPackedFiles::DoGetResourceKeyList(tYXPersistResourceKeyList* keys,
                                                                   cIYXPersistResourceKeyFilter* filter)
{
    uint32_t count = 0;
    for (cIYXPersistDBSegment* const package : mPackages) {
        count += package->GetResourceKeyList(keys, filter);
    }
    return count;
}
