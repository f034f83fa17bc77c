#pragma once

// Copies a rectangle of pixels from one colour type to another, the rule that
// buffer copies and the draw system's conversions share.

#include <cstdint>

// Converts height rows of width pixels. Only the 16- and 32-bit colour types
// (4 to 9) are converted: with any other type on either side nothing is copied
// and the answer is false. Each pixel is converted through ARGB8888; an
// XRGB1555 destination gets its top bit set, an XRGB8888 destination its top
// byte 0xFF. With a colour key, a source pixel equal to the key under the
// source type's key mask is skipped and the destination pixel keeps its
// value. Rectangles that overlap in memory are copied so that no source pixel
// is overwritten before it is read. Addresses are those of the first pixel
// of each rectangle; pitches are bytes from one row to the next.
bool ConvertPixels(void* dst, int32_t dstPitch, int32_t dstType, const void* src, int32_t srcPitch, int32_t srcType,
                   int32_t width, int32_t height, const uint32_t* colorKey);
