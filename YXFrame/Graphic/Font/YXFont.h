#pragma once

// A font: one face of one font file at one pixel size, with a style,
// colours and rendering settings. It opens the file through the outline
// font engine, renders each glyph it needs once into a glyph cache of its
// own, measures, breaks, fits and truncates text, and draws text by handing
// glyph lists to a font renderer. Text arrives in the font's code page and
// is converted to UTF-16, with Thai shaping, before anything else.

#include "YXFrame/Graphic/Font/YXFontEngineContext.h"
#include "YXFrame/Graphic/Font/YXFontInterfaces.h"

#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

class cYXFont : public cJBUnknownT<cJBCountPlain, cIYXFont> {
public:
    // One cached glyph: its cell in the strip (top always 0), the pixels
    // from the pen to the cell's left edge, from the line's top to the
    // cell's first row, and the advance.
    struct CachedBitmapDataDetail {
        int32_t left;
        int32_t top;
        int32_t right;
        int32_t bottom;
        int16_t leftBearing;
        int16_t topOffset;
        int16_t advance;
    };

    // The glyphs of one anti-alias family side by side in row 0 of one
    // strip of 8-bit coverage, and where each sits.
    struct GlyphCache {
        std::unique_ptr<uint8_t[]> allocation;
        uint8_t* data = nullptr;  // two rows into the allocation
        int32_t width = 0;
        int32_t height = 0;
        int32_t stride = 0;
        int32_t usedWidth = 0;
        std::unordered_map<uint32_t, CachedBitmapDataDetail> glyphs = std::unordered_map<uint32_t, CachedBitmapDataDetail>(100);
    };

    static constexpr uint32_t kMaxSize = 2048;

    cYXFont();

    // cIYXFont
    bool Open() override;
    bool Close() override;
    void GetFamilyName(cIYXString& out) override;
    int32_t GetStyle() override;
    bool HasStyle(int32_t bits) override;
    int32_t SetStyle(int32_t bits, bool on) override;
    int32_t GetPitchKind() override;
    uint32_t GetSize() override;
    bool SetSize(uint32_t size) override;
    uint32_t GetColor() override;
    uint32_t GetBackgroundColor() override;
    void SetColors(uint32_t colour, uint32_t background) override;
    int32_t GetAntiAliasMode() override;
    void SetAntiAliasMode(int32_t mode) override;
    float GetGamma() override;
    void SetGamma(float gamma) override;
    float GetSharpness() override;
    void SetSharpness(float sharpness) override;
    void GetFileName(cIYXString& out) override;
    void SetFileName(const cIYXString& path) override;
    bool GetCodePage(int32_t& out) override;
    bool SetCodePage(int32_t codePage) override;
    bool SupportsCodePage(int32_t codePage) override;
    bool QueryCapability(int32_t capability) override;
    bool HasGlyphs(const void* text, uint32_t length) override;
    bool PreloadGlyphs(const void* text, uint32_t length) override;
    void GetScale(float& x, float& y) override;
    void SetScale(float x, float y) override;
    void GetAdvanceScale(float& x, float& y) override;
    void SetAdvanceScale(float x) override;
    void GetSpacing(int32_t& character, int32_t& line) override;
    void SetSpacing(int32_t character, int32_t line) override;
    int32_t GetLineHeight() override;
    int32_t GetCharWidth(const void* text, uint32_t length) override;
    int32_t GetHeight() override;
    int32_t GetAscent() override;
    int32_t GetDescent() override;
    int32_t GetCharAdvance(const void* text, uint32_t length) override;
    uint32_t BreakLine(const void* text, uint32_t length, uint32_t maxWidth, uint32_t* widthOut,
                       int32_t mode) override;
    uint32_t GetCharsInWidth(const void* text, uint32_t length, uint32_t maxWidth, uint32_t* widthOut) override;
    uint32_t CountLines(const void* text, uint32_t length, uint32_t width) override;
    uint32_t CountLinesEx(const void* text, uint32_t length, uint32_t width, bool wrap, bool* overflow) override;
    uint32_t GetWidthForHeight(const void* text, uint32_t length, uint32_t height) override;
    void CalcTextRect(const void* text, uint32_t length, sYXRect& rect, bool wrap, bool keepWidth) override;
    bool FitTextBox(const void* text, uint32_t length, sYXRect& rect, int32_t width, int32_t maxWidth,
                    int32_t maxHeight) override;
    int32_t GetTextExtent(const void* text, uint32_t length, sYXRect* out) override;
    int32_t GetTextWidth(const void* text, uint32_t length) override;
    int32_t GetInkWidth(const void* text, uint32_t length, uint32_t* unitsOut) override;
    uint32_t TruncateText(cIYXString& text, const cIYXString& suffix, const sYXRect& rect, bool multiLine) override;
    bool DrawText(cIYXBuffer* target, int32_t x, int32_t y, const void* text, uint32_t length, uint32_t colour,
                  uint32_t background, const sYXRect* clip, sYXPoint* pen) override;
    bool DrawTextRect(cIYXBuffer* target, const sYXRect& rect, const void* text, uint32_t length,
                      int32_t alignment, uint32_t colour, uint32_t background, const sYXRect* clip,
                      sYXPoint* pen) override;
    cIYXFontRenderer* GetRenderer() override;
    void SetRenderer(cIYXFontRenderer* renderer) override;
    bool BeginDraw(cIYXBuffer* target) override;
    bool EndDraw(cIYXBuffer* target) override;

