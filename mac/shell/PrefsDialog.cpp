#include "mac/shell/PrefsDialog.h"

#include "mac/include/MacApplicationEvents.h"
#include "mac/include/MacShellServices.h"
#include "mac/include/Win32Cursor.h"
#include "platform/PlatformClock.h"
#include "platform/PlatformDisplay.h"
#include "platform/PlatformGestalt.h"
#include "platform/PlatformInput.h"
#include "platform/PlatformWindow.h"

#include <algorithm>
#include <cstdio>

namespace {

// The Command key's code in the key map.
constexpr int kCommandKeyCode = 55;
// At most this many screen devices are looked at.
constexpr size_t kMaxScreenDevices = 16;
// The windowed size limit leaves this much of the display's width and,
// below the menu bar, of its height.
constexpr int32_t kWindowedWidthMargin = 10;
constexpr int32_t kWindowedHeightMargin = 34;
// The driver that needs the exception: one system version, one maker, one
// family of devices.
constexpr int32_t kExceptionSystemVersion = 0x1043;
constexpr uint32_t kExceptionVendorId = 0x10DE;
constexpr uint32_t kExceptionDeviceFamily = 0x0300;

// Classic key codes the form reads.
constexpr int kKeyReturn = 0x24;
constexpr int kKeyEnter = 0x4C;
constexpr int kKeyTab = 0x30;
constexpr int kKeySpace = 0x31;
constexpr int kKeyEscape = 0x35;
constexpr int kKeyLeft = 0x7B;
constexpr int kKeyRight = 0x7C;
constexpr int kKeyDown = 0x7D;
constexpr int kKeyUp = 0x7E;

enum {
    kPrefFullScreen = 1,
    kPrefWindowed = 2,
    kPrefResolution = 3,
    kPrefRefresh = 4,
    kPrefMonitor = 5,
    kPrefShowAlways = 6,
    kPrefCommandClick = 7,
    kPrefCommandAsControl = 8,
    kPrefInGame = 9,
};

bool gPrefsStartup = true;
bool gStretchedOption = true;
bool gDirtyRectsOption = true;

CGDirectDisplayID ResolvedDisplay(CGDirectDisplayID display)
{
    return display != 0 && GameDisplay::IsDisplayActive(display) ? display : GameDisplay::GetMainDisplayID();
}

size_t ActiveScreenCount()
{
    return std::min(nPlatform::ActiveDisplays().size(), kMaxScreenDevices);
}

// Algorithms 4f-g: the refresh list of the current resolution and the
// item that shows the state's rate.
void UpdateRefreshList(PrefsDialogState& state)
{
    state.refreshRates.clear();
    GameDisplay::GetRefreshRates(ResolvedDisplay(state.display), state.width, state.height, &state.refreshRates,
                                 state.filter);
    const auto found = std::find(state.refreshRates.begin(), state.refreshRates.end(), state.refresh);
    if (found == state.refreshRates.end()) {
        state.refreshItem = 1;
        state.refresh = 0;
    } else {
        state.refreshItem = 3 + static_cast<int32_t>(found - state.refreshRates.begin());
    }
    state.pref[kPrefRefresh].value = state.refreshItem;
    state.pref[kPrefRefresh].enabled = state.mode == GameDisplay::kModeFullScreen && !state.refreshRates.empty();
}

void SetRadioButtons(PrefsDialogState& state)
{
    state.pref[kPrefFullScreen].value = state.mode == GameDisplay::kModeFullScreen ? 1 : 0;
    state.pref[kPrefWindowed].value = state.mode == GameDisplay::kModeWindowed ? 1 : 0;
}

void TakeResolution(PrefsDialogState& state, const GameDisplay::Res& res)
{
    state.width = static_cast<int16_t>(res.width);
    state.height = static_cast<int16_t>(res.height);
    state.depth = static_cast<int16_t>(res.depth);
    state.resFlags = res.stretched ? GameDisplay::kResFlagStretched : 0;
}

// The game options' handler; true when it handled the command.
bool GameOptionsCommand(PrefsDialogState& state, uint32_t command, int32_t item)
{
    switch (command) {
    case kPrefsCommandFullScreen:
        state.gameOption[1].enabled = true;
        return false;
    case kPrefsCommandWindowed:
        state.gameOption[1].enabled = false;
        return false;
    case kPrefsCommandMonitorChanged:
        if (DirtyRectsDriverException(static_cast<CGDirectDisplayID>(item))) {
            gDirtyRectsOption = false;
            state.gameOption[2] = {false, 0};
        } else {
            gDirtyRectsOption = PrefGetBool("Mirls2DirtyRects", true);
            state.gameOption[2] = {true, gDirtyRectsOption ? 1 : 0};
        }
        return true;
    case kHICommandOK:
        gStretchedOption = state.gameOption[1].value != 0;
        gDirtyRectsOption = state.gameOption[2].value != 0;
        return false;
    default:
        return false;
    }
}

// The dialog's own handler; true when it handled the command.
bool DialogCommand(PrefsDialogState& state, uint32_t command, int32_t item)
{
    switch (command) {
    case kPrefsCommandFullScreen:
    case kPrefsCommandWindowed:
        state.mode = command == kPrefsCommandFullScreen ? GameDisplay::kModeFullScreen : GameDisplay::kModeWindowed;
        SetRadioButtons(state);
        PrefsDialogUpdateLists(state);
        return true;
    case kPrefsCommandMonitor: {
        CGDirectDisplayID chosen = ResolvedDisplay(state.display);
        if (PickMonitor(&chosen) == noErr && chosen != state.display) {
            state.display = chosen;
            PrefsDialogUpdateLists(state);
            PrefsDialogCommand(state, kPrefsCommandMonitorChanged, static_cast<int32_t>(chosen));
        }
        return false;
    }
    case kPrefsCommandResolution:
        if (item >= 1 && static_cast<size_t>(item) <= state.resolutions.size() &&
            state.resolutionEnabled[static_cast<size_t>(item) - 1]) {
            state.pref[kPrefResolution].value = item;
            TakeResolution(state, state.resolutions[static_cast<size_t>(item) - 1]);
            UpdateRefreshList(state);
        }
        return true;
    case kPrefsCommandRefresh:
        if (item == 1) {
            state.refresh = 0;
            state.refreshItem = 1;
        } else if (item >= 3 && static_cast<size_t>(item - 3) < state.refreshRates.size()) {
            state.refresh = state.refreshRates[static_cast<size_t>(item - 3)];
            state.refreshItem = item;
        }
        state.pref[kPrefRefresh].value = state.refreshItem;
        return true;
    case kHICommandCancel:
        state.accepted = false;
        state.quit = true;
        return true;
    case kHICommandOK:
        state.accepted = true;
        state.showAtEveryStart = state.pref[kPrefShowAlways].value != 0;
        state.commandClickIsRightClick = state.pref[kPrefCommandClick].value != 0;
        state.commandAsControl = state.pref[kPrefCommandAsControl].value != 0;
        PrefSetBool("PrefsDialogAlways", state.showAtEveryStart);
        SetCommandClickIsRightClick(state.commandClickIsRightClick);
        SetRemapCommandToControl(state.commandAsControl);
        PrefSynchronize();
        state.quit = true;
        return true;
    default:
        return false;
    }
}

// ---- The keyboard form --------------------------------------------------------------

// The controls the form moves between, in order.
enum class eFormControl {
    kMode,
    kResolution,
    kRefresh,
    kMonitor,
    kShowAlways,
    kCommandClick,
    kCommandAsControl,
    kStretched,
    kDirtyRects,
};

std::vector<eFormControl> FormControls(const PrefsDialogState& state)
{
    std::vector<eFormControl> controls = {eFormControl::kMode,       eFormControl::kResolution,
                                          eFormControl::kRefresh,    eFormControl::kMonitor,
                                          eFormControl::kShowAlways, eFormControl::kCommandClick,
                                          eFormControl::kCommandAsControl};
    if (state.gameOptionsInstalled) {
        controls.push_back(eFormControl::kStretched);
        controls.push_back(eFormControl::kDirtyRects);
    }
    return controls;
}

std::string RefreshText(int32_t refresh)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g Hz", refresh / 65536.0);
    return text;
}

