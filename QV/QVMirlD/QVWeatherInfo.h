#pragma once

// The weather state of one place: every lot and every neighbourhood carries
// one record. Eleven stored numbers (season, season quadrant, the two season
// lengths, precipitation, ground accumulation, temperature, sky clarity,
// frozen ponds) and one transient flag (camera indoors). A change of a
// notifying field is sent synchronously as a framework message whose type
// names the field, so listeners see the new value already stored.

#include "QVCommon/QVPersist/QVPersistContext.h"
#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"

#include <cstdint>

constexpr uint32_t kCLSID_cQVWeatherInfo = 0xb21be28b;
constexpr uint32_t kIID_cIQVWeatherInfo = 0xd21be2b7;
constexpr uint32_t kQVWeatherInfoVersion = 3;

// Change message types, one per notifying field.
constexpr uint32_t kQVMsgSeasonChanged = 0xb23b7d66;
constexpr uint32_t kQVMsgSeasonQuadrantChanged = 0x1248d9c4;
constexpr uint32_t kQVMsgSeasonDaysStandardChanged = 0x524924b7;
constexpr uint32_t kQVMsgSeasonDaysAdditionalChanged = 0x524924bb;
constexpr uint32_t kQVMsgPrecipitationTypeChanged = 0x122ced69;
constexpr uint32_t kQVMsgPrecipitationIntensityChanged = 0x322ced70;
constexpr uint32_t kQVMsgAccumulationLevelChanged = 0x522ced95;
constexpr uint32_t kQVMsgAccumulationTypeChanged = 0xb23b7d6f;
constexpr uint32_t kQVMsgSkyClarityChanged = 0xd23b7d7c;
constexpr uint32_t kQVMsgPondFrozenStateChanged = 0x925df53f;

class cIQVWeatherInfo : public cIQVPersistResource {
public:
    // Copies the name into out; true.
    virtual bool GetName(cIYXString& out) = 0;
    // A text that differs from the name (case ignored) replaces it and marks
    // the record dirty.
    virtual void SetName(const cIYXString& name) = 0;
    virtual bool IsDirty() = 0;
    virtual void SetDirty(bool dirty) = 0;
    // Every value but the name and the key, through this record's setters.
    virtual void CopyFrom(cIQVWeatherInfo& other, bool notify) = 0;

    virtual uint32_t GetSeason() = 0;
    virtual void SetSeason(uint32_t value, bool notify) = 0;
    virtual uint32_t GetSeasonQuadrant() = 0;
    virtual void SetSeasonQuadrant(uint32_t value, bool notify) = 0;
    virtual int32_t GetSeasonDaysStandard() = 0;
    virtual void SetSeasonDaysStandard(int32_t value, bool notify) = 0;
    virtual int32_t GetSeasonDaysAdditional() = 0;
    virtual void SetSeasonDaysAdditional(int32_t value, bool notify) = 0;
    virtual uint32_t GetPrecipitationType() = 0;
    virtual void SetPrecipitationType(uint32_t value, bool notify) = 0;
    virtual uint32_t GetPrecipitationIntensity() = 0;
    virtual void SetPrecipitationIntensity(uint32_t value, bool notify) = 0;
    virtual uint32_t GetAccumulationLevel() = 0;
    virtual void SetAccumulationLevel(uint32_t value, bool notify) = 0;
    virtual uint32_t GetAccumulationType() = 0;
    virtual void SetAccumulationType(uint32_t value, bool notify) = 0;
    virtual int32_t GetTemperature() = 0;
    // Never announced.
    virtual void SetTemperature(int32_t value) = 0;
    virtual uint32_t GetSkyClarity() = 0;
    virtual void SetSkyClarity(uint32_t value, bool notify) = 0;
    virtual uint32_t GetPondFrozenState() = 0;
    virtual void SetPondFrozenState(uint32_t value, bool notify) = 0;
    // Transient: neither stored nor announced.
    virtual bool IsCameraIndoors() = 0;
    virtual void SetCameraIndoors(bool indoors) = 0;

protected:
    ~cIQVWeatherInfo() = default;
};

JB_INTERFACE_ID(cIQVWeatherInfo);

