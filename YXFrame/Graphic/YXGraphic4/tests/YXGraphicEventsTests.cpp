#include "YXFrame/Graphic/YXGraphic4/YXGraphicEvents.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>

using namespace nYXGraphic4;

TEST(YXGraphicEvents, BodiesReportTheirTypeAndSizes)
{
    const cCanvasEvent canvas(kCanvasPaint);
    const cCanvasSizeMoveEvent sizeMove(1, 2, 3, 4, kSizeMoveMoved);
    const cMouseEvent mouse(kMouseWheel, 5, 6, kModifierShift, 0, -120, -3.0f);
    const cKeyEvent key(kKeyDown, 0x41, 1, kModifierRepeat);
    const cDeviceEvent device(kDeviceCreatedOrReset);
    const cDeviceRenderSceneEvent scene(kRenderSceneBegin);
    const struct {
        const nYXEvent::cIEventHeader* body;
        uint32_t type;
        uint32_t size;
        uint32_t dataSize;
    } cases[] = {
        {&canvas, 0x7b637514, sizeof(cCanvasEvent), 4},
        {&sizeMove, 0xfb6dec65, sizeof(cCanvasSizeMoveEvent), 20},
        {&mouse, 0xfb637610, sizeof(cMouseEvent), 28},
        {&key, 0x1b6377b0, sizeof(cKeyEvent), 16},
        {&device, 0x3b6c3e0a, sizeof(cDeviceEvent), 4},
        {&scene, 0xcb573da1, sizeof(cDeviceRenderSceneEvent), 4},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(test.body->EventType(), test.type);
        EXPECT_EQ(test.body->Size(), test.size) << test.type;
        EXPECT_EQ(test.body->DataSize(), test.dataSize) << test.type;
    }
}

TEST(YXGraphicEvents, CloneCopiesIntoMemoryAndIgnoresNull)
{
    const cMouseEvent mouse(kMouseLeftDown, -7, 9, kModifierShift | kModifierLeftButton, 1, 0, 0.5f);
    mouse.CloneInto(nullptr);

    alignas(cMouseEvent) unsigned char memory[sizeof(cMouseEvent)];
    mouse.CloneInto(memory);
    cMouseEvent* const copy = std::launder(reinterpret_cast<cMouseEvent*>(memory));
    EXPECT_EQ(copy->kind, kMouseLeftDown);
    EXPECT_EQ(copy->x, -7);
    EXPECT_EQ(copy->y, 9);
    EXPECT_EQ(copy->modifiers, 17u);
    EXPECT_EQ(copy->doubleClick, 1u);
    EXPECT_EQ(copy->wheelAmount, 0.5f);
    copy->~cMouseEvent();
}

TEST(YXGraphicEvents, AssignTakesOnlyABodyOfTheSameClass)
{
    cDeviceEvent target(kDeviceReleased);
    target.Assign(cDeviceRenderSceneEvent(kRenderSceneBegin));
    EXPECT_EQ(target.kind, kDeviceReleased);
    target.CopyFrom(cDeviceEvent(kDeviceBeforeCreateOrReset));
    EXPECT_EQ(target.kind, kDeviceBeforeCreateOrReset);
}
