#include "QV/QVMirlD/QVWeatherInfo.h"

#include "QV/QVMirlD/QVSeasonLookups.h"
#include "YXFrame/Dranny/Messaging/YXMessage.h"
#include "YXFrame/Dranny/Messaging/YXMessageServer.h"

namespace {

constexpr int kWeatherStoredFields = 11;

int32_t WeatherDefaultSeasonDays()
{
    int16_t days = kQVDefaultSeasonDays;
    QVGetSeasonDaysStandard(1, days);
    return days;
}

} // namespace

cQVWeatherInfo::cQVWeatherInfo() : mName("WeatherInfo"), mSeasonDaysStandard(WeatherDefaultSeasonDays()) {}

cQVWeatherInfo::~cQVWeatherInfo() = default;

void cQVWeatherInfo::NotifyWeatherChange(uint32_t type, uint32_t data1, uint32_t data2, uint32_t data3,
                                         uint32_t data4)
{
    cIYXMessageServer2* const server = YXMessageServer2();
    void* made = nullptr;
    if (!server || !server->CreateMessage(kCLSID_cJBMessage2Standard, kIID_cIYXMessage2Standard, &made) || !made) {
        return;
    }
    const cJBAutoRefCount<cIYXMessage2Standard> message(static_cast<cIYXMessage2Standard*>(made));
    message->Release();
    message->SetType(type);
    message->SetData1(data1);
    message->SetData2(data2);
    message->SetData3(data3);
    message->SetData4(data4);
    server->MessageSend(message);
}

template <class tValue>
void cQVWeatherInfo::SetNotifying(tValue& field, tValue value, uint32_t type, bool notify)
{
    if (field == value) {
        return;
    }
    const tValue old = field;
    field = value;
    mDirty = true;
    if (notify) {
        NotifyWeatherChange(type, static_cast<uint32_t>(value), static_cast<uint32_t>(old), 0, 0);
    }
}

void cQVWeatherInfo::SetSeason(uint32_t value, bool notify)
{
    SetNotifying(mSeason, value, kQVMsgSeasonChanged, notify);
}

void cQVWeatherInfo::SetSeasonQuadrant(uint32_t value, bool notify)
{
    SetNotifying(mSeasonQuadrant, value, kQVMsgSeasonQuadrantChanged, notify);
}

void cQVWeatherInfo::SetSeasonDaysStandard(int32_t value, bool notify)
{
    SetNotifying(mSeasonDaysStandard, value, kQVMsgSeasonDaysStandardChanged, notify);
}

void cQVWeatherInfo::SetSeasonDaysAdditional(int32_t value, bool notify)
{
    SetNotifying(mSeasonDaysAdditional, value, kQVMsgSeasonDaysAdditionalChanged, notify);
}

void cQVWeatherInfo::SetPrecipitationType(uint32_t value, bool notify)
{
    SetNotifying(mPrecipitationType, value, kQVMsgPrecipitationTypeChanged, notify);
}

void cQVWeatherInfo::SetPrecipitationIntensity(uint32_t value, bool notify)
{
    SetNotifying(mPrecipitationIntensity, value, kQVMsgPrecipitationIntensityChanged, notify);
}

void cQVWeatherInfo::SetAccumulationLevel(uint32_t value, bool notify)
{
    SetNotifying(mAccumulationLevel, value, kQVMsgAccumulationLevelChanged, notify);
}

void cQVWeatherInfo::SetAccumulationType(uint32_t value, bool notify)
{
    SetNotifying(mAccumulationType, value, kQVMsgAccumulationTypeChanged, notify);
}

void cQVWeatherInfo::SetTemperature(int32_t value)
{
    if (mTemperature != value) {
        mTemperature = value;
        mDirty = true;
    }
}

void cQVWeatherInfo::SetSkyClarity(uint32_t value, bool notify)
{
    SetNotifying(mSkyClarity, value, kQVMsgSkyClarityChanged, notify);
}

void cQVWeatherInfo::SetPondFrozenState(uint32_t value, bool notify)
{
    SetNotifying(mPondFrozenState, value, kQVMsgPondFrozenStateChanged, notify);
}

void cQVWeatherInfo::CopyFrom(cIQVWeatherInfo& other, bool notify)
{
    SetSeason(other.GetSeason(), notify);
    SetSeasonQuadrant(other.GetSeasonQuadrant(), notify);
    SetSeasonDaysStandard(other.GetSeasonDaysStandard(), notify);
    SetSeasonDaysAdditional(other.GetSeasonDaysAdditional(), notify);
    SetPrecipitationType(other.GetPrecipitationType(), notify);
    SetPrecipitationIntensity(other.GetPrecipitationIntensity(), notify);
    SetAccumulationLevel(other.GetAccumulationLevel(), notify);
    SetAccumulationType(other.GetAccumulationType(), notify);
    SetTemperature(other.GetTemperature());
    SetSkyClarity(other.GetSkyClarity(), notify);
    SetPondFrozenState(other.GetPondFrozenState(), notify);
    SetCameraIndoors(other.IsCameraIndoors());
}

