#pragma once

// Products: everything the build and buy catalogs offer. A product is one
// object seen through several interfaces (the product interface, the
// interface of its id family and the interface of its kind) with one plain
// reference count. Products are filled by the product-file parsers and
// handed to the catalog; nothing writes them back.

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"

#include <cstdint>
#include <map>

constexpr uint32_t kIID_cIQVProduct = 0x5ADBA5E3;
constexpr uint32_t kIID_cIQVProductStringID = 0x0CE2CFDD;
constexpr uint32_t kIID_cIQVProduct32BitGUID = 0x0CE2CDE3;

// The localized-string table of the build tips.
constexpr uint32_t kQVBuildTipTable = 145;
// The group of the game's single-string resources.
constexpr uint32_t kQVLocalizedStringGroup = 0x7F606C7A;

class cIQVProduct : public cIYXUnknown {
public:
    virtual void SetCatalogText(const char* name, const char* description, int32_t price) = 0;
    virtual void SetInCatalog(bool inCatalog) = 0;
    virtual void SetSubsort(const char* subsort) = 0;
    virtual void SetThumbnailKey(uint32_t variant, uint32_t group, uint32_t instance) = 0;
    virtual void SetVariantCatalogText(uint32_t variant, const char* name, const char* description,
                                       int32_t price) = 0;
    virtual void SetDeprecated(bool deprecated) = 0;
    virtual void SetAuxFlag(bool flag) = 0;
    virtual void SetFromUserSegments(bool fromUserSegments) = 0;
    // Build tip = localized string 145:index; unchanged when it is missing.
    virtual void SetBuildTipIndex(int32_t index) = 0;
    virtual void SetVariantBuildTipIndex(uint32_t variant, int32_t index) = 0;
    virtual void SetBuildTipString(uint32_t table, int32_t index) = 0;
    virtual void SetNicenessMultiplier(float multiplier) = 0;
    virtual void SetCrapScore(float score) = 0;
    // Appends the build tips to the descriptions, each after a blank line.
    // Every call appends again.
    virtual void FinishCatalogText() = 0;
    virtual void SetSourceFile(const char* path) = 0;
    virtual void SetResourceGroup(int32_t group) = 0;
    virtual void SetPrice(int32_t price) = 0;
    virtual const char* GetIDText() = 0;
    virtual const char* GetName() = 0;
    virtual const char* GetDescription() = 0;
    virtual int32_t GetPrice() = 0;
    virtual float GetNicenessMultiplier() = 0;
    virtual float GetCrapScore() = 0;
    virtual bool IsInCatalog() = 0;
    virtual const char* GetSubsort() = 0;
    // False, with the outs untouched, when the variant has no key.
    virtual bool GetThumbnailKey(uint32_t variant, uint32_t* group, uint32_t* instance) = 0;
    virtual bool GetVariantCatalogText(uint32_t variant, cIYXString* name, cIYXString* description,
                                       int32_t* price) = 0;
    virtual bool IsDeprecated() = 0;
    virtual bool GetAuxFlag() = 0;
    virtual bool IsFromUserSegments() = 0;
    virtual const char* GetBuildTip() = 0;
    // Null when the variant has none.
    virtual const char* GetVariantBuildTip(uint32_t variant) = 0;
    // Whether localized string 145:index exists.
    virtual bool HasBuildTipIndex(int32_t index) = 0;
    virtual const char* GetSourceFile() = 0;
    // False, with the out untouched, when the product has no group.
    virtual bool GetResourceGroup(int32_t* group) = 0;

protected:
    ~cIQVProduct() = default;
};

// Products identified by a name: stored lower-cased, the id text as given.
class cIQVProductStringID : public virtual cIQVProduct {
public:
    virtual void SetStringID(const char* name) = 0;
    virtual void SetProxyStringID(const char* name) = 0;
    virtual const char* GetStringID() = 0;
    // The stored name whether or not the product has a proxy.
    virtual const char* GetProxyStringID() = 0;
    virtual bool HasProxyStringID() = 0;

protected:
    ~cIQVProductStringID() = default;
};

// Products identified by a 32-bit number: the id text is its hexadecimal.
class cIQVProduct32BitGUID : public virtual cIQVProduct {
public:
    virtual void SetGUID(uint32_t id) = 0;
    virtual void SetProxyGUID(uint32_t id) = 0;
    virtual uint32_t GetGUID() = 0;
    // The stored id whether or not the product has a proxy.
    virtual uint32_t GetProxyGUID() = 0;
    virtual bool HasProxyGUID() = 0;

protected:
    ~cIQVProduct32BitGUID() = default;
};

class cQVProduct : public virtual cIQVProduct {
public:
    struct cCatalogInfoSet {
        cJBString name;
        cJBString description;
        int32_t price = 0;
    };