void ToggleCheckBox(sPrefsControl& control)
{
    if (control.enabled)
        control.value = control.value ? 0 : 1;
}

// Moves a pop-up to the next enabled item in the direction.
int32_t NextResolutionItem(const PrefsDialogState& state, int step)
{
    int32_t item = state.pref[kPrefResolution].value;
    const int32_t count = static_cast<int32_t>(state.resolutions.size());
    for (int32_t next = item + step; next >= 1 && next <= count; next += step) {
        if (state.resolutionEnabled[static_cast<size_t>(next) - 1])
            return next;
    }
    return item;
}

// What a key does to the control in focus.
void FormKey(PrefsDialogState& state, eFormControl control, int key)
{
    const int step = key == kKeyLeft ? -1 : 1;
    const bool change = key == kKeyLeft || key == kKeyRight || key == kKeySpace;
    if (!change)
        return;
    switch (control) {
    case eFormControl::kMode:
        PrefsDialogCommand(state,
                           state.mode == GameDisplay::kModeWindowed ? kPrefsCommandFullScreen : kPrefsCommandWindowed,
                           0);
        break;
    case eFormControl::kResolution:
        PrefsDialogCommand(state, kPrefsCommandResolution, NextResolutionItem(state, step));
        break;
    case eFormControl::kRefresh:
        if (state.pref[kPrefRefresh].enabled) {
            const int32_t last = 2 + static_cast<int32_t>(state.refreshRates.size());
            int32_t item = state.refreshItem + step;
            if (item == 2)
                item += step;
            if (item >= 1 && item <= last)
                PrefsDialogCommand(state, kPrefsCommandRefresh, item);
        }
        break;
    case eFormControl::kMonitor:
        if (key == kKeySpace && state.pref[kPrefMonitor].enabled)
            PrefsDialogCommand(state, kPrefsCommandMonitor, 0);
        break;
    case eFormControl::kShowAlways:
        ToggleCheckBox(state.pref[kPrefShowAlways]);
        break;
    case eFormControl::kCommandClick:
        ToggleCheckBox(state.pref[kPrefCommandClick]);
        break;
    case eFormControl::kCommandAsControl:
        ToggleCheckBox(state.pref[kPrefCommandAsControl]);
        break;
    case eFormControl::kStretched:
        ToggleCheckBox(state.gameOption[1]);
        break;
    case eFormControl::kDirtyRects:
        ToggleCheckBox(state.gameOption[2]);
        break;
    }
}

