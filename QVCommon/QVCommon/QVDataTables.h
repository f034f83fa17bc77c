#pragma once

// Typed data tables: a persistent resource holding any number of named
// tables, each mapping cell keys to cell values. Keys and values are typed
// variants (float, signed, unsigned, boolean, pooled text, nested map).
// Objects, neighbours and the neighbourhood keep such tables; game code reads
// them by table id and text key. Text variants keep their characters in the
// common string pool, so equal texts share one pooled pointer.

#include "QVCommon/QVCommon/QVStringPool.h"
#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/YXPersistResource.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

constexpr uint32_t kCLSID_cQVDataTables = 0x3053cf74;
constexpr uint32_t kIID_cIQVDataTables = 0x3053cf67;
// The two ids of the persistent-resource face that the tables also answer.
constexpr uint32_t kIID_cIQVDataTablesResource = 0x456b8543;

class cQVDataVariant;

struct sQVDataVariantHash {
    size_t operator()(const cQVDataVariant& variant) const;
};

typedef std::unordered_map<cQVDataVariant, cQVDataVariant, sQVDataVariantHash> tQVDataCellMap;

// The number of buckets every cell map and the table map start with.
constexpr size_t kQVDataMapBuckets = 100;

// One typed value: a kind and a pointer-sized payload. Texts hold one
// reference on their pooled copy; maps are owned.
class cQVDataVariant {
public:
    enum eKind : uint8_t {
        kFloat = 0,
        kSigned = 1,
        kUnsigned = 2,
        kBool = 3,
        kString = 4,
        kMap = 5,
    };

    cQVDataVariant() = default;
    cQVDataVariant(const cQVDataVariant& other);
    cQVDataVariant& operator=(const cQVDataVariant& other);
    ~cQVDataVariant();

    static cQVDataVariant FromText(const char* text);

    uint8_t GetKind() const { return mKind; }
    // Releases a text or a map; then kind unsigned, payload 0.
    void Reset();
    void SetString(const char* text);
    void SetBool(bool value);
    void SetFloat(float value);
    void SetSigned(int32_t value);
    void SetUnsigned(uint32_t value);
    // A deep copy of every pair of the map.
    void SetMap(const tQVDataCellMap& map);
    void Assign(const cQVDataVariant& other);

    bool operator==(const cQVDataVariant& other) const;
    bool operator!=(const cQVDataVariant& other) const { return !(*this == other); }
    // A map gives 5 x its pair count + 5; every other kind its payload bits
    // (the pooled pointer for texts, folded to 32 bits).
    uint32_t Hash() const;

    float AsFloat() const;
    // Floats round to the nearest integer, ties to even; the same for the
    // signed and the unsigned reading.
    int32_t AsInt() const;
    uint32_t AsUint() const { return static_cast<uint32_t>(AsInt()); }
    // The payload's first byte.
    bool AsBool() const;
    // Null unless the kind is text.
    const char* AsText() const;
    // Null unless the kind is map.
    const tQVDataCellMap* AsMap() const;
    tQVDataCellMap* AsMap();
    // The debug text of the value; a map prints nothing and answers false.
    bool ToText(cJBString& out) const;

    // Raw payload access for the binary form.
    uint32_t Payload32() const { return static_cast<uint32_t>(mPayload); }

private:
    uint8_t mKind = kUnsigned;
    uintptr_t mPayload = 0;
};

// The rounding of a float to an integer: nearest, ties to even. Exact for
// magnitudes below 4194304; beyond that the result saturates to the 32-bit
// range.
int32_t QVRoundFloatToInt(float value);

