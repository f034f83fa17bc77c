#include "YXFrame/Graphic/Font/YXDrawFontRenderer.h"

#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"
#include "YXFrame/Graphic/Font/YXBufferFontRenderer.h"
#include "YXFrame/Graphic/Font/YXFontColor.h"

#include <algorithm>
#include <cstring>

namespace {

// The lock under which the atlas is cleared.
constexpr uint32_t kAtlasClearLock = 0x8001;

// The buffer class through the class registry, or through the drawing
// module's director when no framework registry is running.
cIYXBuffer* MakeAtlasBuffer()
{
    void* made = nullptr;
    if (cIYXCOM* const registry = YXCOM()) {
        if (registry->GetClassObject(kCLSID_cYXBuffer, kIID_cIYXBuffer, &made) && made != nullptr) {
            return static_cast<cIYXBuffer*>(made);
        }
    }
    if (YXDrawCOMDirector()->GetClassObject(kCLSID_cYXBuffer, kIID_cIYXBuffer, &made) && made != nullptr) {
        return static_cast<cIYXBuffer*>(made);
    }
    return nullptr;
}

} // namespace

cYXDrawFontRenderer::cYXDrawFontRenderer() : mBufferRenderer(new cYXBufferFontRenderer())
{
    mBufferRenderer->AddRef();
}

cYXDrawFontRenderer::~cYXDrawFontRenderer()
{
    if (mContext != nullptr) {
        mContext->Release();
    }
    if (mAtlas != nullptr) {
        mAtlas->Release();
    }
    mBufferRenderer->Release();
}

bool cYXDrawFontRenderer::Reserved()
{
    return true;
}

void cYXDrawFontRenderer::SetAtlasSize(int32_t width, int32_t height)
{
    mAtlasWidth = width;
    mAtlasHeight = height;
    CreateAtlas();
}

void cYXDrawFontRenderer::CreateAtlas()
{
    if (mAtlas != nullptr) {
        mAtlas->Release();
        mAtlas = nullptr;
    }
    cIYXBuffer* const atlas = MakeAtlasBuffer();
    if (atlas == nullptr) {
        ClearCache();
        return;
    }
    mAtlas = atlas;
    if (mAtlas->Init(mAtlasWidth, mAtlasHeight, kYXColorTypeARGB4444, 16)) {
        mAtlas->Lock(kAtlasClearLock);
        mAtlas->FillAll(0, nullptr);
        mAtlas->Unlock(kAtlasClearLock);
    }
    // White pixels whose alpha is the coverage.
    const int32_t type = mAtlas->GetColorType().colorType;
    for (uint32_t v = 0; v < 256; ++v) {
        if (type == kYXColorTypeARGB4444) {
            mCoverageToPixel[v] = ((v >> 4) << 12) | 0x0FFF;
        } else if (type != kYXColorTypeXRGB1555 && type != kYXColorTypeRGB565 && type != kYXColorTypeARGB1555) {
            mCoverageToPixel[v] = (v << 24) | 0xFFFFFF;
        }
    }
    ClearCache();
}

void cYXDrawFontRenderer::ClearCache()
{
    mCursorX = 0;
    mCursorY = 0;
    mRowHeight = 0;
    mGlyphCache.clear();
    mCurrentFont = nullptr;
    if (mAtlas != nullptr && mAtlas->IsInitialized()) {
        mAtlas->Lock(kAtlasClearLock);
        mAtlas->FillAll(0, nullptr);
        mAtlas->Unlock(kAtlasClearLock);
    }
}

bool cYXDrawFontRenderer::AttachFont(cIYXFont*)
{
    return true;
}

bool cYXDrawFontRenderer::DetachFont(cIYXFont* font)
{
    if (mCurrentFontKey == font) {
        mCurrentFont = nullptr;
        mCurrentFontKey = nullptr;
    }
    mGlyphCache.erase(font);
    return true;
}

