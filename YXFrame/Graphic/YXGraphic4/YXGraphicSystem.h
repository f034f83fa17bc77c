#pragma once

// The framework's graphic system service: the older graphics interface that
// the window system, the cursors and the font code call, as a thin layer
// over the Direct3D graphic system, its current device and the game window's
// canvas. It sets the window up at start-up and keeps a framework buffer
// bound to the current device's first back buffer.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/YXSystemService.h"
#include "YXFrame/Dranny/Events/YXBehavior.h"
#include "YXFrame/Dranny/Events/YXBehaviorAttributes.h"
#include "YXFrame/Graphic/Draw/YXDrawInterfaces.h"
#include "YXFrame/Graphic/Draw/YXGraphicSystemInterfaces.h"
#include "YXFrame/Graphic/YXGraphic4/YXBufferViews.h"
#include "YXFrame/Graphic/YXGraphic4/YXDevice.h"
#include "YXFrame/Graphic/YXGraphic4/YXDeviceState.h"

#include <cstdint>

namespace nYXGraphic4 {

constexpr uint32_t kCLSID_cYXGraphicSystem = 0x20732180;
constexpr uint32_t kIID_cIYXRawBuffer = 0xE8C95947;
constexpr uint32_t kCLSID_cYXImage = 0xC470D325;

// A buffer whose pixels belong to a device object, which it can be asked
// for.
class cIYXRawBuffer : public cIYXUnknown {
public:
    // The device object's own answer for iid.
    virtual bool QueryRaw(uint32_t iid, void** out) = 0;
    virtual bool IsRawBuffer() = 0;

protected:
    ~cIYXRawBuffer() = default;
};

JB_INTERFACE_ID(cIYXRawBuffer);

// The current device's first back buffer as a framework buffer: size,
// colour type and colour conversion, never pixel memory.
class cBackbufferAsYXBuffer final : public nJBGraphic4::cYXBufferStub, public cIYXRawBuffer {
public:
    cBackbufferAsYXBuffer() = default;

    bool QueryInterface(uint32_t iid, void** out) override;
    uint32_t AddRef() override { return cYXBufferStub::AddRef(); }
    uint32_t Release() override { return cYXBufferStub::Release(); }

    // Takes the surface (its cISurfaceDX face) as the screen: colour type 9,
    // 32 bits, the rectangle (0, 0, width, height).
    void Attach(cISurface* surface);
    // Lets the surface go.
    bool Shutdown() override;
    // Counts write locks (flag 0x8000); nothing lowers the count.
    bool Lock(uint32_t flags) override;
    bool Unlock(uint32_t) override { return true; }
    int32_t GetWidth() override { return mRect.right; }
    int32_t GetHeight() override { return mRect.bottom; }
    const sYXRect* GetRectRef() override { return &mRect; }
    void GetRect(sYXRect* out) override;
    sYXColorType GetColorType() override { return sYXColorType{mColorType, mBitsPerPixel}; }
    void GetColorTypeAndBits(int32_t out[2]) override;
    int32_t GetBitsPerPixel() override { return mBitsPerPixel; }
    int32_t GetBytesPerPixel() override { return mBitsPerPixel / 8; }
    void SetColorKey(uint32_t key) override;
    bool GetColorKey(uint32_t* out) override;
    void ClearColorKey() override { mFlags &= ~kColorKeySet; }
    // Through the surface's pixel format; 0 and false without one.
    uint32_t MapRGB(uint8_t r, uint8_t g, uint8_t b) override;
    bool UnmapRGB(uint32_t pixel, uint8_t* r, uint8_t* g, uint8_t* b) override;
    int32_t GetModificationCount() override { return static_cast<int32_t>(mLockCount); }
    cIYXBufferHardwareCache* GetHardwareCache() override { return mCache; }
    // Keeps the cache only when it accepts this buffer.
    bool SetHardwareCache(cIYXBufferHardwareCache* cache) override;
    // A surface is attached and still holds its Direct3D surface.
    bool IsInitialized() override;

    // cIYXRawBuffer: the attached surface's answer.
    bool QueryRaw(uint32_t iid, void** out) override;
    bool IsRawBuffer() override { return true; }

private:
    static constexpr uint32_t kColorKeySet = 2;

    ~cBackbufferAsYXBuffer() override = default;

    const cIPixelFormatARGB* PackedFormat() const;

