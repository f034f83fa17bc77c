#include "YXFrame/Dranny/Events/YXBehaviorAttributes.h"

#include <initializer_list>

using nYXEvent::cAttributeInfo;
using nYXEvent::kAttributeInput;
using nYXEvent::kAttributeInputOutput;
using nYXEvent::kAttributeKindNotification;
using nYXEvent::kAttributeKindRequest;
using nYXEvent::kAttributeOutput;

namespace {

// Type ids of the bodies the records carry. The framework's own bodies
// answer theirs; the graphics and scene-graph bodies are their subsystems'.
constexpr uint32_t kNullEvent = nYXEvent::cNullEvent::kEventType;
constexpr uint32_t kFloatEvent = nYXEvent::cScalarEvent<float>::kEventType;
constexpr uint32_t kUintEvent = nYXEvent::cScalarEvent<uint32_t>::kEventType;
constexpr uint32_t kVector3fEvent = nYXEvent::cVector3fEvent::kEventType;
constexpr uint32_t kVector4fEvent = nYXEvent::cVector4fEvent::kEventType;
constexpr uint32_t kVector2iEvent = nYXEvent::cVector2iEvent::kEventType;
constexpr uint32_t kCanvasEventBody = 0x7B637514;
constexpr uint32_t kCanvasSizeMoveEventBody = 0xFB6DEC65;
constexpr uint32_t kMouseEventBody = 0xFB637610;
constexpr uint32_t kKeyEventBody = 0x1B6377B0;
constexpr uint32_t kDeviceEventBody = 0x3B6C3E0A;
constexpr uint32_t kDeviceRenderSceneEventBody = 0xCB573DA1;
constexpr uint32_t kGraphConnChangedBody = 0x3B5CB427;
constexpr uint32_t kSubordinateListChangedBody = 0x9D054E5E;
// No body of this system reports these two; the toolbar's sink does not
// read the bodies of the requests that carry them.
constexpr uint32_t kGameModeBody = 0xA93F0CD0;
constexpr uint32_t kGameValueBody = 0xBB22DD03;

constexpr cAttributeInfo Request(uint32_t id, const char* name, uint32_t body, uint32_t mask)
{
    return cAttributeInfo{id, name, 1, body, kAttributeKindRequest, mask};
}

constexpr cAttributeInfo Notification(uint32_t id, const char* name, uint32_t body, uint32_t mask)
{
    return cAttributeInfo{id, name, 1, body, kAttributeKindNotification, mask};
}

// One descriptor per attribute, as the interface that produces it (or,
// for inputs, accepts it) declares it.

// The main toolbar's sink.
constexpr cAttributeInfo kSetGameMode = Request(0x293F04E6, "SetGameMode", kGameModeBody, kAttributeInput);
constexpr cAttributeInfo kSetGameSpeed = Request(0x493F050F, "SetGameSpeed", kGameValueBody, kAttributeInput);
constexpr cAttributeInfo kPauseGame = Request(0x2BCCEC1A, "PauseGame", kNullEvent, kAttributeInput);
constexpr cAttributeInfo kSelectNextMirl = Request(0xC9592D24, "SelectNextMirl", kNullEvent, kAttributeInput);
constexpr cAttributeInfo kFlipCatalogPage = Request(0x69790FEE, "FlipCatalogPage", kGameValueBody, kAttributeInput);
constexpr cAttributeInfo kToolbarCanvasEvent =
    Notification(0x2985E85D, "CanvasEvent", kCanvasEventBody, kAttributeInput);
constexpr cAttributeInfo kChangeFloorViewed =
    Request(0xE987650C, "ChangeFloorViewed", kGameValueBody, kAttributeInput);
constexpr cAttributeInfo kToggleBoolOption = Request(0x29876643, "ToggleBoolOption", kUintEvent, kAttributeInput);

// The canvas.
constexpr cAttributeInfo kCanvasEvent = Notification(0x1B637474, "CanvasEvent", kCanvasEventBody, kAttributeOutput);
constexpr cAttributeInfo kCanvasSizeMoveEvent =
    Notification(0x3B6DECD1, "CanvasSizeMoveEvent", kCanvasSizeMoveEventBody, kAttributeOutput);
constexpr cAttributeInfo kCanvasCloseEvent = Request(0xED016522, "CanvasCloseEvent", kNullEvent, kAttributeOutput);
constexpr cAttributeInfo kMouseEvent = Notification(0x1B637482, "MouseEvent", kMouseEventBody, kAttributeOutput);
constexpr cAttributeInfo kKeyEvent = Notification(0x5B63748B, "KeyEvent", kKeyEventBody, kAttributeOutput);
constexpr cAttributeInfo kPostedMsgEvent = Notification(0x278FDC1F, "PostedMsgEvent", kUintEvent, kAttributeOutput);

// The graphic system.
constexpr cAttributeInfo kCurrentDeviceEvent =
    Notification(0xCA7CCBBC, "CurrentDeviceEvent", kDeviceEventBody, kAttributeOutput);
constexpr cAttributeInfo kCurrentDeviceRenderSceneEvent =
    Notification(0x2B5745F8, "CurrentDeviceRenderSceneEvent", kDeviceRenderSceneEventBody, kAttributeOutput);
constexpr cAttributeInfo kDevicesChanged = Notification(0x1BF6E8A1, "DevicesChanged", kNullEvent, kAttributeOutput);

// The device.
constexpr cAttributeInfo kDeviceEvent = Notification(0x9B6C3E15, "DeviceEvent", kDeviceEventBody, kAttributeOutput);
constexpr cAttributeInfo kDeviceRenderSceneEvent =
    Notification(0xEB573DB7, "DeviceRenderSceneEvent", kDeviceRenderSceneEventBody, kAttributeOutput);

// Object-graph nodes.
constexpr cAttributeInfo kGraphConnChanged =
    Notification(0x7B54C99C, "GraphConnChanged", kGraphConnChangedBody, kAttributeInputOutput);
constexpr cAttributeInfo kSubordinateListChanged =
    Notification(0x1D05597B, "SubordinateListChanged", kSubordinateListChangedBody, kAttributeInput);

// Camera controllers.
constexpr cAttributeInfo kZoomIn = Request(0x9B65FB1F, "ZoomIn", kNullEvent, kAttributeInput);
constexpr cAttributeInfo kZoomOut = Request(0x7B65FB6B, "ZoomOut", kNullEvent, kAttributeInput);
constexpr cAttributeInfo kRotateLeft = Request(0xFCF566CD, "RotateLeft", kNullEvent, kAttributeInput);
constexpr cAttributeInfo kRotateRight = Request(0xBCF566D5, "RotateRight", kNullEvent, kAttributeInput);
constexpr cAttributeInfo kMoveTo = Request(0xBB661105, "MoveTo", kVector3fEvent, kAttributeInput);
constexpr cAttributeInfo kMoveToImmediateAndStopMotion =
    Request(0xBB661106, "MoveToImmediateAndStopMotion", kVector3fEvent, kAttributeInput);
constexpr cAttributeInfo kMoveToRelative = Request(0x9B66110A, "MoveToRelative", kVector3fEvent, kAttributeInput);
constexpr cAttributeInfo kOrient = Request(0xCCB772E6, "Orient", kVector4fEvent, kAttributeInput);
constexpr cAttributeInfo kOrientRelative = Request(0x2C851DF7, "OrientRelative", kVector4fEvent, kAttributeInput);
constexpr cAttributeInfo kStartHeadingRelative =
    Request(0x8C8EA211, "StartHeadingRelative", kFloatEvent, kAttributeInput);
constexpr cAttributeInfo kContHeadingRelative =
    Request(0x6C8FFFA9, "ContHeadingRelative", kFloatEvent, kAttributeInput);
constexpr cAttributeInfo kViewerUpdated =
    Notification(0xEB0EC49A, "ViewerUpdated", kNullEvent, kAttributeInputOutput);
constexpr cAttributeInfo kStartRotMovement = Request(0x9C17E418, "StartRotMovement", kVector2iEvent, kAttributeInput);
constexpr cAttributeInfo kContinueRotMovement =
    Request(0xBC17E41C, "ContinueRotMovement", kVector2iEvent, kAttributeInput);
constexpr cAttributeInfo kStartTransMovement =
    Request(0x5C17E3EB, "StartTransMovement", kVector2iEvent, kAttributeInput);
constexpr cAttributeInfo kContinueTransMovement =
    Request(0x1C17E40E, "ContinueTransMovement", kVector2iEvent, kAttributeInput);
constexpr cAttributeInfo kStartZoomMovement =
    Request(0xBC17E412, "StartZoomMovement", kVector2iEvent, kAttributeInput);
constexpr cAttributeInfo kContinueZoomMovement =
    Request(0x9C17E415, "ContinueZoomMovement", kVector2iEvent, kAttributeInput);
constexpr cAttributeInfo kAxis1 = Request(0xBB6C7808, "Axis1", kFloatEvent, kAttributeInput);
constexpr cAttributeInfo kAxis2 = Request(0x3B6C780F, "Axis2", kFloatEvent, kAttributeInput);
constexpr cAttributeInfo kAxis7 = Request(0xDB6600D0, "Axis7", kFloatEvent, kAttributeInput);
constexpr cAttributeInfo kEndRotMovement = Request(0xCBC63AAB, "EndRotMovement", kNullEvent, kAttributeInput);
constexpr cAttributeInfo kZoomInMax = Request(0xCBBD0C23, "ZoomInMax", kNullEvent, kAttributeInput);
constexpr cAttributeInfo kZoomOutMax = Request(0xCBBD0C3A, "ZoomOutMax", kNullEvent, kAttributeInput);
constexpr cAttributeInfo kSavePosition = Request(0xEBBD1A55, "SavePosition", kUintEvent, kAttributeInput);
constexpr cAttributeInfo kRestorePosition = Request(0x4BBD1A98, "RestorePosition", kUintEvent, kAttributeInput);
constexpr cAttributeInfo kRestorePositionWithoutInterpolation =
    Request(0xEDD2F89E, "RestorePositionWithoutInterpolation", kUintEvent, kAttributeInput);

// Geometry builders.
constexpr cAttributeInfo kBuildGeometry = Notification(0xBBB112F6, "BuildGeometry", kNullEvent, kAttributeOutput);

// An attribute that another interface declares, used from the other end.
constexpr cAttributeInfo AsInput(const cAttributeInfo& info)
{
    return info.WithDirection(kAttributeInput);
}

constexpr cAttributeInfo AsInputOutput(const cAttributeInfo& info)
{
    return info.WithDirection(kAttributeInputOutput);
}

// Registers the declarations into the set, in order.
template <class Set>
void Declare(std::initializer_list<cAttributeInfo> declarations)
{
    for (const cAttributeInfo& info : declarations) {
        Set::RegisterAttribute(info.id, info);
    }
}

} // namespace

