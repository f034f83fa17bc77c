#include "YXFrame/Windows/YXBevels.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kBevelDelta = 56;

uint32_t BevelChannel(int32_t value, int32_t delta)
{
    const int64_t sum = static_cast<int64_t>(value) + delta;
    return static_cast<uint32_t>(std::clamp<int64_t>(sum, 0, 255));
}

// Places the image at scale 1 so that the cell of column col and row row
// lands on (x, y), and fills the cell-sized rectangle there.
void DrawNineSliceCorner(cIYXDrawContext* context, cIYXBuffer* image, const sYXRect& cell, int32_t col, int32_t row,
                         int32_t x, int32_t y)
{
    const int32_t cw = cell.right - cell.left;
    const int32_t ch = cell.bottom - cell.top;
    const int32_t cellLeft = cell.left + col * cw;
    const int32_t cellTop = cell.top + row * ch;
    context->SetImage(image, static_cast<float>(x - cellLeft), static_cast<float>(y - cellTop), 1.0f, 1.0f);
    context->FillRect(sYXRect{x, y, x + cw, y + ch});
}

// Repeats the cell of column col and row row over the band, starting at its
// top-left corner.
void DrawNineSliceBand(cIYXDrawContext* context, cIYXBuffer* image, const sYXRect& cell, int32_t col, int32_t row,
                       const sYXRect& band)
{
    const int32_t cw = cell.right - cell.left;
    const int32_t ch = cell.bottom - cell.top;
    const sYXRect source = {cell.left + col * cw, cell.top + row * ch, cell.right + col * cw, cell.bottom + row * ch};
    context->SetImage(image, static_cast<float>(band.left), static_cast<float>(band.top), 1.0f, 1.0f);
    context->SetImageSourceRect(source);
    context->FillRect(band);
    context->ClearImageSourceRect();
}

} // namespace

uint32_t drr_get_color(int32_t red, int32_t green, int32_t blue, int32_t delta)
{
    return 0xff000000u | BevelChannel(red, delta) << 16 | BevelChannel(green, delta) << 8 | BevelChannel(blue, delta);
}

void DrawBevelEdges(cIYXDrawContext* context, const sYXRect& rect, uint32_t light, uint32_t dark)
{
    if (context == nullptr) {
        return;
    }
    context->SetColor(light);
    context->FillRect(sYXRect{rect.left, rect.top, rect.right, rect.top + 1});
    context->FillRect(sYXRect{rect.left, rect.top, rect.left + 1, rect.bottom});
    context->SetColor(dark);
    context->FillRect(sYXRect{rect.left + 1, rect.bottom - 1, rect.right, rect.bottom});
    context->FillRect(sYXRect{rect.right - 1, rect.top + 1, rect.right, rect.bottom});
}

void DrawBevelRGB(cIYXDrawContext* context, const sYXRect& rect, uint8_t red, uint8_t green, uint8_t blue,
                  bool raised)
{
    if (context == nullptr) {
        return;
    }
    context->SetColor(0xff000000u | static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 | blue);
    context->FillRect(rect);
    const uint32_t lighter = drr_get_color(red, green, blue, kBevelDelta);
    const uint32_t darker = drr_get_color(red, green, blue, -kBevelDelta);
    if (raised) {
        DrawBevelEdges(context, rect, lighter, darker);
    } else {
        DrawBevelEdges(context, rect, darker, lighter);
    }
}

void DrawBevel(cIYXDrawContext* context, const sYXRect& rect, uint32_t colour, bool raised, int32_t /*ignored*/)
{
    DrawBevelRGB(context, rect, static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                 static_cast<uint8_t>(colour), raised);
}

void DrawFrameRect(cIYXDrawContext* context, const sYXRect& rect, uint32_t colour, int32_t thickness)
{
    if (context == nullptr) {
        return;
    }
    const int32_t t = thickness;
    context->PushState();
    context->SetColor(colour);
    context->FillRect(sYXRect{rect.left, rect.top, rect.right, rect.top + t});
    context->FillRect(sYXRect{rect.left, rect.top + t, rect.left + t, rect.bottom - t});
    context->FillRect(sYXRect{rect.right - t, rect.top + t, rect.right, rect.bottom - t});
    context->FillRect(sYXRect{rect.left, rect.bottom - t, rect.right, rect.bottom});
    context->PopState();
}

