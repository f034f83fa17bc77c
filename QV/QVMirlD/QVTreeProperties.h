#pragma once

// Tree properties ('TPRP'): the display names of a behaviour tree's
// parameters and locals, a flag byte per parameter and two further stored
// values. They belong to the tree with the same instance id in the same
// object file; the describer labels a tree's arguments with them and
// editors change and save them.
//
// Labels are kept in two string sets: string i + 1 of language 0 names
// parameter (or local) i.

#include "QVCommon/QVPersist/QVObjectFileRef.h"
#include "QVCommon/QVPersist/QVStringSet.h"
#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Dranny/Base/YXPersistResource.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t kCLSID_cQVTreeProperties = 0x1cb36828;
constexpr uint32_t kQVTreePropertiesType = 0x54505250; // 'TPRP'
constexpr uint32_t kIID_cIQVTreeProperties = 0x1b36c827;
// A second id the properties answer with the same face.
constexpr uint32_t kIID_cIQVTreePropertiesBase = 0x1b36c800;
// The version properties are written with.
constexpr uint32_t kQVTreePropertiesVersion = 86;

// The kinds of labels.
constexpr int32_t kQVTreeLabelParameter = 0;
constexpr int32_t kQVTreeLabelLocal = 1;

class cIQVTreeProperties : public cIYXSerializable {
public:
    // Binds to the file and id and starts empty: no labels, extra value 0,
    // second extra value 5; true.
    virtual bool Init(cIQVObjectFileRef* file, int16_t id) = 0;
    // Takes everything but the file and id from other properties.
    virtual void CopyFrom(cIYXUnknown* other) = 0;
    // Same labels, flags, name, default-labels mark and extra value.
    virtual bool Equals(cIYXUnknown* other) = 0;
    // The stored properties of the file and id; properties the file does
    // not hold become the defaults. 0 or the persist system's error.
    virtual int32_t Load() = 0;
    virtual int32_t Save() = 0;
    virtual bool IsChanged() = 0;
    virtual cIQVObjectFileRef* GetFile() = 0;
    virtual int16_t GetId() = 0;
    virtual bool IsFileOpen() = 0;
    // "parameter", "local" or "???".
    virtual void GetKindName(int32_t kind, cIYXString& out) = 0;
    virtual int32_t GetLabelCount(int32_t kind) = 0;
    // Empty when there is no such label.
    virtual void GetLabel(int32_t kind, int32_t index, cIYXString& out) = 0;
    virtual void SetLabel(int32_t kind, int32_t index, const char* text) = 0;
    virtual void RemoveLabel(int32_t kind, int32_t index) = 0;
    // True for an index with no flag byte.
    virtual bool GetParameterFlag(int32_t index) = 0;
    virtual void SetParameterFlag(int32_t index, bool value) = 0;
    virtual bool GetDefaultLabels() = 0;
    // Parameters 0 to 3 named "param 0" to "param 3", four flags 1 in front.
    virtual void SetDefaults() = 0;
    virtual void ClearDefaultLabels() = 0;
    virtual void GetName(cIYXString& out) = 0;
    virtual void SetName(const char* name) = 0;
    virtual int32_t GetExtraValue() = 0;
    virtual void SetExtraValue(int32_t value) = 0;
    virtual int32_t GetSecondExtraValue() = 0;
    virtual void SetSecondExtraValue(int32_t value) = 0;
    // Null for another kind; the caller receives no reference.
    virtual cIQVStringSet* GetLabelSet(int32_t kind) = 0;

protected:
    ~cIQVTreeProperties() = default;
};

JB_INTERFACE_ID(cIQVTreeProperties);

class cQVTreeProperties
    : public cJBUnknownT<cJBCountPlain,
                         cJBFace<cIQVTreeProperties, kIID_cIYXUnknown, kIID_cIQVTreePropertiesBase,
                                 kIID_cIQVTreeProperties>,
                         cJBFace<cIYXPersistResource, kIID_cIYXPersistResource>> {
public:
    // Not yet bound: Init binds it.
    cQVTreeProperties();
    ~cQVTreeProperties() override;

    bool Write(cIYXOStream& stream) override;
    // Counts outside 0 to 32767 fail at once; reading stops at the first
    // field that fails.
    bool Read(cIYXIStream& stream) override;
    uint32_t GetClassID() override { return kQVTreePropertiesType; }

    bool Init(cIQVObjectFileRef* file, int16_t id) override;
    void CopyFrom(cIYXUnknown* other) override;
    bool Equals(cIYXUnknown* other) override;
    int32_t Load() override;
    int32_t Save() override;
    bool IsChanged() override { return mChanged; }
    cIQVObjectFileRef* GetFile() override { return mFile; }
    int16_t GetId() override { return mId; }
    bool IsFileOpen() override;
    void GetKindName(int32_t kind, cIYXString& out) override;
    int32_t GetLabelCount(int32_t kind) override;
    void GetLabel(int32_t kind, int32_t index, cIYXString& out) override;
    void SetLabel(int32_t kind, int32_t index, const char* text) override;
    void RemoveLabel(int32_t kind, int32_t index) override;
    bool GetParameterFlag(int32_t index) override;
    void SetParameterFlag(int32_t index, bool value) override;
    bool GetDefaultLabels() override { return mDefaultLabels; }
    void SetDefaults() override;
    void ClearDefaultLabels() override { mDefaultLabels = false; }
    void GetName(cIYXString& out) override { out.FromChar(mName.c_str()); }
    void SetName(const char* name) override;
    int32_t GetExtraValue() override { return mExtraValue; }
    void SetExtraValue(int32_t value) override { mExtraValue = value; }
    int32_t GetSecondExtraValue() override { return mSecondExtraValue; }
    void SetSecondExtraValue(int32_t value) override { mSecondExtraValue = value; }
    cIQVStringSet* GetLabelSet(int32_t kind) override;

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
    // A new empty string set from the class registry, kept out of every
    // resource group.
    static cJBAutoRefCount<cIQVStringSet> NewLabelSet();
    // The labels of a kind as strings 1 to count of language 0.
    void WriteLabels(cIYXOStream& stream, cIQVStringSet* labels, int32_t count);

    cYXPersistResourceKey mKey;
    cJBAutoRefCount<cIQVObjectFileRef> mFile;
    int16_t mId;
    bool mChanged;
    bool mDefaultLabels;
    int32_t mExtraValue;
    cJBAutoRefCount<cIQVStringSet> mLocalLabels;
    cJBAutoRefCount<cIQVStringSet> mParameterLabels;
    std::string mName;
    std::vector<uint8_t> mParameterFlags;
    int32_t mSecondExtraValue;
};
