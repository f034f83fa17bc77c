#pragma once

// The outline font engine's handles for one open font file, and the reader
// that feeds the file to the engine. A font keeps one context for as long
// as it lives; the font system opens one briefly to read a file's names.
//
// After the engine reports an error it has already released the font's
// whole memory object, so the context then only forgets its handles and
// never hands them to the engine again.

#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/FontEngine/FontFace.h"
#include "YXFrame/FontEngine/FontMemory.h"
#include "YXFrame/FontEngine/FontScaler.h"
#include "YXFrame/FontEngine/FontStream.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

// Reads a font file, plain or scrambled. A scrambled file starts with the
// bytes "KVFN", the length N of the scrambled part (32-bit big-endian) and a
// one-byte key K; the font data follows, its first N bytes each XORed with K.
class cYXFontFileReader {
public:
    static constexpr uint32_t kHeaderLength = 9;

    explicit cYXFontFileReader(const cJBString& path);
    ~cYXFontFileReader();
    cYXFontFileReader(const cYXFontFileReader&) = delete;
    cYXFontFileReader& operator=(const cYXFontFileReader&) = delete;

    // Opens the file and reads its header; false when it cannot be read.
    bool Open();
    // Bytes of font data, the header not counted.
    uint32_t DataLength() const { return mDataLength; }
    // Reads count bytes of font data at offset; false unless all were read.
    bool Read(uint32_t offset, void* destination, uint32_t count);

    // The engine's read callback over a reader.
    static int32_t ReadCallback(void* context, void* destination, uint32_t offset, int32_t count);

private:
    cJBFile* mFile;
    uint32_t mHeaderLength = 0;
    uint32_t mDataLength = 0;
    uint32_t mScrambledLength = 0;
    uint8_t mKey = 0;
};

// Kinds of open font.
enum eYXFontKind : int32_t {
    kYXFontKindNone = 0,
    kYXFontKindTrueType = 1,
    kYXFontKindType1 = 2,
    kYXFontKindCff = 3,
    kYXFontKindOpenTypeCff = 4,
};

class FontEngineContext {
public:
    FontEngineContext() = default;
    ~FontEngineContext();
    FontEngineContext(const FontEngineContext&) = delete;
    FontEngineContext& operator=(const FontEngineContext&) = delete;

    // Closes what the context holds, then opens the file; true when a scaler
    // exists afterwards.
    bool Open(const cJBString& path);
    // Destroys the scaler, face, stream, reader and memory, in this order.
    void Close();
    // Drops every handle without calling the engine: what follows any error
    // the engine reported.
    void Forget();
    bool IsOpen() const { return scaler != nullptr; }

    // The family name (style words removed), or the subfamily's style
    // words, from the face's name records; empty when the face has none.
    std::string ReadFamilyName();
    // Bold (1) and italic (2) from the head table and the subfamily name.
    int32_t ReadStyleBits();
    // 2 for a fixed-pitch face, else 1.
    int32_t ReadPitch() const;

    nYXFontEngine::FontMemory* memory = nullptr;
    nYXFontEngine::FontFace* face = nullptr;
    nYXFontEngine::FontScaler* scaler = nullptr;
    nYXFontEngine::FontStream* stream = nullptr;
    std::unique_ptr<cYXFontFileReader> reader;
    int32_t kind = kYXFontKindNone;
    uint16_t commandFlags = 10;
    // Glyphs of charstring fonts found by name, by character.
    std::map<uint16_t, uint16_t> glyphsByCharacter;

private:
    // Name id 1, 2 or 4 in the four language and encoding tries; empty when
    // none gives a name.
    std::string ReadNameRecord(uint16_t nameId);
    bool TryName(uint16_t languageId, uint16_t nameId, int16_t encoding, std::string& out);
};
