#include "QVCommon/QVPersist/QVPersistDBSegmentInfo.h"

#include "QVCommon/QVCommon/QVAppCommon.h"
#include "YXFrame/Dranny/Base/JBDirectory.h"
#include "YXFrame/Dranny/Base/JBFile.h"

namespace {

constexpr int32_t kHighestProduct = 31;

// Every separator a backslash and one at the end, so that a folder's text
// begins the text of everything inside it.
cJBString FolderForm(const cIYXString& path)
{
    cJBString folder(path);
    cJBFile::NormalizeDirectoryPath(folder, '\\');
    return folder;
}

// Whether the registered folder holds the path, compared without case.
bool IsInFolder(const cJBString& path, uint32_t directoryId, uint32_t productMask)
{
    cJBString folder;
    if (!QVGetDirectory(directoryId, folder, true, false, productMask) || folder.IsEmpty()) {
        return false;
    }
    return path.BeginsWith(FolderForm(folder), false);
}

} // namespace

uint32_t cQVPersistDBSegmentInfo::GetSegmentKind()
{
    return mSegmentKind;
}

const cJBString& cQVPersistDBSegmentInfo::GetPath()
{
    return mPath;
}

const cJBString& cQVPersistDBSegmentInfo::GetName()
{
    return mName;
}

int32_t cQVPersistDBSegmentInfo::GetStorageKind()
{
    return mStorageKind;
}

int32_t cQVPersistDBSegmentInfo::GetProductID()
{
    return mProductID;
}

uint32_t cQVPersistDBSegmentInfo::GetFlags()
{
    return mFlags;
}

bool cQVPersistDBSegmentInfo::HasFlags(uint32_t mask)
{
    return (mFlags & mask) == mask;
}

void cQVPersistDBSegmentInfo::DeriveProductID()
{
    if (mPath.IsEmpty()) {
        mProductID = kQVNoProductID;
        return;
    }
    const cJBString path = FolderForm(mPath);
    for (int32_t product = kHighestProduct; product >= 0; --product) {
        if (IsInFolder(path, kQVDirProductData, 1u << product)) {
            mProductID = product + 1;
            return;
        }
    }
    const bool userData = IsInFolder(path, kQVDirUserData, kQVAllProducts) ||
                          IsInFolder(path, kQVDirSharedData, kQVAllProducts);
    mProductID = userData ? 0 : kQVNoProductID;
}

void cQVPersistDBSegmentInfo::Set(uint32_t segmentKind, const cIYXString& path, const cJBString& name,
                                  int32_t storageKind, bool addExtension)
{
    SetSegmentKind(segmentKind);
    SetPath(path, false);
    DeriveProductID();
    SetName(name);
    SetStorageKind(storageKind);
    SetFlags(kQVSegmentInfoAddExtension, addExtension);
}

void cQVPersistDBSegmentInfo::Set(uint32_t segmentKind, const char* path, const char* name, int32_t storageKind,
                                  bool addExtension)
{
    Set(segmentKind, cJBString(path ? path : ""), cJBString(name ? name : ""), storageKind, addExtension);
}

void cQVPersistDBSegmentInfo::SetFromFilePath(const cIYXString& filePath)
{
    SetFolderAndName(filePath, true);
    DeriveProductID();
    cJBString name;
    cJBString extension;
    if (cJBFile::GetFileName(filePath, name, false) && cJBFile::GetExtension(filePath, extension)) {
        const bool isPackage = extension.IsEqual(".package", false);
        SetStorageKind(isPackage ? kQVStoragePackage : kQVStorageDecideWhenOpening);
        SetFlags(kQVSegmentInfoAddExtension, isPackage);
    } else if (name.IsEmpty() || cJBDirectory::Exists(cJBString(filePath))) {
        SetStorageKind(kQVStorageFolder);
    }
}

void cQVPersistDBSegmentInfo::SetSegmentKind(uint32_t kind)
{
    mSegmentKind = kind;
}

void cQVPersistDBSegmentInfo::SetPath(const cIYXString& path, bool decideSegmentKind)
{
    SetPath(path.ToChar(), decideSegmentKind);
}

void cQVPersistDBSegmentInfo::SetPath(const char* path, bool decideSegmentKind)
{
    mPath = path ? path : "";
    if (decideSegmentKind) {
        const bool inUserData = IsInFolder(FolderForm(mPath), kQVDirUserData, kQVAllProducts);
        mSegmentKind = inUserData ? kQVSegmentKindUser : kQVSegmentKindGameData;
    }
}

void cQVPersistDBSegmentInfo::SetFolderAndName(const cIYXString& filePath, bool decideSegmentKind)
{
    cJBString folder;
    cJBString name;
    cJBFile::SplitPath(cJBString(filePath), nullptr, &folder, &name, nullptr);
    SetPath(folder, decideSegmentKind);
    SetName(name);
}

void cQVPersistDBSegmentInfo::SetName(const cJBString& name)
{
    mName = name;
}

void cQVPersistDBSegmentInfo::SetName(const char* name)
{
    mName = name ? name : "";
}

void cQVPersistDBSegmentInfo::SetStorageKind(int32_t storageKind)
{
    mStorageKind = storageKind;
}

void cQVPersistDBSegmentInfo::SetProductID(int32_t productID)
{
    mProductID = productID;
}

void cQVPersistDBSegmentInfo::SetFlags(uint32_t mask, bool on)
{
    mFlags = on ? (mFlags | mask) : (mFlags & ~mask);
}
