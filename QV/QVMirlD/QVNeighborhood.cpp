#include "QV/QVMirlD/QVNeighborhood.h"

#include "YXFrame/Dranny/Base/JBVariant.h"
#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"

namespace {

constexpr int16_t kNhoodDefaultShortFirst = 8;

bool NhoodReadBool32(cIYXIStream& stream, bool& out)
{
    int32_t value = 0;
    const bool read = stream.GetSint32(value);
    out = value != 0;
    return read;
}

} // namespace

cQVNeighborhood::cQVNeighborhood()
{
    mMessageTypes.Add(kQVMsgFamilyRemoved);
    mMessageTypes.Add(kQVMsgLotRemoving);
    mMessageTypes.Add(kQVMsgNeighborRemoved);
}

cQVNeighborhood::~cQVNeighborhood()
{
    // The message server must not keep delivering to a record that is gone.
    if (mInitialised) {
        mMessageTypes.RemoveNotifications(this, nullptr);
    }
}

// ---- Inventories ----------------------------------------------------------------------------------------

cJBAutoRefCount<cIQVInventory> cQVNeighborhood::MakeInventory(int16_t kind, int16_t id)
{
    cJBAutoRefCount<cIQVInventory> result;
    cIYXCOM* const registry = YXCOM();
    cIQVInventory* made = nullptr;
    if (registry &&
        registry->GetClassObject(kCLSID_cQVInventory, kIID_cIQVInventory, reinterpret_cast<void**>(&made)) &&
        made) {
        result = made;
        made->Release();
        result->SetOwner(kind, id);
    }
    return result;
}

void cQVNeighborhood::EnsureNeighborhoodInventory()
{
    if (!mNeighborhoodInventory) {
        mNeighborhoodInventory = MakeInventory(kQVInventoryGlobal, 0);
    }
    if (!mNeighborhoodInventory) {
        return;
    }
    const uint32_t group = mPrimary ? mPrimary->AsPersistResource()->GetGroup() : mKey.mGroup;
    if (group != 0) {
        mNeighborhoodInventory->SetDataGroup(group);
    }
}

cIQVInventory* cQVNeighborhood::GetNeighborhoodInventory()
{
    return mPrimary ? mPrimary->GetNeighborhoodInventory() : static_cast<cIQVInventory*>(mNeighborhoodInventory);
}

cIQVInventory* cQVNeighborhood::GetOrMakeInventory(tInventoryMap& map, int16_t kind, int16_t id, uint32_t group)
{
    const auto found = map.find(id);
    if (found != map.end()) {
        return static_cast<cIQVInventory*>(found->second);
    }
    // The entry is stored even when the registry fails, so callers check
    // for none.
    cJBAutoRefCount<cIQVInventory>& entry = map[id];
    entry = MakeInventory(kind, id);
    if (entry && group != 0) {
        entry->SetDataGroup(group);
    }
    return entry;
}

cIQVInventory* cQVNeighborhood::GetLotInventory(int16_t lotId)
{
    if (mLotInventories.count(lotId) == 0) {
        if (lotId == 0 && mPrimary) {
            return mPrimary->GetLotInventory(lotId);
        }
        // A lot of another neighbourhood of the group is answered by the
        // record that owns it.
        if (lotId != 0 && mGroupData && mLotsByID.count(lotId) == 0) {
            return mGroupData->GetLotInventory(lotId);
        }
    }
    return GetOrMakeInventory(mLotInventories, kQVInventoryLot, lotId, mKey.mGroup);
}

cIQVInventory* cQVNeighborhood::GetFamilyInventory(int16_t familyId)
{
    if (mPrimary) {
        return mPrimary->GetFamilyInventory(familyId);
    }
    return GetOrMakeInventory(mFamilyInventories, kQVInventoryFamily, familyId, mKey.mGroup);
}

cIQVInventory* cQVNeighborhood::GetNeighborInventory(int16_t neighborId)
{
    if (mPrimary) {
        return mPrimary->GetNeighborInventory(neighborId);
    }
    // The inventory's objects live with the neighbour's character data.
    return GetOrMakeInventory(mNeighborInventories, kQVInventoryNeighbor, neighborId, NeighborDataGroup(neighborId));
}

const cIQVNeighborhood::tInventoryMap& cQVNeighborhood::GetFamilyInventories()
{
    return mPrimary ? mPrimary->GetFamilyInventories() : mFamilyInventories;
}

const cIQVNeighborhood::tInventoryMap& cQVNeighborhood::GetNeighborInventories()
{
    return mPrimary ? mPrimary->GetNeighborInventories() : mNeighborInventories;
}

// ---- Plain values ---------------------------------------------------------------------------------------

void cQVNeighborhood::GetShortPair(int16_t& first, int16_t& second)
{
    first = mShortFirst;
    second = mShortSecond;
}

void cQVNeighborhood::SetShortPair(int16_t first, int16_t second)
{
    mShortFirst = first;
    mShortSecond = second;
}

void cQVNeighborhood::SetSize(uint32_t width, uint32_t height)
{
    mWidth = width;
    mHeight = height;
}

bool cQVNeighborhood::SetKey(const cYXPersistResourceKey& key)
{
    mKey = key;
    return true;
}

bool cQVNeighborhood::SetType(uint32_t type)
{
    mKey.mType = type;
    return true;
}

bool cQVNeighborhood::SetGroup(uint32_t group)
{
    mKey.mGroup = group;
    return true;
}

bool cQVNeighborhood::SetInstance(uint32_t instance)
{
    mKey.mInstance = instance;
    return true;
}

