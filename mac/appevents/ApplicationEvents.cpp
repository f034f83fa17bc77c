#include "mac/appevents/AppEventsInternal.h"

#include "mac/include/GameDisplay.h"
#include "mac/include/MacShellServices.h"
#include "mac/include/Win32Cursor.h"
#include "mac/include/Win32Input.h"
#include "mac/input/InputTranslation.h"
#include "mac/user/UserMessages.h"
#include "mac/user/UserWindows.h"
#include "platform/PlatformApplication.h"
#include "platform/PlatformDisplay.h"
#include "platform/PlatformFolders.h"
#include "platform/PlatformInput.h"
#include "platform/PlatformPower.h"
#include "platform/PlatformWindow.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr int kCommandKeyCode = 55;
constexpr uint32_t kScreenshotCharacter = '3';
constexpr int kMaxScreenshotNumber = 31999;
constexpr size_t kPictureHeaderBytes = 512;
// Where the cursor is parked while the game's relative mouse has it: this
// far into the main window, or into the game display.
constexpr int32_t kParkX = 320;
constexpr int32_t kParkY = 240;

struct AppState {
    std::recursive_mutex lock;
    bool installed = false;
    bool suspendHandlers = false;
    bool textHandler = false;
    bool suspended = false;
    int suspendedShowCount = 0;
    int pauseDepth = 0;
    bool pausedRelative = false;
    std::vector<int> alertShowCounts;
    ScreenshotCapture capture = nullptr;
};

AppState& SharedAppState()
{
    static AppState* const state = new AppState();
    return *state;
}

HWND MainWindow()
{
    return nMacUser::MainWindow();
}

// Gives full screen back to the desktop while the application is in the
// background, with the cursor shown.
void SuspendForBackground()
{
    AppState& state = SharedAppState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    if (!state.suspendHandlers || state.suspended)
        return;
    state.suspended = true;
    GameDisplay::Suspend();
    state.suspendedShowCount = SetCursorShowCount(0);
    InitCursor();
}

void ResumeFromBackground()
{
    AppState& state = SharedAppState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    if (!state.suspended)
        return;
    state.suspended = false;
    GameDisplay::Resume();
    RestoreCursorShowCount(state.suspendedShowCount);
    GameDisplay::SetResumeFlag();
}

void HandleApplicationChange(nPlatform::ApplicationChange change)
{
    switch (change) {
    case nPlatform::ApplicationChange::kActivated:
        SendMessage(MainWindow(), WM_ACTIVATEAPP, 1, 0);
        ResumeFromBackground();
        return;
    case nPlatform::ApplicationChange::kDeactivated:
        SendMessage(MainWindow(), WM_ACTIVATEAPP, 0, 0);
        SuspendForBackground();
        return;
    case nPlatform::ApplicationChange::kHidden:
        SuspendForBackground();
        return;
    case nPlatform::ApplicationChange::kNone:
        return;
    }
}

// Command-Shift-3 or Control-Shift-3, with no other modifier.
bool IsScreenshotKey(const nPlatform::Event& event)
{
    const uint16_t high = static_cast<uint16_t>(nMacInput::MacModifiersOf(event.modifiers) >> 8);
    return event.character == kScreenshotCharacter && (high == 0x03 || high == 0x12);
}

bool HandleApplicationEvent(const nPlatform::Event& event, void*)
{
    switch (event.kind) {
    case nPlatform::EventKind::kOther: {
        if (event.window)
            return false;
        bool any = false;
        for (nPlatform::ApplicationChange change = nPlatform::TakeApplicationChange();
             change != nPlatform::ApplicationChange::kNone; change = nPlatform::TakeApplicationChange()) {
            HandleApplicationChange(change);
            any = true;
        }
        return any;
    }
    case nPlatform::EventKind::kApplicationQuit:
        // The player quits: the main window is asked to close; before it
        // exists, the thread's loop hears of it.
        PostMessage(MainWindow(), WM_CLOSE, 0, 0);
        return true;
    case nPlatform::EventKind::kKeyDown:
        if (!IsScreenshotKey(event))
            return false;
        TakeScreenshot(true);
        return true;
    default:
        return false;
    }
}

