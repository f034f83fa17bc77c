#pragma once

// Token records: a small typed property store laid over one serial record.
// Each token is named by a definition (id, element type code, element count)
// and holds count values of its element type. A token record is opened on a
// serial record for reading (the stored tokens are parsed at once) or for
// writing (setters collect values, and everything is written out when the
// last reference goes). Two stored forms exist, a compact binary one and a
// text one a person can edit; the first word of the record tells them apart.
//
// The token resource factory connects this to the resource manager: it makes
// resources by type and loads and saves them through token records.

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/YXPersistDBSerialRecord.h"
#include "YXFrame/Dranny/Base/YXPersistResource.h"
#include "YXFrame/Dranny/Base/YXPersistResourceKey.h"

#include <cstdint>
#include <map>
#include <memory>

constexpr uint32_t kIID_cIYXPersistTokenRecord = 0xa2ace662;
constexpr uint32_t kIID_cIYXPersistTokenResource = 0xa2ace668;
constexpr uint32_t kCLSID_cWQTokenResourceFactory = 0x02ae197f;

// The format tags that open a stored token record: "TKT1" and "TKB1" read as
// little-endian words.
constexpr uint32_t kWQTokenFormatText = 0x31544b54;
constexpr uint32_t kWQTokenFormatBinary = 0x31424b54;

// The id of the end token that closes every stored record.
constexpr uint32_t kWQTokenEndID = 1;

// Element type codes.
enum WQTokenType : uint16_t {
    kWQTokenUint8 = 1,
    kWQTokenUint16 = 2,
    kWQTokenUint32 = 3,
    kWQTokenSint32 = 4,
    kWQTokenFloat32 = 5,
    kWQTokenSint64 = 6,
    kWQTokenString = 7,
    kWQTokenResKey = 8,
    kWQTokenSint8 = 9,
    kWQTokenSint16 = 10,
    kWQTokenUint64 = 11,
    kWQTokenFloat64 = 12,
};

class cWQTokenSerialRecordIO;

// The key of a token. Two definitions name the same token when all three
// fields are equal.
struct cYXPersistTokenDef {
    uint32_t mID = 0;
    uint16_t mType = 0;
    uint16_t mCount = 0;

    cYXPersistTokenDef() = default;
    cYXPersistTokenDef(uint32_t id, uint16_t type, uint16_t count) : mID(id), mType(type), mCount(count) {}

    bool operator==(const cYXPersistTokenDef& other) const
    {
        return mID == other.mID && mType == other.mType && mCount == other.mCount;
    }
    bool operator!=(const cYXPersistTokenDef& other) const { return !(*this == other); }
};

// The base of the typed fields: the definition, the name (written before the
// token in the text form only) and the operations every element type fills.
// A field answers only the accessor pair of its own kind, and only for an
// index below its count; every other pair answers false.
class cWQTokenFieldBase : public cYXPersistTokenDef {
public:
    explicit cWQTokenFieldBase(const cYXPersistTokenDef& definition);
    cWQTokenFieldBase(const cWQTokenFieldBase&) = delete;
    cWQTokenFieldBase& operator=(const cWQTokenFieldBase&) = delete;
    virtual ~cWQTokenFieldBase();

    // count elements in order; stops at the first failure.
    virtual bool ReadValues(cWQTokenSerialRecordIO& io) = 0;
    virtual bool WriteValues(cWQTokenSerialRecordIO& io) = 0;

