#include "mac/d3d9/Device_Mac.h"
#include "mac/d3d9/StateBlock_Mac.h"
#include "mac/d3d9/GLQueries.h"

#include "mac/d3d9/D3D9ShellNames.h"
#include "mac/d3d9/D3DResource_Mac.h"
#include "mac/d3d9/Direct3D_Mac.h"
#include "mac/d3d9/Surface_Mac.h"
#include "mac/d3d9/SwapChain_Mac.h"
#include "mac/include/Win32User.h"
#include "platform/PlatformWindow.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The display's gamma table as the first device found it, given back when
// the device goes.
struct SavedGamma {
    uint32_t count = 0;
    std::array<CGGammaValue, 256> red{};
    std::array<CGGammaValue, 256> green{};
    std::array<CGGammaValue, 256> blue{};
};

std::unique_ptr<SavedGamma> gSavedGamma;
GLuint gWhiteTexture = 0;
bool gNegativeFogStartWorks = true;
GLenum gNextRenderTargetBuffer = 0;
// -1 while no display restore is being answered; see TestCooperativeLevel.
int32_t gRestoreClearCountdown = -1;

void MakeIdentity(D3DMATRIX* matrix)
{
    std::memset(matrix, 0, sizeof(*matrix));
    for (int index = 0; index < 4; ++index)
        matrix->m[index][index] = 1.0f;
}

// The published defaults of a texture stage's states.
void InitStageStates(DWORD* states, uint32_t stage)
{
    std::fill_n(states, kStageStateSlots, 0);
    states[D3DTSS_COLOROP] = stage == 0 ? 4 : 1;
    states[D3DTSS_COLORARG1] = 2;
    states[D3DTSS_COLORARG2] = 1;
    states[D3DTSS_ALPHAOP] = stage == 0 ? 2 : 1;
    states[D3DTSS_ALPHAARG1] = 2;
    states[D3DTSS_ALPHAARG2] = 1;
    states[D3DTSS_TEXCOORDINDEX] = stage;
    states[D3DTSS_COLORARG0] = 1;
    states[D3DTSS_ALPHAARG0] = 1;
    states[D3DTSS_RESULTARG] = 1;
    states[D3DTSS_CONSTANT] = 0xFFFFFFFFu;
}

// The published defaults of a sampler's states.
void InitSamplerStates(DWORD* states)
{
    std::fill_n(states, kSamplerStateSlots, 0);
    states[D3DSAMP_ADDRESSU] = 1;
    states[D3DSAMP_ADDRESSV] = 1;
    states[D3DSAMP_ADDRESSW] = 1;
    states[D3DSAMP_MAGFILTER] = 1;
    states[D3DSAMP_MINFILTER] = 1;
    states[D3DSAMP_MAXANISOTROPY] = 1;
}

int ShadowTargetIndex(GLenum target)
{
    for (int index = 0; index < 5; ++index) {
        if (kShadowTargets[index] == target)
            return index;
    }
    return -1;
}



// Depth and stencil bits of an automatic depth-stencil format.
void DepthStencilBits(D3DFORMAT format, GLint* depth, GLint* stencil)
{
    switch (format) {
    case D3DFMT_D32:
        *depth = 32;
        *stencil = 0;
        break;
    case D3DFMT_D15S1:
        *depth = 15;
        *stencil = 1;
        break;
    case D3DFMT_D24S8:
        *depth = 24;
        *stencil = 8;
        break;
    case D3DFMT_D16:
        *depth = 16;
        *stencil = 0;
        break;
    default:
        *depth = 24;
        *stencil = 0;
        break;
    }
}

// Samples the pixel format asks for a multisample type.
GLint SamplesOf(D3DMULTISAMPLE_TYPE type)
{
    switch (type) {
    case D3DMULTISAMPLE_2_SAMPLES:
    case D3DMULTISAMPLE_5_SAMPLES:
        return 2;
    case D3DMULTISAMPLE_4_SAMPLES:
    case D3DMULTISAMPLE_9_SAMPLES:
        return 4;
    case D3DMULTISAMPLE_6_SAMPLES:
        return 6;
    default:
        return 0;
    }
}