std::string ControlDescription(const PrefsDialogState& state, eFormControl control)
{
    const auto checkBox = [](const char* name, const sPrefsControl& box) {
        return std::string(name) + (box.value ? ": on" : ": off") + (box.enabled ? "" : " (unavailable)");
    };
    switch (control) {
    case eFormControl::kMode:
        return state.mode == GameDisplay::kModeFullScreen ? "Play: full screen" : "Play: in a window";
    case eFormControl::kResolution: {
        char text[64];
        std::snprintf(text, sizeof text, "Resolution: %d x %d%s", state.width, state.height,
                      (state.resFlags & GameDisplay::kResFlagStretched) ? " (Stretched)" : "");
        return text;
    }
    case eFormControl::kRefresh:
        return std::string("Refresh rate: ") + (state.refreshItem == 1 ? "any" : RefreshText(state.refresh)) +
               (state.pref[kPrefRefresh].enabled ? "" : " (unavailable)");
    case eFormControl::kMonitor:
        return std::string("Choose the monitor") + (state.pref[kPrefMonitor].enabled ? "" : " (unavailable)");
    case eFormControl::kShowAlways:
        return checkBox("Show at every start", state.pref[kPrefShowAlways]);
    case eFormControl::kCommandClick:
        return checkBox("Command-click is a right click", state.pref[kPrefCommandClick]);
    case eFormControl::kCommandAsControl:
        return checkBox("Command acts as Control", state.pref[kPrefCommandAsControl]);
    case eFormControl::kStretched:
        return checkBox("Prefer stretched modes", state.gameOption[1]);
    case eFormControl::kDirtyRects:
        return checkBox("Draw changed areas only", state.gameOption[2]);
    }
    return std::string();
}

