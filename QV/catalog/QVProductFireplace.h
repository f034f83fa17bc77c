#pragma once

// Fireplaces: a mantle object and the objects of its chimney, from
// "fireplaces.txt". The printable id of a fireplace is its decimal id.

#include "QV/catalog/QVProductParser.h"

constexpr uint32_t kIID_cIQVProductFireplace = 0x4B5F3733;

class cIQVProductFireplace : public virtual cIQVProduct32BitGUID {
public:
    // SetGUID, then the printable id becomes the id's signed decimal text.
    virtual void SetFireplaceID(uint32_t id) = 0;
    // Names are stored lower-cased.
    virtual void SetMantleName(const char* name) = 0;
    virtual void SetChimneyHearthName(const char* name) = 0;
    virtual void SetChimneyTopName(const char* name) = 0;
    virtual void SetChimneyTopFPName(const char* name) = 0;
    virtual void SetChimneyFoundationName(const char* name) = 0;
    virtual uint32_t GetFireplaceID() = 0;
    virtual const char* GetMantleName() = 0;
    virtual const char* GetChimneyHearthName() = 0;
    virtual const char* GetChimneyTopName() = 0;
    virtual const char* GetChimneyTopFPName() = 0;
    virtual const char* GetChimneyFoundationName() = 0;

protected:
    ~cIQVProductFireplace() = default;
};

class cQVProductFireplace : public cQVProduct32BitGUID, public virtual cIQVProductFireplace {
public:
    void SetFireplaceID(uint32_t id) override;
    void SetMantleName(const char* name) override { mMantleName = QVLowerCopy(name); }
    void SetChimneyHearthName(const char* name) override { mChimneyHearthName = QVLowerCopy(name); }
    void SetChimneyTopName(const char* name) override { mChimneyTopName = QVLowerCopy(name); }
    void SetChimneyTopFPName(const char* name) override { mChimneyTopFPName = QVLowerCopy(name); }
    void SetChimneyFoundationName(const char* name) override { mChimneyFoundationName = QVLowerCopy(name); }
    uint32_t GetFireplaceID() override { return GetGUID(); }
    const char* GetMantleName() override { return mMantleName.ToChar(); }
    const char* GetChimneyHearthName() override { return mChimneyHearthName.ToChar(); }
    const char* GetChimneyTopName() override { return mChimneyTopName.ToChar(); }
    const char* GetChimneyTopFPName() override { return mChimneyTopFPName.ToChar(); }
    const char* GetChimneyFoundationName() override { return mChimneyFoundationName.ToChar(); }

protected:
    void* FaceFor(uint32_t iid) override;

private:
    cJBString mMantleName;
    cJBString mChimneyHearthName;
    cJBString mChimneyTopName;
    cJBString mChimneyTopFPName;
    cJBString mChimneyFoundationName;
};

class cQVProductFireplaceParser : public cQVProduct32BitGUIDParser {
public:
    bool Init(bool caseSensitive) override;
};
