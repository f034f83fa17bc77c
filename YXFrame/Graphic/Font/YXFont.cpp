#include "YXFrame/Graphic/Font/YXFont.h"

#include "YXFrame/Dranny/Base/JBCodePage.h"
#include "YXFrame/Dranny/Base/JBLineBreak.h"
#include "YXFrame/Graphic/Draw/YXDrawMath.h"
#include "YXFrame/Graphic/Font/YXBufferFontRenderer.h"
#include "YXFrame/Graphic/Font/YXFontAlpha.h"
#include "YXFrame/Graphic/Font/YXFontColor.h"
#include "YXFrame/Graphic/Font/YXFontGlyphNames.h"
#include "YXFrame/Graphic/Font/YXFontText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace nYXFontEngine;

namespace {

// Scratch buffers of the operations that prepare text.
enum : int32_t {
    kTextBufferRect = 0,  // DrawTextRect, HasGlyphs, PreloadGlyphs
    kTextBufferDraw = 1,
    kTextBufferBreak = 2,
    kTextBufferInk = 3,
    kTextBufferWidth = 4,
    kTextBufferChars = 5,  // characters of SupportsCodePage and the like
};

constexpr int32_t kRampEntries = 128;
constexpr size_t kMaxRamps = 4;

bool IsFontBlank(uint16_t unit)
{
    return unit == 0x20 || (unit >= 0x2002 && unit <= 0x200B);
}

bool IsFontLineEnd(uint16_t unit)
{
    return unit == 0x0A || unit == 0x0D;
}

bool IsZeroWidth(uint32_t character)
{
    return character == 0x200B || character == 0xFEFF;
}

int32_t AtLeastOne(int32_t value)
{
    return value < 1 ? 1 : value;
}

// Test characters a face must have for a code page; empty for code pages
// without any.
std::vector<uint16_t> CodePageTestCharacters(int32_t codePage)
{
    switch (codePage) {
        case 0:
        case 1252:
        case 10000: return {0x0061};
        case 874: return {0x0E01, 0x0E2C};
        case 932: return {0x3061, 0x30A4};
        case 936: return {0x70A7, 0x7535};
        case 949: return {0xC2B9, 0xC9D1};
        case 950: return {0x6F54, 0x70B5};
        case 1250: return {0x0142};
        case 1251: return {0x0401};
        case 1253: return {0x0370, 0x0393};
        case 1254: return {0x011E};
        case 1255: return {0x05D0, 0x05E2};
        case 1256: return {0x0621, 0x0641};
        case 1257: return {0x0160};
        default: return {};
    }
}

} // namespace

cYXFont::cYXFont() = default;

cYXFont::~cYXFont()
{
    Close();
    SetRenderer(nullptr);
    mEngine.Close();
}

// ---- Text preparation ----------------------------------------------------------

uint32_t cYXFont::UnitSize() const
{
    if (mCodePage == kJBCodePageUTF16) {
        return 2;
    }
    if (mCodePage == kJBCodePageUTF32) {
        return 4;
    }
    return 1;
}

const void* cYXFont::Skip(const void* text, uint32_t units) const
{
    return static_cast<const uint8_t*>(text) + static_cast<size_t>(units) * UnitSize();
}

const uint16_t* cYXFont::PrepareText(int32_t buffer, const void* text, uint32_t length, uint32_t& preparedLength,
                                     bool withIndexMap)
{
    preparedLength = 0;
    if (withIndexMap) {
        mIndexMap.clear();
    }
    if (text == nullptr || length == 0) {
        if (withIndexMap) {
            mIndexMap.push_back(0);
        }
        return nullptr;
    }
    const uint16_t* units = nullptr;
    uint32_t count = 0;
    std::vector<uint32_t> conversionMap;
    if (mCodePage == kJBCodePageUTF16) {
        units = static_cast<const uint16_t*>(text);
        count = length;
    } else {
        // Converted character by character, so that every unit knows the
        // source unit it came from.
        std::vector<uint16_t>& converted = mTextBuffers[buffer];
        converted.resize(static_cast<size_t>(length) * 12 + 12);
        conversionMap.clear();
        uint32_t at = 0;
        while (at < length) {
            uint32_t taken = JBCharByteCount(Skip(text, at), length - at, mCodePage);
            taken = std::max<uint32_t>(taken, 1);
            taken = std::min(taken, length - at);
            uint32_t written = static_cast<uint32_t>(converted.size() - count);
            const uint8_t* const source = static_cast<const uint8_t*>(Skip(text, at));
            if (mCodePage == kJBCodePagePlain || (taken == 1 && UnitSize() == 1 && source[0] < 0x80)) {
                // Single bytes are themselves; plain text's upper bytes are
                // taken one by one as well.
                converted[count] = source[0];
                written = 1;
            } else {
                JBConvertText(source, taken, mCodePage, converted.data() + count, written, kJBCodePageUTF16);
            }
            for (uint32_t unit = 0; unit < written; ++unit) {
                conversionMap.push_back(at);
            }
            count += written;
            at += taken;
        }
        units = converted.data();
    }
    if (!YXFontText::NeedsThaiShaping(units, count)) {
        if (withIndexMap) {
            if (conversionMap.empty()) {
                for (uint32_t index = 0; index < count; ++index) {
                    mIndexMap.push_back(index);
                }
            } else {
                mIndexMap = conversionMap;
            }
            mIndexMap.push_back(length);
        }
        preparedLength = count;
        return units;
    }
    std::vector<uint16_t>& shaped = mShapedBuffers[buffer];
    std::vector<uint32_t> shapeMap;
    YXFontText::ShapeThai(units, count, shaped, withIndexMap ? &shapeMap : nullptr);
    if (withIndexMap) {
        for (size_t index = 0; index + 1 < shapeMap.size(); ++index) {
            const uint32_t from = shapeMap[index];
            mIndexMap.push_back(conversionMap.empty() ? from : conversionMap[std::min<size_t>(from, count - 1)]);
        }
        mIndexMap.push_back(length);
    }
    preparedLength = static_cast<uint32_t>(shaped.size());
    return shaped.data();
}

uint16_t cYXFont::DecodeFirst(const void* text, uint32_t length)
{
    if (text == nullptr || length == 0) {
        return 0;
    }
    if (mCodePage == kJBCodePageUTF16) {
        return *static_cast<const uint16_t*>(text);
    }
    const uint8_t first = *static_cast<const uint8_t*>(text);
    if (first < 0x80 || mCodePage == kJBCodePagePlain) {
        return first;
    }
    uint32_t used = length;
    return JBReadChar(text, used, mCodePage);
}

