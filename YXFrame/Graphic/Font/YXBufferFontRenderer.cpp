#include "YXFrame/Graphic/Font/YXBufferFontRenderer.h"

#include <algorithm>
#include <vector>

namespace {

// The buffer lock the renderer holds between BeginDraw and EndDraw.
constexpr uint32_t kGlyphDrawLock = 0x8080;

// One 5-bit (or 4-bit) channel of the colour over the pixel, weighted a/32.
inline uint32_t BlendChannel(const uint8_t* table, uint32_t source, uint32_t destination, uint32_t weight)
{
    return table[source * 1024 + destination * 32 + weight];
}

uint16_t BlendPixel16(const uint8_t* table, int32_t colorType, uint16_t colour, uint16_t pixel, uint32_t weight,
                      bool& written)
{
    written = true;
    switch (colorType) {
        case kYXColorTypeRGB565: {
            const uint32_t red = BlendChannel(table, (colour >> 11) & 31, (pixel >> 11) & 31, weight);
            const uint32_t green = BlendChannel(table, (colour >> 6) & 31, (pixel >> 6) & 31, weight);
            const uint32_t blue = BlendChannel(table, colour & 31, pixel & 31, weight);
            return static_cast<uint16_t>((red << 11) | (green << 6) | blue);
        }
        case kYXColorTypeXRGB1555:
        case kYXColorTypeARGB1555: {
            const uint32_t red = BlendChannel(table, (colour >> 10) & 31, (pixel >> 10) & 31, weight);
            const uint32_t green = BlendChannel(table, (colour >> 5) & 31, (pixel >> 5) & 31, weight);
            const uint32_t blue = BlendChannel(table, colour & 31, pixel & 31, weight);
            return static_cast<uint16_t>((red << 10) | (green << 5) | blue);
        }
        case kYXColorTypeARGB4444: {
            const uint32_t red = BlendChannel(table, (colour >> 8) & 15, (pixel >> 8) & 15, weight);
            const uint32_t green = BlendChannel(table, (colour >> 4) & 15, (pixel >> 4) & 15, weight);
            const uint32_t blue = BlendChannel(table, colour & 15, pixel & 15, weight);
            return static_cast<uint16_t>(0xF000 | (red << 8) | (green << 4) | blue);
        }
        default:
            written = false;
            return pixel;
    }
}

uint32_t BlendPixel32(uint32_t colour, uint32_t pixel, uint32_t coverage)
{
    const uint32_t inverse = 256 - coverage;
    const uint32_t high =
        ((((colour & 0xFF00FF00u) >> 8) * coverage + 0x800080u + ((pixel & 0xFF00FF00u) >> 8) * inverse) &
         0xFF00FF00u);
    const uint32_t low =
        (((colour & 0x00FF00FFu) * coverage + 0x800080u + (pixel & 0x00FF00FFu) * inverse) >> 8) & 0x00FF00FFu;
    return high + low;
}

} // namespace

cYXBufferFontRenderer::cYXBufferFontRenderer()
{
    BlendTable();
}

const uint8_t* cYXBufferFontRenderer::BlendTable()
{
    static const std::vector<uint8_t> table = [] {
        std::vector<uint8_t> built(32 * 32 * 32);
        for (int32_t s = 0; s < 32; ++s) {
            for (int32_t d = 0; d < 32; ++d) {
                for (int32_t a = 0; a < 32; ++a) {
                    const float weight = static_cast<float>(a) * 0.03125f;
                    const float value = weight * static_cast<float>(s) + (1.0f - weight) * static_cast<float>(d);
                    built[static_cast<size_t>(s * 1024 + d * 32 + a)] = static_cast<uint8_t>(value);
                }
            }
        }
        return built;
    }();
    return table.data();
}

bool cYXBufferFontRenderer::AttachFont(cIYXFont*)
{
    return true;
}

bool cYXBufferFontRenderer::DetachFont(cIYXFont*)
{
    return true;
}

bool cYXBufferFontRenderer::BeginDraw(cIYXFont*, cIYXBuffer* target, int32_t)
{
    return target != nullptr && target->Lock(kGlyphDrawLock);
}

