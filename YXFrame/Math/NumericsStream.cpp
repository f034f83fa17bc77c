#include "YXFrame/Math/NumericsStream.h"

namespace nYXNumerics {

namespace {

float ReadFloat(cIYXIStream& stream)
{
    float value = 0.0f;
    if (!stream.GetFloat32(value))
        value = 0.0f;
    return value;
}

} // namespace

cIYXOStream& operator<<(cIYXOStream& stream, const cQuaternion<cTypeTraits<float>>& q)
{
    stream.SetFloat32(q.x);
    stream.SetFloat32(q.y);
    stream.SetFloat32(q.z);
    stream.SetFloat32(q.w);
    return stream;
}

cIYXIStream& operator>>(cIYXIStream& stream, cQuaternion<cTypeTraits<float>>& q)
{
    q.x = ReadFloat(stream);
    q.y = ReadFloat(stream);
    q.z = ReadFloat(stream);
    q.w = ReadFloat(stream);
    return stream;
}

cIYXOStream& operator<<(cIYXOStream& stream, const cSqMatrix<3, cTypeTraits<float>>& m)
{
    for (unsigned row = 0; row < 3; ++row)
        for (unsigned column = 0; column < 3; ++column)
            stream.SetFloat32(m(row, column));
    return stream;
}

cIYXIStream& operator>>(cIYXIStream& stream, cSqMatrix<3, cTypeTraits<float>>& m)
{
    for (unsigned row = 0; row < 3; ++row)
        for (unsigned column = 0; column < 3; ++column)
            m(row, column) = ReadFloat(stream);
    return stream;
}

} // namespace nYXNumerics
