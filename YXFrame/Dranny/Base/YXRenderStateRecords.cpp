#include "YXFrame/Dranny/Base/YXRenderStateRecords.h"

namespace nYXGraphic4 {

// The records hold nothing that needs releasing: their destructors only run
// the bases'. They are defined here so each record's virtual table has one
// home.
cDepthTestState::~cDepthTestState() = default;
cDepthTestFunction::~cDepthTestFunction() = default;
cTextureFilterState::~cTextureFilterState() = default;
cTextureMipFilterState::~cTextureMipFilterState() = default;
cColorScalarState::~cColorScalarState() = default;
cAlphaBlendState::~cAlphaBlendState() = default;
cFFTextureTransformTypeState::~cFFTextureTransformTypeState() = default;

} // namespace nYXGraphic4
