// The device: creation on the game window with its GL context, the depth
// retries, the second auxiliary buffer, Reset, TestCooperativeLevel, the
// swap chain, palettes, its end of life and its diagnostics.

#include "mac/d3d9/SwapChain_Mac.h"
#include "mac/d3d9/tests/D3D9TestSupport.h"
#include "platform/PlatformWindow.h"

#include <cstdio>

namespace nD3D9Test {

namespace {

GLint PixelFormatValue(const IDirect3DDevice_Mac* record, GLint attribute)
{
    GLint value = -1;
    aglDescribePixelFormat(record->pixelFormat, attribute, &value);
    return value;
}

std::string ReadFile(FILE* file)
{
    std::rewind(file);
    std::string text;
    char buffer[512];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        text.append(buffer, count);
    return text;
}

// A declaration that lists a position and a colour.
class PositionColourDeclaration : public IUnknown_Mac, public IDirect3DVertexDeclaration9 {
public:
    HRESULT QueryInterface(REFIID /*iid*/, void** /*out*/) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return IUnknown_Mac::AddRef(); }
    ULONG Release() override { return IUnknown_Mac::Release(); }
    HRESULT GetDevice(IDirect3DDevice9** /*device*/) override { return D3D_OK; }
    HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) override
    {
        const D3DVERTEXELEMENT9 list[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                          {0, 12, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                          D3DDECL_END()};
        *count = 3;
        if (elements)
            std::copy(std::begin(list), std::end(list), elements);
        return D3D_OK;
    }
};

} // namespace

using D3DDevice = D3D9Test;

TEST_F(D3DDevice, AWindowedDeviceDrawsOnTheGameWindowAtItsSize)
{
    ASSERT_EQ(MakeDevice(Windowed(64, 48)), D3D_OK);
    IDirect3DDevice_Mac* record = Record();
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(GameDisplay::IsWindowed());
    const nPlatform::Bounds content = nPlatform::GetContentBounds(GameDisplay::GetGameWindow());
    EXPECT_EQ(content.Width(), 64);
    EXPECT_EQ(content.Height(), 48);
    EXPECT_EQ(aglGetCurrentContext(), record->context);
    EXPECT_EQ(aglGetDrawable(record->context), nPlatform::GetWindowPort(GameDisplay::GetGameWindow()));

    ASSERT_NE(record->backBuffer, nullptr);
    EXPECT_EQ(record->backBuffer->glBuffer, GL_BACK);
    EXPECT_EQ(record->renderTarget, record->backBuffer);
    ASSERT_NE(record->depthStencil, nullptr);
    EXPECT_EQ(record->depthStencil->usage, static_cast<DWORD>(D3DUSAGE_DEPTHSTENCIL));
    EXPECT_EQ(record->viewport.Width, 64u);
    EXPECT_EQ(record->viewport.Height, 48u);
    EXPECT_EQ(record->scissorRect.right, 64);
    EXPECT_NE(WhiteTextureName(), 0u);

    // What the software renderer offers.
    EXPECT_EQ(record->textureUnitCount, 8u);
    EXPECT_EQ(record->glLightCount, 8u);
    EXPECT_EQ(record->vsConstantLimit, 256u);
    EXPECT_EQ(record->useVBO, 1);
    EXPECT_EQ(record->hasTextureRectangle, 1);
    EXPECT_EQ(record->useFlushVBO, 0);
    EXPECT_EQ(record->hasTransformHint, 0);
    EXPECT_EQ(record->hasMultisampleFilterHint, 0);
    EXPECT_EQ(record->rendererClass, 0xFFFFu);
    EXPECT_EQ(record->dirtyVSConstantRanges, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 256}}));

    D3DCAPS9 caps{};
    ASSERT_EQ(Device()->GetDeviceCaps(&caps), D3D_OK);
    EXPECT_EQ(caps.MaxSimultaneousTextures, 8u);
    EXPECT_NE(caps.RasterCaps & 0x2000u, 0u);
    EXPECT_EQ(caps.MaxAnisotropy, static_cast<DWORD>(record->anisotropyLimit));

    D3DDEVICE_CREATION_PARAMETERS creation{};
    ASSERT_EQ(Device()->GetCreationParameters(&creation), D3D_OK);
    EXPECT_EQ(creation.hFocusWindow, mWindow);
    EXPECT_EQ(creation.BehaviorFlags, static_cast<DWORD>(D3DCREATE_HARDWARE_VERTEXPROCESSING));
    EXPECT_EQ(Device()->GetCreationParameters(nullptr), D3DERR_INVALIDCALL);
    D3DDISPLAYMODE mode{};
    ASSERT_EQ(Device()->GetDisplayMode(0, &mode), D3D_OK);
    EXPECT_EQ(mode.Width, 64u);
    EXPECT_EQ(mode.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(Device()->GetAvailableTextureMem(), 256u << 20);
    Held<IDirect3D9> direct3D;
    ASSERT_EQ(Device()->GetDirect3D(direct3D.Out()), D3D_OK);
    EXPECT_EQ(direct3D.Get(), Direct3D());
}