std::vector<GLint> PixelFormatAttributes(GLint depth, GLint stencil, bool secondAuxBuffer,
                                         D3DMULTISAMPLE_TYPE multiSample)
{
    std::vector<GLint> attributes = {AGL_RGBA, AGL_DEPTH_SIZE, depth};
    if (stencil > 0)
        attributes.insert(attributes.end(), {AGL_STENCIL_SIZE, stencil});
    attributes.insert(attributes.end(), {AGL_DOUBLEBUFFER, AGL_NO_RECOVERY, AGL_ACCELERATED, AGL_AUX_BUFFERS});
    if (secondAuxBuffer)
        attributes.insert(attributes.end(), {2, AGL_AUX_DEPTH_STENCIL});
    else
        attributes.push_back(1);
    if (multiSample != D3DMULTISAMPLE_NONE)
        attributes.insert(attributes.end(), {AGL_SAMPLE_BUFFERS_ARB, 1, AGL_SAMPLES_ARB, SamplesOf(multiSample)});
    attributes.push_back(AGL_NONE);
    return attributes;
}

// The depth retried after a failed choice: 32 falls back to 24, 24 to 16;
// 0 when there is nothing left to try.
GLint FallbackDepth(GLint depth)
{
    return depth == 32 ? 24 : depth == 24 ? 16 : 0;
}

} // namespace

// ---- Shared state -------------------------------------------------------------------

void ColourWordToFloats(D3DCOLOR colour, float out[4])
{
    out[0] = static_cast<float>((colour >> 24) & 0xFF) / 255.0f;
    out[1] = static_cast<float>((colour >> 16) & 0xFF) / 255.0f;
    out[2] = static_cast<float>((colour >> 8) & 0xFF) / 255.0f;
    out[3] = static_cast<float>(colour & 0xFF) / 255.0f;
}

UINT GetNextRenderTargetBuffer()
{
    return gNextRenderTargetBuffer;
}

UINT SetNextRenderTargetBuffer(UINT buffer)
{
    const GLenum previous = gNextRenderTargetBuffer;
    gNextRenderTargetBuffer = buffer;
    return previous;
}

bool NegativeFogStartWorks()
{
    return gNegativeFogStartWorks;
}

GLuint WhiteTextureName()
{
    return gWhiteTexture;
}

// ---- Construction --------------------------------------------------------------------

IDirect3DDevice_Mac::IDirect3DDevice_Mac()
{
    for (DWORD* states : samplerStates)
        InitSamplerStates(states);
    for (uint32_t stage = 0; stage < kTextureStages; ++stage) {
        InitStageStates(stageStates[stage], stage);
        InitTextureUnitShadow(&unitShadow[stage]);
        stageTexCoordSet[stage] = stage;
    }
    renderStates[D3DRS_SCISSORTESTENABLE] = 0;
    renderStates[D3DRS_COLORVERTEX] = 1;
    renderStates[D3DRS_DIFFUSEMATERIALSOURCE] = 0;
    renderStates[D3DRS_SPECULARMATERIALSOURCE] = 0;
    renderStates[D3DRS_AMBIENTMATERIALSOURCE] = 0;
    renderStates[D3DRS_EMISSIVEMATERIALSOURCE] = 0;
    MakeIdentity(&view);
    MakeIdentity(&projection);
    MakeIdentity(&world);
    MakeIdentity(&windowOrtho);
    for (D3DMATRIX& matrix : worldMatrices)
        MakeIdentity(&matrix);
    for (D3DMATRIX& matrix : textureMatrices)
        MakeIdentity(&matrix);
    std::fill(std::begin(lightSlot), std::end(lightSlot), kNoLight);
    std::fill(std::begin(glLightOwner), std::end(glLightOwner), kNoLight);
    std::fill(std::begin(attribStream), std::end(attribStream), -1);

    auto saved = std::make_unique<SavedGamma>();
    if (CGGetDisplayTransferByTable(0, 256, saved->red.data(), saved->green.data(), saved->blue.data(),
                                    &saved->count) == kCGErrorSuccess)
        gSavedGamma = std::move(saved);
}

