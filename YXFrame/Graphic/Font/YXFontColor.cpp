#include "YXFrame/Graphic/Font/YXFontColor.h"

#include "YXFrame/Dranny/Framework/YXServicePtr.h"
#include "YXFrame/Graphic/Draw/YXGraphicSystemInterfaces.h"

namespace {

typedef cYXServicePtr<cIYXGraphicSystem, kYXGraphicSystemServiceID, kIID_cIYXGraphicSystem> tFontGraphicSystemPtr;

uint8_t ExpandFive(uint32_t value)
{
    return static_cast<uint8_t>((value << 3) | (value >> 2));
}

uint8_t ExpandSix(uint32_t value)
{
    return static_cast<uint8_t>((value << 2) | (value >> 4));
}

} // namespace

void YXFontSplitColor(uint32_t colour, uint8_t* red, uint8_t* green, uint8_t* blue)
{
    const uint16_t low = static_cast<uint16_t>(colour);
    const tFontGraphicSystemPtr graphicSystem;
    if (graphicSystem) {
        graphicSystem->UnmapColor(low, red, green, blue);
        return;
    }
    *red = ExpandFive((low >> 11) & 31);
    *green = ExpandSix((low >> 5) & 63);
    *blue = ExpandFive(low & 31);
}

uint32_t YXFontBuildColor(uint8_t red, uint8_t green, uint8_t blue)
{
    const tFontGraphicSystemPtr graphicSystem;
    if (graphicSystem) {
        uint32_t colour = 0;
        graphicSystem->MapColor(&colour, red, green, blue);
        return colour;
    }
    return (uint32_t(red >> 3) << 11) | (uint32_t(green >> 2) << 5) | uint32_t(blue >> 3);
}
