#pragma once

// The LZ77 byte-stream codec of shape-file payloads. A stream is a header
// (a big-endian id, an optional compressed size and the uncompressed size,
// 3 or 4 bytes each) followed by commands that carry literal bytes and
// back-references into the output.

#include <cstddef>
#include <cstdint>

// True when the first two bytes, big-endian, are 0x10FB, 0x11FB, 0x90FB or
// 0x91FB. Reads two bytes.
bool lz77_is_stream(const uint8_t* bytes);

// The uncompressed size the header announces; -1 when the header does not
// fit in streamLength bytes or the id is not an LZ77 id.
int64_t lz77_stream_size(const uint8_t* stream, size_t streamLength);

// Decodes the stream into destination, which may receive at most capacity
// bytes, reading at most streamLength bytes of the stream. Returns the
// uncompressed size from the header and, when consumed is given, the stream
// bytes used. Returns -1 (the destination then holds an unfinished output)
// when the output would pass capacity, a back-reference reaches before the
// output's start or the commands run past the stream's end.
int64_t lz77_decompress(uint8_t* destination, size_t capacity, const uint8_t* stream, size_t streamLength,
                        size_t* consumed = nullptr);

// The worst-case stream length for an input of length bytes: the header,
// one literal-run byte per 112 bytes and the end command.
size_t lz77_bound(size_t length);

// Compresses length bytes of source into destination (which holds at least
// lz77_bound(length) bytes) and returns the stream length, header included.
// When the match tables cannot be allocated only the header is written and
// its length returned.
size_t lz77_compress(uint8_t* destination, const uint8_t* source, size_t length);
