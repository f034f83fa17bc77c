#pragma once

// The graphics layer's float colours.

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

// Four float channels, alpha first.
struct cColorARGB {
    float alpha = 0.0f;
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;

    cColorARGB& operator+=(const cColorARGB& other)
    {
        alpha += other.alpha;
        red += other.red;
        green += other.green;
        blue += other.blue;
        return *this;
    }
};

} // namespace nYXGraphic4
