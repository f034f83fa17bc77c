#pragma once

// Graphics devices, GL renderers, pixel formats and GL contexts under the
// calls the Direct3D emulation and the game display make: the displays'
// graphics devices (one per display), renderer information, pixel format
// choice and GL contexts that draw into a port.
//
// A context has three colour buffers that GL calls name GL_BACK, GL_AUX0 and
// GL_AUX1 (the second auxiliary buffer only when the pixel format asks for
// two); each is a framebuffer object of the drawable's size, and they share
// one depth and stencil buffer unless the format asks for one each.
// aglUpdateContext sizes them to the drawable again (their contents are then
// lost). aglSwapBuffers shows GL_BACK in the drawable's window.
//
// Contexts are made through SDL when the video driver shows real windows,
// and as surfaceless EGL contexts otherwise (the test programs run on SDL's
// dummy driver and render with Mesa's software renderer). Every context
// draws into its own framebuffer objects, so nothing else differs.

#include "platform/PlatformGL.h"
#include "platform/PlatformSurface.h"

#include <cstdint>

// A display's graphics device: what renderer queries and pixel format choice
// are asked on.
typedef struct GDevice* GDHandle;

typedef struct AGLRendererInfoRec* AGLRendererInfo;
typedef struct AGLPixelFormatRec* AGLPixelFormat;
typedef struct AGLContextRec* AGLContext;
// What a context draws into: a port.
typedef nPlatform::Port* AGLDrawable;

// Pixel format attributes; a list ends with AGL_NONE.
constexpr GLint AGL_NONE = 0;
constexpr GLint AGL_RGBA = 4;
constexpr GLint AGL_DOUBLEBUFFER = 5;
// Followed by a count.
constexpr GLint AGL_AUX_BUFFERS = 7;
// Followed by a bit count.
constexpr GLint AGL_DEPTH_SIZE = 12;
// Followed by a bit count.
constexpr GLint AGL_STENCIL_SIZE = 13;
// Each auxiliary buffer has its own depth and stencil buffer.
constexpr GLint AGL_AUX_DEPTH_STENCIL = 57;
// Followed by a count.
constexpr GLint AGL_SAMPLE_BUFFERS_ARB = 55;
// Followed by a count.
constexpr GLint AGL_SAMPLES_ARB = 56;
constexpr GLint AGL_NO_RECOVERY = 72;
constexpr GLint AGL_ACCELERATED = 73;

// Renderer properties.
constexpr GLint AGL_RENDERER_ID = 70;
constexpr GLint AGL_VIDEO_MEMORY = 120;
constexpr GLint AGL_TEXTURE_MEMORY = 121;

// Context parameter: the context's full-screen size, zeros for a context
// that draws into a port (the only kind here).
constexpr GLenum AGL_FULLSCREEN = 54;

// ---- Displays as GL sees them -----------------------------------------------------------

typedef uint32_t CGDirectDisplayID;
typedef uint32_t CGOpenGLDisplayMask;
typedef float CGGammaValue;
// 0 for success.
typedef int32_t CGError;
constexpr CGError kCGErrorSuccess = 0;
constexpr CGError kCGErrorIllegalArgument = 1001;

// One bit per active display (its position in the active list); 0 for a
// display that is not active.
CGOpenGLDisplayMask CGDisplayIDToOpenGLDisplayMask(CGDirectDisplayID display);
// The active displays whose bit the mask has, in active-list order, at most
// maxDisplays of them.
CGError CGGetDisplaysWithOpenGLDisplayMask(CGOpenGLDisplayMask mask, uint32_t maxDisplays,
                                           CGDirectDisplayID* displays, uint32_t* displayCount);

// Gamma tables are kept per display, not applied: a display that never had
// one set answers the identity ramp. Display 0 means the main display.
// Reads at most capacity entries of each channel.
CGError CGGetDisplayTransferByTable(CGDirectDisplayID display, uint32_t capacity, CGGammaValue* red,
                                    CGGammaValue* green, CGGammaValue* blue, uint32_t* sampleCount);
CGError CGSetDisplayTransferByTable(CGDirectDisplayID display, uint32_t tableSize, const CGGammaValue* red,
                                    const CGGammaValue* green, const CGGammaValue* blue);

// ---- Graphics devices ----------------------------------------------------------------

// The graphics device of a display; 0 and a device, or -1 and null for a
// display that is not active (the main display's device when failToMain is
// set).
int16_t DMGetGDeviceByDisplayID(uint32_t displayID, GDHandle* device, bool failToMain);
// The display a device shows.
uint32_t GDeviceDisplayID(GDHandle device);
// The device's pixel map: the display's desktop rectangle and its depth.
nPlatform::Bounds GDevicePixelMapBounds(GDHandle device);
int16_t GDevicePixelSize(GDHandle device);

// ---- Renderers ---------------------------------------------------------------------

// The renderers of the devices' displays, as a list; null when there are none.
AGLRendererInfo aglQueryRendererInfo(const GDHandle* devices, GLint deviceCount);
AGLRendererInfo aglNextRendererInfo(AGLRendererInfo info);
// GL_TRUE and the value for AGL_ACCELERATED, AGL_RENDERER_ID,
// AGL_VIDEO_MEMORY and AGL_TEXTURE_MEMORY; GL_FALSE for any other property.
GLboolean aglDescribeRenderer(AGLRendererInfo info, GLint property, GLint* value);
// Frees the whole list.
void aglDestroyRendererInfo(AGLRendererInfo info);

// ---- Pixel formats -------------------------------------------------------------------

// The format that the first device's renderer offers for the attributes
// (all devices of the main display when there are none), or null. A depth
// size is a minimum: the smallest depth the renderer has that reaches it is
// taken; no depth size asks for no depth buffer.
AGLPixelFormat aglChoosePixelFormat(const GDHandle* devices, GLint deviceCount, const GLint* attributes);
void aglDestroyPixelFormat(AGLPixelFormat format);
// AGL_DEPTH_SIZE, AGL_STENCIL_SIZE, AGL_AUX_BUFFERS, AGL_AUX_DEPTH_STENCIL,
// AGL_SAMPLE_BUFFERS_ARB, AGL_SAMPLES_ARB, AGL_DOUBLEBUFFER and
// AGL_RENDERER_ID of the format chosen.
GLboolean aglDescribePixelFormat(AGLPixelFormat format, GLint attribute, GLint* value);

// ---- Contexts ----------------------------------------------------------------------

// Null when the backend cannot make a context. Contexts share nothing here.
AGLContext aglCreateContext(AGLPixelFormat format, AGLContext share);
// Makes no context current when it was; GL_FALSE for null.
GLboolean aglDestroyContext(AGLContext context);
// Null makes none current.
GLboolean aglSetCurrentContext(AGLContext context);
AGLContext aglGetCurrentContext();
// Attaches the context to a port (null detaches it) and sizes its buffers to
// the port.
GLboolean aglSetDrawable(AGLContext context, AGLDrawable drawable);
AGLDrawable aglGetDrawable(AGLContext context);
// Sizes the context's buffers to its drawable again.
GLboolean aglUpdateContext(AGLContext context);
// Shows GL_BACK in the drawable's window.
void aglSwapBuffers(AGLContext context);
// AGL_FULLSCREEN: four zeros. GL_FALSE for any other parameter.
GLboolean aglGetInteger(AGLContext context, GLenum parameter, GLint* values);