class cIQVDataTables : public cIYXPersistResource {
public:
    virtual bool GetClassName(cIYXString& out) = 0;
    virtual void Nothing() = 0;
    virtual bool IsDirty() = 0;
    virtual void SetDirty(bool dirty) = 0;
    virtual void Clear() = 0;
    virtual bool IsEmpty() = 0;
    virtual bool AddTable(uint32_t id, const char* name) = 0;
    virtual bool RemoveTable(uint32_t id) = 0;
    virtual bool ClearTable(uint32_t id) = 0;
    virtual bool HasTable(uint32_t id) = 0;
    virtual void GetTableIds(std::vector<uint32_t>& out) = 0;
    virtual bool GetTableCells(uint32_t id, tQVDataCellMap& out) = 0;
    virtual bool SetTableCells(uint32_t id, const tQVDataCellMap& cells) = 0;
    virtual tQVDataCellMap* GetTableCellMap(uint32_t id) = 0;
    virtual bool GetCell(uint32_t id, const cQVDataVariant& key, cQVDataVariant& out) = 0;
    virtual bool SetCell(uint32_t id, const cQVDataVariant& key, const cQVDataVariant& value) = 0;
    virtual bool RemoveCell(uint32_t id, const cQVDataVariant& key) = 0;
    virtual bool HasCell(uint32_t id, const cQVDataVariant& key) = 0;
    virtual bool GetTableName(uint32_t id, cIYXString& out) = 0;
    virtual bool SetTableName(uint32_t id, const char* name) = 0;
    virtual float GetFloat(uint32_t id, const char* key) = 0;
    virtual int32_t GetInt(uint32_t id, const char* key) = 0;
    virtual uint32_t GetUint(uint32_t id, const char* key) = 0;
    virtual bool GetBool(uint32_t id, const char* key) = 0;
    virtual cIYXSerializable* GetSerializable() = 0;

protected:
    ~cIQVDataTables() = default;
};

JB_INTERFACE_ID(cIQVDataTables);

class cQVDataTables
    : public cJBUnknownT<cJBCountPlain,
                         cJBFace<cIQVDataTables, kIID_cIYXUnknown, kIID_cIQVDataTables, kIID_cIQVDataTablesResource,
                                 kIID_cIYXPersistResource>,
                         cIYXSerializable> {
public:
    // The deepest nesting of maps inside maps that Read accepts: deeper
    // records are damaged, and reading them must not exhaust the stack.
    static constexpr int kMaxMapDepth = 16;

    cQVDataTables();
    virtual ~cQVDataTables();

    cYXPersistResourceKey GetKey() override { return mKey; }
    bool SetKey(const cYXPersistResourceKey& key) override;
    uint32_t GetType() override { return mKey.mType; }
    uint32_t GetGroup() override { return mKey.mGroup; }
    uint32_t GetInstance() override { return mKey.mInstance; }
    bool SetType(uint32_t type) override;
    bool SetGroup(uint32_t group) override;
    bool SetInstance(uint32_t instance) override;
    uint32_t GetRefCount() override { return RefCount(); }

    bool GetClassName(cIYXString& out) override;
    void Nothing() override {}
    bool IsDirty() override { return mDirty; }
    void SetDirty(bool dirty) override { mDirty = dirty; }
    void Clear() override;
    bool IsEmpty() override { return mTables.empty(); }
    bool AddTable(uint32_t id, const char* name) override;
    bool RemoveTable(uint32_t id) override;
    bool ClearTable(uint32_t id) override;
    bool HasTable(uint32_t id) override;
    void GetTableIds(std::vector<uint32_t>& out) override;
    bool GetTableCells(uint32_t id, tQVDataCellMap& out) override;
    bool SetTableCells(uint32_t id, const tQVDataCellMap& cells) override;
    tQVDataCellMap* GetTableCellMap(uint32_t id) override;
    bool GetCell(uint32_t id, const cQVDataVariant& key, cQVDataVariant& out) override;
    bool SetCell(uint32_t id, const cQVDataVariant& key, const cQVDataVariant& value) override;
    bool RemoveCell(uint32_t id, const cQVDataVariant& key) override;
    bool HasCell(uint32_t id, const cQVDataVariant& key) override;
    bool GetTableName(uint32_t id, cIYXString& out) override;
    bool SetTableName(uint32_t id, const char* name) override;
    float GetFloat(uint32_t id, const char* key) override;
    int32_t GetInt(uint32_t id, const char* key) override;
    uint32_t GetUint(uint32_t id, const char* key) override;
    bool GetBool(uint32_t id, const char* key) override;
    cIYXSerializable* GetSerializable() override { return this; }

    bool Write(cIYXOStream& stream) override;
    bool Read(cIYXIStream& stream) override;
    uint32_t GetClassID() override { return kCLSID_cQVDataTables; }

private:
    struct sTable {
        cJBString name;
        tQVDataCellMap cells{kQVDataMapBuckets};
    };

    sTable* FindTable(uint32_t id);
    // The cell under the text key, made with the default value when missing.
    const cQVDataVariant* TypedCell(uint32_t id, const char* key);

    std::unordered_map<uint32_t, sTable> mTables{kQVDataMapBuckets};
    cYXPersistResourceKey mKey;
    bool mDirty = true;
};

void QVInstallDataTables();