// Runs a keyboard form until its handler says it is done. keyHandler
// answers false to end the loop.
template <typename KeyHandler, typename TitleMaker>
bool RunKeyboardForm(KeyHandler keyHandler, TitleMaker titleMaker)
{
    if (!nPlatform::InitVideo())
        return false;
    // Centred on the main display, where alerts appear.
    constexpr int32_t kFormWidth = 520;
    constexpr int32_t kFormHeight = 60;
    nPlatform::Bounds screen;
    if (!nPlatform::GetDisplayBounds(nPlatform::MainDisplay(), &screen))
        screen = nPlatform::Bounds{0, 0, kFormWidth, kFormHeight};
    nPlatform::Bounds bounds;
    bounds.left = screen.left + (screen.Width() - kFormWidth) / 2;
    bounds.top = screen.top + (screen.Height() - kFormHeight) / 3;
    bounds.right = bounds.left + kFormWidth;
    bounds.bottom = bounds.top + kFormHeight;
    nPlatform::Window* const window = nPlatform::CreateWindow(bounds, nPlatform::WindowKind::kDocument, false);
    if (!window)
        return false;
    nPlatform::SetWindowTitle(window, titleMaker());
    nPlatform::ShowWindow(window);
    nPlatform::SelectWindow(window);
    bool running = true;
    while (running) {
        nPlatform::Event event;
        if (!nPlatform::PollEvent(&event)) {
            nPlatform::SleepMilliseconds(10);
            continue;
        }
        if (event.kind == nPlatform::EventKind::kWindowClose || event.kind == nPlatform::EventKind::kApplicationQuit) {
            running = keyHandler(kKeyEscape);
        } else if (event.kind == nPlatform::EventKind::kKeyDown || event.kind == nPlatform::EventKind::kKeyRepeat) {
            running = keyHandler(nPlatform::MacKeyCodeForScancode(event.scancode));
        }
        nPlatform::SetWindowTitle(window, titleMaker());
    }
    nPlatform::DisposeWindow(window);
    return true;
}

} // namespace

bool PrefsStartupFlag()
{
    return gPrefsStartup;
}

void ClearPrefsStartupFlag()
{
    gPrefsStartup = false;
}

bool GetStretchedOption()
{
    return gStretchedOption;
}

bool GetDirtyRectsOption()
{
    return gDirtyRectsOption;
}

bool DirtyRectsDriverException(CGDirectDisplayID display)
{
    int32_t version = 0;
    if (nPlatform::Gestalt(nPlatform::kGestaltSystemVersion, &version) != 0 || version != kExceptionSystemVersion)
        return false;
    uint32_t vendor = 0;
    uint32_t device = 0;
    return nPlatform::GraphicsCardIds(ResolvedDisplay(display), &vendor, &device) && vendor == kExceptionVendorId &&
           (device & 0xFF00) == kExceptionDeviceFamily;
}

void PrefsDialogUpdateLists(PrefsDialogState& state)
{
    // a. The resolutions of the display in full screen, the fixed list in a
    // window.
    const bool fullScreen = state.mode == GameDisplay::kModeFullScreen;
    const CGDirectDisplayID display = ResolvedDisplay(state.display);
    const CGDirectDisplayID listed = fullScreen ? display : static_cast<CGDirectDisplayID>(-1);
    const int count = GameDisplay::GetResolutions(listed, nullptr, state.filter);
    state.resolutions.assign(static_cast<size_t>(std::max(count, 0)), GameDisplay::Res{});
    if (count > 0)
        GameDisplay::GetResolutions(listed, state.resolutions.data(), state.filter);

    // b.
    state.pref[kPrefMonitor].enabled = state.severalDisplays;

    // c. The size limit of a window: the display less a margin and the menu
    // bar.
    int32_t maxWidth = INT32_MAX;
    int32_t maxHeight = INT32_MAX;
    nPlatform::Bounds displayBounds;
    if (!fullScreen && nPlatform::GetDisplayBounds(display, &displayBounds)) {
        maxWidth = displayBounds.Width() - kWindowedWidthMargin;
        maxHeight = displayBounds.Height() - nPlatform::MenuBarHeight() - kWindowedHeightMargin;
    }

    // d.
    state.resolutionEnabled.assign(state.resolutions.size(), true);
    int32_t selected = 0;
    for (size_t i = 0; i < state.resolutions.size(); ++i) {
        const GameDisplay::Res& res = state.resolutions[i];
        state.resolutionEnabled[i] = res.width <= maxWidth && res.height <= maxHeight;
        const uint32_t stateStretched = (state.resFlags & GameDisplay::kResFlagStretched) ? 1u : 0u;
        if (res.width == state.width && res.height == state.height && res.depth == state.depth &&
            res.stretched == stateStretched)
            selected = static_cast<int32_t>(i) + 1;
    }
    // e. A selection that is not allowed gives way to the first allowed item.
    if (selected == 0 || !state.resolutionEnabled[static_cast<size_t>(selected) - 1]) {
        selected = 0;
        for (size_t i = 0; i < state.resolutions.size(); ++i) {
            if (state.resolutionEnabled[i]) {
                selected = static_cast<int32_t>(i) + 1;
                TakeResolution(state, state.resolutions[i]);
                break;
            }
        }
    }
    state.pref[kPrefResolution].value = selected;

    // f-g.
    UpdateRefreshList(state);
}

