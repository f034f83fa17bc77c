#include "QV/catalog/QVProduct.h"

#include "QVCommon/QVCommon/QVString.h"

#include <cctype>
#include <cstdio>

namespace {

const char* TextOf(const char* text)
{
    return text ? text : "";
}

// Localized string table:index of the game's single-string resources.
bool LoadProductString(uint32_t table, int32_t index, cJBString& text)
{
    return QVLoadLocalizedText(table, uint32_t(index), kQVLocalizedStringGroup, text);
}

} // namespace

cJBString QVLowerCopy(const char* text)
{
    cJBString copy(TextOf(text));
    copy.MakeLower();
    return copy;
}

// ---- cQVProduct -------------------------------------------------------------------------------

cQVProduct::~cQVProduct() = default;

void* cQVProduct::FaceFor(uint32_t iid)
{
    if (iid == kIID_cIYXUnknown) {
        return static_cast<cIYXUnknown*>(static_cast<cIQVProduct*>(this));
    }
    if (iid == kIID_cIQVProduct) {
        return static_cast<cIQVProduct*>(this);
    }
    return nullptr;
}

bool cQVProduct::QueryInterface(uint32_t iid, void** out)
{
    void* const face = FaceFor(iid);
    if (!face || !out) {
        return false;
    }
    AddRef();
    *out = face;
    return true;
}

uint32_t cQVProduct::AddRef()
{
    return uint32_t(++mRefCount);
}

uint32_t cQVProduct::Release()
{
    if (mRefCount <= 0) {
        return 0;
    }
    if (--mRefCount == 0) {
        delete this;
        return 0;
    }
    return uint32_t(mRefCount);
}

void cQVProduct::SetCatalogText(const char* name, const char* description, int32_t price)
{
    mName = TextOf(name);
    mDescription = TextOf(description);
    mPrice = price;
}

void cQVProduct::SetInCatalog(bool inCatalog)
{
    mInCatalog = inCatalog;
}

void cQVProduct::SetSubsort(const char* subsort)
{
    mSubsort = TextOf(subsort);
}

void cQVProduct::SetThumbnailKey(uint32_t variant, uint32_t group, uint32_t instance)
{
    mThumbnailKeys[variant] = cThumbnailKey{group, instance};
}

void cQVProduct::SetVariantCatalogText(uint32_t variant, const char* name, const char* description, int32_t price)
{
    cCatalogInfoSet& texts = mVariantTexts[variant];
    texts.name = TextOf(name);
    texts.description = TextOf(description);
    texts.price = price;
}

void cQVProduct::SetDeprecated(bool deprecated)
{
    mDeprecated = deprecated;
}

void cQVProduct::SetAuxFlag(bool flag)
{
    mAuxFlag = flag;
}

void cQVProduct::SetFromUserSegments(bool fromUserSegments)
{
    mFromUserSegments = fromUserSegments;
}

void cQVProduct::SetBuildTipIndex(int32_t index)
{
    SetBuildTipString(kQVBuildTipTable, index);
}

void cQVProduct::SetVariantBuildTipIndex(uint32_t variant, int32_t index)
{
    cJBString tip;
    if (LoadProductString(kQVBuildTipTable, index, tip)) {
        mVariantBuildTips[variant] = tip;
    }
}

void cQVProduct::SetBuildTipString(uint32_t table, int32_t index)
{
    cJBString tip;
    if (LoadProductString(table, index, tip)) {
        mBuildTip = tip;
    }
}

void cQVProduct::SetNicenessMultiplier(float multiplier)
{
    mNicenessMultiplier = multiplier;
}

void cQVProduct::SetCrapScore(float score)
{
    mCrapScore = score;
}

