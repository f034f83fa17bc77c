#pragma once

// The window manager's cursor manager: cursors by id, the current cursor and
// a stack of the cursors that temporary ones replaced.

#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Windows/YXWinInterfaces.h"

#include <cstdint>
#include <deque>
#include <map>

class cJBCursorManager : public cJBUnknownT<cJBCountPlain, cIYXCursorManager> {
public:
    cJBCursorManager() = default;
    ~cJBCursorManager() override;

    // Once: the standard cursors 1 (the arrow, made current), 3, 15, 16 and
    // 17 under their kinds.
    bool Init() override;
    bool Shutdown() override;
    bool AddCursor(cIYXCursor* cursor, uint32_t id) override;
    bool RemoveCursor(uint32_t id) override;
    cIYXCursor* GetCursor(uint32_t id) override;
    cIYXCursor* GetCurrentCursor() override;
    bool SetCursorByID(uint32_t id) override;
    // A null cursor clears the current one and applies nothing.
    bool SetCursor(cIYXCursor* cursor) override;
    // False, changing nothing, when no cursor has the id.
    bool PushCursor(uint32_t id) override;
    bool PopCursor() override;
    bool LoadCursorFile(const char* fileName, uint32_t id) override;
    void ForceShowCursor() override;
    void ForceHideCursor() override;
    bool IsCursorShowing() override;

    bool IsInitialized() const { return mInitialized; }
    size_t GetStackDepth() const { return mStack.size(); }

private:
    bool mInitialized = false;
    std::map<uint32_t, cJBAutoRefCount<cIYXCursor>> mCursors;
    std::deque<cJBAutoRefCount<cIYXCursor>> mStack;
    cJBAutoRefCount<cIYXCursor> mCurrent;
};