    // One pair per accessor kind: 8-bit, 16-bit, unsigned 32-bit, signed
    // 32-bit, 64-bit, 32-bit float, 64-bit float, string, resource key.
    virtual bool GetValue(uint8_t& out, uint32_t index) const = 0;
    virtual bool GetValue(uint16_t& out, uint32_t index) const = 0;
    virtual bool GetValue(uint32_t& out, uint32_t index) const = 0;
    virtual bool GetValue(int32_t& out, uint32_t index) const = 0;
    virtual bool GetValue(uint64_t& out, uint32_t index) const = 0;
    virtual bool GetValue(float& out, uint32_t index) const = 0;
    virtual bool GetValue(double& out, uint32_t index) const = 0;
    virtual bool GetValue(cIYXString& out, uint32_t index) const = 0;
    virtual bool GetValue(cYXPersistResourceKey& out, uint32_t index) const = 0;
    virtual bool SetValue(uint8_t value, uint32_t index) = 0;
    virtual bool SetValue(uint16_t value, uint32_t index) = 0;
    virtual bool SetValue(uint32_t value, uint32_t index) = 0;
    virtual bool SetValue(int32_t value, uint32_t index) = 0;
    virtual bool SetValue(uint64_t value, uint32_t index) = 0;
    virtual bool SetValue(float value, uint32_t index) = 0;
    virtual bool SetValue(double value, uint32_t index) = 0;
    virtual bool SetValue(const cIYXString& value, uint32_t index) = 0;
    virtual bool SetValue(const cYXPersistResourceKey& value, uint32_t index) = 0;

    const cYXPersistTokenDef& Definition() const { return *this; }
    const cJBString& GetName() const { return mName; }
    void SetName(const cIYXString& name) { mName = name; }

    // A new field of the definition's type code with zeroed values and an
    // empty name; null for an unknown code.
    static std::unique_ptr<cWQTokenFieldBase> Create(const cYXPersistTokenDef& definition);

protected:
    cJBString mName;
};

class cIYXPersistTokenRecord : public cIYXUnknown {
public:
    // Opens for reading with the given format tag, the record being placed
    // after it. False when already open or when the tokens cannot be read.
    virtual bool OpenForRead(cIYXPersistDBSerialRecord* record, uint32_t formatTag) = 0;
    // The same with the tag read from the record's first word.
    virtual bool OpenForRead(cIYXPersistDBSerialRecord* record) = 0;
    virtual bool OpenForWriteText(cIYXPersistDBSerialRecord* record) = 0;
    virtual bool OpenForWriteBinary(cIYXPersistDBSerialRecord* record) = 0;
    virtual bool GetKey(cYXPersistResourceKey& out) = 0;
    virtual uint32_t GetFormat() = 0;
    virtual bool IsText() = 0;
    virtual bool HasToken(const cYXPersistTokenDef& definition) = 0;
    virtual bool SetTokenName(const cYXPersistTokenDef& definition, const cIYXString& name) = 0;

    // Getters: the token must exist exactly as defined; out is untouched on
    // failure.
    virtual bool GetUint8(const cYXPersistTokenDef& definition, uint8_t& out, uint32_t index) = 0;
    virtual bool GetSint8(const cYXPersistTokenDef& definition, int8_t& out, uint32_t index) = 0;
    virtual bool GetUint16(const cYXPersistTokenDef& definition, uint16_t& out, uint32_t index) = 0;
    virtual bool GetSint16(const cYXPersistTokenDef& definition, int16_t& out, uint32_t index) = 0;
    virtual bool GetUint32(const cYXPersistTokenDef& definition, uint32_t& out, uint32_t index) = 0;
    virtual bool GetSint32(const cYXPersistTokenDef& definition, int32_t& out, uint32_t index) = 0;
    virtual bool GetUint64(const cYXPersistTokenDef& definition, uint64_t& out, uint32_t index) = 0;
    virtual bool GetSint64(const cYXPersistTokenDef& definition, int64_t& out, uint32_t index) = 0;
    virtual bool GetFloat32(const cYXPersistTokenDef& definition, float& out, uint32_t index) = 0;
    virtual bool GetFloat64(const cYXPersistTokenDef& definition, double& out, uint32_t index) = 0;
    virtual bool GetString(const cYXPersistTokenDef& definition, cIYXString& out, uint32_t index) = 0;
    virtual bool GetResKey(const cYXPersistTokenDef& definition, cYXPersistResourceKey& out, uint32_t index) = 0;

