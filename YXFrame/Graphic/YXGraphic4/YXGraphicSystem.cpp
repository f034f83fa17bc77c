#include "YXFrame/Graphic/YXGraphic4/YXGraphicSystem.h"

#include "YXFrame/Dranny/Events/YXConnectionManager.h"
#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXIFrameWork.h"
#include "YXFrame/Dranny/Framework/YXServicePtr.h"
#include "YXFrame/Graphic/Draw/YXCanvasInterfaces.h"
#include "YXFrame/Graphic/Font/YXFontInterfaces.h"
#include "YXFrame/Graphic/YXGraphic4/YXCanvas.h"
#include "YXFrame/Graphic/YXGraphic4/YXDeviceEnum.h"
#include "YXFrame/Graphic/YXGraphic4/YXGraphicEvents.h"
#include "YXFrame/Graphic/YXGraphic4/YXGraphicHelpers.h"
#include "YXFrame/Graphic/YXGraphic4/YXPixelFormats.h"
#include "YXFrame/Graphic/YXGraphic4/YXSurface.h"
#include "mac/include/Win32Gdi.h"
#include "mac/include/Win32Input.h"
#include "mac/include/Win32UIMisc.h"
#include "mac/include/Win32User.h"

namespace nYXGraphic4 {

namespace {

typedef cYXServicePtr<cIGraphicSystem, kServiceID_cGraphicSystemDX, kIID_cIGraphicSystem> tScreenSystemPtr;
typedef cYXServicePtr<cICanvas, kServiceID_cCanvasW32, kIID_cICanvas> tScreenCanvasPtr;
typedef cYXServicePtr<cIYXFontSys, kServiceID_cYXFontSys, kIID_cIYXFontSys> tScreenFontSysPtr;

const char kScreenWindowTitle[] = "YXGraphic4 App";
constexpr uint32_t kScreenAllStyles = 15;

// The graphic system's current device; null without one.
cIDevice* ScreenCurrentDevice(cIGraphicSystem* system)
{
    if (!system) {
        return nullptr;
    }
    const int32_t index = system->GetCurrentDeviceIndex();
    return index >= 0 ? system->GetDevice(static_cast<uint32_t>(index)) : nullptr;
}

// An object of the class registry asked for iid; null when none is made.
void* ScreenCreateObject(uint32_t classId, uint32_t iid)
{
    cIYXFrameWork* const frameWork = YXFrameWork();
    cIYXCOM* const registry = frameWork ? frameWork->GetCOM() : nullptr;
    void* made = nullptr;
    if (!registry || !registry->GetClassObject(classId, iid, &made)) {
        return nullptr;
    }
    return made;
}

const cIPixelFormatARGB* ScreenPackedFormat(const cIPixelFormat* format)
{
    void* face = nullptr;
    if (!format || !const_cast<cIPixelFormat*>(format)->QueryInterface(kIID_cIPixelFormatARGB, &face)) {
        return nullptr;
    }
    const cIPixelFormatARGB* const argb = static_cast<const cIPixelFormatARGB*>(face);
    const_cast<cIPixelFormatARGB*>(argb)->Release();
    return argb;
}

} // namespace

// ---- cBackbufferAsYXBuffer -------------------------------------------------------------

bool cBackbufferAsYXBuffer::QueryInterface(uint32_t iid, void** out)
{
    if (out && iid == kIID_cIYXRawBuffer) {
        *out = static_cast<cIYXRawBuffer*>(this);
        AddRef();
        return true;
    }
    return cYXBufferStub::QueryInterface(iid, out);
}

void cBackbufferAsYXBuffer::Attach(cISurface* surface)
{
    Shutdown();
    mColorType = kYXColorTypeARGB8888;
    mBitsPerPixel = 32;
    if (!surface) {
        return;
    }
    mRect = sYXRect{0, 0, static_cast<int32_t>(surface->GetWidth()), static_cast<int32_t>(surface->GetHeight())};
    void* face = nullptr;
    if (surface->QueryInterface(kIID_cISurfaceDX, &face)) {
        mSurface = static_cast<cISurfaceDX*>(face);
        mSurface->Release();
    }
}

bool cBackbufferAsYXBuffer::Shutdown()
{
    mSurface = nullptr;
    return true;
}

bool cBackbufferAsYXBuffer::Lock(uint32_t flags)
{
    if (flags & kYXBufferLockWrite) {
        ++mLockCount;
    }
    return true;
}

void cBackbufferAsYXBuffer::GetRect(sYXRect* out)
{
    if (out) {
        *out = mRect;
    }
}

void cBackbufferAsYXBuffer::GetColorTypeAndBits(int32_t out[2])
{
    out[0] = mColorType;
    out[1] = mBitsPerPixel;
}

void cBackbufferAsYXBuffer::SetColorKey(uint32_t key)
{
    mColorKey = key;
    mFlags |= kColorKeySet;
}

bool cBackbufferAsYXBuffer::GetColorKey(uint32_t* out)
{
    if (!(mFlags & kColorKeySet)) {
        return false;
    }
    if (out) {
        *out = mColorKey;
    }
    return true;
}

const cIPixelFormatARGB* cBackbufferAsYXBuffer::PackedFormat() const
{
    return mSurface ? ScreenPackedFormat(const_cast<cISurfaceDX*>(static_cast<const cISurfaceDX*>(mSurface))
                                             ->AsISurface()
                                             ->GetPixelFormat())
                    : nullptr;
}

uint32_t cBackbufferAsYXBuffer::MapRGB(uint8_t r, uint8_t g, uint8_t b)
{
    const cIPixelFormatARGB* const format = PackedFormat();
    if (!format) {
        return 0;
    }
    cColorARGBPacked color;
    color.mRed = r;
    color.mGreen = g;
    color.mBlue = b;
    color.mAlpha = 255;
    return format->PackColor(color);
}

bool cBackbufferAsYXBuffer::UnmapRGB(uint32_t pixel, uint8_t* r, uint8_t* g, uint8_t* b)
{
    const cIPixelFormatARGB* const format = PackedFormat();
    if (!format) {
        return false;
    }
    const cColorARGBPacked color = format->UnpackColor(pixel);
    *r = color.mRed;
    *g = color.mGreen;
    *b = color.mBlue;
    return true;
}

bool cBackbufferAsYXBuffer::SetHardwareCache(cIYXBufferHardwareCache* cache)
{
    mCache = nullptr;
    if (!cache || !cache->Attach(this)) {
        return false;
    }
    mCache = cache;
    return true;
}

bool cBackbufferAsYXBuffer::IsInitialized()
{
    return mSurface && mSurface->Direct3DSurface() != nullptr;
}

bool cBackbufferAsYXBuffer::QueryRaw(uint32_t iid, void** out)
{
    return mSurface && mSurface->QueryInterface(iid, out);
}

// ---- cYXGraphicSystem ------------------------------------------------------------------

cYXGraphicSystem::cYXGraphicSystem() : mBackBuffer(new cBackbufferAsYXBuffer()) {}

cYXGraphicSystem::~cYXGraphicSystem() = default;

cIYXUnknown* cYXGraphicSystem::Create()
{
    return static_cast<cIYXGraphicSystem*>(new cYXGraphicSystem());
}

void* cYXGraphicSystem::FindInterface(uint32_t iid)
{
    switch (iid) {
    case kIID_cIYXGraphicSystem:
        return static_cast<cIYXGraphicSystem*>(this);
    case kIID_cIYXSystemService:
        return static_cast<cIYXSystemService*>(this);
    default:
        return tBehavior::FindInterface(iid);
    }
}

bool cYXGraphicSystem::CreateImage(uint32_t iid, void** out)
{
    if (!out) {
        return false;
    }
    *out = ScreenCreateObject(kCLSID_cYXImage, iid);
    return *out != nullptr;
}

bool cYXGraphicSystem::CreateBuffer(cIYXBuffer** out)
{
    void* made = nullptr;
    const bool created = CreateImage(kIID_cIYXBuffer, &made);
    *out = static_cast<cIYXBuffer*>(made);
    return created;
}

cIYXBuffer* cYXGraphicSystem::GetScreenBuffer()
{
    if (mScreenContext) {
        return mScreenContext->AsBuffer();
    }
    return mBackBuffer;
}

sYXColorType cYXGraphicSystem::GetScreenColorType()
{
    return GetScreenBuffer()->GetColorType();
}

sYXScreenMode cYXGraphicSystem::GetScreenMode()
{
    const tScreenSystemPtr system;
    if (system && system->GetDeviceCount() > 0) {
        cIDevice* const device = ScreenCurrentDevice(system);
        cIDeviceEnum* const enumeration = device ? device->GetDeviceEnum() : nullptr;
        if (enumeration) {
            const cDisplayMode mode = enumeration->GetCurrentDisplayMode();
            return sYXScreenMode{static_cast<int32_t>(mode.width), static_cast<int32_t>(mode.height),
                                 mode.format ? static_cast<int32_t>(mode.format->GetBitsPerPixel()) : 0};
        }
    }
    const HDC screen = GetDC(nullptr);
    const int32_t depth = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    ReleaseDC(nullptr, screen);
    return sYXScreenMode{GetSystemMetrics(0), GetSystemMetrics(1), depth};
}

bool cYXGraphicSystem::IsFullScreen()
{
    const tScreenSystemPtr system;
    cIDevice* const device = ScreenCurrentDevice(system);
    return device && device->IsFullScreen();
}

cIYXCanvas* cYXGraphicSystem::GetCanvas()
{
    // The caller gets the canvas without a reference: the service keeps it
    // alive.
    const cYXServicePtr<cIYXCanvas, kServiceID_cYXCanvas, kIID_cIYXCanvas> canvas;
    return canvas;
}

bool cYXGraphicSystem::SuspendPainting()
{
    const tScreenCanvasPtr canvas;
    if (canvas) {
        canvas->BeginPaintSuspend();
    }
    return true;
}

bool cYXGraphicSystem::ResumePainting()
{
    const tScreenCanvasPtr canvas;
    return canvas && canvas->EndPaintSuspend() > 0;
}

bool cYXGraphicSystem::IsPaintingSuspended()
{
    const tScreenCanvasPtr canvas;
    return canvas && !canvas->IsPaintEnabled();
}

int32_t cYXGraphicSystem::ShowMessageBox(const cIYXString& text, const cIYXString& caption)
{
    SuspendPainting();
    const int32_t answer = MessageBoxA(nullptr, text.ToChar(), caption.ToChar(), 0);
    ResumePainting();
    return answer;
}

bool cYXGraphicSystem::GetCursorPosition(int32_t* x, int32_t* y)
{
    POINT point{0, 0};
    GetCursorPos(&point);
    const cYXServicePtr<cICanvasW32, kServiceID_cCanvasW32, kIID_cICanvasW32> canvas;
    if (canvas) {
        ScreenToClient(canvas->GetHWND(), &point);
    }
    *x = point.x;
    *y = point.y;
    return true;
}

void cYXGraphicSystem::MapColor(uint32_t* out, uint8_t red, uint8_t green, uint8_t blue)
{
    *out = GetScreenBuffer()->MapRGB(red, green, blue);
}

uint32_t cYXGraphicSystem::MapColorValue(uint8_t red, uint8_t green, uint8_t blue)
{
    return GetScreenBuffer()->MapRGB(red, green, blue);
}

bool cYXGraphicSystem::UnmapColor(uint32_t pixel, uint8_t* red, uint8_t* green, uint8_t* blue)
{
    return GetScreenBuffer()->UnmapRGB(pixel, red, green, blue);
}

void cYXGraphicSystem::InstallFontRenderer(bool install)
{
    const tScreenFontSysPtr fonts;
    if (!fonts) {
        return;
    }
    if (!install) {
        fonts->SetDefaultRenderer(nullptr);
        return;
    }
    auto* const renderer =
        static_cast<cIYXFontRenderer*>(ScreenCreateObject(kCLSID_cYXDrawFontRenderer, kIID_cIYXFontRenderer));
    if (renderer) {
        fonts->SetDefaultRenderer(renderer);
        renderer->Release();
    }
}

bool cYXGraphicSystem::Init()
{
    InstallFontRenderer(true);
    const tScreenSystemPtr system;
    if (system) {
        system->ConnectTarget(kNotifyCurrentDeviceEvent, BehaviorBase(), kNotifyCurrentDeviceEvent);
    }
    if (mConfiguration.width == 0) {
        return true;
    }
    cIDevice* const device = ScreenCurrentDevice(system);
    {
        const tScreenCanvasPtr canvas;
        if (canvas) {
            canvas->SetTitle(kScreenWindowTitle);
            canvas->SetClientSize(mConfiguration.width, mConfiguration.height);
            canvas->CenterOnMonitor(device ? device->GetDisplayMonitor() : nullptr);
            canvas->SetStyle(kScreenAllStyles);
        }
    }
    if (!device) {
        return false;
    }
    if (mWindowed && SetUpWindowed(*device)) {
        return true;
    }
    return SetUpFullScreen(*device);
}

bool cYXGraphicSystem::SetUpWindowed(cIDevice& device)
{
    cIDeviceEnum* const enumeration = device.GetDeviceEnum();
    if (!enumeration) {
        return false;
    }
    // In a window the display keeps the desktop's format.
    const cIPixelFormat* const desktop = GetPixelFormatsManagerDX()->GetUnknownPixelFormat();
    tPixelFormatSequence formats = enumeration->GetRenderFormats(kUsageBackBuffer, desktop, kIID_cIPixelFormatARGB);
    const cIPixelFormat* const backBuffer = ChooseColorFormat(formats, mConfiguration.minBitsPerPixel, 0);
    if (!backBuffer) {
        return false;
    }
    cDeviceParameters parameters = device.GetParameters();
    parameters.displayMode = cDisplayMode();
    parameters.backBufferFormat = backBuffer;
    return device.SetParameters(parameters);
}

bool cYXGraphicSystem::SetUpFullScreen(cIDevice& device)
{
    cIDeviceEnum* const enumeration = device.GetDeviceEnum();
    if (!enumeration) {
        return false;
    }
    tPixelFormatSequence displayFormats = enumeration->GetDisplayFormats();
    const cIPixelFormat* const display = ChooseColorFormat(displayFormats, mConfiguration.minBitsPerPixel, 0);
    if (!display) {
        return false;
    }
    tPixelFormatSequence backFormats = enumeration->GetRenderFormats(kUsageBackBuffer, display, kIID_cIPixelFormatARGB);
    const cIPixelFormat* const backBuffer = ChooseColorFormat(backFormats, mConfiguration.minBitsPerPixel, 0);
    if (!backBuffer) {
        return false;
    }
    tDisplayModeSequence modes = enumeration->GetDisplayModes(display);
    cDisplayMode mode;
    if (!ChooseDisplayMode(modes, mConfiguration.width, mConfiguration.height, 16, 32, 0, 1000, mode)) {
        return false;
    }
    cDeviceParameters parameters = device.GetParameters();
    parameters.displayMode = mode;
    parameters.backBufferFormat = backBuffer;
    return device.SetParameters(parameters);
}

bool cYXGraphicSystem::Shutdown()
{
    mBackBuffer->Shutdown();
    mScreenContext = nullptr;
    InstallFontRenderer(false);
    if (nYXEvent::cIConnectionManager* const manager = ConnectionManager()) {
        manager->DisconnectAll(BehaviorBase());
    }
    return true;
}

void cYXGraphicSystem::AttachScreen(cIDevice& device)
{
    mBackBuffer->Attach(device.GetBackBuffer(0));
    if (mScreenContext) {
        mScreenContext->Refresh();
        return;
    }
    cJBAutoRefCount<cIYXDrawContextAsBuffer> screen;
    screen = static_cast<cIYXDrawContextAsBuffer*>(
        ScreenCreateObject(kCLSID_cYXDrawContextAsBuffer, kIID_cIYXDrawContextAsBuffer));
    if (!screen) {
        return;
    }
    screen->Release();
    auto* const context = static_cast<cIYXDrawContext*>(ScreenCreateObject(kCLSID_cYXDrawContext, kIID_cIYXDrawContext));
    if (!context) {
        return;
    }
    context->SetTarget(mBackBuffer);
    context->SetModulate(true);
    context->SetBlendMode(1);
    screen->Init(context, mBackBuffer);
    context->Release();
    mScreenContext = screen;
}

void cYXGraphicSystem::HandleNotification(uint32_t id, uint32_t index, const nYXEvent::cIEventHeader& event,
                                          nYXEvent::cIAbstractBehaviorType* sender)
{
    tBehavior::HandleNotification(id, index, event, sender);
    if (id != kNotifyCurrentDeviceEvent || event.EventType() != cDeviceEvent::kEventType) {
        return;
    }
    switch (static_cast<const cDeviceEvent&>(event).kind) {
    case kDeviceBeforeCreateOrReset:
    case kDeviceReleased:
        mBackBuffer->Shutdown();
        break;
    case kDeviceCreatedOrReset: {
        const tScreenSystemPtr system;
        if (cIDevice* const device = ScreenCurrentDevice(system)) {
            AttachScreen(*device);
        }
        break;
    }
    default:
        break;
    }
}

} // namespace nYXGraphic4
