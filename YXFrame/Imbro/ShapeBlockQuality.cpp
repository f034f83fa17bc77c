// The high-quality block encoder: single-colour tables, a cluster fit of
// the block's colours along their principal axis with least-squares end
// colours, a search of the quantised end colours against the palette the
// decoder builds, and a least-squares fit of interpolated alpha.

#include "YXFrame/Imbro/ShapeBlocks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr float kQualityWeights[3] = {0.3f, 0.4f, 0.3f}; // red, green, blue

struct tQualityPixel {
    float rgb[3];
    int position;
};

// Channel widths of an endpoint: red, green, blue.
struct tQualityGrid {
    int bits[3];
};

uint32_t QualityExpand(uint32_t value, int bits)
{
    const uint32_t top = (1u << bits) - 1;
    return (value * 255 + (top + 1) / 2) / top;
}

uint32_t QualityPack(const uint32_t* q, bool is1555)
{
    if (is1555) {
        return q[0] | (q[1] << 5) | (q[2] << 10);
    }
    return (q[0] << 11) | (q[1] << 5) | q[2];
}

// The four palette entries (red, green, blue) the decoder builds from two
// packed endpoints, with the number of usable entries.
int QualityPalette(const uint32_t* q0, const uint32_t* q1, const tQualityGrid& grid, bool is1555, float palette[4][3])
{
    const uint32_t c0 = QualityPack(q0, is1555);
    const uint32_t c1 = QualityPack(q1, is1555);
    for (int channel = 0; channel < 3; ++channel) {
        const uint32_t a = QualityExpand(q0[channel], grid.bits[channel]);
        const uint32_t b = QualityExpand(q1[channel], grid.bits[channel]);
        palette[0][channel] = float(a);
        palette[1][channel] = float(b);
        if (c1 < c0) {
            palette[2][channel] = float((5 * a + 3 * b) >> 3);
            palette[3][channel] = float((3 * a + 5 * b) >> 3);
        } else {
            palette[2][channel] = float((a + b) >> 1);
            palette[3][channel] = 0.0f;
        }
    }
    return c1 < c0 ? 4 : 3;
}

float QualityDistance(const float* a, const float* b)
{
    float sum = 0.0f;
    for (int channel = 0; channel < 3; ++channel) {
        const float d = (a[channel] - b[channel]) * kQualityWeights[channel];
        sum += d * d;
    }
    return sum;
}

// Error of the pixels against the palette of two quantised endpoints, each
// pixel taking its nearest usable entry.
float QualityError(const std::vector<tQualityPixel>& pixels, const uint32_t* q0, const uint32_t* q1,
                   const tQualityGrid& grid, bool is1555, uint8_t* indices)
{
    float palette[4][3];
    const int usable = QualityPalette(q0, q1, grid, is1555, palette);
    float total = 0.0f;
    for (const tQualityPixel& pixel : pixels) {
        int best = 0;
        float bestDistance = QualityDistance(pixel.rgb, palette[0]);
        for (int entry = 1; entry < usable; ++entry) {
            const float distance = QualityDistance(pixel.rgb, palette[entry]);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = entry;
            }
        }
        if (indices != nullptr) {
            indices[pixel.position] = uint8_t(best);
        }
        total += bestDistance;
    }
    return total;
}

// Solves the end colours of a split by least squares: each pixel is the
// blend (1 - t) a + t b of its cluster's weight t.
bool QualitySolveEnds(const std::vector<tQualityPixel>& ordered, const std::vector<float>& blend, float* a, float* b)
{
    double alpha2 = 0;
    double beta2 = 0;
    double alphaBeta = 0;
    double alphaX[3] = {0, 0, 0};
    double betaX[3] = {0, 0, 0};
    for (size_t i = 0; i < ordered.size(); ++i) {
        const double t = blend[i];
        const double s = 1.0 - t;
        alpha2 += s * s;
        beta2 += t * t;
        alphaBeta += s * t;
        for (int channel = 0; channel < 3; ++channel) {
            alphaX[channel] += s * ordered[i].rgb[channel];
            betaX[channel] += t * ordered[i].rgb[channel];
        }
    }
    const double determinant = alpha2 * beta2 - alphaBeta * alphaBeta;
    if (std::fabs(determinant) < 1e-9) {
        return false;
    }
    for (int channel = 0; channel < 3; ++channel) {
        a[channel] = float((alphaX[channel] * beta2 - betaX[channel] * alphaBeta) / determinant);
        b[channel] = float((betaX[channel] * alpha2 - alphaX[channel] * alphaBeta) / determinant);
    }
    return true;
}