TEST_F(D3DDevice, AWindowedDeviceWithoutASizeTakesTheWindowsSize)
{
    ASSERT_EQ(MakeDevice(Windowed(0, 0)), D3D_OK);
    EXPECT_EQ(Record()->presentParameters.BackBufferWidth, 320u);
    EXPECT_EQ(Record()->presentParameters.BackBufferHeight, 240u);
    EXPECT_EQ(Record()->backBuffer->width, 320u);
}

TEST_F(D3DDevice, DepthBuffersFallBackFrom32To24To16)
{
    struct Case {
        std::vector<GLint> depthSizes;
        D3DFORMAT format;
        GLint expectedDepth; // -1: creation fails
        GLint expectedStencil;
    } const cases[] = {
        {{32, 24, 16}, D3DFMT_D32, 32, 0},
        {{24, 16}, D3DFMT_D32, 24, 0},
        {{16}, D3DFMT_D32, 16, 0},
        {{16}, D3DFMT_D24S8, 16, 8},
        {{24}, D3DFMT_D15S1, 24, 8},
        {{}, D3DFMT_D16, -1, 0},
        {{8}, D3DFMT_D16, -1, 0},
    };
    for (const Case& test : cases) {
        nPlatform::RendererForTesting renderer;
        renderer.depthSizes = test.depthSizes;
        nPlatform::SetRenderersForTesting({renderer});
        mDirect3D.Reset();
        const HRESULT result = MakeDevice(Windowed(64, 48, test.format));
        SCOPED_TRACE(test.format);
        if (test.expectedDepth < 0) {
            EXPECT_EQ(result, D3DERR_INVALIDCALL);
            EXPECT_EQ(Device(), nullptr);
            continue;
        }
        ASSERT_EQ(result, D3D_OK);
        EXPECT_EQ(PixelFormatValue(Record(), AGL_DEPTH_SIZE), test.expectedDepth);
        EXPECT_EQ(PixelFormatValue(Record(), AGL_STENCIL_SIZE), test.expectedStencil);
        mDevice.Reset();
    }
}

TEST_F(D3DDevice, MultisampleTypesAskForTheirSamples)
{
    nPlatform::RendererForTesting renderer;
    renderer.maxSamples = 6;
    nPlatform::SetRenderersForTesting({renderer});
    const struct {
        D3DMULTISAMPLE_TYPE type;
        GLint samples;
    } cases[] = {{D3DMULTISAMPLE_5_SAMPLES, 2}, {D3DMULTISAMPLE_9_SAMPLES, 4}, {D3DMULTISAMPLE_6_SAMPLES, 6},
                 {D3DMULTISAMPLE_NONMASKABLE, 0}};
    for (const auto& test : cases) {
        D3DPRESENT_PARAMETERS parameters = Windowed(64, 48);
        parameters.MultiSampleType = test.type;
        ASSERT_EQ(MakeDevice(parameters), D3D_OK) << test.type;
        EXPECT_EQ(PixelFormatValue(Record(), AGL_SAMPLE_BUFFERS_ARB), 1);
        EXPECT_EQ(PixelFormatValue(Record(), AGL_SAMPLES_ARB), test.samples);
        mDevice.Reset();
    }
    // The software renderer has no multisample filter hint to set.
    EXPECT_EQ(MakeDevice(Windowed(64, 48)), D3D_OK);
    EXPECT_EQ(PixelFormatValue(Record(), AGL_SAMPLE_BUFFERS_ARB), 0);
}

