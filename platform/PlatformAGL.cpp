#include "platform/PlatformAGL.h"

#include "platform/PlatformDisplay.h"
#include "platform/PlatformGLInternal.h"
#include "platform/PlatformVideoInternal.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL.h>

// The records behind the opaque handles of PlatformAGL.h.
struct GDevice {
    CGDirectDisplayID display = 0;
};

struct AGLRendererInfoRec {
    nPlatform::RendererForTesting renderer;
    AGLRendererInfoRec* next = nullptr;
};

struct AGLPixelFormatRec {
    nPlatform::RendererForTesting renderer;
    GLint depthBits = 0;
    GLint stencilBits = 0;
    GLint auxBuffers = 0;
    bool auxDepthStencil = false;
    GLint sampleBuffers = 0;
    GLint samples = 0;
    bool doubleBuffer = false;
};

struct AGLContextRec {
    AGLPixelFormatRec format;
    // An EGLContext or an SDL_GLContext.
    void* native = nullptr;
    AGLDrawable drawable = nullptr;
    // The size the buffers have, 0 x 0 before they are made, and the size
    // they must have.
    int32_t bufferWidth = 0;
    int32_t bufferHeight = 0;
    int32_t wantedWidth = 1;
    int32_t wantedHeight = 1;
    // GL_BACK, GL_AUX0, GL_AUX1.
    std::array<GLuint, 3> framebuffers{};
    std::array<GLuint, 3> colour{};
    std::array<GLuint, 3> depthStencil{};
    // The buffers as the caller named them.
    GLenum drawBuffer = GL_BACK;
    GLenum readBuffer = GL_BACK;
    struct PushedBuffers {
        GLbitfield mask;
        GLenum drawBuffer;
        GLenum readBuffer;
    };
    std::vector<PushedBuffers> pushed;
};

namespace nPlatform {

namespace {

// Framebuffer enumerants only the stand-in uses.
constexpr GLenum kFramebuffer = 0x8D40;
constexpr GLenum kReadFramebuffer = 0x8CA8;
constexpr GLenum kDrawFramebuffer = 0x8CA9;
constexpr GLenum kRenderbuffer = 0x8D41;
constexpr GLenum kColourAttachment0 = 0x8CE0;
constexpr GLenum kDepthAttachment = 0x8D00;
constexpr GLenum kStencilAttachment = 0x8D20;
constexpr GLenum kDepthStencilAttachment = 0x821A;
constexpr GLenum kDepthComponent16 = 0x81A5;
constexpr GLenum kDepthComponent24 = 0x81A6;
constexpr GLenum kDepthComponent32 = 0x81A7;
constexpr GLenum kDepth24Stencil8 = 0x88F0;
constexpr GLenum kDepth32FStencil8 = 0x8CAD;
constexpr GLenum kStencilIndex8 = 0x8D48;
constexpr GLenum kBackLeft = 0x0402;
constexpr GLenum kFrontLeft = 0x0400;

constexpr size_t kGammaEntries = 256;

struct GammaTable {
    std::vector<CGGammaValue> red;
    std::vector<CGGammaValue> green;
    std::vector<CGGammaValue> blue;
};

struct AGLState {
    std::recursive_mutex lock;
    std::vector<RendererForTesting> renderers{RendererForTesting()};
    std::map<CGDirectDisplayID, std::unique_ptr<GDevice>> devices;
    std::map<CGDirectDisplayID, GammaTable> gamma;
    // Surfaceless contexts: the display, made once.
    EGLDisplay eglDisplay = EGL_NO_DISPLAY;
    bool eglTried = false;
    // Contexts through SDL are made on a hidden window of their own.
    SDL_Window* helperWindow = nullptr;
    uint32_t swapCount = 0;
    std::vector<uint32_t> lastSwap;
    int32_t lastSwapWidth = 0;
    int32_t lastSwapHeight = 0;
};

AGLState& SharedAGLState()
{
    static AGLState* const state = new AGLState();
    return *state;
}

// The context current on this thread, as GL's current context is.
thread_local AGLContextRec* tCurrentContext = nullptr;

// ---- Backends -----------------------------------------------------------------------

bool UseSurfacelessContexts()
{
    if (!InitVideo())
        return true;
    const char* driver = SDL_GetCurrentVideoDriver();
    return !driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0;
}

void* LookUpEglCall(const char* name)
{
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

void* LookUpSdlCall(const char* name)
{
    return SDL_GL_GetProcAddress(name);
}

// Callers hold the state's lock.
EGLDisplay SurfacelessDisplay()
{
    AGLState& state = SharedAGLState();
    if (state.eglTried)
        return state.eglDisplay;
    state.eglTried = true;
    const auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay)
        return EGL_NO_DISPLAY;
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0;
    EGLint minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor) || !eglBindAPI(EGL_OPENGL_API))
        return EGL_NO_DISPLAY;
    state.eglDisplay = display;
    return display;
}

