#include "YXFrame/Dranny/Base/YXSSLThreadCallbacks.h"

#include <atomic>

namespace {

std::atomic<bool> gInstalled{ false };

} // namespace

bool InstallSSLThreadCallbacks()
{
    // Nothing to hand the library: it locks internally with the platform's
    // threads.
    gInstalled.store(true);
    return true;
}

bool RemoveSSLThreadCallbacks()
{
    gInstalled.store(false);
    return true;
}

bool SSLThreadCallbacksInstalled()
{
    return gInstalled.load();
}
