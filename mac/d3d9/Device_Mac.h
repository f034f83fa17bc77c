#pragma once

// The emulated Direct3D device: IDirect3DDevice9 on one GL context. Its
// record is what every part of the emulation reads and writes: the creation
// parameters, the surfaces, the vertex input, the textures and samplers, the
// render states with their GL mirror, the transforms and lights, the shaders
// and the GL context with its extension switches.

#include "mac/glservices/GLServices.h"
#include "mac/include/Direct3D9.h"
#include "platform/PlatformAGL.h"
#include "platform/PlatformGL.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class IDirect3D_Mac;
class IDirect3DSurface_Mac;
class IDirect3DBaseTexture_Mac;
class IDirect3DIndexBuffer_Mac;
class IDirect3DSwapChain_Mac;

namespace nPlatform {
struct Window;
}

// Sizes of the device's tables.
constexpr uint32_t kSamplerSlots = 21;
constexpr uint32_t kSamplerStateSlots = 14;
constexpr uint32_t kTextureStages = 8;
constexpr uint32_t kStageStateSlots = 33;
constexpr uint32_t kWorldMatrices = 32;
constexpr uint32_t kLightSlots = 192;
constexpr uint32_t kGLLights = 8;
constexpr uint32_t kShaderConstants = 1024;
constexpr uint32_t kAttribStreams = 13;
// A light slot that holds no light, and a GL light that holds none.
constexpr int32_t kNoLight = -1000;
// A palette is 256 entries of 4 bytes.
constexpr uint32_t kPaletteEntries = 256;
// currentPalette when none is selected.
constexpr uint16_t kNoPalette = 0xFFFF;


// The render states kept in GL's terms, where the draw path reads them.
struct RenderStateMirror {
    uint8_t alphaBlendEnable = 0;
    uint8_t alphaTestEnable = 0;
    GLenum alphaFunc = GL_ALWAYS;
    float alphaRef = 0.0f;
    GLenum srcBlend = GL_ONE;
    GLenum destBlend = GL_ZERO;
    // GL_CW, GL_CCW, or 0 without culling.
    GLenum cullFrontFace = 0;
    uint8_t lightingEnable = 0;
    uint8_t glLightingOn = 0;
    uint8_t fogEnable = 0;
    float fogColor[4] = {};
    D3DCOLOR textureFactor = 0xFFFFFFFFu;
    uint8_t zEnable = 1;
    GLenum zFunc = GL_LEQUAL;
    uint8_t zWriteEnable = 1;
    uint8_t recordingStateBlock = 0;
    uint8_t stencilEnable = 0;
    GLenum stencilFail = GL_KEEP;
    GLenum stencilZFail = GL_KEEP;
    GLenum stencilPass = GL_KEEP;
    GLenum stencilFunc = GL_ALWAYS;
    GLint stencilRef = 0;
    GLuint stencilMask = 0xFFFFFFFFu;
    GLuint stencilWriteMask = 0xFFFFFFFFu;
    uint8_t softwareVertexProcessing = 0;
    uint8_t scissorTestEnable = 0;
};

// A colour word 0xRRGGBBAA as four floats red, green, blue, alpha, each
// channel / 255.
void ColourWordToFloats(D3DCOLOR colour, float out[4]);

class IDirect3DDevice_Mac : public IUnknown_Mac, public IDirect3DDevice9 {
public:
    IDirect3DDevice_Mac();
    ~IDirect3DDevice_Mac() override;

    // Stores the parameters, sets the display, makes the GL context, the
    // back buffer and the automatic depth surface, and reads the GL
    // extensions. D3D_OK or the failure of the context.
    HRESULT InitDevice(IDirect3D_Mac* creator, UINT adapterIndex, D3DDEVTYPE type, HWND focus, DWORD behavior,
                       const D3DPRESENT_PARAMETERS* parameters);

