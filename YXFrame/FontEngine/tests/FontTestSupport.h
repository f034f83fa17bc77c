#pragma once

// A small writer of sfnt fonts for the engine's tests: tables are assembled
// here, byte by byte, so every fixture says exactly what it holds.

#include "YXFrame/FontEngine/FontFace.h"
#include "YXFrame/FontEngine/FontMemory.h"
#include "YXFrame/FontEngine/FontStream.h"

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace nYXFontEngineTest {

using Bytes = std::vector<uint8_t>;
using nYXFontEngine::MakeTag;

// Appends big-endian values.
class ByteWriter {
public:
    ByteWriter& U8(uint32_t value);
    ByteWriter& U16(uint32_t value);
    ByteWriter& I16(int32_t value) { return U16(uint32_t(value) & 0xFFFF); }
    ByteWriter& U32(uint32_t value);
    ByteWriter& Append(const Bytes& bytes);
    ByteWriter& Zeros(size_t count);
    const Bytes& Get() const { return mBytes; }
    size_t Size() const { return mBytes.size(); }

private:
    Bytes mBytes;
};

struct TableData {
    uint32_t tag;
    Bytes bytes;
};

// An sfnt: the directory, then each table on a 4-byte boundary.
Bytes BuildSfnt(const std::vector<TableData>& tables, uint32_t sfntVersion = 0x00010000);
// A collection of fonts, each table offset counted from the file's start.
Bytes BuildCollection(const std::vector<std::vector<TableData>>& fonts);

struct GlyphPoint {
    int16_t x;
    int16_t y;
    bool onCurve;
};
// A simple 'glyf' entry with 16-bit coordinate deltas; the box is computed.
Bytes SimpleGlyph(const std::vector<std::vector<GlyphPoint>>& contours, const Bytes& instructions = {});

struct ComponentLayout {
    uint16_t flags;
    uint16_t glyph;
    int16_t arg1;
    int16_t arg2;
    std::vector<int16_t> scales;
};
// A composite 'glyf' entry; kComponentMoreComponents is set on all but the
// last record, kComponentArgsAreWords is honoured as given.
Bytes CompositeGlyph(const std::vector<ComponentLayout>& components, const Bytes& instructions = {});

struct Format4Segment {
    uint16_t startCode;
    uint16_t endCode;
    int16_t idDelta;
    // 0: code + idDelta. Otherwise the segment's codes read glyphIds from
    // glyphIdStart on.
    bool useGlyphIds;
    uint16_t glyphIdStart;
};
Bytes Format4Subtable(const std::vector<Format4Segment>& segments, const std::vector<uint16_t>& glyphIds = {});
Bytes Format0Subtable(const std::vector<uint8_t>& glyphs);
Bytes Format6Subtable(uint16_t firstCode, const std::vector<uint16_t>& glyphs);
struct Format2SubHeader {
    uint16_t firstCode;
    int16_t idDelta;
    std::vector<uint16_t> glyphs;
};
// Lead bytes map to sub-headers 1, 2, ...; sub-header 0 serves one-byte codes.
Bytes Format2Subtable(const Format2SubHeader& oneByte, const std::vector<std::pair<uint8_t, Format2SubHeader>>& leads);

struct CmapEncoding {
    uint16_t platform;
    uint16_t encoding;
    Bytes subtable;
};
Bytes CmapTable(const std::vector<CmapEncoding>& encodings);

// A whole TrueType font. Glyph 0 and the glyphs given; every table can be
// left out or replaced.
struct FontLayout {
    uint16_t unitsPerEm = 1000;
    uint32_t headVersion = 0x00010000;
    uint32_t headMagic = nYXFontEngine::kHeadMagicNumber;
    int16_t indexToLocFormat = 1;
    int16_t glyphDataFormat = 0;
    int16_t ascender = 800;
    int16_t descender = -200;
    int16_t lineGap = 0;
    bool hasVhea = false;
    uint16_t numberOfLongMetrics = 0;  // 0: one per glyph
    std::optional<uint16_t> numGlyphs;  // default: the glyphs given
    std::vector<Bytes> glyphs;
    std::vector<uint16_t> advances;  // default 500 each
    std::vector<int16_t> bearings;   // default 0 each
    std::vector<uint32_t> locaOffsets;  // replaces the computed offsets
    std::optional<Bytes> cmap;
    std::optional<Bytes> maxp;
    std::set<uint32_t> omit;             // tables left out
    std::vector<TableData> extraTables;  // added after the omissions
};
std::vector<TableData> BuildFontTables(const FontLayout& layout);
Bytes BuildFont(const FontLayout& layout);
Bytes MaxpBytes(uint32_t version, uint16_t numGlyphs, const std::vector<uint16_t>& fields = {});
Bytes NameBytes(const std::vector<std::tuple<uint16_t, uint16_t, uint16_t, uint16_t, Bytes>>& records);

// Debian's fonts-dejavu-core, installed by scripts/setup.
constexpr const char* kSystemFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// The whole system font, or nothing when it is missing.
Bytes ReadSystemFont();

// A face opened over bytes in memory. After an error the memory object is
// gone and the handles are null.
struct OpenedFace {
    nYXFontEngine::FontMemory* memory = nullptr;
    nYXFontEngine::FontStream* stream = nullptr;
    nYXFontEngine::FontFace* face = nullptr;
    int32_t error = 0;
};
OpenedFace OpenFace(const Bytes& bytes, int16_t formatCode = nYXFontEngine::kFontFormatTrueType,
                    int32_t fontIndex = 0);
// Destroys what is still open.
void CloseFace(OpenedFace& opened);

// Runs engine work under an entry point of the memory object and answers the
// error code (0 when none); after an error the memory object is gone.
template <typename Work>
int32_t RunGuarded(nYXFontEngine::FontMemory* memory, Work&& work)
{
    int32_t error = 0;
    nYXFontEngine::RunEntryPoint(memory, &error, work);
    return error;
}

// Same, dropping the opened face's handles after an error.
template <typename Work>
int32_t RunGuarded(OpenedFace& opened, Work&& work)
{
    const int32_t error = RunGuarded(opened.memory, work);
    if (error != 0) {
        opened = OpenedFace{};
        opened.error = error;
    }
    return error;
}

}  // namespace nYXFontEngineTest