// ---- Opening and closing ---------------------------------------------------------

bool cYXFont::Open()
{
    if (mOpen || mFilePath.IsEmpty() || !cJBFile::Exists(mFilePath)) {
        return mOpen;
    }
    if (!mEngine.Open(mFilePath)) {
        return false;
    }
    if (mSize != 0 && !SetSize(mSize)) {
        mEngine.Close();
        return false;
    }
    const std::string family = mEngine.ReadFamilyName();
    mFamilyName = cJBString(family);
    mStyle = (mStyle & kYXFontDecorationMask) | mEngine.ReadStyleBits();
    mPitch = mEngine.ReadPitch();
    mMissingGlyph = 0;
    if (mEngine.IsOpen()) {
        int32_t error = 0;
        mMissingGlyph = GetGlyphIndex(mEngine.scaler, mDefaultCharacter, &error);
        if (error != 0) {
            mMissingGlyph = 0;
            mEngine.Forget();
        }
    }
    mOpen = !mFamilyName.IsEmpty();
    if (!mOpen) {
        mEngine.Close();
        return false;
    }
    if (mRenderer == nullptr) {
        cYXBufferFontRenderer* const renderer = new cYXBufferFontRenderer();
        SetRenderer(renderer);
    }
    RebuildAlphaTable();
    return true;
}

bool cYXFont::Close()
{
    if (mOpen) {
        SetRenderer(nullptr);
        EmptyCaches();
        FreeRamps();
        mEngine.Close();
        mOpen = false;
    }
    return true;
}

void cYXFont::EngineFailed()
{
    // The engine has released everything of this font already.
    mEngine.Forget();
}

// ---- Simple properties ------------------------------------------------------------

void cYXFont::GetFamilyName(cIYXString& out)
{
    out = mFamilyName;
}

int32_t cYXFont::GetStyle()
{
    return mStyle;
}

bool cYXFont::HasStyle(int32_t bits)
{
    return (mStyle & bits) == bits;
}

int32_t cYXFont::SetStyle(int32_t bits, bool on)
{
    const int32_t changed = bits & kYXFontDecorationMask;
    if (on) {
        mStyle |= changed;
        return changed;
    }
    mStyle &= ~changed;
    return ~changed;
}

int32_t cYXFont::GetPitchKind()
{
    return mPitch;
}

uint32_t cYXFont::GetSize()
{
    return mSize;
}

bool cYXFont::ApplySize()
{
    const Fixed matrix[4] = {YXSaturateInt32(double(mSize) * mScaleX * 65536.0), 0, 0,
                             YXSaturateInt32(double(mSize) * mScaleY * 65536.0)};
    int32_t error = 0;
    SetTransform(mEngine.scaler, true, 72, 72, matrix, true, &error);
    if (error != 0) {
        EngineFailed();
        return false;
    }
    return true;
}

bool cYXFont::SetSize(uint32_t size)
{
    if (size == 0 || !mCacheA.glyphs.empty() || !mCacheB.glyphs.empty()) {
        return false;
    }
    mSize = std::min(size, kMaxSize);
    if (mEngine.scaler == nullptr) {
        return true;
    }
    if (!ApplySize()) {
        return false;
    }
    const LineMetrics& metrics = mEngine.scaler->hMetrics;
    const int64_t top = int64_t(metrics.lineGap.y) + metrics.ascender.y;
    const int64_t ascent = top / 65536;
    const int64_t height = (top - metrics.descender.y) / 65536;
    mLineTop = static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, top)));
    mAscent = static_cast<uint32_t>(std::max<int64_t>(0, std::min<int64_t>(INT32_MAX, ascent)));
    mHeight = static_cast<uint32_t>(std::max<int64_t>(1, std::min<int64_t>(INT32_MAX, height)));
    if (mEngine.kind == kYXFontKindType1 || mEngine.kind == kYXFontKindCff) {
        mHeight += (mHeight + 1 > 28) ? 2 : 1;
    }
    return true;
}

uint32_t cYXFont::GetColor()
{
    return mColour;
}

uint32_t cYXFont::GetBackgroundColor()
{
    return mBackground;
}

void cYXFont::SetColors(uint32_t colour, uint32_t background)
{
    mColour = colour;
    mBackground = background;
}

int32_t cYXFont::GetAntiAliasMode()
{
    return mAntiAliasMode;
}

void cYXFont::SetAntiAliasMode(int32_t mode)
{
    if (mode != 0) {
        mAntiAliasMode = mode;
    }
}

float cYXFont::GetGamma()
{
    return mGamma;
}

void cYXFont::SetGamma(float gamma)
{
    const float clamped = std::min(10.0f, std::max(0.0f, gamma));
    if (clamped != mGamma) {
        mGamma = clamped;
        RebuildAlphaTable();
    }
}

float cYXFont::GetSharpness()
{
    return mSharpness;
}

void cYXFont::SetSharpness(float sharpness)
{
    const float clamped = std::min(1.0f, std::max(-1.0f, sharpness));
    if (clamped != mSharpness) {
        mSharpness = clamped;
        RebuildAlphaTable();
    }
}

void cYXFont::RebuildAlphaTable()
{
    mAlphaTable = YXFontAlpha::BuildAlphaTable(mGamma, mSharpness);
    EmptyCache(mCacheB);
}

void cYXFont::GetFileName(cIYXString& out)
{
    out = mFilePath;
}

void cYXFont::SetFileName(const cIYXString& path)
{
    mFilePath = cJBString(path);
}

bool cYXFont::GetCodePage(int32_t& out)
{
    out = mCodePage;
    return true;
}

bool cYXFont::SetCodePage(int32_t codePage)
{
    mCodePage = (codePage == kJBCodePageSystem || codePage == kJBCodePageNone) ? kJBCodePageUTF8 : codePage;
    return true;
}

bool cYXFont::SupportsCodePage(int32_t codePage)
{
    if (codePage == kJBCodePageUTF8 || codePage == kJBCodePageUTF16) {
        return true;
    }
    if (!mOpen) {
        return false;
    }
    for (const uint16_t character : CodePageTestCharacters(codePage)) {
        if (mEngine.scaler == nullptr) {
            return false;
        }
        int32_t error = 0;
        const bool has = HasGlyph(mEngine.scaler, character, 0, &error);
        if (error != 0) {
            EngineFailed();
            return false;
        }
        if (!has) {
            return false;
        }
    }
    return true;
}

