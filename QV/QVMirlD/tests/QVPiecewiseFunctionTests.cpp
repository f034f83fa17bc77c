// Piecewise-linear functions: reading point texts, simplifying them,
// evaluation with clamping, domain, range and monotony.

#include "QV/QVMirlD/QVPiecewiseFunction.h"

#include "YXFrame/Dranny/Base/JBRefCount.h"

#include <gtest/gtest.h>

#include <string>

namespace {

typedef std::vector<cIQVPiecewiseFunction::tPoint> tPoints;

tPoints PointsOf(cQVPiecewiseFunction& function)
{
    tPoints points;
    for (int32_t index = 0; index < function.GetPointCount(); ++index) {
        points.push_back(function.GetPoint(index));
    }
    return points;
}

tPoints Parse(const std::string& text)
{
    const cJBAutoRefCount<cQVPiecewiseFunction> function(new cQVPiecewiseFunction());
    function->SetFromString(text.c_str());
    return PointsOf(*function);
}

} // namespace

TEST(PiecewiseFunction, EmptyFunctionAnswersPlainly)
{
    const cJBAutoRefCount<cQVPiecewiseFunction> function(new cQVPiecewiseFunction());
    EXPECT_EQ(0.0f, function->Evaluate(3.0f));
    EXPECT_EQ(cIQVPiecewiseFunction::tInterval(1.0f, 0.0f), function->GetDomain());
    EXPECT_EQ(cIQVPiecewiseFunction::tInterval(1.0f, 0.0f), function->GetRange());
    EXPECT_EQ(cIQVPiecewiseFunction::tInterval(1.0f, 0.0f), function->GetRangeOver({0.0f, 1.0f}));
    EXPECT_EQ(kQVMonotonyEmpty, function->GetMonotony());
    EXPECT_EQ(cIQVPiecewiseFunction::tPoint(0.0f, 0.0f), function->GetPoint(0));
}

TEST(PiecewiseFunction, InterpolatesBetweenPointsAndClampsOutside)
{
    for (const char* text : {"(0;0)(10;100)", "(10;100)(0;0)"}) {
        SCOPED_TRACE(text);
        const cJBAutoRefCount<cQVPiecewiseFunction> function(new cQVPiecewiseFunction());
        function->SetFromString(text);
        EXPECT_FLOAT_EQ(0.0f, function->Evaluate(-5.0f));
        EXPECT_FLOAT_EQ(0.0f, function->Evaluate(0.0f));
        EXPECT_FLOAT_EQ(50.0f, function->Evaluate(5.0f));
        EXPECT_FLOAT_EQ(100.0f, function->Evaluate(10.0f));
        EXPECT_FLOAT_EQ(100.0f, function->Evaluate(20.0f));
        EXPECT_EQ(kQVMonotonyRising, function->GetMonotony());
        EXPECT_EQ(cIQVPiecewiseFunction::tInterval(0.0f, 10.0f), function->GetDomain());
        EXPECT_EQ(cIQVPiecewiseFunction::tInterval(0.0f, 100.0f), function->GetRange());
    }
}

TEST(PiecewiseFunction, ReadsGroupsSkippingDamageAndSimplifies)
{
    const struct {
        std::string text;
        tPoints expected;
    } cases[] = {
        {"(0;1)(0;2)", {{0.0f, 1.0f}}},
        {"(0;5)(1;5)(2;5)(3;7)(4;7)(5;7)", {{2.0f, 5.0f}, {3.0f, 7.0f}}},
        {"(0;1)(1;3)(2;3)(3;3)(4;0)", {{0.0f, 1.0f}, {1.0f, 3.0f}, {3.0f, 3.0f}, {4.0f, 0.0f}}},
        {"(1;4)(2;4)(3;4)", {{3.0f, 4.0f}}},
        {"abc(1;2)x(3", {{1.0f, 2.0f}}},
        {"( 1.5; -2)(+2;3e1)", {{1.5f, -2.0f}, {2.0f, 30.0f}}},
        {"(1 ;2)(x;1)(3)(4;5)", {{4.0f, 5.0f}}},
        // Not numbers the curve can order or evaluate.
        {"(nan;1)(2;nan)(inf;3)(1;-inf)(5;6)", {{5.0f, 6.0f}}},
        {"(1;2)(" + std::string(296, '7') + ";1)(3;4)", {{1.0f, 2.0f}, {3.0f, 4.0f}}},
        // A group of 255 characters still fits.
        {"(1;" + std::string(250, '0') + "2)", {{1.0f, 2.0f}}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        EXPECT_EQ(c.expected, Parse(c.text));
    }
}

TEST(PiecewiseFunction, MaximumPointCountStopsInsertions)
{
    const cJBAutoRefCount<cQVPiecewiseFunction> function(new cQVPiecewiseFunction());
    function->Reset(2);
    function->AddPoint({5.0f, 1.0f});
    function->AddPoint({1.0f, 3.0f});
    function->AddPoint({3.0f, 9.0f});
    EXPECT_EQ((tPoints{{1.0f, 3.0f}, {5.0f, 1.0f}}), PointsOf(*function));
    EXPECT_FLOAT_EQ(2.0f, function->Evaluate(3.0f));
    function->Clear();
    function->AddPoint({3.0f, 9.0f});
    function->AddPoint({4.0f, 9.0f});
    function->AddPoint({6.0f, 9.0f});
    EXPECT_EQ(2, function->GetPointCount());
    EXPECT_EQ(kQVMonotonyConstant, function->GetMonotony());
}

TEST(PiecewiseFunction, MonotonyAndRangeOverAnInterval)
{
    const struct {
        const char* text;
        int32_t monotony;
    } cases[] = {
        {"(0;3)", kQVMonotonyConstant},
        {"(0;3)(1;2)(2;2)(3;0)", kQVMonotonyFalling},
        {"(0;0)(1;2)(2;1)", kQVMonotonyMixed},
        {"(0;2)(1;0)(2;1)", kQVMonotonyMixed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const cJBAutoRefCount<cQVPiecewiseFunction> function(new cQVPiecewiseFunction());
        function->SetFromString(c.text);
        EXPECT_EQ(c.monotony, function->GetMonotony());
    }

    const cJBAutoRefCount<cQVPiecewiseFunction> function(new cQVPiecewiseFunction());
    function->SetFromString("(0;0)(2;10)(4;-6)(6;0)");
    // The inner peak and trough count; the ends are evaluated.
    EXPECT_EQ(cIQVPiecewiseFunction::tInterval(-6.0f, 10.0f), function->GetRangeOver({1.0f, 5.0f}));
    EXPECT_EQ(cIQVPiecewiseFunction::tInterval(5.0f, 10.0f), function->GetRangeOver({1.0f, 2.5f}));
    EXPECT_EQ(cIQVPiecewiseFunction::tInterval(0.0f, 0.0f), function->GetRangeOver({-3.0f, -1.0f}));
}

TEST(PiecewiseFunction, RemoveRefNeverDestroys)
{
    cQVPiecewiseFunction* const function = new cQVPiecewiseFunction();
    function->AddRef();
    function->AddRef();
    EXPECT_EQ(1u, function->RemoveRef());
    EXPECT_EQ(0u, function->RemoveRef());
    EXPECT_EQ(0u, function->Release());
}
