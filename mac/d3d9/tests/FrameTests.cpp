// Frames on a 64 x 48 device: clears with their colour words and
// rectangles, presenting, render targets in the auxiliary buffers, copies
// between surfaces, render targets that render for a texture, the scissor
// rectangle and the gamma ramp.

#include "mac/d3d9/tests/D3D9TestSupport.h"

namespace nD3D9Test {

namespace {

// A texture that only owns a GL name: the container of a render target.
class ContainerTexture : public BaseTextureInterface_Mac<IDirect3DBaseTexture9, IDirect3DBaseTexture_Mac> {
public:
    explicit ContainerTexture(IDirect3DDevice_Mac* owner)
    {
        device = owner;
        resourceType = D3DRTYPE_TEXTURE;
        glGenTextures(1, &glName);
    }
    ~ContainerTexture() override { device->ForgetTexture(glName); }
    void BindForSampling() override {}
};

} // namespace

class Frames : public D3D9Test {
protected:
    void SetUp() override
    {
        D3D9Test::SetUp();
        ASSERT_EQ(MakeDevice(Windowed(64, 48)), D3D_OK);
    }

    IDirect3DSurface9* BackBuffer()
    {
        if (!mBack.Get())
            Device()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, mBack.Out());
        return mBack.Get();
    }

    void TearDown() override
    {
        mBack.Reset();
        D3D9Test::TearDown();
    }

    Held<IDirect3DSurface9> mBack;
};

TEST_F(Frames, ClearColourWordsHaveRedOnTopAndAlphaAtTheBottom)
{
    ASSERT_EQ(Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF0000FF, 1.0f, 0),
              D3D_OK);
    std::vector<uint32_t> pixels = ReadBackBuffer(64, 48);
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0xFFFF0000u), 64 * 48);

    ASSERT_EQ(Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
    GLfloat clearColour[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    EXPECT_EQ(clearColour[0], 1.0f);
    EXPECT_EQ(clearColour[3], 0.0f);
    pixels = ReadBackBuffer(64, 48);
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0x00FF0000u), 64 * 48);

    ASSERT_EQ(Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0x000000FF, 1.0f, 0), D3D_OK);
    EXPECT_EQ(ReadBackBuffer(64, 48)[100], 0xFF000000u);

    EXPECT_EQ(nPlatform::SwapCountForTesting(), 0u);
    ASSERT_EQ(Device()->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(nPlatform::SwapCountForTesting(), 1u);
    std::vector<uint32_t> shown;
    int32_t width = 0;
    int32_t height = 0;
    ASSERT_TRUE(nPlatform::LastSwapForTesting(&shown, &width, &height));
    EXPECT_EQ(width, 64);
    EXPECT_EQ(shown[0], 0xFF000000u);
}

TEST_F(Frames, AFullViewportClearIsOneClearWithoutScissor)
{
    GLCallCounter calls;
    ASSERT_EQ(Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);
    EXPECT_EQ(calls.Count("glClear"), 1);
    EXPECT_EQ(calls.Count("glScissor"), 0);
    EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST), GL_FALSE);
    calls.Clear();
    // No buffer named: nothing is cleared.
    ASSERT_EQ(Device()->Clear(0, nullptr, 0, 0, 1.0f, 0), D3D_OK);
    EXPECT_EQ(calls.Count("glClear"), 0);
}

