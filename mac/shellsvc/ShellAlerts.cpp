#include "mac/include/MacShellServices.h"

#include "platform/PlatformAlert.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

#include <unistd.h>

namespace {

std::recursive_mutex gAlertLock;
AlertModalHooks* gModalHooks = nullptr;

// printf-style formatting of a localized format; a missing text formats to
// an empty one.
std::string FormatText(const std::string& format, va_list arguments)
{
    if (format.empty())
        return std::string();
    va_list measure;
    va_copy(measure, arguments);
    const int length = std::vsnprintf(nullptr, 0, format.c_str(), measure);
    va_end(measure);
    if (length <= 0)
        return std::string();
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format.c_str(), arguments);
    return std::string(buffer.data(), static_cast<size_t>(length));
}

void ShowAlertFor(nPlatform::AlertKind kind, const char* key, va_list arguments)
{
    const std::string base = key ? key : "";
    va_list forExplanation;
    va_copy(forExplanation, arguments);
    std::string message = FormatText(CopyLocalizedString((base + "_err").c_str()), arguments);
    std::string explanation = FormatText(CopyLocalizedString((base + "_explain").c_str()), forExplanation);
    va_end(forExplanation);
    ReplaceGameName(message);
    ReplaceGameName(explanation);

    AlertModalHooks* hooks;
    {
        const std::lock_guard<std::recursive_mutex> hold(gAlertLock);
        hooks = gModalHooks;
    }
    if (hooks)
        hooks->BeforeAlert();
    nPlatform::ShowAlert(kind, message, explanation);
    if (hooks)
        hooks->AfterAlert();
}

} // namespace

void SetAlertModalHooks(AlertModalHooks* hooks)
{
    const std::lock_guard<std::recursive_mutex> hold(gAlertLock);
    gModalHooks = hooks;
}

void FatalAlert(const char* key, ...)
{
    va_list arguments;
    va_start(arguments, key);
    ShowAlertFor(nPlatform::AlertKind::kStop, key, arguments);
    va_end(arguments);
    // The game ends without running static destructors.
    _exit(0);
}

void CautionAlert(const char* key, ...)
{
    va_list arguments;
    va_start(arguments, key);
    ShowAlertFor(nPlatform::AlertKind::kCaution, key, arguments);
    va_end(arguments);
}
