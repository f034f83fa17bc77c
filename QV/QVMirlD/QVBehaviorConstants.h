#pragma once

// Behaviour constants and their labels. A constants resource ('BCON') is a
// named list of 16-bit values numbered from 0, with one flag bit, that
// behaviour trees read by index. A label set ('TRCN') with the same group
// and instance names each constant for editing: a name, a description, an
// id, a used mark and an optional value range. The values themselves live
// only in the constants resource.

#include "QVCommon/QVPersist/QVObjectFileRef.h"
#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Dranny/Base/YXPersistResource.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

constexpr uint32_t kCLSID_cQVBehaviorConstants = 0x42434f4e; // 'BCON'
constexpr uint32_t kQVBehaviorConstantsType = 0x42434f4e;
constexpr uint32_t kIID_cIQVBehaviorConstants = 0x5b267c89;
constexpr uint32_t kCLSID_cQVTreeConstants = 0x5452434e; // 'TRCN'
constexpr uint32_t kQVTreeConstantsType = 0x5452434e;
constexpr uint32_t kIID_cIQVTreeConstants = 0x5c1286d6;
constexpr uint32_t kIID_cIQVTreeConstant = 0x5c1286d5;
// The version label files are written with, and the first version whose
// texts are counted strings rather than zero-ended ones.
constexpr uint32_t kQVTreeConstantsVersion = 86;
constexpr uint32_t kQVTreeConstantsCountedTexts = 63;
// The most constants or labels one resource holds: the count word keeps 15
// bits.
constexpr uint32_t kQVMostBehaviorConstants = 32767;

class cIQVBehaviorConstants : public cIYXSerializable {
public:
    virtual bool GetFlag() = 0;
    virtual void SetFlag(bool flag) = 0;
    // The number of entries.
    virtual int32_t GetCount() = 0;
    virtual bool HasValue(int32_t index) = 0;
    // 0 when there is no entry.
    virtual int32_t GetValue(int32_t index) = 0;
    // Adds or replaces.
    virtual void SetValue(int32_t index, int32_t value) = 0;
    virtual void GetName(cIYXString& out) = 0;
    virtual void SetName(const char* name) = 0;

protected:
    ~cIQVBehaviorConstants() = default;
};

JB_INTERFACE_ID(cIQVBehaviorConstants);

class cQVBehaviorConstants
    : public cJBUnknownT<cJBCountPlain,
                         cJBFace<cIQVBehaviorConstants, kIID_cIYXUnknown, kIID_cIQVBehaviorConstants,
                                 kIID_cIYXSerializable>,
                         cJBFace<cIYXPersistResource, kIID_cIYXPersistResource>> {
public:
    // No entries, no name, key type 'BCON'.
    cQVBehaviorConstants();
    ~cQVBehaviorConstants() override;

    // Name in a 64-byte field, the count word (flag in bit 15), then values
    // 0 to count - 1 (0 for an index without an entry).
    bool Write(cIYXOStream& stream) override;
    // Replaces every entry; true when the stream did not fail.
    bool Read(cIYXIStream& stream) override;
    uint32_t GetClassID() override { return kQVBehaviorConstantsType; }

    bool GetFlag() override { return mFlag; }
    void SetFlag(bool flag) override { mFlag = flag; }
    int32_t GetCount() override { return static_cast<int32_t>(mValues.size()); }
    bool HasValue(int32_t index) override { return mValues.count(index) != 0; }
    int32_t GetValue(int32_t index) override;
    void SetValue(int32_t index, int32_t value) override { mValues[index] = value; }
    void GetName(cIYXString& out) override { out.FromChar(mName.c_str()); }
    void SetName(const char* name) override { mName = name ? name : ""; }

    cYXPersistResourceKey GetKey() override { return mKey; }
    bool SetKey(const cYXPersistResourceKey& key) override;
    uint32_t GetType() override { return mKey.mType; }
    uint32_t GetGroup() override { return mKey.mGroup; }
    uint32_t GetInstance() override { return mKey.mInstance; }
    bool SetType(uint32_t type) override;
    bool SetGroup(uint32_t group) override;
    bool SetInstance(uint32_t instance) override;
    uint32_t GetRefCount() override { return RefCount(); }

private:
    cYXPersistResourceKey mKey;
    bool mFlag;
    std::map<int32_t, int32_t> mValues;
    std::string mName;
};

