#pragma once

// Faces: one font opened from one stream, with the sfnt tables the engine
// keeps (head, maxp, loca, hhea/vhea, hmtx/vmtx, gasp), format detection and
// the face's font-wide values. Table values are big-endian in the file and
// kept here at their stored widths.

#include "YXFrame/FontEngine/FontMemory.h"
#include "YXFrame/FontEngine/FontStream.h"

#include <cstdint>

namespace nYXFontEngine {

struct CharMap;
struct Type1Font;
struct CffFont;
struct BitmapLocation;
struct BitmapScale;
struct HintingInstance;
struct Type1Hinter;

// Four-character table tags, first character most significant.
constexpr uint32_t MakeTag(char a, char b, char c, char d)
{
    return (uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) | (uint32_t(uint8_t(c)) << 8) |
           uint32_t(uint8_t(d));
}

// Format codes, the answer of DetectFontFormat and the question of CreateFace.
enum : int16_t {
    kFontFormatUnknown = -1,
    kFontFormatType1 = 1,
    kFontFormatTrueType = 2,
    kFontFormatTrueTypeAlias = 5,
    kFontFormatOpenType = 7,  // an sfnt with a 'CFF ' or a 'DSIG' table
    kFontFormatCff = 22,
};

constexpr uint32_t kHeadMagicNumber = 0x5F0F3CF5;

struct TableEntry {
    uint32_t tag;
    uint32_t checkSum;  // not verified
    uint32_t offset;
    uint32_t length;
};

struct TableDirectory {
    FontMemory* memory;
    uint32_t sfntVersion;
    uint16_t numTables;
    uint16_t searchRange;
    uint16_t entrySelector;
    uint16_t rangeShift;
    TableEntry* entries;
};

struct CollectionHeader {
    FontMemory* memory;
    uint32_t version;
    int32_t numFonts;
    uint32_t* offsets;
};

struct HeadTable {
    FontMemory* memory;
    uint32_t version;
    uint32_t fontRevision;
    uint32_t checkSumAdjustment;
    uint32_t magicNumber;
    uint16_t flags;
    uint16_t unitsPerEm;
    uint32_t created[2];
    uint32_t modified[2];
    int16_t xMin;
    int16_t yMin;
    int16_t xMax;
    int16_t yMax;
    uint16_t macStyle;
    uint16_t lowestRecPPEM;
    int16_t fontDirectionHint;
    int16_t indexToLocFormat;
    int16_t glyphDataFormat;
};

// 'hhea' and 'vhea'.
struct LineMetricsTable {
    FontMemory* memory;
    uint32_t version;
    int16_t ascender;
    int16_t descender;
    int16_t lineGap;
    uint16_t advanceMax;
    int16_t minLeadingBearing;
    int16_t minTrailingBearing;
    int16_t maxExtent;
    int16_t caretSlopeRise;
    int16_t caretSlopeRun;
    int16_t caretOffset;
    int16_t reserved[4];
    int16_t metricDataFormat;
    uint16_t numberOfLongMetrics;
};

struct MaxpTable {
    FontMemory* memory;
    uint32_t version;
    uint16_t numGlyphs;
    uint16_t maxPoints;
    uint16_t maxContours;
    uint16_t maxCompositePoints;
    uint16_t maxCompositeContours;
    uint16_t maxZones;
    uint16_t maxTwilightPoints;
    uint16_t maxStorage;
    uint16_t maxFunctionDefs;
    uint16_t maxInstructionDefs;
    uint16_t maxStackElements;
    uint16_t maxSizeOfInstructions;
    uint16_t maxComponentElements;
    uint16_t maxComponentDepth;
};

struct LocaTable {
    FontMemory* memory;
    uint32_t* offsets;  // byte offsets into 'glyf'
    int32_t count;
    int16_t format;
};

// 'hmtx' and 'vmtx': every glyph's bearing and advance.
struct MetricsTable {
    FontMemory* memory;
    int32_t glyphCount;
    int32_t longMetricCount;
    int16_t* bearings;
    int16_t* advances;  // unsigned in the file: keep the low 16 bits
};

struct GaspRange {
    uint16_t rangeMaxPPEM;
    uint16_t rangeGaspBehavior;
};

struct GaspTable {
    FontMemory* memory;
    uint16_t version;
    uint16_t numRanges;
    GaspRange* ranges;
};

struct FontFace;

// A glyph's advance in font units.
using GlyphAdvanceFn = int32_t (*)(FontFace* face, void* context, int32_t glyph);

// An optional client hook called once the horizontal metrics are read. Its
// words are the client's own; the engine hands them over untouched.
struct MetricsHook {
    uintptr_t word;
    void (*fn)(MetricsTable* hmtx, FontMemory* memory, uint16_t unitsPerEm, uintptr_t* words);
    uintptr_t words[4];
};

constexpr int32_t kAdvanceCacheSize = 251;

struct FontFace {
    TableDirectory* directory;  // null for Type 1 and bare CFF faces
    GlyphAdvanceFn advanceFn;
    void* advanceContext;
    GlyphAdvanceFn charstringAdvanceFn;
    void* charstringAdvanceContext;
    uint16_t* advanceCacheKeys;    // kAdvanceCacheSize each, made on first use
    uint16_t* advanceCacheValues;
    uint16_t unitsPerEm;           // 0 until first asked for
    Type1Font* type1;
    CffFont* cff;
    BitmapLocation* bitmapLocation;
    BitmapScale* bitmapScale;
    int32_t bitmapDataOffset;
    HintingInstance* hinting;
    Type1Hinter* type1Hinter;
    CollectionHeader* collection;
    HeadTable* head;
    MaxpTable* maxp;
    LocaTable* loca;
    GaspTable* gasp;
    LineMetricsTable* hhea;
    LineMetricsTable* vhea;
    MetricsTable* hmtx;
    MetricsTable* vmtx;
    CharMap* cmap;  // read on first use
    int32_t cffOffset;
    int32_t cffLength;
    int32_t dsigOffset;
    int32_t dsigLength;
    // The character map the client asks for, -1 meaning any. Set before the
    // first lookup; later changes have no effect. They also select the name
    // records.
    int16_t cmapPlatform;
    int16_t cmapEncoding;
    int16_t underlinePosition;
    int16_t underlineThickness;
    uint32_t isFixedPitch;
    uint16_t firstChar;
    uint16_t lastChar;
    int32_t ppemX;  // of the current transform, -1 before any
    int32_t ppemY;
    MetricsHook* metricsHook;  // a copy owned by the face, or null
    int32_t xScale;            // 16.16 FUnit scales of the current transform
    int32_t yScale;
    uint32_t hintingRequested;
    uint32_t greyLevel;
    FontStream* stream;  // not owned
    uintptr_t reserved;
    FontMemory* memory;
    int32_t glyphCount;
    int32_t fontCount;  // fonts in the collection, 1 for a single font
};

// Entry points.
// The format code of the stream's data (1, 2, 7, 22, or -1 when not
// recognised); the stream is left rewound. On an error, the code, after the
// memory object has been released.
int16_t DetectFontFormat(FontStream* stream, int32_t* errorOut);
// Opens a face of the given format. fontIndex selects the member of a
// collection; reserved is stored and not used; metricsHook may be null. Data
// that is not a usable font reports 10025.
FontFace* CreateFace(FontMemory* memory, int16_t formatCode, int32_t fontIndex, FontStream* stream,
                     uintptr_t reserved, const MetricsHook* metricsHook, int32_t* errorOut);
// Frees the face and all it read; the stream stays open. Null is ignored.
void DestroyFace(FontFace* face, int32_t* errorOut);

// Inner functions (errors travel to the calling entry point).
int16_t ClassifyFontData(FontStream* stream);
// Reads the table directory at the stream's position into a block of memory.
TableDirectory* ReadTableDirectory(FontMemory* memory, FontStream* stream);
void FreeTableDirectory(TableDirectory* directory);
bool ReadSfntTables(FontFace* face, FontStream* stream, int32_t fontIndex);
// Frees the tables ReadSfntTables read.
void FreeSfntTables(FontFace* face);
const TableEntry* FindTable(const FontFace* face, uint32_t tag);
const TableEntry* FindDirectoryEntry(const TableDirectory* directory, uint32_t tag);
uint16_t GetUnitsPerEm(FontFace* face);
int32_t GetGlyphCount(const FontFace* face);
// The advance through the face's advanceFn.
int32_t GetGlyphAdvance(FontFace* face, int32_t glyph);
// The first 'name' record for the face's cmapPlatform and cmapEncoding with
// the given language and name ids, as an 8-bit string or as 16-bit units
// (the other result null); both null when there is none. Both end with two
// zero bytes and are blocks of the face's memory.
void ReadNameString(FontFace* face, uint16_t languageId, uint16_t nameId, char** name8Out,
                    uint16_t** name16Out);

}  // namespace nYXFontEngine