OSStatus PrefsDialogOpen(const GameDisplay::Settings& settings, PrefsDialogState& state,
                         GameDisplay::ResolutionFilter filter)
{
    // a.
    state = PrefsDialogState();
    state.mode = settings.mode;
    state.display = settings.display;
    state.width = settings.width;
    state.height = settings.height;
    state.depth = settings.depth;
    state.refresh = settings.refresh;
    state.resFlags = settings.resFlags;
    state.filter = filter;
    state.showAtEveryStart = PrefGetBool("PrefsDialogAlways", false);
    state.commandClickIsRightClick = GetCommandClickIsRightClick();
    state.commandAsControl = GetRemapCommandToControl();
    if (!GameDisplay::IsDisplayActive(state.display))
        state.display = GameDisplay::GetMainDisplayID();

    // c. With one screen there is nothing to choose.
    state.severalDisplays = ActiveScreenCount() > 1;
    if (!state.severalDisplays) {
        state.pref[kPrefMonitor].enabled = false;
        state.display = 0;
    }

    // d.
    PrefsDialogUpdateLists(state);
    SetRadioButtons(state);
    state.pref[kPrefShowAlways].value = state.showAtEveryStart ? 1 : 0;
    state.pref[kPrefCommandClick].value = state.commandClickIsRightClick ? 1 : 0;
    state.pref[kPrefCommandAsControl].value = state.commandAsControl ? 1 : 0;
    return noErr;
}

bool PrefsDialogCommand(PrefsDialogState& state, uint32_t command, int32_t item)
{
    if (state.gameOptionsInstalled && GameOptionsCommand(state, command, item))
        return true;
    return DialogCommand(state, command, item);
}

std::string PrefsDialogDescription(const PrefsDialogState& state, int focusedControl)
{
    const std::vector<eFormControl> controls = FormControls(state);
    const size_t index = std::min(static_cast<size_t>(std::max(focusedControl, 0)), controls.size() - 1);
    std::string title = "Preferences";
    const std::string name = GetGameNameUTF8();
    if (!name.empty())
        title = name + " " + title;
    return title + " - " + ControlDescription(state, controls[index]) + " (Return: OK, Escape: Cancel)";
}

OSStatus PrefsDialogRun(GameDisplay::Settings& settings, PrefsDialogState& state)
{
    // Full screen and the game's mouse step aside while the dialog is up,
    // and the cursor shows.
    InitCursor();
    GameDisplay::Suspend();
    PauseGameMouse();
    state.quit = false;
    int focus = 0;
    const bool shown = RunKeyboardForm(
        [&state, &focus](int key) {
            const std::vector<eFormControl> controls = FormControls(state);
            const int count = static_cast<int>(controls.size());
            if (key == kKeyReturn || key == kKeyEnter)
                PrefsDialogCommand(state, kHICommandOK, 0);
            else if (key == kKeyEscape)
                PrefsDialogCommand(state, kHICommandCancel, 0);
            else if (key == kKeyDown || key == kKeyTab)
                focus = (focus + 1) % count;
            else if (key == kKeyUp)
                focus = (focus + count - 1) % count;
            else
                FormKey(state, controls[static_cast<size_t>(focus)], key);
            return !state.quit;
        },
        [&state, &focus]() { return PrefsDialogDescription(state, focus); });
    ResumeGameMouse();
    GameDisplay::Resume();
    if (!shown || !state.accepted)
        return userCanceledErr;
    settings.mode = state.mode;
    settings.display = state.display;
    settings.width = state.width;
    settings.height = state.height;
    settings.depth = state.depth;
    settings.refresh = state.refresh;
    settings.resFlags = state.resFlags;
    return noErr;
}

