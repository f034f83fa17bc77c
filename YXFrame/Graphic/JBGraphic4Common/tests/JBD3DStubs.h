#pragma once

// Direct3D objects for tests: every call fails or answers zero unless a test
// overrides it. Written out from the interfaces' declarations, so the
// parameters keep their names and go unused.

#include "mac/include/Direct3D9.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#endif

namespace nJBGraphic4Test {

// Answers every call of IDirect3D9 with a failure (D3DERR_INVALIDCALL) or zero;
// tests override the calls they need. Not counted: AddRef and Release answer 1.
class cStubDirect3D : public IDirect3D9 {
public:
    HRESULT QueryInterface(REFIID, void** out) override
    {
        if (out) {
            *out = nullptr;
        }
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT RegisterSoftwareDevice(void* initializeFunction) override { return D3DERR_INVALIDCALL; }
    UINT GetAdapterCount() override { return UINT{}; }
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) override { return D3DERR_INVALIDCALL; }
    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override { return UINT{}; }
    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* displayMode) override { return D3DERR_INVALIDCALL; }
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* displayMode) override { return D3DERR_INVALIDCALL; }
    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat, BOOL windowed) override { return D3DERR_INVALIDCALL; }
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage, D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override { return D3DERR_INVALIDCALL; }
    HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat, BOOL windowed, D3DMULTISAMPLE_TYPE multiSampleType, DWORD* qualityLevels) override { return D3DERR_INVALIDCALL; }
    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) override { return D3DERR_INVALIDCALL; }
    HRESULT CheckDeviceFormatConversion(UINT adapter, D3DDEVTYPE type, D3DFORMAT sourceFormat, D3DFORMAT targetFormat) override { return D3DERR_INVALIDCALL; }
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override { return D3DERR_INVALIDCALL; }
    HMONITOR GetAdapterMonitor(UINT adapter) override { return HMONITOR{}; }
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags, D3DPRESENT_PARAMETERS* presentParameters, IDirect3DDevice9** device) override { return D3DERR_INVALIDCALL; }
};

