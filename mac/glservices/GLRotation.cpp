#include "mac/glservices/GLServices.h"

#include <cmath>

D3DMATRIX RotationMatrix(char axis, float angle) {
    D3DMATRIX result{};
    for (int index = 0; index < 4; ++index) {
        result.m[index][index] = 1.0f;
    }
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    switch (axis) {
    case 'X':
    case 'x':
        result.m[1][1] = c;
        result.m[1][2] = s;
        result.m[2][1] = -s;
        result.m[2][2] = c;
        break;
    case 'Y':
    case 'y':
        result.m[0][0] = c;
        result.m[0][2] = -s;
        result.m[2][0] = s;
        result.m[2][2] = c;
        break;
    case 'Z':
    case 'z':
        result.m[0][0] = c;
        result.m[0][1] = s;
        result.m[1][0] = -s;
        result.m[1][1] = c;
        break;
    default:
        break;
    }
    return result;
}
