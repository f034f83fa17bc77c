#pragma once

// Object type attributes: a list of 16-bit values per kind of object, shared
// by every object of that kind and kept by the kind's GUID. The manager
// ('TATT') keeps the registered lists and saves and restores their values
// with the neighbourhood; reading fills lists already registered and never
// adds one.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Dranny/Base/YXPersistResource.h"

#include <cstdint>
#include <map>
#include <vector>

constexpr uint32_t kCLSID_cMarloObjectTypeAttribute = 0x5a69d325;
constexpr uint32_t kIID_cIMarloObjectTypeAttribute = 0x5a69d324;
constexpr uint32_t kQVTypeAttributesType = 0x54415454; // 'TATT'
constexpr uint32_t kCLSID_cQVObjectTypeAttributeManager = 0x54415454;
constexpr uint32_t kIID_cIQVObjectTypeAttributeManager = 0x2c97cc10;
// A second id the manager answers with the same face.
constexpr uint32_t kIID_cIQVObjectTypeAttributeManagerBase = 0xac98034e;
// The version the manager is written with.
constexpr uint32_t kQVTypeAttributesVersion = 86;

class cIMarloObjectTypeAttribute : public cIYXUnknown {
public:
    // Sets the id and makes count values of 0; true.
    virtual bool Init(uint32_t id, int32_t count) = 0;
    virtual int32_t GetCount() = 0;
    // 0 outside the list.
    virtual int16_t GetValue(int32_t index) = 0;
    virtual uint32_t GetId() = 0;
    // The first value's address; null for an empty list.
    virtual int16_t* GetValues() = 0;
    // Ignored outside the list.
    virtual void SetValue(int32_t index, int16_t value) = 0;
    virtual void SetId(uint32_t id) = 0;
    virtual void ClearValues() = 0;

protected:
    ~cIMarloObjectTypeAttribute() = default;
};

JB_INTERFACE_ID(cIMarloObjectTypeAttribute);

class cIQVObjectTypeAttributeManager : public cIYXSerializable {
public:
    virtual uint32_t GetType() = 0;
    // No reference added.
    virtual cIYXPersistResource* GetPersistResource() = 0;
    // The list with that id, or null; no reference added.
    virtual cIMarloObjectTypeAttribute* Find(uint32_t id) = 0;
    // Keeps the list under its id, replacing one already there; true.
    virtual bool Add(cIMarloObjectTypeAttribute* attribute) = 0;
    // Adds every list of another manager; the lists are shared, not copied.
    virtual void CopyFrom(cIYXUnknown* other) = 0;
    // Saves into the segment that holds the manager's key; false when none
    // does or the save fails.
    virtual bool Save() = 0;
    virtual void Clear() = 0;

protected:
    ~cIQVObjectTypeAttributeManager() = default;
};

JB_INTERFACE_ID(cIQVObjectTypeAttributeManager);

class cMarloObjectTypeAttribute
    : public cJBUnknownT<cJBCountPlain, cJBFace<cIMarloObjectTypeAttribute, kIID_cIYXUnknown,
                                                kIID_cIMarloObjectTypeAttribute>> {
public:
    // Id 0 and no values.
    cMarloObjectTypeAttribute() = default;

    bool Init(uint32_t id, int32_t count) override;
    int32_t GetCount() override { return static_cast<int32_t>(mValues.size()); }
    int16_t GetValue(int32_t index) override;
    uint32_t GetId() override { return mId; }
    int16_t* GetValues() override { return mValues.empty() ? nullptr : mValues.data(); }
    void SetValue(int32_t index, int16_t value) override;
    void SetId(uint32_t id) override { mId = id; }
    void ClearValues() override;

private:
    uint32_t mId = 0;
    std::vector<int16_t> mValues;
};

class cQVObjectTypeAttributeManager
    : public cJBUnknownT<cJBCountPlain,
                         cJBFace<cIQVObjectTypeAttributeManager, kIID_cIYXUnknown, kIID_cIQVObjectTypeAttributeManager,
                                 kIID_cIQVObjectTypeAttributeManagerBase, kIID_cIYXSerializable>,
                         cJBFace<cIYXPersistResource, kIID_cIYXPersistResource>> {
public:
    // No lists; key (0, 0, 0, 0).
    cQVObjectTypeAttributeManager();
    ~cQVObjectTypeAttributeManager() override;

    // A 64-byte zero name area, the type, version 86, a reserved 0, the
    // list count and every list in ascending id order.
    bool Write(cIYXOStream& stream) override;
    // Fills the registered lists of the records; a record of an id that is
    // not registered is skipped when it holds at most 128 values. A record
    // with more values than its list holds fails the read.
    bool Read(cIYXIStream& stream) override;
    uint32_t GetClassID() override { return kQVTypeAttributesType; }
    uint32_t GetType() override { return kQVTypeAttributesType; }
    cIYXPersistResource* GetPersistResource() override { return this; }
    cIMarloObjectTypeAttribute* Find(uint32_t id) override;
    bool Add(cIMarloObjectTypeAttribute* attribute) override;
    void CopyFrom(cIYXUnknown* other) override;
    bool Save() override;
    void Clear() override { mAttributes.clear(); }

    cYXPersistResourceKey GetKey() override { return mKey; }
    bool SetKey(const cYXPersistResourceKey& key) override;
    uint32_t GetGroup() override { return mKey.mGroup; }
    uint32_t GetInstance() override { return mKey.mInstance; }
    bool SetType(uint32_t type) override;
    bool SetGroup(uint32_t group) override;
    bool SetInstance(uint32_t instance) override;
    uint32_t GetRefCount() override { return RefCount(); }

private:
    // Reads one list record into its registered list; false at a record
    // that does not fit or a failed read.
    bool ReadListRecord(cIYXIStream& stream);

    cYXPersistResourceKey mKey;
    std::map<uint32_t, cJBAutoRefCount<cIMarloObjectTypeAttribute>> mAttributes;
};
