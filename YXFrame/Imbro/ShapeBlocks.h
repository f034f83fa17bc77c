#pragma once

// Block texture compression of shape-file payloads: 4x4 pixel blocks of
// colour endpoints and 2-bit indices, optionally behind explicit 4-bit or
// interpolated alpha, in a stream with an 8-byte header. Pixels cross this
// interface as blocks of 64 bytes: four rows of four blue, green, red, alpha
// pixels, blocks in row order.

#include <cstddef>
#include <cstdint>

// Stream ids (short form; bit 15 set gives the long form, whose size field
// has 4 bytes).
constexpr uint32_t kBlockIdColour = 0x18FB;
constexpr uint32_t kBlockIdExplicitAlpha = 0x1AFB;
constexpr uint32_t kBlockIdInterpolatedAlpha = 0x1CFB;
constexpr uint32_t kBlockIdSwapped = 0x28FB;
constexpr uint32_t kBlockIdLongForm = 0x8000;

// Header flags.
constexpr uint32_t kBlockFlagExplicitAlpha = 0x1;
constexpr uint32_t kBlockFlag1555 = 0x4;
constexpr uint32_t kBlockFlagPremultiplied = 0x8;

// Encoders use the long form above this decoded size.
constexpr uint64_t kBlockLongFormFrom = 16000000;

// Alpha requests of the encoders, and the two endpoint variants.
constexpr int32_t kBlockAlphaNone = 0;
constexpr int32_t kBlockAlphaOneBit = 2;
constexpr int32_t kBlockAlphaExplicit = 0x100;
constexpr int32_t kBlockAlphaInterpolated = 0x200;
constexpr int32_t kBlockRequest1555 = 4;
constexpr int32_t kBlockRequestSwapped = 8;

// True for the eight block-stream ids.
bool block_is_stream(const uint8_t* bytes);
// The short-form id of a stream (bit 15 cleared).
uint32_t block_stream_id(const uint8_t* stream);
// Bytes of one block of the stream's kind: 8 or 16.
int32_t block_stream_block_bytes(const uint8_t* stream);
// The decoded size field / 64.
uint64_t block_stream_block_count(const uint8_t* stream);

// Decodes blockCount blocks of the stream into blocks (64 bytes each).
// False, with blocks untouched, when the stream's header or its blocks do
// not fit in streamLength bytes.
bool block_stream_decode(const uint8_t* stream, size_t streamLength, uint64_t blockCount, uint8_t* blocks);

// Bytes an encoder writes for an image of width x height pixels.
size_t block_encoded_length(int32_t width, int32_t height, int32_t alphaRequest);

// The fast encoder: colour endpoints from the distinct 5:6:5 colours of each
// block, plus simple alpha blocks when the request asks for alpha. blocks
// holds ceil(width / 4) x ceil(height / 4) blocks; pixels outside the image
// take no part. Returns the stream length.
size_t block_encode_fast(uint8_t* destination, const uint8_t* blocks, int32_t width, int32_t height,
                         int32_t alphaRequest);

// The high-quality encoder: least-squares cluster fits of colour and of
// interpolated alpha. Same arguments and result as the fast encoder.
size_t block_encode_quality(uint8_t* destination, const uint8_t* blocks, int32_t width, int32_t height,
                            int32_t alphaRequest);

// ---- Shared by the encoders ------------------------------------------------------------

// Writes the 8-byte stream header for blockCount blocks and the request.
void block_write_header(uint8_t* destination, uint64_t blockCount, int32_t alphaRequest);
// Writes an explicit alpha block (8 bytes) for the pixels inside the image.
void block_write_explicit_alpha(uint8_t* destination, const uint8_t* block, int insideWidth, int insideHeight);
// Writes a colour block from two endpoints and 16 indices (pixel 0 first).
void block_write_colour(uint8_t* destination, uint32_t c0, uint32_t c1, const uint8_t* indices, bool swapped);
// The 8-value or 6-value alpha palette of two end bytes, as the decoder makes it.
void block_alpha_palette(uint32_t a0, uint32_t a1, uint32_t* palette);
