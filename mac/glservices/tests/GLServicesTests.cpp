#include "mac/glservices/GLServices.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

D3DVECTOR TransformRow(const D3DVECTOR& v, const D3DMATRIX& m) {
    return D3DVECTOR{v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0],
                     v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
                     v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
}

} // namespace

TEST(GLRotation, RowVectorsTurnAboutEachAxis) {
    const float quarter = 1.5707963f;
    struct {
        char axis;
        D3DVECTOR in;
        D3DVECTOR out;
    } const cases[] = {
        {'y', {1, 0, 0}, {0, 0, -1}},
        {'Y', {0, 0, 1}, {1, 0, 0}},
        {'x', {0, 1, 0}, {0, 0, 1}},
        {'z', {1, 0, 0}, {0, 1, 0}},
        // Any other axis leaves vectors as they are.
        {'w', {1, 2, 3}, {1, 2, 3}},
    };
    for (const auto& entry : cases) {
        const D3DMATRIX m = RotationMatrix(entry.axis, quarter);
        const D3DVECTOR out = TransformRow(entry.in, m);
        EXPECT_NEAR(out.x, entry.out.x, 1e-6) << entry.axis;
        EXPECT_NEAR(out.y, entry.out.y, 1e-6) << entry.axis;
        EXPECT_NEAR(out.z, entry.out.z, 1e-6) << entry.axis;
        EXPECT_EQ(m.m[3][3], 1.0f);
        EXPECT_EQ(m.m[3][0], 0.0f);
    }
}