IDirect3DDevice_Mac::~IDirect3DDevice_Mac()
{
    // A recording this device left open ends with it.
    if (renderStateMirror.recordingStateBlock)
        DiscardRecordedStateChanges();
    if (gSavedGamma) {
        CGSetDisplayTransferByTable(0, gSavedGamma->count, gSavedGamma->red.data(), gSavedGamma->green.data(),
                                    gSavedGamma->blue.data());
        gSavedGamma.reset();
    }
    // A swap chain the caller still holds must not reach back into this
    // device once it is gone.
    if (swapChain)
        swapChain->device = nullptr;
    // The objects free their GL names in this device's context.
    if (context)
        aglSetCurrentContext(context);
    ReleaseHeldObjects();
    DestroyContext();
}

void IDirect3DDevice_Mac::ReleaseHeldObjects()
{
    auto release = [](auto*& object) {
        if (object)
            object->Release();
        object = nullptr;
    };
    release(vertexShader);
    release(vertexDeclaration);
    release(streamBuffer[0]);
    release(streamBuffer[1]);
    release(renderTarget);
    // Every object the device counts goes with it: a device lost and made
    // again must not leave its surfaces and textures behind.
    for (IDirect3DBaseTexture_Mac*& texture : textures)
        release(texture);
    release(backBuffer);
    release(depthStencil);
    release(pixelShader);
    // The index buffer is not counted.
    indexBuffer = nullptr;
}

// ---- Creation --------------------------------------------------------------------------

