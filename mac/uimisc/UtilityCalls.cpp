#include "mac/uimisc/UIMiscInternal.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace {

// The most a formatted text may take, terminator included.
constexpr size_t kFormatBufferSize = 1024;

std::atomic<HWND> gClipboardViewer{nullptr};

} // namespace

namespace nMacUIMisc {

HWND RecordedClipboardViewer()
{
    return gClipboardViewer.load();
}

} // namespace nMacUIMisc

BOOL OpenClipboard(HWND)
{
    return 0;
}

BOOL CloseClipboard()
{
    return 0;
}

BOOL EmptyClipboard()
{
    return 0;
}

HANDLE SetClipboardData(UINT, HANDLE)
{
    return nullptr;
}

HANDLE GetClipboardData(UINT)
{
    return nullptr;
}

BOOL IsClipboardFormatAvailable(UINT)
{
    return 0;
}

HWND SetClipboardViewer(HWND window)
{
    gClipboardViewer.store(window);
    return nullptr;
}

BOOL ChangeClipboardChain(HWND, HWND next)
{
    gClipboardViewer.store(next);
    return 0;
}

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom)
{
    if (!rect)
        return FALSE;
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL IntersectRect(LPRECT dest, const RECT* first, const RECT* second)
{
    if (!dest || !first || !second)
        return FALSE;
    const RECT overlap{std::max(first->left, second->left), std::max(first->top, second->top),
                       std::min(first->right, second->right), std::min(first->bottom, second->bottom)};
    if (overlap.left >= overlap.right || overlap.top >= overlap.bottom) {
        *dest = RECT{0, 0, 0, 0};
        return FALSE;
    }
    *dest = overlap;
    return TRUE;
}

int wsprintfA(LPSTR buffer, LPCSTR format, ...)
{
    if (!buffer || !format)
        return 0;
    va_list arguments;
    va_start(arguments, format);
    // The callers' buffers are sized for the system call's limit: a longer
    // text is cut there rather than written past them.
    const int length = std::vsnprintf(buffer, kFormatBufferSize, format, arguments);
    va_end(arguments);
    if (length < 0) {
        buffer[0] = '\0';
        return 0;
    }
    return std::min(length, static_cast<int>(kFormatBufferSize - 1));
}

DWORD CharUpperBuffW(LPWSTR, DWORD)
{
    return 0;
}

DWORD CharLowerBuffW(LPWSTR, DWORD)
{
    return 0;
}
