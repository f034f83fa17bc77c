#include "QVCommon/QVCommon/QVPatternCatalog.h"

#include "QVCommon/QVCommon/QVAppFWInternal.h"
#include "QVCommon/QVCommon/QVProducts.h"
#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Dranny/Framework/YXIPersistResourceManager.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"
#include "YXFrame/Persist/YXPersistDBSegment.h"

namespace {

const uint32_t kPatternResourceTypes[] = {kQVProductPatternType, kQVRoofPatternType, kQVFenceType, kQVDunlaType,
                                          kQVTerrainPaintType};

// Accepts the keys of the five pattern types.
class cPatternFilter : public cYXPersistResourceKeyFilter {
public:
    bool IsKeyIncluded(const cYXPersistResourceKey& key) override
    {
        for (const uint32_t type : kPatternResourceTypes) {
            if (key.mType == type) {
                return true;
            }
        }
        return false;
    }
};

// The face of the entry for the iid, held; null when it does not answer.
template <class Face>
cJBAutoRefCount<Face> CatalogFace(cIQVPatternEntryBase* entry, uint32_t iid)
{
    cJBAutoRefCount<Face> face;
    void* answer = nullptr;
    if (entry->QueryInterface(iid, &answer) && answer) {
        face = static_cast<Face*>(answer);
        static_cast<Face*>(answer)->Release();
    }
    return face;
}

template <class Face>
void CatalogList(const std::map<uint32_t, cJBAutoRefCount<Face>>& map, std::vector<Face*>& out)
{
    for (const auto& filed : map) {
        out.push_back(filed.second);
    }
}

// Whether a file can be written at the path: an existing file opens for
// writing, or a missing one can be created (and is removed again).
bool CatalogPathWritable(const cJBString& path)
{
    const bool existed = cJBFile::Exists(path);
    cJBFile file(path.ToChar());
    if (!file.Open(cIYXFile::kAccessWrite, cIYXFile::kOpenAlways, 0)) {
        return false;
    }
    file.Close();
    if (!existed) {
        cJBFile::Remove(path);
    }
    return true;
}

} // namespace

uint32_t QVPatternTypeOfKind(int32_t kind)
{
    switch (kind) {
    case kPatternTypeNone:
    case kPatternTypeFloor:
    case kPatternTypeWall:
        return kQVProductPatternType;
    case kPatternTypeRoof:
        return kQVRoofPatternType;
    case kPatternTypeFence:
        return kQVFenceType;
    case kPatternTypeDunla:
        return kQVDunlaType;
    case kPatternTypeTerrainPaint:
        return kQVTerrainPaintType;
    default:
        return 0;
    }
}

cQVPatternCatalog::cQVPatternCatalog() : cJBUnknownT(kServiceID_cQVPatternCatalog, kServicePriority_cQVPatternCatalog)
{
}

cQVPatternCatalog::~cQVPatternCatalog()
{
    ClearPatterns();
}

bool cQVPatternCatalog::Init()
{
    if (!cJBSystemService::Init()) {
        return false;
    }
    cIYXPersistResourceManager* const manager = YXPersistResourceManager();
    if (!manager) {
        return false;
    }
    const cJBAutoRefCount<cIYXPersistResourceFactory> factory =
        QVCreateObject<cIYXPersistResourceFactory>(kCLSID_cQVProductPatternFactory, kIID_cIYXPersistResourceFactory);
    if (!factory) {
        return false;
    }
    for (const uint32_t type : kPatternResourceTypes) {
        if (!manager->RegisterFactory(kCLSID_cQVProductPatternFactory, type, factory)) {
            return false;
        }
    }
    return true;
}

bool cQVPatternCatalog::Shutdown()
{
    ClearPatterns();
    return cJBSystemService::Shutdown();
}

// ---- Loading and listing -----------------------------------------------------------------------

uint32_t cQVPatternCatalog::LoadPatterns()
{
    mCount = 0;
    cIYXPersistResourceManager* const manager = YXPersistResourceManager();
    if (manager) {
        const cJBAutoRefCount<cPatternFilter> filter(new cPatternFilter());
        tYXPersistResourceKeyList keys;
        manager->GetResourceKeys(&keys, filter);
        for (const cYXPersistResourceKey& key : keys) {
            AddPatternResource(key);
        }
    }
    mLoaded = true;
    return mCount;
}

void cQVPatternCatalog::AddPatternResource(const cYXPersistResourceKey& key)
{
    cIYXPersistResourceManager* const manager = YXPersistResourceManager();
    void* answer = nullptr;
    if (!manager || !manager->GetResource(key, kIID_cIQVPatternEntryBase, &answer, 0, 0) || !answer) {
        return;
    }
    const cJBAutoRefCount<cIQVPatternEntryBase> entry(static_cast<cIQVPatternEntryBase*>(answer));
    entry->Release();
    const int32_t kind = entry->GetPatternType();
    const uint32_t instance = entry->GetKey().mInstance;
    // An entry whose "type" names another kind than its class does not
    // answer that kind's interface and is left out.
    switch (kind) {
    case kPatternTypeNone:
    case kPatternTypeFloor:
    case kPatternTypeWall: {
        const auto face = CatalogFace<cIQVProductPatternEntry>(entry, kIID_cIQVProductPatternEntry);
        if (!face) {
            return;
        }
        if (kind == kPatternTypeFloor) {
            mFloors[instance] = face;
        } else if (kind == kPatternTypeWall) {
            mWalls[instance] = face;
        }
        break;
    }
    case kPatternTypeRoof: {
        const auto face = CatalogFace<cIQVRoofPatternEntry>(entry, kIID_cIQVRoofPatternEntry);
        if (!face) {
            return;
        }
        mRoofs[instance] = face;
        break;
    }
    case kPatternTypeFence: {
        const auto face = CatalogFace<cIQVFenceEntry>(entry, kIID_cIQVFenceEntry);
        if (!face) {
            return;
        }
        mFences[instance] = face;
        break;
    }
    case kPatternTypeDunla: {
        const auto face = CatalogFace<cIQVDunlaEntry>(entry, kIID_cIQVDunlaEntry);
        if (!face) {
            return;
        }
        mDunlas[instance] = face;
        break;
    }
    case kPatternTypeTerrainPaint: {
        const auto face = CatalogFace<cIQVTerrainPaintEntry>(entry, kIID_cIQVTerrainPaintEntry);
        if (!face) {
            return;
        }
        mTerrainPaints[instance] = face;
        break;
    }
    default:
        return;
    }
    ++mCount;
}

