#include "QV/QVWorld/WorldArrays.h"

namespace nQVWorld {

bool WriteWorldRecordHeader(cIYXOStream& stream, uint32_t classId, uint32_t version, const char* name)
{
    bool written = stream.SetUint32(classId);
    written = stream.SetUint32(version) && written;
    return stream.SetString(name) && written;
}

bool ReadWorldRecordHeader(cIYXIStream& stream, uint32_t classId, uint32_t version)
{
    uint32_t storedClass = 0;
    uint32_t storedVersion = 0;
    if (!stream.GetUint32(storedClass) || storedClass != classId) {
        return false;
    }
    if (!stream.GetUint32(storedVersion) || storedVersion != version) {
        return false;
    }
    cJBString name;
    return stream.GetYXString(name) && !stream.HasError();
}

bool ReadWorldArraySizes(cIYXIStream& stream, int32_t* sizes, int count, int64_t& elementCount)
{
    elementCount = 1;
    for (int index = 0; index < count; ++index) {
        if (!stream.GetSint32(sizes[index]) || sizes[index] < 0) {
            return false;
        }
        elementCount *= sizes[index];
        // Each size is below 2^31, so the product of the ones so far never
        // leaves 64 bits before it is tested.
        if (elementCount > INT32_MAX) {
            return false;
        }
    }
    return !stream.HasError();
}

} // namespace nQVWorld
