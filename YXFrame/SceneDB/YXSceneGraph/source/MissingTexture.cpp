#include "YXFrame/SceneDB/YXSceneGraph/source/MissingTexture.h"

#include "YXFrame/Dranny/Framework/YXServicePtr.h"
#include "YXFrame/Graphic/Draw/YXBufferInterfaces.h"
#include "YXFrame/Graphic/Font/YXFontInterfaces.h"
#include "YXFrame/Graphic/YXGraphic4/YXPixelFormat.h"

#include <cstring>
#include <utility>

namespace nYXSceneGraph {

namespace {

// The format's pixel value of a colour; formats without colour channels
// take the colour's bytes as they lie in memory.
uint32_t MissingTexturePixel(const nYXGraphic4::cIPixelFormat* format, uint8_t red, uint8_t green, uint8_t blue)
{
    nYXGraphic4::cColorARGBPacked colour;
    colour.mRed = red;
    colour.mGreen = green;
    colour.mBlue = blue;
    colour.mAlpha = 255;
    if (format && format->GetInterfaceID() == nYXGraphic4::kIID_cIPixelFormatARGB) {
        return static_cast<const nYXGraphic4::cIPixelFormatARGB*>(format)->PackColor(colour);
    }
    return uint32_t(red) | uint32_t(green) << 8 | uint32_t(blue) << 16 | 0xff000000u;
}

void PutMissingTexturePixel(uint8_t* row, int32_t x, uint32_t pixel, bool sixteenBits)
{
    if (sixteenBits) {
        const uint16_t value = static_cast<uint16_t>(pixel);
        std::memcpy(row + 2 * x, &value, sizeof(value));
    } else {
        std::memcpy(row + 4 * x, &pixel, sizeof(pixel));
    }
}

} // namespace

void PaintMissingTexture(cIYXBuffer* buffer, const nYXGraphic4::cIPixelFormat* format, const char* name)
{
    if (!buffer) {
        return;
    }
    cIYXFont* font = nullptr;
    if (name && name[0] != '\0') {
        cYXServicePtr<cIYXFontSys, kServiceID_cYXFontSys, kIID_cIYXFontSys> fontSystem;
        if (fontSystem) {
            font = fontSystem->GetFont(cJBString("Lucida Console"), 0, 14, 0, true);
        }
    }
    PaintMissingTextureWithFont(buffer, format, name, font);
    if (font) {
        font->Release();
    }
}

void PaintMissingTextureWithFont(cIYXBuffer* buffer, const nYXGraphic4::cIPixelFormat* format, const char* name,
                                 cIYXFont* font)
{
    if (!buffer || !buffer->GetBits()) {
        return;
    }
    auto* const bits = static_cast<uint8_t*>(buffer->GetBits());
    const int32_t pitch = buffer->GetPitch();
    const int32_t width = buffer->GetWidth();
    const int32_t height = buffer->GetHeight();
    const bool sixteenBits = format ? format->GetBitsPerPixel() == 16 : buffer->GetBitsPerPixel() == 16;
    const int32_t rowBytes = width * (sixteenBits ? 2 : 4);
    for (int32_t y = 0; y < height; ++y) {
        std::memset(bits + static_cast<intptr_t>(y) * pitch, 0xff, static_cast<size_t>(rowBytes));
    }

    const uint32_t border = MissingTexturePixel(format, 255, 0, 0);
    for (int32_t i = 0; i < width && i < height; ++i) {
        uint8_t* const row = bits + static_cast<intptr_t>(i) * pitch;
        PutMissingTexturePixel(row, i, border, sixteenBits);
        PutMissingTexturePixel(row, width - 1 - i, border, sixteenBits);
    }

    if (!font || !name || name[0] == '\0') {
        return;
    }
    const uint32_t length = static_cast<uint32_t>(std::strlen(name));
    const int32_t nameWidth = font->GetTextWidth(name, length);
    const int32_t lineHeight = font->GetLineHeight();
    // A face without these glyphs measures 0: the rows would never advance.
    if (nameWidth <= 0 || lineHeight <= 0) {
        return;
    }
    uint32_t colourA = MissingTexturePixel(format, 0, 0, 0);
    uint32_t colourB = MissingTexturePixel(format, 0, 0, 255);
    uint32_t offset = 0;
    for (int32_t y = 0; y < height; y += lineHeight) {
        font->DrawText(buffer, 0, y, name + offset, length - offset, colourA, kYXFontNoColor, nullptr, nullptr);
        int32_t x = font->GetTextWidth(name + offset, length - offset);
        while (x < width) {
            font->DrawText(buffer, x, y, name, length, colourB, kYXFontNoColor, nullptr, nullptr);
            x += nameWidth;
            std::swap(colourA, colourB);
        }
        offset = (offset + 2) % length;
    }
}

} // namespace nYXSceneGraph
