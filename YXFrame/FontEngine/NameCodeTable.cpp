#include "YXFrame/FontEngine/NameCodeTable.h"

#include <cstring>

namespace nYXFontEngine {

namespace {

// Far beyond the 65,536 glyphs a font can have; keeps the size arithmetic
// in range.
constexpr int32_t kMaxExpectedKeys = 0x100000;

bool IsEmptySlot(const NameCodeSlot& slot)
{
    return slot.key == -1 && slot.value == -1;
}

bool SizeIsUsable(int32_t size)
{
    if (size % 3 == 0 || size % 5 == 0 || size % 7 == 0) {
        return false;
    }
    if (size > 11 && size % 11 == 0) {
        return false;
    }
    return !(size > 13 && size % 13 == 0);
}

// Probes from start one slot at a time until an empty slot or a match,
// looking at no more than every slot once. Leaves lastSlot on the slot the
// probe ended on and answers whether that slot matched.
template <typename Matches>
bool Probe(NameCodeTable* table, int32_t start, Matches&& matches)
{
    int32_t slot = start;
    for (int32_t tries = 0; tries < table->size; ++tries) {
        table->lastSlot = slot;
        const NameCodeSlot& entry = table->slots[slot];
        if (IsEmptySlot(entry)) {
            return false;
        }
        if (matches(entry)) {
            return true;
        }
        slot = (slot + 1) % table->size;
    }
    table->lastSlot = -1;
    return false;
}

bool ProbeCode(NameCodeTable* table, int32_t code)
{
    const int16_t key = int16_t(uint16_t(uint32_t(code) & 0xFFFF));
    return Probe(table, int32_t(uint16_t(key)) % table->size,
                 [key](const NameCodeSlot& entry) { return entry.key == key; });
}

bool ProbeName(NameCodeTable* table, const char* name)
{
    int32_t hash = 0;
    for (const unsigned char* byte = reinterpret_cast<const unsigned char*>(name); *byte != 0; ++byte) {
        hash = int32_t((int64_t(hash) * 256 + *byte) % table->size);
    }
    return Probe(table, hash, [table, name](const NameCodeSlot& entry) {
        return table->nameMatchFn(table->nameMatchContext, name, entry.key);
    });
}

NameCodeExtra* FindExtra(NameCodeTable* table, const char* name)
{
    for (int32_t index = 0; index < table->extraCount; ++index) {
        if (std::strcmp(table->extra[index].name, name) == 0) {
            return &table->extra[index];
        }
    }
    return nullptr;
}

}  // namespace

NameCodeTable* CreateNameCodeTable(FontMemory* memory, int32_t expected, NameMatchFn nameMatchFn,
                                   void* context)
{
    if (expected < 0 || expected > kMaxExpectedKeys) {
        RaiseFontError(memory, kFontErrorBadFont);
    }
    int32_t size = ((expected + (2 * expected + 3) / 3) & ~1) + 5;
    while (!SizeIsUsable(size)) {
        size += 2;
    }
    NameCodeTable* table = static_cast<NameCodeTable*>(FontAlloc(memory, sizeof(NameCodeTable)));
    std::memset(table, 0, sizeof(NameCodeTable));
    table->memory = memory;
    table->expected = expected;
    table->size = size;
    table->nameMatchFn = nameMatchFn;
    table->nameMatchContext = context;
    table->extraCapacity = 256;
    table->slots = static_cast<NameCodeSlot*>(FontAlloc(memory, uint32_t(size) * sizeof(NameCodeSlot)));
    for (int32_t slot = 0; slot < size; ++slot) {
        table->slots[slot] = NameCodeSlot{-1, -1};
    }
    return table;
}

void DestroyNameCodeTable(NameCodeTable* table)
{
    if (table == nullptr) {
        return;
    }
    FontMemory* memory = table->memory;
    FontFree(memory, table->extra);
    FontFree(memory, table->slots);
    FontFree(memory, table);
}

bool FindByCode(NameCodeTable* table, int32_t code, int16_t* valueOut)
{
    if (!ProbeCode(table, code)) {
        return false;
    }
    *valueOut = table->slots[table->lastSlot].value;
    return true;
}

bool FindByName(NameCodeTable* table, const char* name, int16_t* valueOut)
{
    if (ProbeName(table, name)) {
        *valueOut = table->slots[table->lastSlot].value;
        return true;
    }
    const NameCodeExtra* extra = FindExtra(table, name);
    if (extra == nullptr) {
        return false;
    }
    *valueOut = extra->value;
    return true;
}

void InsertNameOrCode(NameCodeTable* table, int16_t key, int16_t value, const char* name)
{
    const bool found = name != nullptr ? ProbeName(table, name) : ProbeCode(table, key);
    if (found) {
        table->slots[table->lastSlot].value = value;
        return;
    }
    if (name != nullptr) {
        NameCodeExtra* extra = FindExtra(table, name);
        if (extra != nullptr) {
            extra->value = value;
            return;
        }
    }
    if (table->lastSlot < 0 || table->count + 1 >= table->size) {
        RaiseFontError(table->memory, kFontErrorBadFont);
    }
    table->slots[table->lastSlot] = NameCodeSlot{key, value};
    ++table->count;
}

}  // namespace nYXFontEngine