void QualityAxis(const std::vector<tQualityPixel>& pixels, float* axis)
{
    float mean[3] = {0, 0, 0};
    for (const tQualityPixel& pixel : pixels) {
        for (int channel = 0; channel < 3; ++channel) {
            mean[channel] += pixel.rgb[channel] * kQualityWeights[channel];
        }
    }
    for (float& value : mean) {
        value /= float(pixels.size());
    }
    double covariance[3][3] = {};
    for (const tQualityPixel& pixel : pixels) {
        double d[3];
        for (int channel = 0; channel < 3; ++channel) {
            d[channel] = pixel.rgb[channel] * kQualityWeights[channel] - mean[channel];
        }
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                covariance[i][j] += d[i] * d[j];
            }
        }
    }
    double v[3] = {1.0, 1.0, 1.0};
    for (int round = 0; round < 12; ++round) {
        double next[3] = {};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                next[i] += covariance[i][j] * v[j];
            }
        }
        const double length = std::sqrt(next[0] * next[0] + next[1] * next[1] + next[2] * next[2]);
        if (length < 1e-12) {
            break;
        }
        for (int i = 0; i < 3; ++i) {
            v[i] = next[i] / length;
        }
    }
    for (int channel = 0; channel < 3; ++channel) {
        axis[channel] = float(v[channel]) * kQualityWeights[channel];
    }
}

// The cluster fit: the end colours of the best split of the pixels, ordered
// along the principal axis, into 3 or 4 consecutive clusters.
void QualityClusterFit(std::vector<tQualityPixel> pixels, bool fourColours, float* a, float* b)
{
    float axis[3];
    QualityAxis(pixels, axis);
    std::sort(pixels.begin(), pixels.end(), [&](const tQualityPixel& left, const tQualityPixel& right) {
        float l = 0;
        float r = 0;
        for (int channel = 0; channel < 3; ++channel) {
            l += left.rgb[channel] * axis[channel];
            r += right.rgb[channel] * axis[channel];
        }
        return l < r;
    });
    const size_t count = pixels.size();
    float bestError = -1.0f;
    std::vector<float> blend(count);
    auto trySplit = [&](size_t first, size_t second, size_t third) {
        // Clusters [0, first) end a, [first, second) 1/3 (or 1/2), [second,
        // third) 2/3, [third, count) end b.
        for (size_t i = 0; i < count; ++i) {
            if (i < first) {
                blend[i] = 0.0f;
            } else if (i < second) {
                blend[i] = fourColours ? 1.0f / 3.0f : 0.5f;
            } else if (i < third) {
                blend[i] = 2.0f / 3.0f;
            } else {
                blend[i] = 1.0f;
            }
        }
        float endA[3];
        float endB[3];
        if (!QualitySolveEnds(pixels, blend, endA, endB)) {
            return;
        }
        float error = 0.0f;
        for (size_t i = 0; i < count; ++i) {
            float fitted[3];
            for (int channel = 0; channel < 3; ++channel) {
                fitted[channel] = endA[channel] * (1.0f - blend[i]) + endB[channel] * blend[i];
            }
            error += QualityDistance(pixels[i].rgb, fitted);
        }
        if (bestError < 0.0f || error < bestError) {
            bestError = error;
            std::memcpy(a, endA, sizeof endA);
            std::memcpy(b, endB, sizeof endB);
        }
    };
    for (size_t first = 0; first <= count; ++first) {
        for (size_t second = first; second <= count; ++second) {
            if (fourColours) {
                for (size_t third = second; third <= count; ++third) {
                    trySplit(first, second, third);
                }
            } else {
                trySplit(first, second, second);
            }
        }
    }
    if (bestError < 0.0f) {
        std::memcpy(a, pixels.front().rgb, sizeof(float) * 3);
        std::memcpy(b, pixels.back().rgb, sizeof(float) * 3);
    }
    // End colours outside the block's range are clamped to it.
    for (int channel = 0; channel < 3; ++channel) {
        float low = 255.0f;
        float high = 0.0f;
        for (const tQualityPixel& pixel : pixels) {
            low = std::min(low, pixel.rgb[channel]);
            high = std::max(high, pixel.rgb[channel]);
        }
        a[channel] = std::min(high, std::max(low, a[channel]));
        b[channel] = std::min(high, std::max(low, b[channel]));
    }
}

