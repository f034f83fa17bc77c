#include "QV/QVMirlD/QVPiecewiseFunction.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// The parse buffer holds a group of this many characters at most, the
// parentheses included; a longer group is skipped.
constexpr size_t kCurveGroupLimit = 255;

// One number as "%f" reads it: leading white space and a sign allowed,
// then a decimal number, read in the C locale. Advances text past it.
bool CurveReadNumber(const char*& text, const char* end, float& out)
{
    while (text < end && std::isspace(static_cast<unsigned char>(*text))) {
        ++text;
    }
    if (text < end && *text == '+') {
        ++text;
        if (text < end && *text == '-') {
            return false;
        }
    }
    float value = 0.0f;
    const std::from_chars_result read = std::from_chars(text, end, value, std::chars_format::general);
    if (read.ec != std::errc()) {
        return false;
    }
    text = read.ptr;
    out = value;
    return true;
}

// A "(x;y)" group: both numbers, separated by exactly one ";".
bool CurveReadGroup(const char* group, size_t length, float& x, float& y)
{
    const char* text = group;
    const char* const end = group + length;
    if (text == end || *text != '(') {
        return false;
    }
    ++text;
    if (!CurveReadNumber(text, end, x) || text == end || *text != ';') {
        return false;
    }
    ++text;
    return CurveReadNumber(text, end, y);
}

} // namespace

cQVPiecewiseFunction::cQVPiecewiseFunction() = default;
cQVPiecewiseFunction::~cQVPiecewiseFunction() = default;

uint32_t cQVPiecewiseFunction::RemoveRef()
{
    if (RefCount() < 2) {
        return 0;
    }
    return Release();
}

void cQVPiecewiseFunction::Clear()
{
    mPoints.clear();
    mInverseWidths.clear();
}

void cQVPiecewiseFunction::Reset(int32_t maximum)
{
    Clear();
    mMaximum = maximum;
    if (maximum > 0) {
        mPoints.reserve(static_cast<size_t>(maximum));
        mInverseWidths.reserve(static_cast<size_t>(maximum - 1));
    }
}

void cQVPiecewiseFunction::InsertPoint(const tPoint& point)
{
    // A point that is not a finite number breaks the x order and every
    // evaluation after it.
    if (!std::isfinite(point.first) || !std::isfinite(point.second)) {
        return;
    }
    if (mMaximum >= 0 && mPoints.size() >= static_cast<size_t>(mMaximum)) {
        return;
    }
    auto place = mPoints.begin();
    for (; place != mPoints.end(); ++place) {
        if (place->first == point.first) {
            return;
        }
        if (place->first > point.first) {
            break;
        }
    }
    mPoints.insert(place, point);
}

void cQVPiecewiseFunction::RecomputeWidths()
{
    if (mPoints.size() < 2) {
        return;
    }
    const size_t widths = mPoints.size() - 1;
    if (mInverseWidths.size() < widths) {
        mInverseWidths.resize(widths);
    }
    for (size_t index = 0; index < widths; ++index) {
        mInverseWidths[index] = 1.0f / (mPoints[index + 1].first - mPoints[index].first);
    }
}

void cQVPiecewiseFunction::AddPoint(const tPoint& point)
{
    InsertPoint(point);
    RecomputeWidths();
}

void cQVPiecewiseFunction::SetFromString(const char* text)
{
    if (text) {
        const char* cursor = text;
        for (;;) {
            const char* const open = std::strchr(cursor, '(');
            if (!open) {
                break;
            }
            const char* const close = std::strchr(open, ')');
            if (!close) {
                break;
            }
            const size_t length = static_cast<size_t>(close - open) + 1;
            float x = 0.0f;
            float y = 0.0f;
            if (length <= kCurveGroupLimit && CurveReadGroup(open, length, x, y)) {
                InsertPoint(tPoint(x, y));
            }
            cursor = close + 1;
        }
    }
    RecomputeWidths();
    if (!IsSimple()) {
        Simplify();
    }
}

bool cQVPiecewiseFunction::IsSimple() const
{
    const size_t count = mPoints.size();
    if (count < 2) {
        return true;
    }
    if (mPoints[0].second == mPoints[1].second || mPoints[count - 1].second == mPoints[count - 2].second) {
        return false;
    }
    for (size_t index = 1; index + 1 < count; ++index) {
        if (mPoints[index].second == mPoints[index - 1].second &&
            mPoints[index].second == mPoints[index + 1].second) {
            return false;
        }
    }
    return true;
}

