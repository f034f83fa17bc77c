#include "YXFrame/Graphic/Font/YXFontAlpha.h"

#include <algorithm>
#include <cmath>

#include "YXFrame/Graphic/Draw/YXDrawMath.h"

namespace YXFontAlpha {

std::vector<uint8_t> BuildAlphaTable(float gamma, float sharpness) {
    std::vector<uint8_t> table;
    if (gamma == 1.0f && sharpness == 0.0f) return table;
    // Sharpness 1 gives exponent (2)^(1/log10 2) = 10, sharpness 0 gives 1.
    const float exponent = static_cast<float>(std::pow(sharpness + 1.0, 1.0 / std::log10(2.0)));
    table.resize(256);
    for (int index = 0; index < 256; ++index) {
        float value = static_cast<float>(index) / 255.0f;
        if (gamma != 1.0f) value = static_cast<float>(std::pow(value, gamma));
        if (sharpness != 0.0f) {
            const float clamped = std::min(value, 1.0f);
            value = index <= 127 ? static_cast<float>(std::pow(2.0 * clamped, exponent) * 0.5)
                                 : static_cast<float>(1.0 - std::pow(2.0 * (1.0 - clamped), exponent) * 0.5);
        }
        const int32_t entry = YXSaturateInt32(std::trunc(static_cast<double>(value) * 255.0));
        table[index] = static_cast<uint8_t>(std::clamp<int32_t>(entry, 0, 255));
    }
    return table;
}

}  // namespace YXFontAlpha
