#pragma once

// The numeric field types of the serial records, listed once. Each entry is
// the name the typed accessors carry (ReadUint8, WriteFloat64, ...) and the
// C++ type they read and write. Every layer that answers one accessor per
// field type (the serial record itself, the binary token serialiser, the
// token fields) expands this list with a macro of its own, so the layers
// cannot disagree about which types exist or which name goes with which
// type.

#include <cstdint>

#define YX_SERIAL_NUMERIC_FIELDS(FIELD) \
    FIELD(Uint8, uint8_t)               \
    FIELD(Sint8, int8_t)                \
    FIELD(Uint16, uint16_t)             \
    FIELD(Sint16, int16_t)              \
    FIELD(Uint32, uint32_t)             \
    FIELD(Sint32, int32_t)              \
    FIELD(Uint64, uint64_t)             \
    FIELD(Sint64, int64_t)              \
    FIELD(Float32, float)               \
    FIELD(Float64, double)
