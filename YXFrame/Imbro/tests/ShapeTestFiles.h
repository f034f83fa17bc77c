#pragma once

// A small generator of shape files for the reader's tests: records with
// their heads, chains with next offsets, and whole files with a header and
// a directory (or chunks).

#include "YXFrame/Imbro/ShapeFile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace nShapeTest {

typedef std::vector<uint8_t> tBytes;

// A bitmap record: data offset 32, data byte count = payload size, padded
// with zeros to a multiple of 16.
tBytes BitmapRecord(uint8_t code, uint32_t flags, uint32_t width, uint32_t height, const tBytes& payload,
                    uint32_t hotY = 0);
tBytes PaletteRecord(uint8_t code, int32_t entries, const tBytes& data);
tBytes CommentRecord(const std::string& text);
tBytes PairRecord(int32_t first, int32_t second, const std::vector<std::pair<int32_t, int32_t>>& pairs);
tBytes UserDataRecord(uint32_t byteCount);
tBytes MetalBinRecord();
// A record with only a 16-byte head (for codes readers do not know).
tBytes BareRecord(uint8_t code);

// The records one after another, each next offset its own length.
tBytes Chain(const std::vector<tBytes>& records);

struct tEntry {
    std::string name;
    tBytes chain;
};
// Header, directory and the chains, each starting on a 16-byte boundary.
tBytes ShapeFile(const std::vector<tEntry>& entries);

// Little-endian and big-endian fields.
void PutLe(tBytes& bytes, size_t offset, uint32_t value, int count = 4);
void PutBe(tBytes& bytes, size_t offset, uint32_t value, int count = 4);

struct tDirectoryDeleter {
    void operator()(shape_directory* directory) const { shape_free_entries(directory); }
};
typedef std::unique_ptr<shape_directory, tDirectoryDeleter> tDirectory;

// Opens the bytes as a shape file; null when the open fails.
tDirectory Open(const tBytes& file);

// Decodes an entry's bitmap into rows of pitch bytes prefilled with fill.
struct tDecoded {
    int32_t result = 0;
    tBytes pixels;
};
tDecoded Decode(const shape_entry& entry, int32_t pitch, int32_t rows, uint8_t fill = 0xCD);

} // namespace nShapeTest
