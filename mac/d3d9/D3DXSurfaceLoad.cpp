// Loading surfaces from memory and from other surfaces: format conversion
// to A8R8G8B8 on the processor, A1R5G5B5 packing, DXT1 compression through
// the GL driver, DXT compression between surfaces with libsquish, point
// sampling and the filtered resize.

#include "mac/include/D3DXSurfaces.h"

#include "mac/d3d9/D3DFormats.h"
#include "mac/d3d9/DXTDecompress.h"
#include "platform/PlatformGL.h"

#include <squish.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Formats whose pixels differ only in what an unused field means: their data
// is copied unchanged.
bool SameLayout(D3DFORMAT a, D3DFORMAT b)
{
    if (a == b)
        return true;
    const D3DFORMAT pairs[][2] = {
        {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8},
        {D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5},
        {D3DFMT_A4R4G4B4, D3DFMT_X4R4G4B4},
        {D3DFMT_A8, D3DFMT_L8},
    };
    for (const auto& pair : pairs) {
        if ((a == pair[0] && b == pair[1]) || (a == pair[1] && b == pair[0]))
            return true;
    }
    return false;
}

bool IsARGB32(D3DFORMAT format)
{
    return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8;
}

// Bytes per pixel of loaded data: a DXT1 source counts 2 and the other DXT
// formats 4.
uint32_t LoadPixelSize(D3DFORMAT format, bool* compressed)
{
    *compressed = IsDXTFormat(format);
    if (format == D3DFMT_DXT1)
        return 2;
    if (*compressed)
        return 4;
    return FormatPixelSize(format);
}

// Pixel data on its way to the destination.
struct LoadImage {
    const uint8_t* bits = nullptr;
    UINT pitch = 0;
    UINT width = 0;
    UINT height = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    uint32_t pixelSize = 0;
    bool compressed = false;
    // Set when the data is ours rather than the caller's.
    std::vector<uint8_t> owned;

    void Own(std::vector<uint8_t> bytes, UINT rowPitch, D3DFORMAT newFormat)
    {
        owned = std::move(bytes);
        bits = owned.data();
        pitch = rowPitch;
        format = newFormat;
        pixelSize = LoadPixelSize(newFormat, &compressed);
    }
};

bool ConvertsToARGB(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_R8G8B8:
    case D3DFMT_A2R10G10B10:
    case D3DFMT_A8P8:
    case D3DFMT_P8:
    case D3DFMT_DXT1:
    case D3DFMT_DXT3:
    case D3DFMT_DXT5:
        return true;
    default:
        return format >= D3DFMT_R5G6B5 && format <= D3DFMT_X8B8G8R8;
    }
}

uint32_t LoadRead16(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8);
}

uint32_t LoadRead32(const uint8_t* bytes)
{
    return LoadRead16(bytes) | (LoadRead16(bytes + 2) << 16);
}

void LoadWrite32(uint8_t* bytes, uint32_t value)
{
    for (int shift = 0; shift < 4; ++shift)
        bytes[shift] = static_cast<uint8_t>(value >> (8 * shift));
}

uint32_t PaletteColour(const PALETTEENTRY& entry)
{
    return (static_cast<uint32_t>(entry.peRed) << 16) | (static_cast<uint32_t>(entry.peGreen) << 8) | entry.peBlue;
}