bool cYXBufferFontRenderer::EndDraw(cIYXFont*, cIYXBuffer* target, int32_t)
{
    return target != nullptr && target->Unlock(kGlyphDrawLock);
}

bool cYXBufferFontRenderer::DrawGlyphs(cIYXFont*, cIYXBuffer* target, const sGlyphInfo* glyphs, int32_t count,
                                       int32_t mode, const uint32_t* colour, const sYXRect* clip)
{
    if (target == nullptr || glyphs == nullptr || colour == nullptr) {
        return true;
    }
    for (int32_t index = 0; index < count; ++index) {
        if (glyphs[index].character > 31) {
            DrawGlyph(target, glyphs[index], mode, colour, clip);
        }
    }
    return true;
}

void cYXBufferFontRenderer::DrawGlyph(cIYXBuffer* target, const sGlyphInfo& glyph, int32_t mode,
                                      const uint32_t* colour, const sYXRect* clip)
{
    // Clip the destination, moving the source offset along.
    sYXRect r = {glyph.left, glyph.top, glyph.right, glyph.bottom};
    int64_t sx = 0;
    int64_t sy = 0;
    if (clip != nullptr) {
        if (r.left < clip->left) {
            sx += int64_t(clip->left) - r.left;
            r.left = clip->left;
        }
        if (r.top < clip->top) {
            sy += int64_t(clip->top) - r.top;
            r.top = clip->top;
        }
        r.right = std::min(r.right, clip->right);
        r.bottom = std::min(r.bottom, clip->bottom);
    }
    if (r.left < 0) {
        sx -= r.left;
        r.left = 0;
    }
    if (r.top < 0) {
        sy -= r.top;
        r.top = 0;
    }
    r.right = std::min(r.right, target->GetWidth());
    r.bottom = std::min(r.bottom, target->GetHeight());
    if (!(r.left < r.right && r.top < r.bottom) || glyph.source == nullptr) {
        return;
    }
    uint8_t* const bits = static_cast<uint8_t*>(target->GetBits());
    if (bits == nullptr) {
        return;
    }
    const int32_t pitch = target->GetPitch();
    const int32_t bitsPerPixel = target->GetBitsPerPixel();
    int32_t typeAndBits[2] = {0, 0};
    target->GetColorTypeAndBits(typeAndBits);
    const uint8_t* const table = BlendTable();
    const uint32_t value = *colour;

    // Visit every pixel of the clipped rectangle once.
    for (int32_t row = r.top; row < r.bottom; ++row) {
        const uint8_t* const coverageRow =
            glyph.source + (sy + (row - r.top)) * glyph.pitch + sx;
        uint8_t* const pixelRow = bits + static_cast<int64_t>(row) * pitch;
        for (int32_t column = r.left; column < r.right; ++column) {
            const uint32_t v = coverageRow[column - r.left];
            if (bitsPerPixel == 16) {
                uint16_t* const pixel = reinterpret_cast<uint16_t*>(pixelRow) + column;
                if (mode == kYXFontAntiAliasNone) {
                    if (v >= 128) {
                        *pixel = static_cast<uint16_t>(value);
                    }
                } else if (mode == kYXFontAntiAliasRamp) {
                    if (v != 0) {
                        *pixel = static_cast<uint16_t>(colour[v >> 1]);
                    }
                } else if (mode == kYXFontAntiAliasBlend && v != 0) {
                    bool written = false;
                    const uint16_t blended =
                        BlendPixel16(table, typeAndBits[0], static_cast<uint16_t>(value), *pixel, v >> 3, written);
                    if (!written) {
                        return;
                    }
                    *pixel = blended;
                }
            } else if (bitsPerPixel == 32) {
                uint32_t* const pixel = reinterpret_cast<uint32_t*>(pixelRow) + column;
                if (mode == kYXFontAntiAliasNone) {
                    if (v >= 128) {
                        *pixel = value;
                    }
                } else if (mode == kYXFontAntiAliasRamp) {
                    if (v != 0) {
                        *pixel = colour[v >> 1];
                    }
                } else if (mode == kYXFontAntiAliasBlend) {
                    *pixel = BlendPixel32(value, *pixel, v);
                }
            } else {
                return;
            }
        }
    }
}