TEST_F(D3DDevice, TheSecondAuxiliaryBufferNeedsDirtyRectanglesAndVideoMemory)
{
    // 64 x 48 x 4 x 6 bytes must stay below three quarters of the video
    // memory.
    struct Case {
        bool dirtyRectangles;
        GLint videoMemory;
        bool wish;
    } const cases[] = {
        {true, 256 << 20, true},
        {true, 98304, false},
        {true, 98305, true},
        {false, 256 << 20, false},
    };
    for (const Case& test : cases) {
        PrefSetBool("Mirls2DirtyRects", test.dirtyRectangles);
        nPlatform::RendererForTesting renderer;
        renderer.videoMemory = test.videoMemory;
        nPlatform::SetRenderersForTesting({renderer});
        mDirect3D.Reset();
        ASSERT_EQ(MakeDevice(Windowed(64, 48)), D3D_OK);
        SCOPED_TRACE(test.videoMemory);
        EXPECT_EQ(GetAuxBufferFlag(), test.wish);
        EXPECT_EQ(PixelFormatValue(Record(), AGL_AUX_BUFFERS), test.wish ? 2 : 1);
        EXPECT_EQ(PixelFormatValue(Record(), AGL_AUX_DEPTH_STENCIL), test.wish ? 1 : 0);
        mDevice.Reset();
    }
}

TEST_F(D3DDevice, WithoutTheVertexBufferPreferenceNoBufferObjects)
{
    PrefSetBool("VrelUseVBO", false);
    ASSERT_EQ(MakeDevice(Windowed(64, 48)), D3D_OK);
    EXPECT_EQ(Record()->useVBO, 0);
}

TEST_F(D3DDevice, ResetWithTheSameSizeFormatAndModeReturnsAtOnce)
{
    ASSERT_EQ(MakeDevice(Windowed(64, 48)), D3D_OK);
    GLCallCounter calls;
    D3DPRESENT_PARAMETERS same = Windowed(64, 48, D3DFMT_D16);
    same.BackBufferCount = 2;
    EXPECT_EQ(Device()->Reset(&same), D3D_OK);
    EXPECT_EQ(calls.Count("glFinish"), 0);
    EXPECT_EQ(calls.Count("glClear"), 0);
    EXPECT_EQ(Record()->presentParameters.AutoDepthStencilFormat, D3DFMT_D24S8);
    EXPECT_EQ(Device()->Reset(nullptr), D3DERR_INVALIDCALL);
}

TEST_F(D3DDevice, ResetResizesTheBackBufferAndTheWindow)
{
    ASSERT_EQ(MakeDevice(Windowed(64, 48)), D3D_OK);
    Held<IDirect3DSurface9> target;
    ASSERT_EQ(Device()->CreateRenderTarget(64, 48, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, target.Out(),
                                           nullptr),
              D3D_OK);
    ASSERT_EQ(Device()->SetRenderTarget(0, target.Get()), D3D_OK);

    GLCallCounter calls;
    D3DPRESENT_PARAMETERS smaller = Windowed(32, 24);
    ASSERT_EQ(Device()->Reset(&smaller), D3D_OK);
    EXPECT_EQ(calls.Count("glFinish"), 1);
    IDirect3DDevice_Mac* record = Record();
    EXPECT_EQ(record->renderTarget, record->backBuffer);
    EXPECT_EQ(record->drawBuffer, GL_BACK);
    EXPECT_EQ(record->backBuffer->bufferHeight, 24u);
    EXPECT_EQ(record->viewport.Width, 32u);
    EXPECT_EQ(nPlatform::GetContentBounds(GameDisplay::GetGameWindow()).Width(), 32);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 32);
    EXPECT_EQ(viewport[3], 24);

    ASSERT_EQ(Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00FF00FF, 1.0f, 0), D3D_OK);
    const std::vector<uint32_t> pixels = ReadBackBuffer(32, 24);
    EXPECT_EQ(pixels.front(), 0xFF00FF00u);
    EXPECT_EQ(pixels.back(), 0xFF00FF00u);
}