HRESULT IDirect3DDevice_Mac::InitDevice(IDirect3D_Mac* creator, UINT adapterIndex, D3DDEVTYPE type, HWND focus,
                                        DWORD behavior, const D3DPRESENT_PARAMETERS* parameters)
{
    direct3D = creator;
    adapter = static_cast<int32_t>(adapterIndex);
    deviceType = type;
    focusWindow = focus;
    behaviorFlags = behavior;
    presentParameters = *parameters;

    HRESULT result = D3D_OK;
    // An adapter the object does not have is refused; it used to end the
    // program.
    if (!AdapterAt(direct3D, adapterIndex)) {
        result = D3DERR_INVALIDCALL;
    } else {
        if (presentParameters.Windowed && (presentParameters.BackBufferWidth == 0 || presentParameters.BackBufferHeight == 0))
            ResolveWindowedSize(&presentParameters, presentParameters.hDeviceWindow ? presentParameters.hDeviceWindow : focus);
        ApplyDisplay(presentParameters);
        result = CreateContext();
    }
    if (SUCCEEDED(result)) {
        const UINT width = presentParameters.BackBufferWidth;
        const UINT height = presentParameters.BackBufferHeight;

        backBuffer = new IDirect3DSurface_Mac();
        backBuffer->AddRef();
        backBuffer->Init(this, IDirect3DSurface_Mac::kStandAlone, D3DUSAGE_RENDERTARGET, nullptr,
                         presentParameters.BackBufferFormat, width, height, 0);
        backBuffer->glBuffer = GL_BACK;
        backBuffer->bufferWidth = width;
        backBuffer->bufferHeight = height;
        renderTarget = backBuffer;
        renderTarget->AddRef();

        viewport.Width = width;
        viewport.Height = height;

        if (presentParameters.EnableAutoDepthStencil) {
            IDirect3DSurface9* surface = nullptr;
            if (SUCCEEDED(CreateDepthStencilSurface(width, height, presentParameters.AutoDepthStencilFormat,
                                                    D3DMULTISAMPLE_NONE, 0, FALSE, &surface, nullptr)))
                depthStencil = SurfaceOf(surface);
        }

        const RECT scissor{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
        SetScissorRect(&scissor);

        ReadExtensions();

        if (presentParameters.MultiSampleType != D3DMULTISAMPLE_NONE && hasMultisample && hasMultisampleFilterHint) {
            const bool nicest = presentParameters.MultiSampleType == D3DMULTISAMPLE_5_SAMPLES ||
                                presentParameters.MultiSampleType == D3DMULTISAMPLE_9_SAMPLES;
            glHint(GL_MULTISAMPLE_FILTER_HINT_NV, nicest ? GL_NICEST : GL_FASTEST);
        }

        // Earlier calls' errors must not count against the fog start.
        while (glGetError() != GL_NO_ERROR) {
        }
        glFogf(GL_FOG_START, -500.0f);
        if (glGetError() != GL_NO_ERROR)
            gNegativeFogStartWorks = false;
        glFogf(GL_FOG_START, 0.0f);
        glDisable(GL_NORMALIZE);

        ClearAllBuffers();
        MarkVSConstantsDirty(0, vsConstantLimit);
    }
    SetMultithreadedGL(true, useVBO != 0);
    return result;
}

void IDirect3DDevice_Mac::ResolveWindowedSize(D3DPRESENT_PARAMETERS* parameters, HWND window) const
{
    const HWND_Mac* record = static_cast<const HWND_Mac*>(window);
    if (!record || !record->port)
        return;
    const nPlatform::Bounds bounds = record->port->PortBounds();
    parameters->BackBufferWidth = static_cast<UINT>(bounds.Width());
    parameters->BackBufferHeight = static_cast<UINT>(bounds.Height());
}

void IDirect3DDevice_Mac::ApplyDisplay(const D3DPRESENT_PARAMETERS& parameters) const
{
    const AdapterRecord* record = AdapterAt(direct3D, static_cast<UINT>(adapter));
    int16_t depth = 0;
    if (parameters.BackBufferFormat == D3DFMT_X1R5G5B5 || parameters.BackBufferFormat == D3DFMT_A1R5G5B5)
        depth = 16;
    else if (parameters.BackBufferFormat == D3DFMT_A8R8G8B8 || parameters.BackBufferFormat == D3DFMT_X8R8G8B8)
        depth = 32;
    const bool windowed = parameters.Windowed != FALSE;
    // The shell's answer does not matter: the context follows whatever
    // display state results.
    nD3D9Shell::ApplyDisplaySettings(windowed ? GameDisplay::kModeWindowed : GameDisplay::kModeFullScreen,
                                     record ? record->displayID : 0, static_cast<int16_t>(parameters.BackBufferWidth),
                                     static_cast<int16_t>(parameters.BackBufferHeight), depth, 0,
                                     GameDisplay::kPositionUnset, GameDisplay::kPositionUnset, windowed ? 3 : 1, 0);
}

bool IDirect3DDevice_Mac::WantsSecondAuxBuffer(UINT width, UINT height) const
{
    const AdapterRecord* record = AdapterAt(direct3D, static_cast<UINT>(adapter));
    const double videoMemory = record ? static_cast<double>(record->videoMemory) : 0.0;
    return nD3D9Shell::DirtyRectsEnabled() &&
           static_cast<double>(width) * static_cast<double>(height) * 4.0 * 6.0 < 0.75 * videoMemory;
}

HRESULT IDirect3DDevice_Mac::CreateContext()
{
    DestroyContext();

    const UINT width = presentParameters.BackBufferWidth;
    const UINT height = presentParameters.BackBufferHeight;
    const bool wish = WantsSecondAuxBuffer(width, height);
    if (wish != GetAuxBufferFlag())
        SetAuxBufferFlag(wish);

    nPlatform::Port* port = nD3D9Shell::GetFullScreenPort();
    window = nullptr;
    ownsWindow = 0;
    if (!port) {
        window = GameDisplay::GetGameWindow();
        port = nPlatform::GetWindowPort(window);
    }
    if (port) {
        port->foreground = nPlatform::Colour{0, 0, 0};
        port->background = nPlatform::Colour{0xFFFF, 0xFFFF, 0xFFFF};
        nPlatform::SetPort(port);
    }

    GLint depth = 0;
    GLint stencil = 0;
    DepthStencilBits(presentParameters.AutoDepthStencilFormat, &depth, &stencil);
    GDHandle device = nullptr;
    if (DMGetGDeviceByDisplayID(nD3D9Shell::GetGameDisplayID(), &device, false) != 0 || !device)
        return D3DERR_INVALIDCALL;
    for (;;) {
        const std::vector<GLint> attributes =
            PixelFormatAttributes(depth, stencil, GetAuxBufferFlag(), presentParameters.MultiSampleType);
        pixelFormat = aglChoosePixelFormat(&device, 1, attributes.data());
        if (pixelFormat)
            break;
        depth = FallbackDepth(depth);
        if (depth == 0)
            return D3DERR_INVALIDCALL;
    }

    context = aglCreateContext(pixelFormat, nullptr);
    if (!context) {
        aglDestroyPixelFormat(pixelFormat);
        pixelFormat = nullptr;
        return D3DERR_INVALIDCALL;
    }
    aglSetDrawable(context, port);
    aglSetCurrentContext(context);

    pretransformedMode[context] = 0;
    glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    BuildWindowOrtho(width, height);

    const GLuint previous = BoundUnitTexture(GL_TEXTURE_2D);
    const GLubyte white[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    glGenTextures(1, &gWhiteTexture);
    BindUnitTexture(GL_TEXTURE_2D, gWhiteTexture, true);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    BindUnitTexture(GL_TEXTURE_2D, previous, true);
    return D3D_OK;
}

void IDirect3DDevice_Mac::DestroyContext()
{
    if (!context)
        return;
    aglSetCurrentContext(nullptr);
    aglSetDrawable(context, nullptr);
    // The original platform left contexts of one maker's renderers alive
    // while the application quit, for a fault of that maker's driver; the
    // contexts here are always destroyed.
    pretransformedMode.erase(context);
    aglDestroyContext(context);
    aglDestroyPixelFormat(pixelFormat);
    context = nullptr;
    pixelFormat = nullptr;
    gWhiteTexture = 0;
    if (ownsWindow)
        nPlatform::DisposeWindow(window);
    window = nullptr;
}

void IDirect3DDevice_Mac::BuildWindowOrtho(UINT width, UINT height)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, static_cast<GLdouble>(width), 0.0, static_cast<GLdouble>(height), -1.0, 1.0);
    glScalef(1.0f, -1.0f, 1.0f);
    glTranslatef(0.0f, -static_cast<GLfloat>(height), 0.0f);
    glGetFloatv(GL_PROJECTION_MATRIX, &windowOrtho.m[0][0]);
}