TEST_F(Frames, ClearRectanglesMeetTheViewportAndTheScissorTest)
{
    ASSERT_EQ(Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0x0000FFFF, 1.0f, 0), D3D_OK);
    const D3DRECT rects[2] = {{8, 4, 24, 12}, {60, 40, 80, 60}};
    ASSERT_EQ(Device()->Clear(2, rects, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0), D3D_OK);
    // Without the scissor render state the test is off again afterwards.
    EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST), GL_FALSE);
    std::vector<uint32_t> pixels = ReadBackBuffer(64, 48);
    const auto at = [&pixels](int x, int y) { return pixels[static_cast<size_t>(y) * 64 + x]; };
    EXPECT_EQ(at(8, 4), 0xFFFF0000u);
    EXPECT_EQ(at(23, 11), 0xFFFF0000u);
    EXPECT_EQ(at(24, 11), 0xFF0000FFu);
    EXPECT_EQ(at(8, 12), 0xFF0000FFu);
    EXPECT_EQ(at(63, 47), 0xFFFF0000u);
    EXPECT_EQ(at(59, 47), 0xFF0000FFu);

    // With it, the scissor rectangle limits the clear and stays in force.
    ASSERT_EQ(Device()->SetRenderState(D3DRS_SCISSORTESTENABLE, 1), D3D_OK);
    const RECT scissor{0, 0, 16, 48};
    ASSERT_EQ(Device()->SetScissorRect(&scissor), D3D_OK);
    const D3DRECT band{8, 20, 40, 30};
    ASSERT_EQ(Device()->Clear(1, &band, D3DCLEAR_TARGET, 0x00FF00FF, 1.0f, 0), D3D_OK);
    EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST), GL_TRUE);
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], 0);
    EXPECT_EQ(box[2], 16);
    ASSERT_EQ(Device()->SetRenderState(D3DRS_SCISSORTESTENABLE, 0), D3D_OK);
    pixels = ReadBackBuffer(64, 48);
    EXPECT_EQ(at(8, 20), 0xFF00FF00u);
    EXPECT_EQ(at(15, 29), 0xFF00FF00u);
    EXPECT_EQ(at(16, 25), 0xFF0000FFu);
}

TEST_F(Frames, ASmallViewportClearsOnlyItsArea)
{
    ASSERT_EQ(Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0x000000FF, 1.0f, 0), D3D_OK);
    Record()->viewport = D3DVIEWPORT9{8, 8, 16, 16, 0.0f, 1.0f};
    ASSERT_EQ(Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0), D3D_OK);
    Record()->viewport = D3DVIEWPORT9{0, 0, 64, 48, 0.0f, 1.0f};
    const std::vector<uint32_t> pixels = ReadBackBuffer(64, 48);
    EXPECT_EQ(pixels[8 * 64 + 8], 0xFFFFFFFFu);
    EXPECT_EQ(pixels[23 * 64 + 23], 0xFFFFFFFFu);
    EXPECT_EQ(pixels[24 * 64 + 23], 0xFF000000u);
    EXPECT_EQ(pixels[7 * 64 + 8], 0xFF000000u);
}

TEST_F(Frames, ClearingDepthLeavesTheDepthWriteMaskAsItWas)
{
    glDepthMask(GL_FALSE);
    ASSERT_EQ(Device()->Clear(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 0.5f, 3), D3D_OK);
    GLboolean mask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(mask, GL_FALSE);
    GLfloat depth = 0.0f;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &depth);
    EXPECT_EQ(depth, 0.5f);
    glDepthMask(GL_TRUE);
}

TEST_F(Frames, ARenderTargetDrawsIntoTheFirstAuxiliaryBufferAndStretchesOntoTheBackBuffer)
{
    Held<IDirect3DSurface9> target;
    ASSERT_EQ(Device()->CreateRenderTarget(64, 48, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, target.Out(),
                                           nullptr),
              D3D_OK);
    EXPECT_EQ(IDirect3DDevice_Mac::SurfaceOf(target.Get())->glBuffer, GL_AUX0);
    ASSERT_EQ(Device()->SetRenderTarget(0, target.Get()), D3D_OK);
    GLint drawBuffer = 0;
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    EXPECT_EQ(drawBuffer, static_cast<GLint>(GL_AUX0));
    ASSERT_EQ(Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00FF00FF, 1.0f, 0), D3D_OK);
    ASSERT_EQ(Device()->SetRenderTarget(0, BackBuffer()), D3D_OK);
    ASSERT_EQ(Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0), D3D_OK);

    glEnable(GL_DEPTH_TEST);
    const RECT corner{0, 0, 32, 24};
    ASSERT_EQ(Device()->StretchRect(target.Get(), nullptr, BackBuffer(), &corner, D3DTEXF_LINEAR), D3D_OK);
    const std::vector<uint32_t> pixels = ReadBackBuffer(64, 48);
    EXPECT_EQ(pixels[6 * 64 + 8], 0xFF00FF00u);
    EXPECT_EQ(pixels[23 * 64 + 31], 0xFF00FF00u);
    EXPECT_EQ(pixels[24 * 64 + 31], 0xFFFF0000u);
    EXPECT_EQ(pixels[36 * 64 + 48], 0xFFFF0000u);
    // The copy changed no state of the caller's.
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_TRUE);
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    EXPECT_EQ(drawBuffer, static_cast<GLint>(GL_BACK));
    GLfloat zoom = 0.0f;
    glGetFloatv(GL_ZOOM_X, &zoom);
    EXPECT_EQ(zoom, 1.0f);
}

