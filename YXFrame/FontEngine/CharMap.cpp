#include "YXFrame/FontEngine/CharMap.h"

#include <cstring>

namespace nYXFontEngine {

namespace {

constexpr int32_t kPreparingGlyphLimit = 0xFFFFFF;
constexpr int32_t kFormatUnreadable = -1;
constexpr int32_t kFormatNone = 9999;  // accepted by the selection, maps every code to 0

// The selected subtable's bytes within the copied table: reads outside
// [start, end) fail.
struct SubtableBytes {
    const uint8_t* table;
    uint32_t start;
    uint32_t end;

    bool U16(uint64_t position, uint16_t* value) const
    {
        if (position < start || position + 2 > end) {
            return false;
        }
        *value = uint16_t((table[position] << 8) | table[position + 1]);
        return true;
    }

    bool Byte(uint64_t position, uint8_t* value) const
    {
        if (position < start || position + 1 > end) {
            return false;
        }
        *value = table[position];
        return true;
    }
};

bool FormatIsSupported(int32_t format)
{
    return format == 0 || format == 2 || format == 4 || format == 6 || format == kFormatNone;
}

// Bytes every subtable of the format has before its variable parts.
uint32_t HeaderSize(int32_t format)
{
    switch (format) {
    case 0:
    case 2:
        return 6;
    case 4:
        return 14;
    case 6:
        return 10;
    default:
        return 2;
    }
}

int32_t FormatAt(const CharMap* charMap, uint32_t offset)
{
    if (uint64_t(offset) + 2 > uint32_t(charMap->tableLength)) {
        return kFormatUnreadable;
    }
    return (charMap->table[offset] << 8) | charMap->table[offset + 1];
}

SubtableBytes SelectedSubtable(const CharMap* charMap)
{
    const uint32_t tableLength = uint32_t(charMap->tableLength);
    const uint32_t start = charMap->records[charMap->selected].offset;
    uint64_t end = tableLength;
    if (charMap->selectedFormat != kFormatNone) {
        const uint64_t declared = start + uint64_t((charMap->table[start + 2] << 8) | charMap->table[start + 3]);
        if (declared < end) {
            end = declared;
        }
    }
    return SubtableBytes{charMap->table, start, uint32_t(end)};
}

bool RecordMatchesRequest(const FontFace* face, const CharMapRecord& record)
{
    const int32_t platform = face->cmapPlatform;
    const int32_t encoding = face->cmapEncoding;
    if (record.platformID == platform && (record.encodingID == encoding || encoding == -1)) {
        return true;
    }
    return record.encodingID == encoding && platform == -1;
}

// The first record that passes, over five passes: the requested platform
// and encoding with any supported format, then formats 0, 2, 4, and 6 or
// 9999 whatever their platform. Record 0 when none passes.
int16_t SelectRecord(const FontFace* face, const CharMap* charMap)
{
    for (int32_t pass = 0; pass < 5; ++pass) {
        for (int16_t index = 0; index < charMap->count; ++index) {
            const CharMapRecord& record = charMap->records[index];
            const int32_t format = FormatAt(charMap, record.offset);
            bool passes = false;
            switch (pass) {
            case 0:
                passes = FormatIsSupported(format) && RecordMatchesRequest(face, record);
                break;
            case 1:
                passes = format == 0;
                break;
            case 2:
                passes = format == 2;
                break;
            case 3:
                passes = format == 4;
                break;
            default:
                passes = format == 6 || format == kFormatNone;
                break;
            }
            if (passes) {
                return index;
            }
        }
    }
    return 0;
}

uint16_t MapFormat0(const SubtableBytes& subtable, uint32_t code)
{
    uint8_t glyph = 0;
    if (code > 255 || !subtable.Byte(uint64_t(subtable.start) + 6 + code, &glyph)) {
        return 0;
    }
    return glyph;
}

uint16_t MapFormat2(const SubtableBytes& subtable, uint32_t code)
{
    const uint64_t s = subtable.start;
    const uint32_t high = code >> 8;
    const uint32_t low = code & 0xFF;
    uint16_t rawKey = 0;
    if (!subtable.U16(s + 6 + 2 * high, &rawKey)) {
        return 0;
    }
    const int32_t key = int16_t(rawKey);
    const int64_t subHeader = int64_t(s) + 518 + key;
    if (subHeader < 0) {
        return 0;
    }
    uint16_t firstCode = 0;
    uint16_t entryCount = 0;
    uint16_t idDelta = 0;
    uint16_t idRangeOffset = 0;
    if (!subtable.U16(uint64_t(subHeader), &firstCode) || !subtable.U16(uint64_t(subHeader) + 2, &entryCount) ||
        !subtable.U16(uint64_t(subHeader) + 4, &idDelta) ||
        !subtable.U16(uint64_t(subHeader) + 6, &idRangeOffset)) {
        return 0;
    }
    if (low < firstCode) {
        return 0;
    }
    if (key == 0) {
        // A one-byte code: it must be below 256 and not itself a lead byte.
        uint16_t lowKey = 0;
        if (code > 255 || !subtable.U16(s + 6 + 2 * low, &lowKey) || lowKey != 0) {
            return 0;
        }
    }
    const uint32_t index = (low - firstCode) & 0xFF;
    if (index >= entryCount) {
        return 0;
    }
    uint16_t entry = 0;
    if (!subtable.U16(uint64_t(subHeader) + 6 + idRangeOffset + 2 * index, &entry) || entry == 0) {
        return 0;
    }
    return uint16_t(entry + idDelta);
}

uint16_t MapFormat4(const SubtableBytes& subtable, uint32_t code)
{
    const uint64_t s = subtable.start;
    uint16_t segCountX2 = 0;
    if (!subtable.U16(s + 6, &segCountX2) || segCountX2 < 2) {
        return 0;
    }
    const uint64_t endCodes = s + 14;
    const uint64_t startCodes = endCodes + segCountX2 + 2;
    const uint64_t idDeltas = startCodes + segCountX2;
    const uint64_t idRangeOffsets = idDeltas + segCountX2;
    const int32_t lastSegment = (segCountX2 - 2) & ~1;
    uint16_t endCode = 0;

    // A coarse binary search on byte offsets, then a short scan.
    int32_t low = 0;
    if (segCountX2 > 14) {
        int32_t high = lastSegment;
        while (high - low > 12) {
            const int32_t middle = ((low + high) / 2) & ~1;
            if (!subtable.U16(endCodes + uint32_t(middle), &endCode)) {
                return 0;
            }
            if (code <= endCode) {
                high = middle;
            } else {
                low = middle + 2;
            }
        }
    }
    int32_t segment = low;
    for (;;) {
        if (!subtable.U16(endCodes + uint32_t(segment), &endCode)) {
            return 0;
        }
        // The scan stops at the last segment even when its end is below the
        // code: the code then belongs to no segment.
        if (code <= endCode || segment >= lastSegment) {
            break;
        }
        segment += 2;
    }
    if (code > endCode) {
        return 0;
    }
    uint16_t startCode = 0;
    uint16_t idDelta = 0;
    uint16_t idRangeOffset = 0;
    if (!subtable.U16(startCodes + uint32_t(segment), &startCode) ||
        !subtable.U16(idDeltas + uint32_t(segment), &idDelta) ||
        !subtable.U16(idRangeOffsets + uint32_t(segment), &idRangeOffset) || code < startCode) {
        return 0;
    }
    if (idRangeOffset == 0) {
        return uint16_t(code + idDelta);
    }
    uint16_t entry = 0;
    const uint64_t entryAddress = idRangeOffsets + uint32_t(segment) + idRangeOffset + 2 * (code - startCode);
    if (!subtable.U16(entryAddress, &entry) || entry == 0) {
        return 0;
    }
    return uint16_t(entry + idDelta);
}

uint16_t MapFormat6(const SubtableBytes& subtable, uint32_t code)
{
    const uint64_t s = subtable.start;
    uint16_t firstCode = 0;
    uint16_t entryCount = 0;
    if (!subtable.U16(s + 6, &firstCode) || !subtable.U16(s + 8, &entryCount)) {
        return 0;
    }
    const uint32_t index = (code - firstCode) & 0xFFFF;
    uint16_t glyph = 0;
    if (index >= entryCount || !subtable.U16(s + 10 + 2 * index, &glyph)) {
        return 0;
    }
    return glyph;
}

}  // namespace

void LoadCharMap(FontFace* face)
{
    if (face->cmap != nullptr) {
        return;
    }
    const TableEntry* entry = FindTable(face, MakeTag('c', 'm', 'a', 'p'));
    if (entry == nullptr) {
        return;
    }
    FontMemory* memory = face->memory;
    FontStream* stream = OpenSubStream(memory, face->stream, entry->offset, entry->length, false, nullptr);
    const uint16_t version = ReadU16(stream);
    const int16_t count = ReadI16(stream);
    // With no encoding record there is no record 0 to fall back on.
    if (count <= 0 || uint64_t(count) * 8 > StreamBytesLeft(stream)) {
        RaiseFontError(memory, kFontErrorBadFont);
    }
    CharMap* charMap =
        static_cast<CharMap*>(FontAlloc(memory, uint32_t(sizeof(CharMap) + count * sizeof(CharMapRecord))));
    std::memset(charMap, 0, sizeof(CharMap));
    charMap->memory = memory;
    charMap->version = version;
    charMap->count = count;
    charMap->glyphLimit = kPreparingGlyphLimit;
    charMap->records = reinterpret_cast<CharMapRecord*>(charMap + 1);
    for (int16_t index = 0; index < count; ++index) {
        charMap->records[index].platformID = ReadU16(stream);
        charMap->records[index].encodingID = ReadU16(stream);
        charMap->records[index].offset = ReadU32(stream);
    }
    const uint32_t tableLength = StreamLength(stream);
    if (tableLength > 0x7FFFFFFF) {
        RaiseFontError(memory, kFontErrorBadFont);
    }
    RewindStream(stream);
    charMap->table = static_cast<uint8_t*>(FontAlloc(memory, tableLength));
    charMap->tableLength = int32_t(tableLength);
    ReadBytes(stream, charMap->table, int32_t(tableLength));

    charMap->selected = SelectRecord(face, charMap);
    const CharMapRecord& selected = charMap->records[charMap->selected];
    const int32_t format = FormatAt(charMap, selected.offset);
    if (format == kFormatUnreadable) {
        RaiseFontError(memory, kFontErrorBadFont);
    }
    charMap->selectedFormat = int16_t(format);
    charMap->selectedPlatform = selected.platformID;
    charMap->selectedEncoding = selected.encodingID;
    if (!FormatIsSupported(format)) {
        RaiseFontError(memory, kFontErrorCharMapFormat);
    }
    if (uint64_t(selected.offset) + HeaderSize(format) > tableLength) {
        RaiseFontError(memory, kFontErrorBadFont);
    }

    for (int32_t digit = 0; digit < 10; ++digit) {
        const uint16_t glyph = MapCode(charMap, uint32_t('0' + digit));
        charMap->digitGlyphs[digit] = glyph != 0 ? int16_t(glyph) : int16_t(-1);
    }
    face->cmap = charMap;
    charMap->glyphLimit = face->glyphCount;
    CloseStream(stream, nullptr);
}

void DestroyCharMap(CharMap* charMap)
{
    if (charMap == nullptr) {
        return;
    }
    FontMemory* memory = charMap->memory;
    FontFree(memory, charMap->table);
    FontFree(memory, charMap);
}

uint16_t MapCode(const CharMap* charMap, uint32_t code)
{
    const uint32_t code16 = code & 0xFFFF;
    const SubtableBytes subtable = SelectedSubtable(charMap);
    uint16_t glyph = 0;
    switch (charMap->selectedFormat) {
    case 0:
        glyph = MapFormat0(subtable, code16);
        break;
    case 2:
        glyph = MapFormat2(subtable, code16);
        break;
    case 4:
        glyph = MapFormat4(subtable, code16);
        break;
    case 6:
        glyph = MapFormat6(subtable, code16);
        break;
    default:
        break;
    }
    return int32_t(glyph) < charMap->glyphLimit ? glyph : 0;
}

uint16_t GlyphForCode(FontFace* face, uint32_t code)
{
    LoadCharMap(face);
    return face->cmap != nullptr ? MapCode(face->cmap, code) : 0;
}

bool IsDigitGlyph(FontFace* face, int32_t glyph)
{
    LoadCharMap(face);
    if (face->cmap == nullptr) {
        return false;
    }
    for (const int16_t digitGlyph : face->cmap->digitGlyphs) {
        if (digitGlyph == glyph) {
            return true;
        }
    }
    return false;
}

}  // namespace nYXFontEngine
