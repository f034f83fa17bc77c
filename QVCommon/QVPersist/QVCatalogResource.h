#pragma once

// The catalog texts of one object: its catalog name and two further texts.
// They live in the object's own package, in its catalog string set (one
// entry per text and language) or, in older packages, in a record of two
// NUL-terminated texts; saving moves the texts into the string set and
// deletes that record.

#include "QVCommon/QVPersist/QVObjectFileRef.h"
#include "YXFrame/Dranny/Base/JBString.h"

#include <cstdint>

constexpr uint32_t kIID_cIQVCatalogResource = 0xfb7e1e6b;
constexpr uint32_t kCLSID_cQVCatalogResource = 0xfb7e1e6c;

// The older record of two texts: the second text first, then the name.
constexpr uint32_t kQVCatalogTextRecordType = 0x43415453;

class cIQVCatalogResource : public cIYXUnknown {
public:
    // 0 when either the older record or the string set gave the texts; -1,
    // with every text empty, when neither is there.
    virtual int32_t Load(cIQVObjectFileRef* object, int16_t id) = 0;
    // The string set's save result; on success the older record is gone.
    virtual int32_t Save(cIQVObjectFileRef* object, int16_t id) = 0;
    // Each hands the string out with a reference added.
    virtual bool GetName(cIYXString** out) = 0;
    virtual bool GetText3(cIYXString** out) = 0;
    virtual bool GetText2(cIYXString** out) = 0;
    virtual bool CopyName(cIYXString* out) = 0;
    virtual bool CopyText3(cIYXString* out) = 0;
    virtual bool CopyText2(cIYXString* out) = 0;
    virtual bool SetName(cIYXString* text) = 0;
    virtual bool SetText3(cIYXString* text) = 0;
    virtual bool SetText2(cIYXString* text) = 0;

protected:
    ~cIQVCatalogResource() = default;
};

JB_INTERFACE_ID(cIQVCatalogResource);

class cQVCatalogResource : public cJBUnknownT<cJBCountPlain, cIQVCatalogResource> {
public:
    cQVCatalogResource();

    int32_t Load(cIQVObjectFileRef* object, int16_t id) override;
    int32_t Save(cIQVObjectFileRef* object, int16_t id) override;
    bool GetName(cIYXString** out) override;
    bool GetText3(cIYXString** out) override;
    bool GetText2(cIYXString** out) override;
    bool CopyName(cIYXString* out) override;
    bool CopyText3(cIYXString* out) override;
    bool CopyText2(cIYXString* out) override;
    bool SetName(cIYXString* text) override;
    bool SetText3(cIYXString* text) override;
    bool SetText2(cIYXString* text) override;

private:
    cJBAutoRefCount<cJBString> mName;
    cJBAutoRefCount<cJBString> mText3;
    cJBAutoRefCount<cJBString> mText2;
};