bool cYXFont::QueryCapability(int32_t capability)
{
    return capability == 2;
}

bool cYXFont::HasGlyphs(const void* text, uint32_t length)
{
    if (text == nullptr || length == 0) {
        return true;
    }
    if (!mOpen) {
        return false;
    }
    uint32_t count = 0;
    const uint16_t* const units = PrepareText(kTextBufferRect, text, length, count, false);
    for (uint32_t index = 0; index < count; ++index) {
        if (mEngine.scaler == nullptr) {
            return false;
        }
        int32_t error = 0;
        const bool has = HasGlyph(mEngine.scaler, units[index], 0, &error);
        if (error != 0) {
            EngineFailed();
            return false;
        }
        if (!has) {
            return false;
        }
    }
    return true;
}

bool cYXFont::PreloadGlyphs(const void* text, uint32_t length)
{
    if (!mOpen) {
        return false;
    }
    uint32_t count = 0;
    const uint16_t* const units = PrepareText(kTextBufferRect, text, length, count, false);
    for (uint32_t index = 0; index < count; ++index) {
        GetGlyph(units[index]);
    }
    return mOpen;
}

void cYXFont::GetScale(float& x, float& y)
{
    x = mScaleX;
    y = mScaleY;
}

void cYXFont::SetScale(float x, float y)
{
    x = std::min(1000.0f, std::max(0.01f, x));
    y = std::min(1000.0f, std::max(0.01f, y));
    if (x == mScaleX && y == mScaleY) {
        return;
    }
    mScaleX = x;
    mScaleY = y;
    EmptyCaches();
    if (mEngine.scaler != nullptr) {
        ApplySize();
    }
}

void cYXFont::GetAdvanceScale(float& x, float& y)
{
    x = mAdvanceScale;
    y = 1.0f;
}

void cYXFont::SetAdvanceScale(float x)
{
    x = std::min(10.0f, std::max(0.1f, x));
    if (x != mAdvanceScale) {
        mAdvanceScale = x;
        EmptyCaches();
    }
}

void cYXFont::GetSpacing(int32_t& character, int32_t& line)
{
    character = mCharSpacing;
    line = mLineSpacing;
}

void cYXFont::SetSpacing(int32_t character, int32_t line)
{
    mCharSpacing = character;
    mLineSpacing = line;
}

int32_t cYXFont::GetLineHeight()
{
    return static_cast<int32_t>(mHeight) + mLineSpacing;
}

int32_t cYXFont::LineHeightAtLeastOne()
{
    return AtLeastOne(GetLineHeight());
}

int32_t cYXFont::GetHeight()
{
    return static_cast<int32_t>(mHeight);
}

int32_t cYXFont::GetAscent()
{
    return static_cast<int32_t>(mAscent) + mLineSpacing;
}

int32_t cYXFont::GetDescent()
{
    return GetLineHeight() - GetAscent();
}

// ---- Glyph cache --------------------------------------------------------------------

cYXFont::GlyphCache* cYXFont::GetGlyphCache()
{
    return mAntiAliasMode == kYXFontAntiAliasNone ? &mCacheA : &mCacheB;
}

void cYXFont::EmptyCache(GlyphCache& cache)
{
    cache.allocation.reset();
    cache.data = nullptr;
    cache.width = 0;
    cache.height = 0;
    cache.stride = 0;
    cache.usedWidth = 0;
    cache.glyphs.clear();
}

void cYXFont::EmptyCaches()
{
    EmptyCache(mCacheA);
    EmptyCache(mCacheB);
}

cYXFont::CachedBitmapDataDetail* cYXFont::GetGlyph(uint16_t character)
{
    if (!mOpen) {
        return nullptr;
    }
    GlyphCache* const cache = GetGlyphCache();
    const auto found = cache->glyphs.find(character);
    if (found != cache->glyphs.end()) {
        return &found->second;
    }
    return CacheGlyph(character, cache);
}

uint16_t cYXFont::LookupGlyphByName(uint32_t character)
{
    const auto known = mEngine.glyphsByCharacter.find(static_cast<uint16_t>(character));
    if (known != mEngine.glyphsByCharacter.end()) {
        return known->second;
    }
    // The standard name first, then the "uniXXXX" form that fonts use for
    // characters without one.
    uint16_t glyph = 0;
    if (const char* standard = YXFontGlyphNames::NameForCharacter(character)) {
        if (!GlyphForName(standard, &glyph)) {
            return 0;
        }
    }
    if (glyph == 0) {
        char name[16];
        std::snprintf(name, sizeof(name), "uni%04X", static_cast<unsigned>(character & 0xFFFF));
        if (!GlyphForName(name, &glyph)) {
            return 0;
        }
    }
    if (glyph != 0) {
        mEngine.glyphsByCharacter[static_cast<uint16_t>(character)] = glyph;
    }
    return glyph;
}

bool cYXFont::GlyphForName(const char* name, uint16_t* glyph)
{
    *glyph = 0;
    int32_t error = 0;
    const uint16_t code = GetCodeForGlyphName(mEngine.scaler, name, &error);
    if (error != 0) {
        EngineFailed();
        return false;
    }
    if (code == 0) {
        return true;
    }
    *glyph = GetGlyphIndex(mEngine.scaler, code, &error);
    if (error != 0) {
        EngineFailed();
        *glyph = 0;
        return false;
    }
    return true;
}