    virtual int32_t GetCharLeftBearing(const void* text, uint32_t length);
    virtual bool TruncateTextLines(cIYXString& text, const cIYXString& suffix, const sYXRect& rect);
    virtual GlyphCache* GetGlyphCache();
    virtual CachedBitmapDataDetail* GetGlyph(uint16_t character);
    virtual CachedBitmapDataDetail* CacheGlyph(uint32_t character, GlyphCache* cache);
    virtual bool StoreGlyphBitmap(GlyphCache* cache, CachedBitmapDataDetail* entry, int32_t x, int32_t y,
                                  const uint8_t* bits, int32_t width, int32_t rows, int32_t pitch,
                                  int32_t pixelMode);
    virtual bool GrowGlyphCache(GlyphCache* cache, int32_t width, int32_t height);

    // The text prepared for measuring: converted to UTF-16 and shaped. The
    // index map (when asked for) holds, for each unit, the index of the
    // source unit it came from, then one entry with the source length.
    const uint16_t* PrepareText(int32_t buffer, const void* text, uint32_t length, uint32_t& preparedLength,
                                bool withIndexMap);
    const std::vector<uint32_t>& IndexMap() const { return mIndexMap; }

    virtual ~cYXFont();

private:
    int32_t RendererMode() const;
    int32_t LineHeightAtLeastOne();
    // Measuring of prepared text.
    int32_t AdvanceOf(uint16_t character);
    int32_t WidthOfUnits(const uint16_t* text, uint32_t length);
    uint16_t DecodeFirst(const void* text, uint32_t length);
    uint32_t UnitSize() const;
    const void* Skip(const void* text, uint32_t units) const;
    bool ApplySize();
    void EmptyCaches();
    void EmptyCache(GlyphCache& cache);
    void RebuildAlphaTable();
    void EngineFailed();
    void SelectRamp(uint32_t colour, uint32_t background);
    void FreeRamps();
    CachedBitmapDataDetail* StoreMissingGlyph(uint32_t character, GlyphCache* cache);
    uint16_t LookupGlyphByName(uint32_t character);
    // The glyph of a glyph name through the engine: false after an engine
    // error (the font is then closed to the engine), otherwise true with
    // glyph 0 when the face has no such name.
    bool GlyphForName(const char* name, uint16_t* glyph);
    uint32_t CountLinesWith(const void* text, uint32_t length, uint32_t width, bool wrap, bool* overflow);

    bool mOpen = false;
    cJBString mFilePath;
    cJBString mFamilyName;
    int32_t mPitch = 0;
    uint32_t mSize = 16;
    uint32_t mHeight = 16;
    int32_t mStyle = 0;
    uint32_t mColour = 0;
    uint32_t mBackground = 0;
    int32_t mAntiAliasMode = 1;
    float mGamma = 1.0f;
    float mSharpness = 0.0f;
    std::vector<uint8_t> mAlphaTable;
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
    float mAdvanceScale = 1.0f;
    int32_t mCharSpacing = 0;
    int32_t mLineSpacing = 0;
    int32_t mCodePage = 0;
    int32_t mDrawNesting = 0;
    uint32_t mAscent = 0;
    cIYXFontRenderer* mRenderer = nullptr;
    std::vector<uint16_t> mTextBuffers[6];
    std::vector<uint16_t> mShapedBuffers[6];
    std::vector<uint32_t> mIndexMap;
    uint16_t mDefaultCharacter = 32;
    uint16_t mMissingGlyph = 0;
    FontEngineContext mEngine;
    // The line metrics (gap + ascender) of the current transform, 16.16.
    int32_t mLineTop = 0;
    std::vector<cIYXFontRenderer::sGlyphInfo> mGlyphInfos;
    uint32_t* mCurrentRamp = nullptr;
    std::list<std::unique_ptr<uint32_t[]>> mRamps;
    GlyphCache mCacheA;
    GlyphCache mCacheB;
};
