#include "YXFrame/Windows/YXPixelFormats.h"

#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"

#include <algorithm>
#include <cstring>

namespace {

// Lock flags of the buffer copies: reading and writing for the converted
// copy, writing for the copies of a format change.
constexpr uint32_t kPixelCopyLockFlags = 0x8040;
constexpr uint32_t kFormatChangeLockFlags = 0x8010;

uint32_t PixelMaskShift(uint32_t mask)
{
    if (mask == 0) {
        return 0;
    }
    uint32_t shift = 0;
    while ((mask & 1u) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

uint32_t PixelMaskLeadingZeros(uint32_t mask)
{
    if (mask == 0) {
        return 0;
    }
    uint32_t lead = 0;
    while ((mask & 0x80000000u) == 0) {
        mask <<= 1;
        ++lead;
    }
    return lead;
}

// Reads a pixel of size bytes, least significant byte first, and sums the
// table entries of its bytes.
inline uint32_t ConvertPixelBytes(const uint32_t* table, const uint8_t* src, uint32_t size)
{
    uint32_t sum = table[src[0]] + table[256 + src[1]];
    if (size >= 3) {
        sum += table[512 + src[2]];
    }
    if (size == 4) {
        sum += table[768 + src[3]];
    }
    return sum;
}

} // namespace

// A new buffer object from the running framework's class registry, or from
// the drawing module's director when no framework is running. The registry
// is asked for through the framework itself: the root director's copy of it
// outlives a framework that has gone.
cIYXBuffer* YXWinMakeBufferObject()
{
    void* made = nullptr;
    cIYXFrameWork* const frameWork = YXFrameWork();
    if (cIYXCOM* const registry = frameWork ? frameWork->GetCOM() : nullptr) {
        if (registry->GetClassObject(kCLSID_cYXBuffer, kIID_cIYXBuffer, &made) && made != nullptr) {
            return static_cast<cIYXBuffer*>(made);
        }
    }
    if (YXDrawCOMDirector()->GetClassObject(kCLSID_cYXBuffer, kIID_cIYXBuffer, &made) && made != nullptr) {
        return static_cast<cIYXBuffer*>(made);
    }
    return nullptr;
}

void GetPixelFormatMasks(PixelFormatMasks* out, uint32_t formatCode)
{
    if (out == nullptr) {
        return;
    }
    switch (formatCode) {
    case 4:
        *out = {16, 0, 0x7c00, 0x03e0, 0x001f};
        break;
    case 5:
        *out = {16, 0, 0xf800, 0x07e0, 0x001f};
        break;
    case 6:
        *out = {16, 0x8000, 0x7c00, 0x03e0, 0x001f};
        break;
    case 7:
        *out = {16, 0xf000, 0x0f00, 0x00f0, 0x000f};
        break;
    case 8:
        *out = {32, 0, 0xff0000, 0x00ff00, 0x0000ff};
        break;
    case 9:
        *out = {32, 0xff000000, 0xff0000, 0x00ff00, 0x0000ff};
        break;
    default:
        *out = {0, 0, 0, 0, 0};
        break;
    }
}

void GetBufferPixelFormatMasks(PixelFormatMasks* out, cIYXBuffer* buffer)
{
    GetPixelFormatMasks(out, buffer ? static_cast<uint32_t>(buffer->GetColorType().colorType) : 0u);
}

int32_t PixelFormatBitDepth(uint32_t formatCode)
{
    if (formatCode == 2) {
        return 8;
    }
    if (formatCode >= 3 && formatCode <= 7) {
        return 16;
    }
    if (formatCode == 8 || formatCode == 9) {
        return 32;
    }
    return 0;
}

uint32_t BuildPixelConversionTable(PixelConversionTable table, const PixelFormatMasks& dst,
                                   const PixelFormatMasks& src)
{
    const uint32_t srcMasks[4] = {src.alphaMask, src.redMask, src.greenMask, src.blueMask};
    const uint32_t dstMasks[4] = {dst.alphaMask, dst.redMask, dst.greenMask, dst.blueMask};
    uint32_t shift[4];
    uint32_t scale[4];
    uint32_t lead[4];
    uint32_t fill = 0;
    for (int channel = 0; channel < 4; ++channel) {
        const uint32_t s = srcMasks[channel];
        shift[channel] = PixelMaskShift(s);
        scale[channel] = s == 0 ? 0u : 0xffffffffu / (s >> shift[channel]);
        lead[channel] = PixelMaskLeadingZeros(dstMasks[channel]);
        if (s == 0) {
            fill += dstMasks[channel];
        }
    }
    for (uint32_t byteIndex = 0; byteIndex < 4; ++byteIndex) {
        for (uint32_t v = 0; v < 256; ++v) {
            const uint32_t s = v << (8 * byteIndex);
            uint32_t entry = byteIndex == 0 ? fill : 0u;
            for (int channel = 0; channel < 4; ++channel) {
                const uint32_t value = (s & srcMasks[channel]) >> shift[channel];
                entry += dstMasks[channel] & ((scale[channel] * value) >> lead[channel]);
            }
            table[byteIndex * 256 + v] = entry;
        }
    }
    table[1024] = src.bitsPerPixel / 8;
    table[1025] = dst.bitsPerPixel / 8;
    return table[1025];
}

uint32_t ConvertPixel(const PixelConversionTable table, uint32_t sourcePixel)
{
    return table[sourcePixel & 0xff] + table[256 + ((sourcePixel >> 8) & 0xff)] +
           table[512 + ((sourcePixel >> 16) & 0xff)] + table[768 + (sourcePixel >> 24)];
}

void ConvertPixels(const PixelConversionTable table, void* dst, int32_t dstPitch, const void* src, int32_t srcPitch,
                   int32_t width, int32_t height)
{
    const uint32_t srcSize = table[1024];
    const uint32_t dstSize = table[1025];
    if (srcSize < 2 || srcSize > 4 || dstSize < 2 || dstSize > 4 || dst == nullptr || src == nullptr) {
        return;
    }
    auto* dstRow = static_cast<uint8_t*>(dst);
    auto* srcRow = static_cast<const uint8_t*>(src);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* in = srcRow;
        uint8_t* out = dstRow;
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t value = ConvertPixelBytes(table, in, srcSize);
            out[0] = static_cast<uint8_t>(value);
            out[1] = static_cast<uint8_t>(value >> 8);
            if (dstSize >= 3) {
                out[2] = static_cast<uint8_t>(value >> 16);
            }
            if (dstSize == 4) {
                out[3] = static_cast<uint8_t>(value >> 24);
            }
            in += srcSize;
            out += dstSize;
        }
        srcRow += srcPitch;
        dstRow += dstPitch;
    }
}