// Tries each end channel rounded down and up to its grid; keeps the pair of
// least error with the palette mode allowed.
float QualityQuantise(const std::vector<tQualityPixel>& pixels, const float* a, const float* b,
                      const tQualityGrid& grid, bool is1555, bool allowFour, uint32_t* bestQ0, uint32_t* bestQ1)
{
    uint32_t low[2][3];
    uint32_t high[2][3];
    const float* ends[2] = {a, b};
    for (int end = 0; end < 2; ++end) {
        for (int channel = 0; channel < 3; ++channel) {
            const float top = float((1 << grid.bits[channel]) - 1);
            const float scaled = std::min(top, std::max(0.0f, ends[end][channel] * top / 255.0f));
            low[end][channel] = uint32_t(std::floor(scaled));
            high[end][channel] = uint32_t(std::ceil(scaled));
        }
    }
    float bestError = -1.0f;
    for (int combination = 0; combination < 64; ++combination) {
        uint32_t q[2][3];
        for (int end = 0; end < 2; ++end) {
            for (int channel = 0; channel < 3; ++channel) {
                const bool up = ((combination >> (end * 3 + channel)) & 1) != 0;
                q[end][channel] = up ? high[end][channel] : low[end][channel];
            }
        }
        // Order the ends for the palette mode tried: four colours want
        // c0 > c1, three colours c0 <= c1.
        for (int mode = 0; mode < 2; ++mode) {
            const bool four = mode == 0;
            if (four && !allowFour) {
                continue;
            }
            uint32_t* first = q[0];
            uint32_t* second = q[1];
            const uint32_t c0 = QualityPack(first, is1555);
            const uint32_t c1 = QualityPack(second, is1555);
            if (four ? c0 < c1 : c0 > c1) {
                std::swap(first, second);
            }
            if (four && c0 == c1) {
                continue;
            }
            const float error = QualityError(pixels, first, second, grid, is1555, nullptr);
            if (bestError < 0.0f || error < bestError) {
                bestError = error;
                std::memcpy(bestQ0, first, sizeof(uint32_t) * 3);
                std::memcpy(bestQ1, second, sizeof(uint32_t) * 3);
            }
        }
    }
    return bestError;
}

