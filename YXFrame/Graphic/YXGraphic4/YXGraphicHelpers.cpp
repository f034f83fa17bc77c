#include "YXFrame/Graphic/YXGraphic4/YXGraphicHelpers.h"

#include "YXFrame/Graphic/YXGraphic4/YXPixelFormats.h"

namespace nYXGraphic4 {

namespace {

// The format as the given family, or null when it is of another.
template <class Family>
const Family* HelperFamily(const cIPixelFormat* format, uint32_t iid)
{
    void* face = nullptr;
    if (!format || !const_cast<cIPixelFormat*>(format)->QueryInterface(iid, &face)) {
        return nullptr;
    }
    Family* const family = static_cast<Family*>(face);
    family->Release();
    return family;
}

// The bits of a format that no channel uses (the X bits of an ARGB format).
int32_t HelperUnusedBits(const cIPixelFormat* format)
{
    const cIPixelFormatARGB* const argb = HelperFamily<cIPixelFormatARGB>(format, kIID_cIPixelFormatARGB);
    return argb ? argb->GetXBits() : 0;
}

uint32_t HelperBits(const cIPixelFormat* format)
{
    return format ? format->GetBitsPerPixel() : 0;
}

// True when candidate is a better mode than best under ChooseDisplayMode's
// order.
bool HelperBetterMode(const cDisplayMode& candidate, const cDisplayMode& best)
{
    const uint64_t area = uint64_t{candidate.width} * candidate.height;
    const uint64_t bestArea = uint64_t{best.width} * best.height;
    if (area != bestArea) {
        return area < bestArea;
    }
    if (candidate.width != best.width) {
        return candidate.width < best.width;
    }
    if (HelperBits(candidate.format) != HelperBits(best.format)) {
        return HelperBits(candidate.format) > HelperBits(best.format);
    }
    if (HelperUnusedBits(candidate.format) != HelperUnusedBits(best.format)) {
        return HelperUnusedBits(candidate.format) < HelperUnusedBits(best.format);
    }
    return static_cast<int32_t>(candidate.refreshRate) < static_cast<int32_t>(best.refreshRate);
}

} // namespace

const cIPixelFormatARGB* MakePixelFormat(int32_t kind)
{
    cIPixelFormatsManager* const manager = GetPixelFormatsManagerDX();
    switch (kind) {
    case 2:
        return manager->FindARGB(8, 8, 0, 0, 0);
    case 4:
        return manager->FindARGB(16, 0, 5, 5, 5);
    case 5:
        return manager->FindARGB(16, 0, 5, 6, 5);
    case 6:
        return manager->FindARGB(16, 1, 5, 5, 5);
    case 7:
        return manager->FindARGB(16, 4, 4, 4, 4);
    case 8:
        return manager->FindARGB(32, 0, 8, 8, 8);
    case 9:
        return manager->FindARGB(32, 8, 8, 8, 8);
    default:
        return nullptr;
    }
}

bool ChooseDisplayMode(tDisplayModeSequence& modes, uint32_t minWidth, uint32_t minHeight, uint32_t minBits,
                       uint32_t maxBits, int32_t minRefresh, int32_t maxRefresh, cDisplayMode& out)
{
    bool found = false;
    cDisplayMode best;
    for (; !modes.AtEnd(); modes.Next()) {
        const cDisplayMode mode = modes.Current();
        const uint32_t bits = HelperBits(mode.format);
        const int32_t refresh = static_cast<int32_t>(mode.refreshRate);
        if (mode.width < minWidth || mode.height < minHeight || bits < minBits || bits > maxBits ||
            refresh < minRefresh || refresh > maxRefresh) {
            continue;
        }
        if (!found || HelperBetterMode(mode, best)) {
            best = mode;
            found = true;
        }
    }
    if (found) {
        out = best;
    }
    return found;
}

const cIPixelFormat* ChooseColorFormat(tPixelFormatSequence& formats, uint32_t minBits, int32_t minAlpha)
{
    const cIPixelFormatARGB* best = nullptr;
    for (; !formats.AtEnd(); formats.Next()) {
        const cIPixelFormatARGB* const argb = HelperFamily<cIPixelFormatARGB>(formats.Current(), kIID_cIPixelFormatARGB);
        if (!argb || argb->GetBitsPerPixel() < minBits || argb->GetAlphaBits() < minAlpha) {
            continue;
        }
        if (!best) {
            best = argb;
            continue;
        }
        const uint32_t bits = argb->GetBitsPerPixel();
        const uint32_t bestBits = best->GetBitsPerPixel();
        bool better = bits < bestBits;
        if (!better && bits == bestBits) {
            if (minAlpha > 0) {
                better = argb->GetXBits() < best->GetXBits() ||
                         (argb->GetXBits() == best->GetXBits() && argb->GetAlphaBits() < best->GetAlphaBits());
            } else {
                better = argb->GetAlphaBits() < best->GetAlphaBits();
            }
        }
        if (better) {
            best = argb;
        }
    }
    return best;
}

const cIPixelFormat* ChooseDepthStencilFormat(tPixelFormatSequence& formats, int32_t minDepth, int32_t minStencil,
                                              bool requireFloat)
{
    const cIPixelFormatDepthStencil* best = nullptr;
    for (; !formats.AtEnd(); formats.Next()) {
        const cIPixelFormatDepthStencil* const candidate =
            HelperFamily<cIPixelFormatDepthStencil>(formats.Current(), kIID_cIPixelFormatDepthStencil);
        if (!candidate || candidate->GetDepthBits() < minDepth || candidate->GetStencilBits() < minStencil ||
            (requireFloat && !candidate->IsFloat())) {
            continue;
        }
        if (!best || (candidate->IsFloat() && !best->IsFloat()) || candidate->GetDepthBits() > best->GetDepthBits() ||
            (candidate->GetDepthBits() == best->GetDepthBits() &&
             candidate->GetStencilBits() < best->GetStencilBits())) {
            best = candidate;
        }
    }
    return best;
}

const cIPixelFormat* FindFormatNotLess(tPixelFormatSequence& formats, const cIPixelFormat* format)
{
    for (; !formats.AtEnd(); formats.Next()) {
        const cIPixelFormat* const candidate = formats.Current();
        if (candidate == format || (format && format->Less(candidate, false))) {
            return candidate;
        }
    }
    return nullptr;
}

const cIPixelFormat* FindClosestPixelFormat(tPixelFormatSequence& formats, const cIPixelFormat* format)
{
    const cIPixelFormat* last = nullptr;
    for (; !formats.AtEnd(); formats.Next()) {
        const cIPixelFormat* const candidate = formats.Current();
        if (candidate == format || (format && format->Less(candidate, false))) {
            return candidate;
        }
        last = candidate;
    }
    return last;
}

} // namespace nYXGraphic4
