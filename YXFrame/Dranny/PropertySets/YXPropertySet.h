#pragma once

// Property sets: reference-counted collections of typed values under unique
// keys. Two key flavours share one interface: 32-bit numeric keys, and text
// keys that are matched without regard to letter case. The text-key set is
// built on the numeric one: each key text becomes a 32-bit id, the entries
// are kept sorted by id, and a side table maps ids back to the key texts.
//
// A set is used by one thread at a time and takes no lock.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/PropertySets/YXTypedValue.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <variant>
#include <vector>

constexpr uint32_t kIID_cIYXPropertySetUint32 = 0xebb10cdd;
constexpr uint32_t kIID_cIYXPropertySetString = 0x4bb0d269;
constexpr uint32_t kIID_cIYXPropertyManagerUint32 = 0x6bb22f3c;
constexpr uint32_t kIID_cIYXPropertyManagerString = 0x6bb22f38;

// Numeric keys: the key is the entry's id.
struct cKeyUint32TraitsT {
    typedef uint32_t tKey;
    typedef uint32_t tKeyArg;
    static constexpr uint32_t kIID_PropertySet = kIID_cIYXPropertySetUint32;
    static constexpr uint32_t kIID_PropertyManager = kIID_cIYXPropertyManagerUint32;

    typedef std::less<uint32_t> cKeyLess;
};

// Text keys.
struct cKeyStringTraitsT {
    typedef ibasic_string tKey;
    typedef const ibasic_string& tKeyArg;
    static constexpr uint32_t kIID_PropertySet = kIID_cIYXPropertySetString;
    static constexpr uint32_t kIID_PropertyManager = kIID_cIYXPropertyManagerString;

    // Orders key texts without regard to letter case: byte-wise comparison
    // of the lower-cased characters.
    struct cKeyLess {
        bool operator()(const ibasic_string& a, const ibasic_string& b) const;
    };
};

template <class K>
class cIYXPropertySetT : public cIYXUnknown {
public:
    typedef typename K::tKey tKey;
    typedef typename K::tKeyArg tKeyArg;

    // Stores a copy of the value. An existing entry takes the value only
    // when the types agree; otherwise false and the old value stays.
    virtual bool SetProperty(tKeyArg key, const cIYXAny& value) = 0;
    // The same as SetProperty except in the property manager, where it
    // tells no listener.
    virtual bool SetPropertySilent(tKeyArg key, const cIYXAny& value) = 0;
    virtual bool RemoveProperty(tKeyArg key) = 0;
    virtual void RemoveAllProperties() = 0;
    // Enumeration in ascending id order; false when either out pointer is
    // null or nothing is left. Any insert or removal invalidates it.
    virtual bool GetFirstProperty(tKey* key, cIYXAny** value) = 0;
    virtual bool GetNextProperty(tKey* key, cIYXAny** value) = 0;
    // Assigns the stored value into the given holder; false when the key is
    // absent or the types differ.
    virtual bool GetProperty(tKeyArg key, cIYXAny& value) = 0;
    // The stored holder itself, valid until the set next changes; null when
    // absent.
    virtual cIYXAny* GetPropertyValue(tKeyArg key) = 0;
    virtual bool HasProperty(tKeyArg key) = 0;
    virtual uint32_t GetPropertyCount() = 0;
    // Empties this set, then stores every property of the other through
    // SetProperty.
    virtual void CopyFrom(cIYXPropertySetT<K>& other) = 0;
    virtual ~cIYXPropertySetT() = default;
};

// Each key flavour's set interface has its own id.
template <class K>
constexpr uint32_t JBInterfaceID(cJBInterfaceTag<cIYXPropertySetT<K>>)
{
    return K::kIID_PropertySet;
}

typedef cIYXPropertySetT<cKeyUint32TraitsT> cIYXPropertySetUint32;
typedef cIYXPropertySetT<cKeyStringTraitsT> cIYXPropertySetString;

// One entry of a set: the id and the value. The five common holder types
// are kept in place as copies made by their copy constructors; any other
// holder is kept as an owned clone behind an AnyAny wrapper, deleted when
// the entry goes.
class cYXPropertyEntry {
public:
    cYXPropertyEntry(uint32_t id, const cIYXAny& value);
    cYXPropertyEntry(cYXPropertyEntry&& other) noexcept;
    cYXPropertyEntry& operator=(cYXPropertyEntry&& other) noexcept;
    cYXPropertyEntry(const cYXPropertyEntry&) = delete;
    cYXPropertyEntry& operator=(const cYXPropertyEntry&) = delete;
    ~cYXPropertyEntry();

    uint32_t Id() const { return mId; }
    // The stored value: the in-place holder, or the one the wrapper owns.
    cIYXAny* Value();

private:
    void ReleaseOwned();

    uint32_t mId;
    std::variant<AnyAny, AnyBoolean, AnyUint32, AnySint32, AnyFloat32, AnyString> mHolder;
};