// One pixel of an uncompressed format as 0xAARRGGBB, without bit
// replication.
uint32_t PixelToARGB(D3DFORMAT format, const uint8_t* pixel, const PALETTEENTRY* palette)
{
    switch (format) {
    case D3DFMT_R8G8B8:
        return 0xFF000000u | (static_cast<uint32_t>(pixel[2]) << 16) | (static_cast<uint32_t>(pixel[1]) << 8) |
               pixel[0];
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        return LoadRead32(pixel);
    case D3DFMT_R5G6B5: {
        const uint32_t c = LoadRead16(pixel);
        return 0xFF000000u | ((c >> 11) << 19) | ((c & 0x7E0) << 5) | ((c & 0x1F) << 3);
    }
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: {
        const uint32_t c = LoadRead16(pixel);
        return ((c & 0x8000) ? 0xFF000000u : 0) | (((c >> 10) & 0x1F) << 19) | ((c & 0x3E0) << 6) | ((c & 0x1F) << 3);
    }
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4: {
        const uint32_t c = LoadRead16(pixel);
        return ((c & 0xF000) << 16) | ((c & 0xF00) << 12) | ((c & 0xF0) << 8) | ((c & 0xF) << 4);
    }
    case D3DFMT_R3G3B2: {
        const uint32_t c = pixel[0];
        return 0xFF000000u | ((c >> 5) << 21) | ((c & 0x1C) << 11) | ((c & 3) << 6);
    }
    case D3DFMT_A8:
        return static_cast<uint32_t>(pixel[0]) << 24;
    case D3DFMT_A8R3G3B2: {
        const uint32_t c = LoadRead16(pixel);
        return ((c >> 5) << 21) | ((c & 0x1C) << 11) | ((c & 3) << 6);
    }
    case D3DFMT_A2B10G10R10: {
        const uint32_t c = LoadRead32(pixel);
        return (c & 0xC0000000u) | ((c >> 22) & 0xFF) | ((c & 0xFF000) >> 4) | ((c & 0x3FC) << 14);
    }
    case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8: {
        const uint32_t c = LoadRead32(pixel);
        return (c & 0xFF00FF00u) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF);
    }
    case D3DFMT_A2R10G10B10: {
        const uint32_t c = LoadRead32(pixel);
        return (c & 0xC0000000u) | ((c & 0x3FC00000u) >> 6) | ((c & 0xFF000) >> 4) | ((c >> 2) & 0xFF);
    }
    case D3DFMT_A8P8: {
        const uint32_t c = LoadRead16(pixel);
        return ((c >> 8) << 24) | PaletteColour(palette[c & 0xFF]);
    }
    case D3DFMT_P8:
        return (static_cast<uint32_t>(palette[pixel[0]].peFlags) << 24) | PaletteColour(palette[pixel[0]]);
    default:
        return 0;
    }
}

// Decodes DXT1, DXT3 or DXT5 blocks (block rows pitch bytes apart) into
// A8R8G8B8 rows of 4 x width bytes; images smaller than a block decode the
// part that exists.
std::vector<uint8_t> DecodeDXTToARGB(const LoadImage& image)
{
    const uint32_t width = image.width;
    const uint32_t height = image.height;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0);
    const size_t blockBytes = image.format == D3DFMT_DXT1 ? 8 : 16;
    for (uint32_t blockRow = 0; blockRow * 4 < height; ++blockRow) {
        for (uint32_t blockColumn = 0; blockColumn * 4 < width; ++blockColumn) {
            const uint8_t* block =
                image.bits + static_cast<size_t>(blockRow) * image.pitch + blockColumn * blockBytes;
            const uint8_t* colours = image.format == D3DFMT_DXT1 ? block : block + 8;
            uint32_t* out = &pixels[static_cast<size_t>(blockRow) * 4 * width + blockColumn * 4];
            const uint32_t columns = std::min<uint32_t>(4, width - blockColumn * 4);
            const uint32_t rows = std::min<uint32_t>(4, height - blockRow * 4);
            uint32_t palette[4];
            BuildColorPalette(colours, palette, image.format == D3DFMT_DXT1);
            ExpandColorIndices32(out, colours, width, columns, rows, palette);
            if (image.format == D3DFMT_DXT3)
                ApplyExplicitAlpha(out, block, width, columns, rows, 0x00FFFFFF);
            else if (image.format == D3DFMT_DXT5)
                DecodeAlpha3BitLinear(out, block, width, columns, rows, 0x00FFFFFF);
        }
    }
    std::vector<uint8_t> bytes(pixels.size() * 4);
    for (size_t index = 0; index < pixels.size(); ++index)
        LoadWrite32(&bytes[index * 4], pixels[index]);
    return bytes;
}

