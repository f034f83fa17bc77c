#pragma once

// Drawing ports and off-screen pixel buffers, held in memory.
//
// A surface is a rectangle of pixels of depth 1, 2, 4, 8, 16 or 32 bits,
// rows top first. 32-bit pixels are native-order words alpha << 24 |
// red << 16 | green << 8 | blue; 16-bit pixels are x1r5g5b5; the smaller
// depths index the surface's colour table. A port is what drawing calls
// draw into: a surface plus its place on the desktop and its pen, colours and
// text settings. The current port is process-wide, as the drawing calls that
// use it are.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace nPlatform {

// A rectangle of whole pixels; right and bottom lie just outside it.
struct Bounds {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool operator==(const Bounds& other) const
    {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }
    bool operator!=(const Bounds& other) const { return !(*this == other); }
};

// The overlap of two rectangles (empty when they do not meet).
Bounds IntersectBounds(const Bounds& a, const Bounds& b);
// The smallest rectangle holding both; an empty one adds nothing.
Bounds UnionBounds(const Bounds& a, const Bounds& b);
// Whether inner lies wholly inside outer.
bool BoundsContain(const Bounds& outer, const Bounds& inner);

// A colour of three 16-bit components.
struct Colour {
    uint16_t red = 0;
    uint16_t green = 0;
    uint16_t blue = 0;

    bool operator==(const Colour& other) const
    {
        return red == other.red && green == other.green && blue == other.blue;
    }
};

// An 8 x 8 one-bit pattern, one byte per row, high bit leftmost. A set bit
// paints the foreground colour, a clear bit the background colour.
typedef std::array<uint8_t, 8> Pattern;
extern const Pattern kBlackPattern;
extern const Pattern kWhitePattern;
extern const Pattern kGrayPattern;
extern const Pattern kLightGrayPattern;
extern const Pattern kDarkGrayPattern;

class Surface {
public:
    // Null when a size is not positive, the depth is not supported or the
    // memory cannot be had. The pixels start zeroed; rows are as short as the
    // depth allows, rounded up to whole 4-byte words.
    static std::unique_ptr<Surface> Create(int32_t width, int32_t height, int32_t depth);

    int32_t Width() const { return mWidth; }
    int32_t Height() const { return mHeight; }
    int32_t Depth() const { return mDepth; }
    int32_t RowBytes() const { return mRowBytes; }
    uint8_t* Pixels() { return mPixels.data(); }
    const uint8_t* Pixels() const { return mPixels.data(); }
    size_t PixelBytes() const { return mPixels.size(); }

    // Lays the rows out rowBytes apart, zero-filled. False when a row would
    // not fit or the memory cannot be had; the surface is then unchanged.
    bool SetRowBytes(int32_t rowBytes);

    // Entries of the indexed depths (2^depth of them): a ramp from white at
    // index 0 to black at the last index until changed.
    std::vector<Colour>& ColourTable() { return mColourTable; }
    const std::vector<Colour>& ColourTable() const { return mColourTable; }

    // Dots per inch of the pixels.
    double HorizontalResolution() const { return 72.0; }
    double VerticalResolution() const { return 72.0; }

    // The raw value of a pixel, 0 outside the surface.
    uint32_t PixelValue(int32_t x, int32_t y) const;
    void SetPixelValue(int32_t x, int32_t y, uint32_t value);
    // The colour a pixel shows.
    Colour ColourAt(int32_t x, int32_t y) const;
    // The pixel value that shows a colour best at this depth.
    uint32_t ValueForColour(const Colour& colour) const;

    // Paints the part of area (pixel coordinates) that lies on the surface
    // with the pattern, anchored at pixel (0, 0).
    void FillPattern(const Bounds& area, const Pattern& pattern, const Colour& foreground,
                     const Colour& background);

private:
    Surface() = default;

    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mDepth = 0;
    int32_t mRowBytes = 0;
    std::vector<uint8_t> mPixels;
    std::vector<Colour> mColourTable;
};

// Font families the ports know. Family 1 is the application font.
constexpr int16_t kApplicationFontFamily = 1;
// The family of a name (letter case ignored), -1 when there is none.
int16_t FindFontFamily(const std::string& name);
// The name of a family; the application font's name for an unknown id.
std::string FontFamilyName(int16_t family);

struct FontMetrics {
    int16_t ascent = 0;
    int16_t descent = 0;
    int16_t leading = 0;
    // The widest character.
    int16_t widMax = 0;
};
// Text face bits.
constexpr uint8_t kFaceBold = 1;
constexpr uint8_t kFaceItalic = 2;
constexpr uint8_t kFaceUnderline = 4;
// The metrics of a family at a size in points (0 means 12) and face.
FontMetrics GetFontMetrics(int16_t family, int16_t size, uint8_t face);

struct Port {
    // Null for a port that has no pixels.
    std::unique_ptr<Surface> pixels;
    // Where the port's top-left pixel lies on the desktop.
    int32_t globalLeft = 0;
    int32_t globalTop = 0;
    // The local coordinates of the port's top-left pixel.
    int32_t originX = 0;
    int32_t originY = 0;

    Colour foreground{0, 0, 0};
    Colour background{0xFFFF, 0xFFFF, 0xFFFF};
    int16_t textFont = kApplicationFontFamily;
    uint8_t textFace = 0;
    // 0 means the family's standard size.
    int16_t textSize = 0;
    int16_t penWidth = 1;
    int16_t penHeight = 1;
    Pattern penPattern = kBlackPattern;

    int32_t Width() const { return pixels ? pixels->Width() : 0; }
    int32_t Height() const { return pixels ? pixels->Height() : 0; }
    int32_t Depth() const { return pixels ? pixels->Depth() : 32; }
    // The port's rectangle in its local coordinates.
    Bounds PortBounds() const;
    // The part of the port that drawing reaches: all of it.
    Bounds VisibleBounds() const { return PortBounds(); }

    void LocalToGlobal(int32_t* x, int32_t* y) const;
    void GlobalToLocal(int32_t* x, int32_t* y) const;

    // Gives the port new pixels of the size (same depth); the old pixels are
    // dropped. False when they cannot be made.
    bool Resize(int32_t width, int32_t height);
};

// A port of width x height pixels at depth whose top-left pixel lies at
// (globalLeft, globalTop) on the desktop. Null when the pixels cannot be made.
std::unique_ptr<Port> CreatePort(int32_t width, int32_t height, int32_t depth, int32_t globalLeft,
                                 int32_t globalTop);

// Fills area (local coordinates of the port) with the pattern in the port's
// foreground and background colours.
void FillPortRect(Port* port, const Bounds& area, const Pattern& pattern);

// The port drawing calls draw into; null until one is set.
Port* GetPort();
void SetPort(Port* port);

// The port over the main display, made on first use and kept.
Port* ScreenPort();

} // namespace nPlatform
