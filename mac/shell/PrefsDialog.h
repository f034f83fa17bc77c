#pragma once

// The preferences dialog and the start-up display options. The dialog is a
// model (the state below with its command handling) under a thin keyboard
// form: Up and Down (or Tab) move between controls, Left and Right change a
// pop-up or the play mode, Space toggles a check box or presses a button,
// Return accepts and Escape cancels. The form's window title shows the
// control in focus and its value.

#include "mac/include/GameDisplay.h"

#include <cstdint>
#include <string>
#include <vector>

// Commands of the dialog's controls.
constexpr uint32_t kPrefsCommandFullScreen = 0x46756c6c; // 'Full'
constexpr uint32_t kPrefsCommandWindowed = 0x57696e64; // 'Wind'
constexpr uint32_t kPrefsCommandResolution = 0x5265736f; // 'Reso'
constexpr uint32_t kPrefsCommandRefresh = 0x52656672; // 'Refr'
constexpr uint32_t kPrefsCommandMonitor = 0x4d6f6e69; // 'Moni'
constexpr uint32_t kPrefsCommandMonitorChanged = 0x634d6f6e; // 'cMon'
constexpr uint32_t kHICommandOK = 0x6f6b2020; // 'ok  '
constexpr uint32_t kHICommandCancel = 0x6e6f7421; // 'not!'

// One control of the form: enabled, and its value (a check box or radio
// button's 0 or 1, a pop-up's item from 1).
struct sPrefsControl {
    bool enabled = true;
    int32_t value = 0;
};

struct PrefsDialogState {
    int32_t mode = GameDisplay::kModeWindowed;
    CGDirectDisplayID display = 0;
    int16_t width = 0;
    int16_t height = 0;
    int16_t depth = 0;
    int32_t refresh = 0;
    uint32_t resFlags = 0;
    bool showAtEveryStart = false;
    bool commandClickIsRightClick = false;
    bool commandAsControl = false;
    bool accepted = false;
    // 'PREF' 1 to 9 (index 0 unused): full screen, windowed, resolution,
    // refresh rate, monitor, show at every start, Command-click, Command as
    // Control, and the one disabled during the game.
    sPrefsControl pref[10];
    // 'Gopt' 1 and 2 (index 0 unused): stretched modes, dirty rectangles.
    sPrefsControl gameOption[3];
    GameDisplay::ResolutionFilter filter = nullptr;
    bool severalDisplays = false;
    // The resolution pop-up's items.
    std::vector<GameDisplay::Res> resolutions;
    std::vector<bool> resolutionEnabled;
    // The refresh rates (16.16) of the current resolution; the pop-up's items
    // from 3 on.
    std::vector<int32_t> refreshRates;
    int32_t refreshItem = 1;
    // The game options' handler runs ahead of the dialog's.
    bool gameOptionsInstalled = false;
    // Whether the form's modal loop has been asked to end.
    bool quit = false;
};

// The start-up flag: true until the shell clears it just before the game
// starts.
bool PrefsStartupFlag();
void ClearPrefsStartupFlag();

// Fills the state from the settings and builds the lists; 0, or the error
// of a dialog that cannot be built.
OSStatus PrefsDialogOpen(const GameDisplay::Settings& settings, PrefsDialogState& state,
                         GameDisplay::ResolutionFilter filter);
// Refills the resolution and refresh pop-ups for the state's mode and
// display.
void PrefsDialogUpdateLists(PrefsDialogState& state);
// Sends a control's command: the game options' handler first when it is
// installed, then the dialog's. item is the chosen pop-up item, or the new
// display of 'cMon'. True when one of them handled it.
bool PrefsDialogCommand(PrefsDialogState& state, uint32_t command, int32_t item);
// Shows the form modally until OK or Cancel; on OK copies the chosen mode,
// display and resolution into settings and answers 0, else userCanceledErr.
OSStatus PrefsDialogRun(GameDisplay::Settings& settings, PrefsDialogState& state);

// The whole dialog with the game options; true when the player pressed OK
// (what was chosen is then stored).
bool ShowPreferences();
// Lets the player choose a display: 0 and the display, or userCanceledErr.
OSStatus PickMonitor(CGDirectDisplayID* display);

// Whether the graphics-driver exception turns dirty-rectangle drawing off
// for the display.
bool DirtyRectsDriverException(CGDirectDisplayID display);
// The rendering options as the start-up decided them.
bool GetStretchedOption();
bool GetDirtyRectsOption();

// The start-up decisions: the default filter, the rendering options, and
// the dialog when "PrefsDialogAlways" is set or the Command key is held.
// False when that dialog was cancelled: the game must not start.
bool StartupDisplayOptions();
// Warns a Japanese player about text input in full screen, once.
void JapaneseInputWarning();

// The form's window title for the state (what the player sees).
std::string PrefsDialogDescription(const PrefsDialogState& state, int focusedControl);
