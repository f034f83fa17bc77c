#pragma once

// The fixture of the Direct3D tests: SDL's dummy video with one 1024 x 768
// display (or the displays a test gives), Mesa's software GL, the default
// renderer, and a shown game window. Devices render for real; the tests read
// their pixels back.

#include "mac/d3d9/Device_Mac.h"
#include "mac/d3d9/Direct3D_Mac.h"
#include "mac/d3d9/Surface_Mac.h"
#include "mac/display/tests/GameDisplayTestHooks.h"
#include "mac/include/Direct3D9.h"
#include "mac/include/GameDisplay.h"
#include "mac/include/MacShellServices.h"
#include "mac/include/Win32User.h"
#include "mac/user/tests/UserTestHooks.h"
#include "platform/PlatformPreferences.h"
#include "platform/tests/PlatformGLTestHooks.h"
#include "platform/tests/PlatformTestHooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace nD3D9Test {

// Releases an interface when it goes.
template <typename Interface>
class Held {
public:
    Held() = default;
    explicit Held(Interface* object) : mObject(object) {}
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() { Reset(); }

    void Reset()
    {
        if (mObject)
            mObject->Release();
        mObject = nullptr;
    }
    Interface* Get() const { return mObject; }
    Interface* operator->() const { return mObject; }
    // For out parameters: releases what is held first.
    Interface** Out()
    {
        Reset();
        return &mObject;
    }

private:
    Interface* mObject = nullptr;
};

inline LRESULT GameWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

class D3D9Test : public ::testing::Test {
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
        display.modes = {{1024, 768, 32, 60.0, false}, {800, 600, 32, 60.0, false}};
        nPlatform::SetDisplaysForTesting({display});
        nMacDisplay::ResetGameDisplayForTesting();
        nPlatform::ResetGLStateForTesting();
        ForgetPreferences();

        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = &GameWindowProcedure;
        windowClass.lpszClassName = "D3D9TestWindow";
        ASSERT_NE(RegisterClassExA(&windowClass), 0);
        mWindow = CreateWindowExA(0, "D3D9TestWindow", "Game", WS_VISIBLE, 100, 100, 320, 240, nullptr, nullptr,
                                  nullptr, nullptr);
        ASSERT_NE(mWindow, nullptr);
    }

    void TearDown() override
    {
        mDevice.Reset();
        mDirect3D.Reset();
        nMacUser::ResetWindowsForTesting();
        nMacDisplay::ResetGameDisplayForTesting();
        SetAuxBufferFlag(false);
        nPlatform::ResetGLStateForTesting();
        ForgetPreferences();
        nPlatform::SetDisplaysForTesting({});
    }

    static void ForgetPreferences()
    {
        for (const char* key : {"Mirls2DirtyRects", "VrelUseVBO", "VrelUseFlushVBO", "GameDisplayID"})
            nPlatform::PreferencesSetValue(nPlatform::CurrentApplicationId(), key, nullptr);
    }

    static D3DPRESENT_PARAMETERS Windowed(UINT width, UINT height, D3DFORMAT depth = D3DFMT_D24S8)
    {
        D3DPRESENT_PARAMETERS parameters{};
        parameters.BackBufferWidth = width;
        parameters.BackBufferHeight = height;
        parameters.BackBufferFormat = D3DFMT_A8R8G8B8;
        parameters.BackBufferCount = 1;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters.Windowed = TRUE;
        parameters.EnableAutoDepthStencil = TRUE;
        parameters.AutoDepthStencilFormat = depth;
        return parameters;
    }

    IDirect3D9* Direct3D()
    {
        if (!mDirect3D.Get())
            *mDirect3D.Out() = Direct3DCreate9(D3D_SDK_VERSION);
        return mDirect3D.Get();
    }

    HRESULT MakeDevice(D3DPRESENT_PARAMETERS parameters)
    {
        return Direct3D()->CreateDevice(0, D3DDEVTYPE_HAL, mWindow, D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters,
                                        mDevice.Out());
    }

    IDirect3DDevice9* Device() const { return mDevice.Get(); }
    IDirect3DDevice_Mac* Record() const { return dynamic_cast<IDirect3DDevice_Mac*>(mDevice.Get()); }

    // The pixels of a surface of the device's render targets, as Direct3D
    // rows (top first) of 0xAARRGGBB words, through an offscreen surface.
    std::vector<uint32_t> ReadBack(IDirect3DSurface9* target, UINT width, UINT height)
    {
        Held<IDirect3DSurface9> copy;
        EXPECT_EQ(Device()->CreateOffscreenPlainSurface(width, height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, copy.Out(),
                                                        nullptr),
                  D3D_OK);
        EXPECT_EQ(Device()->GetRenderTargetData(target, copy.Get()), D3D_OK);
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
        for (UINT row = 0; row < height; ++row) {
            const uint8_t* source = static_cast<const uint8_t*>(locked.pBits) + static_cast<size_t>(row) * locked.Pitch;
            std::memcpy(&pixels[static_cast<size_t>(row) * width], source, static_cast<size_t>(width) * 4);
        }
        copy->UnlockRect();
        return pixels;
    }

    std::vector<uint32_t> ReadBackBuffer(UINT width, UINT height)
    {
        Held<IDirect3DSurface9> back;
        EXPECT_EQ(Device()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, back.Out()), D3D_OK);
        return ReadBack(back.Get(), width, height);
    }

    HWND mWindow = nullptr;
    Held<IDirect3D9> mDirect3D;
    Held<IDirect3DDevice9> mDevice;
};

// Counts GL calls by name while it lives.
class GLCallCounter {
public:
    GLCallCounter() { nPlatform::SetGLCallObserverForTesting(&Note, this); }
    ~GLCallCounter() { nPlatform::SetGLCallObserverForTesting(nullptr, nullptr); }

    int Count(const std::string& name) const
    {
        int count = 0;
        for (const std::string& call : mCalls)
            count += call == name ? 1 : 0;
        return count;
    }
    int Total() const { return static_cast<int>(mCalls.size()); }
    void Clear() { mCalls.clear(); }

private:
    static void Note(const char* name, void* context) { static_cast<GLCallCounter*>(context)->mCalls.push_back(name); }

    std::vector<std::string> mCalls;
};

} // namespace nD3D9Test
