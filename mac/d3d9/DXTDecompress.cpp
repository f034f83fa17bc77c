#include "mac/d3d9/DXTDecompress.h"

#include <algorithm>
#include <cstdlib>

namespace {

uint32_t ReadWord16(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8);
}

uint32_t PackBGRA(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha)
{
    return (alpha << 24) | (red << 16) | (green << 8) | blue;
}

uint32_t Channel(uint32_t colour, int shift)
{
    return (colour >> shift) & 0xFF;
}

uint16_t ToA1R5G5B5(uint32_t colour)
{
    return static_cast<uint16_t>((Channel(colour, 0) >> 3) | ((Channel(colour, 8) >> 3) << 5) |
                                 ((Channel(colour, 16) >> 3) << 10) | ((Channel(colour, 24) >> 7) << 15));
}

// The 2-bit index of texel column of row (one byte a row, lowest bits
// first).
uint32_t ColourIndex(const uint8_t* colourBlock, uint32_t row, uint32_t column)
{
    return (colourBlock[4 + row] >> (2 * column)) & 3;
}

// The blocks a width x height image needs, and whether the input has them
// and the output can be made.
template <typename Texel>
Texel* StartImage(const uint8_t* image, size_t imageBytes, uint32_t width, uint32_t height, size_t blockBytes)
{
    const size_t blocksAcross = (static_cast<size_t>(width) + 3) / 4;
    const size_t blocksDown = (static_cast<size_t>(height) + 3) / 4;
    if (!image || imageBytes < blocksAcross * blocksDown * blockBytes)
        return nullptr;
    const size_t texels = static_cast<size_t>(width) * static_cast<size_t>(height);
    return static_cast<Texel*>(std::malloc(std::max<size_t>(texels * sizeof(Texel), 1)));
}

// Calls decode(block, dst, columns, rows) for every block of the image.
template <typename Texel, typename Decode>
void ForEachBlock(const uint8_t* image, Texel* out, uint32_t width, uint32_t height, size_t blockBytes, Decode decode)
{
    const uint32_t blocksAcross = (width + 3) / 4;
    const uint32_t blocksDown = (height + 3) / 4;
    for (uint32_t blockRow = 0; blockRow < blocksDown; ++blockRow) {
        for (uint32_t blockColumn = 0; blockColumn < blocksAcross; ++blockColumn) {
            const uint8_t* block =
                image + (static_cast<size_t>(blockRow) * blocksAcross + blockColumn) * blockBytes;
            Texel* dst = out + static_cast<size_t>(blockRow) * 4 * width + static_cast<size_t>(blockColumn) * 4;
            decode(block, dst, std::min<uint32_t>(4, width - blockColumn * 4),
                   std::min<uint32_t>(4, height - blockRow * 4));
        }
    }
}

} // namespace

void BuildColorPalette(const uint8_t* colourBlock, uint32_t palette[4], bool dxt1Mode)
{
    const uint32_t ends[2] = {ReadWord16(colourBlock), ReadWord16(colourBlock + 2)};
    uint32_t red[4];
    uint32_t green[4];
    uint32_t blue[4];
    for (int index = 0; index < 2; ++index) {
        blue[index] = (ends[index] & 0x1F) << 3;
        green[index] = ((ends[index] >> 5) & 0x3F) << 2;
        red[index] = ((ends[index] >> 11) & 0x1F) << 3;
        palette[index] = PackBGRA(red[index], green[index], blue[index], 255);
    }
    if (dxt1Mode && ends[1] >= ends[0]) {
        palette[2] = PackBGRA((red[0] + red[1]) >> 1, (green[0] + green[1]) >> 1, (blue[0] + blue[1]) >> 1, 255);
        palette[3] = PackBGRA(40, 96, 40, 0);
        return;
    }
    palette[2] = PackBGRA((2 * red[0] + red[1]) / 3, (2 * green[0] + green[1]) / 3, (2 * blue[0] + blue[1]) / 3, 255);
    palette[3] = PackBGRA((red[0] + 2 * red[1]) / 3, (green[0] + 2 * green[1]) / 3, (blue[0] + 2 * blue[1]) / 3, 255);
}

void ExpandColorIndices32(uint32_t* dst, const uint8_t* colourBlock, uint32_t stride, uint32_t columns, uint32_t rows,
                          const uint32_t palette[4])
{
    for (uint32_t row = 0; row < rows; ++row) {
        for (uint32_t column = 0; column < columns; ++column)
            dst[static_cast<size_t>(row) * stride + column] = palette[ColourIndex(colourBlock, row, column)];
    }
}

