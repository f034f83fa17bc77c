#include "mac/include/Win32Gdi.h"

#include "platform/PlatformSurface.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Bytes of one row of pixels of a depth, with no filler. Rounded up: a row of
// 9 one-bit pixels needs 2 bytes.
size_t PackedRowBytes(int64_t width, int64_t depth)
{
    return width <= 0 || depth <= 0 ? 0 : static_cast<size_t>((width * depth + 7) / 8);
}

int32_t MagnitudeOf(LONG value)
{
    return value == INT32_MIN ? 0 : (value < 0 ? -value : value);
}

nPlatform::Colour ColourOfQuad(const RGBQUAD& quad)
{
    return nPlatform::Colour{static_cast<uint16_t>(quad.rgbRed * 257), static_cast<uint16_t>(quad.rgbGreen * 257),
                             static_cast<uint16_t>(quad.rgbBlue * 257)};
}

void FillColourTable(nPlatform::Surface& surface, HDC dc, const BITMAPINFO& info, UINT usage)
{
    const int32_t depth = info.bmiHeader.biBitCount;
    DWORD count = info.bmiHeader.biClrUsed;
    if (count == 0 && depth == 8)
        count = 256;
    std::vector<nPlatform::Colour>& table = surface.ColourTable();
    count = std::min<DWORD>(count, static_cast<DWORD>(table.size()));
    if (usage == DIB_RGB_COLORS) {
        for (DWORD index = 0; index < count; ++index)
            table[index] = ColourOfQuad(info.bmiColors[index]);
        return;
    }
    if (usage != DIB_PAL_COLORS || !dc || !dc->port || !dc->port->pixels)
        return;
    // The entries are 16-bit indexes into the DC's colour table.
    const std::vector<nPlatform::Colour>& portTable = dc->port->pixels->ColourTable();
    const uint8_t* indexes = reinterpret_cast<const uint8_t*>(info.bmiColors);
    for (DWORD index = 0; index < count; ++index) {
        uint16_t portIndex = 0;
        std::memcpy(&portIndex, indexes + index * 2, 2);
        if (portIndex < portTable.size())
            table[index] = portTable[portIndex];
    }
}

// A bitmap shaped by info, zero-filled, rows top first and padded to whole
// 4-byte words as a Win32 DIB's are. A bitmap whose pixels cannot be had is
// returned without them.
HBITMAP_Mac* BitmapFromInfo(HDC dc, const BITMAPINFO& info, UINT usage)
{
    const int32_t depth = info.bmiHeader.biBitCount;
    HBITMAP_Mac* bitmap = new HBITMAP_Mac();
    std::unique_ptr<nPlatform::Surface> pixels =
        nPlatform::Surface::Create(info.bmiHeader.biWidth, MagnitudeOf(info.bmiHeader.biHeight), depth);
    if (pixels) {
        if (depth <= 8)
            FillColourTable(*pixels, dc, info, usage);
        bitmap->pixels = pixels.release();
    }
    return bitmap;
}

uint32_t PackArgb(uint32_t alpha, uint32_t red, uint32_t green, uint32_t blue)
{
    return alpha << 24 | red << 16 | green << 8 | blue;
}

