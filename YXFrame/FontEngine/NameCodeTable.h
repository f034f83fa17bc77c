#pragma once

// An open-addressing table from 16-bit codes, or from glyph names, to 16-bit
// values: how the charstring font readers find glyphs by code or by name.

#include "YXFrame/FontEngine/FontMemory.h"

#include <cstdint>

namespace nYXFontEngine {

// Whether the name belongs to the slot's key (the owner knows the names).
using NameMatchFn = bool (*)(void* context, const char* name, int16_t key);

struct NameCodeSlot {
    int16_t key;
    int16_t value;  // key and value both -1: empty
};

// Names that have no key of their own, searched after a miss by name.
struct NameCodeExtra {
    const char* name;
    int16_t value;
};

struct NameCodeTable {
    FontMemory* memory;
    int32_t lastSlot;  // where the last probe ended
    int32_t count;
    int32_t expected;
    int32_t size;
    NameMatchFn nameMatchFn;
    void* nameMatchContext;
    NameCodeSlot* slots;
    NameCodeExtra* extra;  // filled by the table's owner; null at creation
    int32_t extraCapacity;
    int32_t extraCount;
};

// A table sized for the expected number of keys; it never grows. Raises
// 10025 for a negative or unreasonably large expected count.
NameCodeTable* CreateNameCodeTable(FontMemory* memory, int32_t expected, NameMatchFn nameMatchFn,
                                   void* context);
// Null is ignored.
void DestroyNameCodeTable(NameCodeTable* table);

bool FindByCode(NameCodeTable* table, int32_t code, int16_t* valueOut);
bool FindByName(NameCodeTable* table, const char* name, int16_t* valueOut);
// Replaces the value of a key already there (looked up by name when a name
// is given, else by code), else stores the key. At least one slot always
// stays empty so that every probe ends: an insert that would fill the last
// empty slot raises 10025.
void InsertNameOrCode(NameCodeTable* table, int16_t key, int16_t value, const char* name);

}  // namespace nYXFontEngine
