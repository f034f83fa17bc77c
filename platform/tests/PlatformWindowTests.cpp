#include "platform/PlatformWindow.h"

#include "platform/PlatformDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <SDL.h>

namespace {

using nPlatform::Bounds;
using nPlatform::Event;
using nPlatform::EventKind;
using nPlatform::Window;

class PlatformWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 1); }

    void SetUp() override
    {
        ASSERT_TRUE(nPlatform::InitVideo());
        Drain();
    }

    void TearDown() override
    {
        for (Window* window : mWindows)
            nPlatform::DisposeWindow(window);
        Drain();
    }

    Window* Make(const Bounds& content)
    {
        Window* window = nPlatform::CreateWindow(content, nPlatform::WindowKind::kDocument, false);
        if (window)
            mWindows.push_back(window);
        return window;
    }

    // Takes every pending event and returns their kinds, skipping the ones of
    // no use above.
    static std::vector<EventKind> Drain()
    {
        std::vector<EventKind> kinds;
        Event event;
        for (int guard = 0; guard < 1000 && nPlatform::PollEvent(&event); ++guard) {
            if (event.kind != EventKind::kOther)
                kinds.push_back(event.kind);
        }
        return kinds;
    }

    // SDL may answer one poll with nothing while events are pending (it
    // marks where each pump of the system's events ended).
    static bool NextEvent(Event* event)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (nPlatform::PollEvent(event))
                return true;
        }
        return false;
    }

    std::vector<Window*> mWindows;
};

TEST_F(PlatformWindow, NewWindowsAreHiddenInFrontWithAPortOfTheirSize)
{
    Window* window = Make(Bounds{10, 20, 110, 70});
    ASSERT_TRUE(window);
    EXPECT_FALSE(nPlatform::IsWindowVisible(window));
    EXPECT_EQ(nPlatform::GetContentBounds(window), (Bounds{10, 20, 110, 70}));
    nPlatform::Port* port = nPlatform::GetWindowPort(window);
    ASSERT_TRUE(port);
    EXPECT_EQ(port->Width(), 100);
    EXPECT_EQ(port->Height(), 50);
    EXPECT_EQ(port->globalLeft, 10);
    EXPECT_EQ(nPlatform::FrontWindow(), nullptr);
    nPlatform::SetContentBounds(window, Bounds{0, 0, 30, 40});
    EXPECT_EQ(port->Width(), 30);
    EXPECT_EQ(port->Height(), 40);
    EXPECT_TRUE(nPlatform::SetWindowTitle(window, "Caf\xC3\xA9"));
    EXPECT_EQ(nPlatform::GetWindowTitle(window), "Caf\xC3\xA9");
}

TEST_F(PlatformWindow, ShowingAWindowReportsOneUpdateForItsContent)
{
    Window* window = Make(Bounds{0, 0, 40, 30});
    ASSERT_TRUE(window);
    nPlatform::ShowWindow(window);
    EXPECT_EQ(nPlatform::GetUpdateBounds(window), (Bounds{0, 0, 40, 30}));
    std::vector<EventKind> kinds = Drain();
    ASSERT_FALSE(kinds.empty());
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), EventKind::kWindowUpdate), 1);
    // Still unpainted, but already reported: no second event until it grows.
    EXPECT_TRUE(Drain().empty());
    nPlatform::BeginUpdate(window);
    nPlatform::EndUpdate(window);
    EXPECT_TRUE(nPlatform::GetUpdateBounds(window).IsEmpty());
    nPlatform::InvalidateWindowRect(window, Bounds{1, 1, 5, 5});
    nPlatform::ValidateWindowRect(window, Bounds{0, 0, 2, 2});
    EXPECT_EQ(nPlatform::GetUpdateBounds(window), (Bounds{1, 1, 5, 5}));
    nPlatform::ValidateWindowRect(window, Bounds{0, 0, 40, 30});
    EXPECT_TRUE(nPlatform::GetUpdateBounds(window).IsEmpty());
    EXPECT_TRUE(Drain().empty());
}

