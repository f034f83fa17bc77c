#include "YXFrame/FontEngine/FontFace.h"

#include "YXFrame/FontEngine/CharMap.h"
#include "YXFrame/FontEngine/TrueTypeInterpreter.h"

#include <cstring>

namespace nYXFontEngine {

namespace {

constexpr uint16_t kDefaultUnitsPerEm = 2048;
constexpr uint16_t kNoCachedGlyph = 0xFFFF;

// Format detection reads table directories into a memory object of its own,
// released on the way out, whether detection ends normally or by an error.
class TemporaryFontMemory {
public:
    explicit TemporaryFontMemory(FontMemory* owner)
    {
        int32_t error = 0;
        mMemory = CreateFontMemory(&error);
        if (mMemory == nullptr) {
            RaiseFontError(owner, error);
        }
    }
    ~TemporaryFontMemory() { FreeAllAfterError(mMemory); }
    TemporaryFontMemory(const TemporaryFontMemory&) = delete;
    TemporaryFontMemory& operator=(const TemporaryFontMemory&) = delete;

    FontMemory* Get() const { return mMemory; }

private:
    FontMemory* mMemory;
};

bool StartsWith(const uint8_t* bytes, const char* text)
{
    return std::memcmp(bytes, text, std::strlen(text)) == 0;
}

bool HasSfntHeader(const uint8_t* bytes)
{
    if (StartsWith(bytes, "OTTO")) {
        return true;
    }
    return bytes[0] == 0 && (bytes[1] == 1 || bytes[1] == 2) && bytes[2] == 0 && bytes[3] == 0;
}

// Reads the head of the data again and, when it is an sfnt, its directory,
// answering whether the directory has either tag.
bool SfntDirectoryHasEither(FontStream* stream, uint32_t firstTag, uint32_t secondTag)
{
    uint8_t header[10];
    RewindStream(stream);
    ReadBytes(stream, header, sizeof(header));
    if (!HasSfntHeader(header)) {
        return false;
    }
    RewindStream(stream);
    const TemporaryFontMemory temporary(stream->memory);
    const TableDirectory* directory = ReadTableDirectory(temporary.Get(), stream);
    return FindDirectoryEntry(directory, firstTag) != nullptr ||
           FindDirectoryEntry(directory, secondTag) != nullptr;
}

// A CFF header followed by a Name INDEX of one entry with 1-byte offsets:
// the name ends inside the first 150 bytes and a zero byte follows it.
bool LooksLikeCff(const uint8_t* bytes)
{
    if (bytes[0] != 1) {
        return false;
    }
    const uint32_t headerSize = bytes[2];
    if (headerSize > 145) {
        return false;
    }
    const uint32_t nameEnd = bytes[headerSize + 4];
    if (nameEnd == 0 || nameEnd >= 146 - headerSize) {
        return false;
    }
    return bytes[headerSize + 4 + nameEnd] == 0;
}

int32_t HmtxAdvance(FontFace* face, void*, int32_t glyph)
{
    const MetricsTable* hmtx = face->hmtx;
    if (glyph < 0 || glyph >= hmtx->glyphCount) {
        return 0;
    }
    return uint16_t(hmtx->advances[glyph]);
}

int32_t CachedCharstringAdvance(FontFace* face, void*, int32_t glyph)
{
    if (face->advanceCacheKeys == nullptr) {
        uint16_t* cache = static_cast<uint16_t*>(
            FontAlloc(face->memory, 2 * kAdvanceCacheSize * sizeof(uint16_t)));
        for (int32_t slot = 0; slot < kAdvanceCacheSize; ++slot) {
            cache[slot] = kNoCachedGlyph;
            cache[kAdvanceCacheSize + slot] = 0;
        }
        face->advanceCacheKeys = cache;
        face->advanceCacheValues = cache + kAdvanceCacheSize;
    }
    const uint16_t key = uint16_t(glyph);
    const int32_t slot = key % kAdvanceCacheSize;
    if (face->advanceCacheKeys[slot] == key) {
        return face->advanceCacheValues[slot];
    }
    int32_t advance = 0;
    if (face->charstringAdvanceFn != nullptr) {
        advance = face->charstringAdvanceFn(face, face->charstringAdvanceContext, glyph);
    }
    face->advanceCacheKeys[slot] = key;
    face->advanceCacheValues[slot] = uint16_t(advance);
    return advance;
}

}  // namespace

int16_t ClassifyFontData(FontStream* stream)
{
    int16_t format = kFontFormatUnknown;
    if (SfntDirectoryHasEither(stream, MakeTag('D', 'S', 'I', 'G'), MakeTag('C', 'F', 'F', ' '))) {
        format = kFontFormatOpenType;
    } else if (SfntDirectoryHasEither(stream, MakeTag('l', 'o', 'c', 'a'), MakeTag('s', 'l', 'o', 'c'))) {
        format = kFontFormatTrueType;
    } else {
        uint8_t bytes[150];
        RewindStream(stream);
        ReadBytes(stream, bytes, sizeof(bytes));
        if (StartsWith(bytes, "ttcf") || StartsWith(bytes, "true")) {
            format = kFontFormatTrueType;
        } else if (LooksLikeCff(bytes)) {
            format = kFontFormatCff;
        } else {
            // A plain Type 1 file starts with "%!"; a segmented one has a
            // 6-byte segment header first.
            for (int32_t offset = 0; offset <= 13; ++offset) {
                if (bytes[offset] == '%' && bytes[offset + 1] == '!') {
                    format = kFontFormatType1;
                    break;
                }
            }
        }
    }
    RewindStream(stream);
    return format;
}

int16_t DetectFontFormat(FontStream* stream, int32_t* errorOut)
{
    int32_t error = 0;
    const int16_t format = RunEntryPoint(stream->memory, &error, int16_t(kFontFormatUnknown),
                                         [&] { return ClassifyFontData(stream); });
    if (errorOut != nullptr) {
        *errorOut = error;
    }
    return error != 0 ? int16_t(error) : format;
}

TableDirectory* ReadTableDirectory(FontMemory* memory, FontStream* stream)
{
    const uint32_t sfntVersion = ReadU32(stream);
    const uint16_t numTables = ReadU16(stream);
    const uint16_t searchRange = ReadU16(stream);
    const uint16_t entrySelector = ReadU16(stream);
    const uint16_t rangeShift = ReadU16(stream);
    if (uint64_t(numTables) * 16 > StreamBytesLeft(stream)) {
        RaiseFontError(stream->memory, kFontErrorBadFont);
    }
    void* block = FontAlloc(memory, uint32_t(sizeof(TableDirectory) + numTables * sizeof(TableEntry)));
    TableDirectory* directory = static_cast<TableDirectory*>(block);
    directory->memory = memory;
    directory->sfntVersion = sfntVersion;
    directory->numTables = numTables;
    directory->searchRange = searchRange;
    directory->entrySelector = entrySelector;
    directory->rangeShift = rangeShift;
    directory->entries = reinterpret_cast<TableEntry*>(directory + 1);
    for (uint16_t index = 0; index < numTables; ++index) {
        TableEntry& entry = directory->entries[index];
        entry.tag = ReadU32(stream);
        entry.checkSum = ReadU32(stream);
        entry.offset = ReadU32(stream);
        entry.length = ReadU32(stream);
    }
    return directory;
}

void FreeTableDirectory(TableDirectory* directory)
{
    if (directory != nullptr) {
        FontFree(directory->memory, directory);
    }
}

const TableEntry* FindDirectoryEntry(const TableDirectory* directory, uint32_t tag)
{
    if (directory == nullptr) {
        return nullptr;
    }
    for (uint16_t index = 0; index < directory->numTables; ++index) {
        if (directory->entries[index].tag == tag) {
            return &directory->entries[index];
        }
    }
    return nullptr;
}

const TableEntry* FindTable(const FontFace* face, uint32_t tag)
{
    return FindDirectoryEntry(face->directory, tag);
}

FontFace* CreateFace(FontMemory* memory, int16_t formatCode, int32_t fontIndex, FontStream* stream,
                     uintptr_t reserved, const MetricsHook* metricsHook, int32_t* errorOut)
{
    return RunEntryPoint(memory, errorOut, static_cast<FontFace*>(nullptr), [&] {
        FontFace* face = static_cast<FontFace*>(FontAlloc(memory, sizeof(FontFace)));
        std::memset(face, 0, sizeof(FontFace));
        face->memory = memory;
        face->stream = stream;
        face->reserved = reserved;
        face->fontCount = 1;
        face->ppemX = -1;
        face->ppemY = -1;
        face->cmapPlatform = -1;
        face->cmapEncoding = -1;
        if (metricsHook != nullptr) {
            face->metricsHook = static_cast<MetricsHook*>(FontAlloc(memory, sizeof(MetricsHook)));
            *face->metricsHook = *metricsHook;
        }
        switch (formatCode) {
        case kFontFormatTrueType:
        case kFontFormatTrueTypeAlias:
        case kFontFormatOpenType:
            // Unusable sfnt data goes the error road like any other failure,
            // so the client's one rule (drop everything after an error) holds.
            if (!ReadSfntTables(face, stream, fontIndex)) {
                RaiseFontError(memory, kFontErrorBadFont);
            }
            // Outlines in a 'CFF ' table need the CFF reader, which this
            // engine does not have.
            if (formatCode == kFontFormatOpenType && face->cffLength != 0 && face->cffOffset != 0) {
                RaiseFontError(memory, kFontErrorBadFont);
            }
            break;
        default:
            // Type 1 and bare CFF data need readers this engine does not
            // have; any other code is not a font format.
            RaiseFontError(memory, kFontErrorBadFont);
        }
        if (face->hmtx != nullptr) {
            face->advanceFn = HmtxAdvance;
        } else {
            face->advanceFn = CachedCharstringAdvance;
        }
        face->glyphCount = GetGlyphCount(face);
        return face;
    });
}

void DestroyFace(FontFace* face, int32_t* errorOut)
{
    if (face == nullptr) {
        return;
    }
    FontMemory* memory = face->memory;
    RunEntryPoint(memory, errorOut, [&] {
        DestroyHintingInstance(face->hinting);
        face->hinting = nullptr;
        FreeSfntTables(face);
        DestroyCharMap(face->cmap);
        face->cmap = nullptr;
        FontFree(memory, face->advanceCacheKeys);
        FontFree(memory, face->metricsHook);
        FontFree(memory, face);
    });
}

uint16_t GetUnitsPerEm(FontFace* face)
{
    if (face->unitsPerEm == 0) {
        // A head that gives 0 units per em is taken as absent: every scale
        // divides by this value.
        if (face->head != nullptr && face->head->unitsPerEm != 0) {
            face->unitsPerEm = face->head->unitsPerEm;
        } else {
            face->unitsPerEm = kDefaultUnitsPerEm;
        }
    }
    return face->unitsPerEm;
}

int32_t GetGlyphCount(const FontFace* face)
{
    int32_t count = face->maxp != nullptr ? face->maxp->numGlyphs : 0;
    // A glyph needs two loca entries: a shorter loca lowers the count.
    if (face->loca != nullptr && face->loca->count - 1 < count) {
        count = face->loca->count - 1;
    }
    return count;
}

int32_t GetGlyphAdvance(FontFace* face, int32_t glyph)
{
    return face->advanceFn(face, face->advanceContext, glyph);
}

}  // namespace nYXFontEngine
