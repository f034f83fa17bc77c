#pragma once

// Modal alerts and handing addresses to the desktop.

#include <functional>
#include <string>

namespace nPlatform {

enum class AlertKind { kStop, kCaution };

// Shows a modal alert with one OK button and waits for the player: an SDL
// message box when a display exists, else the texts on standard error.
void ShowAlert(AlertKind kind, const std::string& message, const std::string& explanation);

// Tests answer alerts themselves: while a hook is set, every alert goes to it
// and nothing is shown. An empty hook restores the real alerts.
using AlertHook = std::function<void(AlertKind kind, const std::string& message, const std::string& explanation)>;
void SetAlertHook(AlertHook hook);

// Opens a URL (a web address or a "file://" URL) in the desktop's default
// application. Returns 0 on success, -1 when the desktop refused it.
int LaunchURL(const std::string& url);

// Tests see launches through a hook instead of starting applications; its
// result is the launch's result. An empty hook restores real launches.
using LaunchHook = std::function<int(const std::string& url)>;
void SetLaunchHook(LaunchHook hook);

} // namespace nPlatform
