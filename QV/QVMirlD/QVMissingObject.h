#pragma once

// A missing-object record: what a saved lot's save-type table held for an
// object kind that the loaded packages no longer supply, or no longer supply
// in the same shape, so that the game can tell the player what is missing
// and place a substitute.

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"

#include <cstdint>
#include <string>

constexpr uint32_t kCLSID_cQVMissingObject = 0x5b7ebdb1;
constexpr uint32_t kIID_cIQVMissingObject = 0x5b7ebdb0;

class cIQVMissingObject : public cIYXUnknown {
public:
    // Copies all six; true.
    virtual bool Init(const char* name, uint32_t guid, int32_t objectType, int16_t saveType, int32_t tileKind,
                      uint32_t replacementGUID) = 0;
    // The catalog name stored for the kind.
    virtual void GetName(cIYXString& out) = 0;
    virtual uint32_t GetGuid() = 0;
    // The kind's object type when the lot was saved; -1 when not stored.
    virtual int32_t GetObjectType() = 0;
    virtual int16_t GetSaveType() = 0;
    virtual uint32_t GetReplacementGUID() = 0;
    // 0 single-tile, 1 part of a multi-tile object, 3 its lead.
    virtual int32_t GetTileKind() = 0;

protected:
    ~cIQVMissingObject() = default;
};

JB_INTERFACE_ID(cIQVMissingObject);

class cQVMissingObject
    : public cJBUnknownT<cJBCountPlain, cJBFace<cIQVMissingObject, kIID_cIYXUnknown, kIID_cIQVMissingObject>> {
public:
    // Every field 0, no name.
    cQVMissingObject() = default;

    bool Init(const char* name, uint32_t guid, int32_t objectType, int16_t saveType, int32_t tileKind,
              uint32_t replacementGUID) override;
    void GetName(cIYXString& out) override { out.FromChar(mName.c_str()); }
    uint32_t GetGuid() override { return mGUID; }
    int32_t GetObjectType() override { return mObjectType; }
    int16_t GetSaveType() override { return mSaveType; }
    uint32_t GetReplacementGUID() override { return mReplacementGUID; }
    int32_t GetTileKind() override { return mTileKind; }

private:
    std::string mName;
    uint32_t mGUID = 0;
    int32_t mObjectType = 0;
    int16_t mSaveType = 0;
    int32_t mTileKind = 0;
    uint32_t mReplacementGUID = 0;
};
