#pragma once

// The typed value of the base library: one reference-counted object that
// holds nothing, a scalar of fifteen kinds, an array of those kinds, a
// string, raw bytes or a counted reference to any object. Every reader
// converts: a string read as a number is parsed, a number read as text is
// formatted. A variant is also a plain value: it can live on the stack and
// be copied and assigned directly.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBString.h"

#include <cstdint>
#include <string>

constexpr uint32_t kIID_cIYXVariant = 0x60fd4d2b;

// The untyped pointer kind as one name, so that "const T*" of it is a
// pointer to constant pointers.
typedef void* tJBVoidPtr;

// The fifteen scalar kinds in type-code order 1 to 15: X(name, C++ type).
#define JB_VARIANT_KINDS(X) \
    X(Bool, bool)           \
    X(Uint8, uint8_t)       \
    X(Sint8, int8_t)        \
    X(Uint16, uint16_t)     \
    X(Sint16, int16_t)      \
    X(Uint32, uint32_t)     \
    X(Sint32, int32_t)      \
    X(Uint64, uint64_t)     \
    X(Sint64, int64_t)      \
    X(Float32, float)       \
    X(Float64, double)      \
    X(Char, char)           \
    X(WChar, char16_t)      \
    X(StringChar, char)     \
    X(VoidPtr, tJBVoidPtr)

// The kinds whose raw reader answers a pointer to the stored value; the void
// pointer's raw pair answers the stored pointer itself.
#define JB_VARIANT_VALUE_KINDS(X) \
    X(Bool, bool)                 \
    X(Uint8, uint8_t)             \
    X(Sint8, int8_t)              \
    X(Uint16, uint16_t)           \
    X(Sint16, int16_t)            \
    X(Uint32, uint32_t)           \
    X(Sint32, int32_t)            \
    X(Uint64, uint64_t)           \
    X(Sint64, int64_t)            \
    X(Float32, float)             \
    X(Float64, double)            \
    X(Char, char)                 \
    X(WChar, char16_t)            \
    X(StringChar, char)

class cIYXVariant : public cIYXUnknown {
public:
    enum : uint16_t {
        kTypeEmpty = 0,
        kTypeBool = 1,
        kTypeUint8 = 2,
        kTypeSint8 = 3,
        kTypeUint16 = 4,
        kTypeSint16 = 5,
        kTypeUint32 = 6,
        kTypeSint32 = 7,
        kTypeUint64 = 8,
        kTypeSint64 = 9,
        kTypeFloat32 = 10,
        kTypeFloat64 = 11,
        kTypeChar = 12,
        kTypeWChar = 13,
        kTypeStringChar = 14,
        kTypeVoidPtr = 15,
        kTypeUnknown = 16,
        // A flag: plus an element code 1 to 15 it makes an array of that
        // kind; alone it is a block of raw bytes. 0x800E is the string type
        // and 0x8010 an array of objects.
        kTypeArray = 0x8000,
    };

    virtual uint16_t GetType() const = 0;
    // Elements of an array (bytes for raw bytes and strings); 0 for scalars.
    virtual uint32_t GetCount() const = 0;
    virtual bool IsEmpty() const = 0;
    virtual bool Clear() = 0;
    // False, leaving this variant empty, for pointer and object arrays and
    // unknown type codes.
    virtual bool CopyFrom(const cIYXVariant& source) = 0;
    // A new variant holding one reference for the caller.
    virtual bool Clone(cIYXVariant** out) const = 0;
    virtual bool IsValid() const = 0;

    // Converting readers and the setters, one trio per kind. The readers
    // never fail: every value converts to every kind, at worst to 0.
#define JB_VARIANT_DECLARE_TRIO(name, type)        \
    virtual bool GetVal##name(type& out) const = 0; \
    virtual type GetVal##name() const = 0;          \
    virtual bool SetVal##name(type value) = 0;
    JB_VARIANT_KINDS(JB_VARIANT_DECLARE_TRIO)
#undef JB_VARIANT_DECLARE_TRIO