void QualityColourBlock(uint8_t* destination, const uint8_t* block, int insideWidth, int insideHeight,
                        int32_t alphaRequest)
{
    const bool is1555 = (alphaRequest & kBlockRequest1555) != 0;
    const bool swapped = (alphaRequest & kBlockRequestSwapped) != 0 &&
                         (alphaRequest & (kBlockAlphaExplicit | kBlockAlphaInterpolated)) == 0;
    const tQualityGrid grid = {{5, is1555 ? 5 : 6, 5}};
    const bool oneBit = (alphaRequest & kBlockAlphaOneBit) != 0;
    std::vector<tQualityPixel> pixels;
    int inside = 0;
    for (int y = 0; y < insideHeight; ++y) {
        for (int x = 0; x < insideWidth; ++x) {
            ++inside;
            const uint8_t* pixel = block + (y * 4 + x) * 4;
            if (oneBit && pixel[3] <= 64) {
                continue;
            }
            pixels.push_back({{float(pixel[2]), float(pixel[1]), float(pixel[0])}, y * 4 + x});
        }
    }
    uint8_t indices[16];
    std::fill(indices, indices + 16, 3);
    uint32_t q0[3] = {0, 0, 0};
    uint32_t q1[3] = {0, 0, 0};
    if (pixels.empty()) {
        block_write_colour(destination, 0, 0, indices, swapped);
        return;
    }
    // Pixels that take no part leave index 3 free: three colours then.
    const bool allowFour = int(pixels.size()) == inside;
    std::vector<tQualityPixel> distinct;
    for (const tQualityPixel& pixel : pixels) {
        const bool seen = std::any_of(distinct.begin(), distinct.end(), [&](const tQualityPixel& other) {
            return std::memcmp(other.rgb, pixel.rgb, sizeof pixel.rgb) == 0;
        });
        if (!seen) {
            distinct.push_back(pixel);
        }
    }
    float bestError = -1.0f;
    auto consider = [&](const float* a, const float* b, bool four) {
        uint32_t t0[3];
        uint32_t t1[3];
        const float error = QualityQuantise(pixels, a, b, grid, is1555, four && allowFour, t0, t1);
        if (error >= 0.0f && (bestError < 0.0f || error < bestError)) {
            bestError = error;
            std::memcpy(q0, t0, sizeof t0);
            std::memcpy(q1, t1, sizeof t1);
        }
    };
    if (distinct.size() <= 2) {
        consider(distinct.front().rgb, distinct.back().rgb, true);
        // A single colour also tries itself against a neighbour grid value
        // so that the midpoint or the one-third point can hit it exactly.
        if (distinct.size() == 1) {
            float nudged[3];
            for (int channel = 0; channel < 3; ++channel) {
                nudged[channel] = std::min(255.0f, distinct.front().rgb[channel] + 8.0f);
            }
            consider(distinct.front().rgb, nudged, true);
            for (int channel = 0; channel < 3; ++channel) {
                nudged[channel] = std::max(0.0f, distinct.front().rgb[channel] - 8.0f);
            }
            consider(distinct.front().rgb, nudged, true);
        }
    } else {
        float a[3];
        float b[3];
        if (allowFour) {
            QualityClusterFit(distinct, true, a, b);
            consider(a, b, true);
        }
        QualityClusterFit(distinct, false, a, b);
        consider(a, b, false);
    }
    QualityError(pixels, q0, q1, grid, is1555, indices);
    block_write_colour(destination, QualityPack(q0, is1555), QualityPack(q1, is1555), indices, swapped);
}