void IDirect3DDevice_Mac::ReadExtensions()
{
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    hasAnisotropic = HasGLExtension(extensions, "GL_EXT_texture_filter_anisotropic");
    hasTransformHint = HasGLExtension(extensions, "GL_APPLE_transform_hint");
    hasLodBias = HasGLExtension(extensions, "GL_EXT_texture_lod_bias");
    useVBO = HasGLExtension(extensions, "GL_ARB_vertex_buffer_object") &&
             nD3D9Shell::GetAppPreferenceBool("VrelUseVBO", true);
    useFlushVBO = HasGLExtension(extensions, "GL_APPLE_flush_buffer_range") &&
                  nD3D9Shell::GetAppPreferenceBool("VrelUseFlushVBO", true);
    hasMirroredRepeat = HasGLExtension(extensions, "GL_ARB_texture_mirrored_repeat");
    hasMultisample = HasGLExtension(extensions, "GL_ARB_multisample");
    hasMultisampleFilterHint = HasGLExtension(extensions, "GL_NV_multisample_filter_hint");
    hasTextureCompression = HasGLExtension(extensions, "GL_ARB_texture_compression");
    hasTextureRectangle = HasGLExtension(extensions, "GL_EXT_texture_rectangle");
    rendererClass = HasGLExtension(renderer, "ATI") ? 2 : HasGLExtension(renderer, "NVIDIA") ? 1 : 0xFFFF;

    anisotropyLimit = 1.0f;
    if (hasAnisotropic)
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropyLimit);
    if (hasTransformHint)
        glHint(GL_TRANSFORM_HINT_APPLE, GL_FASTEST);

    glLightCount = static_cast<uint32_t>(std::clamp<GLint>(GLIntegerOf(GL_MAX_LIGHTS), 0, kGLLights));
    textureUnitCount = static_cast<uint32_t>(std::clamp<GLint>(GLIntegerOf(GL_MAX_TEXTURE_UNITS), 0, kTextureStages));
    AdapterRecord* record = AdapterAt(direct3D, static_cast<UINT>(adapter));
    D3DCAPS9* caps = record ? record->caps.get() : nullptr;
    vsConstantLimit = caps ? std::min<uint32_t>(caps->MaxVertexShaderConst, kShaderConstants) : 0;
    if (caps) {
        caps->MaxSimultaneousTextures = textureUnitCount;
        caps->MaxTextureWidth = static_cast<DWORD>(GLIntegerOf(GL_MAX_TEXTURE_SIZE));
        caps->MaxTextureHeight = caps->MaxTextureWidth;
        if (hasLodBias)
            caps->RasterCaps |= 0x2000;
        if (hasAnisotropic)
            caps->MaxAnisotropy = static_cast<DWORD>(anisotropyLimit);
    }
    maxElementsVertices = GLIntegerOf(GL_MAX_ELEMENTS_VERTICES);
    maxElementsIndices = GLIntegerOf(GL_MAX_ELEMENTS_INDICES);
}