void* CreateSurfacelessContext()
{
    const std::lock_guard<std::recursive_mutex> hold(SharedAGLState().lock);
    EGLDisplay display = SurfacelessDisplay();
    if (display == EGL_NO_DISPLAY)
        return nullptr;
    // The compatibility profile: the emulation draws with the fixed-function
    // pipeline and ARB programs.
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                 EGL_NONE};
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT)
        return nullptr;
    LoadGLCalls(&LookUpEglCall);
    return context;
}

// The SDL window a context shows its buffers in: the drawable's window, else
// (the full-screen port has none) the front window, which then covers the
// captured display; the helper window when there is neither.
SDL_Window* SdlWindowFor(const AGLContextRec* context)
{
    SDL_Window* window = context->drawable ? SdlWindowOfPort(context->drawable) : nullptr;
    if (!window && context->drawable)
        window = FrontSdlWindow();
    return window ? window : SharedAGLState().helperWindow;
}

void* CreateSdlContext()
{
    AGLState& state = SharedAGLState();
    {
        const std::lock_guard<std::recursive_mutex> hold(state.lock);
        if (!state.helperWindow) {
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
            SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
            state.helperWindow = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        }
    }
    if (!state.helperWindow)
        return nullptr;
    // Making a context makes it current; the caller's current context stays.
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previous = SDL_GL_GetCurrentContext();
    SDL_GLContext context = SDL_GL_CreateContext(state.helperWindow);
    SDL_GL_MakeCurrent(previousWindow, previous);
    if (!context)
        return nullptr;
    LoadGLCalls(&LookUpSdlCall);
    return context;
}

bool MakeNativeCurrent(AGLContextRec* context)
{
    if (UseSurfacelessContexts()) {
        EGLDisplay display = SharedAGLState().eglDisplay;
        if (display == EGL_NO_DISPLAY)
            return false;
        return eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE,
                              context ? static_cast<EGLContext>(context->native) : EGL_NO_CONTEXT) == EGL_TRUE;
    }
    if (!context)
        return SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr) == 0;
    return SDL_GL_MakeCurrent(SdlWindowFor(context), static_cast<SDL_GLContext>(context->native)) == 0;
}

void DestroyNative(AGLContextRec* context)
{
    if (UseSurfacelessContexts()) {
        EGLDisplay display = SharedAGLState().eglDisplay;
        if (display != EGL_NO_DISPLAY)
            eglDestroyContext(display, static_cast<EGLContext>(context->native));
    } else {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context->native));
    }
}

// ---- The context's buffers ----------------------------------------------------------

size_t BufferCount(const AGLContextRec* context)
{
    return 1 + static_cast<size_t>(std::clamp<GLint>(context->format.auxBuffers, 0, 2));
}

// The framebuffer of a buffer GL calls name; -1 for any other buffer.
int BufferIndex(const AGLContextRec* context, GLenum buffer)
{
    switch (buffer) {
    case GL_BACK:
    case GL_FRONT:
    case GL_FRONT_AND_BACK:
    case kBackLeft:
    case kFrontLeft:
        return 0;
    case GL_AUX0:
        return BufferCount(context) > 1 ? 1 : -1;
    case GL_AUX1:
        return BufferCount(context) > 2 ? 2 : -1;
    default:
        return -1;
    }
}

