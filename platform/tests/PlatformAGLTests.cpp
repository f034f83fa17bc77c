#include "platform/PlatformAGL.h"
#include "platform/PlatformDisplay.h"
#include "platform/tests/PlatformGLTestHooks.h"
#include "platform/tests/PlatformTestHooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using nPlatform::RendererForTesting;

class PlatformAGL : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        nPlatform::UseSoftwareGLForTesting();
    }

    void SetUp() override
    {
        nPlatform::DisplayDescription first;
        first.id = 3;
        first.isMain = true;
        first.modes = {{1024, 768, 32, 60.0, false}};
        nPlatform::DisplayDescription second;
        second.id = 5;
        second.left = 1024;
        second.modes = {{800, 600, 16, 60.0, false}};
        nPlatform::SetDisplaysForTesting({first, second});
        nPlatform::ResetGLStateForTesting();
        mPort = nPlatform::CreatePort(64, 48, 32, 0, 0);
    }

    void TearDown() override
    {
        if (mContext) {
            aglSetCurrentContext(nullptr);
            aglDestroyContext(mContext);
        }
        aglDestroyPixelFormat(mFormat);
        nPlatform::ResetGLStateForTesting();
        nPlatform::SetDisplaysForTesting({});
    }

    GDHandle Device(uint32_t display)
    {
        GDHandle device = nullptr;
        EXPECT_EQ(DMGetGDeviceByDisplayID(display, &device, false), 0);
        return device;
    }

    // A current context on the 64 x 48 port with the attributes.
    void MakeCurrentContext(std::vector<GLint> attributes)
    {
        attributes.push_back(AGL_NONE);
        GDHandle device = Device(3);
        mFormat = aglChoosePixelFormat(&device, 1, attributes.data());
        ASSERT_NE(mFormat, nullptr);
        mContext = aglCreateContext(mFormat, nullptr);
        ASSERT_NE(mContext, nullptr);
        ASSERT_EQ(aglSetDrawable(mContext, mPort.get()), GL_TRUE);
        ASSERT_EQ(aglSetCurrentContext(mContext), GL_TRUE);
    }

    static void ClearTo(GLenum buffer, float red, float green, float blue)
    {
        glDrawBuffer(buffer);
        glClearColor(red, green, blue, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    static uint32_t PixelOf(GLenum buffer, int32_t x, int32_t y)
    {
        glReadBuffer(buffer);
        uint32_t pixel = 0;
        glReadPixels(x, y, 1, 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &pixel);
        return pixel;
    }

    static GLint Integer(GLenum name)
    {
        GLint value = -1;
        glGetIntegerv(name, &value);
        return value;
    }

    std::unique_ptr<nPlatform::Port> mPort;
    AGLPixelFormat mFormat = nullptr;
    AGLContext mContext = nullptr;
};

TEST_F(PlatformAGL, PixelFormatTakesTheSmallestDepthThatReachesTheWish)
{
    struct Case {
        std::vector<GLint> depthSizes;
        std::vector<GLint> attributes;
        GLint expectedDepth; // -1: no format
    } const cases[] = {
        {{32, 24, 16}, {AGL_DEPTH_SIZE, 32}, 32},
        {{24, 16}, {AGL_DEPTH_SIZE, 32}, -1},
        {{24, 16}, {AGL_DEPTH_SIZE, 24}, 24},
        {{24, 16}, {AGL_DEPTH_SIZE, 15}, 16},
        {{16}, {AGL_DEPTH_SIZE, 24}, -1},
        {{}, {AGL_DEPTH_SIZE, 16}, -1},
        {{}, {AGL_RGBA}, 0},
    };
    for (const Case& test : cases) {
        RendererForTesting renderer;
        renderer.depthSizes = test.depthSizes;
        nPlatform::SetRenderersForTesting({renderer});
        std::vector<GLint> attributes = test.attributes;
        attributes.push_back(AGL_NONE);
        GDHandle device = Device(3);
        AGLPixelFormat format = aglChoosePixelFormat(&device, 1, attributes.data());
        SCOPED_TRACE(attributes[1]);
        if (test.expectedDepth < 0) {
            EXPECT_EQ(format, nullptr);
            continue;
        }
        ASSERT_NE(format, nullptr);
        GLint depth = -1;
        EXPECT_EQ(aglDescribePixelFormat(format, AGL_DEPTH_SIZE, &depth), GL_TRUE);
        EXPECT_EQ(depth, test.expectedDepth);
        aglDestroyPixelFormat(format);
    }
}

TEST_F(PlatformAGL, PixelFormatRefusesWhatTheRendererLacks)
{
    RendererForTesting renderer;
    renderer.maxAuxBuffers = 1;
    renderer.maxSamples = 0;
    nPlatform::SetRenderersForTesting({renderer});
    GDHandle device = Device(3);
    const std::vector<std::vector<GLint>> refused = {
        {AGL_AUX_BUFFERS, 2, AGL_NONE},
        {AGL_SAMPLE_BUFFERS_ARB, 1, AGL_SAMPLES_ARB, 2, AGL_NONE},
        {AGL_STENCIL_SIZE, 9, AGL_NONE},
    };
    for (const std::vector<GLint>& attributes : refused)
        EXPECT_EQ(aglChoosePixelFormat(&device, 1, attributes.data()), nullptr) << attributes[0];

    renderer.accelerated = false;
    nPlatform::SetRenderersForTesting({renderer});
    const GLint accelerated[] = {AGL_RGBA, AGL_ACCELERATED, AGL_NONE};
    EXPECT_EQ(aglChoosePixelFormat(&device, 1, accelerated), nullptr);

    const GLint stencil[] = {AGL_STENCIL_SIZE, 1, AGL_AUX_BUFFERS, 1, AGL_NONE};
    AGLPixelFormat format = aglChoosePixelFormat(&device, 1, stencil);
    ASSERT_NE(format, nullptr);
    GLint value = 0;
    aglDescribePixelFormat(format, AGL_STENCIL_SIZE, &value);
    EXPECT_EQ(value, 8);
    aglDescribePixelFormat(format, AGL_AUX_BUFFERS, &value);
    EXPECT_EQ(value, 1);
    aglDestroyPixelFormat(format);
}

TEST_F(PlatformAGL, RenderersAreListedPerDevice)
{
    RendererForTesting first;
    first.rendererID = 0x00021000;
    first.videoMemory = 64 << 20;
    RendererForTesting second;
    second.accelerated = false;
    nPlatform::SetRenderersForTesting({first, second});

    const GDHandle devices[] = {Device(3), Device(5)};
    AGLRendererInfo head = aglQueryRendererInfo(devices, 2);
    std::vector<GLint> ids;
    std::vector<GLint> accelerated;
    for (AGLRendererInfo info = head; info; info = aglNextRendererInfo(info)) {
        GLint value = 0;
        EXPECT_EQ(aglDescribeRenderer(info, AGL_RENDERER_ID, &value), GL_TRUE);
        ids.push_back(value);
        EXPECT_EQ(aglDescribeRenderer(info, AGL_ACCELERATED, &value), GL_TRUE);
        accelerated.push_back(value);
    }
    EXPECT_EQ(ids, (std::vector<GLint>{0x00021000, 0x00030000, 0x00021000, 0x00030000}));
    EXPECT_EQ(accelerated, (std::vector<GLint>{1, 0, 1, 0}));
    GLint memory = 0;
    EXPECT_EQ(aglDescribeRenderer(head, AGL_VIDEO_MEMORY, &memory), GL_TRUE);
    EXPECT_EQ(memory, 64 << 20);
    EXPECT_EQ(aglDescribeRenderer(head, AGL_DEPTH_SIZE, &memory), GL_FALSE);
    aglDestroyRendererInfo(head);
}

TEST_F(PlatformAGL, GraphicsDevicesAndDisplayMasks)
{
    GDHandle device = nullptr;
    EXPECT_EQ(DMGetGDeviceByDisplayID(4, &device, false), -1);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(DMGetGDeviceByDisplayID(4, &device, true), 0);
    EXPECT_EQ(GDeviceDisplayID(device), 3u);
    EXPECT_EQ(Device(3), device);
    EXPECT_EQ(GDevicePixelMapBounds(Device(5)), (nPlatform::Bounds{1024, 0, 1824, 600}));
    EXPECT_EQ(GDevicePixelSize(Device(5)), 16);

    EXPECT_EQ(CGDisplayIDToOpenGLDisplayMask(3), 1u);
    EXPECT_EQ(CGDisplayIDToOpenGLDisplayMask(5), 2u);
    EXPECT_EQ(CGDisplayIDToOpenGLDisplayMask(4), 0u);
    CGDirectDisplayID displays[4] = {};
    uint32_t count = 0;
    EXPECT_EQ(CGGetDisplaysWithOpenGLDisplayMask(3, 4, displays, &count), kCGErrorSuccess);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(displays[0], 3u);
    EXPECT_EQ(displays[1], 5u);
    EXPECT_EQ(CGGetDisplaysWithOpenGLDisplayMask(2, 4, displays, &count), kCGErrorSuccess);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(displays[0], 5u);
}

TEST_F(PlatformAGL, GammaTablesAreKeptPerDisplay)
{
    CGGammaValue red[256];
    CGGammaValue green[256];
    CGGammaValue blue[256];
    uint32_t count = 0;
    ASSERT_EQ(CGGetDisplayTransferByTable(5, 256, red, green, blue, &count), kCGErrorSuccess);
    EXPECT_EQ(count, 256u);
    EXPECT_FLOAT_EQ(red[0], 0.0f);
    EXPECT_FLOAT_EQ(blue[255], 1.0f);

    std::vector<CGGammaValue> half(256, 0.5f);
    // Display 0 is the main display.
    ASSERT_EQ(CGSetDisplayTransferByTable(0, 256, half.data(), half.data(), half.data()), kCGErrorSuccess);
    ASSERT_EQ(CGGetDisplayTransferByTable(3, 256, red, green, blue, &count), kCGErrorSuccess);
    EXPECT_FLOAT_EQ(green[17], 0.5f);
    ASSERT_EQ(CGGetDisplayTransferByTable(5, 256, red, green, blue, &count), kCGErrorSuccess);
    EXPECT_FLOAT_EQ(green[255], 1.0f);
    EXPECT_EQ(CGSetDisplayTransferByTable(4, 256, half.data(), half.data(), half.data()), kCGErrorIllegalArgument);
}

TEST_F(PlatformAGL, BackAndAuxiliaryBuffersAreSeparateImages)
{
    MakeCurrentContext({AGL_RGBA, AGL_DOUBLEBUFFER, AGL_DEPTH_SIZE, 24, AGL_AUX_BUFFERS, 2});
    ClearTo(GL_AUX0, 0.0f, 1.0f, 0.0f);
    ClearTo(GL_AUX1, 0.0f, 0.0f, 1.0f);
    ClearTo(GL_BACK, 1.0f, 0.0f, 0.0f);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    EXPECT_EQ(Integer(GL_DRAW_BUFFER), static_cast<GLint>(GL_BACK));
    EXPECT_EQ(Integer(GL_AUX_BUFFERS), 2);
    EXPECT_EQ(PixelOf(GL_AUX0, 63, 47), 0xFF00FF00u);
    EXPECT_EQ(PixelOf(GL_AUX1, 0, 0), 0xFF0000FFu);
    EXPECT_EQ(PixelOf(GL_BACK, 10, 10), 0xFFFF0000u);
    EXPECT_EQ(Integer(GL_READ_BUFFER), static_cast<GLint>(GL_BACK));
    EXPECT_EQ(Integer(GL_DEPTH_BITS), 24);

    // Copying between them reads one and draws the other.
    glDrawBuffer(GL_AUX0);
    glReadBuffer(GL_BACK);
    glWindowPos2i(0, 0);
    glCopyPixels(0, 0, 8, 8, GL_COLOR);
    EXPECT_EQ(PixelOf(GL_AUX0, 4, 4), 0xFFFF0000u);
    EXPECT_EQ(PixelOf(GL_AUX0, 20, 20), 0xFF00FF00u);
}

TEST_F(PlatformAGL, TheSecondAuxiliaryBufferNeedsTwo)
{
    MakeCurrentContext({AGL_RGBA, AGL_AUX_BUFFERS, 1});
    glDrawBuffer(GL_AUX0);
    glDrawBuffer(GL_AUX1);
    EXPECT_NE(glGetError(), GL_NO_ERROR);
    EXPECT_EQ(Integer(GL_DRAW_BUFFER), static_cast<GLint>(GL_AUX0));
    EXPECT_EQ(Integer(GL_AUX_BUFFERS), 1);
}

TEST_F(PlatformAGL, AttributeStackKeepsTheSelectedBuffers)
{
    MakeCurrentContext({AGL_RGBA, AGL_AUX_BUFFERS, 1});
    ClearTo(GL_BACK, 0.0f, 0.0f, 0.0f);
    glReadBuffer(GL_BACK);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDrawBuffer(GL_AUX0);
    glReadBuffer(GL_AUX0);
    glPopAttrib();
    EXPECT_EQ(Integer(GL_DRAW_BUFFER), static_cast<GLint>(GL_BACK));
    EXPECT_EQ(Integer(GL_READ_BUFFER), static_cast<GLint>(GL_BACK));
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(PixelOf(GL_BACK, 1, 1), 0xFFFFFFFFu);

    // Only the bits pushed come back: the draw buffer is colour-buffer state.
    glPushAttrib(GL_PIXEL_MODE_BIT);
    glDrawBuffer(GL_AUX0);
    glPopAttrib();
    EXPECT_EQ(Integer(GL_DRAW_BUFFER), static_cast<GLint>(GL_AUX0));
}

TEST_F(PlatformAGL, SwapKeepsTheBackBufferImageTopRowFirst)
{
    MakeCurrentContext({AGL_RGBA, AGL_DOUBLEBUFFER});
    ClearTo(GL_BACK, 0.0f, 0.0f, 1.0f);
    // The top four rows in red: GL counts rows from the bottom.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 44, 64, 4);
    ClearTo(GL_BACK, 1.0f, 0.0f, 0.0f);
    EXPECT_EQ(nPlatform::SwapCountForTesting(), 0u);
    aglSwapBuffers(mContext);
    EXPECT_EQ(nPlatform::SwapCountForTesting(), 1u);
    std::vector<uint32_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
    ASSERT_TRUE(nPlatform::LastSwapForTesting(&pixels, &width, &height));
    ASSERT_EQ(width, 64);
    ASSERT_EQ(height, 48);
    EXPECT_EQ(pixels[3 * 64 + 5], 0xFFFF0000u);
    EXPECT_EQ(pixels[4 * 64 + 5], 0xFF0000FFu);
    EXPECT_EQ(pixels[47 * 64 + 63], 0xFF0000FFu);
    EXPECT_EQ(Integer(GL_READ_BUFFER), static_cast<GLint>(GL_BACK));
}

TEST_F(PlatformAGL, UpdateContextSizesTheBuffersToTheDrawable)
{
    MakeCurrentContext({AGL_RGBA, AGL_AUX_BUFFERS, 1, AGL_DEPTH_SIZE, 16});
    ASSERT_TRUE(mPort->Resize(32, 16));
    // The size follows only when asked.
    aglSwapBuffers(mContext);
    std::vector<uint32_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
    ASSERT_TRUE(nPlatform::LastSwapForTesting(&pixels, &width, &height));
    EXPECT_EQ(width, 64);
    EXPECT_EQ(aglUpdateContext(mContext), GL_TRUE);
    aglSwapBuffers(mContext);
    ASSERT_TRUE(nPlatform::LastSwapForTesting(&pixels, &width, &height));
    EXPECT_EQ(width, 32);
    EXPECT_EQ(height, 16);
    ClearTo(GL_AUX0, 1.0f, 1.0f, 0.0f);
    EXPECT_EQ(PixelOf(GL_AUX0, 31, 15), 0xFFFFFF00u);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST_F(PlatformAGL, ContextsKnowTheirDrawableAndNoFullScreen)
{
    MakeCurrentContext({AGL_RGBA});
    EXPECT_EQ(aglGetCurrentContext(), mContext);
    EXPECT_EQ(aglGetDrawable(mContext), mPort.get());
    GLint values[4] = {1, 1, 1, 1};
    EXPECT_EQ(aglGetInteger(mContext, AGL_FULLSCREEN, values), GL_TRUE);
    EXPECT_EQ(values[0], 0);
    EXPECT_EQ(aglSetDrawable(mContext, nullptr), GL_TRUE);
    EXPECT_EQ(aglGetDrawable(mContext), nullptr);
    EXPECT_EQ(aglSetCurrentContext(nullptr), GL_TRUE);
    EXPECT_EQ(aglGetCurrentContext(), nullptr);
}

TEST_F(PlatformAGL, PlatformOnlyCallsAreDroppedAndObserved)
{
    MakeCurrentContext({AGL_RGBA});
    std::vector<std::string> calls;
    nPlatform::SetGLCallObserverForTesting(
        [](const char* name, void* context) { static_cast<std::vector<std::string>*>(context)->push_back(name); },
        &calls);
    glPixelStorei(GL_UNPACK_CLIENT_STORAGE_APPLE, 1);
    glHint(GL_TRANSFORM_HINT_APPLE, GL_FASTEST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_STORAGE_HINT_APPLE, GL_STORAGE_SHARED_APPLE);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    nPlatform::SetGLCallObserverForTesting(nullptr, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"glPixelStorei", "glHint", "glTexParameteri", "glGetError"}));

    nPlatform::SetGLStringForTesting(GL_RENDERER, "Test Renderer");
    EXPECT_STREQ(reinterpret_cast<const char*>(glGetString(GL_RENDERER)), "Test Renderer");
    nPlatform::SetGLStringForTesting(GL_RENDERER, nullptr);
    EXPECT_STRNE(reinterpret_cast<const char*>(glGetString(GL_RENDERER)), "Test Renderer");
}

} // namespace
