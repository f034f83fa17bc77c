#pragma once

// The two records that describe a lot. The base lot information is the lot
// as a piece of land: size, road edges, front edge, type, name, description,
// flags and the terrain heights at its vertices. The lot information places
// a base in the neighbourhood: position, placed front edge, id, elevation,
// owner and a text of its own, and it finds or makes the lot's weather
// record and its localised name strings. Flag 0x20 of the base marks either
// record as changed since it was last saved.

#include "QV/QVMirlD/QVWeatherInfo.h"
#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Dranny/Base/YXPersistResource.h"

#include <cstdint>
#include <vector>

constexpr uint32_t kCLSID_cQVBaseLotInfo = 0x6c589723;
constexpr uint32_t kIID_cIQVBaseLotInfo = 0x6c58971c;
constexpr uint32_t kCLSID_cQVLotInfo = 0x0bf999e7;
constexpr uint32_t kIID_cIQVLotInfo = 0x6bf97e03;
constexpr uint16_t kQVBaseLotInfoVersion = 6;
constexpr uint16_t kQVLotInfoVersion = 14;
constexpr uint32_t kQVLotChangedFlag = 0x20;
constexpr uint32_t kQVLotEdgeZonesFlag = 0x80;
// The lot persist context of the game state controller.
constexpr uint32_t kQVLotPersistContext = 0x5058ffb2;
// The world database header's resource type.
constexpr uint32_t kQVWorldHeaderType = 0x49ff7d76;
// An elevation not computed yet: the most negative float.
constexpr float kQVLotElevationUnknown = -3.4028235e38f;

// Left, top, right, bottom in neighbourhood tiles.
struct sQVLotRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    bool operator==(const sQVLotRect& other) const
    {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }
};

class cIQVBaseLotInfo : public cIYXUnknown {
public:
    // Every field copied, key and flags included; the caller holds the one
    // reference.
    virtual cIQVBaseLotInfo* Clone() = 0;
    virtual void SetSize(uint32_t width, uint32_t depth) = 0;
    virtual void GetSize(uint32_t& width, uint32_t& depth) = 0;
    // The size less one tile per road edge.
    virtual void GetBuildableSize(uint32_t& width, uint32_t& depth) = 0;
    virtual void SetLotType(uint8_t type) = 0;
    virtual uint8_t GetLotType() = 0;
    virtual void SetFrontEdge(uint8_t edge) = 0;
    virtual uint8_t GetFrontEdge() = 0;
    virtual void SetRoadEdge(uint32_t edge, bool road) = 0;
    virtual bool HasRoadEdge(uint32_t edge) = 0;
    // Exactly (width + 1) x (depth + 1) values, or false with nothing changed.
    virtual bool SetElevations(const std::vector<float>& elevations) = 0;
    virtual bool GetElevations(std::vector<float>& out) = 0;
    virtual void SetName(const char* name) = 0;
    virtual void SetName(const cIYXString& name) = 0;
    virtual const cIYXString& GetName() = 0;
    virtual void SetDescription(const cIYXString& description) = 0;
    virtual const cIYXString& GetDescription() = 0;
    // Also marks changed.
    virtual void SetFlags(uint32_t mask) = 0;
    // Marks changed unless the mask is exactly the changed flag.
    virtual void ClearFlags(uint32_t mask) = 0;
    virtual bool HasFlags(uint32_t mask) = 0;
    virtual uint32_t GetFlags() = 0;
    virtual cIYXSerializable* AsSerializable() = 0;
    virtual cIYXPersistResource* AsPersistResource() = 0;

protected:
    ~cIQVBaseLotInfo() = default;
};

JB_INTERFACE_ID(cIQVBaseLotInfo);