// ---- The game's user interface, audio, cameras and configuration -----------------

cIQVMainToolbarEventSinkAttributes::cIQVMainToolbarEventSinkAttributes()
{
    Declare<cIQVMainToolbarEventSinkAttributes>({kSetGameMode, kSetGameSpeed, kPauseGame, kSelectNextMirl,
                                                 kFlipCatalogPage, kToolbarCanvasEvent, kChangeFloorViewed,
                                                 kToggleBoolOption});
}

cIQVScreenGrabberAttributes::cIQVScreenGrabberAttributes()
{
    Declare<cIQVScreenGrabberAttributes>({AsInput(kCurrentDeviceRenderSceneEvent)});
}

cIQVAudioSoundManagerAttributes::cIQVAudioSoundManagerAttributes()
{
    Declare<cIQVAudioSoundManagerAttributes>({AsInput(kCanvasEvent)});
}

cIQVCameraGenericControllerAttributes::cIQVCameraGenericControllerAttributes()
{
    Declare<cIQVCameraGenericControllerAttributes>({kZoomIn, kZoomOut, kRotateLeft, kRotateRight, kMoveTo,
                                                    kMoveToImmediateAndStopMotion, kMoveToRelative, kOrient,
                                                    kOrientRelative, kStartHeadingRelative, kContHeadingRelative,
                                                    kViewerUpdated});
}