bool cYXDrawFontRenderer::BeginDraw(cIYXFont* font, cIYXBuffer* target, int32_t mode)
{
    mForwarding = true;
    mOriginX = 0;
    mOriginY = 0;
    cIYXDrawContextAsBuffer* asBuffer = nullptr;
    if (target != nullptr &&
        target->QueryInterface(kIID_cIYXDrawContextAsBuffer, reinterpret_cast<void**>(&asBuffer))) {
        cIYXDrawContext* const context = asBuffer->BeginDraw();
        if (context != nullptr) {
            sYXTargetDescription description = {};
            if (!context->LockTarget(&description, true)) {
                context->UnlockTarget();
                context->AddRef();
                if (mContext != nullptr) {
                    mContext->Release();
                }
                mContext = context;
                mForwarding = false;
            } else {
                const sYXPoint origin = context->GetOrigin();
                mOriginX = origin.x;
                mOriginY = origin.y;
                context->UnlockTarget();
                asBuffer->EndDraw();
            }
        }
        asBuffer->Release();
    }
    if (!mForwarding) {
        if (mAtlas == nullptr) {
            CreateAtlas();
        }
        mCurrentFontKey = font;
        mCurrentFont = &mGlyphCache[font];
        return true;
    }
    return mBufferRenderer->BeginDraw(font, target, mode);
}

bool cYXDrawFontRenderer::EndDraw(cIYXFont* font, cIYXBuffer* target, int32_t mode)
{
    if (mForwarding) {
        return mBufferRenderer->EndDraw(font, target, mode);
    }
    mCurrentFont = nullptr;
    mCurrentFontKey = nullptr;
    cIYXDrawContextAsBuffer* asBuffer = nullptr;
    if (target != nullptr &&
        target->QueryInterface(kIID_cIYXDrawContextAsBuffer, reinterpret_cast<void**>(&asBuffer))) {
        asBuffer->EndDraw();
        asBuffer->Release();
    }
    if (mContext != nullptr) {
        mContext->Release();
        mContext = nullptr;
    }
    return true;
}

bool cYXDrawFontRenderer::DrawGlyphs(cIYXFont* font, cIYXBuffer* target, const sGlyphInfo* glyphs, int32_t count,
                                     int32_t mode, const uint32_t* colour, const sYXRect* clip)
{
    if (mForwarding) {
        std::vector<sGlyphInfo> moved(glyphs, glyphs + std::max(count, 0));
        for (sGlyphInfo& glyph : moved) {
            glyph.left += mOriginX;
            glyph.right += mOriginX;
            glyph.top += mOriginY;
            glyph.bottom += mOriginY;
        }
        sYXRect movedClip = {};
        if (clip != nullptr) {
            movedClip = sYXRect{clip->left + mOriginX, clip->top + mOriginY, clip->right + mOriginX,
                                clip->bottom + mOriginY};
        }
        return mBufferRenderer->DrawGlyphs(font, target, moved.data(), count, mode, colour,
                                           clip != nullptr ? &movedClip : nullptr);
    }
    if (mContext == nullptr || colour == nullptr) {
        return true;
    }
    return DrawThroughAtlas(glyphs, count, colour, clip);
}