void BindSelectedBuffers(const AGLContextRec* context)
{
    const GLEntryPoints& gl = GLCalls();
    if (!gl.glBindFramebuffer)
        return;
    const int draw = BufferIndex(context, context->drawBuffer);
    const int read = BufferIndex(context, context->readBuffer);
    gl.glBindFramebuffer(kDrawFramebuffer, context->framebuffers[draw < 0 ? 0 : draw]);
    gl.glBindFramebuffer(kReadFramebuffer, context->framebuffers[read < 0 ? 0 : read]);
}

GLenum DepthStorage(const AGLPixelFormatRec& format, GLenum* attachment)
{
    if (format.depthBits > 0 && format.stencilBits > 0) {
        *attachment = kDepthStencilAttachment;
        return format.depthBits > 24 ? kDepth32FStencil8 : kDepth24Stencil8;
    }
    if (format.depthBits > 0) {
        *attachment = kDepthAttachment;
        return format.depthBits > 24 ? kDepthComponent32 : format.depthBits > 16 ? kDepthComponent24 : kDepthComponent16;
    }
    *attachment = kStencilAttachment;
    return kStencilIndex8;
}

void DeleteBuffers(AGLContextRec* context)
{
    const GLEntryPoints& gl = GLCalls();
    if (context->bufferWidth == 0 || !gl.glDeleteFramebuffers)
        return;
    gl.glBindFramebuffer(kFramebuffer, 0);
    gl.glDeleteFramebuffers(3, context->framebuffers.data());
    gl.glDeleteRenderbuffers(3, context->colour.data());
    gl.glDeleteRenderbuffers(3, context->depthStencil.data());
    context->framebuffers.fill(0);
    context->colour.fill(0);
    context->depthStencil.fill(0);
    context->bufferWidth = 0;
    context->bufferHeight = 0;
}

GLuint MakeRenderbuffer(GLenum storage, int32_t width, int32_t height)
{
    const GLEntryPoints& gl = GLCalls();
    GLuint name = 0;
    gl.glGenRenderbuffers(1, &name);
    gl.glBindRenderbuffer(kRenderbuffer, name);
    gl.glRenderbufferStorage(kRenderbuffer, storage, width, height);
    return name;
}

// Makes the buffers at the wanted size; the context is current.
void MakeBuffers(AGLContextRec* context)
{
    const GLEntryPoints& gl = GLCalls();
    if (!gl.glGenFramebuffers)
        return;
    DeleteBuffers(context);
    const int32_t width = context->wantedWidth;
    const int32_t height = context->wantedHeight;
    const size_t count = BufferCount(context);
    const bool hasDepthStencil = context->format.depthBits > 0 || context->format.stencilBits > 0;
    GLenum attachment = 0;
    const GLenum storage = DepthStorage(context->format, &attachment);
    gl.glGenFramebuffers(static_cast<GLsizei>(count), context->framebuffers.data());
    for (size_t index = 0; index < count; ++index) {
        gl.glBindFramebuffer(kFramebuffer, context->framebuffers[index]);
        context->colour[index] = MakeRenderbuffer(GL_RGBA8, width, height);
        gl.glFramebufferRenderbuffer(kFramebuffer, kColourAttachment0, kRenderbuffer, context->colour[index]);
        if (hasDepthStencil) {
            // The back buffer's depth buffer serves the auxiliary buffers too
            // unless each is to have its own.
            if (index == 0 || context->format.auxDepthStencil)
                context->depthStencil[index] = MakeRenderbuffer(storage, width, height);
            const GLuint depth = context->format.auxDepthStencil ? context->depthStencil[index] : context->depthStencil[0];
            gl.glFramebufferRenderbuffer(kFramebuffer, attachment, kRenderbuffer, depth);
        }
        gl.glDrawBuffer(kColourAttachment0);
        gl.glReadBuffer(kColourAttachment0);
    }
    gl.glBindRenderbuffer(kRenderbuffer, 0);
    context->bufferWidth = width;
    context->bufferHeight = height;
    BindSelectedBuffers(context);
}

void WantDrawableSize(AGLContextRec* context)
{
    const Port* port = context->drawable;
    context->wantedWidth = port ? std::max(port->Width(), 1) : 1;
    context->wantedHeight = port ? std::max(port->Height(), 1) : 1;
}

