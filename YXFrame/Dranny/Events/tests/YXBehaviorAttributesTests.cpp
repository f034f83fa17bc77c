#include "YXFrame/Dranny/Events/YXBehaviorAttributes.h"

#include "YXFrame/Dranny/Events/tests/EventTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

using namespace nYXEvent;

namespace {

struct cSetCase {
    const char* name;
    const tAttributeMap& (*map)();
    uint32_t count;
};

const cSetCase kSets[] = {
    {"cIAbstractBehaviorType", &cIAbstractBehaviorType::cAttributes::Map, 2},
    {"cIQVMainToolbarEventSink", &cIQVMainToolbarEventSinkAttributes::Map, 10},
    {"cIQVScreenGrabber", &cIQVScreenGrabberAttributes::Map, 3},
    {"cIQVAudioSoundManager", &cIQVAudioSoundManagerAttributes::Map, 3},
    {"cIQVCameraGenericController", &cIQVCameraGenericControllerAttributes::Map, 14},
    {"cQVCameraMouseController", &cQVCameraMouseControllerAttributes::Map, 21},
    {"cIQVCameraSmoothMirls1Controller", &cIQVCameraSmoothMirls1ControllerAttributes::Map, 29},
    {"cIQVCameraSmoothFirstPersonController", &cIQVCameraSmoothFirstPersonControllerAttributes::Map, 17},
    {"cIQVCameraControllerManager", &cIQVCameraControllerManagerAttributes::Map, 4},
    {"cIQVConfigurationChangeManager", &cIQVConfigurationChangeManagerAttributes::Map, 3},
    {"cIQVConfigDeviceSettings", &cIQVConfigDeviceSettingsAttributes::Map, 3},
    {"nYXGraphic4::cICanvas", &nYXGraphic4::cICanvasAttributes::Map, 8},
    {"nYXGraphic4::cIGraphicSystem", &nYXGraphic4::cIGraphicSystemAttributes::Map, 9},
    {"nYXGraphic4::cYXCanvas", &nYXGraphic4::cYXCanvasAttributes::Map, 7},
    {"nYXGraphic4::cYXGraphicSystem", &nYXGraphic4::cYXGraphicSystemAttributes::Map, 3},
    {"nYXGraphic4::cIDraw2D", &nYXGraphic4::cIDraw2DAttributes::Map, 3},
    {"nYXGraphic4::cIDevice", &nYXGraphic4::cIDeviceAttributes::Map, 6},
    {"nYXSceneGraph::cIObjectGraphNode", &nYXSceneGraph::cIObjectGraphNodeAttributes::Map, 4},
    {"nYXSceneGraph::cIDisplayList", &nYXSceneGraph::cIDisplayListAttributes::Map, 3},
    {"nYXSceneGraph::cIGeometryBuilder", &nYXSceneGraph::cIGeometryBuilderAttributes::Map, 3},
    {"nYXSceneGraph::cITextureManager", &nYXSceneGraph::cITextureManagerAttributes::Map, 3},
    {"nYXSceneGraph::cIMaterialManager", &nYXSceneGraph::cIMaterialManagerAttributes::Map, 3},
    {"nQVSG::cICameraEffectsSupport", &nQVSG::cICameraEffectsSupportAttributes::Map, 5},
    {"nQVSG::cIQVSGSystem", &nQVSG::cIQVSGSystemAttributes::Map, 4},
};

// Behaviour interfaces as their owners will declare them: each names its
// set as its own.
struct cITestCanvas : public cIAbstractBehaviorType {
    typedef nYXGraphic4::cICanvasAttributes cAttributes;
};

struct cITestMouseController : public cIAbstractBehaviorType {
    typedef cQVCameraMouseControllerAttributes cAttributes;
};

struct cITestToolbarSink : public cIAbstractBehaviorType {
    typedef cIQVMainToolbarEventSinkAttributes cAttributes;
};

} // namespace

TEST(BehaviorAttributeSets, HoldTheirBaseChainAndTheirOwnDeclarations)
{
    for (const cSetCase& set : kSets) {
        EXPECT_EQ(set.count, set.map().size()) << set.name;
    }
}