// One source row into destination row y.
void CopySourceRow(nPlatform::Surface& destination, int32_t y, const uint8_t* source, size_t sourceBytes,
                   const BITMAPINFO& info, UINT usage)
{
    const int32_t sourceDepth = info.bmiHeader.biBitCount;
    const int32_t destinationDepth = destination.Depth();
    uint8_t* row = destination.Pixels() + static_cast<size_t>(y) * destination.RowBytes();
    if (destinationDepth == 1 || destinationDepth == 4 || destinationDepth == 8) {
        // Bytes go across unchanged, each standing for 8 / depth pixels.
        if (sourceDepth == 1 || sourceDepth == 4 || sourceDepth == 8)
            std::memcpy(row, source, std::min(sourceBytes, static_cast<size_t>(destination.RowBytes())));
        return;
    }
    if (destinationDepth != 32 && destinationDepth != 24)
        return;
    const int32_t width = std::min<int32_t>(info.bmiHeader.biWidth, destination.Width());
    for (int32_t x = 0; x < width; ++x) {
        uint32_t value = 0;
        if (sourceDepth == 24) {
            const uint8_t* pixel = source + static_cast<size_t>(x) * 3;
            value = PackArgb(255, pixel[2], pixel[1], pixel[0]);
        } else if (sourceDepth == 32) {
            const uint8_t* pixel = source + static_cast<size_t>(x) * 4;
            value = PackArgb(pixel[3], pixel[2], pixel[1], pixel[0]);
        } else if (sourceDepth == 1 || sourceDepth == 4 || sourceDepth == 8) {
            // An indexed source pixel shows the colour its entry names.
            const int32_t bit = x * sourceDepth;
            const uint32_t index = (source[bit / 8] >> (8 - sourceDepth - bit % 8)) & ((1u << sourceDepth) - 1);
            DWORD count = info.bmiHeader.biClrUsed;
            if (count == 0)
                count = 1u << sourceDepth;
            if (usage == DIB_RGB_COLORS && index < count) {
                const RGBQUAD& quad = info.bmiColors[index];
                value = PackArgb(255, quad.rgbRed, quad.rgbGreen, quad.rgbBlue);
            }
        } else {
            return;
        }
        if (destinationDepth == 32) {
            std::memcpy(row + static_cast<size_t>(x) * 4, &value, 4);
        } else {
            // Blue, green and red; a 24-bit pixel keeps no alpha.
            uint8_t* pixel = row + static_cast<size_t>(x) * 3;
            pixel[0] = static_cast<uint8_t>(value);
            pixel[1] = static_cast<uint8_t>(value >> 8);
            pixel[2] = static_cast<uint8_t>(value >> 16);
        }
    }
}

} // namespace

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height)
{
    if (!dc)
        return nullptr;
    const int32_t depth = dc->port ? dc->port->Depth() : 32;
    std::unique_ptr<nPlatform::Surface> pixels = nPlatform::Surface::Create(width, height, depth);
    // A second try, as the memory may have been freed meanwhile.
    if (!pixels)
        pixels = nPlatform::Surface::Create(width, height, depth);
    if (!pixels)
        return nullptr;
    HBITMAP_Mac* bitmap = new HBITMAP_Mac();
    bitmap->pixels = pixels.release();
    return bitmap;
}

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE, DWORD)
{
    if (!info)
        return nullptr;
    HBITMAP_Mac* bitmap = BitmapFromInfo(dc, *info, usage);
    if (bits)
        *bits = bitmap->pixels ? bitmap->pixels->Pixels() : nullptr;
    return bitmap;
}

HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER*, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage)
{
    if (init != CBM_INIT || !info)
        return nullptr;
    HBITMAP_Mac* bitmap = BitmapFromInfo(dc, *info, usage);
    SetDIBits(dc, bitmap, 0, static_cast<UINT>(MagnitudeOf(info->bmiHeader.biHeight)), bits, info, usage);
    return bitmap;
}

int SetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage)
{
    if (!bitmap || !bits || !info)
        return 0;
    if (!bitmap->pixels)
        return static_cast<int>(lines);
    nPlatform::Surface& destination = *bitmap->pixels;
    const size_t sourceBytes = PackedRowBytes(info->bmiHeader.biWidth, info->bmiHeader.biBitCount);
    const uint8_t* source = static_cast<const uint8_t*>(bits);
    for (UINT line = 0; line < lines; ++line) {
        // The first source row is the bottom row.
        const int64_t y = static_cast<int64_t>(destination.Height()) - 1 - start - line;
        if (y >= 0 && y < destination.Height())
            CopySourceRow(destination, static_cast<int32_t>(y), source + line * sourceBytes, sourceBytes, *info,
                          usage);
    }
    return static_cast<int>(lines);
}

int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT)
{
    if (!dc || !bitmap || !bits || !info || !bitmap->pixels)
        return 0;
    const nPlatform::Surface& pixels = *bitmap->pixels;
    // Other depths would need a conversion nobody asks for.
    if (pixels.Depth() != info->bmiHeader.biBitCount)
        return 0;
    const size_t rowBytes = PackedRowBytes(pixels.Width(), pixels.Depth());
    uint8_t* destination = static_cast<uint8_t*>(bits);
    for (UINT line = 0; line < lines; ++line) {
        const uint64_t row = static_cast<uint64_t>(start) + line;
        if (row >= static_cast<uint64_t>(pixels.Height()))
            break;
        std::memcpy(destination + line * rowBytes, pixels.Pixels() + row * pixels.RowBytes(), rowBytes);
    }
    return 1;
}

int GetObjectA(HGDIOBJ object, int size, void* buffer)
{
    if (reinterpret_cast<uintptr_t>(object) < 0x10000)
        return 0;
    HBITMAP_Mac* const bitmap = dynamic_cast<HBITMAP_Mac*>(object);
    if (!bitmap || !buffer || size < static_cast<int>(sizeof(BITMAP)))
        return 0;
    BITMAP description{};
    if (bitmap->pixels) {
        description.bmWidth = bitmap->pixels->Width();
        description.bmHeight = bitmap->pixels->Height();
        description.bmWidthBytes = bitmap->pixels->RowBytes();
        description.bmBitsPixel = static_cast<WORD>(bitmap->pixels->Depth());
        description.bmBits = bitmap->pixels->Pixels();
    }
    description.bmPlanes = 1;
    std::memcpy(buffer, &description, sizeof(description));
    return static_cast<int>(sizeof(description));
}