void cQVProduct::FinishCatalogText()
{
    if (!mBuildTip.IsEmpty()) {
        mDescription += "\n\n";
        mDescription += mBuildTip.ToChar();
    }
    if (mVariantBuildTips.empty()) {
        return;
    }
    for (auto& entry : mVariantTexts) {
        const auto tip = mVariantBuildTips.find(entry.first);
        if (tip != mVariantBuildTips.end() && !tip->second.IsEmpty()) {
            entry.second.description += "\n\n";
            entry.second.description += tip->second.ToChar();
        }
    }
}

void cQVProduct::SetSourceFile(const char* path)
{
    mSourceFile = TextOf(path);
}

void cQVProduct::SetResourceGroup(int32_t group)
{
    mResourceGroup = group;
}

void cQVProduct::SetPrice(int32_t price)
{
    mPrice = price;
}

const char* cQVProduct::GetIDText()
{
    return mIDText.ToChar();
}

const char* cQVProduct::GetName()
{
    return mName.ToChar();
}

const char* cQVProduct::GetDescription()
{
    return mDescription.ToChar();
}

int32_t cQVProduct::GetPrice()
{
    return mPrice;
}

float cQVProduct::GetNicenessMultiplier()
{
    return mNicenessMultiplier;
}

float cQVProduct::GetCrapScore()
{
    return mCrapScore;
}

bool cQVProduct::IsInCatalog()
{
    return mInCatalog;
}

const char* cQVProduct::GetSubsort()
{
    return mSubsort.ToChar();
}

bool cQVProduct::GetThumbnailKey(uint32_t variant, uint32_t* group, uint32_t* instance)
{
    const auto found = mThumbnailKeys.find(variant);
    if (found == mThumbnailKeys.end()) {
        return false;
    }
    if (group) {
        *group = found->second.group;
    }
    if (instance) {
        *instance = found->second.instance;
    }
    return true;
}

bool cQVProduct::GetVariantCatalogText(uint32_t variant, cIYXString* name, cIYXString* description, int32_t* price)
{
    const auto found = mVariantTexts.find(variant);
    if (found == mVariantTexts.end()) {
        return false;
    }
    if (name) {
        name->FromChar(found->second.name.ToChar());
    }
    if (description) {
        description->FromChar(found->second.description.ToChar());
    }
    if (price) {
        *price = found->second.price;
    }
    return true;
}

bool cQVProduct::IsDeprecated()
{
    return mDeprecated;
}

bool cQVProduct::GetAuxFlag()
{
    return mAuxFlag;
}

bool cQVProduct::IsFromUserSegments()
{
    return mFromUserSegments;
}

const char* cQVProduct::GetBuildTip()
{
    return mBuildTip.ToChar();
}

const char* cQVProduct::GetVariantBuildTip(uint32_t variant)
{
    const auto found = mVariantBuildTips.find(variant);
    return found == mVariantBuildTips.end() ? nullptr : found->second.ToChar();
}

bool cQVProduct::HasBuildTipIndex(int32_t index)
{
    cJBString tip;
    return LoadProductString(kQVBuildTipTable, index, tip);
}

const char* cQVProduct::GetSourceFile()
{
    return mSourceFile.ToChar();
}

bool cQVProduct::GetResourceGroup(int32_t* group)
{
    if (mResourceGroup == -1) {
        return false;
    }
    if (group) {
        *group = mResourceGroup;
    }
    return true;
}

void cQVProduct::CopyTo(cQVProduct* target)
{
    if (!target || target == this) {
        return;
    }
    target->SetCatalogText(mName.ToChar(), mDescription.ToChar(), mPrice);
    target->SetNicenessMultiplier(mNicenessMultiplier);
    target->SetCrapScore(mCrapScore);
    target->SetInCatalog(mInCatalog);
    target->SetSubsort(mSubsort.ToChar());
    for (const auto& entry : mThumbnailKeys) {
        target->SetThumbnailKey(entry.first, entry.second.group, entry.second.instance);
    }
    for (const auto& entry : mVariantTexts) {
        target->SetVariantCatalogText(entry.first, entry.second.name.ToChar(), entry.second.description.ToChar(),
                                      entry.second.price);
    }
    target->SetBuildTip(mBuildTip.ToChar());
    for (const auto& entry : mVariantBuildTips) {
        target->SetVariantBuildTip(entry.first, entry.second.ToChar());
    }
    target->SetIDText(mIDText.ToChar());
    target->SetDeprecated(mDeprecated);
    target->SetAuxFlag(mAuxFlag);
    target->SetSourceFile(mSourceFile.ToChar());
    target->SetFromUserSegments(mFromUserSegments);
}

