#include "YXFrame/Windows/YXCursorManager.h"

#include "YXFrame/Windows/YXCursor.h"
#include "mac/include/Win32Cursor.h"

cJBCursorManager::~cJBCursorManager()
{
    Shutdown();
}

bool cJBCursorManager::Init()
{
    if (mInitialized) {
        return true;
    }
    mInitialized = true;
    for (const uint32_t kind : {kYXCursorArrow, kYXCursorText, kYXCursorWait, kYXCursorHelp, kYXCursorHand}) {
        const cJBAutoRefCount<cIYXCursor> cursor(new cJBSystemCursorW95(kind));
        AddCursor(cursor, kind);
    }
    mCurrent = GetCursor(kYXCursorArrow);
    return true;
}

bool cJBCursorManager::Shutdown()
{
    if (!mInitialized) {
        return true;
    }
    mCurrent = nullptr;
    mStack.clear();
    mCursors.clear();
    mInitialized = false;
    return true;
}

bool cJBCursorManager::AddCursor(cIYXCursor* cursor, uint32_t id)
{
    mCursors.erase(id);
    if (cursor) {
        mCursors.emplace(id, cursor);
    }
    return true;
}

bool cJBCursorManager::RemoveCursor(uint32_t id)
{
    return mCursors.erase(id) != 0;
}

cIYXCursor* cJBCursorManager::GetCursor(uint32_t id)
{
    const auto entry = mCursors.find(id);
    return entry == mCursors.end() ? nullptr : static_cast<cIYXCursor*>(entry->second);
}

cIYXCursor* cJBCursorManager::GetCurrentCursor()
{
    return mCurrent;
}

bool cJBCursorManager::SetCursorByID(uint32_t id)
{
    cIYXCursor* const cursor = GetCursor(id);
    if (!cursor) {
        return false;
    }
    cursor->Apply(true);
    mCurrent = cursor;
    return true;
}

bool cJBCursorManager::SetCursor(cIYXCursor* cursor)
{
    mCurrent = cursor;
    if (cursor) {
        cursor->Apply(true);
    }
    return true;
}

bool cJBCursorManager::PushCursor(uint32_t id)
{
    const cJBAutoRefCount<cIYXCursor> previous = mCurrent;
    if (!SetCursorByID(id)) {
        return false;
    }
    mStack.push_back(previous);
    return true;
}

bool cJBCursorManager::PopCursor()
{
    if (mStack.empty()) {
        return false;
    }
    const cJBAutoRefCount<cIYXCursor> top = mStack.back();
    mStack.pop_back();
    return SetCursor(top);
}

bool cJBCursorManager::LoadCursorFile(const char* fileName, uint32_t id)
{
    const cJBAutoRefCount<cIYXCursor> cursor(new cJBCursor(fileName));
    return AddCursor(cursor, id);
}

void cJBCursorManager::ForceShowCursor()
{
    int count = ::ShowCursor(TRUE);
    while (count != 0) {
        count = ::ShowCursor(count < 0 ? TRUE : FALSE);
    }
}

void cJBCursorManager::ForceHideCursor()
{
    int count = ::ShowCursor(FALSE);
    while (count != -1) {
        count = ::ShowCursor(count < -1 ? TRUE : FALSE);
    }
}

bool cJBCursorManager::IsCursorShowing()
{
    CURSORINFO info{};
    info.cbSize = sizeof(info);
    return GetCursorInfo(&info) && info.flags == CURSOR_SHOWING;
}