    // Setters: the token is taken as defined, created when needed (a token of
    // the same id with another type or count is replaced).
    virtual bool SetUint8(const cYXPersistTokenDef& definition, uint8_t value, uint32_t index) = 0;
    virtual bool SetSint8(const cYXPersistTokenDef& definition, int8_t value, uint32_t index) = 0;
    virtual bool SetUint16(const cYXPersistTokenDef& definition, uint16_t value, uint32_t index) = 0;
    virtual bool SetSint16(const cYXPersistTokenDef& definition, int16_t value, uint32_t index) = 0;
    virtual bool SetUint32(const cYXPersistTokenDef& definition, uint32_t value, uint32_t index) = 0;
    virtual bool SetSint32(const cYXPersistTokenDef& definition, int32_t value, uint32_t index) = 0;
    virtual bool SetUint64(const cYXPersistTokenDef& definition, uint64_t value, uint32_t index) = 0;
    virtual bool SetSint64(const cYXPersistTokenDef& definition, int64_t value, uint32_t index) = 0;
    virtual bool SetFloat32(const cYXPersistTokenDef& definition, float value, uint32_t index) = 0;
    virtual bool SetFloat64(const cYXPersistTokenDef& definition, double value, uint32_t index) = 0;
    virtual bool SetString(const cYXPersistTokenDef& definition, const cIYXString& value, uint32_t index) = 0;
    virtual bool SetResKey(const cYXPersistTokenDef& definition, const cYXPersistResourceKey& value,
                           uint32_t index) = 0;

    virtual ~cIYXPersistTokenRecord() = default;
};

JB_INTERFACE_ID(cIYXPersistTokenRecord);

class cWQTokenRecord : public cJBUnknownT<cJBCountPlain, cIYXPersistTokenRecord> {
public:
    cWQTokenRecord();
    cWQTokenRecord(const cWQTokenRecord&) = delete;
    cWQTokenRecord& operator=(const cWQTokenRecord&) = delete;
    // Closes: a record open for writing gets its tag and every token.
    ~cWQTokenRecord() override;

    bool OpenForRead(cIYXPersistDBSerialRecord* record, uint32_t formatTag) override;
    bool OpenForRead(cIYXPersistDBSerialRecord* record) override;
    bool OpenForWriteText(cIYXPersistDBSerialRecord* record) override;
    bool OpenForWriteBinary(cIYXPersistDBSerialRecord* record) override;
    bool GetKey(cYXPersistResourceKey& out) override;
    uint32_t GetFormat() override;
    bool IsText() override;
    bool HasToken(const cYXPersistTokenDef& definition) override;
    bool SetTokenName(const cYXPersistTokenDef& definition, const cIYXString& name) override;

    bool GetUint8(const cYXPersistTokenDef& definition, uint8_t& out, uint32_t index) override;
    bool GetSint8(const cYXPersistTokenDef& definition, int8_t& out, uint32_t index) override;
    bool GetUint16(const cYXPersistTokenDef& definition, uint16_t& out, uint32_t index) override;
    bool GetSint16(const cYXPersistTokenDef& definition, int16_t& out, uint32_t index) override;
    bool GetUint32(const cYXPersistTokenDef& definition, uint32_t& out, uint32_t index) override;
    bool GetSint32(const cYXPersistTokenDef& definition, int32_t& out, uint32_t index) override;
    bool GetUint64(const cYXPersistTokenDef& definition, uint64_t& out, uint32_t index) override;
    bool GetSint64(const cYXPersistTokenDef& definition, int64_t& out, uint32_t index) override;
    bool GetFloat32(const cYXPersistTokenDef& definition, float& out, uint32_t index) override;
    bool GetFloat64(const cYXPersistTokenDef& definition, double& out, uint32_t index) override;
    bool GetString(const cYXPersistTokenDef& definition, cIYXString& out, uint32_t index) override;
    bool GetResKey(const cYXPersistTokenDef& definition, cYXPersistResourceKey& out, uint32_t index) override;