void cQVProduct::SetIDText(const char* text)
{
    mIDText = TextOf(text);
}

void cQVProduct::SetBuildTip(const char* text)
{
    mBuildTip = TextOf(text);
}

void cQVProduct::SetVariantBuildTip(uint32_t variant, const char* text)
{
    mVariantBuildTips[variant] = TextOf(text);
}

// ---- cQVProductStringID -----------------------------------------------------------------------

void* cQVProductStringID::FaceFor(uint32_t iid)
{
    if (iid == kIID_cIQVProductStringID) {
        return static_cast<cIQVProductStringID*>(this);
    }
    return cQVProduct::FaceFor(iid);
}

void cQVProductStringID::SetStringID(const char* name)
{
    mStringID = QVLowerCopy(name);
    SetIDText(TextOf(name));
}

void cQVProductStringID::SetProxyStringID(const char* name)
{
    mProxyStringID = QVLowerCopy(name);
    mProxyPresent = 1;
}

const char* cQVProductStringID::GetStringID()
{
    return mStringID.ToChar();
}

const char* cQVProductStringID::GetProxyStringID()
{
    return mProxyStringID.ToChar();
}

bool cQVProductStringID::HasProxyStringID()
{
    return mProxyPresent != 0;
}

void cQVProductStringID::CopyTo(cQVProduct* target)
{
    cQVProduct::CopyTo(target);
    if (!target || target == this) {
        return;
    }
    void* face = nullptr;
    if (!target->QueryInterface(kIID_cIQVProductStringID, &face)) {
        return;
    }
    cIQVProductStringID* const named = static_cast<cIQVProductStringID*>(face);
    named->SetStringID(mStringID.ToChar());
    if (mProxyPresent) {
        named->SetProxyStringID(mProxyStringID.ToChar());
    }
    named->Release();
}

// ---- cQVProduct32BitGUID ----------------------------------------------------------------------

void* cQVProduct32BitGUID::FaceFor(uint32_t iid)
{
    if (iid == kIID_cIQVProduct32BitGUID) {
        return static_cast<cIQVProduct32BitGUID*>(this);
    }
    return cQVProduct::FaceFor(iid);
}

void cQVProduct32BitGUID::SetGUID(uint32_t id)
{
    mGUID = id;
    char text[16];
    std::snprintf(text, sizeof(text), "%x", id);
    SetIDText(text);
}

void cQVProduct32BitGUID::SetProxyGUID(uint32_t id)
{
    mProxyGUID = id;
    mProxyPresent = 1;
}

uint32_t cQVProduct32BitGUID::GetGUID()
{
    return mGUID;
}

uint32_t cQVProduct32BitGUID::GetProxyGUID()
{
    return mProxyGUID;
}

bool cQVProduct32BitGUID::HasProxyGUID()
{
    return mProxyPresent != 0;
}

void cQVProduct32BitGUID::CopyTo(cQVProduct* target)
{
    cQVProduct::CopyTo(target);
    if (!target || target == this) {
        return;
    }
    void* face = nullptr;
    if (!target->QueryInterface(kIID_cIQVProduct32BitGUID, &face)) {
        return;
    }
    cIQVProduct32BitGUID* const numbered = static_cast<cIQVProduct32BitGUID*>(face);
    numbered->SetGUID(mGUID);
    if (mProxyPresent) {
        numbered->SetProxyGUID(mProxyGUID);
    }
    numbered->Release();
}