    // ---- IUnknown --------------------------------------------------------------------
    // Answers D3D_OK and writes nothing.
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // ---- IDirect3DDevice9 --------------------------------------------------------------
    HRESULT TestCooperativeLevel() override;
    UINT GetAvailableTextureMem() override;
    HRESULT EvictManagedResources() override;
    HRESULT GetDirect3D(IDirect3D9** out) override;
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
    HRESULT GetDisplayMode(UINT swapChainIndex, D3DDISPLAYMODE* mode) override;
    HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) override;
    HRESULT SetCursorProperties(UINT xHotSpot, UINT yHotSpot, IDirect3DSurface9* cursorBitmap) override;
    void SetCursorPosition(int x, int y, DWORD flags) override;
    BOOL ShowCursor(BOOL show) override;
    HRESULT CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* parameters, IDirect3DSwapChain9** out) override;
    HRESULT GetSwapChain(UINT swapChainIndex, IDirect3DSwapChain9** out) override;
    UINT GetNumberOfSwapChains() override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override;
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                    const RGNDATA* dirtyRegion) override;
    HRESULT GetBackBuffer(UINT swapChainIndex, UINT backBufferIndex, D3DBACKBUFFER_TYPE type,
                          IDirect3DSurface9** out) override;
    HRESULT GetRasterStatus(UINT swapChainIndex, D3DRASTER_STATUS* status) override;
    HRESULT SetDialogBoxMode(BOOL enable) override;
    void SetGammaRamp(UINT swapChainIndex, DWORD flags, const D3DGAMMARAMP* ramp) override;
    void GetGammaRamp(UINT swapChainIndex, D3DGAMMARAMP* ramp) override;
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, HANDLE* sharedHandle) override;
    HRESULT CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage, D3DFORMAT format,
                                D3DPOOL pool, IDirect3DVolumeTexture9** texture, HANDLE* sharedHandle) override;
    HRESULT CreateCubeTexture(UINT edgeLength, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DCubeTexture9** texture, HANDLE* sharedHandle) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvfCode, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                               HANDLE* sharedHandle) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DIndexBuffer9** buffer,
                              HANDLE* sharedHandle) override;
    HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                               DWORD multisampleQuality, BOOL lockable, IDirect3DSurface9** surface,
                               HANDLE* sharedHandle) override;
    HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                      DWORD multisampleQuality, BOOL discard, IDirect3DSurface9** surface,
                                      HANDLE* sharedHandle) override;
    HRESULT UpdateSurface(IDirect3DSurface9* sourceSurface, const RECT* sourceRect,
                          IDirect3DSurface9* destinationSurface, const POINT* destPoint) override;
    HRESULT UpdateTexture(IDirect3DBaseTexture9* sourceTexture, IDirect3DBaseTexture9* destinationTexture) override;
    HRESULT GetRenderTargetData(IDirect3DSurface9* source, IDirect3DSurface9* destination) override;
    HRESULT GetFrontBufferData(UINT swapChainIndex, IDirect3DSurface9* destSurface) override;
    HRESULT StretchRect(IDirect3DSurface9* sourceSurface, const RECT* sourceRect, IDirect3DSurface9* destSurface,
                        const RECT* destRect, D3DTEXTUREFILTERTYPE filter) override;
    HRESULT ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color) override;
    HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DSurface9** surface, HANDLE* sharedHandle) override;
    HRESULT SetRenderTarget(DWORD renderTargetIndex, IDirect3DSurface9* surface) override;
    HRESULT GetRenderTarget(DWORD renderTargetIndex, IDirect3DSurface9** out) override;
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** out) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT9* newViewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* out) override;
    HRESULT SetMaterial(const D3DMATERIAL9* newMaterial) override;
    HRESULT GetMaterial(D3DMATERIAL9* out) override;
    HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override;
    HRESULT GetLight(DWORD index, D3DLIGHT9* light) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    HRESULT GetLightEnable(DWORD index, BOOL* enable) override;
    HRESULT SetClipPlane(DWORD index, const float* plane) override;
    HRESULT GetClipPlane(DWORD index, float* plane) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE type, IDirect3DStateBlock9** stateBlock) override;
    HRESULT BeginStateBlock() override;
    HRESULT EndStateBlock(IDirect3DStateBlock9** stateBlock) override;
    HRESULT SetClipStatus(const D3DCLIPSTATUS9* clipStatus) override;
    HRESULT GetClipStatus(D3DCLIPSTATUS9* clipStatus) override;
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT ValidateDevice(DWORD* numPasses) override;
    HRESULT SetPaletteEntries(UINT paletteNumber, const PALETTEENTRY* entries) override;
    HRESULT GetPaletteEntries(UINT paletteNumber, PALETTEENTRY* entries) override;
    HRESULT SetCurrentTexturePalette(UINT paletteNumber) override;
    HRESULT GetCurrentTexturePalette(UINT* paletteNumber) override;
    HRESULT SetScissorRect(const RECT* rect) override;
    HRESULT GetScissorRect(RECT* rect) override;
    HRESULT SetSoftwareVertexProcessing(BOOL software) override;
    BOOL GetSoftwareVertexProcessing() override;
    HRESULT SetNPatchMode(float segments) override;
    float GetNPatchMode() override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE primitiveType, UINT startVertex, UINT primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE primitiveType, INT baseVertexIndex, UINT minVertexIndex,
                                 UINT numVertices, UINT startIndex, UINT primitiveCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE primitiveType, UINT primitiveCount, const void* vertexStreamZeroData,
                            UINT vertexStreamZeroStride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE primitiveType, UINT minVertexIndex, UINT numVertices,
                                   UINT primitiveCount, const void* indexData, D3DFORMAT indexDataFormat,
                                   const void* vertexStreamZeroData, UINT vertexStreamZeroStride) override;
    HRESULT ProcessVertices(UINT sourceStartIndex, UINT destIndex, UINT vertexCount, IDirect3DVertexBuffer9* destBuffer,
                            IDirect3DVertexDeclaration9* vertexDecl, DWORD flags) override;
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* vertexElements,
                                    IDirect3DVertexDeclaration9** declaration) override;
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override;
    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) override;
    HRESULT SetFVF(DWORD fvfCode) override;
    HRESULT GetFVF(DWORD* fvfCode) override;
    HRESULT CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) override;
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override;
    HRESULT GetVertexShader(IDirect3DVertexShader9** shader) override;
    HRESULT SetVertexShaderConstantF(UINT startRegister, const float* constantData, UINT vector4fCount) override;
    HRESULT GetVertexShaderConstantF(UINT startRegister, float* constantData, UINT vector4fCount) override;
    HRESULT SetVertexShaderConstantI(UINT startRegister, const int* constantData, UINT vector4iCount) override;
    HRESULT GetVertexShaderConstantI(UINT startRegister, int* constantData, UINT vector4iCount) override;
    HRESULT SetVertexShaderConstantB(UINT startRegister, const BOOL* constantData, UINT boolCount) override;
    HRESULT GetVertexShaderConstantB(UINT startRegister, BOOL* constantData, UINT boolCount) override;
    HRESULT SetStreamSource(UINT streamNumber, IDirect3DVertexBuffer9* streamData, UINT offsetInBytes,
                            UINT stride) override;
    HRESULT GetStreamSource(UINT streamNumber, IDirect3DVertexBuffer9** streamData, UINT* offsetInBytes,
                            UINT* stride) override;
    HRESULT SetStreamSourceFreq(UINT streamNumber, UINT setting) override;
    HRESULT GetStreamSourceFreq(UINT streamNumber, UINT* setting) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* indexData) override;
    HRESULT GetIndices(IDirect3DIndexBuffer9** indexData) override;
    HRESULT CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) override;
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
    HRESULT GetPixelShader(IDirect3DPixelShader9** shader) override;
    HRESULT SetPixelShaderConstantF(UINT startRegister, const float* constantData, UINT vector4fCount) override;
    HRESULT GetPixelShaderConstantF(UINT startRegister, float* constantData, UINT vector4fCount) override;
    HRESULT SetPixelShaderConstantI(UINT startRegister, const int* constantData, UINT vector4iCount) override;
    HRESULT GetPixelShaderConstantI(UINT startRegister, int* constantData, UINT vector4iCount) override;
    HRESULT SetPixelShaderConstantB(UINT startRegister, const BOOL* constantData, UINT boolCount) override;
    HRESULT GetPixelShaderConstantB(UINT startRegister, BOOL* constantData, UINT boolCount) override;
    HRESULT DrawRectPatch(UINT handle, const float* numSegs, const D3DRECTPATCH_INFO* rectPatchInfo) override;
    HRESULT DrawTriPatch(UINT handle, const float* numSegs, const D3DTRIPATCH_INFO* triPatchInfo) override;
    HRESULT DeletePatch(UINT handle) override;
    HRESULT CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query) override;

    // ---- Texture units ------------------------------------------------------------------
    // Makes unit active (and client-active) when it differs and the GL has it.
    void SelectTextureUnit(uint32_t unit);
    // Binds name to target on the active unit unless the shadow holds it
    // already (force binds anyway); other targets are ignored.
    void BindUnitTexture(GLenum target, GLuint name, bool force);
    // The name the active unit's shadow holds for target, 0 for others.
    GLuint BoundUnitTexture(GLenum target) const;
    // Clears name from every unit shadow and deletes it.
    void ForgetTexture(GLuint name);
    // Enables or disables a texture target or coordinate generation when the
    // shadow's flag differs.
    void SetUnitEnable(TextureUnitShadow& shadow, GLenum capability, bool on);

    // ---- Transforms and lights ------------------------------------------------------------
    // Loads light index into its GL light, positions and directions through
    // the view; nothing for a light without an enabled GL light.
    void UploadLight(uint32_t index);
    // Makes the stage's texture coordinate set, generation and texture
    // matrix those of its stage states and texture transform.
    void ApplyTexCoordState(uint32_t stage);

    // ---- States and drawing ----------------------------------------------------------------
    // Makes GL's colour material follow D3DRS_COLORVERTEX and the four
    // material sources.
    void ApplyColourMaterial();
    // Turns the stored stage and sampler states and textures into each GL
    // unit's target, binding, texture parameters and combiner.
    void SetUpTextureStages();
    // The set-up of every draw: the texture stages, GL lighting and the
    // vertex constants still to upload.
    void PrepareDrawState();
    // Binds the streams to the fixed-function arrays or to the vertex
    // program's attributes, with baseVertex in the pointers. D3D_OK with
    // *pretransformed telling whether the vertices arrive transformed, or
    // D3DERR_INVALIDCALL when no stream has a layout.
    HRESULT BindVertexArrays(int32_t baseVertex, bool* pretransformed);
    // Pushes (on) or pops (off) the identity modelview and the window
    // projection that transformed vertices are drawn under, once per
    // change of the current context's mode.
    void SetPretransformedMode(bool on);
    // Sends the listed ranges of vertex constants to GL and empties the list.
    void UploadDirtyVSConstants();
    // Whether the bound declaration, FVF or stream 0's layout gives
    // transformed positions.
    bool InputIsPretransformed() const;

    // ---- Frames -------------------------------------------------------------------------
    // Clears the back buffer and the auxiliary buffers (colour 0, depth 1,
    // stencil 0) and makes drawBuffer the draw buffer again.
    void ClearAllBuffers();
    // The vertex elements of an FVF code, all on stream 0, ending with the
    // end marker.
    static std::vector<D3DVERTEXELEMENT9> DeclaratorFromFVF(DWORD fvfCode);
    // Adds [first, end) to the vertex constants still to upload, merged with
    // the ranges it overlaps or touches.
    void MarkVSConstantsDirty(uint32_t first, uint32_t end);
    // The surface of this emulation behind an interface pointer, or null.
    static IDirect3DSurface_Mac* SurfaceOf(IDirect3DSurface9* surface);

    // ---- Diagnostics --------------------------------------------------------------------
    // Writes texture units 0 and 1, blending, alpha test, the matrices and
    // lighting as GL holds them.
    void DumpGLState(FILE* out = stdout);
    // Writes count vertices by the elements of the bound vertex declaration.
    void DumpVertices(const void* vertices, uint32_t count, FILE* out = stdout);

    // ---- The record ---------------------------------------------------------------------

    // Creation parameters.
    IDirect3D_Mac* direct3D = nullptr;
    int32_t adapter = -1;
    D3DDEVTYPE deviceType = D3DDEVTYPE_HAL;
    HWND focusWindow = nullptr;
    DWORD behaviorFlags = 0;
    D3DPRESENT_PARAMETERS presentParameters{};

    // Fixed-function state.
    D3DVIEWPORT9 viewport{};
    D3DMATERIAL9 material{};
    float clipPlaneValue = 0.0f;

    // Surfaces; each holds a reference.
    IDirect3DSurface_Mac* backBuffer = nullptr;
    IDirect3DSurface_Mac* renderTarget = nullptr;
    IDirect3DSurface_Mac* depthStencil = nullptr;

    // Vertex input. The index buffer holds no reference; the streams do.
    IDirect3DIndexBuffer_Mac* indexBuffer = nullptr;
    int32_t arrayBaseVertex = 0;
    IDirect3DVertexBuffer9* streamBuffer[2] = {};
    UINT streamStride[2] = {};
    UINT streamOffset[2] = {};
    DWORD fvf = 0;

    // Textures and samplers: entries 0 to 15 are the pixel samplers, 16 to
    // 20 the displacement-map sampler and the four vertex samplers, which
    // are never bound. Every entry holds a reference. Index 0 of the state
    // tables has no meaning.
    IDirect3DBaseTexture_Mac* textures[kSamplerSlots] = {};
    DWORD samplerStates[kSamplerSlots][kSamplerStateSlots] = {};
    DWORD stageStates[kTextureStages][kStageStateSlots] = {};
    TextureUnitShadow unitShadow[kTextureStages];
    uint8_t stageActive[kTextureStages] = {};
    uint32_t stageTexCoordSet[kTextureStages] = {};
    // GL_MAX_TEXTURE_UNITS, at most kTextureStages.
    uint32_t textureUnitCount = 0;
    uint32_t activeUnit = 0;
    uint8_t vertexProgramEnabled = 0;

    // Render states.
    std::map<uint32_t, uint32_t> renderStates;
    RenderStateMirror renderStateMirror;
    RECT scissorRect{};
    // Whether each context's matrix stacks hold the pretransformed matrices.
    std::map<AGLContext, uint8_t> pretransformedMode;

    // Transforms and lights.
    D3DMATRIX view;
    D3DMATRIX projection;
    D3DMATRIX world;
    D3DMATRIX windowOrtho;
    D3DMATRIX worldMatrices[kWorldMatrices];
    D3DMATRIX textureMatrices[kTextureStages];
    D3DLIGHT9 lights[kLightSlots] = {};
    int32_t lightSlot[kLightSlots];
    int32_t glLightOwner[kGLLights];
    // GL_MAX_LIGHTS, at most kGLLights.
    uint32_t glLightCount = 0;
    float ambient[4] = {};
    D3DCOLOR ambientColor = 0;
    uint8_t specularEnable = 0;

    // Limits read at creation.
    GLint maxElementsVertices = 0;
    GLint maxElementsIndices = 0;

    // Platform objects.
    nPlatform::Window* window = nullptr;
    uint8_t ownsWindow = 0;
    AGLContext context = nullptr;
    AGLPixelFormat pixelFormat = nullptr;
    // The GL buffer last made the draw and read buffer.
    GLenum drawBuffer = GL_BACK;

    // Shaders; each holds a reference.
    IDirect3DVertexDeclaration9* vertexDeclaration = nullptr;
    IDirect3DVertexShader9* vertexShader = nullptr;
    IDirect3DPixelShader9* pixelShader = nullptr;
    uint8_t arraysDirty = 1;
    uint8_t shaderArraysBound = 0;
    int32_t attribStream[kAttribStreams];
    float vsConstants[kShaderConstants][4] = {};
    float psConstants[kShaderConstants][4] = {};
    // The adapter's MaxVertexShaderConst, at most kShaderConstants.
    uint32_t vsConstantLimit = 0;
    // [first, end) ranges not uploaded yet.
    std::vector<std::pair<uint32_t, uint32_t>> dirtyVSConstantRanges;

    // Palettes of kPaletteEntries entries; at most 0xFFFF of them, the
    // number kNoPalette being "none".
    std::vector<std::unique_ptr<PALETTEENTRY[]>> palettes;
    uint16_t currentPalette = kNoPalette;
    // 2 for a renderer whose GL_RENDERER names "ATI", 1 for "NVIDIA",
    // 0xFFFF otherwise.
    uint32_t rendererClass = 0xFFFF;
    // Made on demand; holds no reference.
    IDirect3DSwapChain_Mac* swapChain = nullptr;
    // Vertex program text to GL program name.
    std::unordered_map<std::string, GLuint> programCache;

    // Extension switches.
    uint8_t hasAnisotropic = 0;
    uint8_t hasTransformHint = 0;
    uint8_t hasLodBias = 0;
    uint8_t useVBO = 0;
    uint8_t hasMirroredRepeat = 0;
    uint8_t hasMultisample = 0;
    uint8_t hasMultisampleFilterHint = 0;
    uint8_t hasTextureCompression = 0;
    uint8_t hasTextureRectangle = 0;
    uint8_t useFlushVBO = 0;
    // GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, 1 without the extension.
    float anisotropyLimit = 1.0f;

