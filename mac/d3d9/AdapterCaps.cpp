#include "mac/d3d9/Direct3D_Mac.h"
#include "mac/d3d9/GLQueries.h"

#include "platform/PlatformDisplay.h"
#include "platform/PlatformGL.h"
#include "platform/PlatformWindow.h"

#include <algorithm>
#include <cstring>

namespace {



// The fixed part of every adapter's capabilities and what the GL reports.
void FillCaps(D3DCAPS9* caps, UINT adapterIndex, const char* extensions)
{
    std::memset(caps, 0, sizeof(*caps));
    caps->DeviceType = D3DDEVTYPE_HAL;
    caps->AdapterOrdinal = adapterIndex;
    caps->Caps2 = 0x20000;
    caps->PresentationIntervals = D3DPRESENT_INTERVAL_ONE;
    caps->DevCaps = 0x19A600;
    caps->PrimitiveMiscCaps = 0x70;
    caps->RasterCaps = 0x1000080;
    caps->ZCmpCaps = 0xFF;
    caps->AlphaCmpCaps = 0xFF;
    caps->SrcBlendCaps = 0x7FF;
    caps->DestBlendCaps = 0x7FF;
    caps->ShadeCaps = 0x4208;
    caps->TextureCaps = 0x1EC07;
    caps->TextureFilterCaps = 0x3030300;
    caps->CubeTextureFilterCaps = 0x3030300;
    caps->TextureAddressCaps = 0x1F;
    caps->VolumeTextureAddressCaps = 0x1F;
    const DWORD maxTextureSize = static_cast<DWORD>(GLIntegerOf(GL_MAX_TEXTURE_SIZE));
    caps->MaxTextureWidth = maxTextureSize;
    caps->MaxTextureHeight = maxTextureSize;
    caps->StencilCaps = 0xFF;
    caps->FVFCaps = 2;
    caps->TextureOpCaps = 0x180BBFF;
    const DWORD units = std::max<DWORD>(static_cast<DWORD>(GLIntegerOf(GL_MAX_TEXTURE_UNITS)), 8);
    caps->MaxTextureBlendStages = units;
    caps->MaxSimultaneousTextures = units;
    caps->VertexProcessingCaps = 0x39;
    caps->MaxActiveLights = 8;
    caps->MaxPointSize = 1.0f;
    caps->MaxPrimitiveCount = 0x8000;
    caps->MaxVertexIndex = 0xFFFF;
    caps->MaxStreams = 2;
    caps->MaxStreamStride = 255;
    if (HasGLExtension(extensions, "GL_ARB_vertex_program")) {
        caps->VertexShaderVersion = D3DVS_VERSION(1, 1);
        GLint constants = 0;
        glGetProgramivARB(GL_VERTEX_PROGRAM_ARB, GL_MAX_PROGRAM_ENV_PARAMETERS_ARB, &constants);
        caps->MaxVertexShaderConst = static_cast<DWORD>(std::max<GLint>(constants, 0));
    }
    caps->PixelShaderVersion = D3DPS_VERSION(1, 1);
    // Nothing in the emulation reads it; 1.0 is the least a 1.x pixel
    // shader may hold.
    caps->PixelShader1xMaxValue = 1.0f;
    caps->DevCaps2 = 1;
    caps->NumSimultaneousRTs = 4;
}

} // namespace

std::unique_ptr<D3DCAPS9> BuildAdapterCaps(GDHandle device, CGDirectDisplayID display, UINT adapterIndex)
{
    nPlatform::Bounds bounds;
    nPlatform::GetDisplayBounds(display, &bounds);
    // The probe draws on a hidden window 5 pixels in from the display's
    // corner. A GL context needs no window of its own here, so the probe
    // goes on without one when none can be made.
    nPlatform::Window* window = nPlatform::CreateWindow(
        nPlatform::Bounds{bounds.left + 5, bounds.top + 5, bounds.left + 15, bounds.top + 15},
        nPlatform::WindowKind::kPlain, false);
    const GLint attributes[] = {AGL_RGBA, AGL_NO_RECOVERY, AGL_ACCELERATED, AGL_NONE};
    AGLPixelFormat format = aglChoosePixelFormat(&device, 1, attributes);
    AGLContext context = format ? aglCreateContext(format, nullptr) : nullptr;
    std::unique_ptr<D3DCAPS9> caps;
    if (context) {
        aglSetDrawable(context, window ? nPlatform::GetWindowPort(window) : nullptr);
        aglSetCurrentContext(context);
        caps = std::make_unique<D3DCAPS9>();
        FillCaps(caps.get(), adapterIndex, reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)));
        aglSetCurrentContext(nullptr);
        aglSetDrawable(context, nullptr);
        aglDestroyContext(context);
    }
    aglDestroyPixelFormat(format);
    nPlatform::DisposeWindow(window);
    return caps;
}