cYXFont::CachedBitmapDataDetail* cYXFont::CacheGlyph(uint32_t character, GlyphCache* cache)
{
    if (!mEngine.IsOpen()) {
        return StoreMissingGlyph(character, cache);
    }
    const bool charstringFont = mEngine.kind == kYXFontKindType1 || mEngine.kind == kYXFontKindCff;
    // The glyph index.
    int32_t error = 0;
    uint32_t glyph = 0;
    if (character < 0x80 || !charstringFont) {
        glyph = GetGlyphIndex(mEngine.scaler, character, &error);
        if (error != 0) {
            EngineFailed();
            return StoreMissingGlyph(character, cache);
        }
    }
    if (glyph == 0 && character >= 0x20 && charstringFont) {
        glyph = LookupGlyphByName(character);
        if (!mEngine.IsOpen()) {
            return StoreMissingGlyph(character, cache);
        }
    }
    if (glyph == 0) {
        glyph = mMissingGlyph;
    }
    if (glyph == 0) {
        return StoreMissingGlyph(character, cache);
    }
    const bool monochrome = mAntiAliasMode == kYXFontAntiAliasNone;
    RenderGlyph(mEngine.scaler, glyph, 0, 0, monochrome ? 0 : 3, mEngine.commandFlags, &error);
    if (error != 0) {
        EngineFailed();
        return StoreMissingGlyph(character, cache);
    }
    const FontScaler& scaler = *mEngine.scaler;
    // The entry.
    CachedBitmapDataDetail entry = {};
    entry.left = cache->usedWidth;
    entry.right = entry.left + scaler.bitmapWidth;
    entry.top = 0;
    entry.bottom = scaler.bitmapHeight;
    entry.leftBearing = YXSaturateInt16(scaler.bitmapLeft / 64);
    entry.topOffset = YXSaturateInt16(static_cast<int32_t>(
        std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, int64_t(mLineTop / 65536) - scaler.bitmapTop / 64))));
    const Fixed rawAdvance = scaler.isFixedPitch != 0 ? scaler.hMetrics.maxAdvance.x : scaler.advance.x;
    const int32_t whole = rawAdvance / 65536;
    int32_t advance = whole;
    if (mAdvanceScale == 1.0f) {
        advance = whole;
    } else if (mAdvanceScale > 0.98f && mAdvanceScale < 1.0f) {
        if (character == 0x20) {
            advance = YXSaturateInt32(double(mAdvanceScale) * rawAdvance / 65536.0);
            if (!(advance <= whole - 1)) {
                advance -= 1;
            }
        }
    } else {
        advance = YXSaturateInt32(double(mAdvanceScale) * rawAdvance / 65536.0);
    }
    if (IsZeroWidth(character)) {
        advance = 0;
    }
    entry.advance = YXSaturateInt16(advance);
    const bool hasBitmap = scaler.bitmap != nullptr;
    StoreGlyphBitmap(cache, &entry, entry.left, 0, scaler.bitmap, hasBitmap ? scaler.bitmapWidth : 0,
                     hasBitmap ? scaler.bitmapHeight : 0, scaler.rowBytes, monochrome ? 2 : 256);
    CachedBitmapDataDetail* const stored = &(cache->glyphs[character] = entry);
    PurgeGlyph(mEngine.scaler, 1, &error);
    if (error != 0) {
        EngineFailed();
    }
    return stored;
}

cYXFont::CachedBitmapDataDetail* cYXFont::StoreMissingGlyph(uint32_t character, GlyphCache* cache)
{
    // A hollow box of half the line height.
    const int32_t w = static_cast<int32_t>(mHeight / 2);
    CachedBitmapDataDetail entry = {};
    entry.left = cache->usedWidth;
    entry.right = entry.left + w;
    entry.top = 0;
    entry.bottom = w;
    if (IsZeroWidth(character)) {
        entry.advance = 0;
        entry.right = entry.left;
        StoreGlyphBitmap(cache, &entry, entry.left, 0, nullptr, 0, 0, 0, 256);
    } else {
        entry.advance = YXSaturateInt16(YXSaturateInt32(double(w) * mAdvanceScale));
        std::vector<uint8_t> box(static_cast<size_t>(w) * static_cast<size_t>(w), 0);
        for (int32_t y = 0; y < w; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                if (x == 0 || y == 0 || x == w - 1 || y == w - 1) {
                    box[static_cast<size_t>(y * w + x)] = 255;
                }
            }
        }
        StoreGlyphBitmap(cache, &entry, entry.left, 0, box.data(), w, w, w, 256);
    }
    return &(cache->glyphs[character] = entry);
}

bool cYXFont::StoreGlyphBitmap(GlyphCache* cache, CachedBitmapDataDetail* entry, int32_t x, int32_t y,
                               const uint8_t* bits, int32_t width, int32_t rows, int32_t pitch, int32_t pixelMode)
{
    const bool decorated = (mStyle & (kYXFontUnderline | kYXFontStrikeThrough)) != 0;
    // The cell width.
    int32_t cellWidth = std::max(width, 0);
    rows = std::max(rows, 0);
    if (decorated) {
        if (entry->advance > 0 && entry->advance >= width) {
            cellWidth = entry->advance;
        }
        if (entry->leftBearing > 0) {
            cellWidth += entry->leftBearing;
            entry->left += entry->leftBearing;
            entry->right += entry->leftBearing;
            entry->leftBearing = 0;
        }
    }
    // Room in the strip.
    bool room = true;
    cache->usedWidth = x + cellWidth;
    if (cellWidth > 0 && x + cellWidth >= cache->width) {
        room = GrowGlyphCache(cache, x + 32 * cellWidth, std::max(cache->height, static_cast<int32_t>(mHeight)));
    }
    if (room && y + rows > cache->height) {
        room = GrowGlyphCache(cache, std::max(cache->width, x + cellWidth), y + rows);
    }
    if (!room || cache->data == nullptr) {
        // The glyph keeps its advance but shows nothing.
        entry->left = x;
        entry->right = x;
        entry->bottom = entry->top;
        return true;
    }
    // The rows, expanded and corrected.
    if (width > 0 && bits != nullptr) {
        const bool correct = mAntiAliasMode != kYXFontAntiAliasNone && !mAlphaTable.empty();
        for (int32_t row = 0; row < rows; ++row) {
            const uint8_t* const source = bits + static_cast<int64_t>(row) * pitch;
            uint8_t* const target = cache->data + static_cast<int64_t>(y + row) * cache->stride + entry->left;
            for (int32_t column = 0; column < width; ++column) {
                uint8_t value = 0;
                if (pixelMode == 2) {
                    value = (source[column >> 3] & (0x80 >> (column & 7))) != 0 ? 255 : 0;
                } else {
                    value = source[column];
                }
                target[column] = correct ? mAlphaTable[value] : value;
            }
        }
    }
    // Underline and strikethrough across the cell.
    const auto fillRows = [&](int32_t first, int32_t thickness) {
        for (int32_t row = first; row < first + thickness; ++row) {
            if (row < 0 || row >= static_cast<int32_t>(mHeight) || row >= cache->height) {
                continue;
            }
            std::memset(cache->data + static_cast<int64_t>(row) * cache->stride + x, 255,
                        static_cast<size_t>(cellWidth));
            entry->bottom = std::max(entry->bottom, row + 1);
        }
    };
    if ((mStyle & kYXFontUnderline) != 0) {
        const int32_t t = mSize < 16 ? 1 : mSize < 26 ? 2 : mSize < 36 ? 3 : 4;
        fillRows(static_cast<int32_t>(mAscent) - entry->topOffset + t, t);
    }
    if ((mStyle & kYXFontStrikeThrough) != 0) {
        const int32_t t = mSize < 24 ? 1 : mSize < 48 ? 2 : mSize < 72 ? 3 : 4;
        fillRows(static_cast<int32_t>(mAscent) - entry->topOffset - static_cast<int32_t>(mHeight / 4), t);
    }
    entry->left = x;
    entry->right = x + cellWidth;
    return true;
}