TEST_F(D3DDevice, ResetThatWouldChangeTheAuxiliaryBuffersIsLost)
{
    // Enough video memory for the second auxiliary buffer at 64 x 48, not at
    // 1024 x 768.
    nPlatform::RendererForTesting renderer;
    renderer.videoMemory = 16 << 20;
    nPlatform::SetRenderersForTesting({renderer});
    ASSERT_EQ(MakeDevice(Windowed(64, 48)), D3D_OK);
    ASSERT_TRUE(GetAuxBufferFlag());
    D3DPRESENT_PARAMETERS large = Windowed(1024, 768);
    EXPECT_EQ(Device()->Reset(&large), D3DERR_DEVICELOST);
    EXPECT_EQ(Record()->presentParameters.BackBufferWidth, 64u);
    EXPECT_EQ(Record()->backBuffer->width, 64u);
    EXPECT_TRUE(GetAuxBufferFlag());
    EXPECT_EQ(nPlatform::GetContentBounds(GameDisplay::GetGameWindow()).Width(), 64);
}

TEST_F(D3DDevice, AfterADisplayRestoreFiveCallsClearAndTheSixthAsksForARedraw)
{
    ASSERT_EQ(MakeDevice(Windowed(64, 48)), D3D_OK);
    ASSERT_TRUE(GetAuxBufferFlag());
    TakeFullRedrawRequest();
    GLCallCounter calls;
    EXPECT_EQ(Device()->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(calls.Count("glClear"), 0);

    GameDisplay::SetResumeFlag();
    for (int call = 1; call <= 5; ++call) {
        calls.Clear();
        EXPECT_EQ(Device()->TestCooperativeLevel(), D3D_OK);
        // The back buffer and both auxiliary buffers.
        EXPECT_EQ(calls.Count("glClear"), 3) << call;
        EXPECT_FALSE(TakeFullRedrawRequest());
    }
    calls.Clear();
    EXPECT_EQ(Device()->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(calls.Count("glClear"), 0);
    EXPECT_TRUE(TakeFullRedrawRequest());
    EXPECT_EQ(Device()->TestCooperativeLevel(), D3D_OK);
    EXPECT_FALSE(TakeFullRedrawRequest());
    EXPECT_EQ(calls.Count("glClear"), 0);
}

TEST_F(D3DDevice, OneSwapChainHandedOutWithAReferenceEachTime)
{
    ASSERT_EQ(MakeDevice(Windowed(64, 48)), D3D_OK);
    IDirect3DSwapChain9* first = nullptr;
    IDirect3DSwapChain9* second = nullptr;
    ASSERT_EQ(Device()->GetSwapChain(0, &first), D3D_OK);
    ASSERT_EQ(Device()->GetSwapChain(0, &second), D3D_OK);
    EXPECT_EQ(first, second);
    EXPECT_EQ(dynamic_cast<IDirect3DSwapChain_Mac*>(first)->RefCount(), 2);
    EXPECT_EQ(Device()->GetSwapChain(1, &first), D3DERR_INVALIDCALL);
    EXPECT_EQ(Device()->GetNumberOfSwapChains(), 1u);
    D3DPRESENT_PARAMETERS parameters{};
    ASSERT_EQ(first->GetPresentParameters(&parameters), D3D_OK);
    EXPECT_EQ(parameters.BackBufferHeight, 48u);
    EXPECT_EQ(Device()->CreateAdditionalSwapChain(&parameters, &first), D3DERR_INVALIDCALL);
    second->Release();
    first->Release();
    EXPECT_EQ(Record()->swapChain, nullptr);

    // A chain that outlives its device answers without it.
    Held<IDirect3DSwapChain9> chain;
    ASSERT_EQ(Device()->GetSwapChain(0, chain.Out()), D3D_OK);
    mDevice.Reset();
    EXPECT_EQ(chain->GetPresentParameters(&parameters), D3DERR_INVALIDCALL);
}

TEST_F(D3DDevice, PalettesGrowToTheNumberAskedForWithinSixteenBits)
{
    ASSERT_EQ(MakeDevice(Windowed(64, 48)), D3D_OK);
    IDirect3DDevice_Mac* record = Record();
    PALETTEENTRY entries[256];
    for (int index = 0; index < 256; ++index)
        entries[index] = PALETTEENTRY{static_cast<BYTE>(index), 1, 2, 3};

    // 0xFFFF stands for "no palette" and larger numbers would wrap the count.
    for (const UINT number : {0xFFFFu, 0x10000u, 0xFFFFFFFFu}) {
        EXPECT_EQ(Device()->SetPaletteEntries(number, entries), D3DERR_INVALIDCALL) << number;
        EXPECT_EQ(Device()->GetPaletteEntries(number, entries), D3DERR_INVALIDCALL) << number;
        EXPECT_EQ(Device()->SetCurrentTexturePalette(number), D3DERR_INVALIDCALL) << number;
    }
    EXPECT_TRUE(record->palettes.empty());

    EXPECT_EQ(Device()->GetPaletteEntries(3, nullptr), D3DERR_INVALIDCALL);
    ASSERT_EQ(record->palettes.size(), 4u);
    for (const auto& palette : record->palettes)
        EXPECT_EQ(palette[255].peFlags, 0xFF);

    EXPECT_EQ(Device()->SetPaletteEntries(5, entries), D3D_OK);
    ASSERT_EQ(record->palettes.size(), 6u);
    EXPECT_EQ(record->palettes[4][0].peRed, 0xFF);
    PALETTEENTRY read[256] = {};
    EXPECT_EQ(Device()->GetPaletteEntries(5, read), D3D_OK);
    EXPECT_EQ(read[200].peRed, 200);
    EXPECT_EQ(read[200].peFlags, 3);

    UINT current = 99;
    EXPECT_EQ(Device()->GetCurrentTexturePalette(&current), D3D_OK);
    EXPECT_EQ(current, 0u);
    EXPECT_EQ(Device()->SetCurrentTexturePalette(7), D3D_OK);
    EXPECT_EQ(record->palettes.size(), 8u);
    EXPECT_EQ(Device()->GetCurrentTexturePalette(&current), D3D_OK);
    EXPECT_EQ(current, 7u);
    EXPECT_EQ(Device()->GetCurrentTexturePalette(nullptr), D3DERR_INVALIDCALL);
}

TEST_F(D3DDevice, TheDeviceGivesBackEverySurfaceItHolds)
{
    ASSERT_EQ(MakeDevice(Windowed(64, 48)), D3D_OK);
    Held<IDirect3DSurface9> back;
    Held<IDirect3DSurface9> depth;
    ASSERT_EQ(Device()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, back.Out()), D3D_OK);
    ASSERT_EQ(Device()->GetDepthStencilSurface(depth.Out()), D3D_OK);
    Held<IDirect3DSurface9> target;
    ASSERT_EQ(Device()->CreateRenderTarget(64, 48, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, target.Out(),
                                           nullptr),
              D3D_OK);
    ASSERT_EQ(Device()->SetRenderTarget(0, target.Get()), D3D_OK);
    const int32_t backHeld = dynamic_cast<IDirect3DSurface_Mac*>(back.Get())->RefCount();
    EXPECT_EQ(backHeld, 2);
    mDevice.Reset();
    EXPECT_EQ(dynamic_cast<IDirect3DSurface_Mac*>(back.Get())->RefCount(), 1);
    EXPECT_EQ(dynamic_cast<IDirect3DSurface_Mac*>(depth.Get())->RefCount(), 1);
    EXPECT_EQ(dynamic_cast<IDirect3DSurface_Mac*>(target.Get())->RefCount(), 1);
    EXPECT_EQ(aglGetCurrentContext(), nullptr);
}

TEST_F(D3DDevice, SmallMethodsAnswerAsTheyAlwaysHave)
{
    ASSERT_EQ(MakeDevice(Windowed(64, 48)), D3D_OK);
    EXPECT_EQ(Device()->GetSoftwareVertexProcessing(), FALSE);
    EXPECT_EQ(Device()->SetSoftwareVertexProcessing(7), D3D_OK);
    EXPECT_EQ(Device()->GetSoftwareVertexProcessing(), TRUE);
    EXPECT_EQ(Device()->SetNPatchMode(1.0f), D3DERR_INVALIDCALL);
    EXPECT_EQ(Device()->SetNPatchMode(0.5f), D3D_OK);
    EXPECT_EQ(Device()->GetNPatchMode(), 0.0f);
    EXPECT_EQ(Device()->ShowCursor(FALSE), TRUE);
    EXPECT_EQ(Device()->EvictManagedResources(), D3D_OK);
    EXPECT_EQ(Device()->BeginScene(), D3D_OK);
    EXPECT_EQ(Device()->EndScene(), D3D_OK);
    void* out = this;
    EXPECT_EQ(Device()->QueryInterface(IID_IDirect3DDevice9, &out), D3D_OK);
    EXPECT_EQ(out, this);
    IDirect3DStateBlock9* block = reinterpret_cast<IDirect3DStateBlock9*>(this);
    EXPECT_EQ(Device()->CreateStateBlock(D3DSBT_ALL, &block), D3D_OK);
    EXPECT_EQ(block, nullptr);
    IDirect3DQuery9* query = reinterpret_cast<IDirect3DQuery9*>(this);
    EXPECT_EQ(Device()->CreateQuery(D3DQUERYTYPE_EVENT, &query), D3D_OK);
    EXPECT_EQ(query, nullptr);
}

TEST_F(D3DDevice, GLStateDumpNamesWhatItFinds)
{
    ASSERT_EQ(MakeDevice(Windowed(64, 48)), D3D_OK);
    glEnable(GL_BLEND);
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    Record()->DumpGLState(file);
    const std::string text = ReadFile(file);
    std::fclose(file);
    glDisable(GL_BLEND);
    EXPECT_NE(text.find("Stage[0]---------------\n   Enabled: 0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Stage[1]---------------"), std::string::npos);
    EXPECT_NE(text.find("Blending Enabled--------\n   Source: 0x0001 (GL_ONE)\n   Dest:  0x0000 (GL_ZERO)\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Alpha Test Enabled"), std::string::npos);
    // The projection holds the window's orthographic matrix: 2 / 64 across.
    EXPECT_NE(text.find("Projection matrix:\n        0.0"), std::string::npos) << text;
    EXPECT_EQ(Record()->activeUnit, 0u);
}

TEST_F(D3DDevice, VertexDumpFollowsTheBoundDeclaration)
{
    ASSERT_EQ(MakeDevice(Windowed(64, 48)), D3D_OK);
    PositionColourDeclaration* declaration = new PositionColourDeclaration();
    declaration->AddRef();
    Record()->vertexDeclaration = declaration;
    struct Vertex {
        float position[3];
        uint8_t colour[4];
    } const vertices[2] = {{{1.0f, 2.0f, 3.0f}, {0xFF, 0, 0x10, 0xAB}}, {{-1.5f, 0.0f, 0.25f}, {1, 2, 3, 4}}};
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    Record()->DumpVertices(vertices, 2, file);
    const std::string text = ReadFile(file);
    std::fclose(file);
    EXPECT_EQ(text, "Vert 0\n1.000000 2.000000 3.000000\nff 0 10 ab\nVert 1\n-1.500000 0.000000 0.250000\n1 2 3 4\n");
}

} // namespace nD3D9Test
