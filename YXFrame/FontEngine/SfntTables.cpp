#include "YXFrame/FontEngine/FontFace.h"

#include "YXFrame/FontEngine/TrueTypeInterpreter.h"

#include <cstring>

namespace nYXFontEngine {

namespace {

constexpr uint32_t kTagCollection = MakeTag('t', 't', 'c', 'f');
constexpr uint32_t kMaxpVersion1 = 0x00010000;
constexpr uint32_t kMaxpVersionHalf = 0x00005000;
// Room the interpreter's stack gets beyond what the font asks for.
constexpr uint16_t kExtraStackElements = 48;

template <typename Record>
Record* AllocRecord(FontMemory* memory, uint64_t extraBytes = 0)
{
    Record* record = static_cast<Record*>(FontAlloc(memory, uint32_t(sizeof(Record) + extraBytes)));
    std::memset(record, 0, sizeof(Record));
    record->memory = memory;
    return record;
}

template <typename Record>
void FreeRecord(Record*& record)
{
    if (record != nullptr) {
        FontFree(record->memory, record);
        record = nullptr;
    }
}

FontStream* OpenTable(FontFace* face, FontStream* stream, const TableEntry* entry)
{
    return OpenSubStream(face->memory, stream, entry->offset, entry->length, false, nullptr);
}

void RaiseUnless(FontStream* stream, bool condition)
{
    if (!condition) {
        RaiseFontError(stream->memory, kFontErrorBadFont);
    }
}

CollectionHeader* ReadCollectionHeader(FontFace* face, FontStream* stream)
{
    const uint32_t version = ReadU32(stream);
    const int32_t numFonts = int32_t(ReadU32(stream));
    // Each font needs a 4-byte offset in the bytes that follow.
    RaiseUnless(stream, numFonts >= 0 && uint64_t(numFonts) * 4 <= StreamBytesLeft(stream));
    CollectionHeader* collection = AllocRecord<CollectionHeader>(face->memory, uint64_t(numFonts) * 4);
    collection->version = version;
    collection->numFonts = numFonts;
    collection->offsets = reinterpret_cast<uint32_t*>(collection + 1);
    for (int32_t index = 0; index < numFonts; ++index) {
        collection->offsets[index] = ReadU32(stream);
    }
    return collection;
}

HeadTable* ReadHeadTable(FontFace* face, FontStream* table)
{
    HeadTable* head = AllocRecord<HeadTable>(face->memory);
    head->version = ReadU32(table);
    head->fontRevision = ReadU32(table);
    head->checkSumAdjustment = ReadU32(table);
    head->magicNumber = ReadU32(table);
    head->flags = ReadU16(table);
    head->unitsPerEm = ReadU16(table);
    head->created[0] = ReadU32(table);
    head->created[1] = ReadU32(table);
    head->modified[0] = ReadU32(table);
    head->modified[1] = ReadU32(table);
    head->xMin = ReadI16(table);
    head->yMin = ReadI16(table);
    head->xMax = ReadI16(table);
    head->yMax = ReadI16(table);
    head->macStyle = ReadU16(table);
    head->lowestRecPPEM = ReadU16(table);
    head->fontDirectionHint = ReadI16(table);
    head->indexToLocFormat = ReadI16(table);
    head->glyphDataFormat = ReadI16(table);
    return head;
}

bool HeadIsUsable(const HeadTable* head)
{
    return ((head->version >> 16) & 1) != 0 && head->magicNumber == kHeadMagicNumber &&
           head->indexToLocFormat <= 1;
}

LineMetricsTable* ReadLineMetricsTable(FontFace* face, FontStream* table)
{
    LineMetricsTable* metrics = AllocRecord<LineMetricsTable>(face->memory);
    metrics->version = ReadU32(table);
    metrics->ascender = ReadI16(table);
    metrics->descender = ReadI16(table);
    metrics->lineGap = ReadI16(table);
    metrics->advanceMax = ReadU16(table);
    metrics->minLeadingBearing = ReadI16(table);
    metrics->minTrailingBearing = ReadI16(table);
    metrics->maxExtent = ReadI16(table);
    metrics->caretSlopeRise = ReadI16(table);
    metrics->caretSlopeRun = ReadI16(table);
    metrics->caretOffset = ReadI16(table);
    for (int16_t& reserved : metrics->reserved) {
        reserved = ReadI16(table);
    }
    metrics->metricDataFormat = ReadI16(table);
    metrics->numberOfLongMetrics = ReadU16(table);
    return metrics;
}

MaxpTable* ReadMaxpTable(FontFace* face, FontStream* table)
{
    MaxpTable* maxp = AllocRecord<MaxpTable>(face->memory);
    maxp->version = ReadU32(table);
    maxp->numGlyphs = ReadU16(table);
    if (maxp->version == kMaxpVersion1) {
        maxp->maxPoints = ReadU16(table);
        maxp->maxContours = ReadU16(table);
        maxp->maxCompositePoints = ReadU16(table);
        maxp->maxCompositeContours = ReadU16(table);
        maxp->maxZones = ReadU16(table);
        maxp->maxTwilightPoints = ReadU16(table);
        maxp->maxStorage = ReadU16(table);
        maxp->maxFunctionDefs = ReadU16(table);
        maxp->maxInstructionDefs = ReadU16(table);
        maxp->maxStackElements = ReadU16(table);
        maxp->maxSizeOfInstructions = ReadU16(table);
        maxp->maxComponentElements = ReadU16(table);
        maxp->maxComponentDepth = ReadU16(table);
    } else {
        maxp->maxPoints = 4;
        maxp->maxZones = 1;
        maxp->maxFunctionDefs = 1;
        maxp->maxStackElements = 1;
    }
    if (maxp->maxFunctionDefs == 0) {
        maxp->maxFunctionDefs = 1;
    }
    if (maxp->maxPoints == 0) {
        maxp->maxPoints = 4;
    }
    if (maxp->maxStackElements == 0) {
        maxp->maxStackElements = 1;
    }
    if (maxp->maxZones == 0) {
        maxp->maxZones = maxp->maxTwilightPoints != 0 ? 2 : 1;
    }
    if (maxp->version != kMaxpVersion1 && maxp->version != kMaxpVersionHalf) {
        FreeRecord(maxp);
        return nullptr;
    }
    if (maxp->maxComponentDepth > 1) {
        maxp->maxComponentDepth = 1;
    }
    maxp->maxStackElements = uint16_t(maxp->maxStackElements + kExtraStackElements);
    return maxp;
}

LocaTable* ReadLocaTable(FontFace* face, FontStream* table)
{
    const int16_t format = face->head->indexToLocFormat;
    if (format != 0 && format != 1) {
        RaiseFontError(face->memory, kFontErrorBadFont);
    }
    const int32_t count = int32_t(StreamLength(table) >> (format + 1));
    LocaTable* loca = AllocRecord<LocaTable>(face->memory, uint64_t(count) * sizeof(uint32_t));
    loca->offsets = reinterpret_cast<uint32_t*>(loca + 1);
    loca->count = count;
    loca->format = format;
    for (int32_t index = 0; index < count; ++index) {
        loca->offsets[index] = format == 0 ? uint32_t(ReadU16(table)) * 2 : ReadU32(table);
    }
    return loca;
}

MetricsTable* ReadMetricsTable(FontFace* face, FontStream* table, const LineMetricsTable* lineMetrics)
{
    const int32_t glyphCount = GetGlyphCount(face);
    const int32_t longMetrics =
        lineMetrics->numberOfLongMetrics < glyphCount ? lineMetrics->numberOfLongMetrics : glyphCount;
    if (glyphCount <= 0 || longMetrics <= 0) {
        RaiseFontError(face->memory, kFontErrorBadFont);
    }
    const uint64_t needed = uint64_t(longMetrics) * 4 + uint64_t(glyphCount - longMetrics) * 2;
    RaiseUnless(table, needed <= StreamLength(table));
    MetricsTable* metrics =
        AllocRecord<MetricsTable>(face->memory, uint64_t(glyphCount) * 2 * sizeof(int16_t));
    metrics->glyphCount = glyphCount;
    metrics->longMetricCount = longMetrics;
    metrics->bearings = reinterpret_cast<int16_t*>(metrics + 1);
    metrics->advances = metrics->bearings + glyphCount;
    int16_t advance = 0;
    for (int32_t glyph = 0; glyph < glyphCount; ++glyph) {
        if (glyph < longMetrics) {
            advance = ReadI16(table);
        }
        metrics->advances[glyph] = advance;
        metrics->bearings[glyph] = ReadI16(table);
    }
    return metrics;
}

GaspTable* ReadGaspTable(FontFace* face, FontStream* table)
{
    const uint16_t version = ReadU16(table);
    const uint16_t numRanges = ReadU16(table);
    RaiseUnless(table, uint64_t(numRanges) * 4 <= StreamBytesLeft(table));
    GaspTable* gasp = AllocRecord<GaspTable>(face->memory, uint64_t(numRanges) * sizeof(GaspRange));
    gasp->version = version;
    gasp->numRanges = numRanges;
    gasp->ranges = reinterpret_cast<GaspRange*>(gasp + 1);
    for (uint16_t index = 0; index < numRanges; ++index) {
        gasp->ranges[index].rangeMaxPPEM = ReadU16(table);
        gasp->ranges[index].rangeGaspBehavior = ReadU16(table);
    }
    return gasp;
}

// Reads one table through a sub-stream of its own, when the face has it.
template <typename Reader>
auto ReadOptionalTable(FontFace* face, FontStream* stream, uint32_t tag, Reader&& reader)
    -> decltype(reader(static_cast<FontStream*>(nullptr)))
{
    const TableEntry* entry = FindTable(face, tag);
    if (entry == nullptr) {
        return nullptr;
    }
    FontStream* table = OpenTable(face, stream, entry);
    auto record = reader(table);
    CloseStream(table, nullptr);
    return record;
}

void CallMetricsHook(FontFace* face)
{
    if (face->metricsHook != nullptr && face->metricsHook->fn != nullptr) {
        const uint16_t unitsPerEm = GetUnitsPerEm(face);
        face->metricsHook->fn(face->hmtx, face->memory, unitsPerEm, face->metricsHook->words);
    }
}

}  // namespace

void FreeSfntTables(FontFace* face)
{
    FreeTableDirectory(face->directory);
    face->directory = nullptr;
    FreeRecord(face->collection);
    FreeRecord(face->head);
    FreeRecord(face->maxp);
    FreeRecord(face->loca);
    FreeRecord(face->gasp);
    FreeRecord(face->hhea);
    FreeRecord(face->vhea);
    FreeRecord(face->hmtx);
    FreeRecord(face->vmtx);
}

bool ReadSfntTables(FontFace* face, FontStream* stream, int32_t fontIndex)
{
    FreeSfntTables(face);
    RewindStream(stream);
    if (ReadU32(stream) == kTagCollection) {
        face->collection = ReadCollectionHeader(face, stream);
        face->fontCount = face->collection->numFonts;
        if (fontIndex < 0 || fontIndex >= face->collection->numFonts) {
            RaiseFontError(face->memory, kFontErrorBadFont);
        }
        SeekStream(stream, face->collection->offsets[fontIndex]);
    } else {
        RewindStream(stream);
    }

    face->directory = ReadTableDirectory(face->memory, stream);

    uint32_t headTag = MakeTag('h', 'e', 'a', 'd');
    if (FindTable(face, headTag) == nullptr) {
        headTag = MakeTag('b', 'h', 'e', 'd');
    }
    face->head = ReadOptionalTable(face, stream, headTag,
                                   [face](FontStream* table) { return ReadHeadTable(face, table); });
    if (face->head != nullptr && !HeadIsUsable(face->head)) {
        FreeRecord(face->head);
    }
    if (face->head == nullptr) {
        return false;
    }

    const auto readLineMetrics = [face](FontStream* table) { return ReadLineMetricsTable(face, table); };
    face->hhea = ReadOptionalTable(face, stream, MakeTag('h', 'h', 'e', 'a'), readLineMetrics);
    face->vhea = ReadOptionalTable(face, stream, MakeTag('v', 'h', 'e', 'a'), readLineMetrics);
    if (face->hhea == nullptr && face->vhea == nullptr) {
        return false;
    }

    face->maxp = ReadOptionalTable(face, stream, MakeTag('m', 'a', 'x', 'p'),
                                   [face](FontStream* table) { return ReadMaxpTable(face, table); });
    if (face->maxp == nullptr) {
        return false;
    }

    face->loca = ReadOptionalTable(face, stream, MakeTag('l', 'o', 'c', 'a'),
                                   [face](FontStream* table) { return ReadLocaTable(face, table); });

    if (const TableEntry* cff = FindTable(face, MakeTag('C', 'F', 'F', ' '))) {
        face->cffOffset = int32_t(cff->offset);
        face->cffLength = int32_t(cff->length);
    }
    if (const TableEntry* dsig = FindTable(face, MakeTag('D', 'S', 'I', 'G'))) {
        face->dsigOffset = int32_t(dsig->offset);
        face->dsigLength = int32_t(dsig->length);
    }

    if (face->hhea != nullptr) {
        face->hmtx = ReadOptionalTable(face, stream, MakeTag('h', 'm', 't', 'x'), [face](FontStream* table) {
            return ReadMetricsTable(face, table, face->hhea);
        });
        if (face->hmtx != nullptr) {
            CallMetricsHook(face);
        }
    }
    if (face->vhea != nullptr) {
        face->vmtx = ReadOptionalTable(face, stream, MakeTag('v', 'm', 't', 'x'), [face](FontStream* table) {
            return ReadMetricsTable(face, table, face->vhea);
        });
    }

    const TableEntry* gasp = FindTable(face, MakeTag('g', 'a', 's', 'p'));
    if (gasp != nullptr && gasp->length != 0) {
        face->gasp = ReadOptionalTable(face, stream, MakeTag('g', 'a', 's', 'p'),
                                       [face](FontStream* table) { return ReadGaspTable(face, table); });
    }

    if (const TableEntry* post = FindTable(face, MakeTag('p', 'o', 's', 't'))) {
        SeekStream(stream, uint64_t(post->offset) + 8);
        face->underlinePosition = ReadI16(stream);
        face->underlineThickness = ReadI16(stream);
        face->isFixedPitch = ReadU32(stream);
    } else {
        face->underlinePosition = 0;
        face->underlineThickness = 0;
        face->isFixedPitch = 0;
    }

    if (const TableEntry* os2 = FindTable(face, MakeTag('O', 'S', '/', '2'))) {
        SeekStream(stream, uint64_t(os2->offset) + 64);
        face->firstChar = ReadU16(stream);
        face->lastChar = ReadU16(stream);
    } else {
        face->firstChar = 0;
        face->lastChar = 0xFFFF;
    }

    // TrueType outlines get a hinting instance; compact glyph data and CFF
    // outlines have no bytecode to run.
    if (face->head != nullptr &&
        (face->head->glyphDataFormat < 2000 || face->head->glyphDataFormat > 2002) && face->cffLength == 0 &&
        FindTable(face, MakeTag('C', 'F', 'F', ' ')) == nullptr) {
        face->hinting = CreateHintingInstance(face->memory, stream, face);
    }
    return true;
}

void ReadNameString(FontFace* face, uint16_t languageId, uint16_t nameId, char** name8Out,
                    uint16_t** name16Out)
{
    *name8Out = nullptr;
    *name16Out = nullptr;
    const TableEntry* entry = FindTable(face, MakeTag('n', 'a', 'm', 'e'));
    if (entry == nullptr) {
        return;
    }
    FontStream* table = OpenTable(face, face->stream, entry);
    ReadU16(table);  // format
    const uint16_t count = ReadU16(table);
    const uint16_t stringOffset = ReadU16(table);
    for (uint16_t index = 0; index < count; ++index) {
        const uint16_t platformId = ReadU16(table);
        const uint16_t encodingId = ReadU16(table);
        const uint16_t recordLanguage = ReadU16(table);
        const uint16_t recordName = ReadU16(table);
        const uint16_t length = ReadU16(table);
        const uint16_t offset = ReadU16(table);
        if (platformId != face->cmapPlatform || encodingId != face->cmapEncoding ||
            recordLanguage != languageId || recordName != nameId) {
            continue;
        }
        uint8_t* bytes = static_cast<uint8_t*>(FontAlloc(face->memory, uint32_t(length) + 2));
        SeekStream(table, uint32_t(stringOffset) + offset);
        ReadBytes(table, bytes, length);
        bytes[length] = 0;
        bytes[length + 1] = 0;
        // Text of even length with a zero byte among its first ten bytes is
        // taken as 16-bit units.
        bool wide = false;
        if (length % 2 == 0) {
            const uint16_t probe = length < 10 ? length : 10;
            wide = std::memchr(bytes, 0, probe) != nullptr;
        }
        if (wide) {
            uint16_t* units = reinterpret_cast<uint16_t*>(bytes);
            for (uint32_t unit = 0; unit < uint32_t(length) / 2 + 1; ++unit) {
                units[unit] = uint16_t((bytes[2 * unit] << 8) | bytes[2 * unit + 1]);
            }
            *name16Out = units;
        } else {
            *name8Out = reinterpret_cast<char*>(bytes);
        }
        break;
    }
    CloseStream(table, nullptr);
}

}  // namespace nYXFontEngine
