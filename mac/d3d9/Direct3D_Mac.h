#pragma once

// The emulation's root object: IDirect3D9 over the machine's displays and
// their accelerated GL renderers. Each renderer is an adapter with the
// display's 32-bit modes and a capability record probed from GL once.

#include "mac/include/Direct3D9.h"
#include "platform/PlatformAGL.h"

#include <cstdint>
#include <memory>
#include <vector>

// One display mode of an adapter.
struct AdapterMode {
    // The mode's position in the display's mode list.
    uint32_t modeIndex;
    uint32_t width;
    uint32_t height;
    // 16.16 fixed point hertz, truncated.
    uint32_t refreshRate;
    // Bit 0: usable with 16-bit formats; bit 1: with 32-bit formats. Every
    // mode is kept as 32-bit only.
    uint32_t depthMask;
};

// One accelerated renderer of a display.
struct AdapterRecord {
    GDHandle device = nullptr;
    CGDirectDisplayID displayID = 0;
    GLint rendererID = 0;
    uint32_t modeCount = 0;
    // Adapters of one display share the list.
    std::shared_ptr<const std::vector<AdapterMode>> modes;
    uint8_t accelerated = 1;
    uint32_t videoMemory = 0;
    uint32_t textureMemory = 0;
    // Null when probing the renderer failed. Device creation corrects some
    // of its fields.
    std::unique_ptr<D3DCAPS9> caps;
};

class IDirect3D_Mac : public IUnknown_Mac, public IDirect3D9 {
public:
    // Lists the adapters.
    IDirect3D_Mac();
    ~IDirect3D_Mac() override;

    // Answers D3DERR_NOTAVAILABLE and writes nothing.
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT RegisterSoftwareDevice(void* initializeFunction) override;
    UINT GetAdapterCount() override;
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) override;
    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override;
    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* displayMode) override;
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* displayMode) override;
    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                            BOOL windowed) override;
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override;
    HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat, BOOL windowed,
                                       D3DMULTISAMPLE_TYPE multiSampleType, DWORD* qualityLevels) override;
    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                   D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) override;
    HRESULT CheckDeviceFormatConversion(UINT adapter, D3DDEVTYPE type, D3DFORMAT sourceFormat,
                                        D3DFORMAT targetFormat) override;
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override;
    HMONITOR GetAdapterMonitor(UINT adapter) override;
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS* presentParameters, IDirect3DDevice9** device) override;

    uint32_t adapterCount = 0;
    std::vector<AdapterRecord> adapters;

private:
    // The displays adapters come from, the main display first.
    static std::vector<CGDirectDisplayID> AdapterDisplays();
    void ListAdapters(const std::vector<CGDirectDisplayID>& displays);
    void ListModes();
    // The mode list an adapter uses: the nearest record at or before it that
    // has modes; null when there is none.
    const AdapterRecord* ModeSource(UINT adapter) const;
};

// The adapter record, or null for an index at or beyond the count.
AdapterRecord* AdapterAt(IDirect3D_Mac* direct3D, UINT index);

// Probes a display's renderer through a GL context on a hidden window and
// fills a capability record; null when the window, the pixel format or the
// context cannot be made.
std::unique_ptr<D3DCAPS9> BuildAdapterCaps(GDHandle device, CGDirectDisplayID display, UINT adapterIndex);
