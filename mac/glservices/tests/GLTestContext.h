#pragma once

// A current GL context on a port of the given size, rendering through the
// software renderer on SDL's dummy video driver.

#include "mac/glservices/GLServices.h"
#include "platform/PlatformDisplay.h"
#include "platform/tests/PlatformGLTestHooks.h"
#include "platform/tests/PlatformTestHooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

class GLContextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        nPlatform::UseSoftwareGLForTesting();
    }

    void SetUp() override
    {
        nPlatform::DisplayDescription display;
        display.id = 1;
        display.isMain = true;
        display.modes = {{1024, 768, 32, 60.0, false}};
        nPlatform::SetDisplaysForTesting({display});
        nPlatform::ResetGLStateForTesting();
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

    void MakeCurrentContext(int32_t width, int32_t height)
    {
        mPort = nPlatform::CreatePort(width, height, 32, 0, 0);
        const GLint attributes[] = {AGL_RGBA, AGL_DOUBLEBUFFER, AGL_NONE};
        GDHandle device = nullptr;
        ASSERT_EQ(DMGetGDeviceByDisplayID(1, &device, false), 0);
        mFormat = aglChoosePixelFormat(&device, 1, attributes);
        ASSERT_NE(mFormat, nullptr);
        mContext = aglCreateContext(mFormat, nullptr);
        ASSERT_NE(mContext, nullptr);
        ASSERT_EQ(aglSetDrawable(mContext, mPort.get()), GL_TRUE);
        ASSERT_EQ(aglSetCurrentContext(mContext), GL_TRUE);
    }

    // The pixel at (x, y) of the back buffer, y counted from the top, as
    // 0xAARRGGBB.
    uint32_t BackPixel(int32_t x, int32_t y)
    {
        glReadBuffer(GL_BACK);
        uint32_t pixel = 0;
        glReadPixels(x, mPort->PortBounds().Height() - 1 - y, 1, 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &pixel);
        return pixel;
    }

    std::unique_ptr<nPlatform::Port> mPort;
    AGLPixelFormat mFormat = nullptr;
    AGLContext mContext = nullptr;
};
