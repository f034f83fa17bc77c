#include "platform/PlatformApplication.h"

#include "platform/PlatformDisplay.h"
#include "platform/PlatformWindow.h"
#include "platform/tests/PlatformTestHooks.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <SDL.h>

namespace {

using nPlatform::ApplicationChange;

class PlatformApplication : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 1); }
    void SetUp() override
    {
        ASSERT_TRUE(nPlatform::WatchApplicationChanges());
        Drain();
        nPlatform::ResetApplicationChangesForTesting();
    }
    void TearDown() override
    {
        Drain();
        nPlatform::ResetApplicationChangesForTesting();
    }

    static void Drain()
    {
        nPlatform::Event event;
        for (int guard = 0; guard < 1000 && nPlatform::PollEvent(&event); ++guard) {
        }
    }

    static void PushWindowEvent(Uint8 kind)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = kind;
        event.window.windowID = 4242;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
};

TEST_F(PlatformApplication, FocusLeavingTheApplicationDeactivatesItOnce)
{
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    // The change is announced by an event without a window.
    nPlatform::Event event;
    ASSERT_TRUE(nPlatform::PollEvent(&event));
    EXPECT_EQ(event.kind, nPlatform::EventKind::kOther);
    EXPECT_EQ(event.window, nullptr);
    EXPECT_EQ(nPlatform::TakeApplicationChange(), ApplicationChange::kDeactivated);
    EXPECT_FALSE(nPlatform::IsApplicationActive());

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(nPlatform::TakeApplicationChange(), ApplicationChange::kNone);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(nPlatform::TakeApplicationChange(), ApplicationChange::kActivated);
    EXPECT_TRUE(nPlatform::IsApplicationActive());
}

TEST_F(PlatformApplication, MinimisingHidesAndPostedChangesAreTaken)
{
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_EQ(nPlatform::TakeApplicationChange(), ApplicationChange::kHidden);
    nPlatform::PostApplicationChange(ApplicationChange::kActivated);
    // Already active: no change.
    EXPECT_EQ(nPlatform::TakeApplicationChange(), ApplicationChange::kNone);
    nPlatform::PostApplicationChange(ApplicationChange::kDeactivated);
    EXPECT_EQ(nPlatform::TakeApplicationChange(), ApplicationChange::kDeactivated);
}

} // namespace
