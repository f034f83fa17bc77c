#include "mac/uimisc/UIMiscInternal.h"

#include "mac/include/GameDisplay.h"
#include "mac/include/MacApplicationEvents.h"
#include "mac/include/MacShellServices.h"
#include "mac/include/Win32Cursor.h"
#include "platform/PlatformBundle.h"
#include "platform/PlatformButtonAlert.h"

#include <algorithm>
#include <string>

namespace {

constexpr UINT kButtonsMask = 0x0F;
// MB_YESNO answers count from IDYES, five above IDOK.
constexpr int kYesNoOffset = 5;

// The alert shows each line break the other way round from how the game
// writes it.
std::string SwapLineBreaks(const char* text)
{
    std::string swapped = text ? text : "";
    for (char& character : swapped) {
        if (character == '\r')
            character = '\n';
        else if (character == '\n')
            character = '\r';
    }
    return swapped;
}

std::string ApplicationName()
{
    std::string name = nPlatform::BundleInfoString("CFBundleName");
    if (name.empty()) {
        const char* builtIn = nPlatform::BuiltInBundleValue("CFBundleName");
        name = builtIn ? builtIn : GetGameNameUTF8();
    }
    return name;
}

// A title from the shell's strings; the key itself when they have none.
std::string ButtonTitle(const char* key)
{
    const std::string title = CopyLocalizedString(key);
    return title.empty() ? key : title;
}

} // namespace

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type)
{
    nPlatform::ButtonAlert alert;
    alert.message = SwapLineBreaks(caption && caption[0] ? caption : ApplicationName().c_str());
    alert.informative = SwapLineBreaks(text);
    const UINT buttons = type & kButtonsMask;
    if (buttons == MB_OKCANCEL) {
        alert.hasCancel = true;
    } else if (buttons == MB_YESNO) {
        alert.defaultTitle = ButtonTitle("Yes");
        alert.hasCancel = true;
        alert.cancelTitle = ButtonTitle("No");
    }

    GameDisplay::Suspend();
    PauseGameMouse();
    const int showCount = SetCursorShowCount(0);
    InitCursor();
    const int chosen = nPlatform::RunButtonAlert(alert);
    ResumeGameMouse();
    GameDisplay::Resume();
    RestoreCursorShowCount(showCount);
    return buttons == MB_YESNO ? chosen + kYesNoOffset : chosen;
}
