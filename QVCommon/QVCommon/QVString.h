#pragma once

// A text loaded from a string table of the game data, by table id and index.

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/YXPersistResourceKey.h"

#include <cstdint>

// The resource type of the game's string tables and its two groups.
constexpr uint32_t kQVStringTableType = 0x2026960b;
constexpr uint32_t kQVStringGroupGame = 0x7fa7dc7c;
constexpr uint32_t kQVStringGroupInterface = 0x7f2128d7;

class cQVString : public cJBString {
public:
    cQVString(uint32_t tableId, uint32_t index, uint32_t group, uint32_t type);
    cQVString(uint32_t tableId, uint32_t index, uint32_t group, bool lookupFlag, uint32_t type);
    explicit cQVString(const cYXPersistResourceKey& key);
    // The instance holds the table id in its high 16 bits and the index in
    // its low ones.
    cQVString(uint32_t group, uint32_t instance, uint32_t type);

    // Whether the text was found.
    bool IsLoaded() const { return mLoaded; }
    const cYXPersistResourceKey& GetKey() const { return mKey; }

    // The entry's instance: (table id << 16) | index.
    static uint32_t MakeInstance(uint32_t tableId, uint32_t index) { return (tableId << 16) | (index & 0xFFFF); }

private:
    // Asks the resource manager for the text; every bullet character is
    // turned into a zero-width space of the same byte length.
    void Load();

    cYXPersistResourceKey mKey;
    bool mLoaded = false;
    bool mLookupFlag = false;
};

// The application's link to the localized texts, on cQVString.
bool QVLoadLocalizedText(uint32_t table, uint32_t index, uint32_t group, cJBString& text);
