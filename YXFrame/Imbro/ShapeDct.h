#pragma once

// The DCT image coder of shape-file bitmaps: the picture is coded as an
// intra picture of 16x16 macroblocks (four luminance and two chrominance
// 8x8 blocks), with the default intra quantiser matrix, the zigzag scan and
// the standard variable-length codes, behind an 8-byte header that starts
// with "GM". An optional raw alpha plane follows the coded picture; the
// decoder does not read it.
//
// The coders keep no state between calls; their constant tables are built
// once, safely from any thread.

#include <cstddef>
#include <cstdint>

// The stream's byte length from its header (bits 0-19 of the word at 4).
uint32_t dct_stream_length(const uint8_t* stream);

// Bytes the encoder may write for an image of width x height pixels.
size_t dct_encoded_bound(int32_t width, int32_t height, int32_t alphaBits);

// Codes width x height blue, green, red, alpha pixels (rows pitch bytes
// apart) with quantiser scale 1 to 17 and an alpha plane of alphaBits (0:
// none, 4 or 8). Returns the stream length; 0 when the image is empty, the
// scale is out of range or capacity is below dct_encoded_bound.
size_t dct_encode(uint8_t* destination, size_t capacity, const uint8_t* pixels, int32_t width, int32_t height,
                  int32_t pitch, int32_t scale, int32_t alphaBits);

// Decodes the stream (at most streamLength bytes) into (width rounded up to
// 16) x (height rounded up to 16) blue, green, red, alpha pixels, rows
// packed. False, with pixels untouched, when the header's macroblock counts
// differ from the image's grid, the bits run out or a block is malformed.
bool dct_decode(const uint8_t* stream, size_t streamLength, int32_t width, int32_t height, uint8_t* pixels);

// Receives the coder's warnings (an out-of-range DC difference or AC pair,
// which are clipped and coded). No hook: the warnings are dropped.
typedef void (*dct_warning_hook)(const char* text);
void dct_set_warning_hook(dct_warning_hook hook);
