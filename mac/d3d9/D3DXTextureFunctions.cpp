// The vertex-format functions of D3DX, mipmap filtering of whole textures
// and saving surfaces as BMP or DDS files.

#include "mac/include/D3DXSurfaces.h"

#include "mac/d3d9/Device_Mac.h"
#include "mac/include/Win32Files.h"

#include <cstdio>
#include <vector>

namespace {

uint32_t FilterPixelBytes(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_R8G8B8:
        return 3;
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        return 4;
    case D3DFMT_A8:
    case D3DFMT_L8:
        return 1;
    default:
        return 0;
    }
}

// Rebuilds one level from the level above it: each pixel is the truncated
// mean of a 2 x 2 block, channel by channel; along a source dimension of 1
// the neighbour in that direction is the pixel itself.
void BoxFilterLevel(const D3DLOCKED_RECT& source, UINT sourceWidth, UINT sourceHeight, const D3DLOCKED_RECT& target,
                    UINT width, UINT height, uint32_t pixelBytes)
{
    const uint8_t* from = static_cast<const uint8_t*>(source.pBits);
    uint8_t* to = static_cast<uint8_t*>(target.pBits);
    for (UINT y = 0; y < height; ++y) {
        const UINT row0 = sourceHeight > 1 ? 2 * y : 0;
        const UINT row1 = sourceHeight > 1 ? 2 * y + 1 : 0;
        for (UINT x = 0; x < width; ++x) {
            const UINT column0 = sourceWidth > 1 ? 2 * x : 0;
            const UINT column1 = sourceWidth > 1 ? 2 * x + 1 : 0;
            for (uint32_t channel = 0; channel < pixelBytes; ++channel) {
                const auto at = [&](UINT row, UINT column) {
                    return static_cast<uint32_t>(
                        from[static_cast<size_t>(row) * source.Pitch + static_cast<size_t>(column) * pixelBytes +
                             channel]);
                };
                to[static_cast<size_t>(y) * target.Pitch + static_cast<size_t>(x) * pixelBytes + channel] =
                    static_cast<uint8_t>((at(row0, column0) + at(row0, column1) + at(row1, column0) +
                                          at(row1, column1)) >>
                                         2);
            }
        }
    }
}

// Rebuilds levels first + 1 to count - 1 of one chain; getLevel hands out a
// level's surface with a reference.
template <typename GetLevel>
HRESULT FilterLevelChain(UINT first, UINT count, GetLevel getLevel)
{
    for (UINT level = first + 1; level < count; ++level) {
        IDirect3DSurface9* above = nullptr;
        IDirect3DSurface9* below = nullptr;
        HRESULT result = getLevel(level - 1, &above);
        if (SUCCEEDED(result))
            result = getLevel(level, &below);
        D3DSURFACE_DESC aboveDesc{};
        D3DSURFACE_DESC belowDesc{};
        if (SUCCEEDED(result))
            result = above->GetDesc(&aboveDesc);
        if (SUCCEEDED(result))
            result = below->GetDesc(&belowDesc);
        const uint32_t pixelBytes = SUCCEEDED(result) ? FilterPixelBytes(aboveDesc.Format) : 0;
        if (SUCCEEDED(result) && (pixelBytes == 0 || belowDesc.Format != aboveDesc.Format))
            result = D3DERR_INVALIDCALL;
        D3DLOCKED_RECT sourceLock{};
        D3DLOCKED_RECT targetLock{};
        bool sourceLocked = false;
        if (SUCCEEDED(result)) {
            result = above->LockRect(&sourceLock, nullptr, D3DLOCK_READONLY);
            sourceLocked = SUCCEEDED(result);
        }
        if (SUCCEEDED(result))
            result = below->LockRect(&targetLock, nullptr, 0);
        if (SUCCEEDED(result)) {
            BoxFilterLevel(sourceLock, aboveDesc.Width, aboveDesc.Height, targetLock, belowDesc.Width,
                           belowDesc.Height, pixelBytes);
            below->UnlockRect();
        }
        if (sourceLocked)
            above->UnlockRect();
        if (below)
            below->Release();
        if (above)
            above->Release();
        if (FAILED(result))
            return result;
    }
    return D3D_OK;
}

void PutLE16(std::vector<uint8_t>& bytes, uint32_t value)
{
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

void PutLE32(std::vector<uint8_t>& bytes, uint32_t value)
{
    PutLE16(bytes, value & 0xFFFF);
    PutLE16(bytes, value >> 16);
}

std::vector<uint8_t> BitmapFileBytes(const D3DLOCKED_RECT& locked, UINT width, UINT height)
{
    const size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    const size_t imageBytes = rowBytes * height;
    std::vector<uint8_t> bytes;
    bytes.reserve(54 + imageBytes);
    PutLE16(bytes, 0x4D42);
    PutLE32(bytes, static_cast<uint32_t>(54 + imageBytes));
    PutLE16(bytes, 0);
    PutLE16(bytes, 0);
    PutLE32(bytes, 54);
    PutLE32(bytes, 40);
    PutLE32(bytes, width);
    PutLE32(bytes, height);
    PutLE16(bytes, 1);
    PutLE16(bytes, 24);
    for (int word = 0; word < 6; ++word)
        PutLE32(bytes, 0);
    for (UINT row = height; row-- > 0;) {
        const uint8_t* pixels = static_cast<const uint8_t*>(locked.pBits) + static_cast<size_t>(row) * locked.Pitch;
        for (UINT column = 0; column < width; ++column) {
            bytes.push_back(pixels[column * 4]);
            bytes.push_back(pixels[column * 4 + 1]);
            bytes.push_back(pixels[column * 4 + 2]);
        }
        for (size_t pad = static_cast<size_t>(width) * 3; pad < rowBytes; ++pad)
            bytes.push_back(0);
    }
    return bytes;
}

std::vector<uint8_t> DDSFileBytes(const D3DLOCKED_RECT& locked, UINT width, UINT height)
{
    std::vector<uint8_t> bytes;
    PutLE32(bytes, 0x20534444);
    std::vector<uint32_t> header(31, 0);
    header[0] = 124;
    header[1] = 0x1006;
    header[2] = height;
    header[3] = width;
    // The pixel format starts at word 18: size, flags, four-character code.
    header[18] = 32;
    header[19] = 4;
    header[20] = D3DFMT_DXT1;
    for (const uint32_t word : header)
        PutLE32(bytes, word);
    // Block rows are taken at the lock's pitch, so that a lock of part of
    // the surface never reads past its own rows.
    const size_t rowBytes = static_cast<size_t>((width + 3) / 4) * 8;
    for (UINT blockRow = 0; blockRow < (height + 3) / 4; ++blockRow) {
        const uint8_t* bits = static_cast<const uint8_t*>(locked.pBits) + static_cast<size_t>(blockRow) * locked.Pitch;
        bytes.insert(bytes.end(), bits, bits + rowBytes);
    }
    return bytes;
}

} // namespace

