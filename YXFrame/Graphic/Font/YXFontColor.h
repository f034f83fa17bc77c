#pragma once

// Colours of text are pixel values of the display's format. Fonts split and
// build them through the graphic system service; without that service the
// display is 5-6-5, and the same conversions are done here.

#include <cstdint>

// The 8-bit components of a display colour given as its low 16 bits.
void YXFontSplitColor(uint32_t colour, uint8_t* red, uint8_t* green, uint8_t* blue);
// A display colour from 8-bit components.
uint32_t YXFontBuildColor(uint8_t red, uint8_t green, uint8_t blue);