OSStatus PickMonitor(CGDirectDisplayID* display)
{
    const std::vector<nPlatform::DisplayId> displays = nPlatform::ActiveDisplays();
    if (!display || displays.empty())
        return userCanceledErr;
    const size_t count = std::min(displays.size(), kMaxScreenDevices);
    size_t selected = 0;
    const CGDirectDisplayID current = ResolvedDisplay(*display);
    for (size_t i = 0; i < count; ++i) {
        if (displays[i] == current)
            selected = i;
    }
    bool accepted = false;
    const bool shown = RunKeyboardForm(
        [&](int key) {
            if (key == kKeyReturn || key == kKeyEnter) {
                accepted = true;
                return false;
            }
            if (key == kKeyEscape)
                return false;
            if (key == kKeyLeft || key == kKeyUp)
                selected = (selected + count - 1) % count;
            else if (key == kKeyRight || key == kKeyDown)
                selected = (selected + 1) % count;
            return true;
        },
        [&]() {
            nPlatform::Bounds bounds;
            nPlatform::GetDisplayBounds(displays[selected], &bounds);
            char text[128];
            std::snprintf(text, sizeof text, "Pick Monitor - display %zu of %zu (%d x %d)%s", selected + 1, count,
                          bounds.Width(), bounds.Height(),
                          displays[selected] == nPlatform::MainDisplay() ? ", main" : "");
            return std::string(text);
        });
    if (!shown || !accepted)
        return userCanceledErr;
    *display = displays[selected];
    return noErr;
}

bool ShowPreferences()
{
    // a. Never over full screen.
    if (GameDisplay::IsFullScreen())
        return false;
    // b.
    GameDisplay::Settings settings;
    const GameDisplay::Settings defaults = GameDisplay::WindowedDefaults();
    GameDisplay::ReadSettings(&settings, &defaults);
    const bool stretched = PrefGetBool("Mirls2PreferStretched", true);
    // c.
    PrefsDialogState state;
    if (PrefsDialogOpen(settings, state, &DefaultResolutionFilter) != noErr)
        return false;
    // d.
    if (!gPrefsStartup)
        state.pref[kPrefInGame].enabled = false;
    // e.
    state.gameOption[1] = {state.mode == GameDisplay::kModeFullScreen, stretched ? 1 : 0};
    const bool exception = DirtyRectsDriverException(state.display);
    state.gameOption[2] = {!exception, gDirtyRectsOption && !exception ? 1 : 0};
    // f.
    state.gameOptionsInstalled = true;
    // g.
    if (PrefsDialogRun(settings, state) != noErr)
        return false;
    // h. What was chosen during the game is stored only; the game applies
    // it itself.
    GameDisplay::WriteSettings(settings);
    PrefSetBool("Mirls2PreferStretched", gStretchedOption);
    PrefSetBool("Mirls2DirtyRects", gDirtyRectsOption);
    PrefSynchronize();
    return true;
}

bool StartupDisplayOptions()
{
    // a.
    GameDisplay::SetDefaultFilter(&DefaultResolutionFilter);
    // b.
    gStretchedOption = PrefGetBool("Mirls2PreferStretched", gStretchedOption);
    gDirtyRectsOption = PrefGetBool("Mirls2DirtyRects", true);
    // c.
    GameDisplay::Settings settings;
    const GameDisplay::Settings defaults = GameDisplay::WindowedDefaults();
    GameDisplay::ReadSettings(&settings, &defaults);
    // d.
    if (DirtyRectsDriverException(settings.display))
        gDirtyRectsOption = false;
    // e. IsKeyDown already takes the Command key as up during a
    // command-click taken as a right click.
    if (PrefGetBool("PrefsDialogAlways", false) || IsKeyDown(kCommandKeyCode)) {
        if (!ShowPreferences())
            return false;
    }
    // f.
    if (GetDirtyRectsEnabled() != gDirtyRectsOption)
        SetDirtyRectsEnabled(gDirtyRectsOption);
    return true;
}

void JapaneseInputWarning()
{
    if (PrefGetBool("Mirls2JapaneseInputWarning", false))
        return;
    GameDisplay::Settings settings;
    const GameDisplay::Settings defaults = GameDisplay::WindowedDefaults();
    GameDisplay::ReadSettings(&settings, &defaults);
    if (settings.mode != GameDisplay::kModeFullScreen || GetInterfaceLanguage() != kInterfaceLanguageJapanese)
        return;
    CautionAlert("JapaneseInputWarning");
    PrefSetBool("Mirls2JapaneseInputWarning", true);
    PrefSynchronize();
}