// Remakes the buffers when the current context's size changed.
void FitBuffers(AGLContextRec* context)
{
    if (context != tCurrentContext)
        return;
    if (context->bufferWidth != context->wantedWidth || context->bufferHeight != context->wantedHeight)
        MakeBuffers(context);
}

// GL_BACK as rows top first of 0xAARRGGBB words.
void ReadBackBuffer(const AGLContextRec* context, std::vector<uint32_t>* pixels)
{
    const GLEntryPoints& gl = GLCalls();
    const int32_t width = context->bufferWidth;
    const int32_t height = context->bufferHeight;
    std::vector<uint32_t> rows(static_cast<size_t>(width) * static_cast<size_t>(height));
    gl.glBindFramebuffer(kReadFramebuffer, context->framebuffers[0]);
    gl.glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
    pixels->resize(rows.size());
    for (int32_t row = 0; row < height; ++row)
        std::copy_n(rows.begin() + static_cast<ptrdiff_t>(row) * width, width,
                    pixels->begin() + static_cast<ptrdiff_t>(height - 1 - row) * width);
}

// ---- Renderers and formats ------------------------------------------------------------

std::vector<RendererForTesting> Renderers()
{
    AGLState& state = SharedAGLState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    return state.renderers;
}

// The first accelerated renderer, else the first one.
bool RendererOfDevices(RendererForTesting* renderer)
{
    const std::vector<RendererForTesting> renderers = Renderers();
    if (renderers.empty())
        return false;
    const auto accelerated =
        std::find_if(renderers.begin(), renderers.end(), [](const RendererForTesting& r) { return r.accelerated; });
    *renderer = accelerated != renderers.end() ? *accelerated : renderers.front();
    return true;
}

struct FormatRequest {
    GLint depth = 0;
    GLint stencil = 0;
    GLint auxBuffers = 0;
    bool auxDepthStencil = false;
    GLint sampleBuffers = 0;
    GLint samples = 0;
    bool doubleBuffer = false;
    bool accelerated = false;
};

FormatRequest ReadAttributes(const GLint* attributes)
{
    FormatRequest request;
    for (const GLint* attribute = attributes; attribute && *attribute != AGL_NONE; ++attribute) {
        switch (*attribute) {
        case AGL_DEPTH_SIZE:
            request.depth = *++attribute;
            break;
        case AGL_STENCIL_SIZE:
            request.stencil = *++attribute;
            break;
        case AGL_AUX_BUFFERS:
            request.auxBuffers = *++attribute;
            break;
        case AGL_SAMPLE_BUFFERS_ARB:
            request.sampleBuffers = *++attribute;
            break;
        case AGL_SAMPLES_ARB:
            request.samples = *++attribute;
            break;
        case AGL_AUX_DEPTH_STENCIL:
            request.auxDepthStencil = true;
            break;
        case AGL_DOUBLEBUFFER:
            request.doubleBuffer = true;
            break;
        case AGL_ACCELERATED:
            request.accelerated = true;
            break;
        default:
            // AGL_RGBA, AGL_NO_RECOVERY: every format has them.
            break;
        }
    }
    return request;
}

// The smallest depth the renderer has that reaches the wish; -1 for none.
GLint ChooseDepth(const RendererForTesting& renderer, GLint wanted)
{
    if (wanted <= 0)
        return 0;
    GLint chosen = -1;
    for (const GLint size : renderer.depthSizes) {
        if (size >= wanted && (chosen < 0 || size < chosen))
            chosen = size;
    }
    return chosen;
}

GammaTable IdentityGamma()
{
    GammaTable table;
    for (size_t index = 0; index < kGammaEntries; ++index) {
        const CGGammaValue value = static_cast<CGGammaValue>(index) / static_cast<CGGammaValue>(kGammaEntries - 1);
        table.red.push_back(value);
        table.green.push_back(value);
        table.blue.push_back(value);
    }
    return table;
}

CGDirectDisplayID GammaDisplay(CGDirectDisplayID display)
{
    return display == 0 ? MainDisplay() : display;
}

} // namespace