    // The value as text. flags bit 0: integers up to 32 bits in
    // hexadecimal; bit 1: bools as "True" and "False". The separator goes
    // between array elements. True only when the value already was text (the
    // string type, or an object that is a string); otherwise the formatted
    // text is stored and the answer is false. The pointer form hands out a
    // new string with one reference on true and null on false.
    virtual bool GetValString(cIYXString** out, uint32_t flags, char separator) const = 0;
    virtual bool GetValString(cIYXString& out, uint32_t flags, char separator) const = 0;
    // Stores the string's characters as the string type.
    virtual bool SetValString(const cIYXString& text) = 0;
    // Parses text into the given type; count is the array length wanted (0:
    // as many elements as the text has). False, leaving the variant empty,
    // when the text does not suit the type.
    virtual bool SetValFromString(const cIYXString& text, uint16_t type, uint32_t count, char separator) = 0;
    // Raw bytes only: copies at most size bytes and stores the number copied.
    virtual bool GetValVoidData(void* destination, uint32_t& size) const = 0;
    virtual bool SetValVoidData(const void* source, uint32_t size) = 0;
    // The held object's answer to iid; false when no object is held.
    virtual bool GetValUnknown(uint32_t iid, void** out) const = 0;
    // The held object without a reference added, or null.
    virtual cIYXUnknown* GetValUnknown() const = 0;
    // Holds one reference to the object.
    virtual bool SetValUnknown(cIYXUnknown* object) = 0;
    virtual bool IsEqual(const cIYXVariant& other) const = 0;
    virtual bool IsNotEqual(const cIYXVariant& other) const = 0;
    virtual cIYXVariant& operator=(const cIYXVariant& other) = 0;

    // Raw readers: the stored value read as the kind, whatever the type.
#define JB_VARIANT_DECLARE_RAW(name, type) \
    virtual type* RefVal##name() = 0;       \
    virtual type Val##name() const = 0;
    JB_VARIANT_VALUE_KINDS(JB_VARIANT_DECLARE_RAW)
#undef JB_VARIANT_DECLARE_RAW
    virtual void* RefValVoidPtr() = 0;
    virtual void* ValVoidPtr() const = 0;

    // Arrays: the element block (no type check) and a setter that stores a
    // copy of count elements.
#define JB_VARIANT_DECLARE_ARRAY(name, type)      \
    virtual type* RefVal##name##Array() const = 0; \
    virtual bool SetVal##name##Array(const type* values, uint32_t count) = 0;
    JB_VARIANT_KINDS(JB_VARIANT_DECLARE_ARRAY)
#undef JB_VARIANT_DECLARE_ARRAY
    virtual void* RefValVoidArray() const = 0;
    virtual bool SetValVoidArray(const void* source, uint32_t byteCount) = 0;

    // The stored object pointer, no type check.
    virtual cIYXUnknown* ValUnknown() const = 0;
    virtual bool QueryValUnknown(uint32_t iid, void** out) const = 0;
    virtual bool AssignValUnknown(cIYXUnknown* object) = 0;

    virtual ~cIYXVariant() = default;

protected:
    cIYXVariant() = default;
    cIYXVariant(const cIYXVariant&) = default;
};

// The record that holds a variant's value.
struct tagJBVariant {
    // A scalar stored from the first byte; an array's element block; the
    // held object.
    union tPayload {
        uint8_t mBytes[8];
        bool mBool;
        uint8_t mUint8;
        int8_t mSint8;
        uint16_t mUint16;
        int16_t mSint16;
        uint32_t mUint32;
        int32_t mSint32;
        uint64_t mUint64;
        int64_t mSint64;
        float mFloat32;
        double mFloat64;
        char mChar;
        char16_t mWChar;
        char mStringChar;
        void* mVoidPtr;
        void* mBlock;
        cIYXUnknown* mUnknown;
    };

    tPayload mPayload;
    uint16_t mRefCount;
    uint16_t mType;
    uint32_t mCount;
};

class cJBVariant : public cIYXVariant, public tagJBVariant {
public:
    cJBVariant();
    explicit cJBVariant(bool value);
    explicit cJBVariant(uint8_t value);
    explicit cJBVariant(int8_t value);
    explicit cJBVariant(uint16_t value);
    explicit cJBVariant(int16_t value);
    explicit cJBVariant(uint32_t value);
    explicit cJBVariant(int32_t value);
    explicit cJBVariant(uint64_t value);
    explicit cJBVariant(int64_t value);
    explicit cJBVariant(float value);
    explicit cJBVariant(double value);
    explicit cJBVariant(void* value);
    // A character array of the text's strlen characters.
    explicit cJBVariant(const char* text);
    // The string type.
    explicit cJBVariant(const cIYXString& text);
    // Holds one reference to the object.
    explicit cJBVariant(cIYXUnknown* object);
    // byteLength bytes as an array of elementType | 0x8000 (callers pass
    // 0x8000: raw bytes). For a wider element kind only whole elements are
    // kept.
    cJBVariant(const void* bytes, uint32_t byteLength, uint16_t elementType);
    cJBVariant(const cJBVariant& other);
    explicit cJBVariant(const cIYXVariant& other);
    cJBVariant& operator=(const cJBVariant& other);
    ~cJBVariant() override;

