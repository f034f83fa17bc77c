#include "platform/PlatformButtonAlert.h"

#include "platform/PlatformDisplay.h"

#include <mutex>

#include <SDL.h>

namespace nPlatform {

namespace {

std::recursive_mutex gButtonAlertLock;
ButtonAlertHook gButtonAlertHook;

} // namespace

int RunButtonAlert(const ButtonAlert& alert)
{
    ButtonAlertHook hook;
    {
        const std::lock_guard<std::recursive_mutex> hold(gButtonAlertLock);
        hook = gButtonAlertHook;
    }
    if (hook)
        return hook(alert);
    if (!InitVideo())
        return 0;

    const std::string defaultTitle = alert.defaultTitle.empty() ? "OK" : alert.defaultTitle;
    const std::string cancelTitle = alert.cancelTitle.empty() ? "Cancel" : alert.cancelTitle;
    SDL_MessageBoxButtonData buttons[2] = {};
    int count = 0;
    // SDL lays buttons out in the order given; the default one goes last, as
    // the desktop puts it at the right.
    if (alert.hasCancel) {
        buttons[count].flags = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        buttons[count].buttonid = 2;
        buttons[count].text = cancelTitle.c_str();
        ++count;
    }
    buttons[count].flags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (!alert.hasCancel)
        buttons[count].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    buttons[count].buttonid = 1;
    buttons[count].text = defaultTitle.c_str();
    ++count;

    // The box shows one text: the message, a blank line, then the
    // informative text.
    const std::string text = alert.informative.empty() ? alert.message : alert.message + "\n\n" + alert.informative;
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_ERROR;
    data.title = alert.message.c_str();
    data.message = text.c_str();
    data.numbuttons = count;
    data.buttons = buttons;
    int chosen = -1;
    if (SDL_ShowMessageBox(&data, &chosen) != 0)
        return 0;
    // Closing the box without a button counts as the cancel button, or the
    // only button.
    if (chosen != 1 && chosen != 2)
        chosen = alert.hasCancel ? 2 : 1;
    return chosen;
}

void SetButtonAlertHook(ButtonAlertHook hook)
{
    const std::lock_guard<std::recursive_mutex> hold(gButtonAlertLock);
    gButtonAlertHook = std::move(hook);
}

} // namespace nPlatform