// Answers every call of IDirect3DDevice9 with a failure (D3DERR_INVALIDCALL) or zero;
// tests override the calls they need. Not counted: AddRef and Release answer 1.
class cStubDevice : public IDirect3DDevice9 {
public:
    HRESULT QueryInterface(REFIID, void** out) override
    {
        if (out) {
            *out = nullptr;
        }
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT TestCooperativeLevel() override { return D3DERR_INVALIDCALL; }
    UINT GetAvailableTextureMem() override { return UINT{}; }
    HRESULT EvictManagedResources() override { return D3DERR_INVALIDCALL; }
    HRESULT GetDirect3D(IDirect3D9** direct3D) override { return D3DERR_INVALIDCALL; }
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override { return D3DERR_INVALIDCALL; }
    HRESULT GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) override { return D3DERR_INVALIDCALL; }
    HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) override { return D3DERR_INVALIDCALL; }
    HRESULT SetCursorProperties(UINT xHotSpot, UINT yHotSpot, IDirect3DSurface9* cursorBitmap) override { return D3DERR_INVALIDCALL; }
    void SetCursorPosition(int x, int y, DWORD flags) override {}
    BOOL ShowCursor(BOOL show) override { return BOOL{}; }
    HRESULT CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* presentParameters, IDirect3DSwapChain9** swapChain) override { return D3DERR_INVALIDCALL; }
    HRESULT GetSwapChain(UINT swapChain, IDirect3DSwapChain9** out) override { return D3DERR_INVALIDCALL; }
    UINT GetNumberOfSwapChains() override { return UINT{}; }
    HRESULT Reset(D3DPRESENT_PARAMETERS* presentParameters) override { return D3DERR_INVALIDCALL; }
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride, const RGNDATA* dirtyRegion) override { return D3DERR_INVALIDCALL; }
    HRESULT GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** out) override { return D3DERR_INVALIDCALL; }
    HRESULT GetRasterStatus(UINT swapChain, D3DRASTER_STATUS* status) override { return D3DERR_INVALIDCALL; }
    HRESULT SetDialogBoxMode(BOOL enable) override { return D3DERR_INVALIDCALL; }
    void SetGammaRamp(UINT swapChain, DWORD flags, const D3DGAMMARAMP* ramp) override {}
    void GetGammaRamp(UINT swapChain, D3DGAMMARAMP* ramp) override {}
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture, HANDLE* sharedHandle) override { return D3DERR_INVALIDCALL; }
    HRESULT CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DVolumeTexture9** texture, HANDLE* sharedHandle) override { return D3DERR_INVALIDCALL; }
    HRESULT CreateCubeTexture(UINT edgeLength, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DCubeTexture9** texture, HANDLE* sharedHandle) override { return D3DERR_INVALIDCALL; }
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer, HANDLE* sharedHandle) override { return D3DERR_INVALIDCALL; }
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DIndexBuffer9** buffer, HANDLE* sharedHandle) override { return D3DERR_INVALIDCALL; }
    HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample, DWORD multisampleQuality, BOOL lockable, IDirect3DSurface9** surface, HANDLE* sharedHandle) override { return D3DERR_INVALIDCALL; }
    HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample, DWORD multisampleQuality, BOOL discard, IDirect3DSurface9** surface, HANDLE* sharedHandle) override { return D3DERR_INVALIDCALL; }
    HRESULT UpdateSurface(IDirect3DSurface9* sourceSurface, const RECT* sourceRect, IDirect3DSurface9* destinationSurface, const POINT* destPoint) override { return D3DERR_INVALIDCALL; }
    HRESULT UpdateTexture(IDirect3DBaseTexture9* sourceTexture, IDirect3DBaseTexture9* destinationTexture) override { return D3DERR_INVALIDCALL; }
    HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destSurface) override { return D3DERR_INVALIDCALL; }
    HRESULT GetFrontBufferData(UINT swapChain, IDirect3DSurface9* destSurface) override { return D3DERR_INVALIDCALL; }
    HRESULT StretchRect(IDirect3DSurface9* sourceSurface, const RECT* sourceRect, IDirect3DSurface9* destSurface, const RECT* destRect, D3DTEXTUREFILTERTYPE filter) override { return D3DERR_INVALIDCALL; }
    HRESULT ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color) override { return D3DERR_INVALIDCALL; }
    HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool, IDirect3DSurface9** surface, HANDLE* sharedHandle) override { return D3DERR_INVALIDCALL; }
    HRESULT SetRenderTarget(DWORD renderTargetIndex, IDirect3DSurface9* renderTarget) override { return D3DERR_INVALIDCALL; }
    HRESULT GetRenderTarget(DWORD renderTargetIndex, IDirect3DSurface9** renderTarget) override { return D3DERR_INVALIDCALL; }
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* newZStencil) override { return D3DERR_INVALIDCALL; }
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** zStencilSurface) override { return D3DERR_INVALIDCALL; }
    HRESULT BeginScene() override { return D3DERR_INVALIDCALL; }
    HRESULT EndScene() override { return D3DERR_INVALIDCALL; }
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override { return D3DERR_INVALIDCALL; }
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override { return D3DERR_INVALIDCALL; }
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override { return D3DERR_INVALIDCALL; }
    HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override { return D3DERR_INVALIDCALL; }
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override { return D3DERR_INVALIDCALL; }
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override { return D3DERR_INVALIDCALL; }
    HRESULT SetMaterial(const D3DMATERIAL9* material) override { return D3DERR_INVALIDCALL; }
    HRESULT GetMaterial(D3DMATERIAL9* material) override { return D3DERR_INVALIDCALL; }
    HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override { return D3DERR_INVALIDCALL; }
    HRESULT GetLight(DWORD index, D3DLIGHT9* light) override { return D3DERR_INVALIDCALL; }
    HRESULT LightEnable(DWORD index, BOOL enable) override { return D3DERR_INVALIDCALL; }
    HRESULT GetLightEnable(DWORD index, BOOL* enable) override { return D3DERR_INVALIDCALL; }
    HRESULT SetClipPlane(DWORD index, const float* plane) override { return D3DERR_INVALIDCALL; }
    HRESULT GetClipPlane(DWORD index, float* plane) override { return D3DERR_INVALIDCALL; }
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override { return D3DERR_INVALIDCALL; }
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override { return D3DERR_INVALIDCALL; }
    HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE type, IDirect3DStateBlock9** stateBlock) override { return D3DERR_INVALIDCALL; }
    HRESULT BeginStateBlock() override { return D3DERR_INVALIDCALL; }
    HRESULT EndStateBlock(IDirect3DStateBlock9** stateBlock) override { return D3DERR_INVALIDCALL; }
    HRESULT SetClipStatus(const D3DCLIPSTATUS9* clipStatus) override { return D3DERR_INVALIDCALL; }
    HRESULT GetClipStatus(D3DCLIPSTATUS9* clipStatus) override { return D3DERR_INVALIDCALL; }
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override { return D3DERR_INVALIDCALL; }
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override { return D3DERR_INVALIDCALL; }
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override { return D3DERR_INVALIDCALL; }
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override { return D3DERR_INVALIDCALL; }
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override { return D3DERR_INVALIDCALL; }
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override { return D3DERR_INVALIDCALL; }
    HRESULT ValidateDevice(DWORD* numPasses) override { return D3DERR_INVALIDCALL; }
    HRESULT SetPaletteEntries(UINT paletteNumber, const PALETTEENTRY* entries) override { return D3DERR_INVALIDCALL; }
    HRESULT GetPaletteEntries(UINT paletteNumber, PALETTEENTRY* entries) override { return D3DERR_INVALIDCALL; }
    HRESULT SetCurrentTexturePalette(UINT paletteNumber) override { return D3DERR_INVALIDCALL; }
    HRESULT GetCurrentTexturePalette(UINT* paletteNumber) override { return D3DERR_INVALIDCALL; }
    HRESULT SetScissorRect(const RECT* rect) override { return D3DERR_INVALIDCALL; }
    HRESULT GetScissorRect(RECT* rect) override { return D3DERR_INVALIDCALL; }
    HRESULT SetSoftwareVertexProcessing(BOOL software) override { return D3DERR_INVALIDCALL; }
    BOOL GetSoftwareVertexProcessing() override { return BOOL{}; }
    HRESULT SetNPatchMode(float segments) override { return D3DERR_INVALIDCALL; }
    float GetNPatchMode() override { return float{}; }
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE primitiveType, UINT startVertex, UINT primitiveCount) override { return D3DERR_INVALIDCALL; }
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE primitiveType, INT baseVertexIndex, UINT minVertexIndex, UINT numVertices, UINT startIndex, UINT primitiveCount) override { return D3DERR_INVALIDCALL; }
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE primitiveType, UINT primitiveCount, const void* vertexStreamZeroData, UINT vertexStreamZeroStride) override { return D3DERR_INVALIDCALL; }
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE primitiveType, UINT minVertexIndex, UINT numVertices, UINT primitiveCount, const void* indexData, D3DFORMAT indexDataFormat, const void* vertexStreamZeroData, UINT vertexStreamZeroStride) override { return D3DERR_INVALIDCALL; }
    HRESULT ProcessVertices(UINT sourceStartIndex, UINT destIndex, UINT vertexCount, IDirect3DVertexBuffer9* destBuffer, IDirect3DVertexDeclaration9* vertexDecl, DWORD flags) override { return D3DERR_INVALIDCALL; }
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* vertexElements, IDirect3DVertexDeclaration9** declaration) override { return D3DERR_INVALIDCALL; }
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override { return D3DERR_INVALIDCALL; }
    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) override { return D3DERR_INVALIDCALL; }
    HRESULT SetFVF(DWORD fvf) override { return D3DERR_INVALIDCALL; }
    HRESULT GetFVF(DWORD* fvf) override { return D3DERR_INVALIDCALL; }
    HRESULT CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) override { return D3DERR_INVALIDCALL; }
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override { return D3DERR_INVALIDCALL; }
    HRESULT GetVertexShader(IDirect3DVertexShader9** shader) override { return D3DERR_INVALIDCALL; }
    HRESULT SetVertexShaderConstantF(UINT startRegister, const float* constantData, UINT vector4fCount) override { return D3DERR_INVALIDCALL; }
    HRESULT GetVertexShaderConstantF(UINT startRegister, float* constantData, UINT vector4fCount) override { return D3DERR_INVALIDCALL; }
    HRESULT SetVertexShaderConstantI(UINT startRegister, const int* constantData, UINT vector4iCount) override { return D3DERR_INVALIDCALL; }
    HRESULT GetVertexShaderConstantI(UINT startRegister, int* constantData, UINT vector4iCount) override { return D3DERR_INVALIDCALL; }
    HRESULT SetVertexShaderConstantB(UINT startRegister, const BOOL* constantData, UINT boolCount) override { return D3DERR_INVALIDCALL; }
    HRESULT GetVertexShaderConstantB(UINT startRegister, BOOL* constantData, UINT boolCount) override { return D3DERR_INVALIDCALL; }
    HRESULT SetStreamSource(UINT streamNumber, IDirect3DVertexBuffer9* streamData, UINT offsetInBytes, UINT stride) override { return D3DERR_INVALIDCALL; }
    HRESULT GetStreamSource(UINT streamNumber, IDirect3DVertexBuffer9** streamData, UINT* offsetInBytes, UINT* stride) override { return D3DERR_INVALIDCALL; }
    HRESULT SetStreamSourceFreq(UINT streamNumber, UINT setting) override { return D3DERR_INVALIDCALL; }
    HRESULT GetStreamSourceFreq(UINT streamNumber, UINT* setting) override { return D3DERR_INVALIDCALL; }
    HRESULT SetIndices(IDirect3DIndexBuffer9* indexData) override { return D3DERR_INVALIDCALL; }
    HRESULT GetIndices(IDirect3DIndexBuffer9** indexData) override { return D3DERR_INVALIDCALL; }
    HRESULT CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) override { return D3DERR_INVALIDCALL; }
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override { return D3DERR_INVALIDCALL; }
    HRESULT GetPixelShader(IDirect3DPixelShader9** shader) override { return D3DERR_INVALIDCALL; }
    HRESULT SetPixelShaderConstantF(UINT startRegister, const float* constantData, UINT vector4fCount) override { return D3DERR_INVALIDCALL; }
    HRESULT GetPixelShaderConstantF(UINT startRegister, float* constantData, UINT vector4fCount) override { return D3DERR_INVALIDCALL; }
    HRESULT SetPixelShaderConstantI(UINT startRegister, const int* constantData, UINT vector4iCount) override { return D3DERR_INVALIDCALL; }
    HRESULT GetPixelShaderConstantI(UINT startRegister, int* constantData, UINT vector4iCount) override { return D3DERR_INVALIDCALL; }
    HRESULT SetPixelShaderConstantB(UINT startRegister, const BOOL* constantData, UINT boolCount) override { return D3DERR_INVALIDCALL; }
    HRESULT GetPixelShaderConstantB(UINT startRegister, BOOL* constantData, UINT boolCount) override { return D3DERR_INVALIDCALL; }
    HRESULT DrawRectPatch(UINT handle, const float* numSegs, const D3DRECTPATCH_INFO* rectPatchInfo) override { return D3DERR_INVALIDCALL; }
    HRESULT DrawTriPatch(UINT handle, const float* numSegs, const D3DTRIPATCH_INFO* triPatchInfo) override { return D3DERR_INVALIDCALL; }
    HRESULT DeletePatch(UINT handle) override { return D3DERR_INVALIDCALL; }
    HRESULT CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query) override { return D3DERR_INVALIDCALL; }
};

