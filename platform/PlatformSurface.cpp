#include "platform/PlatformSurface.h"

#include "platform/PlatformDisplay.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <strings.h>

namespace nPlatform {

const Pattern kBlackPattern = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
const Pattern kWhitePattern = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
const Pattern kGrayPattern = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
const Pattern kLightGrayPattern = {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22};
const Pattern kDarkGrayPattern = {0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD};

Bounds IntersectBounds(const Bounds& a, const Bounds& b)
{
    Bounds result{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                  std::min(a.bottom, b.bottom)};
    if (result.IsEmpty())
        return Bounds{};
    return result;
}

Bounds UnionBounds(const Bounds& a, const Bounds& b)
{
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    return Bounds{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                  std::max(a.bottom, b.bottom)};
}

bool BoundsContain(const Bounds& outer, const Bounds& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// ---- Surfaces ---------------------------------------------------------------------

namespace {

bool IsSupportedDepth(int32_t depth)
{
    return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16 || depth == 24 || depth == 32;
}

int32_t MinimumRowBytes(int32_t width, int32_t depth)
{
    const int64_t bits = static_cast<int64_t>(width) * depth;
    return static_cast<int32_t>((bits + 31) / 32 * 4);
}

std::vector<Colour> StandardColourTable(int32_t depth)
{
    std::vector<Colour> table;
    if (depth > 8)
        return table;
    const uint32_t count = 1u << depth;
    table.resize(count);
    for (uint32_t index = 0; index < count; ++index) {
        const uint16_t level = static_cast<uint16_t>(0xFFFF - index * 0xFFFFu / (count - 1));
        table[index] = Colour{level, level, level};
    }
    return table;
}

bool AllocateZeroed(std::vector<uint8_t>& pixels, size_t size)
{
    try {
        std::vector<uint8_t> fresh(size, 0);
        pixels.swap(fresh);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

} // namespace

std::unique_ptr<Surface> Surface::Create(int32_t width, int32_t height, int32_t depth)
{
    if (width <= 0 || height <= 0 || !IsSupportedDepth(depth))
        return nullptr;
    std::unique_ptr<Surface> surface(new Surface());
    surface->mWidth = width;
    surface->mHeight = height;
    surface->mDepth = depth;
    surface->mRowBytes = MinimumRowBytes(width, depth);
    const uint64_t size = static_cast<uint64_t>(surface->mRowBytes) * static_cast<uint64_t>(height);
    if (size > std::numeric_limits<size_t>::max() / 2 || !AllocateZeroed(surface->mPixels, size))
        return nullptr;
    surface->mColourTable = StandardColourTable(depth);
    return surface;
}

bool Surface::SetRowBytes(int32_t rowBytes)
{
    if (rowBytes < (static_cast<int64_t>(mWidth) * mDepth + 7) / 8)
        return false;
    std::vector<uint8_t> fresh;
    if (!AllocateZeroed(fresh, static_cast<size_t>(rowBytes) * static_cast<size_t>(mHeight)))
        return false;
    mPixels.swap(fresh);
    mRowBytes = rowBytes;
    return true;
}

uint32_t Surface::PixelValue(int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
        return 0;
    const uint8_t* row = mPixels.data() + static_cast<size_t>(y) * mRowBytes;
    switch (mDepth) {
    case 32: {
        uint32_t value = 0;
        std::memcpy(&value, row + static_cast<size_t>(x) * 4, 4);
        return value;
    }
    case 24: {
        // Blue, green, red in that order, as 0xRRGGBB.
        const uint8_t* pixel = row + static_cast<size_t>(x) * 3;
        return static_cast<uint32_t>(pixel[2]) << 16 | static_cast<uint32_t>(pixel[1]) << 8 | pixel[0];
    }
    case 16: {
        uint16_t value = 0;
        std::memcpy(&value, row + static_cast<size_t>(x) * 2, 2);
        return value;
    }
    default: {
        const int32_t bit = x * mDepth;
        const uint8_t byte = row[bit / 8];
        const int32_t shift = 8 - mDepth - bit % 8;
        return (byte >> shift) & ((1u << mDepth) - 1);
    }
    }
}

void Surface::SetPixelValue(int32_t x, int32_t y, uint32_t value)
{
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
        return;
    uint8_t* row = mPixels.data() + static_cast<size_t>(y) * mRowBytes;
    switch (mDepth) {
    case 32:
        std::memcpy(row + static_cast<size_t>(x) * 4, &value, 4);
        return;
    case 24: {
        uint8_t* pixel = row + static_cast<size_t>(x) * 3;
        pixel[0] = static_cast<uint8_t>(value);
        pixel[1] = static_cast<uint8_t>(value >> 8);
        pixel[2] = static_cast<uint8_t>(value >> 16);
        return;
    }
    case 16: {
        const uint16_t narrow = static_cast<uint16_t>(value);
        std::memcpy(row + static_cast<size_t>(x) * 2, &narrow, 2);
        return;
    }
    default: {
        const int32_t bit = x * mDepth;
        const int32_t shift = 8 - mDepth - bit % 8;
        const uint8_t mask = static_cast<uint8_t>(((1u << mDepth) - 1) << shift);
        uint8_t& byte = row[bit / 8];
        byte = static_cast<uint8_t>((byte & ~mask) | ((value << shift) & mask));
        return;
    }
    }
}

Colour Surface::ColourAt(int32_t x, int32_t y) const
{
    const uint32_t value = PixelValue(x, y);
    switch (mDepth) {
    case 24:
    case 32:
        return Colour{static_cast<uint16_t>(((value >> 16) & 0xFF) * 257),
                      static_cast<uint16_t>(((value >> 8) & 0xFF) * 257), static_cast<uint16_t>((value & 0xFF) * 257)};
    case 16: {
        const auto widen = [](uint32_t five) { return static_cast<uint16_t>(((five << 3) | (five >> 2)) * 257); };
        return Colour{widen((value >> 10) & 0x1F), widen((value >> 5) & 0x1F), widen(value & 0x1F)};
    }
    default:
        return value < mColourTable.size() ? mColourTable[value] : Colour{};
    }
}

uint32_t Surface::ValueForColour(const Colour& colour) const
{
    switch (mDepth) {
    case 32:
        return 0xFF000000u | static_cast<uint32_t>(colour.red >> 8) << 16 |
               static_cast<uint32_t>(colour.green >> 8) << 8 | static_cast<uint32_t>(colour.blue >> 8);
    case 24:
        return static_cast<uint32_t>(colour.red >> 8) << 16 | static_cast<uint32_t>(colour.green >> 8) << 8 |
               static_cast<uint32_t>(colour.blue >> 8);
    case 16:
        return static_cast<uint32_t>(colour.red >> 11) << 10 | static_cast<uint32_t>(colour.green >> 11) << 5 |
               static_cast<uint32_t>(colour.blue >> 11);
    default: {
        uint32_t best = 0;
        int64_t bestDistance = std::numeric_limits<int64_t>::max();
        for (size_t index = 0; index < mColourTable.size(); ++index) {
            const Colour& entry = mColourTable[index];
            const int64_t dr = static_cast<int64_t>(entry.red) - colour.red;
            const int64_t dg = static_cast<int64_t>(entry.green) - colour.green;
            const int64_t db = static_cast<int64_t>(entry.blue) - colour.blue;
            const int64_t distance = dr * dr + dg * dg + db * db;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = static_cast<uint32_t>(index);
            }
        }
        return best;
    }
    }
}

void Surface::FillPattern(const Bounds& area, const Pattern& pattern, const Colour& foreground,
                          const Colour& background)
{
    const Bounds clipped = IntersectBounds(area, Bounds{0, 0, mWidth, mHeight});
    if (clipped.IsEmpty())
        return;
    const uint32_t foreValue = ValueForColour(foreground);
    const uint32_t backValue = ValueForColour(background);
    for (int32_t y = clipped.top; y < clipped.bottom; ++y) {
        const uint8_t rowBits = pattern[static_cast<size_t>(y & 7)];
        for (int32_t x = clipped.left; x < clipped.right; ++x) {
            const bool set = (rowBits >> (7 - (x & 7))) & 1;
            SetPixelValue(x, y, set ? foreValue : backValue);
        }
    }
}

// ---- Fonts -----------------------------------------------------------------------

namespace {

struct FontFamilyEntry {
    int16_t id;
    const char* name;
    bool fixedWidth;
};

const FontFamilyEntry kFontFamilies[] = {
    {kApplicationFontFamily, "Geneva", false},
    {2, "Monaco", true},
    {3, "Arial", false},
    {4, "Helvetica", false},
    {5, "Times", false},
    {6, "Courier", true},
};

const FontFamilyEntry& FamilyEntry(int16_t family)
{
    for (const FontFamilyEntry& entry : kFontFamilies) {
        if (entry.id == family)
            return entry;
    }
    return kFontFamilies[0];
}

} // namespace

int16_t FindFontFamily(const std::string& name)
{
    for (const FontFamilyEntry& entry : kFontFamilies) {
        if (strcasecmp(entry.name, name.c_str()) == 0)
            return entry.id;
    }
    return -1;
}

std::string FontFamilyName(int16_t family)
{
    return FamilyEntry(family).name;
}

FontMetrics GetFontMetrics(int16_t family, int16_t size, uint8_t face)
{
    const int32_t points = size > 0 ? size : 12;
    const FontFamilyEntry& entry = FamilyEntry(family);
    FontMetrics metrics;
    metrics.ascent = static_cast<int16_t>(points - points / 4);
    metrics.descent = static_cast<int16_t>(points / 4);
    metrics.leading = static_cast<int16_t>(points / 12);
    int32_t widest = entry.fixedWidth ? (points * 6 + 5) / 10 : points;
    if (face & kFaceBold)
        ++widest;
    metrics.widMax = static_cast<int16_t>(widest);
    return metrics;
}

// ---- Ports -----------------------------------------------------------------------

Bounds Port::PortBounds() const
{
    return Bounds{originX, originY, originX + Width(), originY + Height()};
}

void Port::LocalToGlobal(int32_t* x, int32_t* y) const
{
    *x = *x - originX + globalLeft;
    *y = *y - originY + globalTop;
}

void Port::GlobalToLocal(int32_t* x, int32_t* y) const
{
    *x = *x - globalLeft + originX;
    *y = *y - globalTop + originY;
}

bool Port::Resize(int32_t width, int32_t height)
{
    std::unique_ptr<Surface> fresh = Surface::Create(width, height, Depth());
    if (!fresh)
        return false;
    pixels = std::move(fresh);
    return true;
}

std::unique_ptr<Port> CreatePort(int32_t width, int32_t height, int32_t depth, int32_t globalLeft,
                                 int32_t globalTop)
{
    std::unique_ptr<Port> port(new Port());
    port->pixels = Surface::Create(width, height, depth);
    if (!port->pixels)
        return nullptr;
    port->globalLeft = globalLeft;
    port->globalTop = globalTop;
    return port;
}

void FillPortRect(Port* port, const Bounds& area, const Pattern& pattern)
{
    if (!port || !port->pixels)
        return;
    const Bounds pixelArea{area.left - port->originX, area.top - port->originY, area.right - port->originX,
                           area.bottom - port->originY};
    port->pixels->FillPattern(pixelArea, pattern, port->foreground, port->background);
}

namespace {

std::atomic<Port*> gCurrentPort{nullptr};

} // namespace

Port* GetPort()
{
    return gCurrentPort.load();
}

void SetPort(Port* port)
{
    gCurrentPort.store(port);
}

Port* ScreenPort()
{
    static std::mutex lock;
    static Port* screen = nullptr;
    const std::lock_guard<std::mutex> hold(lock);
    if (!screen) {
        Bounds bounds;
        if (!GetDisplayBounds(MainDisplay(), &bounds) || bounds.IsEmpty())
            bounds = Bounds{0, 0, 1, 1};
        // Kept for the life of the process, as the screen is.
        screen = CreatePort(bounds.Width(), bounds.Height(), 32, bounds.left, bounds.top).release();
        if (!screen) {
            screen = new Port();
            screen->globalLeft = bounds.left;
            screen->globalTop = bounds.top;
        }
    }
    return screen;
}

} // namespace nPlatform
