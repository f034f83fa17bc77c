#include "mac/d3d9/SwapChain_Mac.h"

#include "mac/d3d9/Device_Mac.h"

IDirect3DSwapChain_Mac::~IDirect3DSwapChain_Mac()
{
    if (device && device->swapChain == this)
        device->swapChain = nullptr;
}

HRESULT IDirect3DSwapChain_Mac::QueryInterface(REFIID /*iid*/, void** /*out*/)
{
    return D3D_OK;
}

ULONG IDirect3DSwapChain_Mac::AddRef()
{
    return IUnknown_Mac::AddRef();
}

ULONG IDirect3DSwapChain_Mac::Release()
{
    return IUnknown_Mac::Release();
}

HRESULT IDirect3DSwapChain_Mac::Present(const RECT* /*sourceRect*/, const RECT* /*destRect*/,
                                        HWND /*destWindowOverride*/, const RGNDATA* /*dirtyRegion*/, DWORD /*flags*/)
{
    return D3D_OK;
}

HRESULT IDirect3DSwapChain_Mac::GetFrontBufferData(IDirect3DSurface9* /*destSurface*/)
{
    return D3D_OK;
}

HRESULT IDirect3DSwapChain_Mac::GetBackBuffer(UINT /*backBuffer*/, D3DBACKBUFFER_TYPE /*type*/,
                                              IDirect3DSurface9** /*out*/)
{
    return D3D_OK;
}

HRESULT IDirect3DSwapChain_Mac::GetRasterStatus(D3DRASTER_STATUS* /*status*/)
{
    return D3D_OK;
}

HRESULT IDirect3DSwapChain_Mac::GetDisplayMode(D3DDISPLAYMODE* /*mode*/)
{
    return D3D_OK;
}

HRESULT IDirect3DSwapChain_Mac::GetDevice(IDirect3DDevice9** /*out*/)
{
    return D3D_OK;
}

HRESULT IDirect3DSwapChain_Mac::GetPresentParameters(D3DPRESENT_PARAMETERS* presentParameters)
{
    if (!device || !presentParameters)
        return D3DERR_INVALIDCALL;
    *presentParameters = device->presentParameters;
    return D3D_OK;
}