void ExpandColorIndices16(uint16_t* dst, const uint8_t* colourBlock, uint32_t stride, uint32_t columns, uint32_t rows,
                          const uint16_t palette[4])
{
    for (uint32_t row = 0; row < rows; ++row) {
        for (uint32_t column = 0; column < columns; ++column)
            dst[static_cast<size_t>(row) * stride + column] = palette[ColourIndex(colourBlock, row, column)];
    }
}

void ApplyExplicitAlpha(uint32_t* dst, const uint8_t* alphaBlock, uint32_t stride, uint32_t columns, uint32_t rows,
                        uint32_t mask)
{
    for (uint32_t row = 0; row < rows; ++row) {
        const uint32_t nibbles = ReadWord16(alphaBlock + 2 * row);
        for (uint32_t column = 0; column < columns; ++column) {
            uint32_t& texel = dst[static_cast<size_t>(row) * stride + column];
            texel = (texel & mask) | ((((nibbles >> (4 * column)) & 0xF) * 17) << 24);
        }
    }
}

void DecodeAlpha3BitLinear(uint32_t* dst, const uint8_t* alphaBlock, uint32_t stride, uint32_t columns, uint32_t rows,
                           uint32_t mask)
{
    const uint32_t a0 = alphaBlock[0];
    const uint32_t a1 = alphaBlock[1];
    uint32_t alphas[8] = {a0, a1};
    if (a0 > a1) {
        for (uint32_t index = 2; index < 8; ++index)
            alphas[index] = ((8 - index) * a0 + (index - 1) * a1) / 7;
    } else {
        for (uint32_t index = 2; index < 6; ++index)
            alphas[index] = ((6 - index) * a0 + (index - 1) * a1) / 5;
        alphas[6] = 0;
        alphas[7] = 255;
    }
    uint64_t indices = 0;
    for (int byte = 0; byte < 6; ++byte)
        indices |= static_cast<uint64_t>(alphaBlock[2 + byte]) << (8 * byte);
    for (uint32_t row = 0; row < rows; ++row) {
        for (uint32_t column = 0; column < columns; ++column) {
            const uint32_t texelIndex = row * 4 + column;
            const uint32_t alpha = alphas[(indices >> (3 * texelIndex)) & 7];
            uint32_t& texel = dst[static_cast<size_t>(row) * stride + column];
            texel = (texel & mask) | (alpha << 24);
        }
    }
}

uint16_t* DecompressDXT1ToA1R5G5B5(const uint8_t* image, size_t imageBytes, uint32_t width, uint32_t height)
{
    uint16_t* out = StartImage<uint16_t>(image, imageBytes, width, height, 8);
    if (!out)
        return nullptr;
    ForEachBlock(image, out, width, height, 8, [width](const uint8_t* block, uint16_t* dst, uint32_t columns, uint32_t rows) {
        uint32_t colours[4];
        BuildColorPalette(block, colours, true);
        const uint16_t palette[4] = {ToA1R5G5B5(colours[0]), ToA1R5G5B5(colours[1]), ToA1R5G5B5(colours[2]),
                                     ToA1R5G5B5(colours[3])};
        ExpandColorIndices16(dst, block, width, columns, rows, palette);
    });
    return out;
}

uint32_t* DecompressDXT3ToBGRA8(const uint8_t* image, size_t imageBytes, uint32_t width, uint32_t height)
{
    uint32_t* out = StartImage<uint32_t>(image, imageBytes, width, height, 16);
    if (!out)
        return nullptr;
    ForEachBlock(image, out, width, height, 16, [width](const uint8_t* block, uint32_t* dst, uint32_t columns, uint32_t rows) {
        uint32_t palette[4];
        BuildColorPalette(block + 8, palette, false);
        ExpandColorIndices32(dst, block + 8, width, columns, rows, palette);
        ApplyExplicitAlpha(dst, block, width, columns, rows, 0x00FFFFFF);
    });
    return out;
}

uint32_t* DecompressDXT5ToBGRA8(const uint8_t* image, size_t imageBytes, uint32_t width, uint32_t height)
{
    uint32_t* out = StartImage<uint32_t>(image, imageBytes, width, height, 16);
    if (!out)
        return nullptr;
    ForEachBlock(image, out, width, height, 16, [width](const uint8_t* block, uint32_t* dst, uint32_t columns, uint32_t rows) {
        uint32_t palette[4];
        BuildColorPalette(block + 8, palette, false);
        ExpandColorIndices32(dst, block + 8, width, columns, rows, palette);
        DecodeAlpha3BitLinear(dst, block, width, columns, rows, 0x00FFFFFF);
    });
    return out;
}
