#pragma once

// Pixels in memory for the span renderer and blitter tests, and the five
// renderers with the layouts they write.

#include "YXFrame/Graphic/Draw/YXSpanRender.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace nSoftRenderTest {

// width x height pixels of pixelBytes each, rows padded by one spare pixel
// so that a write past a span's end shows.
class cTestImage {
public:
    cTestImage(int32_t width, int32_t height, int32_t pixelBytes)
        : mWidth(width), mHeight(height), mPixelBytes(pixelBytes), mPitch((width + 1) * pixelBytes),
          mBytes(static_cast<size_t>(mPitch * height), 0)
    {
    }

    nYXDrawSoftRender::sBufferDesc Desc()
    {
        return {mBytes.data(), mPitch, mWidth, mHeight, 0, mPixelBytes};
    }

    uint32_t Get(int32_t x, int32_t y) const
    {
        uint32_t value = 0;
        std::memcpy(&value, &mBytes[static_cast<size_t>(y * mPitch + x * mPixelBytes)],
                    static_cast<size_t>(mPixelBytes));
        return value;
    }

    void Set(int32_t x, int32_t y, uint32_t value)
    {
        std::memcpy(&mBytes[static_cast<size_t>(y * mPitch + x * mPixelBytes)], &value,
                    static_cast<size_t>(mPixelBytes));
    }

    void Fill(uint32_t value)
    {
        for (int32_t y = 0; y < mHeight; ++y) {
            for (int32_t x = 0; x <= mWidth; ++x) {
                Set(x, y, value);
            }
        }
    }

    int32_t Width() const { return mWidth; }
    int32_t Height() const { return mHeight; }

private:
    int32_t mWidth;
    int32_t mHeight;
    int32_t mPixelBytes;
    int32_t mPitch;
    std::vector<uint8_t> mBytes;
};

inline nYXDrawSoftRender::sSpan Span(uint32_t y, uint32_t x0, uint32_t x1)
{
    return {(y << 16) | x0, (y << 16) | x1};
}

// A renderer of each destination layout.
struct sTarget {
    const char* name;
    nYXDrawSoftRender::ePixelLayout layout;
    int32_t pixelBytes;
    std::unique_ptr<nYXDrawSoftRender::cSpanRenderBase> (*make)();
};

template <class Renderer>
std::unique_ptr<nYXDrawSoftRender::cSpanRenderBase> MakeRenderer()
{
    return std::make_unique<Renderer>();
}

inline const std::vector<sTarget>& Targets()
{
    using namespace nYXDrawSoftRender;
    static const std::vector<sTarget> targets = {
        {"A8", kLayoutA8, 1, MakeRenderer<cSpanRender8>},
        {"RGB565", kLayoutRGB565, 2, MakeRenderer<cSpanRender565>},
        {"ARGB1555", kLayoutARGB1555, 2, MakeRenderer<cSpanRender1555>},
        {"ARGB4444", kLayoutARGB4444, 2, MakeRenderer<cSpanRender4444>},
        {"ARGB8888", kLayoutARGB8888, 4, MakeRenderer<cSpanRender8888>},
    };
    return targets;
}

inline const sTarget& TargetOf(nYXDrawSoftRender::ePixelLayout layout)
{
    for (const sTarget& target : Targets()) {
        if (target.layout == layout) {
            return target;
        }
    }
    return Targets().front();
}

} // namespace nSoftRenderTest