void cQVPatternCatalog::EnsureLoaded()
{
    if (!mLoaded) {
        LoadPatterns();
    }
}

void cQVPatternCatalog::ClearPatterns()
{
    mFloors.clear();
    mWalls.clear();
    mRoofs.clear();
    mFences.clear();
    mDunlas.clear();
    mTerrainPaints.clear();
    mLoaded = false;
}

void cQVPatternCatalog::GetProductPatterns(std::vector<cIQVProductPatternEntry*>& out, int32_t kind)
{
    out.clear();
    if (kind != 0 && kind != 1) {
        return;
    }
    EnsureLoaded();
    CatalogList(kind == 0 ? mFloors : mWalls, out);
}

void cQVPatternCatalog::GetRoofPatterns(std::vector<cIQVRoofPatternEntry*>& out)
{
    out.clear();
    EnsureLoaded();
    CatalogList(mRoofs, out);
}

void cQVPatternCatalog::GetFences(std::vector<cIQVFenceEntry*>& out)
{
    out.clear();
    EnsureLoaded();
    CatalogList(mFences, out);
}

void cQVPatternCatalog::GetDunlaEntries(std::vector<cIQVDunlaEntry*>& out)
{
    out.clear();
    EnsureLoaded();
    CatalogList(mDunlas, out);
}

void cQVPatternCatalog::GetTerrainPaints(std::vector<cIQVTerrainPaintEntry*>& out)
{
    out.clear();
    EnsureLoaded();
    CatalogList(mTerrainPaints, out);
}

// ---- Saving and deleting -----------------------------------------------------------------------

bool cQVPatternCatalog::SavePattern(cIQVPatternEntryBase* entry, cIYXPersistDBSegment* segment)
{
    cIYXPersistResourceManager* const manager = YXPersistResourceManager();
    if (!entry || !manager) {
        return false;
    }
    cYXPersistResourceKey key = entry->GetKey();
    if (key.mInstance == 0) {
        cIYXFrameWork* const frameWork = YXFrameWork();
        cIYXCOM* const registry = frameWork ? frameWork->GetCOM() : nullptr;
        uint32_t fresh = 0;
        if (!registry || !registry->NewUniqueID(&fresh)) {
            return false;
        }
        key.mInstance = fresh;
    }
    if (key.mGroup == 0) {
        key.mGroup = kPatternGroupDefault;
    }
    if (const uint32_t type = QVPatternTypeOfKind(entry->GetPatternType())) {
        key.mType = type;
    }
    if (key.mType == 0) {
        return false;
    }
    cJBAutoRefCount<cIYXPersistDBSegment> target(segment);
    if (!target) {
        cIYXPersistDBSegment* found = nullptr;
        if (!manager->FindDBSegment(key, &found) || !found) {
            return false;
        }
        target = found;
        found->Release();
    }
    if (target->HasRecord(key)) {
        manager->RemoveCachedResource(key);
    }
    entry->SetKey(key);
    manager->RegisterResourceWithKey(key, entry);
    if (!manager->SaveResource(entry, key, target)) {
        return false;
    }
    target->Flush();
    return true;
}

bool cQVPatternCatalog::DeletePattern(cIQVPatternEntryBase* entry)
{
    cIYXPersistResourceManager* const manager = YXPersistResourceManager();
    if (!entry || !manager) {
        return false;
    }
    const cYXPersistResourceKey key = entry->GetKey();
    if (key.mInstance == 0 || key.mGroup == 0) {
        return false;
    }
    cIYXPersistDBSegment* found = nullptr;
    if (!manager->FindDBSegment(key, &found) || !found) {
        return false;
    }
    const cJBAutoRefCount<cIYXPersistDBSegment> segment(found);
    found->Release();
    cJBString path;
    segment->GetPath(path);
    // Only the player's own packages may go: a pattern in a shipped package
    // would take the whole package with it.
    if (path.IsEmpty() || !QVIsUserDataPath(path.ToChar())) {
        return false;
    }
    if (segment->IsOpen()) {
        segment->Close();
        if (!CatalogPathWritable(path)) {
            return false;
        }
        segment->Open(true, false);
    }
    manager->RemoveCachedResource(key);
    manager->UnregisterDBSegment(segment);
    segment->Close();
    return cJBFile::Remove(path);
}

void QVInstallPatternCatalog()
{
    QVCommonCOMDirector()->BindCls(kCLSID_cQVPatternCatalog, []() -> cIYXUnknown* {
        return static_cast<cIYXSystemService*>(new cQVPatternCatalog());
    });
}
