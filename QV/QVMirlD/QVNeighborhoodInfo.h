#pragma once

// The description of one neighbourhood, owned or shipped as a template: its
// names, id, type, flags, the product it needs, the season of each of its
// four quadrants and, on demand, its weather record. The record is stored in
// the neighbourhood's package under (0xAC8A7A2E, group, 1, 0); its display
// name and description live beside it in a string set, not in the record.

#include "QV/QVMirlD/QVWeatherInfo.h"
#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Dranny/Base/YXPersistResource.h"

#include <cstdint>

constexpr uint32_t kCLSID_cQVNeighborhoodInfo = 0xac8a7a2e;
constexpr uint32_t kIID_cIQVNeighborhoodInfo = 0xac8a7a29;
constexpr uint32_t kQVNeighborhoodInfoVersion = 10;
// The product level of this system; records from a higher one are refused.
constexpr uint32_t kQVNeighborhoodProductLevel = 7;
// The neighbourhood persist context of the game state controller.
constexpr uint32_t kQVNeighborhoodPersistContext = 0xd0590041;

class cIQVNeighborhoodInfo : public cIYXUnknown {
public:
    // 0 "unknown", 1 "primary", 2 "university", 3 "downtown", 4 "suburb".
    typedef uint32_t tNeighborhoodType;

    virtual void SetDisplayName(const char* name) = 0;
    virtual const cJBString& GetDisplayName() = 0;
    virtual void SetDescription(const char* text) = 0;
    virtual const cJBString& GetDescription() = 0;
    virtual void SetGroupName(const char* name) = 0;
    virtual const cJBString& GetGroupName() = 0;
    virtual void SetSecondaryName(const char* name) = 0;
    virtual const cJBString& GetSecondaryName() = 0;
    virtual void SetID(int32_t id) = 0;
    virtual int32_t GetID() = 0;
    // Sets or clears the bits.
    virtual void SetFlags(uint32_t bits, bool on) = 0;
    // True when every one of the bits is set.
    virtual bool HasFlags(uint32_t bits) = 0;
    // The display name or the group name, case ignored.
    virtual bool MatchesName(const char* name) = 0;
    virtual bool HasID(int32_t id) = 0;
    virtual void SetNeighborhoodType(tNeighborhoodType type) = 0;
    virtual tNeighborhoodType GetNeighborhoodType() = 0;
    virtual void SetTypeVariant(uint32_t variant) = 0;
    virtual uint32_t GetTypeVariant() = 0;
    virtual void SetRequiredProduct(uint32_t product) = 0;
    virtual uint32_t GetRequiredProduct() = 0;
    // No reference added.
    virtual cIYXSerializable* AsSerializable() = 0;
    virtual cIYXPersistResource* AsPersistResource() = 0;
    // The display name and description from the stored string set.
    virtual bool LoadStrings() = 0;
    // Drops the weather record and the cached resources of this record.
    virtual bool Unload() = 0;
    // Saves the record and its string set.
    virtual bool SaveWithStrings() = 0;
    // The weather record, made on first use; reference added.
    virtual bool GetWeatherInfo(cIQVWeatherInfo** out) = 0;
    // 1 for a quadrant outside 0-3.
    virtual int32_t GetSeasonOfQuadrant(int32_t quadrant) = 0;
    // Stored only for a season of at most 3 and a quadrant within 0-3.
    virtual void SetSeasonOfQuadrant(int32_t season, int32_t quadrant) = 0;

protected:
    ~cIQVNeighborhoodInfo() = default;
};

JB_INTERFACE_ID(cIQVNeighborhoodInfo);

// Selects neighbourhood records, such as templates.
class cIQVNeighborhoodInfoFilter {
public:
    virtual bool Accept(const cIQVNeighborhoodInfo* info) = 0;

protected:
    ~cIQVNeighborhoodInfoFilter() = default;
};

class cQVNeighborhoodInfo
    : public cJBUnknownT<cJBCountPlain,
                         cJBFace<cIQVNeighborhoodInfo, kIID_cIYXUnknown, kIID_cIQVNeighborhoodInfo>,
                         cJBFace<cIYXSerializable, kIID_cIYXSerializable>,
                         cJBFace<cIYXPersistResource, kIID_cIYXPersistResource>> {
public:
    cQVNeighborhoodInfo();
    ~cQVNeighborhoodInfo() override;

    void SetDisplayName(const char* name) override;
    const cJBString& GetDisplayName() override { return mDisplayName; }
    void SetDescription(const char* text) override;
    const cJBString& GetDescription() override { return mDescription; }
    void SetGroupName(const char* name) override;
    const cJBString& GetGroupName() override { return mGroupName; }
    void SetSecondaryName(const char* name) override;
    const cJBString& GetSecondaryName() override { return mSecondaryName; }
    void SetID(int32_t id) override { mID = id; }
    int32_t GetID() override { return mID; }
    void SetFlags(uint32_t bits, bool on) override;
    bool HasFlags(uint32_t bits) override { return (mFlags & bits) == bits; }
    bool MatchesName(const char* name) override;
    bool HasID(int32_t id) override { return mID == id; }
    void SetNeighborhoodType(tNeighborhoodType type) override { mType = type; }
    tNeighborhoodType GetNeighborhoodType() override { return mType; }
    void SetTypeVariant(uint32_t variant) override { mTypeVariant = variant; }
    uint32_t GetTypeVariant() override { return mTypeVariant; }
    void SetRequiredProduct(uint32_t product) override { mRequiredProduct = product; }
    uint32_t GetRequiredProduct() override { return mRequiredProduct; }
    cIYXSerializable* AsSerializable() override { return this; }
    cIYXPersistResource* AsPersistResource() override { return this; }
    bool LoadStrings() override;
    bool Unload() override;
    bool SaveWithStrings() override;
    bool GetWeatherInfo(cIQVWeatherInfo** out) override;
    int32_t GetSeasonOfQuadrant(int32_t quadrant) override;
    void SetSeasonOfQuadrant(int32_t season, int32_t quadrant) override;

    // Version 10; the display name and the description are not stored.
    bool Write(cIYXOStream& stream) override;
    // Every older form; fails for a record of a higher product level.
    bool Read(cIYXIStream& stream) override;
    uint32_t GetClassID() override;
    // The display name.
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

    uint32_t GetLoadedVersion() const { return mLoadedVersion; }
    // The keys of the neighbourhood's weather record and name string set.
    cYXPersistResourceKey MakeWeatherKey() const;
    cYXPersistResourceKey MakeStringSetKey() const;

private:
    cJBString mDisplayName;
    cJBString mDescription;
    cJBString mGroupName;
    cJBString mSecondaryName;
    int32_t mID = -1;
    uint32_t mFlags = 0;
    uint32_t mLoadedVersion = kQVNeighborhoodInfoVersion;
    uint32_t mRequiredProduct = 0;
    tNeighborhoodType mType = 1;
    uint32_t mTypeVariant = 0;
    cYXPersistResourceKey mKey;
    cJBAutoRefCount<cIQVWeatherInfo> mWeather;
    int32_t mSeasons[4] = {1, 1, 1, 1};
};