void ConvertToARGB(LoadImage& image, const PALETTEENTRY* palette)
{
    if (IsDXTFormat(image.format)) {
        image.Own(DecodeDXTToARGB(image), image.width * 4, D3DFMT_A8R8G8B8);
        return;
    }
    const uint32_t sourceSize = FormatPixelSize(image.format);
    std::vector<uint8_t> bytes(static_cast<size_t>(image.width) * image.height * 4);
    for (UINT row = 0; row < image.height; ++row) {
        const uint8_t* source = image.bits + static_cast<size_t>(row) * image.pitch;
        for (UINT column = 0; column < image.width; ++column)
            LoadWrite32(&bytes[(static_cast<size_t>(row) * image.width + column) * 4],
                    PixelToARGB(image.format, source + static_cast<size_t>(column) * sourceSize, palette));
    }
    image.Own(std::move(bytes), image.width * 4, D3DFMT_A8R8G8B8);
}

uint16_t PackA1R5G5B5(uint32_t c)
{
    return static_cast<uint16_t>(((c >> 9) & 0x7C00) | ((c >> 6) & 0x3E0) | ((c >> 3) & 0x1F) | ((c >> 31) << 15));
}

void ConvertARGBToA1R5G5B5(LoadImage& image)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(image.width) * image.height * 2);
    for (UINT row = 0; row < image.height; ++row) {
        for (UINT column = 0; column < image.width; ++column) {
            const uint16_t packed =
                PackA1R5G5B5(LoadRead32(image.bits + static_cast<size_t>(row) * image.pitch + column * 4u));
            const size_t at = (static_cast<size_t>(row) * image.width + column) * 2;
            bytes[at] = static_cast<uint8_t>(packed);
            bytes[at + 1] = static_cast<uint8_t>(packed >> 8);
        }
    }
    image.Own(std::move(bytes), image.width * 2, D3DFMT_A1R5G5B5);
}

// Compresses A8R8G8B8 or A1R5G5B5 data into DXT1 one 4 x 4 block at a time
// through the GL driver: each block is uploaded as a compressed texture and
// read back. Pixels beyond the image repeat its edge.
void CompressToDXT1ThroughGL(LoadImage& image)
{
    const bool wide = image.format == D3DFMT_A8R8G8B8 || image.format == D3DFMT_X8R8G8B8;
    const uint32_t texelBytes = wide ? 4 : 2;
    const uint32_t blocksAcross = (image.width + 3) / 4;
    const uint32_t blocksDown = (image.height + 3) / 4;
    std::vector<uint8_t> out(static_cast<size_t>(blocksAcross) * blocksDown * 8, 0);

    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_CLIENT_STORAGE_APPLE, 0);
    uint8_t block[16 * 4];
    for (uint32_t blockRow = 0; blockRow < blocksDown; ++blockRow) {
        for (uint32_t blockColumn = 0; blockColumn < blocksAcross; ++blockColumn) {
            for (uint32_t y = 0; y < 4; ++y) {
                const uint32_t row = std::min(blockRow * 4 + y, image.height - 1);
                for (uint32_t x = 0; x < 4; ++x) {
                    const uint32_t column = std::min(blockColumn * 4 + x, image.width - 1);
                    std::memcpy(&block[(y * 4 + x) * texelBytes],
                                image.bits + static_cast<size_t>(row) * image.pitch + column * texelBytes,
                                texelBytes);
                }
            }
            glTexImage2D(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 4, 4, 0, GL_BGRA,
                         wide ? GL_UNSIGNED_INT_8_8_8_8_REV : GL_UNSIGNED_SHORT_1_5_5_5_REV, block);
            glGetCompressedTexImageARB(GL_TEXTURE_2D, 0,
                                       &out[(static_cast<size_t>(blockRow) * blocksAcross + blockColumn) * 8]);
        }
    }
    glDeleteTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    image.Own(std::move(out), blocksAcross * 8, D3DFMT_DXT1);
}