bool cYXFont::GrowGlyphCache(GlyphCache* cache, int32_t width, int32_t height)
{
    if (cache->width >= width && cache->height >= height) {
        return true;
    }
    // The strip never shrinks in either direction.
    width = std::max(width, cache->width);
    height = std::max(height, cache->height);
    if (width <= 0 || height < 0) {
        return false;
    }
    const int64_t bytes = (int64_t(height) + 4) * int64_t(width);
    if (bytes > int64_t(INT32_MAX)) {
        return false;
    }
    std::unique_ptr<uint8_t[]> allocation(new (std::nothrow) uint8_t[static_cast<size_t>(bytes)]());
    if (!allocation) {
        return false;
    }
    uint8_t* const data = allocation.get() + 2 * static_cast<int64_t>(width);
    for (int32_t row = 0; row < cache->height && cache->data != nullptr; ++row) {
        std::memcpy(data + static_cast<int64_t>(row) * width, cache->data + static_cast<int64_t>(row) * cache->stride,
                    static_cast<size_t>(cache->width));
    }
    cache->allocation = std::move(allocation);
    cache->data = data;
    cache->width = width;
    cache->stride = width;
    cache->height = height;
    return true;
}

// ---- Measuring ------------------------------------------------------------------------

int32_t cYXFont::AdvanceOf(uint16_t character)
{
    const CachedBitmapDataDetail* const entry = GetGlyph(character);
    return entry != nullptr ? entry->advance + mCharSpacing : 0;
}

int32_t cYXFont::WidthOfUnits(const uint16_t* text, uint32_t length)
{
    int32_t width = 0;
    uint32_t at = 0;
    while (at < length) {
        const uint32_t cluster = std::max<uint32_t>(1, JBClusterByteCount(text + at, length - at, kJBCodePageUTF16));
        width += AdvanceOf(text[at]);
        at += cluster;
    }
    return width;
}

int32_t cYXFont::GetCharAdvance(const void* text, uint32_t length)
{
    if (!mOpen || length == 0) {
        return 0;
    }
    return AdvanceOf(DecodeFirst(text, length));
}

int32_t cYXFont::GetCharWidth(const void* text, uint32_t length)
{
    if (!mOpen || length == 0) {
        return 0;
    }
    const CachedBitmapDataDetail* const entry = GetGlyph(DecodeFirst(text, length));
    return entry != nullptr ? entry->right - entry->left : 0;
}

int32_t cYXFont::GetCharLeftBearing(const void* text, uint32_t length)
{
    if (!mOpen || length == 0) {
        return 0;
    }
    const CachedBitmapDataDetail* const entry = GetGlyph(DecodeFirst(text, length));
    return entry != nullptr ? entry->leftBearing : 0;
}

int32_t cYXFont::GetTextWidth(const void* text, uint32_t length)
{
    if (!mOpen || length == 0) {
        return 0;
    }
    uint32_t count = 0;
    const uint16_t* const units = PrepareText(kTextBufferWidth, text, length, count, false);
    return WidthOfUnits(units, count);
}

int32_t cYXFont::GetTextExtent(const void* text, uint32_t length, sYXRect* out)
{
    const int32_t width = GetTextWidth(text, length);
    if (out != nullptr) {
        *out = sYXRect{0, 0, width, static_cast<int32_t>(mHeight)};
    }
    return width;
}

int32_t cYXFont::GetInkWidth(const void* text, uint32_t length, uint32_t* unitsOut)
{
    if (unitsOut != nullptr) {
        *unitsOut = 0;
    }
    if (!mOpen || length == 0) {
        return 0;
    }
    uint32_t count = 0;
    const uint16_t* const units = PrepareText(kTextBufferInk, text, length, count, true);
    uint32_t ink = count;
    while (ink > 0 && IsFontBlank(units[ink - 1])) {
        --ink;
    }
    if (ink == 0) {
        return 0;
    }
    if (unitsOut != nullptr) {
        *unitsOut = mIndexMap[ink];
    }
    return WidthOfUnits(units, ink);
}

uint32_t cYXFont::GetCharsInWidth(const void* text, uint32_t length, uint32_t maxWidth, uint32_t* widthOut)
{
    uint32_t units = 0;
    int64_t width = 0;
    uint32_t previousUnits = 0;
    int64_t previousWidth = 0;
    if (mOpen) {
        while (units < length && width < int64_t(maxWidth)) {
            previousUnits = units;
            previousWidth = width;
            const uint32_t step = std::max<uint32_t>(1, JBCharByteCount(Skip(text, units), length - units, mCodePage));
            units = std::min(length, units + step);
            width = GetTextWidth(text, units);
        }
        if (width > int64_t(maxWidth)) {
            units = previousUnits;
            width = previousWidth;
        }
    }
    if (widthOut != nullptr) {
        *widthOut = static_cast<uint32_t>(std::max<int64_t>(0, width));
    }
    return units;
}

