#pragma once

// Typed values: small holders of exactly one value of one fixed type behind
// one interface, cIYXAny. Settings, tuning values and property-change
// payloads travel in them. A holder never takes a value of another type, not
// even one with the same bits: there is no conversion between holders.
//
// Holders are plain objects, not reference counted and not made through the
// class registry: whoever creates one owns it.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Framework/YXCoreServices.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>

// The string type of property keys and string-set members: its storage
// comes from the framework's allocator service.
typedef std::basic_string<char, std::char_traits<char>, cYXAllocatorServiceSTLAllocator<char>> ibasic_string;

class cIYXAny {
public:
    virtual ~cIYXAny() = default;
    // Takes the other holder's value; false, leaving this value unchanged,
    // when the other holder is of another type.
    virtual bool Assign(const cIYXAny& other) = 0;
    // Orders this value against a holder of the same type; callers compare
    // type ids first.
    virtual int32_t Compare(const cIYXAny& other) const = 0;
    // A new heap copy that the caller owns.
    virtual cIYXAny* Clone() const = 0;
    virtual uint32_t GetTypeID() const = 0;
    // The holder's class name.
    virtual const char* GetTypeName() const = 0;

protected:
    cIYXAny() = default;
    cIYXAny(const cIYXAny&) = default;
    cIYXAny& operator=(const cIYXAny&) = default;
};

// The base of every holder: Assign and GetTypeID once for all. T supplies
// kTypeID and AssignFrom(const T&).
template <class T>
class cYXAny : public cIYXAny {
public:
    bool Assign(const cIYXAny& other) override
    {
        if (other.GetTypeID() != T::kTypeID) {
            return false;
        }
        static_cast<T*>(this)->AssignFrom(static_cast<const T&>(other));
        return true;
    }

    uint32_t GetTypeID() const override { return T::kTypeID; }
};

class AnyBoolean : public cYXAny<AnyBoolean> {
public:
    static constexpr uint32_t kTypeID = 0xcba908e1;

    AnyBoolean() = default;
    explicit AnyBoolean(bool value) : mValue(value) {}
    AnyBoolean(const AnyBoolean& other) = default;
    AnyBoolean& operator=(const AnyBoolean& other) = default;

    int32_t Compare(const cIYXAny& other) const override;
    cIYXAny* Clone() const override;
    const char* GetTypeName() const override;
    void AssignFrom(const AnyBoolean& other) { mValue = other.mValue; }

    bool mValue = false;
};

class AnyUint32 : public cYXAny<AnyUint32> {
public:
    static constexpr uint32_t kTypeID = 0xeb61e4f7;

    AnyUint32() = default;
    explicit AnyUint32(uint32_t value) : mValue(value) {}
    AnyUint32(const AnyUint32& other) = default;
    AnyUint32& operator=(const AnyUint32& other) = default;

    int32_t Compare(const cIYXAny& other) const override;
    cIYXAny* Clone() const override;
    const char* GetTypeName() const override;
    void AssignFrom(const AnyUint32& other) { mValue = other.mValue; }

    uint32_t mValue = 0;
};

class AnySint32 : public cYXAny<AnySint32> {
public:
    static constexpr uint32_t kTypeID = 0x0c264712;

    AnySint32() = default;
    explicit AnySint32(int32_t value) : mValue(value) {}
    AnySint32(const AnySint32& other) = default;
    AnySint32& operator=(const AnySint32& other) = default;

    int32_t Compare(const cIYXAny& other) const override;
    cIYXAny* Clone() const override;
    const char* GetTypeName() const override;
    void AssignFrom(const AnySint32& other) { mValue = other.mValue; }

    int32_t mValue = 0;
};

class AnyFloat32 : public cYXAny<AnyFloat32> {
public:
    static constexpr uint32_t kTypeID = 0xabc78708;

    AnyFloat32() = default;
    explicit AnyFloat32(float value) : mValue(value) {}
    AnyFloat32(const AnyFloat32& other) = default;
    AnyFloat32& operator=(const AnyFloat32& other) = default;

    // An unordered pair (a NaN on either side) compares 0.
    int32_t Compare(const cIYXAny& other) const override;
    cIYXAny* Clone() const override;
    const char* GetTypeName() const override;
    void AssignFrom(const AnyFloat32& other) { mValue = other.mValue; }

    float mValue = 0.0f;
};

// Holds one counted reference to a string object, or none. Copies share the
// string object; a holder made from text gets a new string of its own.
class AnyString : public cYXAny<AnyString> {
public:
    static constexpr uint32_t kTypeID = 0x0b8bea18;

    AnyString() = default;
    explicit AnyString(const char* text);
    explicit AnyString(const cIYXString& text);
    AnyString(const AnyString& other) = default;
    AnyString& operator=(const AnyString& other) = default;

    // Case-sensitive: the common prefix byte by byte, then the lengths. A
    // holder without a string sorts before one with a string.
    int32_t Compare(const cIYXAny& other) const override;
    cIYXAny* Clone() const override;
    const char* GetTypeName() const override;
    void AssignFrom(const AnyString& other) { mValue = other.mValue; }

    // The characters, or "" when no string is held.
    const char* Text() const;

    cJBAutoRefCount<cIYXString> mValue;
};

// An unordered set of strings; members are equal when their bytes are.
class AnyStringSet : public cYXAny<AnyStringSet> {
public:
    static constexpr uint32_t kTypeID = 0xad9a861e;

    // The base library's multiplicative hash of the member's characters.
    struct IStringHash {
        size_t operator()(const ibasic_string& member) const;
    };
    typedef std::unordered_set<ibasic_string, IStringHash> tSet;

    AnyStringSet();
    AnyStringSet(const AnyStringSet& other);
    AnyStringSet& operator=(const AnyStringSet& other);

    // 1 when both sets hold the same members, 0 otherwise: an equality test,
    // not an ordering.
    int32_t Compare(const cIYXAny& other) const override;
    cIYXAny* Clone() const override;
    const char* GetTypeName() const override;
    void AssignFrom(const AnyStringSet& other);

    // Iteration order is hash order and means nothing.
    tSet mValue;
};

// A holder whose value is a pointer to another holder. Assign and Clone copy
// the pointer and Compare tests identity; the holder never owns what it
// points to (property sets that keep one as a wrapper delete the target
// themselves).
class AnyAny : public cYXAny<AnyAny> {
public:
    static constexpr uint32_t kTypeID = 0xae24d4f7;

    AnyAny() = default;
    explicit AnyAny(cIYXAny* value) : mValue(value) {}
    AnyAny(const AnyAny& other) = default;
    AnyAny& operator=(const AnyAny& other) = default;

    int32_t Compare(const cIYXAny& other) const override;
    cIYXAny* Clone() const override;
    const char* GetTypeName() const override;
    void AssignFrom(const AnyAny& other) { mValue = other.mValue; }

    cIYXAny* mValue = nullptr;
};