class cIQVLotInfo : public cIYXUnknown {
public:
    virtual void SetBaseLotInfo(cIQVBaseLotInfo* base) = 0;
    // No reference added.
    virtual cIQVBaseLotInfo* GetBaseLotInfo() = 0;
    // A copy with a new base of the same values; group name, key and weather
    // stay behind.
    virtual cIQVLotInfo* Clone() = 0;
    virtual void SetGroupName(const char* name) = 0;
    virtual void SetGroupName(const cIYXString& name) = 0;
    virtual const cIYXString& GetGroupName() = 0;
    virtual void SetLocation(uint32_t x, uint32_t y) = 0;
    virtual void GetLocation(uint32_t& x, uint32_t& y) = 0;
    // The base size, swapped for an odd rotation.
    virtual void GetSize(uint32_t& width, uint32_t& depth) = 0;
    virtual void GetBounds(sQVLotRect& out) = 0;
    virtual void GetBuildableBounds(sQVLotRect& out) = 0;
    virtual void SetElevation(float elevation) = 0;
    virtual float GetElevation() = 0;
    virtual void SetLotID(int32_t lotId) = 0;
    virtual int32_t GetLotID() = 0;
    virtual const cIYXString& GetName() = 0;
    virtual void SetFrontEdge(uint8_t edge) = 0;
    virtual uint8_t GetFrontEdge() = 0;
    virtual uint32_t GetRotation() = 0;
    virtual cIYXSerializable* AsSerializable() = 0;
    virtual cIYXPersistResource* AsPersistResource() = 0;
    // True when the lot's group holds a world database header.
    virtual bool HasWorldData() = 0;
    virtual void SetExtraText(const cIYXString& text) = 0;
    virtual const cIYXString& GetExtraText() = 0;
    virtual bool SaveNameToStrings(uint32_t instance, uint32_t group) = 0;
    virtual bool LoadNameFromStrings(uint32_t instance, uint32_t group) = 0;
    virtual bool GetStringSet(uint32_t instance, uint32_t group, uint32_t iid, void** out) = 0;
    virtual uint8_t GetLotType() = 0;
    virtual int32_t GetLotOwner() = 0;
    virtual void SetLotOwner(int32_t owner) = 0;
    // The lot's weather record, found in the lot context or, when create is
    // set, made; reference added.
    virtual bool GetWeatherInfo(cIQVWeatherInfo** out, bool create) = 0;

protected:
    ~cIQVLotInfo() = default;
};

JB_INTERFACE_ID(cIQVLotInfo);

class cQVBaseLotInfo
    : public cJBUnknownT<cJBCountPlain, cJBFace<cIQVBaseLotInfo, kIID_cIYXUnknown, kIID_cIQVBaseLotInfo>,
                         cJBFace<cIYXSerializable, kIID_cIYXSerializable>,
                         cJBFace<cIYXPersistResource, kIID_cIYXPersistResource>> {
public:
    cQVBaseLotInfo();
    ~cQVBaseLotInfo() override;

    cIQVBaseLotInfo* Clone() override;
    void SetSize(uint32_t width, uint32_t depth) override;
    void GetSize(uint32_t& width, uint32_t& depth) override;
    void GetBuildableSize(uint32_t& width, uint32_t& depth) override;
    void SetLotType(uint8_t type) override;
    uint8_t GetLotType() override { return mLotType; }
    void SetFrontEdge(uint8_t edge) override;
    uint8_t GetFrontEdge() override { return mFrontEdge; }
    void SetRoadEdge(uint32_t edge, bool road) override;
    bool HasRoadEdge(uint32_t edge) override;
    bool SetElevations(const std::vector<float>& elevations) override;
    bool GetElevations(std::vector<float>& out) override;
    void SetName(const char* name) override;
    void SetName(const cIYXString& name) override;
    const cIYXString& GetName() override { return mName; }
    void SetDescription(const cIYXString& description) override;
    const cIYXString& GetDescription() override { return mDescription; }
    void SetFlags(uint32_t mask) override;
    void ClearFlags(uint32_t mask) override;
    bool HasFlags(uint32_t mask) override { return (mFlags & mask) == mask; }
    uint32_t GetFlags() override { return mFlags; }
    cIYXSerializable* AsSerializable() override { return this; }
    cIYXPersistResource* AsPersistResource() override { return this; }

    bool Write(cIYXOStream& stream) override;
    // Elevations are read one by one while the stream holds them: a count
    // beyond the bytes fails without reserving anything.
    bool Read(cIYXIStream& stream) override;
    uint32_t GetClassID() override { return kCLSID_cQVBaseLotInfo; }
    bool Describe(cIYXString& out);

    cYXPersistResourceKey GetKey() override { return mKey; }
    bool SetKey(const cYXPersistResourceKey& key) override;
    uint32_t GetType() override { return mKey.mType; }
    uint32_t GetGroup() override { return mKey.mGroup; }
    uint32_t GetInstance() override { return mKey.mInstance; }
    bool SetType(uint32_t type) override;
    bool SetGroup(uint32_t group) override;
    bool SetInstance(uint32_t instance) override;
    uint32_t GetRefCount() override { return RefCount(); }

    // (width + 1) x (depth + 1), in 64 bits.
    uint64_t VertexCount() const;

private:
    uint32_t mWidth = 0;
    uint32_t mDepth = 0;
    uint8_t mLotType = 0;
    uint8_t mRoadEdges = 0;
    uint8_t mFrontEdge = 0;
    cJBString mName;
    cJBString mDescription;
    uint32_t mFlags = 0;
    cYXPersistResourceKey mKey;
    std::vector<float> mElevations;
};

