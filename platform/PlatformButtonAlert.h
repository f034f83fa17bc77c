#pragma once

// A modal stop alert with one or two buttons that waits for the player.

#include <functional>
#include <string>

namespace nPlatform {

struct ButtonAlert {
    std::string message;
    std::string informative;
    // The titles of the default button and, when there is one, the cancel
    // button. An empty title takes the desktop's own ("OK", "Cancel").
    std::string defaultTitle;
    bool hasCancel = false;
    std::string cancelTitle;
};

// The button the player chose: 1 for the default button, 2 for the cancel
// button; 0 when the alert could not be shown.
int RunButtonAlert(const ButtonAlert& alert);

// Tests answer the alerts themselves: while a hook is set, every alert goes to
// it and its answer is the result. An empty hook restores the real alerts.
using ButtonAlertHook = std::function<int(const ButtonAlert& alert)>;
void SetButtonAlertHook(ButtonAlertHook hook);

} // namespace nPlatform
