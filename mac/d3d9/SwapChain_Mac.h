#pragma once

// The device's one swap chain: it answers for the device's presentation
// parameters and does nothing else.

#include "mac/include/Direct3D9.h"

class IDirect3DDevice_Mac;

class IDirect3DSwapChain_Mac : public IUnknown_Mac, public IDirect3DSwapChain9 {
public:
    explicit IDirect3DSwapChain_Mac(IDirect3DDevice_Mac* owner) : device(owner) {}
    // Tells the device it has no swap chain any more.
    ~IDirect3DSwapChain_Mac() override;

    // Answers D3D_OK and writes nothing.
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // These answer D3D_OK and do nothing.
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                    const RGNDATA* dirtyRegion, DWORD flags) override;
    HRESULT GetFrontBufferData(IDirect3DSurface9* destSurface) override;
    HRESULT GetBackBuffer(UINT backBuffer, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** out) override;
    HRESULT GetRasterStatus(D3DRASTER_STATUS* status) override;
    HRESULT GetDisplayMode(D3DDISPLAYMODE* mode) override;
    HRESULT GetDevice(IDirect3DDevice9** out) override;
    // The device's presentation parameters; D3DERR_INVALIDCALL without a
    // device.
    HRESULT GetPresentParameters(D3DPRESENT_PARAMETERS* presentParameters) override;

    // Holds no reference; cleared when the device goes first.
    IDirect3DDevice_Mac* device = nullptr;
};