UINT D3DXGetFVFVertexSize(DWORD fvf)
{
    UINT size = 0;
    if (fvf & D3DFVF_XYZ)
        size += 12;
    if (fvf & D3DFVF_XYZRHW)
        size += 16;
    if (fvf & D3DFVF_NORMAL)
        size += 12;
    if (fvf & D3DFVF_DIFFUSE)
        size += 4;
    if (fvf & D3DFVF_SPECULAR)
        size += 4;
    static constexpr UINT kSetBytes[4] = {8, 12, 16, 4};
    const UINT sets = (fvf >> 8) & 0xF;
    for (UINT set = 0; set < sets; ++set)
        size += kSetBytes[(fvf >> (16 + 2 * set)) & 3];
    return size;
}

HRESULT D3DXDeclaratorFromFVF(DWORD fvf, D3DVERTEXELEMENT9* declaration)
{
    if (!declaration)
        return D3DERR_INVALIDCALL;
    const std::vector<D3DVERTEXELEMENT9> elements = IDirect3DDevice_Mac::DeclaratorFromFVF(fvf);
    if (elements.size() >= 66)
        return D3DXERR_INVALIDMESH;
    for (size_t index = 0; index < elements.size(); ++index)
        declaration[index] = elements[index];
    return D3D_OK;
}

HRESULT D3DXFilterTexture(IDirect3DBaseTexture9* texture, const PALETTEENTRY* /*palette*/, UINT srcLevel,
                          DWORD /*filter*/)
{
    if (!texture)
        return D3DERR_INVALIDCALL;
    const UINT first = srcLevel == D3DX_DEFAULT ? 0 : srcLevel;
    const UINT count = texture->GetLevelCount();
    const D3DRESOURCETYPE type = texture->GetType();
    if (type == D3DRTYPE_TEXTURE) {
        IDirect3DTexture9* flat = static_cast<IDirect3DTexture9*>(texture);
        return FilterLevelChain(first, count,
                                [flat](UINT level, IDirect3DSurface9** out) { return flat->GetSurfaceLevel(level, out); });
    }
    if (type == D3DRTYPE_CUBETEXTURE) {
        IDirect3DCubeTexture9* cube = static_cast<IDirect3DCubeTexture9*>(texture);
        for (int face = 0; face < 6; ++face) {
            const HRESULT result = FilterLevelChain(first, count, [cube, face](UINT level, IDirect3DSurface9** out) {
                return cube->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(face), level, out);
            });
            if (FAILED(result))
                return result;
        }
        return D3D_OK;
    }
    return D3DERR_INVALIDCALL;
}

HRESULT D3DXSaveSurfaceToFile(LPCSTR destFile, D3DXIMAGE_FILEFORMAT destFormat, IDirect3DSurface9* srcSurface,
                               const PALETTEENTRY* /*srcPalette*/, const RECT* srcRect)
{
    if (!destFile || !srcSurface)
        return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC desc{};
    if (FAILED(srcSurface->GetDesc(&desc)))
        return D3DERR_INVALIDCALL;
    const bool bitmap = destFormat == D3DXIFF_BMP && desc.Format == D3DFMT_X8R8G8B8;
    const bool dds = destFormat == D3DXIFF_DDS && desc.Format == D3DFMT_DXT1;
    if (!bitmap && !dds)
        return D3DERR_INVALIDCALL;
    const RECT whole{0, 0, static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height)};
    const RECT area = srcRect ? *srcRect : whole;
    if (area.right <= area.left || area.bottom <= area.top)
        return D3DERR_INVALIDCALL;
    D3DLOCKED_RECT locked{};
    const HRESULT lockResult = srcSurface->LockRect(&locked, srcRect ? &area : nullptr, D3DLOCK_READONLY);
    if (FAILED(lockResult))
        return lockResult;
    const UINT width = static_cast<UINT>(area.right - area.left);
    const UINT height = static_cast<UINT>(area.bottom - area.top);
    const std::vector<uint8_t> bytes = bitmap ? BitmapFileBytes(locked, width, height) : DDSFileBytes(locked, width, height);
    srcSurface->UnlockRect();

    FILE* file = nCRT::fopen(destFile, "wb");
    if (!file)
        return D3DERR_INVALIDCALL;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    return written && closed ? D3D_OK : D3DERR_INVALIDCALL;
}