    bool SetUint8(const cYXPersistTokenDef& definition, uint8_t value, uint32_t index) override;
    bool SetSint8(const cYXPersistTokenDef& definition, int8_t value, uint32_t index) override;
    bool SetUint16(const cYXPersistTokenDef& definition, uint16_t value, uint32_t index) override;
    bool SetSint16(const cYXPersistTokenDef& definition, int16_t value, uint32_t index) override;
    bool SetUint32(const cYXPersistTokenDef& definition, uint32_t value, uint32_t index) override;
    bool SetSint32(const cYXPersistTokenDef& definition, int32_t value, uint32_t index) override;
    bool SetUint64(const cYXPersistTokenDef& definition, uint64_t value, uint32_t index) override;
    bool SetSint64(const cYXPersistTokenDef& definition, int64_t value, uint32_t index) override;
    bool SetFloat32(const cYXPersistTokenDef& definition, float value, uint32_t index) override;
    bool SetFloat64(const cYXPersistTokenDef& definition, double value, uint32_t index) override;
    bool SetString(const cYXPersistTokenDef& definition, const cIYXString& value, uint32_t index) override;
    bool SetResKey(const cYXPersistTokenDef& definition, const cYXPersistResourceKey& value,
                   uint32_t index) override;

    // The number of tokens held, the end token never counted.
    uint32_t GetTokenCount() const { return static_cast<uint32_t>(mTokens.size()); }

private:
    bool OpenForWrite(cIYXPersistDBSerialRecord* record, bool text);
    bool ReadAllTokens(cWQTokenSerialRecordIO& io);
    bool WriteAllTokens(cWQTokenSerialRecordIO& io);
    // The token of the definition, made (or remade with zeroed values) when
    // no token of exactly that definition exists; null for a count of 0 or
    // an unknown type code.
    cWQTokenFieldBase* GetOrCreateToken(const cYXPersistTokenDef& definition);
    // The token when it exists exactly as defined, else null.
    cWQTokenFieldBase* FindToken(const cYXPersistTokenDef& definition);
    void CloseTokenRecord();

    template <class tKind, class tValue>
    bool GetAs(const cYXPersistTokenDef& definition, tValue& out, uint32_t index);
    template <class tKind, class tValue>
    bool SetAs(const cYXPersistTokenDef& definition, tValue value, uint32_t index);

    cIYXPersistDBSerialRecord* mRecord = nullptr;
    uint32_t mFormat = 0;
    bool mOpen = false;
    bool mText = false;
    bool mWriteMode = false;
    std::map<uint32_t, std::unique_ptr<cWQTokenFieldBase>> mTokens;
};

// Implemented by resources that store themselves as tokens.
class cIYXPersistTokenResource : public cIYXUnknown {
public:
    virtual bool LoadFromTokenRecord(cIYXPersistTokenRecord* tokens) = 0;
    virtual bool SaveToTokenRecord(cIYXPersistTokenRecord* tokens) = 0;
    // True when the resource wants the text form.
    virtual bool WantsTextForm() = 0;

protected:
    ~cIYXPersistTokenResource() = default;
};

class cWQTokenResourceFactory : public cYXPersistResourceFactory {
public:
    cWQTokenResourceFactory();

    // Made through the class registry with the resource type as class id.
    bool NewResource(uint32_t type, uint32_t iid, void** out) override;
    bool ReadFromRecord(cIYXPersistResource* resource, cIYXPersistDBSerialRecord* record) override;
    bool WriteToRecord(cIYXPersistResource* resource, cIYXPersistDBSerialRecord* record) override;

    // The record's first word, 0 when it cannot be read.
    static uint32_t ReadFormatTag(cIYXPersistDBSerialRecord* record);
};
