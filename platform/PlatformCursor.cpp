#include "platform/PlatformCursor.h"

#include "platform/PlatformDisplay.h"

#include <map>
#include <mutex>

#include <SDL.h>

namespace nPlatform {

namespace {

struct NamedCursor {
    CursorImage image;
    // Null when SDL could not make it (no video): the cursor is still known,
    // it only cannot be seen.
    SDL_Cursor* sdl = nullptr;
};

struct CursorState {
    std::recursive_mutex lock;
    std::map<std::string, NamedCursor> named;
    std::map<int32_t, SDL_Cursor*> themes;
    CurrentCursorState current;
    bool visible = true;
};

CursorState& SharedCursorState()
{
    static CursorState* const state = new CursorState();
    return *state;
}

SDL_SystemCursor SystemCursorOf(int32_t theme)
{
    switch (theme) {
    case kThemeIBeamCursor:
        return SDL_SYSTEM_CURSOR_IBEAM;
    case kThemeCrossCursor:
        return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case kThemeWatchCursor:
        return SDL_SYSTEM_CURSOR_WAIT;
    case kThemePointingHandCursor:
        return SDL_SYSTEM_CURSOR_HAND;
    default:
        return SDL_SYSTEM_CURSOR_ARROW;
    }
}

bool IsKnownTheme(int32_t theme)
{
    return theme == kThemeArrowCursor || theme == kThemeIBeamCursor || theme == kThemeCrossCursor ||
           theme == kThemeWatchCursor || theme == kThemePointingHandCursor;
}

// Callers hold the lock.
SDL_Cursor* MakeSdlCursor(const CursorImage& image)
{
    if (!InitVideo())
        return nullptr;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, image.width, image.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return nullptr;
    for (int32_t y = 0; y < image.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
        for (int32_t x = 0; x < image.width; ++x)
            row[x] = image.pixels[static_cast<size_t>(y) * image.width + x];
    }
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, image.hotX, image.hotY);
    SDL_FreeSurface(surface);
    return cursor;
}

} // namespace

std::string CursorNameKey(const std::string& name)
{
    return name.size() <= kMaxCursorNameLength ? name : name.substr(name.size() - kMaxCursorNameLength);
}

bool RegisterNamedCursor(const std::string& name, const Surface& colour, const Surface& mask, int32_t hotX,
                         int32_t hotY)
{
    if (colour.Width() != mask.Width() || colour.Height() != mask.Height() || mask.Depth() != 8)
        return false;
    CursorState& state = SharedCursorState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    const std::string key = CursorNameKey(name);
    if (state.named.count(key) != 0)
        return true;
    NamedCursor cursor;
    cursor.image.width = colour.Width();
    cursor.image.height = colour.Height();
    cursor.image.hotX = hotX;
    cursor.image.hotY = hotY;
    cursor.image.pixels.resize(static_cast<size_t>(colour.Width()) * colour.Height());
    for (int32_t y = 0; y < colour.Height(); ++y) {
        for (int32_t x = 0; x < colour.Width(); ++x) {
            const Colour shade = colour.ColourAt(x, y);
            const uint32_t alpha = mask.PixelValue(x, y) & 0xFF;
            cursor.image.pixels[static_cast<size_t>(y) * colour.Width() + x] =
                alpha << 24 | static_cast<uint32_t>(shade.red >> 8) << 16 |
                static_cast<uint32_t>(shade.green >> 8) << 8 | static_cast<uint32_t>(shade.blue >> 8);
        }
    }
    cursor.sdl = MakeSdlCursor(cursor.image);
    state.named.emplace(key, std::move(cursor));
    return true;
}

bool IsNamedCursorRegistered(const std::string& name)
{
    CursorState& state = SharedCursorState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    return state.named.count(CursorNameKey(name)) != 0;
}

bool UnregisterNamedCursor(const std::string& name)
{
    CursorState& state = SharedCursorState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    const auto found = state.named.find(CursorNameKey(name));
    if (found == state.named.end())
        return false;
    // SDL must not be left showing a cursor that is freed: the arrow takes
    // its place.
    if (state.current.named && state.current.name == found->first)
        SetThemeCursor(kThemeArrowCursor);
    if (found->second.sdl)
        SDL_FreeCursor(found->second.sdl);
    state.named.erase(found);
    return true;
}

bool GetNamedCursorImage(const std::string& name, CursorImage* image)
{
    CursorState& state = SharedCursorState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    const auto found = state.named.find(CursorNameKey(name));
    if (found == state.named.end())
        return false;
    *image = found->second.image;
    return true;
}

void SetThemeCursor(int32_t theme)
{
    if (!IsKnownTheme(theme))
        theme = kThemeArrowCursor;
    CursorState& state = SharedCursorState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    state.current = CurrentCursorState{false, theme, std::string()};
    if (!InitVideo())
        return;
    SDL_Cursor*& cursor = state.themes[theme];
    if (!cursor)
        cursor = SDL_CreateSystemCursor(SystemCursorOf(theme));
    if (cursor)
        SDL_SetCursor(cursor);
}

bool SetNamedCursor(const std::string& name)
{
    CursorState& state = SharedCursorState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    const auto found = state.named.find(CursorNameKey(name));
    if (found == state.named.end())
        return false;
    state.current = CurrentCursorState{true, kThemeArrowCursor, found->first};
    if (found->second.sdl)
        SDL_SetCursor(found->second.sdl);
    return true;
}

CurrentCursorState GetCurrentCursor()
{
    CursorState& state = SharedCursorState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    return state.current;
}

void ShowCursor()
{
    CursorState& state = SharedCursorState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    state.visible = true;
    if (InitVideo())
        SDL_ShowCursor(SDL_ENABLE);
}

void HideCursor()
{
    CursorState& state = SharedCursorState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    state.visible = false;
    if (InitVideo())
        SDL_ShowCursor(SDL_DISABLE);
}

bool IsCursorVisible()
{
    CursorState& state = SharedCursorState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    return state.visible;
}

// Declared for the tests in platform/tests/PlatformTestHooks.h.
void ResetCursorsForTesting()
{
    CursorState& state = SharedCursorState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    SetThemeCursor(kThemeArrowCursor);
    for (auto& entry : state.named) {
        if (entry.second.sdl)
            SDL_FreeCursor(entry.second.sdl);
    }
    state.named.clear();
    ShowCursor();
}

} // namespace nPlatform
