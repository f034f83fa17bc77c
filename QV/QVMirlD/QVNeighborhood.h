#pragma once

// The record of one neighbourhood, stored as ("NGBH", group, 1, 0): its size,
// terrain type, settings and options, and the inventories of the
// neighbourhood, its lots, families and neighbours. A sub-neighbourhood
// hands the shared inventories to its primary. The stored form starts with
// the tag, the version and a reserved word; the version is also given to
// the nested inventory readers as the stream's user data.

#include "QV/QVMirlD/QVInventory.h"
#include "QV/QVMirlD/QVLotInfo.h"
#include "QV/QVMirlD/QVNeighborhoodInfo.h"
#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Dranny/Base/YXPersistResource.h"

#include <cstdint>
#include <map>
#include <string>

constexpr uint32_t kCLSID_cQVNeighborhood = 0x4e474248;
constexpr uint32_t kIID_cIQVNeighborhood = 0x7aa51c46;
constexpr uint32_t kQVNeighborhoodTag = 0x4e474248;
constexpr int32_t kQVNeighborhoodVersion = 206;
constexpr int kQVNeighborhoodSettings = 16;

class cIQVNeighborhood : public cIYXSerializable {
public:
    // The options record; its meaning is its users'.
    struct tNeighborhoodOptions {
        bool flagA = false;
        bool flagB = false;
        int32_t valueC = 0;
        int32_t valueD = 0;
        int32_t valueE = 0;
        bool flagF = false;

        bool operator==(const tNeighborhoodOptions& other) const
        {
            return flagA == other.flagA && flagB == other.flagB && valueC == other.valueC &&
                   valueD == other.valueD && valueE == other.valueE && flagF == other.flagF;
        }
    };
    typedef std::map<int16_t, cJBAutoRefCount<cIQVInventory>> tInventoryMap;

    virtual bool IsFlagBit0Set() = 0;
    virtual void SetFlagBit0() = 0;
    virtual cIQVNeighborhood* GetPrimaryNeighborhood() = 0;
    virtual void SetPrimaryNeighborhood(cIQVNeighborhood* primary) = 0;
    virtual cIYXPersistResource* AsPersistResource() = 0;
    // The address of settings word [index]; callers pass 0 to 15.
    virtual int16_t* GetSettingRef(int32_t index) = 0;
    virtual void SetSetting(int32_t index, int16_t value) = 0;
    virtual cIQVInventory* GetNeighborhoodInventory() = 0;
    // Get or make the inventory of the id.
    virtual cIQVInventory* GetLotInventory(int16_t lotId) = 0;
    virtual cIQVInventory* GetFamilyInventory(int16_t familyId) = 0;
    virtual cIQVInventory* GetNeighborInventory(int16_t neighborId) = 0;
    virtual void ClearLotInventories() = 0;
    virtual void ClearFamilyInventories() = 0;
    virtual void ClearNeighborInventories() = 0;
    virtual const tInventoryMap& GetLotInventories() = 0;
    virtual const tInventoryMap& GetFamilyInventories() = 0;
    virtual const tInventoryMap& GetNeighborInventories() = 0;
    virtual int32_t GetExtraID() = 0;
    virtual void SetExtraID(int32_t id) = 0;
    virtual void GetOptions(tNeighborhoodOptions& out) = 0;
    virtual void SetOptions(const tNeighborhoodOptions& options) = 0;
    virtual void GetShortPair(int16_t& first, int16_t& second) = 0;
    virtual void SetShortPair(int16_t first, int16_t second) = 0;
    virtual void SetSize(uint32_t width, uint32_t height) = 0;
    virtual uint32_t GetWidth() = 0;
    virtual uint32_t GetHeight() = 0;
    virtual void SetTerrainType(const char* type) = 0;
    virtual const char* GetTerrainType() = 0;
    virtual uint8_t GetLotsFlag() = 0;
    virtual void SetLotsFlag(uint8_t flag) = 0;

protected:
    ~cIQVNeighborhood() = default;
};

JB_INTERFACE_ID(cIQVNeighborhood);