// The data in a layout the destination takes.
HRESULT ConvertForDestination(LoadImage& image, D3DFORMAT destination, const PALETTEENTRY* palette)
{
    if (SameLayout(image.format, destination))
        return D3D_OK;
    if (IsARGB32(destination) && ConvertsToARGB(image.format)) {
        if ((image.format == D3DFMT_P8 || image.format == D3DFMT_A8P8) && !palette)
            return D3DERR_INVALIDCALL;
        ConvertToARGB(image, palette);
        return D3D_OK;
    }
    if (image.format == D3DFMT_A8R8G8B8 && destination == D3DFMT_A1R5G5B5) {
        ConvertARGBToA1R5G5B5(image);
        return D3D_OK;
    }
    if ((image.format == D3DFMT_A8R8G8B8 || image.format == D3DFMT_A1R5G5B5) && destination == D3DFMT_DXT1) {
        CompressToDXT1ThroughGL(image);
        return D3D_OK;
    }
    return D3DERR_INVALIDCALL;
}

// ---- Filtered resize ----------------------------------------------------------------------

struct ResizeContribution {
    uint32_t pixel;
    double weight;
};

double TriangleFilter(double t)
{
    t = std::fabs(t);
    return t < 1.0 ? 1.0 - t : 0.0;
}

// The source pixels and weights of each destination pixel along one
// dimension. Indices are mirrored at the edges and then clamped: a source
// of one or two pixels mirrors some indices to outside itself.
std::vector<std::vector<ResizeContribution>> ResizeContributions(uint32_t sourceSize, uint32_t destinationSize)
{
    const double scale = static_cast<double>(destinationSize) / sourceSize;
    const double width = scale < 1.0 ? 1.0 / scale : 1.0;
    const double filterScale = scale < 1.0 ? 1.0 / scale : 1.0;
    std::vector<std::vector<ResizeContribution>> lists(destinationSize);
    const int64_t n = sourceSize;
    for (uint32_t index = 0; index < destinationSize; ++index) {
        const double center = index / scale;
        const int64_t left = static_cast<int64_t>(std::ceil(center - width));
        const int64_t right = static_cast<int64_t>(std::floor(center + width));
        double sum = 0.0;
        for (int64_t j = left; j <= right; ++j) {
            const double weight = TriangleFilter((center - j) / filterScale) / filterScale;
            int64_t mirrored = j < 0 ? -j : (j >= n ? 2 * n - j - 1 : j);
            mirrored = std::min<int64_t>(std::max<int64_t>(mirrored, 0), n - 1);
            lists[index].push_back({static_cast<uint32_t>(mirrored), weight});
            sum += weight;
        }
        if (sum != 0.0) {
            for (ResizeContribution& contribution : lists[index])
                contribution.weight /= sum;
        }
    }
    return lists;
}

uint8_t ResizeChannel(const std::vector<ResizeContribution>& list, const uint8_t* base, size_t step, int shift)
{
    if (list.empty())
        return 0;
    const uint32_t first = (LoadRead32(base + list[0].pixel * step) >> shift) & 0xFF;
    bool allEqual = true;
    double sum = 0.0;
    for (const ResizeContribution& contribution : list) {
        const uint32_t value = (LoadRead32(base + contribution.pixel * step) >> shift) & 0xFF;
        allEqual = allEqual && value == first;
        sum += value * contribution.weight;
    }
    if (allEqual)
        return static_cast<uint8_t>(first);
    const double rounded = std::round(sum);
    return static_cast<uint8_t>(std::min(255.0, std::max(0.0, rounded)));
}

