#pragma once

// Character maps: from character codes to glyph indices through the sfnt
// 'cmap' table. The whole table is copied on first use so that lookups are
// plain memory reads; every read stays inside the selected subtable, and a
// read that would leave it maps to glyph 0, the missing glyph.

#include "YXFrame/FontEngine/FontFace.h"

#include <cstdint>

namespace nYXFontEngine {

struct CharMapRecord {
    uint16_t platformID;
    uint16_t encodingID;
    uint32_t offset;
};

struct CharMap {
    FontMemory* memory;
    uint16_t version;
    int16_t count;
    // Looked-up glyphs must be below it, else the answer is 0.
    int32_t glyphLimit;
    CharMapRecord* records;
    uint8_t* table;
    int32_t tableLength;
    int16_t selected;
    int16_t selectedFormat;
    uint16_t selectedPlatform;
    uint16_t selectedEncoding;
    // The glyph of each character '0' to '9', -1 where it maps to glyph 0.
    int16_t digitGlyphs[10];
};

// Reads the face's 'cmap' and selects a subtable, unless the face has a map
// already or no 'cmap' table. Raises 10021 when the selected subtable's
// format is not supported, 10025 when the table has no encoding record or
// the selected subtable's header lies outside it.
void LoadCharMap(FontFace* face);
// Null is ignored.
void DestroyCharMap(CharMap* charMap);
// The glyph of a code (taken as 16 bits) in the selected subtable.
uint16_t MapCode(const CharMap* charMap, uint32_t code);
// The face's glyph for a character code; 0 when the face has no map.
uint16_t GlyphForCode(FontFace* face, uint32_t code);
// Whether the glyph is one of the digits '0' to '9'.
bool IsDigitGlyph(FontFace* face, int32_t glyph);

}  // namespace nYXFontEngine