    cJBAutoRefCount<cISurfaceDX> mSurface;
    sYXRect mRect = {0, 0, 0, 0};
    uint32_t mColorKey = 0;
    uint32_t mFlags = 0;
    int32_t mColorType = kYXColorTypeDisplay16;
    int32_t mBitsPerPixel = 16;
    cJBAutoRefCount<cIYXBufferHardwareCache> mCache;
    uint32_t mLockCount = 0;
};

// The behaviour face of the service, carrying its event attributes.
class cIYXGraphicSystemBehavior : public nYXEvent::cIAbstractBehaviorType {
public:
    typedef cYXGraphicSystemAttributes cAttributes;

protected:
    ~cIYXGraphicSystemBehavior() = default;
};

class cYXGraphicSystem final
    : public nYXEvent::cAbstractBehaviorTypeT<cIYXGraphicSystemBehavior, nYXEvent::cRefMultiThreaded>,
      public cIYXGraphicSystem,
      public cIYXSystemService {
public:
    typedef nYXEvent::cAbstractBehaviorTypeT<cIYXGraphicSystemBehavior, nYXEvent::cRefMultiThreaded> tBehavior;

    static constexpr uint32_t kServiceID = kYXGraphicSystemServiceID;
    static constexpr int32_t kPriority = 1499998;

    cYXGraphicSystem();
    cYXGraphicSystem(const cYXGraphicSystem&) = delete;
    cYXGraphicSystem& operator=(const cYXGraphicSystem&) = delete;

    // The class factory: a new service with a count of 0.
    static cIYXUnknown* Create();

    bool QueryInterface(uint32_t iid, void** out) override { return tBehavior::QueryInterface(iid, out); }
    uint32_t AddRef() override { return tBehavior::AddRef(); }
    uint32_t Release() override { return tBehavior::Release(); }

    void HandleNotification(uint32_t id, uint32_t index, const nYXEvent::cIEventHeader& event,
                            nYXEvent::cIAbstractBehaviorType* sender) override;

    // cIYXGraphicSystem
    bool CreateImage(uint32_t iid, void** out) override;
    bool CreateBuffer(cIYXBuffer** out) override;
    cIYXBuffer* GetScreenBuffer() override;
    sYXColorType GetScreenColorType() override;
    sYXScreenMode GetScreenMode() override;
    bool IsFullScreen() override;
    cIYXCanvas* GetCanvas() override;
    bool SuspendPainting() override;
    bool ResumePainting() override;
    bool IsPaintingSuspended() override;
    int32_t ShowMessageBox(const cIYXString& text, const cIYXString& caption) override;
    bool GetCursorPosition(int32_t* x, int32_t* y) override;
    void MapColor(uint32_t* out, uint8_t red, uint8_t green, uint8_t blue) override;
    uint32_t MapColorValue(uint8_t red, uint8_t green, uint8_t blue) override;
    bool UnmapColor(uint32_t pixel, uint8_t* red, uint8_t* green, uint8_t* blue) override;
    void SetConfiguration(const sYXGraphicConfiguration& configuration) override { mConfiguration = configuration; }
    void SetWindowed(bool windowed) override { mWindowed = windowed; }

    // cIYXSystemService
    uint32_t GetServiceID() override { return mServiceID; }
    void SetServiceID(uint32_t id) override { mServiceID = id; }
    int32_t GetServicePriority() override { return kPriority; }
    bool IsServiceRunning() override { return mRunning; }
    void SetServiceRunning(bool running) override { mRunning = running; }
    bool Init() override;
    bool Shutdown() override;
    bool OnTick(uint32_t) override { return true; }
    bool OnIdle(int32_t) override { return true; }
    int32_t GetServiceTickPriority() override { return kPriority; }

    // The back buffer, whatever draws into the screen; no reference added.
    cBackbufferAsYXBuffer* GetBackBuffer() { return mBackBuffer; }

protected:
    void* FindInterface(uint32_t iid) override;

private:
    ~cYXGraphicSystem() override;

    void InstallFontRenderer(bool install);
    // The window's and the display mode's set-up; false when no mode fits.
    bool SetUpWindowed(cIDevice& device);
    bool SetUpFullScreen(cIDevice& device);
    // The back buffer follows the current device's first back buffer.
    void AttachScreen(cIDevice& device);

    uint32_t mServiceID = kServiceID;
    bool mRunning = false;
    cJBAutoRefCount<cBackbufferAsYXBuffer> mBackBuffer;
    cJBAutoRefCount<cIYXDrawContextAsBuffer> mScreenContext;
    sYXGraphicConfiguration mConfiguration = {};
    bool mWindowed = false;
};

} // namespace nYXGraphic4