uint32_t cYXFont::BreakLine(const void* text, uint32_t length, uint32_t maxWidth, uint32_t* widthOut, int32_t mode)
{
    if (widthOut != nullptr) {
        *widthOut = 0;
    }
    if (!mOpen || maxWidth == 0 || text == nullptr || length == 0) {
        return 0;
    }
    // Whole segments while they fit.
    uint32_t count = 0;
    const uint16_t* const units = PrepareText(kTextBufferBreak, text, length, count, true);
    const std::vector<uint32_t> indexMap = mIndexMap;
    uint32_t at = 0;
    int64_t width = 0;
    bool lineEnded = false;
    while (at < count) {
        if (IsFontLineEnd(units[at])) {
            ++at;
            lineEnded = true;
            break;
        }
        uint32_t segment = std::max<uint32_t>(1, JBNextWordLength(units + at, count - at));
        segment = std::min(segment, count - at);
        // A line end inside the segment ends the segment before it.
        for (uint32_t index = 1; index < segment; ++index) {
            if (IsFontLineEnd(units[at + index])) {
                segment = index;
                break;
            }
        }
        uint32_t ink = segment;
        while (ink > 0 && IsFontBlank(units[at + ink - 1])) {
            --ink;
        }
        if (width + WidthOfUnits(units + at, ink) > int64_t(maxWidth)) {
            break;
        }
        width += WidthOfUnits(units + at, segment);
        at += segment;
    }
    // Nothing fitted.
    if (at == 0) {
        if (mode == 1) {
            while (at < count && units[at] != 0 && !IsFontLineEnd(units[at]) && !IsFontBlank(units[at])) {
                ++at;
            }
        } else if (mode == 2) {
            at = std::max<uint32_t>(1, JBClusterByteCount(units, count, kJBCodePageUTF16));
            at = std::min(at, count);
            while (at < count) {
                const uint32_t cluster =
                    std::max<uint32_t>(1, JBClusterByteCount(units + at, count - at, kJBCodePageUTF16));
                if (WidthOfUnits(units, std::min(count, at + cluster)) >= int64_t(maxWidth)) {
                    break;
                }
                at = std::min(count, at + cluster);
            }
            if (at < count && indexMap[at] == indexMap[at - 1]) {
                ++at;
            }
        } else {
            return 0;
        }
    }
    // One following blank joins the line.
    if (!lineEnded && at > 1 && at < count && !IsFontBlank(units[at - 1]) && IsFontBlank(units[at])) {
        ++at;
    }
    // Back to source units.
    uint32_t sourceUnits = indexMap[std::min<size_t>(at, indexMap.size() - 1)];
    if (at < count) {
        // Units of one source character stay together.
        while (at < count && indexMap[at] == sourceUnits && at > 0 && indexMap[at - 1] == sourceUnits) {
            ++at;
        }
        sourceUnits = indexMap[std::min<size_t>(at, indexMap.size() - 1)];
    }
    if (widthOut != nullptr) {
        *widthOut = static_cast<uint32_t>(std::max(0, GetTextWidth(text, sourceUnits)));
    }
    return sourceUnits;
}

uint32_t cYXFont::CountLinesWith(const void* text, uint32_t length, uint32_t width, bool wrap, bool* overflow)
{
    if (overflow != nullptr) {
        *overflow = false;
    }
    if (width == 0) {
        width = 1;
    }
    uint32_t lines = 0;
    uint32_t at = 0;
    while (at < length) {
        const uint32_t taken = BreakLine(Skip(text, at), length - at, width, nullptr, wrap ? 2 : 1);
        if (taken == 0) {
            break;
        }
        if (overflow != nullptr && GetInkWidth(Skip(text, at), taken, nullptr) > int32_t(std::min<uint32_t>(width, INT32_MAX))) {
            *overflow = true;
        }
        at += taken;
        ++lines;
    }
    return lines;
}

uint32_t cYXFont::CountLinesEx(const void* text, uint32_t length, uint32_t width, bool wrap, bool* overflow)
{
    return CountLinesWith(text, length, width, wrap, overflow);
}

uint32_t cYXFont::CountLines(const void* text, uint32_t length, uint32_t width)
{
    return CountLinesWith(text, length, width, true, nullptr);
}

uint32_t cYXFont::GetWidthForHeight(const void* text, uint32_t length, uint32_t height)
{
    // A line height below 1 (a negative line spacing) counts as 1.
    const uint32_t allowed = height / static_cast<uint32_t>(LineHeightAtLeastOne());
    uint32_t lo = 20;
    uint32_t hi = 4000;
    while (lo <= hi) {
        const uint32_t mid = (lo + hi) / 2;
        bool overflow = false;
        const uint32_t lines = CountLinesWith(text, length, mid, false, &overflow);
        if (lines > allowed || overflow) {
            lo = mid + 1;
        } else if (lo == hi) {
            return lo;
        } else {
            hi = mid;
        }
    }
    return 0;
}

void cYXFont::CalcTextRect(const void* text, uint32_t length, sYXRect& rect, bool wrap, bool keepWidth)
{
    const int32_t lineHeight = GetLineHeight();
    if (length == 0) {
        rect.right = rect.left;
        rect.bottom = rect.top + lineHeight;
    } else if (!wrap) {
        rect.right = rect.left + GetTextWidth(text, length);
        rect.bottom = rect.top + lineHeight;
    } else if (keepWidth) {
        const int32_t width = std::max(0, rect.right - rect.left);
        rect.bottom = rect.top + lineHeight * static_cast<int32_t>(CountLines(text, length, static_cast<uint32_t>(width)));
    } else {
        const int32_t height = std::max(0, rect.bottom - rect.top);
        rect.right = rect.left + static_cast<int32_t>(GetWidthForHeight(text, length, static_cast<uint32_t>(height)));
    }
}