void DrawNineSlice(cIYXDrawContext* context, cIYXBuffer* image, const sYXRect& cell, const sYXRect& destination,
                   bool drawCentre)
{
    if (context == nullptr || image == nullptr) {
        return;
    }
    const int32_t cw = cell.right - cell.left;
    const int32_t ch = cell.bottom - cell.top;
    const int32_t l = destination.left;
    const int32_t t = destination.top;
    const int32_t r = destination.right;
    const int32_t b = destination.bottom;

    context->PushState();
    uint32_t drawColour = 0xffffffffu;
    cIYXBufferShader* shader = nullptr;
    if (image->QueryInterface(kIID_cIYXBufferShader, reinterpret_cast<void**>(&shader)) && shader != nullptr) {
        uint8_t red = 0;
        uint8_t green = 0;
        uint8_t blue = 0;
        uint8_t alpha = 0;
        if (shader->GetColor(&red, &green, &blue, &alpha)) {
            drawColour = static_cast<uint32_t>(alpha) << 24 | static_cast<uint32_t>(red) << 16 |
                         static_cast<uint32_t>(green) << 8 | blue;
        }
        shader->Release();
    }
    context->SetColor(drawColour);

    const bool across = l + cw < r - cw;
    const bool down = t + ch < b - ch;
    DrawNineSliceCorner(context, image, cell, 0, 0, l, t);
    if (across) {
        DrawNineSliceBand(context, image, cell, 1, 0, sYXRect{l + cw, t, r - cw, t + ch});
    }
    DrawNineSliceCorner(context, image, cell, 2, 0, r - cw, t);
    if (down) {
        DrawNineSliceBand(context, image, cell, 0, 1, sYXRect{l, t + ch, l + cw, b - ch});
    }
    if (drawCentre && across && down) {
        DrawNineSliceBand(context, image, cell, 1, 1, sYXRect{l + cw, t + ch, r - cw, b - ch});
    }
    if (down) {
        DrawNineSliceBand(context, image, cell, 2, 1, sYXRect{r - cw, t + ch, r, b - ch});
    }
    DrawNineSliceCorner(context, image, cell, 0, 2, l, b - ch);
    if (across) {
        DrawNineSliceBand(context, image, cell, 1, 2, sYXRect{l + cw, b - ch, r - cw, b});
    }
    DrawNineSliceCorner(context, image, cell, 2, 2, r - cw, b - ch);

    context->ClearImage();
    context->PopState();
}

bool SetTriangleGradient(cIYXDrawContext* context, const float points[6], const uint32_t colours[3])
{
    if (context == nullptr || points == nullptr || colours == nullptr) {
        return false;
    }
    const float x0 = points[0];
    const float y0 = points[1];
    const float x1 = points[2];
    const float y1 = points[3];
    const float x2 = points[4];
    const float y2 = points[5];
    const float det = (x1 - x0) * (y2 - y0) - (y1 - y0) * (x2 - x0);
    const float k = std::fabs(det) > 0.1f ? 1.0f / (255.0f * det) : 0.0f;
    float record[12];
    for (int channel = 0; channel < 4; ++channel) {
        const auto byteOf = [channel](uint32_t colour) {
            return static_cast<float>((colour >> (8 * channel)) & 0xffu);
        };
        const float c0 = byteOf(colours[0]);
        const float d1 = byteOf(colours[1]) - c0;
        const float d2 = byteOf(colours[2]) - c0;
        record[channel] = c0 / 255.0f;
        record[4 + channel] = (d1 * (y2 - y0) - d2 * (y1 - y0)) * k;
        record[8 + channel] = (d2 * (x1 - x0) - d1 * (x2 - x0)) * k;
    }
    context->SetGradient(record, x0, y0);
    return true;
}
