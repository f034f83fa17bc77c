#pragma once

// A piecewise-linear function of one float variable given by points sorted
// by strictly increasing x: evaluated by linear interpolation between
// neighbouring points and clamped to the first and last point's value
// outside them. Read from texts of "(x;y)" groups (motive curves, scoring
// curves and the like), simplified when read, and asked for its domain,
// range and monotony.

#include "YXFrame/Dranny/Base/JBUnknownT.h"

#include <cstdint>
#include <utility>
#include <vector>

constexpr uint32_t kIID_cIQVPiecewiseFunction = 0x1b5a2143;

// GetMonotony answers.
enum eQVMonotony : int32_t {
    kQVMonotonyEmpty = 0,
    kQVMonotonyConstant = 1,
    kQVMonotonyRising = 2,
    kQVMonotonyFalling = 3,
    kQVMonotonyMixed = 4,
};

class cIQVPiecewiseFunction : public cIYXUnknown {
public:
    typedef std::pair<float, float> tPoint;
    // (min, max); (1, 0) stands for an empty interval.
    typedef std::pair<float, float> tInterval;

    // Removes the points; the maximum point count stays.
    virtual void Clear() = 0;
    // Clear, then a maximum point count (-1: unlimited).
    virtual void Reset(int32_t maximum) = 0;
    virtual void AddPoint(const tPoint& point) = 0;
    virtual void SetFromString(const char* text) = 0;
    virtual int32_t GetMonotony() = 0;
    virtual float Evaluate(float x) = 0;
    virtual int32_t GetPointCount() = 0;
    // (0, 0) at or past the count.
    virtual tPoint GetPoint(int32_t index) = 0;
    virtual tInterval GetDomain() = 0;
    virtual tInterval GetRange() = 0;
    // The smallest and largest value over [x0, x1].
    virtual tInterval GetRangeOver(const tInterval& span) = 0;

protected:
    ~cIQVPiecewiseFunction() = default;
};

JB_INTERFACE_ID(cIQVPiecewiseFunction);

class cQVPiecewiseFunction : public cJBUnknownT<cJBCountPlain, cIQVPiecewiseFunction> {
public:
    cQVPiecewiseFunction();
    virtual ~cQVPiecewiseFunction();

    void Clear() override;
    void Reset(int32_t maximum) override;
    void AddPoint(const tPoint& point) override;
    // Every "(x;y)" group read in the C locale; groups that do not hold two
    // finite numbers are skipped; an unclosed group ends the text.
    void SetFromString(const char* text) override;
    int32_t GetMonotony() override;
    // The motive curve replaces the evaluation.
    float Evaluate(float x) override;
    int32_t GetPointCount() override;
    tPoint GetPoint(int32_t index) override;
    tInterval GetDomain() override;
    tInterval GetRange() override;
    tInterval GetRangeOver(const tInterval& span) override;

    // Drops a reference without ever destroying: answers the count left, or
    // 0 when at most one was held.
    uint32_t RemoveRef();

protected:
    const std::vector<tPoint>& Points() const { return mPoints; }
    const std::vector<float>& InverseWidths() const { return mInverseWidths; }

private:
    void InsertPoint(const tPoint& point);
    void RecomputeWidths();
    bool IsSimple() const;
    void Simplify();
    // The index of the last point whose x is not above x; -1 below the first.
    int32_t SegmentOf(float x) const;

    std::vector<tPoint> mPoints;
    // Only grows; entries past the point count - 1 are never read.
    std::vector<float> mInverseWidths;
    int32_t mMaximum = -1;
};
