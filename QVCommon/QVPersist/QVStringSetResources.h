#pragma once

// String sets as resources: the factory through which the resource manager
// makes string sets and writes them into packages; the two factories that
// answer one string or one description of a set as a string resource of its
// own; and the animation table, a string set of animation names addressed by
// a 0-based index in English.
//
// A single-string key names the set and the string: its group and
// instance-high are the set's, the high half of its instance the set's
// instance and the low half the string's 1-based index.

#include "QVCommon/QVPersist/QVPersistResourceFactories.h"
#include "QVCommon/QVPersist/QVStringSet.h"

#include <cstdint>

constexpr uint32_t kCLSID_cQVResourceFactoryStringSet = 0xdb4cb1e8;
constexpr uint32_t kCLSID_cQVResourceFactoryString = 0xdb5cb1ab;
constexpr uint32_t kCLSID_cQVResourceFactoryStringDescription = 0xed45f777;
constexpr uint32_t kCLSID_cQVAnimTable = 0x5b561442;
constexpr uint32_t kIID_cIQVAnimTable = 0x3b56143a;

class cQVResourceFactoryStringSet : public cJBUnknownT<cJBCountPlain, cIYXPersistResourceFactory> {
public:
    // A new set of the type.
    bool CreateInstance(uint32_t type, uint32_t iid, void** out, uint32_t param1, uint32_t param2) override;
    // A new set keyed to the record; it reads itself when first asked.
    bool CreateInstance(cIYXPersistDBRecord* record, uint32_t iid, void** out, uint32_t param1,
                        uint32_t param2) override;
    // Sets load themselves: false.
    bool Read(cIYXPersistResource* resource, cIYXPersistDBRecord* record) override;
    // The name field and the body, as the set's own save writes them.
    bool Write(cIYXPersistResource* resource, cIYXPersistDBRecord* record) override;
};

// Answers a string (or, with descriptions set, a description) of a set as a
// new string resource. The four factory operations answer false.
class cQVResourceFactorySingleString
    : public cJBUnknownT<cJBCountPlain, cJBFace<cIQVPersistResourceFactory, kIID_cIYXUnknown,
                                                kIID_cIQVPersistResourceFactory, kIID_cIYXPersistResourceFactory>> {
public:
    bool CreateInstance(uint32_t type, uint32_t iid, void** out, uint32_t param1, uint32_t param2) override;
    bool CreateInstance(cIYXPersistDBRecord* record, uint32_t iid, void** out, uint32_t param1,
                        uint32_t param2) override;
    bool Read(cIYXPersistResource* resource, cIYXPersistDBRecord* record) override;
    bool Write(cIYXPersistResource* resource, cIYXPersistDBRecord* record) override;
    // language is a language id (1 to 44), 0 the current language; the
    // description factory does not use it.
    bool GetResource(const cYXPersistResourceKey& key, uint32_t iid, void** out, uint32_t language,
                     uint32_t extra) override;

protected:
    explicit cQVResourceFactorySingleString(bool descriptions) : mDescriptions(descriptions) {}

private:
    const bool mDescriptions;
};

class cQVResourceFactoryString : public cQVResourceFactorySingleString {
public:
    cQVResourceFactoryString() : cQVResourceFactorySingleString(false) {}
};

class cQVResourceFactoryStringDescription : public cQVResourceFactorySingleString {
public:
    cQVResourceFactoryStringDescription() : cQVResourceFactorySingleString(true) {}
};

class cIQVAnimTable : public cIYXUnknown {
public:
    virtual bool CloneTable(cIQVAnimTable** out) = 0;
    virtual int32_t LoadFromFileRef(cIQVObjectFileRef* fileRef, int16_t id) = 0;
    // Opens the group's object file; its result when that fails.
    virtual int32_t LoadFromGroup(uint32_t group, int16_t id) = 0;
    virtual uint32_t GetGroup() = 0;
    virtual int16_t GetID() = 0;
    virtual bool GetAnimName(cIYXString* out, int32_t index) = 0;
    virtual const cIYXString& GetAnimNameRef(int32_t index) = 0;
    virtual bool GetAnimDescription(cIYXString* out, int32_t index) = 0;
    virtual int32_t GetAnimCount() = 0;
    // Lower-cases every name once; a later load undoes the flag.
    virtual void LowerCaseNames() = 0;
    virtual bool IsLowerCased() = 0;
    // No reference added.
    virtual cIYXPersistResource* AsPersistResource() = 0;
    // Names are always English.
    virtual bool UsesCurrentLanguage() = 0;

protected:
    ~cIQVAnimTable() = default;
};

JB_INTERFACE_ID(cIQVAnimTable);

// The table's key follows its string set: the key setters do nothing and
// answer false.
class cQVAnimTable
    : public cJBUnknownT<cJBCountPlain, cJBFace<cIQVAnimTable, kIID_cIYXUnknown, kIID_cIQVAnimTable>,
                         cIYXPersistResource> {
public:
    cQVAnimTable();

    bool CloneTable(cIQVAnimTable** out) override;
    int32_t LoadFromFileRef(cIQVObjectFileRef* fileRef, int16_t id) override;
    int32_t LoadFromGroup(uint32_t group, int16_t id) override;
    uint32_t GetGroup() override;
    int16_t GetID() override;
    bool GetAnimName(cIYXString* out, int32_t index) override;
    const cIYXString& GetAnimNameRef(int32_t index) override;
    bool GetAnimDescription(cIYXString* out, int32_t index) override;
    int32_t GetAnimCount() override;
    void LowerCaseNames() override;
    bool IsLowerCased() override;
    cIYXPersistResource* AsPersistResource() override;
    bool UsesCurrentLanguage() override;

    cYXPersistResourceKey GetKey() override;
    bool SetKey(const cYXPersistResourceKey& key) override;
    uint32_t GetType() override;
    uint32_t GetInstance() override;
    bool SetType(uint32_t type) override;
    bool SetGroup(uint32_t group) override;
    bool SetInstance(uint32_t instance) override;
    uint32_t GetRefCount() override;

    cIQVStringSet* GetStringSet() { return mStringSet; }

private:
    bool mLowerCased = false;
    cJBAutoRefCount<cIQVStringSet> mStringSet;
};