void cQVPiecewiseFunction::Simplify()
{
    const std::vector<tPoint> points = mPoints;
    mPoints.clear();
    const size_t last = points.size() - 1;
    // The end of the leading run of equal values.
    size_t leadEnd = 0;
    while (leadEnd < last && points[leadEnd + 1].second == points[0].second) {
        ++leadEnd;
    }
    InsertPoint(points[leadEnd]);
    if (leadEnd != last) {
        // The start of the trailing run of equal values.
        size_t trailStart = last;
        while (trailStart > 0 && points[trailStart - 1].second == points[last].second) {
            --trailStart;
        }
        InsertPoint(points[trailStart]);
        float kept = points[leadEnd].second;
        for (size_t index = leadEnd + 1; index < trailStart; ++index) {
            const float value = points[index].second;
            if (value == kept && value == points[index + 1].second) {
                continue;
            }
            InsertPoint(points[index]);
            kept = value;
        }
    }
    RecomputeWidths();
}

int32_t cQVPiecewiseFunction::GetMonotony()
{
    if (mPoints.empty()) {
        return kQVMonotonyEmpty;
    }
    bool rising = false;
    bool falling = false;
    for (size_t index = 1; index < mPoints.size(); ++index) {
        const float before = mPoints[index - 1].second;
        const float after = mPoints[index].second;
        if (after > before) {
            if (falling) {
                return kQVMonotonyMixed;
            }
            rising = true;
        } else if (after < before) {
            if (rising) {
                return kQVMonotonyMixed;
            }
            falling = true;
        }
    }
    return rising ? kQVMonotonyRising : falling ? kQVMonotonyFalling : kQVMonotonyConstant;
}

float cQVPiecewiseFunction::Evaluate(float x)
{
    if (mPoints.empty()) {
        return 0.0f;
    }
    // The last point strictly left of x: a point at exactly x is reached
    // from its left segment.
    size_t below = mPoints.size();
    while (below > 0 && !(mPoints[below - 1].first < x)) {
        --below;
    }
    if (below == 0) {
        return mPoints.front().second;
    }
    const size_t base = below - 1;
    if (base + 1 == mPoints.size()) {
        return mPoints[base].second;
    }
    const tPoint& left = mPoints[base];
    return left.second + (x - left.first) * mInverseWidths[base] * (mPoints[base + 1].second - left.second);
}

int32_t cQVPiecewiseFunction::GetPointCount()
{
    return static_cast<int32_t>(mPoints.size());
}

cIQVPiecewiseFunction::tPoint cQVPiecewiseFunction::GetPoint(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= mPoints.size()) {
        return tPoint(0.0f, 0.0f);
    }
    return mPoints[static_cast<size_t>(index)];
}

cIQVPiecewiseFunction::tInterval cQVPiecewiseFunction::GetDomain()
{
    if (mPoints.empty()) {
        return tInterval(1.0f, 0.0f);
    }
    const float first = mPoints.front().first;
    const float last = mPoints.back().first;
    return tInterval(std::min(first, last), std::max(first, last));
}

cIQVPiecewiseFunction::tInterval cQVPiecewiseFunction::GetRange()
{
    if (mPoints.empty()) {
        return tInterval(1.0f, 0.0f);
    }
    tInterval range(mPoints.front().second, mPoints.front().second);
    for (const tPoint& point : mPoints) {
        range.first = std::min(range.first, point.second);
        range.second = std::max(range.second, point.second);
    }
    return range;
}

int32_t cQVPiecewiseFunction::SegmentOf(float x) const
{
    int32_t segment = -1;
    for (size_t index = 0; index < mPoints.size() && !(mPoints[index].first > x); ++index) {
        segment = static_cast<int32_t>(index);
    }
    return segment;
}

cIQVPiecewiseFunction::tInterval cQVPiecewiseFunction::GetRangeOver(const tInterval& span)
{
    if (mPoints.empty()) {
        return tInterval(1.0f, 0.0f);
    }
    const float atStart = Evaluate(span.first);
    const float atEnd = Evaluate(span.second);
    tInterval range(std::min(atStart, atEnd), std::max(atStart, atEnd));
    const int32_t last = SegmentOf(span.second);
    for (int32_t index = SegmentOf(span.first) + 1; index <= last; ++index) {
        const float value = mPoints[static_cast<size_t>(index)].second;
        range.first = std::min(range.first, value);
        range.second = std::max(range.second, value);
    }
    return range;
}