cQVCameraMouseControllerAttributes::cQVCameraMouseControllerAttributes()
{
    Declare<cQVCameraMouseControllerAttributes>({kStartRotMovement, kContinueRotMovement, kStartTransMovement,
                                                 kContinueTransMovement, kStartZoomMovement, kContinueZoomMovement,
                                                 AsInput(kMouseEvent)});
}

cIQVCameraSmoothMirls1ControllerAttributes::cIQVCameraSmoothMirls1ControllerAttributes()
{
    Declare<cIQVCameraSmoothMirls1ControllerAttributes>(
        {kAxis1, kAxis2, kAxis7, kStartTransMovement, kContinueTransMovement, kStartZoomMovement,
         kContinueZoomMovement, kStartRotMovement, kContinueRotMovement, kEndRotMovement, kZoomInMax, kZoomOutMax,
         kSavePosition, kRestorePosition, kRestorePositionWithoutInterpolation});
}

cIQVCameraSmoothFirstPersonControllerAttributes::cIQVCameraSmoothFirstPersonControllerAttributes()
{
    Declare<cIQVCameraSmoothFirstPersonControllerAttributes>(
        {AsInput(kMouseEvent), AsInput(kKeyEvent), AsInput(kCanvasEvent), kAxis1, kAxis2, kAxis7,
         kStartTransMovement, kContinueTransMovement, kStartRotMovement, kContinueRotMovement, kEndRotMovement,
         kSavePosition, kRestorePosition, kRestorePositionWithoutInterpolation, kViewerUpdated});
}

