#pragma once

// What the application as a whole hears from the desktop while the game
// runs, turned into what the game's Windows code expects: WM_CLOSE when the
// player quits, WM_ACTIVATEAPP when the application becomes active or
// inactive, WM_POWERBROADCAST around system sleep, WM_CHAR for typed text;
// full screen given back to the desktop while the application is in the
// background; the screenshot key. Also the two input options, the power
// source queries and the pausing of the game's mouse around the shell's own
// dialogs.

#include "mac/include/Win32Types.h"

#include <cstdint>
#include <vector>

#define WM_ACTIVATEAPP 0x001C
#define WM_POWERBROADCAST 0x0218

#define PBT_APMQUERYSUSPEND 0x0000
#define PBT_APMQUERYSUSPENDFAILED 0x0002
#define PBT_APMSUSPEND 0x0004
#define PBT_APMRESUMESUSPEND 0x0007
// The answer to PBT_APMQUERYSUSPEND that refuses the sleep.
#define BROADCAST_QUERY_DENY 0x424D5144

// Installs the application's event handlers, the input translation, the
// sleep notices and the alert hooks (once; later calls do nothing). The
// handlers that give full screen back while the application is in the
// background are installed only when the stored display mode is not
// windowed.
void InstallApplicationHandlers();

// Command-click is a right click: stores the option and writes its
// preference "CommandClickIsRightClick".
void SetCommandClickIsRightClick(bool on);
bool GetCommandClickIsRightClick();
// The Command key acts as Control: stores the option, writes its preference
// "RemapCommandToControl" and tells the keyboard translation.
void SetRemapCommandToControl(bool on);
bool GetRemapCommandToControl();

// Installs or removes the handler of typed text; nothing happens when it is
// already in that state.
void SetTextInputHandler(bool on);

// Whether a key (a classic key code) is down on the hardware now. The
// Command key (55) counts as up during a command-click taken as a right
// click.
bool IsKeyDown(int keyCode);

// Brings the application's windows in front of every other application's.
void BringProcessToFront();

// The charge of the batteries in percent (capped at 100); false, with 100,
// when the machine has none.
bool GetBatteryLevel(unsigned* percent);
// 0 on mains power, 1 on battery.
int GetPowerState();

// Around the shell's own modal interface: the cursor follows the mouse
// again while paused, and goes back where the game's relative mouse wants
// it afterwards. Pairs nest.
void PauseGameMouse();
void ResumeGameMouse();

// Moves the cursor to a point of the desktop.
void WarpCursor(int x, int y);

// The Windows code page of the text typed last; 0 until text is typed.
UINT GetInputCodePage();

// The picture the screenshot key saves, captured by the graphics layer;
// false when there is nothing to capture.
typedef bool (*ScreenshotCapture)(std::vector<uint8_t>* picture);
void SetScreenshotCapture(ScreenshotCapture capture);

// Saves a screenshot as "<game name> Picture <n>.pict" (n the first number
// from 1 that names no file yet) on the desktop: 512 bytes of zeros, then the
// picture. Beeps and returns false when it cannot; a file begun is removed.
bool TakeScreenshot(bool withSound);
