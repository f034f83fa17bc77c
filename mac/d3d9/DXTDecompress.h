#pragma once

// DXT image decompression on the processor, for renderers that cannot take
// compressed levels and for the D3DX conversions. DXT1 becomes A1R5G5B5
// (2 bytes a texel: alpha bit 15, red 14-10, green 9-5, blue 4-0); DXT2 to
// DXT5 become BGRA8 (4 bytes a texel, bytes blue, green, red, alpha). Output
// images are tightly packed, row 0 first, made with malloc: the caller frees
// them with free.

#include <cstddef>
#include <cstdint>

// Each answers null when imageBytes is below the blocks a width x height
// image needs (8 bytes a 4 x 4 block for DXT1, 16 for the others) or the
// output cannot be had.
uint16_t* DecompressDXT1ToA1R5G5B5(const uint8_t* image, size_t imageBytes, uint32_t width, uint32_t height);
// For DXT2 and DXT3.
uint32_t* DecompressDXT3ToBGRA8(const uint8_t* image, size_t imageBytes, uint32_t width, uint32_t height);
// For DXT4 and DXT5.
uint32_t* DecompressDXT5ToBGRA8(const uint8_t* image, size_t imageBytes, uint32_t width, uint32_t height);

// The block routines beneath them. A block writes the columns x rows texels
// of it that lie inside the image, from dst on, stride texels a row.

// The four colours of a colour block as BGRA8 words (alpha in the top byte).
// In DXT1 mode a second end point not below the first gives the
// three-colour form with a transparent fourth colour.
void BuildColorPalette(const uint8_t* colourBlock, uint32_t palette[4], bool dxt1Mode);
void ExpandColorIndices32(uint32_t* dst, const uint8_t* colourBlock, uint32_t stride, uint32_t columns, uint32_t rows,
                          const uint32_t palette[4]);
void ExpandColorIndices16(uint16_t* dst, const uint8_t* colourBlock, uint32_t stride, uint32_t columns, uint32_t rows,
                          const uint16_t palette[4]);
// Replaces the alpha of texels already holding their colours: the colour
// bits are kept through mask (0x00FFFFFF).
void ApplyExplicitAlpha(uint32_t* dst, const uint8_t* alphaBlock, uint32_t stride, uint32_t columns, uint32_t rows,
                        uint32_t mask);
void DecodeAlpha3BitLinear(uint32_t* dst, const uint8_t* alphaBlock, uint32_t stride, uint32_t columns, uint32_t rows,
                           uint32_t mask);
