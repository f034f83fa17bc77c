#include "mac/d3d9/Device_Mac.h"

#include "mac/d3d9/D3DResource_Mac.h"
#include "mac/d3d9/Surface_Mac.h"
#include "mac/d3d9/SwapChain_Mac.h"
#include "mac/include/D3DXSurfaces.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

// The overlap of two rectangles, or the zero rectangle when they do not
// meet.
RECT Overlap(const RECT& a, const RECT& b)
{
    const RECT overlap{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                       std::min(a.bottom, b.bottom)};
    if (overlap.left >= overlap.right || overlap.top >= overlap.bottom)
        return RECT{0, 0, 0, 0};
    return overlap;
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A palette is asked for by a 32-bit number but counted in 16 bits, with
// 0xFFFF meaning none: numbers from 0xFFFF on have no table.
constexpr UINT kPaletteLimit = kNoPalette;

} // namespace

// ---- Frames --------------------------------------------------------------------------

HRESULT IDirect3DDevice_Mac::Present(const RECT* /*sourceRect*/, const RECT* /*destRect*/,
                                     HWND /*destWindowOverride*/, const RGNDATA* /*dirtyRegion*/)
{
    aglSwapBuffers(context);
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::BeginScene()
{
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::EndScene()
{
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                                   DWORD stencil)
{
    const bool scissorTest = renderStates[D3DRS_SCISSORTESTENABLE] != 0;
    RECT area{static_cast<LONG>(viewport.X), static_cast<LONG>(viewport.Y),
              static_cast<LONG>(viewport.X + viewport.Width), static_cast<LONG>(viewport.Y + viewport.Height)};
    if (scissorTest)
        area = Overlap(area, scissorRect);
    const UINT targetWidth = renderTarget ? renderTarget->bufferWidth : 0;
    const UINT targetHeight = renderTarget ? renderTarget->bufferHeight : 0;

    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) {
        float colour[4];
        ColourWordToFloats(color, colour);
        glClearColor(colour[0], colour[1], colour[2], colour[3]);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_STENCIL) {
        glClearStencil(static_cast<GLint>(stencil));
        glStencilMask(0xFFFFFFFFu);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    bool depthMaskWasOff = false;
    if (flags & D3DCLEAR_ZBUFFER) {
        GLboolean depthMask = GL_TRUE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        if (!depthMask) {
            glDepthMask(GL_TRUE);
            depthMaskWasOff = true;
        }
        glClearDepth(z);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (mask == 0)
        return D3D_OK;

    std::vector<RECT> areas;
    if (count == 0) {
        if (viewport.X != 0 || viewport.Y != 0 || viewport.Width < targetWidth || viewport.Height < targetHeight)
            areas.push_back(area);
    } else if (rects) {
        for (DWORD index = 0; index < count; ++index)
            areas.push_back(RECT{rects[index].x1, rects[index].y1, rects[index].x2, rects[index].y2});
    }
    if (!areas.empty()) {
        const RECT whole{0, 0, static_cast<LONG>(presentParameters.BackBufferWidth),
                         static_cast<LONG>(presentParameters.BackBufferHeight)};
        if (SameRect(areas.front(), whole))
            areas.clear();
        else
            glEnable(GL_SCISSOR_TEST);
    }

    if (!areas.empty()) {
        const GLint height = static_cast<GLint>(targetHeight);
        for (const RECT& rect : areas) {
            const RECT clipped = Overlap(rect, area);
            glScissor(clipped.left, height - clipped.bottom, clipped.right - clipped.left,
                      clipped.bottom - clipped.top);
            glClear(mask);
        }
        SetScissorRect(&scissorRect);
        if (!scissorTest)
            glDisable(GL_SCISSOR_TEST);
    } else {
        glClear(mask);
    }
    if (depthMaskWasOff)
        glDepthMask(GL_FALSE);
    if (flags & D3DCLEAR_STENCIL)
        glStencilMask(renderStateMirror.stencilWriteMask);
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::SetScissorRect(const RECT* rect)
{
    if (!rect)
        return D3DERR_INVALIDCALL;
    scissorRect = *rect;
    const GLint height = renderTarget ? static_cast<GLint>(renderTarget->bufferHeight) : 0;
    glScissor(rect->left, height - rect->bottom, rect->right - rect->left, rect->bottom - rect->top);
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::GetScissorRect(RECT* rect)
{
    if (!rect)
        return D3DERR_INVALIDCALL;
    *rect = scissorRect;
    return D3D_OK;
}

// ---- Render targets and depth ------------------------------------------------------------

HRESULT IDirect3DDevice_Mac::SetRenderTarget(DWORD /*renderTargetIndex*/, IDirect3DSurface9* surface)
{
    IDirect3DSurface_Mac* next = SurfaceOf(surface);
    if (!next)
        return D3DERR_INVALIDCALL;
    // The new target is held before the old one goes: they may be the same.
    next->AddRef();
    if (renderTarget) {
        // A texture's render target hands its pixels over before it is left.
        if (renderTarget->glBuffer != GL_BACK)
            renderTarget->CopyToContainer();
        renderTarget->Release();
    }
    next->SelectBuffer();
    renderTarget = next;
    viewport.X = 0;
    viewport.Y = 0;
    viewport.Width = next->width;
    viewport.Height = next->height;
    glViewport(0, static_cast<GLint>(next->bufferHeight) - static_cast<GLint>(next->height),
               static_cast<GLsizei>(next->width), static_cast<GLsizei>(next->height));
    const RECT scissor{0, 0, static_cast<LONG>(next->width), static_cast<LONG>(next->height)};
    SetScissorRect(&scissor);
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::GetRenderTarget(DWORD /*renderTargetIndex*/, IDirect3DSurface9** out)
{
    if (!renderTarget || !out)
        return D3DERR_INVALIDCALL;
    renderTarget->AddRef();
    *out = renderTarget;
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::SetDepthStencilSurface(IDirect3DSurface9* surface)
{
    // There is one GL depth buffer: the surface only switches depth testing.
    IDirect3DSurface_Mac* next = SurfaceOf(surface);
    if (next)
        next->AddRef();
    if (depthStencil)
        depthStencil->Release();
    depthStencil = next;
    SetRenderState(D3DRS_ZENABLE, next ? 1 : 0);
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::GetDepthStencilSurface(IDirect3DSurface9** out)
{
    if (!depthStencil || !out)
        return D3DERR_INVALIDCALL;
    depthStencil->AddRef();
    *out = depthStencil;
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::GetBackBuffer(UINT /*swapChainIndex*/, UINT /*backBufferIndex*/,
                                           D3DBACKBUFFER_TYPE /*type*/, IDirect3DSurface9** out)
{
    if (!backBuffer || !out)
        return D3DERR_INVALIDCALL;
    backBuffer->AddRef();
    *out = backBuffer;
    return D3D_OK;
}

// ---- Copies between surfaces -----------------------------------------------------------

HRESULT IDirect3DDevice_Mac::GetRenderTargetData(IDirect3DSurface9* source, IDirect3DSurface9* destination)
{
    IDirect3DSurface_Mac* target = SurfaceOf(source);
    if (!target || !destination)
        return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC desc{};
    const HRESULT described = target->GetDesc(&desc);
    if (FAILED(described))
        return described;
    if (desc.Usage != D3DUSAGE_RENDERTARGET || desc.Format != D3DFMT_A8R8G8B8)
        return D3DERR_INVALIDCALL;
    const size_t rowBytes = static_cast<size_t>(desc.Width) * 4;
    std::vector<uint8_t> pixels;
    try {
        pixels.resize(rowBytes * desc.Height);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }

    const bool switchRead = target->glBuffer != drawBuffer;
    if (switchRead)
        glReadBuffer(target->glBuffer);
    glReadPixels(0, static_cast<GLint>(target->bufferHeight) - static_cast<GLint>(desc.Height),
                 static_cast<GLsizei>(desc.Width), static_cast<GLsizei>(desc.Height), GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
    if (switchRead)
        glReadBuffer(drawBuffer);

    // GL counts rows from the bottom, Direct3D from the top.
    std::vector<uint8_t> row(rowBytes);
    for (UINT top = 0, bottom = desc.Height; top + 1 < bottom; ++top, --bottom) {
        uint8_t* upper = pixels.data() + rowBytes * top;
        uint8_t* lower = pixels.data() + rowBytes * (bottom - 1);
        std::memcpy(row.data(), upper, rowBytes);
        std::memcpy(upper, lower, rowBytes);
        std::memcpy(lower, row.data(), rowBytes);
    }
    const RECT sourceRect{0, 0, static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height)};
    return D3DXLoadSurfaceFromMemory(destination, nullptr, nullptr, pixels.data(), D3DFMT_A8R8G8B8,
                                     static_cast<UINT>(rowBytes), nullptr, &sourceRect, D3DX_FILTER_POINT, 0);
}

HRESULT IDirect3DDevice_Mac::StretchRect(IDirect3DSurface9* sourceSurface, const RECT* sourceRect,
                                         IDirect3DSurface9* destSurface, const RECT* destRect,
                                         D3DTEXTUREFILTERTYPE /*filter*/)
{
    IDirect3DSurface_Mac* source = SurfaceOf(sourceSurface);
    IDirect3DSurface_Mac* dest = SurfaceOf(destSurface);
    if (!source || !dest || source->glBuffer == 0 || dest->glBuffer == 0 || source->glBuffer == dest->glBuffer)
        return D3DERR_INVALIDCALL;
    const RECT from = sourceRect ? *sourceRect
                                 : RECT{0, 0, static_cast<LONG>(source->width), static_cast<LONG>(source->height)};
    const RECT to = destRect ? *destRect : RECT{0, 0, static_cast<LONG>(dest->width), static_cast<LONG>(dest->height)};

    const uint32_t previousUnit = activeUnit;
    for (uint32_t unit = 0; unit < textureUnitCount; ++unit) {
        SelectTextureUnit(unit);
        for (const GLenum target : kShadowTargets)
            SetUnitEnable(unitShadow[unit], target, false);
    }
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDrawBuffer(dest->glBuffer);
    glReadBuffer(source->glBuffer);
    for (const GLenum capability :
         {GL_FOG, GL_SCISSOR_TEST, GL_ALPHA_TEST, GL_STENCIL_TEST, GL_DEPTH_TEST, GL_BLEND, GL_LIGHTING})
        glDisable(capability);
    glDepthMask(GL_FALSE);
    glStencilMask(0);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    const LONG sourceWidth = from.right - from.left;
    const LONG sourceHeight = from.bottom - from.top;
    const LONG destWidth = to.right - to.left;
    const LONG destHeight = to.bottom - to.top;
    if ((sourceWidth != destWidth || sourceHeight != destHeight) && sourceWidth != 0 && sourceHeight != 0)
        glPixelZoom(static_cast<GLfloat>(destWidth) / static_cast<GLfloat>(sourceWidth),
                    static_cast<GLfloat>(destHeight) / static_cast<GLfloat>(sourceHeight));
    glWindowPos2i(to.left, static_cast<GLint>(dest->bufferHeight) - to.bottom);
    glCopyPixels(from.left, static_cast<GLint>(source->bufferHeight) - from.bottom, sourceWidth, sourceHeight,
                 GL_COLOR);
    glPopAttrib();
    SelectTextureUnit(previousUnit);
    return D3D_OK;
}

// ---- Gamma ------------------------------------------------------------------------------

void IDirect3DDevice_Mac::SetGammaRamp(UINT /*swapChainIndex*/, DWORD /*flags*/, const D3DGAMMARAMP* ramp)
{
    if (!ramp)
        return;
    CGGammaValue red[256];
    CGGammaValue green[256];
    CGGammaValue blue[256];
    for (int index = 0; index < 256; ++index) {
        red[index] = static_cast<CGGammaValue>(ramp->red[index] >> 8) / 256.0f;
        green[index] = static_cast<CGGammaValue>(ramp->green[index] >> 8) / 256.0f;
        blue[index] = static_cast<CGGammaValue>(ramp->blue[index] >> 8) / 256.0f;
    }
    CGSetDisplayTransferByTable(0, 256, red, green, blue);
}

void IDirect3DDevice_Mac::GetGammaRamp(UINT /*swapChainIndex*/, D3DGAMMARAMP* /*ramp*/) {}

// ---- Swap chain ---------------------------------------------------------------------------

HRESULT IDirect3DDevice_Mac::CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* /*parameters*/,
                                                       IDirect3DSwapChain9** /*out*/)
{
    return D3DERR_INVALIDCALL;
}

HRESULT IDirect3DDevice_Mac::GetSwapChain(UINT swapChainIndex, IDirect3DSwapChain9** out)
{
    if (swapChainIndex != 0 || !out)
        return D3DERR_INVALIDCALL;
    if (!swapChain)
        swapChain = new IDirect3DSwapChain_Mac(this);
    swapChain->AddRef();
    *out = swapChain;
    return D3D_OK;
}

UINT IDirect3DDevice_Mac::GetNumberOfSwapChains()
{
    return 1;
}

// ---- Palettes ------------------------------------------------------------------------------

HRESULT IDirect3DDevice_Mac::GrowPalettes(UINT index)
{
    // The number 0xFFFF means "no palette" and the count is 16-bit: larger
    // numbers would wrap it, so they are refused before anything grows.
    if (index >= kPaletteLimit)
        return D3DERR_INVALIDCALL;
    try {
        while (palettes.size() <= index) {
            std::unique_ptr<PALETTEENTRY[]> table(new PALETTEENTRY[kPaletteEntries]);
            std::memset(table.get(), 0xFF, sizeof(PALETTEENTRY) * kPaletteEntries);
            palettes.push_back(std::move(table));
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::SetPaletteEntries(UINT paletteNumber, const PALETTEENTRY* entries)
{
    const HRESULT grown = GrowPalettes(paletteNumber);
    if (FAILED(grown))
        return grown;
    if (!entries)
        return D3DERR_INVALIDCALL;
    std::memcpy(palettes[paletteNumber].get(), entries, sizeof(PALETTEENTRY) * kPaletteEntries);
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::GetPaletteEntries(UINT paletteNumber, PALETTEENTRY* entries)
{
    const HRESULT grown = GrowPalettes(paletteNumber);
    if (FAILED(grown))
        return grown;
    if (!entries)
        return D3DERR_INVALIDCALL;
    std::memcpy(entries, palettes[paletteNumber].get(), sizeof(PALETTEENTRY) * kPaletteEntries);
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::SetCurrentTexturePalette(UINT paletteNumber)
{
    const HRESULT grown = GrowPalettes(paletteNumber);
    if (FAILED(grown))
        return grown;
    currentPalette = static_cast<uint16_t>(paletteNumber);
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::GetCurrentTexturePalette(UINT* paletteNumber)
{
    if (currentPalette == kNoPalette) {
        const HRESULT selected = SetCurrentTexturePalette(0);
        if (FAILED(selected))
            return selected;
    }
    if (!paletteNumber)
        return D3DERR_INVALIDCALL;
    *paletteNumber = currentPalette;
    return D3D_OK;
}

// ---- Surface creation -----------------------------------------------------------------------

HRESULT IDirect3DDevice_Mac::MakeSurface(UINT width, UINT height, D3DFORMAT format, DWORD usage,
                                         IDirect3DSurface9** out)
{
    if (!out)
        return D3DERR_INVALIDCALL;
    IDirect3DSurface_Mac* surface = new IDirect3DSurface_Mac();
    surface->AddRef();
    const HRESULT result =
        surface->Init(this, IDirect3DSurface_Mac::kStandAlone, usage, nullptr, format, width, height, 0);
    if (FAILED(result)) {
        surface->Release();
        return result;
    }
    *out = surface;
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::CreateRenderTarget(UINT width, UINT height, D3DFORMAT format,
                                                D3DMULTISAMPLE_TYPE /*multiSample*/, DWORD /*multisampleQuality*/,
                                                BOOL /*lockable*/, IDirect3DSurface9** surface,
                                                HANDLE* /*sharedHandle*/)
{
    if (surface)
        *surface = nullptr;
    return MakeSurface(width, height, format, D3DUSAGE_RENDERTARGET, surface);
}

HRESULT IDirect3DDevice_Mac::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                                       D3DMULTISAMPLE_TYPE /*multiSample*/,
                                                       DWORD /*multisampleQuality*/, BOOL /*discard*/,
                                                       IDirect3DSurface9** surface, HANDLE* /*sharedHandle*/)
{
    return MakeSurface(width, height, format, D3DUSAGE_DEPTHSTENCIL, surface);
}

HRESULT IDirect3DDevice_Mac::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                                         IDirect3DSurface9** surface, HANDLE* /*sharedHandle*/)
{
    const HRESULT result = MakeSurface(width, height, format, 0, surface);
    if (SUCCEEDED(result))
        SurfaceOf(*surface)->SetPool(pool);
    return result;
}

// ---- Methods accepted without an effect --------------------------------------------------

BOOL IDirect3DDevice_Mac::ShowCursor(BOOL /*show*/)
{
    return TRUE;
}

void IDirect3DDevice_Mac::SetCursorPosition(int /*x*/, int /*y*/, DWORD /*flags*/) {}

HRESULT IDirect3DDevice_Mac::SetCursorProperties(UINT /*xHotSpot*/, UINT /*yHotSpot*/,
                                                 IDirect3DSurface9* /*cursorBitmap*/)
{
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::SetDialogBoxMode(BOOL /*enable*/)
{
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::UpdateTexture(IDirect3DBaseTexture9* /*sourceTexture*/,
                                           IDirect3DBaseTexture9* /*destinationTexture*/)
{
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::UpdateSurface(IDirect3DSurface9* /*sourceSurface*/, const RECT* /*sourceRect*/,
                                           IDirect3DSurface9* /*destinationSurface*/, const POINT* /*destPoint*/)
{
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::GetFrontBufferData(UINT /*swapChainIndex*/, IDirect3DSurface9* /*destSurface*/)
{
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::ColorFill(IDirect3DSurface9* /*surface*/, const RECT* /*rect*/, D3DCOLOR /*color*/)
{
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::GetRasterStatus(UINT /*swapChainIndex*/, D3DRASTER_STATUS* /*status*/)
{
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::SetClipStatus(const D3DCLIPSTATUS9* /*clipStatus*/)
{
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::GetClipStatus(D3DCLIPSTATUS9* /*clipStatus*/)
{
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::ValidateDevice(DWORD* /*numPasses*/)
{
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::SetStreamSourceFreq(UINT /*streamNumber*/, UINT /*setting*/)
{
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::GetStreamSourceFreq(UINT /*streamNumber*/, UINT* /*setting*/)
{
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::SetVertexShaderConstantI(UINT /*startRegister*/, const int* /*constantData*/,
                                                      UINT /*vector4iCount*/)
{
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::SetVertexShaderConstantB(UINT /*startRegister*/, const BOOL* /*constantData*/,
                                                      UINT /*boolCount*/)
{
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::SetPixelShaderConstantI(UINT /*startRegister*/, const int* /*constantData*/,
                                                     UINT /*vector4iCount*/)
{
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::SetPixelShaderConstantB(UINT /*startRegister*/, const BOOL* /*constantData*/,
                                                     UINT /*boolCount*/)
{
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::GetVertexShaderConstantF(UINT /*startRegister*/, float* /*constantData*/,
                                                      UINT /*vector4fCount*/)
{
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::GetVertexShaderConstantI(UINT /*startRegister*/, int* /*constantData*/,
                                                      UINT /*vector4iCount*/)
{
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::GetVertexShaderConstantB(UINT /*startRegister*/, BOOL* /*constantData*/,
                                                      UINT /*boolCount*/)
{
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::GetPixelShaderConstantI(UINT /*startRegister*/, int* /*constantData*/,
                                                     UINT /*vector4iCount*/)
{
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::GetPixelShaderConstantB(UINT /*startRegister*/, BOOL* /*constantData*/,
                                                     UINT /*boolCount*/)
{
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::DrawRectPatch(UINT /*handle*/, const float* /*numSegs*/,
                                           const D3DRECTPATCH_INFO* /*rectPatchInfo*/)
{
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::DrawTriPatch(UINT /*handle*/, const float* /*numSegs*/,
                                          const D3DTRIPATCH_INFO* /*triPatchInfo*/)
{
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::DeletePatch(UINT /*handle*/)
{
    return D3D_OK;
}

// Nothing is made; the caller finds no object rather than a stale pointer.
HRESULT IDirect3DDevice_Mac::CreateStateBlock(D3DSTATEBLOCKTYPE /*type*/, IDirect3DStateBlock9** stateBlock)
{
    if (stateBlock)
        *stateBlock = nullptr;
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::CreateQuery(D3DQUERYTYPE /*type*/, IDirect3DQuery9** query)
{
    if (query)
        *query = nullptr;
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::SetNPatchMode(float segments)
{
    return segments >= 1.0f ? D3DERR_INVALIDCALL : D3D_OK;
}

float IDirect3DDevice_Mac::GetNPatchMode()
{
    return 0.0f;
}
