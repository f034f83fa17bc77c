#pragma once

// The attribute sets of the framework's and the game's behaviour interfaces:
// the vocabulary through which behaviours are wired. Each set holds the
// attributes of the set it extends (down to the two every behaviour has)
// plus its own.
//
// The interfaces themselves belong to the graphics layer, the scene graph,
// the cameras, the sound and the game's user interface. Each of them names
// its set as its own attribute set with one line,
//     typedef nYXGraphic4::cICanvasAttributes cAttributes;
// so that the behaviour template answers the attribute queries from it.

#include "YXFrame/Dranny/Events/YXBehavior.h"

// ---- The game's user interface, audio, cameras and configuration -----------------

// The main toolbar's event sink.
class cIQVMainToolbarEventSinkAttributes
    : public nYXEvent::cAttributesBase<cIQVMainToolbarEventSinkAttributes, nYXEvent::cIAbstractBehaviorType::cAttributes> {
public:
    cIQVMainToolbarEventSinkAttributes();
};

class cIQVScreenGrabberAttributes
    : public nYXEvent::cAttributesBase<cIQVScreenGrabberAttributes, nYXEvent::cIAbstractBehaviorType::cAttributes> {
public:
    cIQVScreenGrabberAttributes();
};

class cIQVAudioSoundManagerAttributes
    : public nYXEvent::cAttributesBase<cIQVAudioSoundManagerAttributes, nYXEvent::cIAbstractBehaviorType::cAttributes> {
public:
    cIQVAudioSoundManagerAttributes();
};

// What every camera controller accepts.
class cIQVCameraGenericControllerAttributes
    : public nYXEvent::cAttributesBase<cIQVCameraGenericControllerAttributes,
                                       nYXEvent::cIAbstractBehaviorType::cAttributes> {
public:
    cIQVCameraGenericControllerAttributes();
};

class cQVCameraMouseControllerAttributes
    : public nYXEvent::cAttributesBase<cQVCameraMouseControllerAttributes, cIQVCameraGenericControllerAttributes> {
public:
    cQVCameraMouseControllerAttributes();
};

class cIQVCameraSmoothMirls1ControllerAttributes
    : public nYXEvent::cAttributesBase<cIQVCameraSmoothMirls1ControllerAttributes,
                                       cIQVCameraGenericControllerAttributes> {
public:
    cIQVCameraSmoothMirls1ControllerAttributes();
};

class cIQVCameraSmoothFirstPersonControllerAttributes
    : public nYXEvent::cAttributesBase<cIQVCameraSmoothFirstPersonControllerAttributes,
                                       nYXEvent::cIAbstractBehaviorType::cAttributes> {
public:
    cIQVCameraSmoothFirstPersonControllerAttributes();
};

class cIQVCameraControllerManagerAttributes
    : public nYXEvent::cAttributesBase<cIQVCameraControllerManagerAttributes,
                                       nYXEvent::cIAbstractBehaviorType::cAttributes> {
public:
    cIQVCameraControllerManagerAttributes();
};

class cIQVConfigurationChangeManagerAttributes
    : public nYXEvent::cAttributesBase<cIQVConfigurationChangeManagerAttributes,
                                       nYXEvent::cIAbstractBehaviorType::cAttributes> {
public:
    cIQVConfigurationChangeManagerAttributes();
};

class cIQVConfigDeviceSettingsAttributes
    : public nYXEvent::cAttributesBase<cIQVConfigDeviceSettingsAttributes,
                                       nYXEvent::cIAbstractBehaviorType::cAttributes> {
public:
    cIQVConfigDeviceSettingsAttributes();
};

// ---- The graphics layer ---------------------------------------------------------------

namespace nYXGraphic4 {

class cICanvasAttributes
    : public nYXEvent::cAttributesBase<cICanvasAttributes, nYXEvent::cIAbstractBehaviorType::cAttributes> {
public:
    cICanvasAttributes();
};

class cIGraphicSystemAttributes
    : public nYXEvent::cAttributesBase<cIGraphicSystemAttributes, nYXEvent::cIAbstractBehaviorType::cAttributes> {
public:
    cIGraphicSystemAttributes();
};

// The canvas class's own set, which it answers in place of its interface's.
class cYXCanvasAttributes
    : public nYXEvent::cAttributesBase<cYXCanvasAttributes, nYXEvent::cIAbstractBehaviorType::cAttributes> {
public:
    cYXCanvasAttributes();
};

// The graphic system class's own set.
class cYXGraphicSystemAttributes
    : public nYXEvent::cAttributesBase<cYXGraphicSystemAttributes, nYXEvent::cIAbstractBehaviorType::cAttributes> {
public:
    cYXGraphicSystemAttributes();
};

class cIDraw2DAttributes
    : public nYXEvent::cAttributesBase<cIDraw2DAttributes, nYXEvent::cIAbstractBehaviorType::cAttributes> {
public:
    cIDraw2DAttributes();
};

class cIDeviceAttributes
    : public nYXEvent::cAttributesBase<cIDeviceAttributes, nYXEvent::cIAbstractBehaviorType::cAttributes> {
public:
    cIDeviceAttributes();
};

} // namespace nYXGraphic4

// ---- The scene graph and its managers ------------------------------------------------------

namespace nYXSceneGraph {

class cIObjectGraphNodeAttributes
    : public nYXEvent::cAttributesBase<cIObjectGraphNodeAttributes, nYXEvent::cIAbstractBehaviorType::cAttributes> {
public:
    cIObjectGraphNodeAttributes();
};

class cIDisplayListAttributes
    : public nYXEvent::cAttributesBase<cIDisplayListAttributes, nYXEvent::cIAbstractBehaviorType::cAttributes> {
public:
    cIDisplayListAttributes();
};

class cIGeometryBuilderAttributes
    : public nYXEvent::cAttributesBase<cIGeometryBuilderAttributes, nYXEvent::cIAbstractBehaviorType::cAttributes> {
public:
    cIGeometryBuilderAttributes();
};

class cITextureManagerAttributes
    : public nYXEvent::cAttributesBase<cITextureManagerAttributes, nYXEvent::cIAbstractBehaviorType::cAttributes> {
public:
    cITextureManagerAttributes();
};

class cIMaterialManagerAttributes
    : public nYXEvent::cAttributesBase<cIMaterialManagerAttributes, nYXEvent::cIAbstractBehaviorType::cAttributes> {
public:
    cIMaterialManagerAttributes();
};

} // namespace nYXSceneGraph

// ---- The game's scene-graph system ------------------------------------------------------------

namespace nQVSG {

class cICameraEffectsSupportAttributes
    : public nYXEvent::cAttributesBase<cICameraEffectsSupportAttributes,
                                       nYXEvent::cIAbstractBehaviorType::cAttributes> {
public:
    cICameraEffectsSupportAttributes();
};

class cIQVSGSystemAttributes
    : public nYXEvent::cAttributesBase<cIQVSGSystemAttributes, nYXEvent::cIAbstractBehaviorType::cAttributes> {
public:
    cIQVSGSystemAttributes();
};

} // namespace nQVSG