// Answers every call of IDirect3DTexture9 with a failure (D3DERR_INVALIDCALL) or zero;
// tests override the calls they need. Not counted: AddRef and Release answer 1.
class cStubTexture : public IDirect3DTexture9 {
public:
    HRESULT QueryInterface(REFIID, void** out) override
    {
        if (out) {
            *out = nullptr;
        }
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetDevice(IDirect3DDevice9** device) override { return D3DERR_INVALIDCALL; }
    HRESULT SetPrivateData(REFGUID key, const void* data, DWORD size, DWORD flags) override { return D3DERR_INVALIDCALL; }
    HRESULT GetPrivateData(REFGUID key, void* data, DWORD* size) override { return D3DERR_INVALIDCALL; }
    HRESULT FreePrivateData(REFGUID key) override { return D3DERR_INVALIDCALL; }
    DWORD SetPriority(DWORD priority) override { return DWORD{}; }
    DWORD GetPriority() override { return DWORD{}; }
    void PreLoad() override {}
    D3DRESOURCETYPE GetType() override { return D3DRESOURCETYPE{}; }
    DWORD SetLOD(DWORD lodNew) override { return DWORD{}; }
    DWORD GetLOD() override { return DWORD{}; }
    DWORD GetLevelCount() override { return DWORD{}; }
    HRESULT SetAutoGenFilterType(D3DTEXTUREFILTERTYPE filterType) override { return D3DERR_INVALIDCALL; }
    D3DTEXTUREFILTERTYPE GetAutoGenFilterType() override { return D3DTEXTUREFILTERTYPE{}; }
    void GenerateMipSubLevels() override {}
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override { return D3DERR_INVALIDCALL; }
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override { return D3DERR_INVALIDCALL; }
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) override { return D3DERR_INVALIDCALL; }
    HRESULT UnlockRect(UINT level) override { return D3DERR_INVALIDCALL; }
    HRESULT AddDirtyRect(const RECT* dirtyRect) override { return D3DERR_INVALIDCALL; }
};

} // namespace nJBGraphic4Test

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
