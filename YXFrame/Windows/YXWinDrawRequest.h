#pragma once

// cYXWinDrawRequest: the state of one drawing pass over the window tree. It
// keeps the draw context being drawn with and the delayed-plot windows that
// wait to be drawn straight to the screen once the pass is back at a window
// drawing there.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Graphic/Draw/YXDrawInterfaces.h"
#include "YXFrame/Windows/YXWinInterfaces.h"

#include <cstddef>
#include <vector>

class cYXWinDrawRequest {
public:
    cYXWinDrawRequest() = default;
    cYXWinDrawRequest(const cYXWinDrawRequest&) = delete;
    cYXWinDrawRequest& operator=(const cYXWinDrawRequest&) = delete;
    // Ends the drawing on the current context.
    ~cYXWinDrawRequest();

    // Makes context the current one: the old one's drawing ends (its saved
    // transform and state come back) and the new one's begins (its
    // transform and state are saved). The same context changes nothing.
    void SetContext(cIYXDrawContext* context);
    cIYXDrawContext* GetContext() const { return mContext; }

    void AddDelayed(cIYXWin* window);
    size_t GetDelayedCount() const { return mDelayed.size(); }
    cIYXWin* GetDelayed(size_t index) const { return mDelayed[index]; }
    // Forgets the windows from index on.
    void TruncateDelayed(size_t count);

private:
    void EndContext();

    cJBAutoRefCount<cIYXDrawContext> mContext;
    // Whether the context was suspended before this pass resumed it.
    bool mContextWasSuspended = false;
    std::vector<cJBAutoRefCount<cIYXWin>> mDelayed;
};