// ---- Shared with the GL calls ----------------------------------------------------------

bool SelectContextDrawBuffer(GLenum buffer)
{
    AGLContextRec* context = tCurrentContext;
    if (!context || BufferIndex(context, buffer) < 0)
        return false;
    context->drawBuffer = buffer;
    BindSelectedBuffers(context);
    return true;
}

bool SelectContextReadBuffer(GLenum buffer)
{
    AGLContextRec* context = tCurrentContext;
    if (!context || BufferIndex(context, buffer) < 0)
        return false;
    context->readBuffer = buffer;
    BindSelectedBuffers(context);
    return true;
}

void PushContextBuffers(GLbitfield mask)
{
    AGLContextRec* context = tCurrentContext;
    if (context)
        context->pushed.push_back({mask, context->drawBuffer, context->readBuffer});
}

void PopContextBuffers()
{
    AGLContextRec* context = tCurrentContext;
    if (!context || context->pushed.empty())
        return;
    const AGLContextRec::PushedBuffers pushed = context->pushed.back();
    context->pushed.pop_back();
    // The draw buffer is colour-buffer state, the read buffer pixel state.
    if (pushed.mask & GL_COLOR_BUFFER_BIT)
        context->drawBuffer = pushed.drawBuffer;
    if (pushed.mask & GL_PIXEL_MODE_BIT)
        context->readBuffer = pushed.readBuffer;
    BindSelectedBuffers(context);
}

bool AnswerContextBufferQuery(GLenum name, GLint* value)
{
    const AGLContextRec* context = tCurrentContext;
    if (!context)
        return false;
    switch (name) {
    case GL_DRAW_BUFFER:
        *value = static_cast<GLint>(context->drawBuffer);
        return true;
    case GL_READ_BUFFER:
        *value = static_cast<GLint>(context->readBuffer);
        return true;
    case GL_AUX_BUFFERS:
        *value = static_cast<GLint>(BufferCount(context) - 1);
        return true;
    default:
        return false;
    }
}

bool WindowsHoldGL()
{
    return !UseSurfacelessContexts();
}

// ---- Test hooks (platform/tests/PlatformGLTestHooks.h) ----------------------------------

void SetRenderersForTesting(const std::vector<RendererForTesting>& renderers)
{
    AGLState& state = SharedAGLState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    state.renderers = renderers.empty() ? std::vector<RendererForTesting>{RendererForTesting()} : renderers;
}

uint32_t SwapCountForTesting()
{
    AGLState& state = SharedAGLState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    return state.swapCount;
}

bool LastSwapForTesting(std::vector<uint32_t>* pixels, int32_t* width, int32_t* height)
{
    AGLState& state = SharedAGLState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    if (state.swapCount == 0)
        return false;
    *pixels = state.lastSwap;
    *width = state.lastSwapWidth;
    *height = state.lastSwapHeight;
    return true;
}

void UseSoftwareGLForTesting()
{
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("GALLIUM_DRIVER", "llvmpipe", 1);
    // The tests' images are tiny: rendering threads of their own only cost
    // start-up time, and a test process starts many contexts.
    setenv("LP_NUM_THREADS", "0", 0);
}

void ResetGLStateForTesting()
{
    AGLState& state = SharedAGLState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    state.renderers = {RendererForTesting()};
    state.gamma.clear();
    state.swapCount = 0;
    state.lastSwap.clear();
    state.lastSwapWidth = 0;
    state.lastSwapHeight = 0;
}

} // namespace nPlatform

// ---- Displays as GL sees them -------------------------------------------------------------

CGOpenGLDisplayMask CGDisplayIDToOpenGLDisplayMask(CGDirectDisplayID display)
{
    const std::vector<nPlatform::DisplayId> active = nPlatform::ActiveDisplays();
    for (size_t index = 0; index < active.size() && index < 32; ++index) {
        if (active[index] == display)
            return 1u << index;
    }
    return 0;
}

