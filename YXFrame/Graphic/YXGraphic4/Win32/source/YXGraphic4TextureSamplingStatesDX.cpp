// Records of texture sampling: addressing, filters, mip filter and the
// wrapping of texture-coordinate sets.

#include "YXFrame/Graphic/YXGraphic4/Win32/source/YXGraphic4DeviceStateDX.h"

#include <cstring>

namespace nYXGraphic4 {

void TranslateTextureAddressingState(cDeviceStateDX& state, const cStateHeader& record)
{
    const auto& addressing = static_cast<const cTextureAddressingState&>(record);
    const uint32_t indices[] = {kLSSAddressU, kLSSAddressV, kLSSAddressW};
    const uint32_t values[] = {addressing.mAddressU + 1u, addressing.mAddressV + 1u, addressing.mAddressW + 1u};
    state.SetSamplerStates(addressing.GetSampler(), 3, indices, values);
}

void TranslateTexCoordInterpolationState(cDeviceStateDX& state, const cStateHeader& record)
{
    const auto& interpolation = static_cast<const cTexCoordInterpolationState&>(record);
    // Sets 0 to 7 and 8 to 15 have adjacent layer indices (WRAP0-7, then
    // WRAP8-15); a set beyond them names no state and sets nothing.
    if (interpolation.mCoordinateSet >= kStateTexCoordSetCount) {
        return;
    }
    state.SetRenderState(kLRSWrap0 + interpolation.mCoordinateSet, interpolation.mWrapFlags);
}

void TranslateTextureFilterState(cDeviceStateDX& state, const cStateHeader& record)
{
    const auto& filter = static_cast<const cTextureFilterState&>(record);
    const uint32_t indices[] = {kLSSMagFilter, kLSSMinFilter, kLSSMaxAnisotropy};
    const uint32_t values[] = {filter.mFirstFilter + 1u, filter.mSecondFilter + 1u, filter.mValue};
    state.SetSamplerStates(filter.GetSampler(), 3, indices, values);
}

void TranslateTextureMipFilterState(cDeviceStateDX& state, const cStateHeader& record)
{
    const auto& mip = static_cast<const cTextureMipFilterState&>(record);
    uint32_t biasBits = 0;
    std::memcpy(&biasBits, &mip.mBias, sizeof biasBits);
    const uint32_t indices[] = {kLSSMipFilter, kLSSMipMapLodBias};
    const uint32_t values[] = {mip.mMipFilter, biasBits};
    state.SetSamplerStates(mip.GetSampler(), 2, indices, values);
}

} // namespace nYXGraphic4