// One label of a set.
class cIQVTreeConstant : public cIYXUnknown {
public:
    virtual bool Write(cIYXOStream& stream) = 0;
    // The layout of the label file's version, which the stream carries as
    // its user data.
    virtual bool Read(cIYXIStream& stream) = 0;
    virtual int32_t GetIndex() = 0;
    virtual bool IsUsed() = 0;
    virtual int32_t GetId() = 0;
    virtual void GetName(cIYXString& out) = 0;
    virtual void GetDescription(cIYXString& out) = 0;
    virtual void SetName(const char* name) = 0;
    virtual void SetDescription(const char* description) = 0;
    virtual int16_t GetValue() = 0;
    virtual void SetValue(int16_t value) = 0;
    // False, with nothing written, when the label has no range.
    virtual bool GetRange(int16_t& first, int16_t& second) = 0;
    // Leaves the has-range mark as it is.
    virtual void SetRange(int16_t first, int16_t second) = 0;
    virtual void SetHasRange(bool hasRange) = 0;
    // Name, description, value, and the range with its mark; index, used
    // and id stay.
    virtual void CopyFrom(cIQVTreeConstant* other) = 0;

protected:
    ~cIQVTreeConstant() = default;
};

JB_INTERFACE_ID(cIQVTreeConstant);

class cQVTreeConstant : public cJBUnknownT<cJBCountPlain, cIQVTreeConstant> {
public:
    cQVTreeConstant();
    ~cQVTreeConstant() override;

    bool Write(cIYXOStream& stream) override;
    bool Read(cIYXIStream& stream) override;
    int32_t GetIndex() override { return mIndex; }
    bool IsUsed() override { return mUsed != 0; }
    int32_t GetId() override { return mId; }
    void GetName(cIYXString& out) override { out.FromChar(mName.c_str()); }
    void GetDescription(cIYXString& out) override { out.FromChar(mDescription.c_str()); }
    void SetName(const char* name) override { mName = name ? name : ""; }
    void SetDescription(const char* description) override { mDescription = description ? description : ""; }
    int16_t GetValue() override { return mValue; }
    void SetValue(int16_t value) override { mValue = value; }
    bool GetRange(int16_t& first, int16_t& second) override;
    void SetRange(int16_t first, int16_t second) override;
    void SetHasRange(bool hasRange) override { mHasRange = hasRange; }
    void CopyFrom(cIQVTreeConstant* other) override;

    // What the set keeps of its labels beyond the interface.
    void SetIndex(int32_t index) { mIndex = index; }
    void SetUsed(uint32_t used) { mUsed = used; }
    void SetId(int32_t id) { mId = id; }

private:
    int32_t mIndex;
    uint32_t mUsed;
    int32_t mId;
    bool mHasRange;
    int16_t mRangeFirst;
    int16_t mRangeSecond;
    int16_t mValue;
    std::string mName;
    std::string mDescription;
};

typedef std::vector<cJBAutoRefCount<cQVTreeConstant>> tQVTreeConstantList;

