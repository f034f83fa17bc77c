#pragma once

// Fits texture requests to what the graphics device can do: sizes and mip
// level counts before a texture is made, and filtering set-ups before a
// texture is sampled. Everything the device can do is read from its Direct3D
// capabilities record, reached through the device layer.

#include "YXFrame/Dranny/Base/YXRenderStateRecords.h"
#include "YXFrame/Graphic/YXGraphic4/YXDevice.h"
#include "YXFrame/Graphic/YXGraphic4/YXPixelFormat.h"
#include "YXFrame/Graphic/YXGraphic4/YXTexture.h"
#include "mac/include/Direct3D9.h"

#include <cstdint>

namespace nJBGraphic4 {

// The device's current capabilities (not counted), or null when the device
// has no enumeration that reports them.
const D3DCAPS9* GetDeviceCaps(nYXGraphic4::cIDevice* device);

// Adjusts width, height and levels in place to a texture the device accepts.
// With relaxed set, a device that allows sizes other than powers of two
// under conditions keeps the size (one level), and a device that needs
// powers of two rounds sizes above 32 down rather than up. A level count of
// 0 asks for the full chain. Never fails: without capabilities the sizes
// are only made positive and fitted to the format's blocks, with one level.
void AdjustTextureSize(nYXGraphic4::cIDevice* device, const nYXGraphic4::cIPixelFormat* format, int32_t& width,
                       int32_t& height, int32_t& levels, bool relaxed);

// The same against a given capabilities record.
void AdjustTextureSizeToCaps(const D3DCAPS9& caps, const nYXGraphic4::cIPixelFormat* format, int32_t& width,
                             int32_t& height, int32_t& levels, bool relaxed);

// Whether the device of the texture can filter the texture's format. Throws
// cD3DException with the result of any failing device call other than a
// format check that answers "not available".
bool FilterSupported(IDirect3DTexture9* texture);

// Lowers the filtering set-up to what the device and the texture allow.
// Throws cD3DException as FilterSupported does, and with
// D3DERR_INVALIDCALL when the texture's device reports no capabilities.
void AdjustFilterStates(nYXGraphic4::cTextureFilterState& filter, nYXGraphic4::cTextureMipFilterState& mip,
                        nYXGraphic4::cITexture* texture);

} // namespace nJBGraphic4
