#include "YXFrame/Graphic/YXGraphic4/YXGraphicHelpers.h"

#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Graphic/YXGraphic4/YXCanvas.h"
#include "YXFrame/Graphic/YXGraphic4/YXPixelFormats.h"

#include <algorithm>
#include <atomic>

namespace nYXGraphic4 {

namespace {

// The format as the given family, or null when it is of another.
template <class Family>
const Family* HelperFamily(const cIPixelFormat* format, uint32_t iid)
{
    void* face = nullptr;
    if (!format || !const_cast<cIPixelFormat*>(format)->QueryInterface(iid, &face)) {
        return nullptr;
    }
    Family* const family = static_cast<Family*>(face);
    family->Release();
    return family;
}

// The bits of a format that no channel uses (the X bits of an ARGB format).
int32_t HelperUnusedBits(const cIPixelFormat* format)
{
    const cIPixelFormatARGB* const argb = HelperFamily<cIPixelFormatARGB>(format, kIID_cIPixelFormatARGB);
    return argb ? argb->GetXBits() : 0;
}

uint32_t HelperBits(const cIPixelFormat* format)
{
    return format ? format->GetBitsPerPixel() : 0;
}

// True when candidate is a better mode than best under ChooseDisplayMode's
// order.
bool HelperBetterMode(const cDisplayMode& candidate, const cDisplayMode& best)
{
    const uint64_t area = uint64_t{candidate.width} * candidate.height;
    const uint64_t bestArea = uint64_t{best.width} * best.height;
    if (area != bestArea) {
        return area < bestArea;
    }
    if (candidate.width != best.width) {
        return candidate.width < best.width;
    }
    if (HelperBits(candidate.format) != HelperBits(best.format)) {
        return HelperBits(candidate.format) > HelperBits(best.format);
    }
    if (HelperUnusedBits(candidate.format) != HelperUnusedBits(best.format)) {
        return HelperUnusedBits(candidate.format) < HelperUnusedBits(best.format);
    }
    return static_cast<int32_t>(candidate.refreshRate) < static_cast<int32_t>(best.refreshRate);
}

} // namespace

const cIPixelFormatARGB* MakePixelFormat(int32_t kind)
{
    cIPixelFormatsManager* const manager = GetPixelFormatManager();
    switch (kind) {
    case 2:
        return manager->FindARGB(8, 8, 0, 0, 0);
    case 4:
        return manager->FindARGB(16, 0, 5, 5, 5);
    case 5:
        return manager->FindARGB(16, 0, 5, 6, 5);
    case 6:
        return manager->FindARGB(16, 1, 5, 5, 5);
    case 7:
        return manager->FindARGB(16, 4, 4, 4, 4);
    case 8:
        return manager->FindARGB(32, 0, 8, 8, 8);
    case 9:
        return manager->FindARGB(32, 8, 8, 8, 8);
    default:
        return nullptr;
    }
}

bool ChooseDisplayMode(tDisplayModeSequence& modes, uint32_t minWidth, uint32_t minHeight, uint32_t minBits,
                       uint32_t maxBits, int32_t minRefresh, int32_t maxRefresh, cDisplayMode& out)
{
    bool found = false;
    cDisplayMode best;
    for (; !modes.AtEnd(); modes.Next()) {
        const cDisplayMode mode = modes.Current();
        const uint32_t bits = HelperBits(mode.format);
        const int32_t refresh = static_cast<int32_t>(mode.refreshRate);
        if (mode.width < minWidth || mode.height < minHeight || bits < minBits || bits > maxBits ||
            refresh < minRefresh || refresh > maxRefresh) {
            continue;
        }
        if (!found || HelperBetterMode(mode, best)) {
            best = mode;
            found = true;
        }
    }
    if (found) {
        out = best;
    }
    return found;
}

const cIPixelFormat* ChooseColorFormat(tPixelFormatSequence& formats, uint32_t minBits, int32_t minAlpha)
{
    const cIPixelFormatARGB* best = nullptr;
    for (; !formats.AtEnd(); formats.Next()) {
        const cIPixelFormatARGB* const argb = HelperFamily<cIPixelFormatARGB>(formats.Current(), kIID_cIPixelFormatARGB);
        if (!argb || argb->GetBitsPerPixel() < minBits || argb->GetAlphaBits() < minAlpha) {
            continue;
        }
        if (!best) {
            best = argb;
            continue;
        }
        const uint32_t bits = argb->GetBitsPerPixel();
        const uint32_t bestBits = best->GetBitsPerPixel();
        bool better = bits < bestBits;
        if (!better && bits == bestBits) {
            if (minAlpha > 0) {
                better = argb->GetXBits() < best->GetXBits() ||
                         (argb->GetXBits() == best->GetXBits() && argb->GetAlphaBits() < best->GetAlphaBits());
            } else {
                better = argb->GetAlphaBits() < best->GetAlphaBits();
            }
        }
        if (better) {
            best = argb;
        }
    }
    return best;
}

const cIPixelFormat* ChooseDepthStencilFormat(tPixelFormatSequence& formats, int32_t minDepth, int32_t minStencil,
                                              bool requireFloat)
{
    const cIPixelFormatDepthStencil* best = nullptr;
    for (; !formats.AtEnd(); formats.Next()) {
        const cIPixelFormatDepthStencil* const candidate =
            HelperFamily<cIPixelFormatDepthStencil>(formats.Current(), kIID_cIPixelFormatDepthStencil);
        if (!candidate || candidate->GetDepthBits() < minDepth || candidate->GetStencilBits() < minStencil ||
            (requireFloat && !candidate->IsFloat())) {
            continue;
        }
        if (!best || (candidate->IsFloat() && !best->IsFloat()) || candidate->GetDepthBits() > best->GetDepthBits() ||
            (candidate->GetDepthBits() == best->GetDepthBits() &&
             candidate->GetStencilBits() < best->GetStencilBits())) {
            best = candidate;
        }
    }
    return best;
}

const cIPixelFormat* FindFormatNotLess(tPixelFormatSequence& formats, const cIPixelFormat* format)
{
    for (; !formats.AtEnd(); formats.Next()) {
        const cIPixelFormat* const candidate = formats.Current();
        if (candidate == format || (format && format->Less(candidate, false))) {
            return candidate;
        }
    }
    return nullptr;
}

const cIPixelFormat* FindClosestPixelFormat(tPixelFormatSequence& formats, const cIPixelFormat* format)
{
    const cIPixelFormat* last = nullptr;
    for (; !formats.AtEnd(); formats.Next()) {
        const cIPixelFormat* const candidate = formats.Current();
        if (candidate == format || (format && format->Less(candidate, false))) {
            return candidate;
        }
        last = candidate;
    }
    return last;
}

// ---- The graphic system and its current device --------------------------------------------

namespace {

// The quality levels the device's enumeration offers for a sample count, -1
// without a device.
int32_t HelperQualityLevels(cIDevice* device, uint32_t count, const cIPixelFormat* displayFormat,
                            const cIPixelFormat* renderFormat)
{
    cIDeviceEnum* const adapter = device ? device->GetDeviceEnum() : nullptr;
    return adapter ? adapter->GetMultisampleQualityLevels(count, displayFormat, renderFormat) : -1;
}

// The active device when it holds a usable Direct3D device.
cIDevice* HelperReadyDevice()
{
    cIDevice* const device = GetActiveGraphicDevice();
    return device && device->IsDeviceReady() ? device : nullptr;
}

// Asks for the new parameters; when they are refused the old ones are asked
// for again, and when those are refused too the device is reset (only when
// resetting is allowed). Answers the first request's result.
bool HelperRequestWithFallback(cIDevice& device, const cDeviceParameters& wanted, const cDeviceParameters& old,
                               bool resetAllowed)
{
    if (device.SetParameters(wanted)) {
        return true;
    }
    if (!device.SetParameters(old) && resetAllowed) {
        device.SetDeviceLost();
    }
    return false;
}

} // namespace

cIGraphicSystem* GetGraphicSystem()
{
    // Kept once found; looked for again while the framework has none.
    static std::atomic<cIGraphicSystem*> kept{nullptr};
    cIGraphicSystem* system = kept.load(std::memory_order_acquire);
    if (system) {
        return system;
    }
    cIYXFrameWork* const frameWork = YXFrameWork();
    void* service = nullptr;
    if (!frameWork || !frameWork->GetSystemService(kServiceID_cGraphicSystemDX, kIID_cIGraphicSystem, &service)) {
        return nullptr;
    }
    system = static_cast<cIGraphicSystem*>(service);
    // The framework owns the service for the run.
    system->Release();
    kept.store(system, std::memory_order_release);
    return system;
}

cIDevice* GetActiveGraphicDevice()
{
    cIGraphicSystem* const system = GetGraphicSystem();
    if (!system) {
        return nullptr;
    }
    const int32_t index = system->GetCurrentDeviceIndex();
    if (index < 0 || static_cast<uint32_t>(index) >= system->GetDeviceCount()) {
        return nullptr;
    }
    return system->GetDevice(static_cast<uint32_t>(index));
}

cIPixelFormatsManager* GetPixelFormatManager()
{
    static std::atomic<cIPixelFormatsManager*> kept{nullptr};
    if (cIPixelFormatsManager* const manager = kept.load(std::memory_order_acquire)) {
        return manager;
    }
    cIGraphicSystem* const system = GetGraphicSystem();
    cIPixelFormatsManager* const manager = system ? system->GetPixelFormatsManager() : nullptr;
    if (!manager) {
        return GetPixelFormatsManagerDX();
    }
    kept.store(manager, std::memory_order_release);
    return manager;
}

cIDeviceEnum* GetDeviceAdapter()
{
    cIDevice* const device = GetActiveGraphicDevice();
    return device ? device->GetDeviceEnum() : nullptr;
}

cDisplayMode& DefaultDisplayMode()
{
    static cDisplayMode mode;
    return mode;
}

cDisplayMode GetCurrentDisplayMode()
{
    cIDeviceEnum* const adapter = GetDeviceAdapter();
    if (!adapter) {
        return cDisplayMode();
    }
    try {
        return adapter->GetCurrentDisplayMode();
    } catch (const nJBGraphic4::cD3DException&) {
        return cDisplayMode();
    }
}

int32_t ChooseMultisampleCount(uint32_t& count, uint32_t& quality, cIDevice* device,
                               const cIPixelFormat* displayFormat, const cIPixelFormat* renderFormat)
{
    if (count == 1) {
        const int32_t levels = HelperQualityLevels(device, 1, displayFormat, renderFormat);
        if (levels == -1) {
            count = 0;
            quality = 0;
        } else {
            quality = std::min<uint32_t>(quality, static_cast<uint32_t>(levels));
        }
        return static_cast<int32_t>(quality) + 1;
    }
    for (int32_t candidate = static_cast<int32_t>(std::min<uint32_t>(count, 16)); candidate >= 0; --candidate) {
        count = static_cast<uint32_t>(candidate);
        // A count of 1 is not a multisample type: it is never asked for.
        if (candidate == 1) {
            continue;
        }
        const int32_t levels = HelperQualityLevels(device, count, displayFormat, renderFormat);
        if (levels != -1) {
            quality = std::min<uint32_t>(quality, static_cast<uint32_t>(levels));
            return static_cast<int32_t>(quality);
        }
    }
    return -1;
}

bool SetFullscreenResolution(uint32_t width, uint32_t height)
{
    cIDevice* const device = HelperReadyDevice();
    if (!device) {
        return false;
    }
    const cDeviceParameters old = device->GetParameters();
    if (old.displayMode.width == width && old.displayMode.height == height) {
        return true;
    }
    cDeviceParameters wanted = old;
    wanted.displayMode.width = width;
    wanted.displayMode.height = height;
    return HelperRequestWithFallback(*device, wanted, old, true);
}

bool SetDisplayFlags(uint32_t bits, bool on)
{
    cIDevice* const device = GetActiveGraphicDevice();
    if (!device) {
        return false;
    }
    const bool hadDevice = device->HasDevice();
    const uint32_t old = device->GetParameters().behaviorFlags;
    const uint32_t wanted = on ? (old | bits) : (old & ~bits);
    if (device->SetBehaviorFlags(wanted)) {
        return true;
    }
    if (!device->SetBehaviorFlags(old) && hadDevice) {
        device->SetDeviceLost();
    }
    return false;
}

bool FitFullscreenModeToWindow()
{
    cIDevice* const device = HelperReadyDevice();
    if (!device) {
        return false;
    }
    const cDeviceParameters old = device->GetParameters();
    cDeviceParameters wanted = old;
    if (device->IsFullScreen()) {
        wanted.displayMode = DefaultDisplayMode();
    } else {
        cYXServicePtr<cICanvas, kServiceID_cCanvasW32, kIID_cICanvas> canvas;
        cIDeviceEnum* const adapter = device->GetDeviceEnum();
        if (!canvas || !adapter) {
            return false;
        }
        const RECT window = canvas->GetClientScreenRect();
        const uint32_t width = static_cast<uint32_t>(std::max<int64_t>(int64_t{window.right} - window.left, 0));
        const uint32_t height = static_cast<uint32_t>(std::max<int64_t>(int64_t{window.bottom} - window.top, 0));
        const int32_t currentRefresh = static_cast<int32_t>(GetCurrentDisplayMode().refreshRate);
        tDisplayModeSequence modes = adapter->GetDisplayModes(nullptr);
        if (!ChooseDisplayMode(modes, width, height, 16, 32, currentRefresh, 1000, wanted.displayMode)) {
            tDisplayModeSequence again = adapter->GetDisplayModes(nullptr);
            if (!ChooseDisplayMode(again, width, height, 16, 32, 0, 1000, wanted.displayMode)) {
                return false;
            }
        }
    }
    return HelperRequestWithFallback(*device, wanted, old, true);
}

bool ChangeDeviceSettings(int32_t deviceIndex, const cDisplayMode& mode, const cIPixelFormat* backBufferFormat,
                          const cIPixelFormat* depthStencilFormat, uint32_t backBufferCount,
                          uint32_t multisampleType, uint32_t multisampleQuality, uint32_t behaviorFlags)
{
    cIGraphicSystem* const system = GetGraphicSystem();
    if (!system) {
        return false;
    }
    const int32_t current = system->GetCurrentDeviceIndex();
    const uint32_t deviceCount = system->GetDeviceCount();
    if (current < 0 || static_cast<uint32_t>(current) >= deviceCount) {
        return false;
    }
    const int32_t target = deviceIndex == -1 ? current : deviceIndex;
    if (target < 0 || static_cast<uint32_t>(target) >= deviceCount) {
        return false;
    }
    cIDevice* const oldDevice = system->GetDevice(static_cast<uint32_t>(current));
    const cDeviceParameters old = oldDevice->GetParameters();
    const bool wasActive = oldDevice->HasDevice();
    if (target != current) {
        oldDevice->ReleaseDevice();
    }
    system->SetCurrentDevice(target);
    cIDevice* const newDevice = system->GetDevice(static_cast<uint32_t>(target));
    if (mode == cDisplayMode() && target != system->FindDeviceForCanvas()) {
        // A window on another adapter's monitor moves onto it.
        cYXServicePtr<cICanvas, kServiceID_cCanvasW32, kIID_cICanvas> canvas;
        if (canvas) {
            canvas->CenterOnMonitor(newDevice->GetDisplayMonitor());
        }
    }
    cDeviceParameters wanted;
    wanted.displayMode = mode;
    wanted.backBufferFormat = backBufferFormat;
    wanted.depthStencilFormat = depthStencilFormat;
    wanted.backBufferCount = backBufferCount;
    wanted.multisampleType = multisampleType;
    wanted.multisampleQuality = multisampleQuality;
    wanted.behaviorFlags = behaviorFlags;
    if (newDevice->SetParameters(wanted)) {
        return true;
    }
    newDevice->ReleaseDevice();
    system->SetCurrentDevice(current);
    if (wasActive && !oldDevice->SetParameters(old)) {
        oldDevice->SetDeviceLost();
    }
    return false;
}

bool ChangeDeviceSettings(int32_t deviceIndex, const cIPixelFormat* backBufferFormat,
                          const cIPixelFormat* depthStencilFormat, uint32_t backBufferCount,
                          uint32_t multisampleType, uint32_t multisampleQuality, uint32_t behaviorFlags)
{
    return ChangeDeviceSettings(deviceIndex, cDisplayMode(), backBufferFormat, depthStencilFormat, backBufferCount,
                                multisampleType, multisampleQuality, behaviorFlags);
}

// ---- The 2-D drawer's images ----------------------------------------------------------------

namespace {

void HelperAddImageReference(int32_t id)
{
    if (id == -1) {
        return;
    }
    if (cIDraw2D* const drawer = GetDraw2DManager()) {
        drawer->AddRefImage(id);
    }
}

void HelperReleaseImage(int32_t id)
{
    if (id == -1) {
        return;
    }
    if (cIDraw2D* const drawer = GetDraw2DManager()) {
        drawer->ReleaseImage(id);
    }
}

} // namespace

cIDraw2D* GetDraw2DManager()
{
    static std::atomic<cIDraw2D*> kept{nullptr};
    if (cIDraw2D* const drawer = kept.load(std::memory_order_acquire)) {
        return drawer;
    }
    cYXServicePtr<cIDraw2DSystemService, kServiceID_cDraw2DSystemService, kIID_cIDraw2DSystemService> service;
    cIDraw2D* const drawer = service ? service->GetDraw2D() : nullptr;
    if (drawer) {
        kept.store(drawer, std::memory_order_release);
    }
    return drawer;
}

cDraw2DResourceHandle::cDraw2DResourceHandle(const cDraw2DResourceHandle& other) : mID(other.mID)
{
    HelperAddImageReference(mID);
}

cDraw2DResourceHandle& cDraw2DResourceHandle::operator=(const cDraw2DResourceHandle& other)
{
    const int32_t id = other.mID;
    HelperAddImageReference(id);
    HelperReleaseImage(mID);
    mID = id;
    return *this;
}

void cDraw2DResourceHandle::Set(int32_t id)
{
    // The image held before is let go too: keeping its reference would keep
    // it in its texture page for the rest of the run.
    HelperAddImageReference(id);
    HelperReleaseImage(mID);
    mID = id;
}

void cDraw2DResourceHandle::Clear()
{
    HelperReleaseImage(mID);
    mID = -1;
}

} // namespace nYXGraphic4