CGError CGGetDisplaysWithOpenGLDisplayMask(CGOpenGLDisplayMask mask, uint32_t maxDisplays,
                                           CGDirectDisplayID* displays, uint32_t* displayCount)
{
    const std::vector<nPlatform::DisplayId> active = nPlatform::ActiveDisplays();
    uint32_t count = 0;
    for (size_t index = 0; index < active.size() && index < 32; ++index) {
        if (!(mask & (1u << index)))
            continue;
        if (displays && count < maxDisplays)
            displays[count] = active[index];
        ++count;
    }
    if (displayCount)
        *displayCount = displays ? std::min(count, maxDisplays) : count;
    return kCGErrorSuccess;
}

CGError CGGetDisplayTransferByTable(CGDirectDisplayID display, uint32_t capacity, CGGammaValue* red,
                                    CGGammaValue* green, CGGammaValue* blue, uint32_t* sampleCount)
{
    display = nPlatform::GammaDisplay(display);
    if (!nPlatform::IsDisplayActive(display))
        return kCGErrorIllegalArgument;
    nPlatform::AGLState& state = nPlatform::SharedAGLState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    const auto found = state.gamma.find(display);
    const nPlatform::GammaTable table = found != state.gamma.end() ? found->second : nPlatform::IdentityGamma();
    const uint32_t count = std::min<uint32_t>(capacity, static_cast<uint32_t>(table.red.size()));
    std::copy_n(table.red.begin(), count, red);
    std::copy_n(table.green.begin(), count, green);
    std::copy_n(table.blue.begin(), count, blue);
    if (sampleCount)
        *sampleCount = count;
    return kCGErrorSuccess;
}

CGError CGSetDisplayTransferByTable(CGDirectDisplayID display, uint32_t tableSize, const CGGammaValue* red,
                                    const CGGammaValue* green, const CGGammaValue* blue)
{
    display = nPlatform::GammaDisplay(display);
    if (!nPlatform::IsDisplayActive(display) || tableSize == 0 || !red || !green || !blue)
        return kCGErrorIllegalArgument;
    nPlatform::AGLState& state = nPlatform::SharedAGLState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    nPlatform::GammaTable& table = state.gamma[display];
    table.red.assign(red, red + tableSize);
    table.green.assign(green, green + tableSize);
    table.blue.assign(blue, blue + tableSize);
    return kCGErrorSuccess;
}

// ---- Graphics devices ----------------------------------------------------------------

int16_t DMGetGDeviceByDisplayID(uint32_t displayID, GDHandle* device, bool failToMain)
{
    *device = nullptr;
    if (!nPlatform::IsDisplayActive(displayID)) {
        if (!failToMain)
            return -1;
        displayID = nPlatform::MainDisplay();
        if (displayID == 0)
            return -1;
    }
    nPlatform::AGLState& state = nPlatform::SharedAGLState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    std::unique_ptr<GDevice>& record = state.devices[displayID];
    if (!record) {
        record = std::make_unique<GDevice>();
        record->display = displayID;
    }
    *device = record.get();
    return 0;
}

uint32_t GDeviceDisplayID(GDHandle device)
{
    return device ? device->display : 0;
}

nPlatform::Bounds GDevicePixelMapBounds(GDHandle device)
{
    nPlatform::Bounds bounds;
    if (device)
        nPlatform::GetDisplayBounds(device->display, &bounds);
    return bounds;
}

int16_t GDevicePixelSize(GDHandle device)
{
    nPlatform::DisplayMode mode;
    if (!device || !nPlatform::GetCurrentDisplayMode(device->display, &mode))
        return 32;
    return static_cast<int16_t>(mode.bitsPerPixel);
}

// ---- Renderers ---------------------------------------------------------------------

AGLRendererInfo aglQueryRendererInfo(const GDHandle* devices, GLint deviceCount)
{
    AGLRendererInfoRec* head = nullptr;
    AGLRendererInfoRec** tail = &head;
    for (GLint index = 0; index < deviceCount; ++index) {
        if (!devices || !devices[index])
            continue;
        for (const nPlatform::RendererForTesting& renderer : nPlatform::Renderers()) {
            *tail = new AGLRendererInfoRec{renderer, nullptr};
            tail = &(*tail)->next;
        }
    }
    return head;
}

AGLRendererInfo aglNextRendererInfo(AGLRendererInfo info)
{
    return info ? info->next : nullptr;
}