TEST(BehaviorAttributeSets, BehavioursAnswerFromTheSetTheirInterfaceNames)
{
    nEventTest::cRecorderT<cITestCanvas> canvas;
    nEventTest::cRecorderT<cITestToolbarSink> toolbar;
    nEventTest::cRecorderT<cITestMouseController> controller;
    EXPECT_EQ(8u, canvas.NumAttributes());
    EXPECT_EQ(10u, toolbar.NumAttributes());
    EXPECT_EQ(21u, controller.NumAttributes());

    // Ids come in ascending unsigned order whatever the declaration order.
    uint32_t previous = 0;
    uint32_t walked = 0;
    for (tAttributeIDSequence ids = controller.AttributeIDs(); !ids.AtEnd(); ids.Next()) {
        EXPECT_LT(previous, ids.Current());
        previous = ids.Current();
        ++walked;
    }
    EXPECT_EQ(21u, walked);

    const cAttributeInfo zoom = controller.AttributeInfo(0x9B65FB1F);
    EXPECT_STREQ("ZoomIn", zoom.name);
    EXPECT_EQ(kAttributeKindRequest, zoom.kind);
    EXPECT_EQ(cNullEvent::kEventType, zoom.eventType);
    EXPECT_EQ(cVector2iEvent::kEventType, controller.AttributeInfo(0x9C17E418).eventType);
    EXPECT_EQ(0xA93F0CD0u, toolbar.AttributeInfo(0x293F04E6).eventType);
}

TEST(BehaviorAttributeSets, AnAttributeUsedFromTheOtherEndCarriesItsOwnMask)
{
    const cAttributeInfo produced = nYXGraphic4::cICanvasAttributes::Map().at(0x1B637474);
    const cAttributeInfo consumed = nYXGraphic4::cIGraphicSystemAttributes::Map().at(0x1B637474);
    EXPECT_STREQ("CanvasEvent", produced.name);
    EXPECT_EQ(kAttributeOutput, produced.directionMask);
    EXPECT_STREQ("CanvasEvent", consumed.name);
    EXPECT_EQ(kAttributeInput, consumed.directionMask);
    EXPECT_EQ(produced.eventType, consumed.eventType);

    EXPECT_EQ(kAttributeInputOutput, cIQVCameraControllerManagerAttributes::Map().at(0xEB0EC49A).directionMask);
    // The toolbar's own "CanvasEvent" is another attribute.
    EXPECT_STREQ("CanvasEvent", cIQVMainToolbarEventSinkAttributes::Map().at(0x2985E85D).name);
}

TEST(BehaviorAttributeSets, EveryIdMeansTheSameAttributeInEverySet)
{
    std::map<uint32_t, cAttributeInfo> seen;
    for (const cSetCase& set : kSets) {
        const tAttributeMap& map = set.map();
        const cAttributeInfo& changed = map.at(kEventID_ConnectionChanged);
        EXPECT_STREQ("ConnectionChanged", changed.name) << set.name;
        EXPECT_EQ(1u, changed.count) << set.name;
        EXPECT_EQ(0xDB27D6D4u, changed.eventType) << set.name;
        EXPECT_EQ(kAttributeKindNotification, changed.kind) << set.name;
        EXPECT_EQ(kAttributeInput, changed.directionMask) << set.name;
        EXPECT_EQ(kAttributeInputOutput, map.at(kEventID_AttributeInfosUpdated).directionMask) << set.name;

        for (const auto& entry : map) {
            EXPECT_EQ(entry.first, entry.second.id) << set.name;
            EXPECT_EQ(1u, entry.second.count) << set.name;
            const auto first = seen.emplace(entry.first, entry.second).first->second;
            EXPECT_STREQ(first.name, entry.second.name) << set.name << " " << std::hex << entry.first;
            EXPECT_EQ(first.eventType, entry.second.eventType) << set.name << " " << std::hex << entry.first;
            EXPECT_EQ(first.kind, entry.second.kind) << set.name << " " << std::hex << entry.first;
        }
    }
}
