// The sound manager: ids from names, registries before creators, the order
// of creators, playing and the fire-and-forget list, aliases and data
// source creators.

#include "YXFrame/Sound/System/tests/SoundTestSupport.h"

namespace {

using namespace nSoundTest;

class cNumberedSourceCreator : public cJBUnknownT<cJBCountPlain, cIYXSndDataSourceCreator> {
public:
    cNumberedSourceCreator(std::vector<uint32_t>& asked, uint32_t number, bool answers)
        : mAsked(asked), mNumber(number), mAnswers(answers)
    {
    }
    bool CreateDataSource(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, void**) override
    {
        mAsked.push_back(mNumber);
        return mAnswers;
    }
    bool AddSegmentGroup(uint32_t, cIYXString*) override { return true; }
    void RemoveSegmentGroup(uint32_t) override {}

private:
    std::vector<uint32_t>& mAsked;
    uint32_t mNumber;
    bool mAnswers;
};

class SoundManager : public SoundSystemFixture {
protected:
    void SetUp() override
    {
        SoundSystemFixture::SetUp();
        mManager = new cYXSndMgr();
        ASSERT_TRUE(SoundFrameWork().AddSystemService(mManager));
        ASSERT_TRUE(mManager->Init());
        mSystem->AddRenderer(mRenderer);
    }

    void TearDown() override
    {
        mManager->Shutdown();
        SoundFrameWork().RemoveSystemService(mManager);
        SoundSystemFixture::TearDown();
    }

    cJBAutoRefCount<cYXSndMgr> mManager;
    cJBAutoRefCount<cFakeRenderer> mRenderer{ new cFakeRenderer() };
};

TEST_F(SoundManager, NamesBecomeIdsByTheirTwoHashes)
{
    const cJBAutoRefCount<cRecordingCreator> creator(new cRecordingCreator(nullptr));
    ASSERT_TRUE(mManager->AddSoundCreator(creator));
    void* out = nullptr;
    cJBString mixed("Door_Open");
    cJBString lower("door_open");
    EXPECT_FALSE(mManager->CreateSoundByName(&mixed, 0, 0, kIID_cIYXSnd, &out));
    EXPECT_FALSE(mManager->CreateSoundByName(&lower, 0, 0, kIID_cIYXSnd, &out));
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{ { 0xff7d124c, 0x85519390 }, { 0xfff17ac7, 0x85519390 } }),
              creator->mRequests);
}

TEST_F(SoundManager, RegisteredSoundsComeFirstAndTheNewestCreatorWins)
{
    const cJBAutoRefCount<cFakeSound> older(new cFakeSound(1));
    const cJBAutoRefCount<cFakeSound> newer(new cFakeSound(2));
    const cJBAutoRefCount<cRecordingCreator> first(new cRecordingCreator(older));
    const cJBAutoRefCount<cRecordingCreator> second(new cRecordingCreator(newer));
    mManager->AddSoundCreator(first);
    mManager->AddSoundCreator(second);

    void* out = nullptr;
    ASSERT_TRUE(mManager->CreateSound(5, 6, 0, 0, kIID_cIYXSnd, &out));
    EXPECT_EQ(static_cast<cIYXSnd*>(newer), out);
    static_cast<cIYXSnd*>(out)->Release();
    EXPECT_TRUE(first->mRequests.empty());

    const cJBAutoRefCount<cFakeSound> registered(new cFakeSound(3));
    mManager->RegisterSound(registered, 5, 6);
    mManager->RegisterSound(older, 5, 6);
    second->mRequests.clear();
    for (int request = 0; request < 2; ++request) {
        out = nullptr;
        ASSERT_TRUE(mManager->CreateSound(5, 6, 0, 0, kIID_cIYXSnd, &out));
        EXPECT_EQ(static_cast<cIYXSnd*>(registered), out) << "the first registration stays";
        static_cast<cIYXSnd*>(out)->Release();
    }
    EXPECT_TRUE(second->mRequests.empty());

    mManager->UnregisterSound(registered);
    ASSERT_TRUE(mManager->CreateSound(5, 6, 0, 0, kIID_cIYXSnd, &out));
    static_cast<cIYXSnd*>(out)->Release();
    EXPECT_EQ(1u, second->mRequests.size());
}

TEST_F(SoundManager, CreationNeedsARendererAndACreatorInterface)
{
    const cJBAutoRefCount<cFakeSound> sound(new cFakeSound());
    EXPECT_FALSE(mManager->AddSoundCreator(static_cast<cIYXSnd*>(sound)));
    EXPECT_FALSE(mManager->AddSoundCreator(nullptr));
    const cJBAutoRefCount<cRecordingCreator> creator(new cRecordingCreator(sound));
    mManager->AddSoundCreator(creator);
    mSystem->RemoveRenderer(mRenderer);
    void* out = nullptr;
    EXPECT_FALSE(mManager->CreateSound(1, 2, 0, 0, kIID_cIYXSnd, &out));
    EXPECT_FALSE(mManager->PlaySound(1, 2));
    EXPECT_TRUE(creator->mRequests.empty());
}