    cQVProduct() = default;
    cQVProduct(const cQVProduct&) = delete;
    cQVProduct& operator=(const cQVProduct&) = delete;

    bool QueryInterface(uint32_t iid, void** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    void SetCatalogText(const char* name, const char* description, int32_t price) override;
    void SetInCatalog(bool inCatalog) override;
    void SetSubsort(const char* subsort) override;
    void SetThumbnailKey(uint32_t variant, uint32_t group, uint32_t instance) override;
    void SetVariantCatalogText(uint32_t variant, const char* name, const char* description, int32_t price) override;
    void SetDeprecated(bool deprecated) override;
    void SetAuxFlag(bool flag) override;
    void SetFromUserSegments(bool fromUserSegments) override;
    void SetBuildTipIndex(int32_t index) override;
    void SetVariantBuildTipIndex(uint32_t variant, int32_t index) override;
    void SetBuildTipString(uint32_t table, int32_t index) override;
    void SetNicenessMultiplier(float multiplier) override;
    void SetCrapScore(float score) override;
    void FinishCatalogText() override;
    void SetSourceFile(const char* path) override;
    void SetResourceGroup(int32_t group) override;
    void SetPrice(int32_t price) override;
    const char* GetIDText() override;
    const char* GetName() override;
    const char* GetDescription() override;
    int32_t GetPrice() override;
    float GetNicenessMultiplier() override;
    float GetCrapScore() override;
    bool IsInCatalog() override;
    const char* GetSubsort() override;
    bool GetThumbnailKey(uint32_t variant, uint32_t* group, uint32_t* instance) override;
    bool GetVariantCatalogText(uint32_t variant, cIYXString* name, cIYXString* description, int32_t* price) override;
    bool IsDeprecated() override;
    bool GetAuxFlag() override;
    bool IsFromUserSegments() override;
    const char* GetBuildTip() override;
    const char* GetVariantBuildTip(uint32_t variant) override;
    bool HasBuildTipIndex(int32_t index) override;
    const char* GetSourceFile() override;
    bool GetResourceGroup(int32_t* group) override;

    virtual ~cQVProduct();
    // Copies this product into target, which may be of another kind,
    // through the target's setters. The resource group stays behind.
    virtual void CopyTo(cQVProduct* target);
    virtual void SetIDText(const char* text);
    virtual void SetBuildTip(const char* text);
    virtual void SetVariantBuildTip(uint32_t variant, const char* text);

protected:
    // The interface the object answers for iid, or null; kinds add theirs.
    virtual void* FaceFor(uint32_t iid);

private:
    struct cThumbnailKey {
        uint32_t group = 0;
        uint32_t instance = 0;
    };

    int32_t mRefCount = 0;
    cJBString mIDText;
    cJBString mName;
    cJBString mDescription;
    cJBString mBuildTip;
    cJBString mSourceFile;
    int32_t mPrice = 0;
    float mNicenessMultiplier = 1.0f;
    float mCrapScore = 0.0f;
    bool mInCatalog = true;
    cJBString mSubsort;
    std::map<uint32_t, cThumbnailKey> mThumbnailKeys;
    std::map<uint32_t, cCatalogInfoSet> mVariantTexts;
    std::map<uint32_t, cJBString> mVariantBuildTips;
    bool mDeprecated = false;
    bool mAuxFlag = false;
    bool mFromUserSegments = false;
    int32_t mResourceGroup = -1;
};

class cQVProductStringID : public cQVProduct, public virtual cIQVProductStringID {
public:
    void SetStringID(const char* name) override;
    void SetProxyStringID(const char* name) override;
    const char* GetStringID() override;
    const char* GetProxyStringID() override;
    bool HasProxyStringID() override;

    // The base copy, then the target's name id and, when this product has
    // one, its proxy name.
    void CopyTo(cQVProduct* target) override;

protected:
    void* FaceFor(uint32_t iid) override;

private:
    cJBString mStringID;
    cJBString mProxyStringID;
    uint32_t mProxyPresent = 0;
};

class cQVProduct32BitGUID : public cQVProduct, public virtual cIQVProduct32BitGUID {
public:
    void SetGUID(uint32_t id) override;
    void SetProxyGUID(uint32_t id) override;
    uint32_t GetGUID() override;
    uint32_t GetProxyGUID() override;
    bool HasProxyGUID() override;

    // The base copy, then the target's id and, when this product has one,
    // its proxy id.
    void CopyTo(cQVProduct* target) override;

protected:
    void* FaceFor(uint32_t iid) override;

private:
    uint32_t mGUID = 0xFFFFFFFF;
    uint32_t mProxyGUID = 0xFFFFFFFF;
    uint32_t mProxyPresent = 0;
};

// A lower-cased copy of text (null reads as empty).
cJBString QVLowerCopy(const char* text);