// Typed text becomes WM_CHAR; raw key downs and repeats are queued as key
// messages here and left to the platform, which turns them into the text.
bool HandleTextInputEvent(const nPlatform::Event& event, void*)
{
    switch (event.kind) {
    case nPlatform::EventKind::kTextInput:
        nMacInput::PostTypedText(event);
        return true;
    case nPlatform::EventKind::kKeyDown:
    case nPlatform::EventKind::kKeyRepeat: {
        MSG msg{};
        msg.time = static_cast<DWORD>(nMacUser::Now());
        if (nMacInput::TranslateRawKey(event, &msg))
            nMacUser::QueueMessage(1, msg, true, false);
        return false;
    }
    default:
        return false;
    }
}

class ModalHooks : public AlertModalHooks {
public:
    void BeforeAlert() override
    {
        GameDisplay::Suspend();
        PauseGameMouse();
        const int previous = SetCursorShowCount(0);
        InitCursor();
        AppState& state = SharedAppState();
        const std::lock_guard<std::recursive_mutex> hold(state.lock);
        state.alertShowCounts.push_back(previous);
    }

    void AfterAlert() override
    {
        ResumeGameMouse();
        GameDisplay::Resume();
        int previous = 0;
        {
            AppState& state = SharedAppState();
            const std::lock_guard<std::recursive_mutex> hold(state.lock);
            if (!state.alertShowCounts.empty()) {
                previous = state.alertShowCounts.back();
                state.alertShowCounts.pop_back();
            }
        }
        RestoreCursorShowCount(previous);
    }
};

ModalHooks gModalHooks;

// The point the cursor is parked at while the game's relative mouse has it.
void ParkPoint(int32_t* x, int32_t* y)
{
    const HWND_Mac* main = nMacUser::MainWindow();
    if (main && main->platformWindow && nPlatform::IsWindowVisible(main->platformWindow)) {
        const nPlatform::Bounds content = nPlatform::GetContentBounds(main->platformWindow);
        *x = content.left + kParkX;
        *y = content.top + kParkY;
        return;
    }
    nPlatform::Bounds display;
    nPlatform::GetDisplayBounds(GameDisplay::GetGameDisplayID(), &display);
    *x = display.left + kParkX;
    *y = display.top + kParkY;
}

bool WritePicture(const std::string& path, FILE* file, const std::vector<uint8_t>& picture)
{
    const std::vector<uint8_t> header(kPictureHeaderBytes, 0);
    const bool written = std::fwrite(header.data(), 1, header.size(), file) == header.size() &&
                         (picture.empty() || std::fwrite(picture.data(), 1, picture.size(), file) == picture.size());
    const bool closed = std::fclose(file) == 0;
    if (written && closed)
        return true;
    std::remove(path.c_str());
    return false;
}

bool FailScreenshot()
{
    nPlatform::Beep();
    return false;
}

} // namespace

namespace nMacAppEvents {

bool IsSuspendedForBackground()
{
    AppState& state = SharedAppState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    return state.suspended;
}

// Declared for the tests in mac/appevents/tests/AppEventsTestHooks.h.
void ResetApplicationHandlersForTesting()
{
    SetTextInputHandler(false);
    nPlatform::RemoveApplicationEventHandler(&HandleApplicationEvent, nullptr);
    nPlatform::UnregisterSystemPowerHandler();
    SetAlertModalHooks(nullptr);
    AppState& state = SharedAppState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    state.installed = false;
    state.suspendHandlers = false;
    state.suspended = false;
    state.suspendedShowCount = 0;
    state.pauseDepth = 0;
    state.pausedRelative = false;
    state.alertShowCounts.clear();
    state.capture = nullptr;
}

} // namespace nMacAppEvents

void InstallApplicationHandlers()
{
    AppState& state = SharedAppState();
    {
        const std::lock_guard<std::recursive_mutex> hold(state.lock);
        if (state.installed)
            return;
        state.installed = true;
        const GameDisplay::Settings defaults = GameDisplay::WindowedDefaults();
        GameDisplay::Settings stored = defaults;
        GameDisplay::ReadSettings(&stored, &defaults);
        state.suspendHandlers = stored.mode != GameDisplay::kModeWindowed;
    }
    nMacInput::InstallInputTranslation();
    nPlatform::WatchApplicationChanges();
    nPlatform::AddApplicationEventHandler(&HandleApplicationEvent, nullptr);
    nMacAppEvents::RegisterSleepNotices();
    SetAlertModalHooks(&gModalHooks);
}