void QualityInterpolatedAlpha(uint8_t* destination, const uint8_t* block, int insideWidth, int insideHeight)
{
    std::vector<int> alphas;
    for (int y = 0; y < insideHeight; ++y) {
        for (int x = 0; x < insideWidth; ++x) {
            alphas.push_back(block[(y * 4 + x) * 4 + 3]);
        }
    }
    // Candidate end pairs: the eight-value fit over all alphas and the
    // six-value fit over the alphas strictly between 0 and 255, each
    // refined by nearest assignment and least squares.
    auto refine = [&](bool eight, uint32_t* a0, uint32_t* a1) {
        std::vector<int> values;
        for (int alpha : alphas) {
            if (eight || (alpha != 0 && alpha != 255)) {
                values.push_back(alpha);
            }
        }
        if (values.empty()) {
            *a0 = 0;
            *a1 = 255;
            return;
        }
        const int steps = eight ? 7 : 5;
        double low = *std::min_element(values.begin(), values.end());
        double high = *std::max_element(values.begin(), values.end());
        const double floorValue = low;
        const double ceilingValue = high;
        std::vector<int> assignment(values.size(), -1);
        for (int round = 0; round < 64; ++round) {
            bool changed = false;
            for (size_t i = 0; i < values.size(); ++i) {
                const double t = high > low ? (values[i] - low) / (high - low) : 0.0;
                const int step = int(std::lround(std::min(1.0, std::max(0.0, t)) * steps));
                changed = changed || step != assignment[i];
                assignment[i] = step;
            }
            if (!changed) {
                break;
            }
            double ss = 0, tt = 0, st = 0, sx = 0, tx = 0;
            for (size_t i = 0; i < values.size(); ++i) {
                const double t = double(assignment[i]) / steps;
                const double s = 1.0 - t;
                ss += s * s;
                tt += t * t;
                st += s * t;
                sx += s * values[i];
                tx += t * values[i];
            }
            const double determinant = ss * tt - st * st;
            if (std::fabs(determinant) < 1e-9) {
                break;
            }
            low = std::min(ceilingValue, std::max(floorValue, (sx * tt - tx * st) / determinant));
            high = std::min(ceilingValue, std::max(floorValue, (tx * ss - sx * st) / determinant));
        }
        const uint32_t lowByte = uint32_t(std::lround(low));
        const uint32_t highByte = uint32_t(std::lround(high));
        if (eight) {
            *a0 = std::max(lowByte, highByte);
            *a1 = std::min(lowByte, highByte);
        } else {
            *a0 = std::min(lowByte, highByte);
            *a1 = std::max(lowByte, highByte);
        }
    };
    uint32_t bestA0 = 0;
    uint32_t bestA1 = 0;
    int64_t bestError = -1;
    uint64_t bestBits = 0;
    for (int mode = 0; mode < 2; ++mode) {
        uint32_t a0 = 0;
        uint32_t a1 = 0;
        refine(mode == 0, &a0, &a1);
        uint32_t palette[8];
        block_alpha_palette(a0, a1, palette);
        int64_t error = 0;
        uint64_t bits = 0;
        for (int pixel = 0; pixel < 16; ++pixel) {
            const int x = pixel & 3;
            const int y = pixel >> 2;
            if (x >= insideWidth || y >= insideHeight) {
                continue;
            }
            const int alpha = block[pixel * 4 + 3];
            int chosen = 0;
            int nearest = 1 << 20;
            for (int entry = 0; entry < 8; ++entry) {
                const int distance = std::abs(alpha - int(palette[entry]));
                if (distance < nearest) {
                    nearest = distance;
                    chosen = entry;
                }
            }
            error += int64_t(nearest) * nearest;
            bits |= uint64_t(chosen) << (3 * pixel);
        }
        if (bestError < 0 || error < bestError) {
            bestError = error;
            bestA0 = a0;
            bestA1 = a1;
            bestBits = bits;
        }
    }
    destination[0] = uint8_t(bestA0);
    destination[1] = uint8_t(bestA1);
    for (int i = 0; i < 6; ++i) {
        destination[2 + i] = uint8_t(bestBits >> (8 * i));
    }
}

} // namespace

size_t block_encode_quality(uint8_t* destination, const uint8_t* blocks, int32_t width, int32_t height,
                            int32_t alphaRequest)
{
    const int32_t across = (width + 3) / 4;
    const int32_t down = (height + 3) / 4;
    block_write_header(destination, uint64_t(across) * uint64_t(down), alphaRequest);
    const bool explicitAlpha = (alphaRequest & kBlockAlphaExplicit) != 0;
    const bool interpolatedAlpha = !explicitAlpha && (alphaRequest & kBlockAlphaInterpolated) != 0;
    uint8_t* out = destination + 8;
    for (int32_t by = 0; by < down; ++by) {
        for (int32_t bx = 0; bx < across; ++bx) {
            const uint8_t* block = blocks + (uint64_t(by) * uint64_t(across) + uint64_t(bx)) * 64;
            const int insideWidth = std::min(4, width - bx * 4);
            const int insideHeight = std::min(4, height - by * 4);
            if (explicitAlpha) {
                block_write_explicit_alpha(out, block, insideWidth, insideHeight);
                out += 8;
            } else if (interpolatedAlpha) {
                QualityInterpolatedAlpha(out, block, insideWidth, insideHeight);
                out += 8;
            }
            QualityColourBlock(out, block, insideWidth, insideHeight, alphaRequest);
            out += 8;
        }
    }
    return size_t(out - destination);
}