TEST_F(SoundManager, ASoundThatEndsAtOnceLeavesTheKeptListAtTheNextUpdate)
{
    const cJBAutoRefCount<cFakeSound> quick(new cFakeSound());
    quick->mEndsAtOnce = true;
    const cJBAutoRefCount<cRecordingCreator> creator(new cRecordingCreator(quick));
    mManager->AddSoundCreator(creator);
    ASSERT_TRUE(mManager->PlaySound(1, 2, 500));
    EXPECT_EQ(500, quick->mVolume);
    EXPECT_EQ(1u, mManager->KeptSoundCount());
    mManager->Update(250);
    EXPECT_EQ(0u, mManager->KeptSoundCount());
}

TEST_F(SoundManager, OneStoppedSoundLeavesPerUpdateAndOnlyFromTheFront)
{
    const cJBAutoRefCount<cFakeSound> playing(new cFakeSound());
    const cJBAutoRefCount<cFakeSound> stopped(new cFakeSound());
    playing->mPlaying = true;
    mManager->KeepUntilDone(playing);
    mManager->KeepUntilDone(stopped);
    mManager->KeepUntilDone(stopped);
    mManager->Update(250);
    EXPECT_EQ(3u, mManager->KeptSoundCount());
    playing->mPlaying = false;
    mManager->Update(250);
    mManager->Update(250);
    EXPECT_EQ(1u, mManager->KeptSoundCount());
}

TEST_F(SoundManager, AliasesPlayTheirIdAndAnAbsentOnePlaysZero)
{
    const cJBAutoRefCount<cRecordingCreator> creator(new cRecordingCreator(nullptr));
    mManager->AddSoundCreator(creator);
    mManager->SetSoundAlias(4, 0x11, 0x22);
    EXPECT_EQ(0x11u, mManager->GetSoundAlias(4));
    EXPECT_EQ(0u, mManager->GetSoundAlias(5));
    EXPECT_FALSE(mManager->PlaySoundAlias(4, 0));
    EXPECT_FALSE(mManager->PlaySoundAlias(5, 0));
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{ { 0x11, 0x22 }, { 0, 0 } }), creator->mRequests);
}

TEST_F(SoundManager, DataSourceCreatorsAreAskedInAscendingIdAfterTheRegistry)
{
    std::vector<uint32_t> asked;
    const cJBAutoRefCount<cNumberedSourceCreator> high(new cNumberedSourceCreator(asked, 30, true));
    const cJBAutoRefCount<cNumberedSourceCreator> low(new cNumberedSourceCreator(asked, 10, false));
    ASSERT_TRUE(mManager->RegisterDataSourceCreator(high, 30));
    ASSERT_TRUE(mManager->RegisterDataSourceCreator(low, 10));
    const cJBAutoRefCount<cFakeSound> notACreator(new cFakeSound());
    EXPECT_FALSE(mManager->RegisterDataSourceCreator(static_cast<cIYXSnd*>(notACreator), 20));

    void* out = nullptr;
    EXPECT_TRUE(mManager->CreateDataSource(1, 2, 0, 0, kIID_cIYXSndDataSource, &out));
    EXPECT_EQ((std::vector<uint32_t>{ 10, 30 }), asked);

    EXPECT_TRUE(mManager->UnregisterDataSourceCreator(static_cast<cIYXSndDataSourceCreator*>(low)));
    EXPECT_FALSE(mManager->UnregisterDataSourceCreator(10u));
    EXPECT_TRUE(mManager->GetDataSourceCreator(30, kIID_cIYXSndDataSourceCreator, &out));
    static_cast<cIYXSndDataSourceCreator*>(out)->Release();
}

TEST_F(SoundManager, ShutdownEmptiesTheTablesAndInitWithoutASoundSystemFails)
{
    const cJBAutoRefCount<cRecordingCreator> creator(new cRecordingCreator(nullptr));
    mManager->AddSoundCreator(creator);
    mManager->SetSoundAlias(1, 2, 3);
    EXPECT_TRUE(mManager->Shutdown());
    EXPECT_EQ(0u, mManager->GetSoundAlias(1));
    void* out = nullptr;
    EXPECT_FALSE(mManager->CreateSound(1, 2, 0, 0, kIID_cIYXSnd, &out));
    EXPECT_TRUE(creator->mRequests.empty());

    const cJBAutoRefCount<cYXSndMgr> lonely(new cYXSndMgr());
    SoundFrameWork().RemoveSystemService(mSystem);
    EXPECT_FALSE(lonely->Init());
    EXPECT_TRUE(lonely->Init()) << "a repeated Init answers true";
    SoundFrameWork().AddSystemService(mSystem);
}

} // namespace
