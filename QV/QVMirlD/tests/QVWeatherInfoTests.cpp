// Weather records and the season look-ups: the stored form in every
// version, the change messages of the setters, and the default season
// length from the global object definition's constants.

#include "QV/QVMirlD/QVSeasonLookups.h"
#include "QV/QVMirlD/QVWeatherInfo.h"

#include "QV/QVMirlD/tests/QVMirlDTestSupport.h"
#include "QV/QVMirlD/tests/QVPeopleTestSupport.h"
#include "QVCommon/QVCommon/QVGlobals.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace nQVMirlTest;

namespace {

// Every weather message delivered, with all four data words.
class cWeatherMessageLog : public cJBUnknownT<cJBCountPlain, cIYXMessageTarget2> {
public:
    bool DoMessage(cIYXMessage2* message) override
    {
        const cJBAutoRefCount<cIYXMessage2Standard> standard =
            YXCOM_Interface<cIYXMessage2, cIYXMessage2Standard>(message, kIID_cIYXMessage2Standard);
        if (standard) {
            mSeen.push_back({message->GetType(), standard->GetData1(), standard->GetData2(), standard->GetData3(),
                             standard->GetData4()});
        }
        return false;
    }

    std::vector<std::array<uint32_t, 5>> mSeen;
};

const uint32_t kWeatherTypes[] = {
    kQVMsgSeasonChanged,          kQVMsgSeasonQuadrantChanged,     kQVMsgSeasonDaysStandardChanged,
    kQVMsgSeasonDaysAdditionalChanged, kQVMsgPrecipitationTypeChanged, kQVMsgPrecipitationIntensityChanged,
    kQVMsgAccumulationLevelChanged, kQVMsgAccumulationTypeChanged, kQVMsgSkyClarityChanged,
    kQVMsgPondFrozenStateChanged,
};

// Listens to every weather change type for the life of the scope.
class cWeatherListening {
public:
    cWeatherListening()
    {
        for (const uint32_t type : kWeatherTypes) {
            PeopleMessageServer()->AddNotification(mLog, type);
        }
    }
    ~cWeatherListening()
    {
        for (const uint32_t type : kWeatherTypes) {
            PeopleMessageServer()->RemoveNotification(mLog, type);
        }
    }

    cJBAutoRefCount<cWeatherMessageLog> mLog{new cWeatherMessageLog()};
};

void AppendWeatherName(tBytes& bytes, const std::string& name)
{
    bytes.push_back(static_cast<uint8_t>(name.size()));
    bytes.insert(bytes.end(), name.begin(), name.end());
}

tBytes WeatherBytes(const cJBAutoRefCount<cQVWeatherInfo>& weather)
{
    cByteOStream out;
    EXPECT_TRUE(weather->Write(out));
    return out.mBytes;
}

std::string WeatherName(cQVWeatherInfo& weather)
{
    cJBString name;
    weather.GetName(name);
    return name.ToChar();
}

cTestDefinition* SeasonDefinition(std::vector<int16_t> lengths)
{
    cTestDefinition* const definition = new cTestDefinition(kSeasonLengthObjectGUID);
    definition->mConstants[kQVSeasonLengthTable] = std::move(lengths);
    return definition;
}

} // namespace

TEST(WeatherInfo, FreshRecordWritesItsDefaultsAndReadsBackEqual)
{
    cLinksScope links;
    const cJBAutoRefCount<cQVWeatherInfo> weather(new cQVWeatherInfo());
    EXPECT_TRUE(weather->IsDirty());

    tBytes expected;
    AppendU32(expected, 3);
    AppendWeatherName(expected, "WeatherInfo");
    for (const uint32_t value : {1u, 0u, 5u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u}) {
        AppendU32(expected, value);
    }
    EXPECT_EQ(60u, expected.size());
    EXPECT_EQ(expected, WeatherBytes(weather));

    // Every field survives a round trip, temperature's sign included.
    weather->SetSeason(3, false);
    weather->SetSeasonQuadrant(2, false);
    weather->SetSeasonDaysAdditional(-4, false);
    weather->SetPrecipitationIntensity(7, false);
    weather->SetTemperature(-12);
    weather->SetPondFrozenState(1, false);
    weather->SetName(cJBString("Hillside"));
    weather->SetCameraIndoors(true);
    cByteIStream in(WeatherBytes(weather));
    const cJBAutoRefCount<cQVWeatherInfo> copy(new cQVWeatherInfo());
    copy->SetCameraIndoors(true);
    ASSERT_TRUE(copy->Read(in));
    EXPECT_EQ(WeatherBytes(weather), WeatherBytes(copy));
    EXPECT_FALSE(copy->IsDirty());
    EXPECT_FALSE(copy->IsCameraIndoors());
}