bool cQVWeatherInfo::GetName(cIYXString& out)
{
    out.FromChar(mName.Data(), mName.Strlen());
    return true;
}

void cQVWeatherInfo::SetName(const cIYXString& name)
{
    if (!mName.IsEqual(name, false)) {
        mName = cJBString(name);
        mDirty = true;
    }
}

bool cQVWeatherInfo::Describe(cIYXString& out)
{
    return GetName(out);
}

// ---- Stored form ----------------------------------------------------------------------------------------

bool cQVWeatherInfo::Write(cIYXOStream& stream)
{
    stream.SetUint32(kQVWeatherInfoVersion);
    stream.SetYXString(mName);
    const int32_t fields[kWeatherStoredFields] = {
        static_cast<int32_t>(mSeason),           static_cast<int32_t>(mSeasonQuadrant),
        mSeasonDaysStandard,                     mSeasonDaysAdditional,
        static_cast<int32_t>(mPrecipitationType), static_cast<int32_t>(mPrecipitationIntensity),
        static_cast<int32_t>(mAccumulationLevel), static_cast<int32_t>(mAccumulationType),
        mTemperature,                            static_cast<int32_t>(mSkyClarity),
        static_cast<int32_t>(mPondFrozenState),
    };
    for (const int32_t field : fields) {
        stream.SetSint32(field);
    }
    return !stream.HasError();
}

bool cQVWeatherInfo::Read(cIYXIStream& stream)
{
    uint32_t version = 0;
    stream.GetUint32(version);
    if (!stream.HasError() && version == 0) {
        mSeason = 1;
        mSeasonQuadrant = 0;
        mSeasonDaysStandard = WeatherDefaultSeasonDays();
        mSeasonDaysAdditional = 0;
        mPrecipitationType = 0;
        mPrecipitationIntensity = 0;
        mAccumulationLevel = 0;
        mAccumulationType = 0;
        mTemperature = 0;
        mSkyClarity = 0;
        mPondFrozenState = 0;
    } else if (!stream.HasError()) {
        if (version > 2) {
            cJBString name;
            if (stream.GetYXString(name)) {
                mName = name;
            }
        }
        // Each value is stored as it is read, so a short stream keeps the
        // ones before the break.
        uint32_t* const unsignedFields[] = {&mSeason, &mSeasonQuadrant};
        for (uint32_t* const field : unsignedFields) {
            int32_t value = 0;
            if (stream.GetSint32(value)) {
                *field = static_cast<uint32_t>(value);
            }
        }
        int32_t value = 0;
        if (stream.GetSint32(value)) {
            mSeasonDaysStandard = value;
        }
        if (stream.GetSint32(value)) {
            mSeasonDaysAdditional = value;
        }
        uint32_t* const middleFields[] = {&mPrecipitationType, &mPrecipitationIntensity, &mAccumulationLevel,
                                          &mAccumulationType};
        for (uint32_t* const field : middleFields) {
            if (stream.GetSint32(value)) {
                *field = static_cast<uint32_t>(value);
            }
        }
        if (stream.GetSint32(value)) {
            mTemperature = value;
        }
        if (stream.GetSint32(value)) {
            mSkyClarity = static_cast<uint32_t>(value);
        }
        if (version > 1) {
            if (stream.GetSint32(value)) {
                mPondFrozenState = static_cast<uint32_t>(value);
            }
        } else {
            mPondFrozenState = 0;
        }
    }
    mDirty = false;
    mCameraIndoors = false;
    return !stream.HasError();
}

uint32_t cQVWeatherInfo::GetClassID()
{
    return kCLSID_cQVWeatherInfo;
}

// ---- Key ------------------------------------------------------------------------------------------------

cYXPersistResourceKey cQVWeatherInfo::GetKey()
{
    return mKey;
}

bool cQVWeatherInfo::SetKey(const cYXPersistResourceKey& key)
{
    mKey = key;
    return true;
}

uint32_t cQVWeatherInfo::GetType()
{
    return mKey.mType;
}

uint32_t cQVWeatherInfo::GetGroup()
{
    return mKey.mGroup;
}

uint32_t cQVWeatherInfo::GetInstance()
{
    return mKey.mInstance;
}

bool cQVWeatherInfo::SetType(uint32_t type)
{
    mKey.mType = type;
    return true;
}

bool cQVWeatherInfo::SetGroup(uint32_t group)
{
    mKey.mGroup = group;
    return true;
}

bool cQVWeatherInfo::SetInstance(uint32_t instance)
{
    mKey.mInstance = instance;
    return true;
}

uint32_t cQVWeatherInfo::GetRefCount()
{
    return RefCount();
}
