#pragma once

// The graphics layer's colour of three float channels.

namespace nYXGraphic4 {

// Three float channels.
struct cColorRGB {
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;

    cColorRGB& operator+=(const cColorRGB& other)
    {
        red += other.red;
        green += other.green;
        blue += other.blue;
        return *this;
    }
};

} // namespace nYXGraphic4