class cIQVTreeConstants : public cIYXSerializable {
public:
    // Takes the other set's name and replaces every label with copies of
    // the other set's.
    virtual void CopyFrom(cIQVTreeConstants* other) = 0;
    // Adds a copy of each of the other set's labels.
    virtual void AppendFrom(cIQVTreeConstants* other) = 0;
    virtual void GetName(cIYXString& out) = 0;
    virtual void SetName(const char* name) = 0;
    // The labels stored in the file under the id, with their values, name
    // and flag from the constants resource of the same id; -1 without a
    // file, else 0 or the persist system's error.
    virtual int32_t Load(cIQVObjectFileRef* file, int16_t id) = 0;
    // Stores the labels and a constants resource of their values in the
    // file under the id; -1 without a file, else 0 or the first error.
    virtual int32_t Save(cIQVObjectFileRef* file, int16_t id) = 0;
    // Save to the file and id last loaded or saved; -1 when there is none.
    virtual int32_t Resave() = 0;
    virtual cIQVObjectFileRef* GetFile() = 0;
    virtual int16_t GetId() = 0;
    virtual int32_t GetCount() = 0;
    // The index of the label given out: the first unused one, else a new
    // one at the end.
    virtual int32_t AddConstant() = 0;
    // Marks the label unused; the last label is removed.
    virtual void RemoveConstant(int32_t index) = 0;
    // Null outside the list; the caller receives no reference.
    virtual cIQVTreeConstant* GetConstant(int32_t index) = 0;
    // Exchanges two labels' ids when both indices are valid.
    virtual void SwapIds(int32_t first, int32_t second) = 0;
    // The labels marked used, by id ascending.
    virtual const tQVTreeConstantList& GetUsedConstants() = 0;
    virtual bool GetFlag() = 0;
    virtual void SetFlag(bool flag) = 0;

protected:
    ~cIQVTreeConstants() = default;
};

JB_INTERFACE_ID(cIQVTreeConstants);

class cQVTreeConstants
    : public cJBUnknownT<cJBCountPlain,
                         cJBFace<cIQVTreeConstants, kIID_cIYXUnknown, kIID_cIQVTreeConstants>,
                         cJBFace<cIYXPersistResource, kIID_cIYXPersistResource>> {
public:
    // No labels, named "uninitialized".
    cQVTreeConstants();
    ~cQVTreeConstants() override;

    // Type, version 86, a reserved word, the label count and the labels.
    bool Write(cIYXOStream& stream) override;
    // Replaces the labels; a count beyond what a set can hold fails at
    // once, and reading stops at the first label that fails.
    bool Read(cIYXIStream& stream) override;
    uint32_t GetClassID() override { return kQVTreeConstantsType; }

    void CopyFrom(cIQVTreeConstants* other) override;
    void AppendFrom(cIQVTreeConstants* other) override;
    void GetName(cIYXString& out) override { out.FromChar(mName.c_str()); }
    void SetName(const char* name) override { mName = name ? name : ""; }
    int32_t Load(cIQVObjectFileRef* file, int16_t id) override;
    int32_t Save(cIQVObjectFileRef* file, int16_t id) override;
    int32_t Resave() override;
    cIQVObjectFileRef* GetFile() override { return mFile; }
    int16_t GetId() override { return mId; }
    int32_t GetCount() override { return static_cast<int32_t>(mConstants.size()); }
    int32_t AddConstant() override;
    void RemoveConstant(int32_t index) override;
    cIQVTreeConstant* GetConstant(int32_t index) override;
    void SwapIds(int32_t first, int32_t second) override;
    const tQVTreeConstantList& GetUsedConstants() override;
    bool GetFlag() override { return mFlag; }
    void SetFlag(bool flag) override { mFlag = flag; }

    cYXPersistResourceKey GetKey() override { return mKey; }
    bool SetKey(const cYXPersistResourceKey& key) override;
    uint32_t GetType() override { return mKey.mType; }
    uint32_t GetGroup() override { return mKey.mGroup; }
    uint32_t GetInstance() override { return mKey.mInstance; }
    bool SetType(uint32_t type) override;
    bool SetGroup(uint32_t group) override;
    bool SetInstance(uint32_t instance) override;
    uint32_t GetRefCount() override { return RefCount(); }

private:
    // The values, the flag and the count word into a constants record of
    // the file, stored under the id and the set's name.
    int32_t SaveConstantsRecord(cIQVObjectFileRef* file, int16_t id);

    cYXPersistResourceKey mKey;
    cJBAutoRefCount<cIQVObjectFileRef> mFile;
    int16_t mId;
    tQVTreeConstantList mConstants;
    tQVTreeConstantList mUsed;
    std::string mName;
    bool mFlag;
};