TEST_F(Frames, StretchNeedsTwoDifferentBuffers)
{
    Held<IDirect3DSurface9> plain;
    ASSERT_EQ(Device()->CreateOffscreenPlainSurface(64, 48, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, plain.Out(), nullptr),
              D3D_OK);
    EXPECT_EQ(Device()->StretchRect(BackBuffer(), nullptr, BackBuffer(), nullptr, D3DTEXF_NONE), D3DERR_INVALIDCALL);
    EXPECT_EQ(Device()->StretchRect(plain.Get(), nullptr, BackBuffer(), nullptr, D3DTEXF_NONE), D3DERR_INVALIDCALL);
    EXPECT_EQ(Device()->StretchRect(nullptr, nullptr, BackBuffer(), nullptr, D3DTEXF_NONE), D3DERR_INVALIDCALL);
}

TEST_F(Frames, RenderTargetsSetTheViewportAndScissorToTheirSize)
{
    const UINT previous = SetNextRenderTargetBuffer(GL_AUX1);
    Held<IDirect3DSurface9> target;
    ASSERT_EQ(Device()->CreateRenderTarget(32, 16, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, target.Out(),
                                           nullptr),
              D3D_OK);
    EXPECT_EQ(SetNextRenderTargetBuffer(previous), static_cast<UINT>(GL_AUX1));
    IDirect3DSurface_Mac* surface = IDirect3DDevice_Mac::SurfaceOf(target.Get());
    EXPECT_EQ(surface->glBuffer, GL_AUX1);
    EXPECT_EQ(surface->bufferHeight, 48u);

    ASSERT_EQ(Device()->SetRenderTarget(3, target.Get()), D3D_OK);
    EXPECT_EQ(Record()->viewport.Width, 32u);
    EXPECT_EQ(Record()->viewport.Height, 16u);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[1], 32);
    EXPECT_EQ(viewport[3], 16);
    RECT scissor{};
    ASSERT_EQ(Device()->GetScissorRect(&scissor), D3D_OK);
    EXPECT_EQ(scissor.right, 32);
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[1], 32);

    Held<IDirect3DSurface9> current;
    ASSERT_EQ(Device()->GetRenderTarget(0, current.Out()), D3D_OK);
    EXPECT_EQ(current.Get(), target.Get());
    EXPECT_EQ(Device()->SetRenderTarget(0, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(Device()->SetScissorRect(nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(Device()->GetScissorRect(nullptr), D3DERR_INVALIDCALL);
}

TEST_F(Frames, SettingTheCurrentTargetAgainKeepsIt)
{
    // The device holds the only reference: the new target must be held
    // before the old one is let go.
    Held<IDirect3DSurface9> target;
    ASSERT_EQ(Device()->CreateRenderTarget(64, 48, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, target.Out(),
                                           nullptr),
              D3D_OK);
    IDirect3DSurface9* surface = target.Get();
    ASSERT_EQ(Device()->SetRenderTarget(0, surface), D3D_OK);
    target.Reset();
    ASSERT_EQ(Device()->SetRenderTarget(0, surface), D3D_OK);
    EXPECT_EQ(IDirect3DDevice_Mac::SurfaceOf(surface)->RefCount(), 1);
    ASSERT_EQ(Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0), D3D_OK);
}

TEST_F(Frames, LeavingATexturesRenderTargetCopiesItUpsideDownIntoTheTexture)
{
    ContainerTexture* texture = new ContainerTexture(Record());
    texture->AddRef();
    IDirect3DSurface_Mac* surface = new IDirect3DSurface_Mac();
    surface->AddRef();
    ASSERT_EQ(surface->Init(Record(), IDirect3DSurface_Mac::kStandAlone, D3DUSAGE_RENDERTARGET, texture,
                            D3DFMT_A8R8G8B8, 64, 48, 0),
              D3D_OK);
    texture->Release();

    ASSERT_EQ(Device()->SetRenderTarget(0, surface), D3D_OK);
    ASSERT_EQ(Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0x0000FFFF, 1.0f, 0), D3D_OK);
    const D3DRECT top{0, 0, 64, 8};
    ASSERT_EQ(Device()->Clear(1, &top, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0), D3D_OK);

    // Locking the surface reads the buffer back, top row first.
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(surface->LockRect(&locked, nullptr, 0), D3D_OK);
    const uint32_t* rows = static_cast<const uint32_t*>(locked.pBits);
    EXPECT_EQ(rows[0], 0xFFFF0000u);
    EXPECT_EQ(rows[8 * 64], 0xFF0000FFu);
    surface->UnlockRect();

    ASSERT_EQ(Device()->SetRenderTarget(0, BackBuffer()), D3D_OK);
    std::vector<uint32_t> texels(64 * 48);
    Record()->BindUnitTexture(GL_TEXTURE_2D, texture->glName, false);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, texels.data());
    // Texture row 0 is the buffer's top row.
    EXPECT_EQ(texels[0], 0xFFFF0000u);
    EXPECT_EQ(texels[7 * 64 + 63], 0xFFFF0000u);
    EXPECT_EQ(texels[8 * 64], 0xFF0000FFu);
    EXPECT_EQ(texels[47 * 64], 0xFF0000FFu);
    surface->Release();
}