class cQVNeighborhood
    : public cJBUnknownT<cJBCountPlain,
                         cJBFace<cIQVNeighborhood, kIID_cIYXUnknown, kIID_cIQVNeighborhood, kIID_cIYXSerializable>,
                         cJBFace<cIYXPersistResource, kIID_cIYXPersistResource>> {
public:
    cQVNeighborhood();
    ~cQVNeighborhood() override;

    // Version 206.
    bool Write(cIYXOStream& stream) override;
    // Every older version; a negative inventory count, an inventory that
    // cannot be made or a stream that ends early fails at once.
    bool Read(cIYXIStream& stream) override;
    uint32_t GetClassID() override { return kCLSID_cQVNeighborhood; }

    bool IsFlagBit0Set() override { return (mFlags & 1u) != 0; }
    void SetFlagBit0() override { mFlags |= 1u; }
    cIQVNeighborhood* GetPrimaryNeighborhood() override { return mPrimary; }
    void SetPrimaryNeighborhood(cIQVNeighborhood* primary) override { mPrimary = primary; }
    cIYXPersistResource* AsPersistResource() override { return this; }
    int16_t* GetSettingRef(int32_t index) override { return &mSettings[index]; }
    void SetSetting(int32_t index, int16_t value) override { mSettings[index] = value; }
    cIQVInventory* GetNeighborhoodInventory() override;
    cIQVInventory* GetLotInventory(int16_t lotId) override;
    cIQVInventory* GetFamilyInventory(int16_t familyId) override;
    cIQVInventory* GetNeighborInventory(int16_t neighborId) override;
    void ClearLotInventories() override { mLotInventories.clear(); }
    void ClearFamilyInventories() override { mFamilyInventories.clear(); }
    void ClearNeighborInventories() override { mNeighborInventories.clear(); }
    const tInventoryMap& GetLotInventories() override { return mLotInventories; }
    const tInventoryMap& GetFamilyInventories() override;
    const tInventoryMap& GetNeighborInventories() override;
    int32_t GetExtraID() override { return mExtraID; }
    void SetExtraID(int32_t id) override { mExtraID = id; }
    void GetOptions(tNeighborhoodOptions& out) override { out = mOptions; }
    void SetOptions(const tNeighborhoodOptions& options) override { mOptions = options; }
    void GetShortPair(int16_t& first, int16_t& second) override;
    void SetShortPair(int16_t first, int16_t second) override;
    void SetSize(uint32_t width, uint32_t height) override;
    uint32_t GetWidth() override { return mWidth; }
    uint32_t GetHeight() override { return mHeight; }
    void SetTerrainType(const char* type) override { mTerrainType = type ? type : ""; }
    const char* GetTerrainType() override { return mTerrainType.c_str(); }
    uint8_t GetLotsFlag() override { return mLotsFlag; }
    void SetLotsFlag(uint8_t flag) override { mLotsFlag = flag; }

    cYXPersistResourceKey GetKey() override { return mKey; }
    bool SetKey(const cYXPersistResourceKey& key) override;
    uint32_t GetType() override { return mKey.mType; }
    uint32_t GetGroup() override { return mKey.mGroup; }
    uint32_t GetInstance() override { return mKey.mInstance; }
    bool SetType(uint32_t type) override;
    bool SetGroup(uint32_t group) override;
    bool SetInstance(uint32_t instance) override;
    uint32_t GetRefCount() override { return RefCount(); }

    // Makes the neighbourhood inventory when none is held and gives it the
    // primary's group, or the own one.
    void EnsureNeighborhoodInventory();
    uint32_t GetFlags() const { return mFlags; }

private:
    // An inventory of the kind and id made through the class registry; null
    // when the registry cannot make one.
    static cJBAutoRefCount<cIQVInventory> MakeInventory(int16_t kind, int16_t id);
    cIQVInventory* GetOrMakeInventory(tInventoryMap& map, int16_t kind, int16_t id, uint32_t group);
    bool ReadInventoryMap(cIYXIStream& stream, tInventoryMap& map, int16_t kind);
    static void WriteInventoryMap(cIYXOStream& stream, const tInventoryMap& map);

    int16_t mSettings[kQVNeighborhoodSettings] = {};
    uint32_t mWidth = 128;
    uint32_t mHeight = 128;
    std::string mTerrainType = "Temperate";
    tNeighborhoodOptions mOptions;
    int32_t mExtraID = 0;
    int16_t mShortFirst = 0;
    int16_t mShortSecond = 0;
    cJBAutoRefCount<cIQVInventory> mNeighborhoodInventory;
    tInventoryMap mLotInventories;
    tInventoryMap mFamilyInventories;
    tInventoryMap mNeighborInventories;
    cYXPersistResourceKey mKey;
    uint32_t mFlags = 1;
    uint8_t mLotsFlag = 0;
    cJBAutoRefCount<cIQVNeighborhood> mPrimary;
};
