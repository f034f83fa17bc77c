#include "YXFrame/Graphic/Draw/tests/DrawTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace nDrawTest;

namespace {

typedef std::vector<std::string> tCalls;

bool Contains(const tCalls& calls, const std::string& call)
{
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

void DrawSomething(cIYXDrawContext* context)
{
    context->FillRect(sYXRect{0, 0, 1, 1});
}

} // namespace

TEST(DrawContext, SetTargetBringsTheEngineUpToDateInOrder)
{
    cDrawSystemFixture fixture;
    cRecordingEngine* const engine = new cRecordingEngine();
    engine->AddRef();
    fixture.system->AddEngineFactory(new cRecordingFactory(engine));
    const cJBAutoRefCount<cIYXBuffer> target = MakeBuffer(8, 6, kYXColorTypeRGB565);
    {
        const cJBAutoRefCount<cIYXDrawContext> context = MakeContext();
        context->SetColor(0xFF00FF00);
        context->SetTarget(target);
        const tCalls expected = {"SetTarget",         "SetClipRect 0 0 8 6",       "SetColors 0 4",
                                 "SetBlendMode 0",    "SetPremultipliedAlpha 0",   "SetModulate 0",
                                 "SetAntiAlias 0",    "SetPenWidth 1.000000",      "ClearImage",
                                 "ClearGradient",     "GetTargetRect"};
        EXPECT_EQ(engine->log, expected);
        EXPECT_EQ(engine->lastColor, 0xFF00FF00u);
        EXPECT_EQ(context->GetDefaultClip().right, 100); // from the engine's GetTargetRect
        EXPECT_EQ(context->GetClip().right, 8);
        engine->log.clear();
    }
    // The context's last release lets the engine drop the target.
    EXPECT_EQ(engine->log, tCalls{"ReleaseTarget"});
    engine->Release();
}

TEST(DrawContext, StateReachesTheEngineOncePerChangeAtTheNextDraw)
{
    cRecordedContext r;
    r.context->SetPenWidth(2.6f);
    r.context->SetAntiAlias(true);
    r.context->SetBlendMode(1);
    r.context->SetBlendMode(1);
    r.context->SetModulate(false); // unchanged: not sent
    r.context->SetPremultipliedAlpha(true);
    EXPECT_TRUE(r.engine->log.empty()) << "setters only record";
    DrawSomething(r.context);
    const tCalls expected = {"SetBlendMode 1", "SetPremultipliedAlpha 1", "SetAntiAlias 1", "SetPenWidth 2.600000"};
    tCalls sent(r.engine->log.begin(), r.engine->log.begin() + 4);
    EXPECT_EQ(sent, expected);
    r.engine->log.clear();
    DrawSomething(r.context);
    EXPECT_TRUE(r.engine->log.empty());
}

TEST(DrawContext, ColoursAreSentAtOnceWithAllFourRegisters)
{
    cRecordedContext r;
    r.context->SetColorAt(2, 0x11223344);
    EXPECT_EQ(r.engine->log, tCalls{"SetColors 0 4"});
    r.engine->log.clear();
    r.context->SetColorAt(4, 1); // no such register
    r.context->SetColorAt(-1, 1);
    EXPECT_TRUE(r.engine->log.empty());
}

TEST(DrawContext, PenWidthInWholePixels)
{
    const struct {
        float width;
        int32_t rowsOfAHorizontalLine;
    } cases[] = {{-3.0f, 1}, {0.4f, 1}, {2.6f, 3}, {2.4f, 2}};
    for (const auto& c : cases) {
        cRecordedContext r;
        r.context->SetPenWidth(c.width);
        r.context->DrawLine(10, 10, 20, 10);
        std::set<int32_t> rows;
        for (const auto& span : r.Spans()) {
            rows.insert(span[0]);
        }
        EXPECT_EQ(static_cast<int32_t>(rows.size()), c.rowsOfAHorizontalLine) << c.width;
        if (c.width < 0) {
            EXPECT_TRUE(Contains(r.engine->log, "SetPenWidth 0.000000"));
        }
    }
}

TEST(DrawContext, StateChangedWhileDetachedArrivesOnlyWithTheNextChange)
{
    cRecordedContext r;
    r.context->SetTarget(nullptr);
    r.context->SetBlendMode(3);
    r.context->SetTarget(r.target);
    EXPECT_TRUE(Contains(r.engine->log, "SetBlendMode 0"));
    r.engine->log.clear();
    DrawSomething(r.context);
    EXPECT_FALSE(Contains(r.engine->log, "SetBlendMode 3"));
    r.context->SetBlendMode(2);
    DrawSomething(r.context);
    EXPECT_TRUE(Contains(r.engine->log, "SetBlendMode 2"));
}

TEST(DrawContext, ClipIsSentOnlyWhenTheEffectiveClipChanged)
{
    cRecordedContext r;
    r.context->PushTransform();
    r.context->IntersectClip(sYXRect{0, 0, 50, 50});
    r.context->PopTransform(); // back to what the engine has
    DrawSomething(r.context);
    EXPECT_TRUE(r.engine->log.empty());
    r.context->IntersectClipAbsolute(sYXRect{5, 5, 50, 50});
    DrawSomething(r.context);
    EXPECT_EQ(r.engine->log, tCalls{"SetClipRect 5 5 50 50"});
}

TEST(DrawContext, ClipOperations)
{
    cRecordedContext r;
    r.context->IntersectClip(sYXRect{150, 0, 200, 10});
    EXPECT_TRUE(r.context->GetClip().IsEmpty());
    EXPECT_EQ(r.context->GetClip().right, 0);
    r.context->FillRect(sYXRect{0, 0, 50, 50});
    EXPECT_EQ(r.engine->fillCalls, 0);
    r.context->ResetClip();
    EXPECT_EQ(r.context->GetClip().right, 100);

    r.context->SetOrigin(sYXPoint{10, 0});
    r.context->PushTransform();
    EXPECT_EQ(r.context->GetTransformDepth(), 1);
    r.context->SetOrigin(sYXPoint{3, 4});
    r.context->IntersectClip(sYXRect{0, 0, 10, 10});
    EXPECT_EQ(r.context->GetClip().left, 3);
    EXPECT_EQ(r.context->GetClip().bottom, 14);
    r.context->PopTransform();
    EXPECT_EQ(r.context->GetTransformDepth(), 0);
    EXPECT_EQ(r.context->GetOrigin().x, 10);
    EXPECT_EQ(r.context->GetClip().right, 100);
    r.context->PopTransform(); // empty: nothing
    EXPECT_EQ(r.context->GetOrigin().x, 10);
}

TEST(DrawContext, OriginMovesClipsAndShapes)
{
    cRecordedContext r;
    r.context->OffsetOrigin(sYXPoint{10, 0});
    // A rectangle from 10.7 to 60.7 once moved.
    const float fraction[4] = {0.7f, 0.0f, 50.7f, 50.0f};
    r.context->IntersectClip(sYXRect{0, 0, 50, 50});
    EXPECT_EQ(r.context->GetClip().left, 10);
    EXPECT_EQ(r.context->GetClip().right, 60);
    r.context->ResetClip();
    r.context->DrawPrimitive(kYXPrimitiveRects, fraction, 2);
    const auto spans = r.Spans();
    ASSERT_FALSE(spans.empty());
    EXPECT_EQ(spans[0][1], 11); // 10.7 leaves pixel 10's centre outside
    EXPECT_EQ(spans[0][2], 61);
}

TEST(DrawContext, SuspendNestsAndResumeWithoutSuspendDoesNothing)
{
    cRecordedContext r;
    r.context->Resume();
    EXPECT_TRUE(r.engine->log.empty());
    r.context->Suspend();
    r.context->Suspend();
    EXPECT_EQ(r.engine->log, (tCalls{"Flush", "Suspend", "Flush", "Suspend"}));
    r.engine->log.clear();
    r.context->Resume();
    EXPECT_TRUE(r.context->IsSuspended());
    EXPECT_TRUE(r.engine->log.empty());
    r.context->Resume();
    EXPECT_FALSE(r.context->IsSuspended());
    EXPECT_EQ(r.engine->log, tCalls{"Resume"});
}

TEST(DrawContext, PopStateRestoresThroughTheSetters)
{
    cRecordedContext r;
    r.context->PushState();
    r.context->SetBlendMode(2);
    r.context->SetAntiAlias(true);
    DrawSomething(r.context);
    r.context->PopState();
    r.engine->log.clear();
    DrawSomething(r.context);
    EXPECT_TRUE(Contains(r.engine->log, "SetBlendMode 0"));
    EXPECT_TRUE(Contains(r.engine->log, "SetAntiAlias 0"));
    r.context->PopState(); // empty: nothing
}

TEST(DrawContext, WithoutTargetNothingIsDrawnButStateIsKept)
{
    const cJBAutoRefCount<cIYXDrawContext> context = MakeContext();
    context->SetColor(0xFFFFFFFF);
    context->SetBlendMode(1);
    context->FillRect(sYXRect{0, 0, 4, 4});
    context->Suspend();
    EXPECT_FALSE(context->HasTarget());
    EXPECT_EQ(context->GetEngine(), nullptr);
    sYXTargetDescription description;
    EXPECT_FALSE(context->LockTarget(&description, true));
}

TEST(DrawContext, StretchImageBindsTheSourceRectangleOntoTheDestination)
{
    cRecordedContext r;
    const cJBAutoRefCount<cIYXBuffer> image = MakeBuffer(32, 32, kYXColorTypeARGB8888);
    r.context->StretchImage(image, sYXRect{10, 10, 20, 20}, sYXRect{0, 0, 40, 40});
    EXPECT_FLOAT_EQ(r.engine->imageScaleX, 4.0f);
    EXPECT_FLOAT_EQ(r.engine->imageScaleY, 4.0f);
    EXPECT_FLOAT_EQ(r.engine->imageX, -40.0f);
    EXPECT_FLOAT_EQ(r.engine->imageY, -40.0f);
    EXPECT_TRUE(Contains(r.engine->log, "SetImage"));
    EXPECT_EQ(r.engine->log.back(), "ClearImage");
    r.engine->log.clear();
    r.context->StretchImage(image, sYXRect{10, 10, 10, 20}, sYXRect{0, 0, 40, 40});
    r.context->TileImage(image, sYXRect{0, 0, 4, 4}, sYXRect{0, 0, 0, 4}, 0, 0);
    EXPECT_TRUE(r.engine->log.empty());
}

TEST(DrawContext, AnImageThatClipsNarrowsTheEffectiveClipUnlessTiling)
{
    cRecordedContext r;
    r.engine->imageBounds = sYXRect{10, 10, 20, 20};
    const cJBAutoRefCount<cIYXBuffer> image = MakeBuffer(10, 10, kYXColorTypeRGB565);
    r.context->SetImage(image, 10.0f, 10.0f, 1.0f, 1.0f);
    DrawSomething(r.context);
    EXPECT_TRUE(Contains(r.engine->log, "SetClipRect 10 10 20 20"));
    r.engine->log.clear();
    r.context->SetImageSourceRect(sYXRect{0, 0, 2, 2});
    DrawSomething(r.context);
    EXPECT_TRUE(Contains(r.engine->log, "SetClipRect 0 0 100 100"));
    r.engine->log.clear();
    r.context->ClearImageSourceRect();
    r.context->ClearImage();
    r.engine->log.clear();
    DrawSomething(r.context);
    EXPECT_TRUE(r.engine->log.empty()) << "back to the clip the engine already has";
}