bool cYXDrawFontRenderer::DrawThroughAtlas(const sGlyphInfo* glyphs, int32_t count, const uint32_t* colour,
                                           const sYXRect* clip)
{
    uint8_t red = 0, green = 0, blue = 0;
    YXFontSplitColor(colour[0], &red, &green, &blue);
    mContext->SetColor(0xFF000000u | (uint32_t(red) << 16) | (uint32_t(green) << 8) | blue);
    mContext->PushTransform();
    if (clip != nullptr) {
        mContext->IntersectClip(*clip);
    }
    mContext->PushState();
    mContext->SetBlendMode(3);
    mContext->SetModulate(true);
    // Passes over the pending glyphs.
    std::vector<int32_t> pending;
    if (mAtlas != nullptr && mAtlas->IsInitialized()) {
        for (int32_t index = 0; index < count; ++index) {
            pending.push_back(index);
        }
    }
    bool uploading = false;
    bool clearing = false;
    while (!pending.empty()) {
        std::vector<std::pair<int32_t, cCachedGlyphImgInfo>> batch;
        std::vector<int32_t> waiting;
        bool cleared = false;
        for (const int32_t index : pending) {
            if (batch.size() >= kBatchSize) {
                waiting.push_back(index);
                continue;
            }
            const sGlyphInfo& glyph = glyphs[index];
            if (mCurrentFont == nullptr) {
                mCurrentFont = &mGlyphCache[mCurrentFontKey];
            }
            auto found = mCurrentFont->find(glyph.character);
            if (found == mCurrentFont->end() && uploading) {
                mContext->ClearImage();
                if (glyph.width + 1 > mAtlasWidth || glyph.height + 1 > mAtlasHeight) {
                    // Too large for even an empty atlas: left out.
                    continue;
                }
                // One clearing a pass: what this pass placed stays.
                bool didClear = false;
                UploadGlyph(glyph, clearing && !cleared, &didClear);
                cleared = cleared || didClear;
                found = mCurrentFont->find(glyph.character);
            }
            if (found != mCurrentFont->end()) {
                batch.emplace_back(index, found->second);
            } else {
                waiting.push_back(index);
            }
        }
        pending.swap(waiting);
        if (!batch.empty()) {
            for (const auto& placed : batch) {
                const sGlyphInfo& glyph = glyphs[placed.first];
                mContext->SetImage(mAtlas, static_cast<float>(glyph.left - placed.second.x),
                                   static_cast<float>(glyph.top - placed.second.y), 1.0f, 1.0f);
                mContext->FillRect(sYXRect{glyph.left, glyph.top, glyph.right, glyph.bottom});
            }
            uploading = false;
            clearing = false;
        } else if (!pending.empty()) {
            if (!uploading) {
                uploading = true;
            } else if (!clearing) {
                clearing = true;
            } else {
                break;
            }
        }
    }
    mContext->ClearImage();
    mContext->SetBlendMode(0);
    mContext->SetModulate(false);
    mContext->PopState();
    mContext->PopTransform();
    return true;
}

bool cYXDrawFontRenderer::UploadGlyph(const sGlyphInfo& glyph, bool clearing, bool* didClear)
{
    *didClear = false;
    const int32_t w = glyph.width;
    const int32_t h = glyph.height;
    if (w < 0 || h < 0 || w + 1 > mAtlasWidth || h + 1 > mAtlasHeight) {
        return false;
    }
    // At the cursor, or on a new row, or after clearing.
    if (mCursorX + w + 1 <= mAtlasWidth && mCursorY + h + 1 <= mAtlasHeight) {
        mRowHeight = std::max(mRowHeight, h + 1);
    } else {
        const int32_t nextRow = mCursorY + mRowHeight;
        if (nextRow + h + 1 > mAtlasHeight) {
            if (!clearing) {
                return false;
            }
            ClearCache();
            *didClear = true;
        } else {
            mCursorX = 0;
            mCursorY = nextRow;
        }
        mRowHeight = h;
    }
    if (mCurrentFont == nullptr) {
        mCurrentFont = &mGlyphCache[mCurrentFontKey];
    }
    (*mCurrentFont)[glyph.character] = cCachedGlyphImgInfo{mCursorX, mCursorY};
    // The coverage as atlas pixels.
    if (mAtlas->Lock(kYXBufferLockDraw)) {
        uint8_t* const bits = static_cast<uint8_t*>(mAtlas->GetBits());
        const int32_t pitch = mAtlas->GetPitch();
        const int32_t bytes = mAtlas->GetBytesPerPixel();
        for (int32_t row = 0; row < h && glyph.source != nullptr && bits != nullptr; ++row) {
            const uint8_t* const source = glyph.source + static_cast<int64_t>(row) * glyph.pitch;
            uint8_t* const target =
                bits + static_cast<int64_t>(mCursorY + row) * pitch + static_cast<int64_t>(mCursorX) * bytes;
            for (int32_t column = 0; column < w; ++column) {
                const uint32_t pixel = mCoverageToPixel[source[column]];
                std::memcpy(target + static_cast<int64_t>(column) * bytes, &pixel, static_cast<size_t>(bytes));
            }
        }
        mAtlas->Unlock(kYXBufferLockDraw);
    }
    mCursorX += w + 1;
    return true;
}
