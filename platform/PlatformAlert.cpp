#include "platform/PlatformAlert.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include <SDL.h>

namespace nPlatform {

namespace {

std::recursive_mutex gAlertLock;
AlertHook gAlertHook;
LaunchHook gLaunchHook;

bool HasDisplay()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && x11[0]) || (wayland && wayland[0]);
}

} // namespace

void ShowAlert(AlertKind kind, const std::string& message, const std::string& explanation)
{
    AlertHook hook;
    {
        const std::lock_guard<std::recursive_mutex> hold(gAlertLock);
        hook = gAlertHook;
    }
    if (hook) {
        hook(kind, message, explanation);
        return;
    }
    const Uint32 flags = kind == AlertKind::kStop ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_WARNING;
    if (HasDisplay() && SDL_ShowSimpleMessageBox(flags, message.c_str(), explanation.c_str(), nullptr) == 0)
        return;
    std::fprintf(stderr, "%s: %s\n%s\n", kind == AlertKind::kStop ? "Error" : "Warning", message.c_str(),
                 explanation.c_str());
    std::fflush(stderr);
}

void SetAlertHook(AlertHook hook)
{
    const std::lock_guard<std::recursive_mutex> hold(gAlertLock);
    gAlertHook = std::move(hook);
}

int LaunchURL(const std::string& url)
{
    LaunchHook hook;
    {
        const std::lock_guard<std::recursive_mutex> hold(gAlertLock);
        hook = gLaunchHook;
    }
    if (hook)
        return hook(url);
    return SDL_OpenURL(url.c_str()) == 0 ? 0 : -1;
}

void SetLaunchHook(LaunchHook hook)
{
    const std::lock_guard<std::recursive_mutex> hold(gAlertLock);
    gLaunchHook = std::move(hook);
}

} // namespace nPlatform