// Resizes 4-channel 8-bit pixels: a horizontal pass into a column of the
// source's height, then the vertical pass into the destination column.
std::vector<uint8_t> FilteredResize(const LoadImage& image, UINT width, UINT height)
{
    const auto across = ResizeContributions(image.width, width);
    const auto down = ResizeContributions(image.height, height);
    std::vector<uint8_t> out(static_cast<size_t>(width) * height * 4, 0);
    std::vector<uint8_t> column(static_cast<size_t>(image.height) * 4);
    for (UINT x = 0; x < width; ++x) {
        for (UINT y = 0; y < image.height; ++y) {
            uint32_t pixel = 0;
            for (int shift = 0; shift < 32; shift += 8)
                pixel |= static_cast<uint32_t>(
                             ResizeChannel(across[x], image.bits + static_cast<size_t>(y) * image.pitch, 4, shift))
                         << shift;
            LoadWrite32(&column[static_cast<size_t>(y) * 4], pixel);
        }
        for (UINT y = 0; y < height; ++y) {
            uint32_t pixel = 0;
            for (int shift = 0; shift < 32; shift += 8)
                pixel |= static_cast<uint32_t>(ResizeChannel(down[y], column.data(), 4, shift)) << shift;
            LoadWrite32(&out[(static_cast<size_t>(y) * width + x) * 4], pixel);
        }
    }
    return out;
}

// The data at the destination's size.
void ScaleImage(LoadImage& image, UINT width, UINT height, DWORD filter)
{
    const DWORD kind = filter & 0xFFFF;
    if ((kind == D3DX_FILTER_LINEAR || kind == D3DX_FILTER_TRIANGLE) && IsARGB32(image.format)) {
        image.Own(FilteredResize(image, width, height), width * 4, image.format);
        image.width = width;
        image.height = height;
        return;
    }
    const double sx = (kind & 1) ? 1.0 : static_cast<double>(image.width) / width;
    const double sy = (kind & 1) ? 1.0 : static_cast<double>(image.height) / height;
    const uint32_t size = image.pixelSize;
    std::vector<uint8_t> out(static_cast<size_t>(width) * height * size, 0);
    for (UINT y = 0; y < height; ++y) {
        const double sourceY = (y + 0.5) * sy;
        if (sourceY >= image.height)
            continue;
        for (UINT x = 0; x < width; ++x) {
            const double sourceX = (x + 0.5) * sx;
            if (sourceX >= image.width)
                continue;
            std::memcpy(&out[(static_cast<size_t>(y) * width + x) * size],
                        image.bits + static_cast<size_t>(sourceY) * image.pitch + static_cast<size_t>(sourceX) * size,
                        size);
        }
    }
    image.Own(std::move(out), width * size, image.format);
    image.width = width;
    image.height = height;
}

// The rows into the locked destination.
void CopyRows(const LoadImage& image, const D3DLOCKED_RECT& locked)
{
    uint8_t* destination = static_cast<uint8_t*>(locked.pBits);
    const UINT rows = image.compressed ? image.height / 4 : image.height;
    const size_t rowBytes = image.compressed ? static_cast<size_t>(image.width / (4 / image.pixelSize)) * 4
                                             : static_cast<size_t>(image.width) * image.pixelSize;
    for (UINT row = 0; row < rows; ++row)
        std::memcpy(destination + static_cast<size_t>(row) * static_cast<size_t>(locked.Pitch),
                    image.bits + static_cast<size_t>(row) * image.pitch, rowBytes);
}