cIQVCameraControllerManagerAttributes::cIQVCameraControllerManagerAttributes()
{
    Declare<cIQVCameraControllerManagerAttributes>({AsInputOutput(kViewerUpdated), AsInput(kCanvasEvent)});
}

cIQVConfigurationChangeManagerAttributes::cIQVConfigurationChangeManagerAttributes()
{
    Declare<cIQVConfigurationChangeManagerAttributes>({AsInput(kCurrentDeviceEvent)});
}

cIQVConfigDeviceSettingsAttributes::cIQVConfigDeviceSettingsAttributes()
{
    Declare<cIQVConfigDeviceSettingsAttributes>({AsInput(kDevicesChanged)});
}

// ---- The graphics layer ---------------------------------------------------------------

namespace nYXGraphic4 {

cICanvasAttributes::cICanvasAttributes()
{
    Declare<cICanvasAttributes>(
        {kCanvasEvent, kCanvasSizeMoveEvent, kCanvasCloseEvent, kMouseEvent, kKeyEvent, kPostedMsgEvent});
}

cIGraphicSystemAttributes::cIGraphicSystemAttributes()
{
    Declare<cIGraphicSystemAttributes>({kCurrentDeviceEvent, kCurrentDeviceRenderSceneEvent, kDevicesChanged,
                                        AsInput(kCanvasEvent), AsInput(kCanvasSizeMoveEvent), AsInput(kDeviceEvent),
                                        AsInput(kDeviceRenderSceneEvent)});
}

cYXCanvasAttributes::cYXCanvasAttributes()
{
    Declare<cYXCanvasAttributes>({AsInput(kCurrentDeviceEvent), AsInput(kCurrentDeviceRenderSceneEvent),
                                  AsInput(kCanvasEvent), AsInput(kMouseEvent), AsInput(kKeyEvent)});
}

cYXGraphicSystemAttributes::cYXGraphicSystemAttributes()
{
    Declare<cYXGraphicSystemAttributes>({AsInput(kCurrentDeviceEvent)});
}

cIDraw2DAttributes::cIDraw2DAttributes()
{
    Declare<cIDraw2DAttributes>({AsInput(kCurrentDeviceEvent)});
}

cIDeviceAttributes::cIDeviceAttributes()
{
    Declare<cIDeviceAttributes>(
        {kDeviceEvent, kDeviceRenderSceneEvent, AsInput(kCanvasEvent), AsInput(kCanvasSizeMoveEvent)});
}

} // namespace nYXGraphic4

// ---- The scene graph and its managers ------------------------------------------------------

namespace nYXSceneGraph {

cIObjectGraphNodeAttributes::cIObjectGraphNodeAttributes()
{
    Declare<cIObjectGraphNodeAttributes>({kGraphConnChanged, kSubordinateListChanged});
}

cIDisplayListAttributes::cIDisplayListAttributes()
{
    Declare<cIDisplayListAttributes>({AsInput(kCurrentDeviceEvent)});
}

cIGeometryBuilderAttributes::cIGeometryBuilderAttributes()
{
    Declare<cIGeometryBuilderAttributes>({kBuildGeometry});
}

cITextureManagerAttributes::cITextureManagerAttributes()
{
    Declare<cITextureManagerAttributes>({AsInput(kCurrentDeviceEvent)});
}

cIMaterialManagerAttributes::cIMaterialManagerAttributes()
{
    Declare<cIMaterialManagerAttributes>({AsInput(kCurrentDeviceEvent)});
}

} // namespace nYXSceneGraph

// ---- The game's scene-graph system ------------------------------------------------------------

namespace nQVSG {

cICameraEffectsSupportAttributes::cICameraEffectsSupportAttributes()
{
    Declare<cICameraEffectsSupportAttributes>(
        {AsInput(kMouseEvent), AsInput(kKeyEvent), AsInput(kCurrentDeviceRenderSceneEvent)});
}

cIQVSGSystemAttributes::cIQVSGSystemAttributes()
{
    Declare<cIQVSGSystemAttributes>({AsInput(kCurrentDeviceEvent), AsInput(kCurrentDeviceRenderSceneEvent)});
}

} // namespace nQVSG