class cQVWeatherInfo
    : public cJBUnknownT<cJBCountPlain,
                         cJBFace<cIQVWeatherInfo, kIID_cIYXUnknown, kIID_cIQVWeatherInfo, kIID_cIQVPersistResource,
                                 kIID_cIYXPersistResource>,
                         cJBFace<cIYXSerializable, kIID_cIYXSerializable>> {
public:
    // Season 1, the standard length of season 1, everything else 0; named
    // "WeatherInfo", dirty.
    cQVWeatherInfo();
    ~cQVWeatherInfo() override;

    // Version 3: the name and the eleven values.
    bool Write(cIYXOStream& stream) override;
    // Versions 0 to 3 (later ones as 3); clears the dirty flag and camera
    // indoors. A short stream keeps the values read so far and fails.
    bool Read(cIYXIStream& stream) override;
    uint32_t GetClassID() override;
    // The name, as GetName.
    bool Describe(cIYXString& out);

    cYXPersistResourceKey GetKey() override;
    bool SetKey(const cYXPersistResourceKey& key) override;
    uint32_t GetType() override;
    uint32_t GetGroup() override;
    uint32_t GetInstance() override;
    bool SetType(uint32_t type) override;
    bool SetGroup(uint32_t group) override;
    bool SetInstance(uint32_t instance) override;
    uint32_t GetRefCount() override;
    // The resource's changed state is the dirty flag.
    bool IsModified() override { return mDirty; }
    void SetModified(bool modified) override { mDirty = modified; }

    bool GetName(cIYXString& out) override;
    void SetName(const cIYXString& name) override;
    bool IsDirty() override { return mDirty; }
    void SetDirty(bool dirty) override { mDirty = dirty; }
    void CopyFrom(cIQVWeatherInfo& other, bool notify) override;

    uint32_t GetSeason() override { return mSeason; }
    void SetSeason(uint32_t value, bool notify) override;
    uint32_t GetSeasonQuadrant() override { return mSeasonQuadrant; }
    void SetSeasonQuadrant(uint32_t value, bool notify) override;
    int32_t GetSeasonDaysStandard() override { return mSeasonDaysStandard; }
    void SetSeasonDaysStandard(int32_t value, bool notify) override;
    int32_t GetSeasonDaysAdditional() override { return mSeasonDaysAdditional; }
    void SetSeasonDaysAdditional(int32_t value, bool notify) override;
    uint32_t GetPrecipitationType() override { return mPrecipitationType; }
    void SetPrecipitationType(uint32_t value, bool notify) override;
    uint32_t GetPrecipitationIntensity() override { return mPrecipitationIntensity; }
    void SetPrecipitationIntensity(uint32_t value, bool notify) override;
    uint32_t GetAccumulationLevel() override { return mAccumulationLevel; }
    void SetAccumulationLevel(uint32_t value, bool notify) override;
    uint32_t GetAccumulationType() override { return mAccumulationType; }
    void SetAccumulationType(uint32_t value, bool notify) override;
    int32_t GetTemperature() override { return mTemperature; }
    void SetTemperature(int32_t value) override;
    uint32_t GetSkyClarity() override { return mSkyClarity; }
    void SetSkyClarity(uint32_t value, bool notify) override;
    uint32_t GetPondFrozenState() override { return mPondFrozenState; }
    void SetPondFrozenState(uint32_t value, bool notify) override;
    bool IsCameraIndoors() override { return mCameraIndoors; }
    void SetCameraIndoors(bool indoors) override { mCameraIndoors = indoors; }

    // Sends a standard framework message with the type and data words.
    static void NotifyWeatherChange(uint32_t type, uint32_t data1, uint32_t data2, uint32_t data3, uint32_t data4);

private:
    // The rule of every notifying setter: store a new value, mark dirty and
    // announce it (new, old) when asked.
    template <class tValue>
    void SetNotifying(tValue& field, tValue value, uint32_t type, bool notify);

    cYXPersistResourceKey mKey;
    cJBString mName;
    bool mDirty = true;
    uint32_t mSeason = 1;
    uint32_t mSeasonQuadrant = 0;
    int32_t mSeasonDaysStandard = 0;
    int32_t mSeasonDaysAdditional = 0;
    uint32_t mPrecipitationType = 0;
    uint32_t mPrecipitationIntensity = 0;
    uint32_t mAccumulationLevel = 0;
    uint32_t mAccumulationType = 0;
    int32_t mTemperature = 0;
    uint32_t mSkyClarity = 0;
    uint32_t mPondFrozenState = 0;
    bool mCameraIndoors = false;
};
