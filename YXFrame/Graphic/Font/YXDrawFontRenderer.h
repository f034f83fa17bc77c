#pragma once

// The font renderer for targets drawn through a draw context. When the
// target is a draw-context buffer whose pixels the context cannot hand out
// (a hardware engine), each glyph's coverage is copied once into a glyph
// atlas, a 256 x 256 ARGB4444 buffer of white pixels whose alpha is the
// coverage, and every glyph is drawn as an image rectangle from the atlas,
// tinted with the text colour. Every other target goes to an inner buffer
// font renderer, moved by the draw context's origin for draw-context
// buffers.

#include "YXFrame/Graphic/Font/YXFontInterfaces.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class cYXDrawFontRenderer : public cJBUnknownT<cJBCountPlain, cIYXFontRenderer> {
public:
    // Where a glyph's top-left pixel sits in the atlas.
    struct cCachedGlyphImgInfo {
        int32_t x;
        int32_t y;
    };

    struct cFontRefHash {
        size_t operator()(const cIYXFont* font) const { return std::hash<const void*>()(font); }
    };

    typedef std::unordered_map<uint32_t, cCachedGlyphImgInfo> tGlyphPlaces;

    // Glyphs drawn between two atlas changes at most.
    static constexpr size_t kBatchSize = 64;

    cYXDrawFontRenderer();

    bool AttachFont(cIYXFont* font) override;
    bool DetachFont(cIYXFont* font) override;
    bool BeginDraw(cIYXFont* font, cIYXBuffer* target, int32_t mode) override;
    bool EndDraw(cIYXFont* font, cIYXBuffer* target, int32_t mode) override;
    bool DrawGlyphs(cIYXFont* font, cIYXBuffer* target, const sGlyphInfo* glyphs, int32_t count, int32_t mode,
                    const uint32_t* colour, const sYXRect* clip) override;

    virtual bool Reserved();
    // Stores the size and makes a new atlas of it.
    virtual void SetAtlasSize(int32_t width, int32_t height);

    // No reference added; null before the first atlas drawing.
    cIYXBuffer* GetAtlas() const { return mAtlas; }

    virtual ~cYXDrawFontRenderer();

private:
    void CreateAtlas();
    void ClearCache();
    // Places a glyph, clearing the atlas when it is full and clearing is
    // allowed; false when it must wait for a later pass or can never fit.
    bool UploadGlyph(const sGlyphInfo& glyph, bool clearing, bool* didClear);
    bool DrawThroughAtlas(const sGlyphInfo* glyphs, int32_t count, const uint32_t* colour, const sYXRect* clip);

    int32_t mAtlasWidth = 256;
    int32_t mAtlasHeight = 256;
    cIYXBuffer* mAtlas = nullptr;
    int32_t mCursorX = 0;
    int32_t mCursorY = 0;
    int32_t mRowHeight = 0;
    std::unordered_map<const cIYXFont*, tGlyphPlaces, cFontRefHash> mGlyphCache;
    // The glyph places of the font being drawn (the map's own value, not an
    // iterator, which a rehash would invalidate).
    tGlyphPlaces* mCurrentFont = nullptr;
    const cIYXFont* mCurrentFontKey = nullptr;
    uint32_t mCoverageToPixel[256] = {};
    cIYXFontRenderer* mBufferRenderer = nullptr;
    cIYXDrawContext* mContext = nullptr;
    bool mForwarding = false;
    int32_t mOriginX = 0;
    int32_t mOriginY = 0;
};