uint32_t ToRGBA(uint32_t argb)
{
    // Bytes red, green, blue, alpha in memory.
    return ((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16) | (argb & 0xFF000000u);
}

// Compresses a locked A8R8G8B8 or X8R8G8B8 source into a locked DXT
// destination with libsquish, one block at a time. A block at the right or
// bottom edge compresses only the pixels present; an image below 4 pixels in
// a dimension repeats its pixels cyclically to fill the block.
void CompressWithSquish(const D3DLOCKED_RECT& source, UINT width, UINT height, const D3DLOCKED_RECT& destination,
                        D3DFORMAT format)
{
    const int flags = (format == D3DFMT_DXT1 ? squish::kDxt1 : format == D3DFMT_DXT3 ? squish::kDxt3 : squish::kDxt5) |
                      squish::kColourRangeFit;
    const size_t blockBytes = format == D3DFMT_DXT1 ? 8 : 16;
    const bool small = width < 4 || height < 4;
    const uint8_t* bits = static_cast<const uint8_t*>(source.pBits);
    for (UINT blockRow = 0; blockRow * 4 < height; ++blockRow) {
        for (UINT blockColumn = 0; blockColumn * 4 < width; ++blockColumn) {
            uint8_t rgba[16 * 4] = {};
            int mask = 0;
            for (UINT y = 0; y < 4; ++y) {
                for (UINT x = 0; x < 4; ++x) {
                    UINT row = blockRow * 4 + y;
                    UINT column = blockColumn * 4 + x;
                    if (small) {
                        const UINT position = (y * 4 + x) % (width * height);
                        row = position / width;
                        column = position % width;
                    } else if (row >= height || column >= width) {
                        continue;
                    }
                    mask |= 1 << (y * 4 + x);
                    const uint32_t pixel = ToRGBA(LoadRead32(bits + static_cast<size_t>(row) * source.Pitch + column * 4u));
                    LoadWrite32(&rgba[(y * 4 + x) * 4], pixel);
                }
            }
            uint8_t* target = static_cast<uint8_t*>(destination.pBits) +
                              static_cast<size_t>(blockRow) * destination.Pitch + blockColumn * blockBytes;
            squish::CompressMasked(rgba, mask, target, flags);
            if (small)
                return;
        }
    }
}

} // namespace

HRESULT D3DXLoadSurfaceFromMemory(IDirect3DSurface9* destSurface, const PALETTEENTRY* /*destPalette*/,
                                  const RECT* destRect, const void* srcMemory, D3DFORMAT srcFormat, UINT srcPitch,
                                  const PALETTEENTRY* srcPalette, const RECT* srcRect, DWORD filter,
                                  D3DCOLOR /*colorKey*/)
{
    // The destination and the two rectangles.
    if (!destSurface || !srcMemory)
        return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC desc{};
    const HRESULT described = destSurface->GetDesc(&desc);
    if (FAILED(described))
        return described;
    if (!srcRect || srcRect->left != 0 || srcRect->top != 0 || srcRect->right <= 0 || srcRect->bottom <= 0 ||
        (desc.Type != D3DRTYPE_SURFACE && desc.Type != D3DRTYPE_TEXTURE))
        return D3DERR_INVALIDCALL;
    const RECT whole{0, 0, static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height)};
    const RECT target = destRect ? *destRect : whole;
    if (target.right <= target.left || target.bottom <= target.top)
        return D3DERR_INVALIDCALL;
    const UINT targetWidth = static_cast<UINT>(target.right - target.left);
    const UINT targetHeight = static_cast<UINT>(target.bottom - target.top);

    // The source's pixel size and what may be done with it.
    LoadImage image;
    image.bits = static_cast<const uint8_t*>(srcMemory);
    image.pitch = srcPitch;
    image.width = static_cast<UINT>(srcRect->right);
    image.height = static_cast<UINT>(srcRect->bottom);
    image.format = srcFormat;
    image.pixelSize = LoadPixelSize(srcFormat, &image.compressed);
    const bool scaled = targetWidth != image.width || targetHeight != image.height;
    if ((srcPalette && srcFormat != D3DFMT_A8P8 && srcFormat != D3DFMT_P8) || (image.compressed && scaled) ||
        image.pixelSize < 1 || image.pixelSize > 4)
        return D3DERR_INVALIDCALL;

    // The format, then the size, then the rows.
    const HRESULT converted = ConvertForDestination(image, desc.Format, srcPalette);
    if (FAILED(converted))
        return converted;

    if (scaled)
        ScaleImage(image, targetWidth, targetHeight, filter);
    if (image.compressed && (image.width % 4 != 0 || image.height % 4 != 0))
        return D3DERR_INVALIDCALL;

    D3DLOCKED_RECT locked{};
    const HRESULT lockResult = destSurface->LockRect(&locked, destRect ? &target : nullptr, 0);
    if (FAILED(lockResult))
        return lockResult;
    CopyRows(image, locked);
    destSurface->UnlockRect();
    return lockResult;
}

HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface9* destSurface, const PALETTEENTRY* destPalette,
                                   const RECT* destRect, IDirect3DSurface9* srcSurface,
                                   const PALETTEENTRY* /*srcPalette*/, const RECT* srcRect, DWORD filter,
                                   D3DCOLOR colorKey)
{
    if (!destSurface || !srcSurface)
        return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC destination{};
    D3DSURFACE_DESC source{};
    if (FAILED(destSurface->GetDesc(&destination)) || FAILED(srcSurface->GetDesc(&source)))
        return D3DERR_INVALIDCALL;
    const auto surfaceOrTexture = [](D3DRESOURCETYPE type) {
        return type == D3DRTYPE_SURFACE || type == D3DRTYPE_TEXTURE;
    };
    if (!surfaceOrTexture(destination.Type) || !surfaceOrTexture(source.Type))
        return D3DERR_INVALIDCALL;
    const RECT wholeSource{0, 0, static_cast<LONG>(source.Width), static_cast<LONG>(source.Height)};
    const RECT wholeDestination{0, 0, static_cast<LONG>(destination.Width), static_cast<LONG>(destination.Height)};
    const RECT from = srcRect ? *srcRect : wholeSource;
    const RECT to = destRect ? *destRect : wholeDestination;
    const LONG width = from.right - from.left;
    const LONG height = from.bottom - from.top;
    if (width <= 0 || height <= 0)
        return D3DERR_INVALIDCALL;

    if (IsDXTFormat(destination.Format) && destination.Format != D3DFMT_DXT2 && destination.Format != D3DFMT_DXT4 &&
        IsARGB32(source.Format)) {
        if (to.right - to.left != width || to.bottom - to.top != height)
            return D3DERR_INVALIDCALL;
        D3DLOCKED_RECT sourceLock{};
        const HRESULT sourceLocked = srcSurface->LockRect(&sourceLock, srcRect ? &from : nullptr, D3DLOCK_READONLY);
        if (FAILED(sourceLocked))
            return sourceLocked;
        D3DLOCKED_RECT destinationLock{};
        const HRESULT destinationLocked = destSurface->LockRect(&destinationLock, destRect ? &to : nullptr, 0);
        if (SUCCEEDED(destinationLocked)) {
            CompressWithSquish(sourceLock, static_cast<UINT>(width), static_cast<UINT>(height), destinationLock,
                               destination.Format);
            destSurface->UnlockRect();
        }
        srcSurface->UnlockRect();
        return destinationLocked;
    }

    D3DLOCKED_RECT sourceLock{};
    const HRESULT sourceLocked = srcSurface->LockRect(&sourceLock, srcRect ? &from : nullptr, D3DLOCK_READONLY);
    if (FAILED(sourceLocked))
        return sourceLocked;
    const RECT moved{0, 0, width, height};
    const HRESULT result = D3DXLoadSurfaceFromMemory(destSurface, destPalette, destRect, sourceLock.pBits,
                                                     source.Format, static_cast<UINT>(sourceLock.Pitch), nullptr,
                                                     &moved, filter, colorKey);
    srcSurface->UnlockRect();
    return result;
}