bool cYXFont::FitTextBox(const void* text, uint32_t length, sYXRect& rect, int32_t b, int32_t c, int32_t d)
{
    // Divisors below 1 count as 1.
    const int32_t e = LineHeightAtLeastOne();
    if (b == -1 || c == -1) {
        const uint16_t letterA = 0x61;
        const CachedBitmapDataDetail* const entry = mOpen ? GetGlyph(letterA) : nullptr;
        const int32_t a = entry != nullptr ? entry->right - entry->left : 0;
        if (b == -1) {
            b = 12 * a;
        }
        const int32_t widest = c == -1 ? 32 * a : c;
        c = b < widest ? widest : 2 * b;
    }
    d = std::max(d, e);
    int32_t boxWidth = 0;
    int32_t boxHeight = 0;
    bool found = false;
    uint32_t count = 0;
    const uint16_t* const units = PrepareText(kTextBufferWidth, text, length, count, false);
    bool lineEnds = false;
    for (uint32_t index = 0; index < count; ++index) {
        lineEnds = lineEnds || IsFontLineEnd(units[index]);
    }
    const int32_t g = GetTextWidth(text, length);
    if (!lineEnds) {
        if (g < b) {
            found = true;
            boxWidth = g;
            boxHeight = e;
        } else {
            if (g < 2 * b) {
                const int32_t w2 = static_cast<int32_t>(GetWidthForHeight(text, length, static_cast<uint32_t>(2 * e)));
                if (w2 < c && 2 * e <= d) {
                    found = true;
                    boxWidth = w2;
                    boxHeight = 2 * e;
                }
            }
            if (!found && g < c) {
                found = true;
                boxWidth = g;
                boxHeight = e;
            }
        }
    }
    if (!found) {
        for (int32_t n = lineEnds ? 1 : g / AtLeastOne(c) + 1; n <= d / e; ++n) {
            const int32_t w = static_cast<int32_t>(GetWidthForHeight(text, length, static_cast<uint32_t>(n * e)));
            if (w != 0 && w < c && n * e <= d) {
                found = true;
                boxWidth = w;
                boxHeight = n * e;
                break;
            }
        }
    }
    if (!found) {
        rect.right = rect.left;
        rect.bottom = rect.top;
        return false;
    }
    rect.right = rect.left + boxWidth;
    rect.bottom = rect.top + boxHeight;
    return true;
}

uint32_t cYXFont::TruncateText(cIYXString& text, const cIYXString& suffix, const sYXRect& rect, bool multiLine)
{
    const uint32_t before = text.Strlen();
    if (multiLine) {
        TruncateTextLines(text, suffix, rect);
        return before;
    }
    const int32_t savedCodePage = mCodePage;
    mCodePage = JBGetStringCodePage();
    const int32_t w = rect.right - rect.left;
    const cJBString original(text);
    const uint32_t fits = w > 0 ? GetCharsInWidth(original.Data(), before, static_cast<uint32_t>(w), nullptr) : 0;
    if (fits < before) {
        const int32_t suffixWidth = GetTextWidth(suffix.Data(), suffix.Strlen());
        if (suffixWidth < w) {
            uint32_t kept = GetCharsInWidth(original.Data(), before, static_cast<uint32_t>(w - suffixWidth), nullptr);
            while (kept > 0 && original.Data()[kept - 1] == ' ') {
                --kept;
            }
            cJBString cut(original.Data(), kept);
            cut.Append(suffix);
            text = cut;
        } else {
            text = cJBString();
        }
    }
    mCodePage = savedCodePage;
    return before;
}

bool cYXFont::TruncateTextLines(cIYXString& text, const cIYXString& suffix, const sYXRect& rect)
{
    const int32_t savedCodePage = mCodePage;
    mCodePage = JBGetStringCodePage();
    const cJBString original(text);
    const uint32_t length = original.Strlen();
    // A line height below 1 counts as 1.
    const int32_t allowed = (rect.bottom - rect.top) / LineHeightAtLeastOne();
    const int32_t width = rect.right - rect.left;
    const int32_t suffixWidth = GetTextWidth(suffix.Data(), suffix.Strlen());
    cJBString kept;
    uint32_t at = 0;
    int32_t lines = 0;
    bool suffixed = false;
    while (at < length && lines < allowed) {
        const uint32_t taken =
            BreakLine(original.Data() + at, length - at, static_cast<uint32_t>(std::max(0, width - 8)), nullptr, 2);
        if (taken == 0) {
            break;
        }
        cJBString line(original.Data() + at, taken);
        at += taken;
        ++lines;
        if (lines == allowed && at < length) {
            // The last line the rectangle holds, with text still to come.
            const cJBString unchanged(line);
            mCodePage = savedCodePage;
            TruncateText(line, suffix, sYXRect{0, 0, width - 4 * suffixWidth, 0}, false);
            mCodePage = JBGetStringCodePage();
            suffixed = !(line == unchanged);
        }
        kept.Append(line);
    }
    // The suffix marks text that was cut, once.
    if (at < length && !suffixed) {
        kept.Append(suffix);
    }
    text = kept;
    mCodePage = savedCodePage;
    return true;
}

// ---- Drawing -------------------------------------------------------------------------

int32_t cYXFont::RendererMode() const
{
    if (mAntiAliasMode == kYXFontAntiAliasRamp) {
        return 2;
    }
    return mAntiAliasMode == kYXFontAntiAliasBlend ? 3 : 1;
}

bool cYXFont::BeginDraw(cIYXBuffer* target)
{
    if (mDrawNesting == 0 && mRenderer != nullptr) {
        mRenderer->BeginDraw(this, target, RendererMode());
    }
    ++mDrawNesting;
    return true;
}

bool cYXFont::EndDraw(cIYXBuffer* target)
{
    if (mDrawNesting == 1 && mRenderer != nullptr) {
        mRenderer->EndDraw(this, target, RendererMode());
    }
    if (mDrawNesting > 0) {
        --mDrawNesting;
    }
    return true;
}

void cYXFont::FreeRamps()
{
    mRamps.clear();
    mCurrentRamp = nullptr;
}

void cYXFont::SelectRamp(uint32_t f, uint32_t b)
{
    if (mCurrentRamp != nullptr && mCurrentRamp[kRampEntries - 1] == f && mCurrentRamp[0] == b) {
        return;
    }
    for (auto it = mRamps.begin(); it != mRamps.end(); ++it) {
        if ((*it)[kRampEntries - 1] == f && (*it)[0] == b) {
            mRamps.splice(mRamps.begin(), mRamps, it);
            mCurrentRamp = mRamps.front().get();
            return;
        }
    }
    std::unique_ptr<uint32_t[]> ramp(new uint32_t[kRampEntries]);
    uint8_t fr = 0, fg = 0, fb = 0, br = 0, bg = 0, bb = 0;
    YXFontSplitColor(f & 0xFFFF, &fr, &fg, &fb);
    YXFontSplitColor(b & 0xFFFF, &br, &bg, &bb);
    for (int32_t i = 0; i < 8; ++i) {
        ramp[i] = b;
    }
    for (int32_t i = 0; i <= 14; ++i) {
        const auto mix = [i](int32_t from, int32_t to) { return static_cast<uint8_t>(from + (to - from) * i / 16); };
        const uint32_t colour = YXFontBuildColor(mix(br, fr), mix(bg, fg), mix(bb, fb));
        for (int32_t j = 0; j < 8; ++j) {
            ramp[8 + 8 * i + j] = colour;
        }
    }
    for (int32_t i = 120; i < kRampEntries; ++i) {
        ramp[i] = f;
    }
    if (mRamps.size() >= kMaxRamps) {
        mRamps.pop_back();
    }
    mRamps.push_front(std::move(ramp));
    mCurrentRamp = mRamps.front().get();
}

