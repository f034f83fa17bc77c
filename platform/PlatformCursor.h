#pragma once

// The mouse cursor: the desktop's standard cursors, colour cursors made from
// pixels and registered under a name, and showing and hiding the cursor.
//
// A registered cursor is kept until it is unregistered. Names are cut to
// their last 255 bytes wherever they are used, so a long name and its last
// 255 bytes name the same cursor.

#include "platform/PlatformSurface.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nPlatform {

// The standard cursors, by their classic theme numbers.
enum ThemeCursor : int32_t {
    kThemeArrowCursor = 0,
    kThemeIBeamCursor = 4,
    kThemeCrossCursor = 5,
    kThemeWatchCursor = 7,
    kThemePointingHandCursor = 9,
};

// The longest name a cursor is registered under, in bytes.
constexpr size_t kMaxCursorNameLength = 255;
// The name as it is kept: its last kMaxCursorNameLength bytes.
std::string CursorNameKey(const std::string& name);

// Registers a cursor made of colour (any depth; indexed depths through the
// surface's colour table) and mask (a value per pixel, 0 transparent to 255
// opaque, read as raw pixel values of an 8-bit surface), both of the same
// size, with the hot spot at (hotX, hotY). A name that is registered already
// keeps its cursor. False when the two do not fit together.
bool RegisterNamedCursor(const std::string& name, const Surface& colour, const Surface& mask, int32_t hotX,
                         int32_t hotY);
bool IsNamedCursorRegistered(const std::string& name);
// False when no cursor has the name.
bool UnregisterNamedCursor(const std::string& name);

// What a registered cursor looks like: rows top first, pixels alpha << 24 |
// red << 16 | green << 8 | blue.
struct CursorImage {
    int32_t width = 0;
    int32_t height = 0;
    int32_t hotX = 0;
    int32_t hotY = 0;
    std::vector<uint32_t> pixels;
};
bool GetNamedCursorImage(const std::string& name, CursorImage* image);

// Makes a standard cursor current; unknown numbers give the arrow.
void SetThemeCursor(int32_t theme);
// Makes a registered cursor current; false (nothing changes) when none has
// the name.
bool SetNamedCursor(const std::string& name);

// The current cursor: a standard one (named false, theme set) or a
// registered one (named true, name set). The arrow at start.
struct CurrentCursorState {
    bool named = false;
    int32_t theme = kThemeArrowCursor;
    std::string name;
};
CurrentCursorState GetCurrentCursor();

// Shown at start.
void ShowCursor();
void HideCursor();
bool IsCursorVisible();

} // namespace nPlatform