    // Written here rather than taken from cJBUnknownT: the count is the
    // record's own 16-bit word and wraps at 16 bits. Answers kIID_cIYXUnknown
    // and kIID_cIYXVariant.
    bool QueryInterface(uint32_t iid, void** out) override;
    // The 16-bit count after the change.
    uint32_t AddRef() override;
    // A count below 2 deletes the variant and answers 0.
    uint32_t Release() override;

    uint16_t GetType() const override;
    uint32_t GetCount() const override;
    bool IsEmpty() const override;
    bool Clear() override;
    bool CopyFrom(const cIYXVariant& source) override;
    bool Clone(cIYXVariant** out) const override;
    bool IsValid() const override;

#define JB_VARIANT_OVERRIDE_TRIO(name, type)       \
    bool GetVal##name(type& out) const override; \
    type GetVal##name() const override;          \
    bool SetVal##name(type value) override;
    JB_VARIANT_KINDS(JB_VARIANT_OVERRIDE_TRIO)
#undef JB_VARIANT_OVERRIDE_TRIO

    bool GetValString(cIYXString** out, uint32_t flags, char separator) const override;
    bool GetValString(cIYXString& out, uint32_t flags, char separator) const override;
    bool SetValString(const cIYXString& text) override;
    bool SetValFromString(const cIYXString& text, uint16_t type, uint32_t count, char separator) override;
    bool GetValVoidData(void* destination, uint32_t& size) const override;
    bool SetValVoidData(const void* source, uint32_t size) override;
    bool GetValUnknown(uint32_t iid, void** out) const override;
    cIYXUnknown* GetValUnknown() const override;
    bool SetValUnknown(cIYXUnknown* object) override;
    bool IsEqual(const cIYXVariant& other) const override;
    bool IsNotEqual(const cIYXVariant& other) const override;
    cIYXVariant& operator=(const cIYXVariant& other) override;

#define JB_VARIANT_OVERRIDE_RAW(name, type) \
    type* RefVal##name() override;          \
    type Val##name() const override;
    JB_VARIANT_VALUE_KINDS(JB_VARIANT_OVERRIDE_RAW)
#undef JB_VARIANT_OVERRIDE_RAW
    void* RefValVoidPtr() override;
    void* ValVoidPtr() const override;

#define JB_VARIANT_OVERRIDE_ARRAY(name, type)       \
    type* RefVal##name##Array() const override;     \
    bool SetVal##name##Array(const type* values, uint32_t count) override;
    JB_VARIANT_KINDS(JB_VARIANT_OVERRIDE_ARRAY)
#undef JB_VARIANT_OVERRIDE_ARRAY
    void* RefValVoidArray() const override;
    bool SetValVoidArray(const void* source, uint32_t byteCount) override;

    cIYXUnknown* ValUnknown() const override;
    bool QueryValUnknown(uint32_t iid, void** out) const override;
    bool AssignValUnknown(cIYXUnknown* object) override;

private:
    // Clears when the type changes, then takes the new type.
    void PrepareScalar(uint16_t type);
    // Stores count elements of elementSize bytes as the array type; reuses
    // the block when type and count already match.
    bool StoreArray(uint16_t type, const void* source, uint32_t count, size_t elementSize);
    // The value converted to the scalar kind, in a payload.
    tPayload Convert(uint16_t targetType) const;
    // A numeric kind widened to 64 bits: unsigned kinds zero-extended,
    // signed kinds sign-extended, floats truncated toward zero.
    uint64_t WidenToInteger() const;
    // A numeric kind as a double, unsigned kinds as unsigned.
    double WidenToDouble() const;
    // The value as text with the given flags and array separator.
    void FormatText(std::string& out, uint32_t flags, char separator) const;
    void FormatArray(std::string& out, uint32_t flags, char separator) const;
    void CopyFields(const cJBVariant& other);
};
