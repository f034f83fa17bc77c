#pragma once

// Object definitions ('OBJD'): what every kind of object (furniture, people,
// controllers) is, as a name and 108 numbered signed 16-bit fields. Numbers
// 201 to 210 address ten 32-bit fields, each made of two neighbouring 16-bit
// fields with the low half in the lower-numbered one. Fields 0 and 1 hold the
// record's format version.
//
// The resource system holds definitions as cQVPersistResourceT over
// cMarloObjectDefinition: the same object with a resource key and the
// serialisable face added.

#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Dranny/Base/YXPersistResource.h"

#include <cstdint>
#include <string>

constexpr uint32_t kQVObjectDefinitionType = 0x4f424a44; // 'OBJD'
constexpr uint32_t kCLSID_cQVObjectDefinitionResource = 0x4f424a44;
constexpr uint32_t kIID_cIMarloObjectDefinition = 0x3b4b7a05;

// The number of 16-bit fields, and the range of the 32-bit field numbers.
constexpr int32_t kQVDefinitionFieldCount = 108;
constexpr int32_t kQVFirstWideField = 201;
constexpr int32_t kQVLastWideField = 210;
// The version definitions are written with.
constexpr int32_t kQVObjectDefinitionVersion = 140;

class cIMarloObjectDefinition : public cIYXUnknown {
public:
    // 0 to 107: the 16-bit field widened with its sign; 201 to 210: the
    // 32-bit field; true. Any other number: out = -1, false.
    virtual bool GetField(int32_t number, int32_t& out) = 0;
    // What GetField gives; -1 for a number that names no field.
    virtual int32_t GetFieldValue(int32_t number) = 0;
    // -1 for 201 to 210; otherwise GetFieldValue cut to 16 bits.
    virtual int16_t GetField16(int32_t number) = 0;
    // 0 to 107 keep the low 16 bits, 201 to 210 all 32; false for any other
    // number.
    virtual bool SetField(int32_t number, int32_t value) = 0;
    // The storage of a field: the upper half of a 32-bit field and the
    // 32-bit number itself give the lower half's address, where the 32-bit
    // value starts. Null for a number that names no field.
    virtual int16_t* GetFieldAddress(int32_t number) = 0;
    // Field 10 (the multi-tile group) is 0.
    virtual bool IsSingleTile() = 0;
    // Field 10 is not 0 and field 11 is -1.
    virtual bool IsMultiTileLead() = 0;
    // Field 11 holds x * 256 + y: x its high byte with its sign, y its low
    // byte.
    virtual void GetTilePosition(int32_t& x, int32_t& y) = 0;
    // (x << 8) | (y & 0xFF) as a signed 16-bit value; changes nothing.
    virtual int16_t MakeTilePosition(int32_t x, int32_t y) = 0;
    // Bits 0 and 1 of field 91.
    virtual bool GetDefinitionFlag0() = 0;
    virtual bool GetDefinitionFlag1() = 0;
    virtual void GetName(cIYXString& out) = 0;
    virtual void SetName(const char* name) = 0;
    // Always the newest version; true when the stream did not fail.
    virtual bool Write(cIYXOStream& stream) = 0;
    // False when the stream failed; the fields read before stay.
    virtual bool Read(cIYXIStream& stream) = 0;
    virtual uint32_t GetRefCount() = 0;

protected:
    ~cIMarloObjectDefinition() = default;
};

JB_INTERFACE_ID(cIMarloObjectDefinition);

class cMarloObjectDefinition
    : public cJBUnknownT<cJBCountPlain,
                         cJBFace<cIMarloObjectDefinition, kIID_cIYXUnknown, kIID_cIMarloObjectDefinition>> {
public:
    // Every field 0, no name.
    cMarloObjectDefinition();
    ~cMarloObjectDefinition() override;

    bool GetField(int32_t number, int32_t& out) override;
    int32_t GetFieldValue(int32_t number) override;
    int16_t GetField16(int32_t number) override;
    bool SetField(int32_t number, int32_t value) override;
    int16_t* GetFieldAddress(int32_t number) override;
    bool IsSingleTile() override;
    bool IsMultiTileLead() override;
    void GetTilePosition(int32_t& x, int32_t& y) override;
    int16_t MakeTilePosition(int32_t x, int32_t y) override;
    bool GetDefinitionFlag0() override;
    bool GetDefinitionFlag1() override;
    void GetName(cIYXString& out) override { out.FromChar(mName.c_str()); }
    void SetName(const char* name) override { mName = name ? name : ""; }
    bool Write(cIYXOStream& stream) override;
    bool Read(cIYXIStream& stream) override;
    uint32_t GetRefCount() override { return RefCount(); }

private:
    int16_t mFields[kQVDefinitionFieldCount];
    std::string mName;
};

// A resource of type tType over the object T: T's own faces, a resource key
// (all 0 when made) and the serialisable face, whose Write and Read are T's.
template <class T, uint32_t tType>
class cQVPersistResourceT
    : public cJBUnknownT<cJBCountOf<T>, cJBFace<cIYXPersistResource, kIID_cIYXPersistResource>,
                         cJBFace<cIYXSerializable, kIID_cIYXSerializable>> {
public:
    bool Write(cIYXOStream& stream) override { return T::Write(stream); }
    bool Read(cIYXIStream& stream) override { return T::Read(stream); }
    uint32_t GetClassID() override { return tType; }

    cYXPersistResourceKey GetKey() override { return mKey; }
    bool SetKey(const cYXPersistResourceKey& key) override
    {
        mKey = key;
        return true;
    }
    uint32_t GetType() override { return tType; }
    uint32_t GetGroup() override { return mKey.mGroup; }
    uint32_t GetInstance() override { return mKey.mInstance; }
    bool SetType(uint32_t type) override
    {
        mKey.mType = type;
        return true;
    }
    bool SetGroup(uint32_t group) override
    {
        mKey.mGroup = group;
        return true;
    }
    bool SetInstance(uint32_t instance) override
    {
        mKey.mInstance = instance;
        return true;
    }
    uint32_t GetRefCount() override { return T::GetRefCount(); }

private:
    cYXPersistResourceKey mKey;
};

typedef cQVPersistResourceT<cMarloObjectDefinition, kQVObjectDefinitionType> tQVObjectDefinitionResource;
