#pragma once

// Helpers every saved class of the animation module shares: adopting the
// reference an out pointer carries, the bytes left in a record being read,
// and the conversion of ticks and frame numbers from floats to integers.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Persist/YXPersistStream.h"

#include <cstdint>

namespace nYXSceneDBAnim {

// Takes over the one reference that a QueryInterface or GetObject answer
// carries: the holder keeps it, the raw pointer gives its own back.
template <class T>
cJBAutoRefCount<T> AdoptReference(void* answer)
{
    T* const object = static_cast<T*>(answer);
    cJBAutoRefCount<T> held(object);
    if (object) {
        object->Release();
    }
    return held;
}

// The bytes left in the record the reader is reading, when its stream can
// tell; false when it cannot (then a count read from the data is believed
// only as far as the reads succeed).
bool RecordBytesLeft(cIYXPersistReader& reader, uint64_t& out);

// True when the reader or its stream has found the data ended or damaged.
bool ReadHasFailed(cIYXPersistReader& reader);

// The float truncated toward zero, as a frame number or a whole tick. A plain
// cast is undefined for NaN and for values beyond int32; those give 0 (NaN)
// or the nearest int32 limit, so that a damaged key tick reads as a far
// tick instead of undefined behaviour.
int32_t TruncateToInt(float value);

} // namespace nYXSceneDBAnim