TEST(WeatherInfo, OlderVersionsAndShortStreams)
{
    cLinksScope links;
    // Version 1: no name, no pond state; the name in hand stays.
    {
        tBytes bytes;
        AppendU32(bytes, 1);
        for (uint32_t value = 1; value <= 10; ++value) {
            AppendU32(bytes, value);
        }
        const cJBAutoRefCount<cQVWeatherInfo> weather(new cQVWeatherInfo());
        weather->SetName(cJBString("Kept"));
        weather->SetPondFrozenState(9, false);
        cByteIStream in(bytes);
        ASSERT_TRUE(weather->Read(in));
        EXPECT_EQ("Kept", WeatherName(*weather));
        EXPECT_EQ(1u, weather->GetSeason());
        EXPECT_EQ(10u, weather->GetSkyClarity());
        EXPECT_EQ(0u, weather->GetPondFrozenState());
        EXPECT_EQ(0u, in.Left());
    }
    // Version 0: the defaults, and only the version word consumed.
    {
        tBytes bytes;
        AppendU32(bytes, 0);
        AppendU32(bytes, 0xdeadbeef);
        const cJBAutoRefCount<cQVWeatherInfo> weather(new cQVWeatherInfo());
        weather->SetSeason(3, false);
        weather->SetTemperature(30);
        cByteIStream in(bytes);
        ASSERT_TRUE(weather->Read(in));
        EXPECT_EQ(1u, weather->GetSeason());
        EXPECT_EQ(5, weather->GetSeasonDaysStandard());
        EXPECT_EQ(0, weather->GetTemperature());
        EXPECT_EQ(4u, in.Left());
    }
    // A stream that ends inside the values keeps those read and fails.
    {
        tBytes bytes;
        AppendU32(bytes, 3);
        AppendWeatherName(bytes, "Short");
        AppendU32(bytes, 2);
        AppendU32(bytes, 3);
        const cJBAutoRefCount<cQVWeatherInfo> weather(new cQVWeatherInfo());
        cByteIStream in(bytes);
        EXPECT_FALSE(weather->Read(in));
        EXPECT_EQ("Short", WeatherName(*weather));
        EXPECT_EQ(2u, weather->GetSeason());
        EXPECT_EQ(3u, weather->GetSeasonQuadrant());
        EXPECT_EQ(5, weather->GetSeasonDaysStandard());
    }
}

TEST(WeatherInfo, SettersAnnounceChangesSynchronously)
{
    cLinksScope links;
    cWeatherListening listening;
    const cJBAutoRefCount<cQVWeatherInfo> weather(new cQVWeatherInfo());
    weather->SetDirty(false);

    // The current value changes nothing.
    weather->SetSeason(1, true);
    EXPECT_FALSE(weather->IsDirty());
    EXPECT_TRUE(listening.mLog->mSeen.empty());

    // Without notify: stored and dirty, silent.
    weather->SetSeason(2, false);
    EXPECT_EQ(2u, weather->GetSeason());
    EXPECT_TRUE(weather->IsDirty());
    EXPECT_TRUE(listening.mLog->mSeen.empty());

    weather->SetSeason(1, false);
    weather->SetSeason(2, true);
    ASSERT_EQ(1u, listening.mLog->mSeen.size());
    EXPECT_EQ((std::array<uint32_t, 5>{kQVMsgSeasonChanged, 2, 1, 0, 0}), listening.mLog->mSeen[0]);

    // Temperature is never announced, not even by a copy with notify; the
    // other changed fields are, in field order; the name stays.
    listening.mLog->mSeen.clear();
    const cJBAutoRefCount<cQVWeatherInfo> other(new cQVWeatherInfo());
    other->SetName(cJBString("Other"));
    other->SetSeason(2, false);
    other->SetTemperature(25);
    other->SetSkyClarity(4, false);
    other->SetCameraIndoors(true);
    weather->SetDirty(false);
    weather->CopyFrom(*other, true);
    ASSERT_EQ(1u, listening.mLog->mSeen.size());
    EXPECT_EQ((std::array<uint32_t, 5>{kQVMsgSkyClarityChanged, 4, 0, 0, 0}), listening.mLog->mSeen[0]);
    EXPECT_EQ(25, weather->GetTemperature());
    EXPECT_TRUE(weather->IsCameraIndoors());
    EXPECT_TRUE(weather->IsDirty());
    EXPECT_EQ("WeatherInfo", WeatherName(*weather));

    // Camera indoors marks nothing.
    weather->SetDirty(false);
    weather->SetCameraIndoors(false);
    EXPECT_FALSE(weather->IsDirty());
}

