#pragma once

// Object function tables ('OBJf'): for each numbered object function of a
// kind, a check tree (tree A) and an action tree (tree B). The object module
// runs the action tree of a function number and the check tree as its test;
// an id of 0 means the function has no such tree.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Dranny/Base/YXPersistResource.h"

#include <cstdint>
#include <vector>

constexpr uint32_t kQVObjectFunctionTableType = 0x4f424a66; // 'OBJf'
constexpr uint32_t kCLSID_cMarloObjectFunctionTable = 0x4f424a66;
constexpr uint32_t kIID_cIMarloObjectFunctionTable = 0xbb6523c7;
constexpr uint32_t kIID_cIMarloObjectFunction = 0x5a7716f5;

class cIMarloObjectDefinition;

// One function: its two tree ids.
class cIMarloObjectFunction : public cIYXSerializable {
public:
    virtual int16_t GetTreeB() = 0;
    virtual void SetTreeB(int16_t id) = 0;
    virtual int16_t GetTreeA() = 0;
    virtual void SetTreeA(int16_t id) = 0;
    virtual void CopyFrom(cIMarloObjectFunction* other) = 0;

protected:
    ~cIMarloObjectFunction() = default;
};

JB_INTERFACE_ID(cIMarloObjectFunction);

class cIMarloObjectFunctionTable : public cIYXSerializable {
public:
    virtual uint32_t GetType() = 0;
    // Does nothing: a table made for a kind without one stays empty.
    virtual void InitFromDefinition(cIMarloObjectDefinition* definition) = 0;
    virtual int32_t GetCount() = 0;
    // 0 for a number outside the table.
    virtual int16_t GetTreeB(int32_t number) = 0;
    virtual int16_t GetTreeA(int32_t number) = 0;
    // Takes the other table's count and both ids of every entry.
    virtual void CopyFrom(cIMarloObjectFunctionTable* other) = 0;
    // A number at or beyond the count first grows the table to hold it with
    // new entries of 0; null for a negative number. No reference added.
    virtual cIMarloObjectFunction* GetEntry(int32_t number) = 0;
    virtual uint32_t GetRefCount() = 0;

protected:
    ~cIMarloObjectFunctionTable() = default;
};

JB_INTERFACE_ID(cIMarloObjectFunctionTable);

class cMarloObjectFunction
    : public cJBUnknownT<cJBCountPlain, cJBFace<cIMarloObjectFunction, kIID_cIYXUnknown, kIID_cIMarloObjectFunction,
                                                kIID_cIYXSerializable>> {
public:
    // Tree A, then tree B.
    bool Write(cIYXOStream& stream) override;
    bool Read(cIYXIStream& stream) override;
    uint32_t GetClassID() override { return 0; }
    int16_t GetTreeB() override { return mTreeB; }
    void SetTreeB(int16_t id) override { mTreeB = id; }
    int16_t GetTreeA() override { return mTreeA; }
    void SetTreeA(int16_t id) override { mTreeA = id; }
    void CopyFrom(cIMarloObjectFunction* other) override;

private:
    int16_t mTreeB = 0;
    int16_t mTreeA = 0;
};

class cMarloObjectFunctionTable
    : public cJBUnknownT<cJBCountPlain,
                         cJBFace<cIMarloObjectFunctionTable, kIID_cIYXUnknown, kIID_cIMarloObjectFunctionTable,
                                 kIID_cIYXSerializable>,
                         cJBFace<cIYXPersistResource, kIID_cIYXPersistResource>> {
public:
    // Empty, with room for 32 entries; key type 'OBJf'.
    cMarloObjectFunctionTable();
    ~cMarloObjectFunctionTable() override;

    // A 64-byte name area of zeros, two reserved words, the type, the count
    // and tree A and tree B of every entry.
    bool Write(cIYXOStream& stream) override;
    // Appends the entries of the record after those held, reading the held
    // ones again first. A negative count, or one the bytes left cannot
    // hold, fails before the table grows.
    bool Read(cIYXIStream& stream) override;
    uint32_t GetClassID() override { return kQVObjectFunctionTableType; }
    uint32_t GetType() override { return kQVObjectFunctionTableType; }
    void InitFromDefinition(cIMarloObjectDefinition*) override {}
    int32_t GetCount() override { return static_cast<int32_t>(mEntries.size()); }
    int16_t GetTreeB(int32_t number) override;
    int16_t GetTreeA(int32_t number) override;
    void CopyFrom(cIMarloObjectFunctionTable* other) override;
    cIMarloObjectFunction* GetEntry(int32_t number) override;
    uint32_t GetRefCount() override { return RefCount(); }

    cYXPersistResourceKey GetKey() override { return mKey; }
    bool SetKey(const cYXPersistResourceKey& key) override;
    uint32_t GetGroup() override { return mKey.mGroup; }
    uint32_t GetInstance() override { return mKey.mInstance; }
    bool SetType(uint32_t type) override;
    bool SetGroup(uint32_t group) override;
    bool SetInstance(uint32_t instance) override;

private:
    cYXPersistResourceKey mKey;
    std::vector<cJBAutoRefCount<cMarloObjectFunction>> mEntries;
};
