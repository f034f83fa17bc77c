// Piecewise-linear functions read from any text of "(x;y)" groups: the
// points read must be finite and strictly ordered by x.

#include "QV/QVMirlD/QVPiecewiseFunction.h"
#include "YXFrame/Dranny/Base/JBRefCount.h"

#include "fuzz/FuzzSupport.h"

#include <cmath>
#include <cstdint>
#include <string>

using nFuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const cJBAutoRefCount<cQVPiecewiseFunction> function(new cQVPiecewiseFunction());
    function->SetFromString(text.c_str());
    const int32_t count = function->GetPointCount();
    for (int32_t index = 0; index < count; ++index) {
        const cIQVPiecewiseFunction::tPoint point = function->GetPoint(index);
        Require(std::isfinite(point.first) && std::isfinite(point.second), "every point is finite");
        Require(index == 0 || function->GetPoint(index - 1).first < point.first, "the points rise in x");
    }
    // Evaluation and the ranges must not fault; widths far below the float
    // resolution may make their values infinite, so only the run is checked.
    for (int32_t index = 0; index < count; ++index) {
        const float x = function->GetPoint(index).first;
        function->Evaluate(x - 0.5f);
        function->Evaluate(x + 0.25f);
        function->GetRangeOver(cIQVPiecewiseFunction::tInterval(x - 1.0f, x + 1.0f));
    }
    function->GetMonotony();
    return 0;
}