void SetCommandClickIsRightClick(bool on)
{
    nMacInput::SetCommandClickIsRightClick(on);
    PrefSetBool("CommandClickIsRightClick", on);
}

bool GetCommandClickIsRightClick()
{
    return nMacInput::CommandClickIsRightClick();
}

void SetRemapCommandToControl(bool on)
{
    PrefSetBool("RemapCommandToControl", on);
    nMacInput::ApplyRemapCommandToControl(on);
}

bool GetRemapCommandToControl()
{
    return nMacInput::RemapCommandToControl();
}

void SetTextInputHandler(bool on)
{
    AppState& state = SharedAppState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    if (state.textHandler == on)
        return;
    state.textHandler = on;
    if (on)
        nPlatform::AddApplicationEventHandler(&HandleTextInputEvent, nullptr);
    else
        nPlatform::RemoveApplicationEventHandler(&HandleTextInputEvent, nullptr);
    nMacInput::SetTextInputActive(on);
    nPlatform::EnableTextInput(on);
}

bool IsKeyDown(int keyCode)
{
    if (keyCode < 0 || keyCode > 127)
        return false;
    if (keyCode == kCommandKeyCode && nMacInput::CommandClickIsRightClick() && (nPlatform::GetMouseButtons() & 1))
        return false;
    return nPlatform::GetKeyMap().test(static_cast<size_t>(keyCode));
}

void BringProcessToFront()
{
    const HWND_Mac* main = nMacUser::MainWindow();
    nPlatform::Window* window = main && main->platformWindow ? main->platformWindow : nPlatform::FrontWindow();
    nPlatform::SelectWindow(window);
}

void PauseGameMouse()
{
    AppState& state = SharedAppState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    if (state.pauseDepth++ != 0)
        return;
    // The shell's dialog needs a cursor that follows the mouse.
    state.pausedRelative = !nPlatform::IsMouseCoupled();
    if (state.pausedRelative)
        nPlatform::SetMouseCoupled(true);
}

void ResumeGameMouse()
{
    AppState& state = SharedAppState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    if (state.pauseDepth == 0 || --state.pauseDepth != 0)
        return;
    if (!state.pausedRelative)
        return;
    int32_t x = 0;
    int32_t y = 0;
    ParkPoint(&x, &y);
    nPlatform::WarpMouse(x, y);
    nPlatform::SetMouseCoupled(false);
    state.pausedRelative = false;
}

void WarpCursor(int x, int y)
{
    nPlatform::WarpMouse(x, y);
}

UINT GetInputCodePage()
{
    return nMacInput::InputCodePage();
}

void SetScreenshotCapture(ScreenshotCapture capture)
{
    AppState& state = SharedAppState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    state.capture = capture;
}

bool TakeScreenshot(bool)
{
    // The shutter sound has no output on this host; the picture is all that
    // is taken.
    ScreenshotCapture capture;
    {
        AppState& state = SharedAppState();
        const std::lock_guard<std::recursive_mutex> hold(state.lock);
        capture = state.capture;
    }
    std::vector<uint8_t> picture;
    if (!capture || !capture(&picture))
        return FailScreenshot();
    std::string desktop;
    if (!nPlatform::FindUserFolder(nPlatform::UserFolder::kDesktop, true, desktop))
        return FailScreenshot();
    const std::string base = desktop + "/" + GetGameNameUTF8() + " Picture ";
    for (int number = 1; number <= kMaxScreenshotNumber; ++number) {
        const std::string path = base + std::to_string(number) + ".pict";
        // Created only when no file has the name yet.
        FILE* file = std::fopen(path.c_str(), "wbx");
        if (!file)
            continue;
        return WritePicture(path, file, picture) ? true : FailScreenshot();
    }
    return FailScreenshot();
}
