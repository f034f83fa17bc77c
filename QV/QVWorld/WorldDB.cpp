#include "QV/QVWorld/WorldDB.h"

#include "QV/QVWorld/WorldDBMessages.h"
#include "QVCommon/QVCommon/QVAppFWLinks.h"
#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"
#include "YXFrame/Dranny/PropertySets/YXTypedValue.h"

#include <algorithm>
#include <limits>

namespace nQVWorld {

namespace {

tRepairTileObjectListsHook gRepairTileObjectLists = nullptr;

const char kUnevenTilesFloorableName[] = "unevenTilesFloorable";
const char kMaxTerrainGradeName[] = "maxTerrainGrade";

// The framework's service asked for iid, with one reference; null without
// a framework or such a service.
template <class T>
T* FindFrameworkService(uint32_t serviceId, uint32_t iid)
{
    cIYXFrameWork* const frameWork = YXFrameWork();
    void* service = nullptr;
    if (!frameWork || !frameWork->GetSystemService(serviceId, iid, &service)) {
        return nullptr;
    }
    return static_cast<T*>(service);
}

// Holds a service found with FindFrameworkService without a second
// reference.
template <class T>
void TakeService(cJBAutoRefCount<T>& holder, T* found)
{
    holder = found;
    if (found) {
        found->Release();
    }
}

// Makes a manager by class id through the class registry and starts it; a
// class that cannot be made leaves the holder null.
template <class T>
void CreateManager(cJBAutoRefCount<T>& holder, uint32_t classId)
{
    holder = nullptr;
    cIYXCOM* const registry = YXCOM();
    void* made = nullptr;
    if (!registry || !registry->GetClassObject(classId, JBInterfaceID(cJBInterfaceTag<T>()), &made) || !made) {
        return;
    }
    TakeService(holder, static_cast<T*>(made));
    holder->Init();
}

template <class T>
void ShutdownManager(cJBAutoRefCount<T>& holder)
{
    if (holder) {
        holder->Shutdown();
    }
    holder = nullptr;
}

} // namespace

void SetRepairTileObjectListsHook(tRepairTileObjectListsHook hook)
{
    gRepairTileObjectLists = hook;
}

// ---- Element encodings -------------------------------------------------------------------------

bool operator==(const cWorldDB::cFloorPatternStorageTile& a, const cWorldDB::cFloorPatternStorageTile& b)
{
    return std::equal(a.index, a.index + 4, b.index);
}

bool WriteWorldElement(cIYXOStream& stream, const cWorldDB::cFloorPatternStorageTile& tile)
{
    bool written = true;
    for (const uint16_t index : tile.index) {
        written = stream.SetUint16(index) && written;
    }
    return written;
}

bool ReadWorldElement(cIYXIStream& stream, cWorldDB::cFloorPatternStorageTile& tile)
{
    for (uint16_t& index : tile.index) {
        if (!stream.GetUint16(index)) {
            return false;
        }
    }
    return true;
}

bool WriteWorldElement(cIYXOStream& stream, const cWorldDB::cFloorPatternRotationTile& tile)
{
    return stream.SetUint16(tile.word);
}

bool ReadWorldElement(cIYXIStream& stream, cWorldDB::cFloorPatternRotationTile& tile)
{
    return stream.GetUint16(tile.word);
}

bool WriteWorldElement(cIYXOStream& stream, const cWorldDB::cFloorVisibilityTile& tile)
{
    bool written = true;
    for (const uint8_t visible : tile.visible) {
        written = stream.SetUint8(visible) && written;
    }
    return written;
}

bool ReadWorldElement(cIYXIStream& stream, cWorldDB::cFloorVisibilityTile& tile)
{
    for (uint8_t& visible : tile.visible) {
        if (!stream.GetUint8(visible)) {
            return false;
        }
    }
    return true;
}

bool WriteWorldElement(cIYXOStream& stream, const cWorldDB::cDeckFoundationMarkerTile& tile)
{
    bool written = true;
    for (const int32_t marker : tile.marker) {
        written = stream.SetSint32(marker) && written;
    }
    return written;
}

bool ReadWorldElement(cIYXIStream& stream, cWorldDB::cDeckFoundationMarkerTile& tile)
{
    for (int32_t& marker : tile.marker) {
        if (!stream.GetSint32(marker)) {
            return false;
        }
    }
    return true;
}

// ---- The service -------------------------------------------------------------------------------

cWorldDB::cWorldDB() : cJBUnknownT(kServiceID_cWorldDB, kServicePriority_cWorldDB)
{
    mMessageTypes.Add(kMsgLotObjectsCreated);
    mStringPool = new cQVStringPool();
    CreateStores();
}

cWorldDB::~cWorldDB() = default;

void* cWorldDB::FindInterface(uint32_t iid)
{
    if (iid == kClassID_cWorldDB) {
        return static_cast<void*>(this);
    }
    return cJBUnknownT::FindInterface(iid);
}

int32_t cWorldDB::CountOf(int32_t minimum, int32_t maximum)
{
    const int64_t count = static_cast<int64_t>(maximum) - minimum + 1;
    return static_cast<int32_t>(std::clamp<int64_t>(count, 0, std::numeric_limits<int32_t>::max()));
}

int32_t cWorldDB::Relative(int32_t value, int32_t minimum)
{
    const int64_t relative = static_cast<int64_t>(value) - minimum;
    return static_cast<int32_t>(std::clamp<int64_t>(relative, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

void cWorldDB::CreateStores()
{
    mFloorPatterns = new c3DArray<cFloorPatternStorageTile>();
    mFloorRotations = new c3DArray<cFloorPatternRotationTile>();
    mFloorElevations = new c3DArray<float>(0.0f);
    mFloorVisibility = new c3DArray<cFloorVisibilityTile>();
    mTileFlags = new c3DArray<uint8_t>(0);
    mObjectLists = new c3DArray<tObjectList>();
    mVertexObjects = new cVertexLayer();
    mFloorPatternNames = new tPatternNames(mStringPool, true);
    mDeckFoundationMarkers = new c3DArray<cDeckFoundationMarkerTile>();
    mAwnings = new c3DArray<cAwningTile>();
}

bool cWorldDB::Init()
{
    // The message types the service listens to.
    TakeService(mMessageServer,
                FindFrameworkService<cIYXMessageServer2>(kServiceID_cYXMessageServer2, kIID_cIYXMessageServer2));
    if (mMessageServer) {
        mMessageTypes.AddNotifications(this, mMessageServer);
    }
    // The tunables.
    RegisterTunables();
    // The names of the floor patterns live in the game's string pool when
    // the registry can make one; otherwise in the service's own.
    void* pool = nullptr;
    cIYXCOM* const registry = YXCOM();
    if (registry && registry->GetClassObject(kCLSID_cQVStringPool, kIID_cIQVStringPool, &pool) && pool) {
        TakeService(mStringPool, static_cast<cIQVStringPool*>(pool));
    }
    // 3 and 5. Empty stores, the location index and the name table.
    CreateStores();
    // 4 and 6. The managers.
    CreateManagers();
    mInitialised = true;
    return true;
}

bool cWorldDB::Shutdown()
{
    mInitialised = false;
    if (mMessageServer) {
        mMessageTypes.RemoveNotifications(this, mMessageServer);
    }
    WithdrawTunables();
    ShutdownManagers();
    // Dropping a store leaves an empty one in its place: the operations
    // keep answering from empty stores.
    CreateStores();
    mObjectTiles.clear();
    mObjectsPlaced = false;
    mMessageServer = nullptr;
    return true;
}

void cWorldDB::CreateManagers()
{
    CreateManager(mTerrain, kCLSID_cWorldTerrain);
    CreateManager(mRoofs, kCLSID_cWorldRoof);
    CreateManager(mPools, kCLSID_cWorldPool);
    CreateManager(mCurvedPools, kCLSID_cWorldCurvedPool);
    CreateManager(mPartitions, kCLSID_cPartitionManager);
    CreateManager(mOutsideSupport, kCLSID_cWorldOutsideSupport);
}

void cWorldDB::ShutdownManagers()
{
    ShutdownManager(mTerrain);
    ShutdownManager(mRoofs);
    ShutdownManager(mPools);
    ShutdownManager(mCurvedPools);
    ShutdownManager(mPartitions);
    ShutdownManager(mOutsideSupport);
}

void cWorldDB::RegisterTunables()
{
    TakeService(mPropertyManager, FindFrameworkService<cIYXPropertyManagerString>(kServiceID_cYXPropertyManager,
                                                                                  kIID_cIYXPropertyManagerString));
    if (!mPropertyManager) {
        return;
    }
    AnyBoolean floorable(true);
    AnyUint32 grade(5);
    mPropertyManager->AddNotification(this, kPropertyUnevenTilesFloorable, ibasic_string(kUnevenTilesFloorableName),
                                      &floorable);
    mPropertyManager->AddNotification(this, kPropertyMaxTerrainGrade, ibasic_string(kMaxTerrainGradeName), &grade);
}

void cWorldDB::WithdrawTunables()
{
    if (!mPropertyManager) {
        return;
    }
    mPropertyManager->RemoveNotification(this, kPropertyUnevenTilesFloorable,
                                         ibasic_string(kUnevenTilesFloorableName));
    mPropertyManager->RemoveNotification(this, kPropertyMaxTerrainGrade, ibasic_string(kMaxTerrainGradeName));
    mPropertyManager = nullptr;
}

void cWorldDB::ReadTunable(cIYXMessage2* message)
{
    const cJBAutoRefCount<cIYXMessage2Standard> standard =
        YXCOM_Interface<cIYXMessage2, cIYXMessage2Standard>(message, kIID_cIYXMessage2Standard);
    if (!standard || !standard->HasData2() || !standard->GetVoid2()) {
        return;
    }
    const cIYXAny& value = *static_cast<const cIYXAny*>(standard->GetVoid2());
    // Assign refuses a holder of another type, so a value of the wrong
    // type leaves the member as it was.
    if (message->GetType() == kPropertyUnevenTilesFloorable) {
        AnyBoolean floorable;
        if (floorable.Assign(value)) {
            mUnevenTilesFloorable = floorable.mValue;
        }
    } else {
        AnyUint32 grade;
        if (grade.Assign(value)) {
            mMaxTerrainGrade = grade.mValue;
        }
    }
}

bool cWorldDB::DoMessage(cIYXMessage2* message)
{
    const cJBAutoRefCount<cIYXMessage2> asMessage = YXCOM_Interface<cIYXMessage2, cIYXMessage2>(message, kIID_cIYXMessage2);
    if (!asMessage) {
        return false;
    }
    const uint32_t type = asMessage->GetType();
    if (type == kPropertyUnevenTilesFloorable || type == kPropertyMaxTerrainGrade) {
        ReadTunable(asMessage);
    } else if (type == kMsgLotObjectsCreated) {
        if (!mObjectsPlaced) {
            // The same message goes out again under the new type, and keeps
            // that type afterwards.
            asMessage->SetType(kMsgWorldObjectsPlaced);
            if (mMessageServer) {
                mMessageServer->MessageSend(asMessage);
            }
            mObjectsPlaced = true;
        }
        if (gRepairTileObjectLists) {
            gRepairTileObjectLists();
        }
    }
    return true;
}

// ---- Bounds and levels -------------------------------------------------------------------------

void cWorldDB::SetLotBounds(int32_t minX, int32_t minY, int32_t maxX, int32_t maxY)
{
    mMinX = minX;
    mMinY = minY;
    mMaxX = maxX;
    mMaxY = maxY;
    if (mPartitions) {
        mPartitions->SetBounds(minX, minY, maxX, maxY);
    }
    const int32_t tilesX = GetTileCountX();
    const int32_t tilesY = GetTileCountY();
    const int32_t levels = GetLevelCount();
    if (mTerrain) {
        mTerrain->Resize(tilesX, tilesY);
    }
    mFloorPatterns->Resize(tilesX, tilesY, levels);
    mFloorRotations->Resize(tilesX, tilesY, levels);
    mFloorVisibility->Resize(tilesX, tilesY, levels);
    mTileFlags->Resize(tilesX, tilesY, levels);
    mObjectLists->Resize(tilesX, tilesY, levels);
    mAwnings->Resize(tilesX, tilesY, levels);
    mFloorElevations->Resize(tilesX + 1, tilesY + 1, levels);
    mDeckFoundationMarkers->Resize(tilesX, tilesY, levels - 1);
    if (mPartitions) {
        mPartitions->Resize();
    }
}

void cWorldDB::SetLevelRange(int32_t minLevel, int32_t maxLevel)
{
    // Levels added or removed at the bottom, then at the top.
    if (minLevel != mMinLevel) {
        AddLevelsToWorld(static_cast<int32_t>(static_cast<int64_t>(mMinLevel) - minLevel), false);
    }
    if (maxLevel != mMaxLevel) {
        AddLevelsToWorld(static_cast<int32_t>(static_cast<int64_t>(maxLevel) - mMaxLevel), true);
    }
    // The new range.
    mMinLevel = minLevel;
    mMaxLevel = maxLevel;
    if (mPartitions) {
        mPartitions->SetLevelRange(minLevel, maxLevel);
    }
    // Announced whether or not the world is loaded.
    cWorldChangeMessage(mMessageServer, nullptr).Deliver(kMsgWorldLevelsChanged);
}

void cWorldDB::AddLevelsToWorld(int32_t count, bool atTop)
{
    const int32_t oldLevels = mTileFlags->SizeLevels();
    mFloorPatterns->AddLevels(count, atTop);
    mFloorRotations->AddLevels(count, atTop);
    mFloorElevations->AddLevels(count, atTop);
    mFloorVisibility->AddLevels(count, atTop);
    mTileFlags->AddLevels(count, atTop);
    mObjectLists->AddLevels(count, atTop);
    mDeckFoundationMarkers->AddLevels(count, atTop);
    mAwnings->AddLevels(count, atTop);
    if (mPartitions) {
        mPartitions->AddLevels(count, atTop);
    }
    if (count >= 1) {
        CopyNewLevels(count, atTop, oldLevels);
    }
}

void cWorldDB::CopyNewLevels(int32_t count, bool atTop, int32_t oldLevels)
{
    if (oldLevels <= 0) {
        return;
    }
    // The new levels, outward from the old ones: each takes the tile flags of
    // the old edge level and the elevations of its inner neighbour, one
    // level height further out.
    const int32_t edge = atTop ? oldLevels - 1 : count;
    const int32_t step = atTop ? 1 : -1;
    const float rise = atTop ? kLevelHeight : -kLevelHeight;
    for (int32_t offset = 1; offset <= count; ++offset) {
        const int32_t level = edge + step * offset;
        const int32_t inner = level - step;
        for (int32_t x = 0; x < mTileFlags->SizeX(); ++x) {
            for (int32_t y = 0; y < mTileFlags->SizeY(); ++y) {
                mTileFlags->Set(x, y, level, mTileFlags->Get(x, y, edge));
            }
        }
        for (int32_t x = 0; x < mFloorElevations->SizeX(); ++x) {
            for (int32_t y = 0; y < mFloorElevations->SizeY(); ++y) {
                mFloorElevations->Set(x, y, level, mFloorElevations->Get(x, y, inner) + rise);
            }
        }
    }
}

bool cWorldDB::Reset()
{
    mLoaded = false;
    Shutdown();
    Init();
    return true;
}

// A whole lot's records are written and read by the lot load and save
// sequences, which build on this service; on their own these answer false.
bool cWorldDB::Save(cIYXPersistDBSegment*)
{
    return false;
}

bool cWorldDB::Load(cIYXPersistDBSegment*, cIYXUnknown*)
{
    return false;
}

bool cWorldDB::CreateNew(cIYXUnknown*, cIYXPersistDBSegment*, int32_t)
{
    return false;
}

// ---- The header record -------------------------------------------------------------------------

bool cWorldDB::Write(cIYXOStream& stream)
{
    bool written = WriteWorldRecordHeader(stream, kClassID_cWorldDB, kWorldDBVersion, "cWorldDB");
    for (const int32_t bound : {mMinX, mMinY, mMinLevel, mMaxX, mMaxY, mMaxLevel}) {
        written = stream.SetSint32(bound) && written;
    }
    const bool withText = mHasLotText;
    written = stream.SetSint32(withText ? 1 : 0) && written;
    if (withText) {
        written = stream.SetString(mLotText.ToChar()) && written;
    }
    return written && !stream.HasError();
}

bool cWorldDB::Read(cIYXIStream& stream)
{
    uint32_t classId = 0;
    uint32_t version = 0;
    cJBString name;
    if (!stream.GetUint32(classId) || classId != kClassID_cWorldDB || !stream.GetUint32(version) || version < 1 ||
        version > kWorldDBVersion || !stream.GetYXString(name)) {
        return false;
    }
    int32_t bounds[6] = {0, 0, 0, -1, -1, 0};
    if (version == 1) {
        int32_t sizes[3] = {0, 0, 0};
        for (int32_t& size : sizes) {
            // A negative size describes no lot: the record is damaged.
            if (!stream.GetSint32(size) || size < 0) {
                return false;
            }
        }
        for (int index = 0; index < 3; ++index) {
            bounds[3 + index] = sizes[index] - 1;
        }
    } else {
        for (int32_t& bound : bounds) {
            if (!stream.GetSint32(bound)) {
                return false;
            }
        }
    }
    bool hasText = mHasLotText;
    cJBString text = mLotText;
    if (version >= 4) {
        int32_t word = 0;
        if (!stream.GetSint32(word)) {
            return false;
        }
        hasText = word == 1;
        if (hasText && !stream.GetYXString(text)) {
            return false;
        }
    }
    if (stream.HasError()) {
        return false;
    }
    mMinX = bounds[0];
    mMinY = bounds[1];
    mMinLevel = bounds[2];
    mMaxX = bounds[3];
    mMaxY = bounds[4];
    mMaxLevel = bounds[5];
    mHasLotText = hasText;
    mLotText = text;
    return true;
}

// ---- Reaching the service ----------------------------------------------------------------------

cIWorldDB* WorldDB()
{
    return YXCachedService<cIWorldDB, kServiceID_cWorldDB, kIID_cIWorldDB>();
}

cIYXSystemService* BuildWorldDatabase()
{
    cWorldDB* const service = new cWorldDB();
    service->AddRef();
    return service;
}

void QVWorldInstallModule()
{
    QVAppFWLinks().buildWorldDatabase = BuildWorldDatabase;
}

} // namespace nQVWorld