bool cYXFont::DrawText(cIYXBuffer* target, int32_t x, int32_t y, const void* text, uint32_t length, uint32_t colour,
                       uint32_t background, const sYXRect* clip, sYXPoint* pen)
{
    if (!mOpen || text == nullptr || length == 0) {
        return mOpen;
    }
    uint32_t count = 0;
    const uint16_t* const units = PrepareText(kTextBufferDraw, text, length, count, false);
    if (colour == kYXFontNoColor) {
        colour = mColour;
    }
    const int32_t mode = RendererMode();
    if (mode == 2) {
        if (background == kYXFontNoColor) {
            background = colour == 0 ? 0xFFFFFFFF : 0;
        }
        SelectRamp(colour, background);
    }
    bool began = false;
    if (target != nullptr && mDrawNesting == 0 && mRenderer != nullptr) {
        if (!mRenderer->BeginDraw(this, target, mode)) {
            return false;
        }
        began = true;
    }
    // Place every glyph; sources are taken once all are cached,
    // since caching a glyph may move the strip.
    int32_t penX = pen != nullptr ? pen->x : x;
    const int32_t penY = pen != nullptr ? pen->y : y;
    mGlyphInfos.clear();
    std::vector<const CachedBitmapDataDetail*> entries;
    for (uint32_t index = 0; index < count; ++index) {
        const CachedBitmapDataDetail* entry = GetGlyph(units[index]);
        if (entry == nullptr) {
            entry = GetGlyph(mDefaultCharacter);
        }
        if (entry == nullptr) {
            continue;
        }
        if (entry->right > entry->left && entry->bottom > entry->top) {
            cIYXFontRenderer::sGlyphInfo info = {};
            info.left = penX + entry->leftBearing;
            info.top = penY + entry->topOffset + mLineSpacing;
            info.width = entry->right - entry->left;
            info.height = entry->bottom - entry->top;
            info.right = info.left + info.width;
            info.bottom = info.top + info.height;
            info.character = units[index];
            const bool visible = clip == nullptr || (info.left < clip->right && info.right > clip->left &&
                                                     info.top < clip->bottom && info.bottom > clip->top);
            if (visible) {
                mGlyphInfos.push_back(info);
                entries.push_back(entry);
            }
        }
        penX += entry->advance + mCharSpacing;
    }
    GlyphCache* const cache = GetGlyphCache();
    for (size_t index = 0; index < mGlyphInfos.size(); ++index) {
        mGlyphInfos[index].source = cache->data != nullptr ? cache->data + static_cast<int64_t>(entries[index]->top) *
                                                                               cache->stride + entries[index]->left
                                                           : nullptr;
        mGlyphInfos[index].pitch = cache->stride;
    }
    if (target != nullptr && !mGlyphInfos.empty() && mRenderer != nullptr) {
        const uint32_t* const colourOrRamp = mode == 2 ? mCurrentRamp : &colour;
        mRenderer->DrawGlyphs(this, target, mGlyphInfos.data(), static_cast<int32_t>(mGlyphInfos.size()), mode,
                              colourOrRamp, clip);
    }
    if (pen != nullptr) {
        pen->x = penX;
        pen->y = penY;
    }
    if (began) {
        mRenderer->EndDraw(this, target, mode);
    }
    return true;
}

bool cYXFont::DrawTextRect(cIYXBuffer* target, const sYXRect& rect, const void* text, uint32_t length,
                           int32_t alignment, uint32_t colour, uint32_t background, const sYXRect* clip, sYXPoint* pen)
{
    if (!mOpen || text == nullptr || length == 0) {
        return mOpen;
    }
    uint32_t count = 0;
    const uint16_t* const prepared = PrepareText(kTextBufferRect, text, length, count, false);
    const std::vector<uint16_t> units(prepared, prepared + count);
    const int32_t savedCodePage = mCodePage;
    mCodePage = kJBCodePageUTF16;
    const int32_t mode = RendererMode();
    bool began = false;
    if (target != nullptr && mDrawNesting == 0 && mRenderer != nullptr) {
        if (!mRenderer->BeginDraw(this, target, mode)) {
            mCodePage = savedCodePage;
            return false;
        }
        began = true;
    }
    ++mDrawNesting;
    const int32_t width = rect.right - rect.left;
    int32_t top = rect.top;
    uint32_t at = 0;
    while (top < rect.bottom && at < count) {
        const uint32_t taken =
            BreakLine(units.data() + at, count - at, static_cast<uint32_t>(std::max(width, 0)), nullptr, 2);
        if (taken == 0) {
            break;
        }
        uint32_t drawn = taken;
        while (drawn > 0 && (IsFontLineEnd(units[at + drawn - 1]) || IsFontBlank(units[at + drawn - 1]))) {
            --drawn;
        }
        const int32_t lineWidth = GetTextWidth(units.data() + at, drawn);
        int32_t x = rect.left;
        if (alignment == 1) {
            x = rect.left + width / 2 - lineWidth / 2;
        } else if (alignment == 2) {
            x = rect.right - lineWidth;
        }
        if (drawn > 0) {
            sYXPoint linePen = {x, top};
            DrawText(target, x, top, units.data() + at, drawn, colour, background, clip, pen != nullptr ? &linePen : nullptr);
            if (pen != nullptr) {
                *pen = linePen;
            }
        }
        at += taken;
        top += GetLineHeight();
    }
    --mDrawNesting;
    if (began) {
        mRenderer->EndDraw(this, target, mode);
    }
    mCodePage = savedCodePage;
    return true;
}

cIYXFontRenderer* cYXFont::GetRenderer()
{
    return mRenderer;
}

void cYXFont::SetRenderer(cIYXFontRenderer* renderer)
{
    if (renderer == mRenderer) {
        return;
    }
    cIYXFontRenderer* const previous = mRenderer;
    if (renderer != nullptr) {
        renderer->AddRef();
        renderer->AttachFont(this);
    }
    mRenderer = renderer;
    if (previous != nullptr) {
        previous->DetachFont(this);
        previous->Release();
    }
}