bool CopyBufferConverted(const PixelConversionTable table, cIYXBuffer* dst, cIYXBuffer* src)
{
    if (dst == nullptr || src == nullptr || !src->Lock(kPixelCopyLockFlags)) {
        return false;
    }
    bool copied = false;
    if (dst->Lock(kPixelCopyLockFlags)) {
        const int32_t width = std::min(dst->GetWidth(), src->GetWidth());
        const int32_t height = std::min(dst->GetHeight(), src->GetHeight());
        ConvertPixels(table, dst->GetBits(), dst->GetPitch(), src->GetBits(), src->GetPitch(), width, height);
        dst->Unlock(kPixelCopyLockFlags);
        copied = true;
    }
    src->Unlock(kPixelCopyLockFlags);
    return copied;
}

bool ConvertBufferFormat(cIYXBuffer* buffer, uint32_t formatCode)
{
    if (buffer == nullptr) {
        return false;
    }
    if (static_cast<uint32_t>(buffer->GetColorType().colorType) == formatCode) {
        return true;
    }
    const int32_t width = buffer->GetWidth();
    const int32_t height = buffer->GetHeight();
    const int32_t depth = PixelFormatBitDepth(formatCode);

    // The key is cleared so that the copies carry its pixels too.
    uint32_t oldKey = 0;
    const bool hadKey = buffer->HasColorKey() && buffer->GetColorKey(&oldKey);
    uint8_t keyRed = 0;
    uint8_t keyGreen = 0;
    uint8_t keyBlue = 0;
    if (hadKey) {
        buffer->UnmapRGB(oldKey, &keyRed, &keyGreen, &keyBlue);
        buffer->ClearColorKey();
    }
    auto restoreOldKey = [&]() {
        if (hadKey) {
            buffer->SetColorKey(oldKey);
        }
    };

    cIYXBuffer* const temporary = YXWinMakeBufferObject();
    if (temporary == nullptr) {
        restoreOldKey();
        return false;
    }
    if (!temporary->Init(width, height, static_cast<int32_t>(formatCode), depth)) {
        temporary->Release();
        restoreOldKey();
        return false;
    }
    const sYXRect whole = {0, 0, width, height};

    // Until the copy is safe in the temporary buffer the old pixels stay.
    if (!temporary->Lock(kFormatChangeLockFlags)) {
        temporary->Release();
        restoreOldKey();
        return false;
    }
    temporary->Blit(buffer, whole, whole, nullptr);
    temporary->Unlock(kFormatChangeLockFlags);

    buffer->Shutdown();
    if (!buffer->Init(width, height, static_cast<int32_t>(formatCode), depth)) {
        temporary->Release();
        return false;
    }
    if (!buffer->Lock(kFormatChangeLockFlags)) {
        temporary->Release();
        return false;
    }
    buffer->Blit(temporary, whole, whole, nullptr);
    buffer->Unlock(kFormatChangeLockFlags);

    if (hadKey) {
        buffer->SetColorKey(buffer->MapRGB(keyRed, keyGreen, keyBlue));
    }
    temporary->Release();
    return true;
}