GLboolean aglDescribeRenderer(AGLRendererInfo info, GLint property, GLint* value)
{
    if (!info || !value)
        return GL_FALSE;
    const nPlatform::RendererForTesting& renderer = info->renderer;
    switch (property) {
    case AGL_ACCELERATED:
        *value = renderer.accelerated ? GL_TRUE : GL_FALSE;
        return GL_TRUE;
    case AGL_RENDERER_ID:
        *value = renderer.rendererID;
        return GL_TRUE;
    case AGL_VIDEO_MEMORY:
        *value = renderer.videoMemory;
        return GL_TRUE;
    case AGL_TEXTURE_MEMORY:
        *value = renderer.textureMemory;
        return GL_TRUE;
    default:
        return GL_FALSE;
    }
}

void aglDestroyRendererInfo(AGLRendererInfo info)
{
    while (info) {
        AGLRendererInfoRec* next = info->next;
        delete info;
        info = next;
    }
}

// ---- Pixel formats -------------------------------------------------------------------

AGLPixelFormat aglChoosePixelFormat(const GDHandle* devices, GLint deviceCount, const GLint* attributes)
{
    if (deviceCount > 0 && (!devices || !devices[0]))
        return nullptr;
    nPlatform::RendererForTesting renderer;
    if (!nPlatform::RendererOfDevices(&renderer))
        return nullptr;
    const nPlatform::FormatRequest request = nPlatform::ReadAttributes(attributes);
    if (request.accelerated && !renderer.accelerated)
        return nullptr;
    const GLint depth = nPlatform::ChooseDepth(renderer, request.depth);
    if (depth < 0 || request.stencil > 8 || request.auxBuffers > renderer.maxAuxBuffers ||
        request.samples > renderer.maxSamples)
        return nullptr;
    AGLPixelFormatRec* format = new AGLPixelFormatRec();
    format->renderer = renderer;
    format->depthBits = depth;
    format->stencilBits = request.stencil > 0 ? 8 : 0;
    format->auxBuffers = std::max<GLint>(request.auxBuffers, 0);
    format->auxDepthStencil = request.auxDepthStencil;
    format->sampleBuffers = request.sampleBuffers;
    format->samples = request.samples;
    format->doubleBuffer = request.doubleBuffer;
    return format;
}

void aglDestroyPixelFormat(AGLPixelFormat format)
{
    delete format;
}

GLboolean aglDescribePixelFormat(AGLPixelFormat format, GLint attribute, GLint* value)
{
    if (!format || !value)
        return GL_FALSE;
    switch (attribute) {
    case AGL_DEPTH_SIZE:
        *value = format->depthBits;
        return GL_TRUE;
    case AGL_STENCIL_SIZE:
        *value = format->stencilBits;
        return GL_TRUE;
    case AGL_AUX_BUFFERS:
        *value = format->auxBuffers;
        return GL_TRUE;
    case AGL_AUX_DEPTH_STENCIL:
        *value = format->auxDepthStencil ? GL_TRUE : GL_FALSE;
        return GL_TRUE;
    case AGL_SAMPLE_BUFFERS_ARB:
        *value = format->sampleBuffers;
        return GL_TRUE;
    case AGL_SAMPLES_ARB:
        *value = format->samples;
        return GL_TRUE;
    case AGL_DOUBLEBUFFER:
        *value = format->doubleBuffer ? GL_TRUE : GL_FALSE;
        return GL_TRUE;
    case AGL_RENDERER_ID:
        *value = format->renderer.rendererID;
        return GL_TRUE;
    default:
        return GL_FALSE;
    }
}

// ---- Contexts ----------------------------------------------------------------------

AGLContext aglCreateContext(AGLPixelFormat format, AGLContext /*share*/)
{
    if (!format)
        return nullptr;
    void* native = nPlatform::UseSurfacelessContexts() ? nPlatform::CreateSurfacelessContext()
                                                       : nPlatform::CreateSdlContext();
    if (!native)
        return nullptr;
    AGLContextRec* context = new AGLContextRec();
    context->format = *format;
    context->native = native;
    return context;
}

