#pragma once

// What tests put in place of the machine's GL: the renderers of the displays,
// an observer of every GL call, strings GL answers; and what they look at:
// the swaps and the image the last one showed. The platform library defines
// these; no production header declares them.
//
// GL itself is Mesa's software renderer: a test process renders through
// surfaceless EGL contexts when it runs on SDL's dummy video driver.

#include "platform/PlatformGLInternal.h"

#include <cstdint>
#include <vector>

namespace nPlatform {

// Every display gets these renderers; an empty list goes back to the one
// default renderer.
void SetRenderersForTesting(const std::vector<RendererForTesting>& renderers);

// Called with the name of each GL call made through PlatformGL.h; null stops.
typedef void (*GLCallObserver)(const char* name, void* context);
void SetGLCallObserverForTesting(GLCallObserver observer, void* context);

// What glGetString answers for name instead of GL's string; null goes back
// to GL's.
void SetGLStringForTesting(GLenum name, const char* text);

// The swaps of surfaceless contexts since the last reset, and GL_BACK as the
// last one found it: rows top first, 0xAARRGGBB words. False before any swap.
uint32_t SwapCountForTesting();
bool LastSwapForTesting(std::vector<uint32_t>* pixels, int32_t* width, int32_t* height);

// The default renderer again, no gamma tables, no swaps.
void ResetGLStateForTesting();

// Makes the GL of this process Mesa's software renderer, drawing on the
// calling thread (before the first context).
void UseSoftwareGLForTesting();

} // namespace nPlatform