template <class K>
class cYXPropertySetT : public cJBUnknownT<cJBCountPlain, cIYXPropertySetT<K>> {
public:
    typedef typename K::tKey tKey;
    typedef typename K::tKeyArg tKeyArg;

    cYXPropertySetT();
    cYXPropertySetT(const cYXPropertySetT&) = delete;
    cYXPropertySetT& operator=(const cYXPropertySetT&) = delete;
    ~cYXPropertySetT() override;

    bool SetProperty(tKeyArg key, const cIYXAny& value) override;
    bool SetPropertySilent(tKeyArg key, const cIYXAny& value) override;
    bool RemoveProperty(tKeyArg key) override;
    void RemoveAllProperties() override;
    bool GetFirstProperty(tKey* key, cIYXAny** value) override;
    bool GetNextProperty(tKey* key, cIYXAny** value) override;
    bool GetProperty(tKeyArg key, cIYXAny& value) override;
    cIYXAny* GetPropertyValue(tKeyArg key) override;
    bool HasProperty(tKeyArg key) override;
    uint32_t GetPropertyCount() override;
    // Copying a set into itself changes nothing (emptying it first would
    // lose every property).
    void CopyFrom(cIYXPropertySetT<K>& other) override;

    // Numeric keys: "0x%08x". Text keys: the form of the key that was
    // registered first, or "" for a key never registered. Answers the
    // string's characters.
    virtual const char* KeyToString(tKeyArg key, cIYXString& out);

protected:
    // The id a key is stored under, making one when the key is new.
    virtual uint32_t RegisterKey(tKeyArg key);
    // The id of a key already known; false for an unknown key.
    virtual bool LookupKey(tKeyArg key, uint32_t& id);
    // Hands out the key of an id; leaves key unchanged when there is none.
    virtual void IdToKey(uint32_t id, tKey* key);

    bool StoreById(uint32_t id, const cIYXAny& value);
    bool RemoveById(uint32_t id);
    cIYXAny* FindById(uint32_t id);

private:
    typedef std::vector<cYXPropertyEntry> tEntries;

    typename tEntries::iterator LowerBound(uint32_t id);
    bool ReportCursor(tKey* key, cIYXAny** value);

    // Sorted by ascending id, no two entries with the same id.
    tEntries mEntries;
    // The entry last handed out; mEntries.size() once enumeration ended.
    size_t mCursor = 0;
};

// The key mapping of each flavour. Numeric keys are their own ids; the text
// flavour on its own hashes without a key-text table (cYXPropertySetString
// adds the table).
template <>
uint32_t cYXPropertySetT<cKeyUint32TraitsT>::RegisterKey(uint32_t key);
template <>
bool cYXPropertySetT<cKeyUint32TraitsT>::LookupKey(uint32_t key, uint32_t& id);
template <>
void cYXPropertySetT<cKeyUint32TraitsT>::IdToKey(uint32_t id, uint32_t* key);
template <>
const char* cYXPropertySetT<cKeyUint32TraitsT>::KeyToString(uint32_t key, cIYXString& out);
template <>
uint32_t cYXPropertySetT<cKeyStringTraitsT>::RegisterKey(const ibasic_string& key);
template <>
bool cYXPropertySetT<cKeyStringTraitsT>::LookupKey(const ibasic_string& key, uint32_t& id);
template <>
void cYXPropertySetT<cKeyStringTraitsT>::IdToKey(uint32_t id, ibasic_string* key);
template <>
const char* cYXPropertySetT<cKeyStringTraitsT>::KeyToString(const ibasic_string& key, cIYXString& out);

extern template class cYXPropertySetT<cKeyUint32TraitsT>;
extern template class cYXPropertySetT<cKeyStringTraitsT>;

typedef cYXPropertySetT<cKeyUint32TraitsT> cYXPropertySetUint32;

// The text-key set: ids are CRC-32 values of the lower-cased key text,
// moved on in steps of 37 past collisions, so keys that differ only in case
// name one property.
class cYXPropertySetString : public cYXPropertySetT<cKeyStringTraitsT> {
public:
    cYXPropertySetString();
    ~cYXPropertySetString() override;

    const char* KeyToString(tKeyArg key, cIYXString& out) override;

    // The id of a key text before collisions are resolved: the CRC-32 of
    // the lower-cased text, with 0xFFFFFFFF made 37.
    static uint32_t KeyHash(const ibasic_string& key);

protected:
    uint32_t RegisterKey(tKeyArg key) override;
    bool LookupKey(tKeyArg key, uint32_t& id) override;
    void IdToKey(uint32_t id, tKey* key) override;

private:
    // Walks the probe chain of the key. On true, id names the key's slot;
    // on false, id is the first free slot of the chain.
    bool Probe(const ibasic_string& key, uint32_t& id) const;

    // Every key text ever registered, by id. Texts stay registered after
    // their property is removed: a collision chain passes through the ids of
    // earlier keys, and taking one out would cut off the keys behind it.
    std::map<uint32_t, cJBString> mKeyTexts;
};