TEST(WeatherInfo, NamesCompareIgnoringCase)
{
    const cJBAutoRefCount<cQVWeatherInfo> weather(new cQVWeatherInfo());
    weather->SetDirty(false);
    weather->SetName(cJBString("weatherinfo"));
    EXPECT_FALSE(weather->IsDirty());
    EXPECT_EQ("WeatherInfo", WeatherName(*weather));
    weather->SetName(cJBString("Lot weather"));
    EXPECT_TRUE(weather->IsDirty());
}

TEST(SeasonLookups, DefaultSeasonDaysComeFromTheGlobalDefinition)
{
    cLinksScope links;
    int16_t days = 0;
    EXPECT_FALSE(GetDefaultSeasonDays(1, days));
    EXPECT_EQ(5, days);

    cTestDefinition* const other = new cTestDefinition(kSeasonLengthObjectGUID);
    other->mConstants[0x1017] = {9, 9};
    links.AddDefinition(other);
    days = 0;
    EXPECT_FALSE(GetDefaultSeasonDays(1, days));
    EXPECT_EQ(5, days);

    links.mDefinitions.clear();
    links.AddDefinition(SeasonDefinition({7, 12, 8, 10}));
    struct sCase {
        int32_t season;
        bool found;
        int16_t days;
    };
    const sCase cases[] = {{0, true, 7}, {1, true, 12}, {3, true, 10}, {4, false, 5}, {-1, false, 5}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.season);
        days = 0;
        EXPECT_EQ(c.found, QVGetSeasonDaysStandard(c.season, days));
        EXPECT_EQ(c.days, days);
    }
    // A new weather record takes season 1's length.
    EXPECT_EQ(12, cJBAutoRefCount<cQVWeatherInfo>(new cQVWeatherInfo())->GetSeasonDaysStandard());
}

namespace {

class cSeasonNeighborhood : public cJBUnknownT<cJBCountPlain, cIQVNeighborhoodSeasons> {
public:
    int32_t GetSeasonOfQuadrant(int32_t quadrant) override { return mSeasons[quadrant]; }

    int32_t mSeasons[4] = {2, 3, 0, 1};
};

class cSeasonManager : public cJBUnknownT<cJBCountPlain, cIQVCurrentNeighborhoodSource> {
public:
    cIYXUnknown* GetCurrentNeighborhood() override
    {
        if (mCurrent) {
            mCurrent->AddRef();
        }
        return mCurrent;
    }

    cJBAutoRefCount<cSeasonNeighborhood> mCurrent;
};

} // namespace

TEST(SeasonLookups, SeasonOfQuadrantAsksTheCurrentNeighborhood)
{
    sTestGame& game = TestGame();
    const cJBAutoRefCount<cSeasonManager> manager(new cSeasonManager());

    int32_t season = 9;
    EXPECT_FALSE(GetSeasonOfQuadrant(0, season));
    EXPECT_EQ(9, season);

    game.globals->SetNeighborhoodManager(manager);
    EXPECT_FALSE(QVGetSeasonForQuadrant(0, season));
    EXPECT_EQ(9, season);

    manager->mCurrent = new cSeasonNeighborhood();
    for (int32_t quadrant = 0; quadrant < 4; ++quadrant) {
        EXPECT_TRUE(GetSeasonOfQuadrant(quadrant, season));
        EXPECT_EQ(manager->mCurrent->mSeasons[quadrant], season);
    }
    // A quadrant outside the table is not found; nothing is read.
    season = 9;
    EXPECT_FALSE(GetSeasonOfQuadrant(4, season));
    EXPECT_FALSE(GetSeasonOfQuadrant(-1, season));
    EXPECT_EQ(9, season);
    game.globals->SetNeighborhoodManager(nullptr);
}