class cQVLotInfo
    : public cJBUnknownT<cJBCountPlain, cJBFace<cIQVLotInfo, kIID_cIYXUnknown, kIID_cIQVLotInfo>,
                         cJBFace<cIYXSerializable, kIID_cIYXSerializable>,
                         cJBFace<cIYXPersistResource, kIID_cIYXPersistResource>> {
public:
    cQVLotInfo();
    ~cQVLotInfo() override;

    void SetBaseLotInfo(cIQVBaseLotInfo* base) override;
    cIQVBaseLotInfo* GetBaseLotInfo() override { return mBase; }
    cIQVLotInfo* Clone() override;
    void SetGroupName(const char* name) override;
    void SetGroupName(const cIYXString& name) override;
    const cIYXString& GetGroupName() override { return mGroupName; }
    void SetLocation(uint32_t x, uint32_t y) override;
    void GetLocation(uint32_t& x, uint32_t& y) override;
    void GetSize(uint32_t& width, uint32_t& depth) override;
    void GetBounds(sQVLotRect& out) override;
    void GetBuildableBounds(sQVLotRect& out) override;
    void SetElevation(float elevation) override;
    float GetElevation() override;
    void SetLotID(int32_t lotId) override;
    int32_t GetLotID() override { return mLotID; }
    const cIYXString& GetName() override { return mBase->GetName(); }
    void SetFrontEdge(uint8_t edge) override;
    uint8_t GetFrontEdge() override { return mFrontEdge; }
    uint32_t GetRotation() override;
    cIYXSerializable* AsSerializable() override { return this; }
    cIYXPersistResource* AsPersistResource() override { return this; }
    bool HasWorldData() override;
    void SetExtraText(const cIYXString& text) override;
    const cIYXString& GetExtraText() override { return mExtraText; }
    bool SaveNameToStrings(uint32_t instance, uint32_t group) override;
    bool LoadNameFromStrings(uint32_t instance, uint32_t group) override;
    bool GetStringSet(uint32_t instance, uint32_t group, uint32_t iid, void** out) override;
    uint8_t GetLotType() override { return mBase->GetLotType(); }
    int32_t GetLotOwner() override { return mOwner; }
    void SetLotOwner(int32_t owner) override;
    bool GetWeatherInfo(cIQVWeatherInfo** out, bool create) override;

    bool Write(cIYXOStream& stream) override;
    bool Read(cIYXIStream& stream) override;
    uint32_t GetClassID() override { return kCLSID_cQVLotInfo; }
    bool Describe(cIYXString& out);

    cYXPersistResourceKey GetKey() override { return mKey; }
    bool SetKey(const cYXPersistResourceKey& key) override;
    uint32_t GetType() override { return mKey.mType; }
    uint32_t GetGroup() override { return mKey.mGroup; }
    uint32_t GetInstance() override { return mKey.mInstance; }
    bool SetType(uint32_t type) override;
    bool SetGroup(uint32_t group) override;
    bool SetInstance(uint32_t instance) override;
    uint32_t GetRefCount() override { return RefCount(); }

    // The key of the lot's name strings.
    static cYXPersistResourceKey NameStringsKey(uint32_t instance, uint32_t group);

private:
    void MarkChanged() { mBase->SetFlags(kQVLotChangedFlag); }

    uint32_t mX = 0;
    uint32_t mY = 0;
    cJBString mGroupName;
    float mElevation = kQVLotElevationUnknown;
    int32_t mLotID = -1;
    uint8_t mFrontEdge = 0;
    int32_t mOwner = 0;
    cJBString mExtraText;
    cYXPersistResourceKey mKey;
    cJBAutoRefCount<cIQVBaseLotInfo> mBase;
    cJBAutoRefCount<cIQVWeatherInfo> mWeather;
};
