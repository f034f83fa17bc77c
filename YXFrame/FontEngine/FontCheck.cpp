#include "YXFrame/FontEngine/FontCheck.h"

#include "YXFrame/FontEngine/CharMap.h"
#include "YXFrame/FontEngine/FontFace.h"
#include "YXFrame/FontEngine/FontMemory.h"
#include "YXFrame/FontEngine/FontScaler.h"
#include "YXFrame/FontEngine/FontStream.h"
#include "YXFrame/FontEngine/GlyphOutline.h"

namespace nYXFontEngine {

namespace {

void ReadEveryName(FontFace* face)
{
    // The name ids and languages the font object asks for.
    constexpr uint16_t kNameIds[] = {1, 2, 4};
    constexpr uint16_t kLanguages[] = {0x409, 0};
    for (const uint16_t nameId : kNameIds) {
        for (const uint16_t language : kLanguages) {
            char* name8 = nullptr;
            uint16_t* name16 = nullptr;
            ReadNameString(face, language, nameId, &name8, &name16);
            FontFree(face->memory, name8);
            FontFree(face->memory, name16);
        }
    }
}

void LoadEverything(FontFace* face)
{
    face->cmapPlatform = 3;
    face->cmapEncoding = 1;
    // Every code of the first scripts, then a spread over the rest, keeps a
    // run short enough for fuzzing while reaching every kind of lookup.
    for (uint32_t code = 0; code <= 0xFFFF; code += code < 0x300 ? 1 : 61) {
        GlyphForCode(face, code);
    }
    GlyphForCode(face, 0xFFFF);
    IsDigitGlyph(face, 0);
    ReadEveryName(face);
    for (int32_t glyph = 0; glyph < face->glyphCount; ++glyph) {
        int32_t advance = 0;
        int32_t advanceHeight = 0;
        DestroyOutline(LoadGlyphOutline(face, glyph, true, &advance, &advanceHeight));
    }
}

// Renders every glyph the way the font object does, one bit and grey, so
// that composites and scan conversion see the same bytes.
int32_t RenderEveryGlyph(FontMemory* memory, FontFace* face)
{
    int32_t error = 0;
    FontScaler* scaler = CreateScaler(memory, face, &error);
    if (error != 0) {
        return error;
    }
    scaler->fullGreyRange = true;
    const Fixed matrix[4] = {12 << 16, 0, 0, 12 << 16};
    SetTransform(scaler, true, 72, 72, matrix, true, &error);
    for (int32_t glyph = 0; error == 0 && glyph < face->glyphCount; ++glyph) {
        RenderGlyph(scaler, uint32_t(glyph), 0, 0, (glyph & 1) != 0 ? 3 : 0, 0x8A, &error);
        if (error == 0) {
            PurgeGlyph(scaler, 1, &error);
        }
    }
    if (error == 0) {
        DestroyScaler(scaler, &error);
    }
    return error;
}

}  // namespace

int32_t OpenFaceAndLoadEveryGlyph(const uint8_t* bytes, size_t length)
{
    if (length > 0xFFFFFFFFu) {
        return kFontErrorBadFont;
    }
    int32_t error = 0;
    FontMemory* memory = CreateFontMemory(&error);
    if (memory == nullptr) {
        return error;
    }
    FontStream* stream = OpenMemoryStream(memory, bytes, uint32_t(length), &error);
    if (error != 0) {
        return error;
    }
    const int16_t format = DetectFontFormat(stream, &error);
    if (error != 0) {
        return error;
    }
    FontFace* face = CreateFace(memory, format, 0, stream, 0, nullptr, &error);
    if (error != 0) {
        return error;
    }
    RunEntryPoint(memory, &error, [&] { LoadEverything(face); });
    if (error != 0) {
        return error;
    }
    error = RenderEveryGlyph(memory, face);
    if (error != 0) {
        return error;
    }
    DestroyFace(face, &error);
    if (error != 0) {
        return error;
    }
    CloseStream(stream, &error);
    if (error != 0) {
        return error;
    }
    DestroyFontMemory(memory);
    return 0;
}

}  // namespace nYXFontEngine