private:
    HRESULT CreateContext();
    void DestroyContext();
    // Whether the second auxiliary buffer is wanted at this size.
    bool WantsSecondAuxBuffer(UINT width, UINT height) const;
    // Asks the shell for the display mode and window of the parameters.
    void ApplyDisplay(const D3DPRESENT_PARAMETERS& parameters) const;
    // The window-port size a windowed zero width or height stands for.
    void ResolveWindowedSize(D3DPRESENT_PARAMETERS* parameters, HWND window) const;
    // Rebuilds windowOrtho for the back-buffer size through GL's projection.
    void BuildWindowOrtho(UINT width, UINT height);
    void ReadExtensions();
    // Makes a kind-1 surface of the device; the out parameter gets its
    // interface.
    HRESULT MakeSurface(UINT width, UINT height, D3DFORMAT format, DWORD usage, IDirect3DSurface9** out);
    // Makes palette index exist; new tables are filled with 0xFF bytes.
    HRESULT GrowPalettes(UINT index);
    // Part of the stage set-up: the sampler's filters, anisotropy, base
    // level and wrap modes as the texture's parameters.
    void ApplySamplerStates(uint32_t unit, IDirect3DBaseTexture_Mac* texture);
    // Part of the stage set-up: the unit's environment mode, colour
    // and alpha combiners and constant colour.
    void ApplyStageCombiner(uint32_t unit);
    // Draws transformed vertices one by one: count vertices, the n-th being
    // vertex firstVertex + n or, with indices, firstVertex + indices[n], read
    // from the streams locked over vertexCount vertices from lockVertex.
    HRESULT DrawPretransformed(GLenum mode, uint32_t count, int64_t firstVertex, const uint16_t* indices,
                               int64_t lockVertex, uint32_t vertexCount);
    // Drops the references of the records the device holds.
    void ReleaseHeldObjects();
};

// Whether GL accepts a negative fog start; found out at device creation.
bool NegativeFogStartWorks();

// The 1 x 1 white texture stages without a texture sample; made with the
// context.
GLuint WhiteTextureName();