// ---- Stored form ----------------------------------------------------------------------------------------

void cQVNeighborhood::WriteInventoryMap(cIYXOStream& stream, const tInventoryMap& map)
{
    stream.SetSint32(static_cast<int32_t>(map.size()));
    for (const auto& entry : map) {
        stream.SetSint32(entry.first);
        // An entry the registry could not fill is written empty, so the
        // count and the entries stay in step.
        if (entry.second) {
            entry.second->Write(stream);
        } else {
            const cJBAutoRefCount<cIQVInventory> empty = MakeInventory(kQVInventoryLot, entry.first);
            if (empty) {
                empty->Write(stream);
            }
        }
    }
}

bool cQVNeighborhood::Write(cIYXOStream& stream)
{
    stream.SetUint32(kQVNeighborhoodTag);
    stream.SetUint32(static_cast<uint32_t>(kQVNeighborhoodVersion));
    stream.SetUint32(0);
    stream.SetUserData(new cJBVariant(static_cast<uint32_t>(kQVNeighborhoodVersion)));
    stream.SetSint16(mShortFirst);
    stream.SetSint16(mShortSecond);
    stream.SetSint32(mOptions.flagA ? 1 : 0);
    stream.SetSint32(mOptions.flagB ? 1 : 0);
    stream.SetSint32(mOptions.valueD);
    stream.SetSint32(mOptions.valueC);
    stream.SetSint32(mOptions.valueE);
    stream.SetSint32(mOptions.flagF ? 1 : 0);
    stream.SetSint32(mExtraID);
    stream.SetUint32(mWidth);
    stream.SetUint32(mHeight);
    stream.SetString(mTerrainType.c_str());
    for (const int16_t setting : mSettings) {
        stream.SetSint16(setting);
    }
    EnsureNeighborhoodInventory();
    if (mNeighborhoodInventory) {
        mNeighborhoodInventory->Write(stream);
    }
    WriteInventoryMap(stream, mLotInventories);
    WriteInventoryMap(stream, mFamilyInventories);
    WriteInventoryMap(stream, mNeighborInventories);
    stream.SetUint8(mLotsFlag);
    stream.SetUint32(mFlags);
    return !stream.HasError();
}

bool cQVNeighborhood::ReadInventoryMap(cIYXIStream& stream, tInventoryMap& map, int16_t kind)
{
    map.clear();
    int32_t count = 0;
    if (!stream.GetSint32(count) || count < 0) {
        return false;
    }
    // The count only bounds the loop: every entry must read whole, and the
    // first that does not ends the read.
    for (int32_t index = 0; index < count; ++index) {
        int32_t key = 0;
        if (!stream.GetSint32(key)) {
            return false;
        }
        const int16_t id = static_cast<int16_t>(key);
        cJBAutoRefCount<cIQVInventory> inventory = MakeInventory(kind, id);
        if (!inventory || !inventory->Read(stream) || stream.HasError()) {
            return false;
        }
        map[id] = inventory;
    }
    return true;
}

bool cQVNeighborhood::Read(cIYXIStream& stream)
{
    uint32_t tag = 0;
    int32_t version = 0;
    uint32_t reserved = 0;
    if (!stream.GetUint32(tag) || !stream.GetSint32(version) || !stream.GetUint32(reserved)) {
        return false;
    }
    stream.SetUserData(new cJBVariant(static_cast<uint32_t>(version)));
    EnsureNeighborhoodInventory();
    if (version > 205) {
        stream.GetSint16(mShortFirst);
        stream.GetSint16(mShortSecond);
    } else {
        mShortFirst = kNhoodDefaultShortFirst;
        mShortSecond = 0;
    }
    if (version > 204) {
        NhoodReadBool32(stream, mOptions.flagA);
        NhoodReadBool32(stream, mOptions.flagB);
        stream.GetSint32(mOptions.valueD);
        stream.GetSint32(mOptions.valueC);
        stream.GetSint32(mOptions.valueE);
        NhoodReadBool32(stream, mOptions.flagF);
    } else {
        mOptions = tNeighborhoodOptions();
    }
    if (version > 203) {
        stream.GetSint32(mExtraID);
    } else {
        mExtraID = -1;
    }
    if (version > 106) {
        stream.GetUint32(mWidth);
        stream.GetUint32(mHeight);
    }
    if (version > 109) {
        cJBString terrain;
        if (stream.GetYXString(terrain)) {
            mTerrainType = terrain.ToChar();
        }
    }
    const int settings = version > 19 ? kQVNeighborhoodSettings : 1;
    for (int index = 0; index < settings; ++index) {
        stream.GetSint16(mSettings[index]);
    }
    if (stream.HasError()) {
        return false;
    }
    if (version > 101) {
        if (!mNeighborhoodInventory || !mNeighborhoodInventory->Read(stream) || stream.HasError() ||
            !ReadInventoryMap(stream, mLotInventories, kQVInventoryLot) ||
            !ReadInventoryMap(stream, mFamilyInventories, kQVInventoryFamily) ||
            !ReadInventoryMap(stream, mNeighborInventories, kQVInventoryNeighbor)) {
            return false;
        }
    }
    if (version > 110) {
        uint8_t lotsFlag = 0;
        stream.GetUint8(lotsFlag);
        mLotsFlag = lotsFlag != 0 ? 1 : 0;
    }
    if (version < 112) {
        mFlags = 0;
    } else {
        stream.GetUint32(mFlags);
    }
    return !stream.HasError();
}