TEST_F(PlatformWindow, SdlWindowEventsBecomeOurs)
{
    Window* window = Make(Bounds{0, 0, 40, 30});
    ASSERT_TRUE(window);
    Drain();
    struct Case {
        Uint8 sdlEvent;
        EventKind kind;
    } const cases[] = {
        {SDL_WINDOWEVENT_FOCUS_GAINED, EventKind::kWindowActivated},
        {SDL_WINDOWEVENT_FOCUS_LOST, EventKind::kWindowDeactivated},
        {SDL_WINDOWEVENT_CLOSE, EventKind::kWindowClose},
        {SDL_WINDOWEVENT_EXPOSED, EventKind::kWindowUpdate},
    };
    // Our window is the newest one SDL has.
    Uint32 id = 0;
    for (Uint32 candidate = 1; candidate < 1000; ++candidate) {
        if (SDL_GetWindowFromID(candidate))
            id = candidate;
    }
    for (const Case& c : cases) {
        SDL_Event sdl{};
        sdl.type = SDL_WINDOWEVENT;
        sdl.window.event = c.sdlEvent;
        sdl.window.windowID = id;
        ASSERT_EQ(SDL_PushEvent(&sdl), 1);
        Event event;
        ASSERT_TRUE(NextEvent(&event));
        EXPECT_EQ(event.kind, c.kind);
        EXPECT_EQ(event.window, window);
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    Event event;
    ASSERT_TRUE(NextEvent(&event));
    EXPECT_EQ(event.kind, EventKind::kApplicationQuit);
}

TEST_F(PlatformWindow, EachPollTakesOneEventAndInjectedOnesComeFirst)
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    Event injected;
    injected.kind = EventKind::kKeyDown;
    injected.character = 'a';
    nPlatform::PostEvent(injected);
    Event event;
    ASSERT_TRUE(nPlatform::PollEvent(&event));
    EXPECT_EQ(event.kind, EventKind::kKeyDown);
    EXPECT_EQ(event.character, 'a');
    ASSERT_TRUE(NextEvent(&event));
    EXPECT_EQ(event.kind, EventKind::kApplicationQuit);
}

TEST_F(PlatformWindow, FrontToBackOrder)
{
    Window* back = Make(Bounds{0, 0, 10, 10});
    Window* front = Make(Bounds{0, 0, 10, 10});
    ASSERT_TRUE(back && front);
    nPlatform::ShowWindow(back);
    nPlatform::ShowWindow(front);
    EXPECT_EQ(nPlatform::FrontWindow(), front);
    nPlatform::SelectWindow(back);
    EXPECT_EQ(nPlatform::FrontWindow(), back);
    nPlatform::SendBehind(back);
    EXPECT_EQ(nPlatform::FrontWindow(), front);
    EXPECT_EQ(nPlatform::FrontWindowWithProperty(), nullptr);
    int marker = 0;
    nPlatform::SetWindowProperty(back, &marker);
    EXPECT_EQ(nPlatform::FrontWindowWithProperty(), back);
    nPlatform::HideWindow(back);
    EXPECT_EQ(nPlatform::FrontWindowWithProperty(), nullptr);
}

struct Recorder {
    std::vector<int> calls;
    bool handle = false;
    int tag = 0;
};

bool Record(const Event&, void* context)
{
    Recorder* recorder = static_cast<Recorder*>(context);
    recorder->calls.push_back(recorder->tag);
    return recorder->handle;
}

TEST_F(PlatformWindow, DispatchRunsTheWindowHandlerThenTheNewestApplicationHandler)
{
    Window* window = Make(Bounds{0, 0, 10, 10});
    ASSERT_TRUE(window);
    Recorder windowHandler{{}, false, 1};
    Recorder older{{}, false, 2};
    Recorder newer{{}, true, 3};
    nPlatform::SetWindowEventHandler(window, &Record, &windowHandler);
    nPlatform::AddApplicationEventHandler(&Record, &older);
    nPlatform::AddApplicationEventHandler(&Record, &newer);
    Event event;
    event.kind = EventKind::kWindowClose;
    event.window = window;
    EXPECT_TRUE(nPlatform::DispatchEvent(event));
    EXPECT_EQ(windowHandler.calls.size(), 1u);
    EXPECT_EQ(newer.calls.size(), 1u);
    EXPECT_TRUE(older.calls.empty());
    nPlatform::RemoveApplicationEventHandler(&Record, &newer);
    EXPECT_FALSE(nPlatform::DispatchEvent(event));
    EXPECT_EQ(older.calls.size(), 1u);
    nPlatform::RemoveApplicationEventHandler(&Record, &older);
}

} // namespace
