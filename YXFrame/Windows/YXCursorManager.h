#pragma once

// The window manager's cursor manager. It keeps no cursors yet: Init and
// Shutdown only mark it started and stopped.

#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Windows/YXWinInterfaces.h"

class cJBCursorManager : public cJBUnknownT<cJBCountPlain, cIYXCursorManager> {
public:
    cJBCursorManager() = default;
    ~cJBCursorManager() override = default;

    // Once; a second call answers true and does nothing.
    bool Init() override;
    bool Shutdown() override;

    bool IsInitialized() const { return mInitialized; }

private:
    bool mInitialized = false;
};