// ---- IUnknown ------------------------------------------------------------------------

HRESULT IDirect3DDevice_Mac::QueryInterface(REFIID /*iid*/, void** /*out*/)
{
    return D3D_OK;
}

ULONG IDirect3DDevice_Mac::AddRef()
{
    return IUnknown_Mac::AddRef();
}

ULONG IDirect3DDevice_Mac::Release()
{
    return IUnknown_Mac::Release();
}

// ---- The device's own methods ------------------------------------------------------------

HRESULT IDirect3DDevice_Mac::TestCooperativeLevel()
{
    if (gRestoreClearCountdown == -1 && nD3D9Shell::TakeDisplayRestoredFlag())
        gRestoreClearCountdown = 5;
    if (gRestoreClearCountdown > 0) {
        ClearAllBuffers();
        --gRestoreClearCountdown;
    } else if (gRestoreClearCountdown == 0) {
        gRestoreClearCountdown = -1;
        nD3D9Shell::SignalBuffersCleared();
    }
    return D3D_OK;
}

UINT IDirect3DDevice_Mac::GetAvailableTextureMem()
{
    const AdapterRecord* record = AdapterAt(direct3D, static_cast<UINT>(adapter));
    return record ? record->textureMemory : 0;
}

HRESULT IDirect3DDevice_Mac::EvictManagedResources()
{
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::GetDirect3D(IDirect3D9** out)
{
    if (!out || !direct3D)
        return D3DERR_INVALIDCALL;
    direct3D->AddRef();
    *out = direct3D;
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::GetDeviceCaps(D3DCAPS9* caps)
{
    if (!direct3D)
        return D3DERR_INVALIDCALL;
    return direct3D->GetDeviceCaps(static_cast<UINT>(adapter), deviceType, caps);
}

HRESULT IDirect3DDevice_Mac::GetDisplayMode(UINT /*swapChainIndex*/, D3DDISPLAYMODE* mode)
{
    if (!mode)
        return D3DERR_INVALIDCALL;
    mode->Width = presentParameters.BackBufferWidth;
    mode->Height = presentParameters.BackBufferHeight;
    mode->RefreshRate = presentParameters.FullScreen_RefreshRateInHz;
    mode->Format = presentParameters.BackBufferFormat;
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters)
{
    if (!parameters)
        return D3DERR_INVALIDCALL;
    parameters->AdapterOrdinal = static_cast<UINT>(adapter);
    parameters->DeviceType = deviceType;
    parameters->hFocusWindow = focusWindow;
    parameters->BehaviorFlags = behaviorFlags;
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::Reset(D3DPRESENT_PARAMETERS* parameters)
{
    if (!parameters)
        return D3DERR_INVALIDCALL;
    if (parameters->BackBufferWidth == presentParameters.BackBufferWidth &&
        parameters->BackBufferHeight == presentParameters.BackBufferHeight &&
        parameters->BackBufferFormat == presentParameters.BackBufferFormat &&
        parameters->Windowed == presentParameters.Windowed)
        return D3D_OK;

    if (context)
        glFinish();
    D3DPRESENT_PARAMETERS next = *parameters;
    if (next.Windowed && (next.BackBufferWidth == 0 || next.BackBufferHeight == 0))
        ResolveWindowedSize(&next, presentParameters.hDeviceWindow ? presentParameters.hDeviceWindow : focusWindow);

    // Another wish for the second auxiliary buffer needs another pixel
    // format: the caller makes the device again.
    if (WantsSecondAuxBuffer(next.BackBufferWidth, next.BackBufferHeight) != GetAuxBufferFlag())
        return D3DERR_DEVICELOST;

    ApplyDisplay(next);
    const bool haveWindow = GameDisplay::GetGameWindow() != nullptr;
    if (haveWindow && context)
        aglUpdateContext(context);

    presentParameters = next;
    const UINT width = next.BackBufferWidth;
    const UINT height = next.BackBufferHeight;
    viewport.Width = width;
    viewport.Height = height;
    if (haveWindow && context) {
        glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
        BuildWindowOrtho(width, height);
        glDepthRange(0.0, 1.0);
    }

    if (backBuffer) {
        backBuffer->width = width;
        backBuffer->height = height;
        backBuffer->bufferWidth = width;
        backBuffer->bufferHeight = height;
        backBuffer->AddRef();
        if (renderTarget)
            renderTarget->Release();
        renderTarget = backBuffer;
        if (backBuffer->glBuffer != drawBuffer) {
            drawBuffer = backBuffer->glBuffer;
            glReadBuffer(drawBuffer);
            glDrawBuffer(drawBuffer);
        }
    }
    if (context)
        ClearAllBuffers();
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::SetSoftwareVertexProcessing(BOOL software)
{
    renderStateMirror.softwareVertexProcessing = software ? 1 : 0;
    return D3D_OK;
}

BOOL IDirect3DDevice_Mac::GetSoftwareVertexProcessing()
{
    return renderStateMirror.softwareVertexProcessing;
}

// ---- Texture units ------------------------------------------------------------------------

void IDirect3DDevice_Mac::SelectTextureUnit(uint32_t unit)
{
    if (unit == activeUnit || unit >= textureUnitCount)
        return;
    glClientActiveTexture(GL_TEXTURE0 + unit);
    glActiveTexture(GL_TEXTURE0 + unit);
    activeUnit = unit;
}

void IDirect3DDevice_Mac::BindUnitTexture(GLenum target, GLuint name, bool force)
{
    const int index = ShadowTargetIndex(target);
    if (index < 0)
        return;
    TextureUnitShadow& shadow = unitShadow[activeUnit];
    if (!force && shadow.bound[index] == name)
        return;
    glBindTexture(target, name);
    shadow.bound[index] = name;
}

GLuint IDirect3DDevice_Mac::BoundUnitTexture(GLenum target) const
{
    const int index = ShadowTargetIndex(target);
    return index < 0 ? 0 : unitShadow[activeUnit].bound[index];
}

void IDirect3DDevice_Mac::ForgetTexture(GLuint name)
{
    for (TextureUnitShadow& shadow : unitShadow) {
        for (GLuint& bound : shadow.bound) {
            if (bound == name)
                bound = 0;
        }
    }
    glDeleteTextures(1, &name);
}

void IDirect3DDevice_Mac::SetUnitEnable(TextureUnitShadow& shadow, GLenum capability, bool on)
{
    uint32_t* flag = nullptr;
    const int index = ShadowTargetIndex(capability);
    if (index >= 0)
        flag = &shadow.enabled[index];
    else if (capability >= GL_TEXTURE_GEN_S && capability <= GL_TEXTURE_GEN_Q)
        flag = &shadow.genEnabled[capability - GL_TEXTURE_GEN_S];
    if (!flag || *flag == (on ? 1u : 0u))
        return;
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
    *flag = on ? 1 : 0;
}

// ---- Frames ------------------------------------------------------------------------------

void IDirect3DDevice_Mac::ClearAllBuffers()
{
    const DWORD everything = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
    glDrawBuffer(GL_BACK);
    Clear(0, nullptr, everything, 0, 1.0f, 0);
    glDrawBuffer(GL_AUX0);
    Clear(0, nullptr, everything, 0, 1.0f, 0);
    if (GetAuxBufferFlag()) {
        glDrawBuffer(GL_AUX1);
        Clear(0, nullptr, everything, 0, 1.0f, 0);
    }
    glDrawBuffer(drawBuffer);
}

void IDirect3DDevice_Mac::MarkVSConstantsDirty(uint32_t first, uint32_t end)
{
    bool merged = true;
    while (merged) {
        merged = false;
        for (auto range = dirtyVSConstantRanges.begin(); range != dirtyVSConstantRanges.end(); ++range) {
            if (range->second < first || range->first > end)
                continue;
            first = std::min(first, range->first);
            end = std::max(end, range->second);
            dirtyVSConstantRanges.erase(range);
            merged = true;
            break;
        }
    }
    dirtyVSConstantRanges.emplace_back(first, end);
}

IDirect3DSurface_Mac* IDirect3DDevice_Mac::SurfaceOf(IDirect3DSurface9* surface)
{
    return dynamic_cast<IDirect3DSurface_Mac*>(surface);
}
