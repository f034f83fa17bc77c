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

// Reads a stored count's worth of entries, one readEntry call each. The
// count comes from the data: the loop stops at the first read that ran past
// the data, and marks the record damaged, instead of going on for as many
// entries as a damaged count claims.
template <class ReadEntry>
void ReadCountedEntries(cIYXPersistReader& reader, uint32_t count, ReadEntry&& readEntry)
{
    for (uint32_t index = 0; index < count; ++index) {
        readEntry();
        if (ReadHasFailed(reader)) {
            reader.MarkDamaged();
            return;
        }
    }
}

// A stored reference asked for iid (Reference) or an owned object asked for
// iid (Object), held. An entry that is absent, unresolved or of the wrong
// class marks the record damaged: the owner skips it, and the resource is
// not kept.
template <class T>
cJBAutoRefCount<T> ReadRequiredReference(cIYXPersistReader& reader, uint32_t iid)
{
    void* answer = nullptr;
    reader.GetReferent(iid, &answer);
    if (!answer) {
        reader.MarkDamaged();
    }
    return AdoptReference<T>(answer);
}

template <class T>
cJBAutoRefCount<T> ReadRequiredObject(cIYXPersistReader& reader, uint32_t iid)
{
    void* answer = nullptr;
    reader.GetObject(iid, &answer);
    if (!answer) {
        reader.MarkDamaged();
    }
    return AdoptReference<T>(answer);
}

} // namespace nYXSceneDBAnim