GLboolean aglDestroyContext(AGLContext context)
{
    if (!context)
        return GL_FALSE;
    // Its framebuffers go with it; GL deletes them in its own context only.
    AGLContextRec* previous = nPlatform::tCurrentContext;
    if (previous != context && nPlatform::MakeNativeCurrent(context)) {
        nPlatform::tCurrentContext = context;
        nPlatform::DeleteBuffers(context);
        nPlatform::tCurrentContext = previous;
        nPlatform::MakeNativeCurrent(previous);
    } else if (previous == context) {
        nPlatform::DeleteBuffers(context);
        nPlatform::MakeNativeCurrent(nullptr);
        nPlatform::tCurrentContext = nullptr;
    }
    nPlatform::DestroyNative(context);
    delete context;
    return GL_TRUE;
}

GLboolean aglSetCurrentContext(AGLContext context)
{
    if (!nPlatform::MakeNativeCurrent(context))
        return GL_FALSE;
    nPlatform::tCurrentContext = context;
    if (context) {
        nPlatform::FitBuffers(context);
        nPlatform::BindSelectedBuffers(context);
    }
    return GL_TRUE;
}

AGLContext aglGetCurrentContext()
{
    return nPlatform::tCurrentContext;
}

GLboolean aglSetDrawable(AGLContext context, AGLDrawable drawable)
{
    if (!context)
        return GL_FALSE;
    context->drawable = drawable;
    nPlatform::WantDrawableSize(context);
    // Through SDL the context is current on the drawable's window.
    if (context == nPlatform::tCurrentContext && !nPlatform::UseSurfacelessContexts())
        nPlatform::MakeNativeCurrent(context);
    nPlatform::FitBuffers(context);
    return GL_TRUE;
}

AGLDrawable aglGetDrawable(AGLContext context)
{
    return context ? context->drawable : nullptr;
}

GLboolean aglUpdateContext(AGLContext context)
{
    if (!context)
        return GL_FALSE;
    nPlatform::WantDrawableSize(context);
    nPlatform::FitBuffers(context);
    return GL_TRUE;
}

void aglSwapBuffers(AGLContext context)
{
    if (!context || context != nPlatform::tCurrentContext || context->bufferWidth == 0)
        return;
    const nPlatform::GLEntryPoints& gl = nPlatform::GLCalls();
    nPlatform::AGLState& state = nPlatform::SharedAGLState();
    if (nPlatform::UseSurfacelessContexts()) {
        // No window shows it: the image is kept for the tests to look at.
        std::vector<uint32_t> pixels;
        nPlatform::ReadBackBuffer(context, &pixels);
        const std::lock_guard<std::recursive_mutex> hold(state.lock);
        ++state.swapCount;
        state.lastSwap = std::move(pixels);
        state.lastSwapWidth = context->bufferWidth;
        state.lastSwapHeight = context->bufferHeight;
    } else {
        SDL_Window* window = nPlatform::SdlWindowFor(context);
        int windowWidth = 0;
        int windowHeight = 0;
        SDL_GL_GetDrawableSize(window, &windowWidth, &windowHeight);
        // A blit is clipped by the scissor test; the whole image is shown.
        const bool scissor = gl.glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
        gl.glDisable(GL_SCISSOR_TEST);
        gl.glBindFramebuffer(nPlatform::kReadFramebuffer, context->framebuffers[0]);
        gl.glBindFramebuffer(nPlatform::kDrawFramebuffer, 0);
        gl.glBlitFramebuffer(0, 0, context->bufferWidth, context->bufferHeight, 0, 0, windowWidth, windowHeight,
                             GL_COLOR_BUFFER_BIT, GL_NEAREST);
        if (scissor)
            gl.glEnable(GL_SCISSOR_TEST);
        SDL_GL_SwapWindow(window);
        const std::lock_guard<std::recursive_mutex> hold(state.lock);
        ++state.swapCount;
    }
    nPlatform::BindSelectedBuffers(context);
}

GLboolean aglGetInteger(AGLContext context, GLenum parameter, GLint* values)
{
    if (!context || !values || parameter != AGL_FULLSCREEN)
        return GL_FALSE;
    std::fill_n(values, 4, 0);
    return GL_TRUE;
}
