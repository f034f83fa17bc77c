#pragma once

// What the game display needs of the window layer, which sits above it: the
// game (main) window, and moving it so that the window layer's record and
// messages follow. The window layer registers itself before it makes its
// first window; until then there is no game window.

#include "platform/PlatformSurface.h"

namespace nPlatform {
struct Window;
}

namespace nMacDisplay {

class GameWindowLayer {
public:
    // The game window's platform window, null when there is none.
    virtual nPlatform::Window* GameWindow() = 0;
    // Moves and sizes the game window's content to bounds (desktop
    // coordinates) through the window layer.
    virtual void MoveGameWindow(const nPlatform::Bounds& content) = 0;

protected:
    ~GameWindowLayer() = default;
};

void SetGameWindowLayer(GameWindowLayer* layer);

} // namespace nMacDisplay
