#pragma once

// The registry service: an in-memory store of (key, name, value) text
// triples grouped by key. The application's configuration loaders copy whole
// sections of the configuration into it while the program starts, and
// components read back the entries of their key. Nothing is written to disk.
//
// An entry travels as one text: key + "://" + name + "/" + value. The name
// ends at the first "/" after the "://"; the value runs to the end of the
// text, so values may be paths. Keys compare byte for byte (case matters);
// entries of one key keep the order they were added in, and nothing is ever
// replaced.
//
// No lock: entries are added during start-up and only read afterwards.

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/YXSystemService.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>

constexpr uint32_t kIID_cIYXRegistry = 0xa237613c;
constexpr uint32_t kServiceID_cYXRegistry = 0x25076b9e;
constexpr int32_t kServicePriority_cYXRegistry = 10000010;

// Called with copies of an entry's name and value; the answer is not looked
// at.
typedef bool (*tYXRegistryEnumCallback)(cIYXString& name, cIYXString& value, void* context);

class cIYXRegistry : public cIYXUnknown {
public:
    // Parses the entry text and stores the triple behind the entries of its
    // key.
    virtual bool AddEntry(const cIYXString& entry) = 0;
    // Removes the oldest entry stored under the empty key, if there is one;
    // the argument is not used. True.
    virtual bool RemoveUnkeyedEntry(const cIYXString* entry) = 0;
    // The value of the first entry of the key with that name (names compare
    // byte for byte). False for a null key or when there is none.
    virtual bool GetValue(const char* key, const cIYXString& name, cIYXString& value) = 0;
    // The entry text for the triple, into out; stores nothing. False, out
    // untouched, for a null key.
    virtual bool MakeEntry(const char* key, const cIYXString& name, const cIYXString& value, cIYXString& out) = 0;
    // Calls back once for every entry of the key, oldest first. True, also
    // for a key without entries; false, calling nothing, for a null callback
    // or context.
    virtual bool EnumEntries(const char* key, tYXRegistryEnumCallback callback, void* context) = 0;

protected:
    ~cIYXRegistry() = default;
};

JB_INTERFACE_ID(cIYXRegistry);

class cYXRegistry : public cJBUnknownT<cJBCountOf<cJBSystemService>, cIYXRegistry> {
public:
    cYXRegistry();
    ~cYXRegistry() override;

    // False, storing nothing, for a text without "://" or without the "/"
    // that ends the name.
    bool AddEntry(const cIYXString& entry) override;
    bool RemoveUnkeyedEntry(const cIYXString* entry) override;
    bool GetValue(const char* key, const cIYXString& name, cIYXString& value) override;
    bool MakeEntry(const char* key, const cIYXString& name, const cIYXString& value, cIYXString& out) override;
    bool EnumEntries(const char* key, tYXRegistryEnumCallback callback, void* context) override;

private:
    // (name, value)
    typedef std::pair<std::string, std::string> tNamedValue;
    // A multimap inserts an equal key behind those already there, which
    // keeps each key's entries in the order they were added.
    std::multimap<std::string, tNamedValue> mEntries;
};
