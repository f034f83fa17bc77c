#pragma once

// The font renderer that writes glyphs straight into the pixels of a buffer
// in memory: 16-bit buffers in four layouts and 32-bit buffers, in the three
// anti-alias modes. A font falls back to it when no other renderer is set.

#include "YXFrame/Graphic/Font/YXFontInterfaces.h"

#include <cstdint>

class cYXBufferFontRenderer : public cJBUnknownT<cJBCountPlain, cIYXFontRenderer> {
public:
    cYXBufferFontRenderer();

    bool AttachFont(cIYXFont* font) override;
    bool DetachFont(cIYXFont* font) override;
    bool BeginDraw(cIYXFont* font, cIYXBuffer* target, int32_t mode) override;
    bool EndDraw(cIYXFont* font, cIYXBuffer* target, int32_t mode) override;
    bool DrawGlyphs(cIYXFont* font, cIYXBuffer* target, const sGlyphInfo* glyphs, int32_t count, int32_t mode,
                    const uint32_t* colour, const sYXRect* clip) override;

    // The shared blend table: entry [s][d][a] at s * 1024 + d * 32 + a is a
    // 5-bit source s over a 5-bit destination d with the weight a / 32.
    static const uint8_t* BlendTable();

    virtual ~cYXBufferFontRenderer() = default;

private:
    static void DrawGlyph(cIYXBuffer* target, const sGlyphInfo& glyph, int32_t mode, const uint32_t* colour,
                          const sYXRect* clip);
};