TEST_F(Frames, DepthSurfacesOnlySwitchDepthTesting)
{
    Held<IDirect3DSurface9> depth;
    ASSERT_EQ(Device()->GetDepthStencilSurface(depth.Out()), D3D_OK);
    ASSERT_EQ(Device()->SetDepthStencilSurface(nullptr), D3D_OK);
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_FALSE);
    EXPECT_EQ(Record()->renderStates[D3DRS_ZENABLE], 0u);
    Held<IDirect3DSurface9> none;
    EXPECT_EQ(Device()->GetDepthStencilSurface(none.Out()), D3DERR_INVALIDCALL);
    ASSERT_EQ(Device()->SetDepthStencilSurface(depth.Get()), D3D_OK);
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_TRUE);
    EXPECT_EQ(Record()->renderStateMirror.zEnable, 1);
}

TEST_F(Frames, RenderTargetDataNeedsAnArgbRenderTarget)
{
    Held<IDirect3DSurface9> plain;
    ASSERT_EQ(Device()->CreateOffscreenPlainSurface(64, 48, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, plain.Out(), nullptr),
              D3D_OK);
    Held<IDirect3DSurface9> lowColour;
    ASSERT_EQ(Device()->CreateRenderTarget(64, 48, D3DFMT_R5G6B5, D3DMULTISAMPLE_NONE, 0, FALSE, lowColour.Out(),
                                           nullptr),
              D3D_OK);
    EXPECT_EQ(Device()->GetRenderTargetData(plain.Get(), plain.Get()), D3DERR_INVALIDCALL);
    EXPECT_EQ(Device()->GetRenderTargetData(lowColour.Get(), plain.Get()), D3DERR_INVALIDCALL);
    EXPECT_EQ(Device()->GetRenderTargetData(BackBuffer(), nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(Device()->GetRenderTargetData(nullptr, plain.Get()), D3DERR_INVALIDCALL);
}

TEST_F(Frames, GammaRampsGoToTheDisplayAndComeBackWithTheDevice)
{
    D3DGAMMARAMP ramp{};
    for (int index = 0; index < 256; ++index) {
        ramp.red[index] = static_cast<WORD>(index << 8);
        ramp.green[index] = 0x8000;
        ramp.blue[index] = 0xFFFF;
    }
    Device()->SetGammaRamp(0, 0, &ramp);
    CGGammaValue red[256];
    CGGammaValue green[256];
    CGGammaValue blue[256];
    uint32_t count = 0;
    ASSERT_EQ(CGGetDisplayTransferByTable(1, 256, red, green, blue, &count), kCGErrorSuccess);
    EXPECT_EQ(red[64], 0.25f);
    EXPECT_EQ(green[3], 0.5f);
    EXPECT_EQ(blue[0], 255.0f / 256.0f);
    mBack.Reset();
    mDevice.Reset();
    ASSERT_EQ(CGGetDisplayTransferByTable(1, 256, red, green, blue, &count), kCGErrorSuccess);
    EXPECT_EQ(blue[0], 0.0f);
    EXPECT_EQ(green[255], 1.0f);
}

} // namespace nD3D9Test
