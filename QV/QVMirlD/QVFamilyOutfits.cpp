// The household's outfit collection: one fragment per outfit, by the key of
// the outfit (skin entry) it stands for, loaded from the household's bin of
// the bin catalog on first use and written back as differences when the
// household is saved.

#include "QV/QVMirlD/QVFamily.h"

#include "QV/QVMirlD/QVFamilyServices.h"
#include "QV/QVMirlD/QVNeighbor.h"
#include "QVCommon/QVCommon/QVGlobals.h"
#include "QVCommon/QVPersist/QVIPersistSystem.h"
#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXIPersistResourceManager.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"
#include "YXFrame/Dranny/Framework/YXServicePtr.h"
#include "YXFrame/Dranny/PropertySets/YXPropertyManager.h"
#include "YXFrame/Dranny/PropertySets/YXTypedValue.h"
#include "YXFrame/Persist/YXPersistDBSegment.h"

namespace {

// A household's bin: its type word and the parts it holds (hair, top, full
// body, bottom).
constexpr uint32_t kOutfitBinTypeWord = 0x80;
constexpr uint32_t kOutfitBinPartMask = 29;
// The outfit categories of a human's outfit data: bits 0 to 12 except 1,
// 2, 7, 10 and 11.
constexpr uint32_t kOutfitCategoryBits = 13;
constexpr uint32_t kOutfitSkippedCategories = 0xc86;
constexpr uint32_t kOutfitHumanSpecies = 1;
constexpr uint16_t kOutfitAnyCategory = 0xffff;
constexpr int32_t kOutfitAddToSegment = 1;

cJBAutoRefCount<cIQVBinCatalog> OutfitBinCatalog()
{
    const cYXServicePtr<cIQVBinCatalog, kServiceID_cQVBinCatalog, kIID_cIQVBinCatalog> catalog;
    return cJBAutoRefCount<cIQVBinCatalog>(catalog);
}

cJBAutoRefCount<cIQVSkinCatalog> OutfitSkinCatalog()
{
    const cYXServicePtr<cIQVSkinCatalog, kServiceID_cQVSkinCatalog, kIID_cIQVSkinCatalog> catalog;
    return cJBAutoRefCount<cIQVSkinCatalog>(catalog);
}

template <class T>
cJBAutoRefCount<T> OutfitMake(uint32_t classId, uint32_t iid)
{
    cJBAutoRefCount<T> made;
    cIYXCOM* const registry = YXCOM();
    void* object = nullptr;
    if (registry && registry->GetClassObject(classId, iid, &object) && object) {
        made = static_cast<T*>(object);
        made->Release();
    }
    return made;
}

template <class T>
cJBAutoRefCount<T> OutfitFetch(const cYXPersistResourceKey& key, uint32_t iid)
{
    cJBAutoRefCount<T> fetched;
    cIQVPersistSystem* const persist = QVPersistSystem();
    void* object = nullptr;
    if (persist && persist->GetResource(key, iid, &object, 0, 0) && object) {
        fetched = static_cast<T*>(object);
        fetched->Release();
    }
    return fetched;
}

template <class T>
cJBAutoRefCount<T> OutfitAs(cIYXUnknown* object, uint32_t iid)
{
    return YXCOM_Interface<cIYXUnknown, T>(object, iid);
}

// Custom content counts unless the property "allowCustomContent" is false.
bool OutfitCustomContentAllowed()
{
    cIYXPropertySetString* const properties =
        YXCachedService<cIYXPropertySetString, kServiceID_cYXPropertyManager, kIID_cIYXPropertySetString>();
    AnyBoolean allowed(true);
    return !properties || !properties->GetProperty(ibasic_string("allowCustomContent"), allowed) || allowed.mValue;
}

void OutfitDeleteStored(const cYXPersistResourceKey& key)
{
    cIQVPersistSystem* const persist = QVPersistSystem();
    cIYXPersistDBSegment* segment = nullptr;
    if (persist && persist->GetResourceManager() &&
        persist->GetResourceManager()->FindDBSegment(key, &segment) && segment) {
        segment->DeleteRecord(key);
        segment->Release();
    }
}

} // namespace

bool cQVFamily::HasOutfitCollection() const
{
    return mFamilyID >= kQVFirstFamilyID && mFamilyID <= kQVLastFamilyID;
}

cYXPersistResourceKey cQVFamily::BinKey() const
{
    return cYXPersistResourceKey(kCLSID_cQVBin, mKey.mGroup, static_cast<uint32_t>(mFamilyID), 0);
}

cJBAutoRefCount<cIQVBin> cQVFamily::FindOutfitBin() const
{
    const cJBAutoRefCount<cIQVBin> bin = OutfitFetch<cIQVBin>(BinKey(), kIID_cIQVBin);
    if (bin) {
        bin->SetPartMask(kOutfitBinPartMask);
    }
    return bin;
}

void cQVFamily::ForgetOutfits()
{
    mOutfitsLoaded = false;
    mOutfitsChanged = false;
}

bool cQVFamily::LoadOutfits()
{
    if (mOutfitsLoaded || !HasOutfitCollection()) {
        return true;
    }
    // Set first, so that a failed load is not tried again.
    mOutfitsLoaded = true;
    const cJBAutoRefCount<cIQVBin> bin = FindOutfitBin();
    if (!bin) {
        return true;
    }
    mOutfits.clear();
    mRemovedOutfits.clear();
    if (const cJBAutoRefCount<cIQVBinCatalog> catalog = OutfitBinCatalog()) {
        std::vector<cJBAutoRefCount<cIQVMirlFragment>> fragments;
        catalog->GetBinFragments(fragments, bin, 0, 0);
        for (const cJBAutoRefCount<cIQVMirlFragment>& fragment : fragments) {
            if (fragment) {
                mOutfits[fragment->GetTargetKey()] = fragment;
            }
        }
    }
    return true;
}

void cQVFamily::PutNewFragment(const cYXPersistResourceKey& targetKey)
{
    if (mRemovedOutfits.erase(targetKey) != 0) {
        mOutfitsChanged = true;
    }
    if (mOutfits.count(targetKey) != 0) {
        return;
    }
    // The collection never holds the caller's fragment itself.
    const cJBAutoRefCount<cIQVMirlFragment> fragment =
        OutfitMake<cIQVMirlFragment>(kCLSID_cQVMirlFragment, kIID_cIQVMirlFragment);
    if (!fragment) {
        return;
    }
    fragment->SetTargetKey(targetKey);
    mOutfits[targetKey] = fragment;
    mOutfitsChanged = true;
}

void cQVFamily::AddOutfit(cIYXUnknown* object)
{
    if (!object || !HasOutfitCollection()) {
        return;
    }
    LoadOutfits();
    if (const cJBAutoRefCount<cIQVMirlFragment> fragment =
            OutfitAs<cIQVMirlFragment>(object, kIID_cIQVMirlFragment)) {
        PutNewFragment(fragment->GetTargetKey());
    } else if (const cJBAutoRefCount<cIQVMirlOutfitData> outfits =
                   OutfitAs<cIQVMirlOutfitData>(object, kIID_cIQVMirlOutfitData)) {
        AddOutfitDataOutfits(outfits);
    }
}

void cQVFamily::AddOutfitByKey(const cYXPersistResourceKey& key)
{
    if (!HasOutfitCollection()) {
        return;
    }
    LoadOutfits();
    if (key.mType == kQVOutfitDataType) {
        AddOutfitDataOutfits(OutfitFetch<cIQVMirlOutfitData>(key, kIID_cIQVMirlOutfitData));
        return;
    }
    PutNewFragment(key);
}

bool cQVFamily::AddOutfitDataOutfits(cIQVMirlOutfitData* outfits)
{
    if (!outfits || !HasOutfitCollection()) {
        return false;
    }
    if (outfits->GetSpeciesFlags() == kOutfitHumanSpecies) {
        for (uint32_t category = 0; category < kOutfitCategoryBits; ++category) {
            if ((kOutfitSkippedCategories >> category) & 1) {
                continue;
            }
            for (const uint32_t part : {kQVPartTop, kQVPartBottom, kQVPartFullBody, kQVPartAccessory}) {
                std::vector<cYXPersistResourceKey> keys;
                outfits->GetOutfitKeys(part, category, keys);
                for (const cYXPersistResourceKey& key : keys) {
                    PutNewFragment(key);
                }
            }
        }
        return true;
    }
    const cJBAutoRefCount<cIQVSkinCatalog> skins = OutfitSkinCatalog();
    std::vector<cJBString> names;
    outfits->GetOutfitNames(names);
    for (const cJBString& name : names) {
        std::vector<cJBAutoRefCount<cIQVSkinEntry>> entries;
        if (skins) {
            skins->FindSkinEntries(outfits->GetAgeFlags(), outfits->GetGenderFlags(), outfits->GetSpeciesFlags(), name,
                                   kOutfitAnyCategory, entries);
        }
        for (const cJBAutoRefCount<cIQVSkinEntry>& entry : entries) {
            if (entry) {
                AddOutfitByKey(entry->GetKey());
            }
        }
    }
    return true;
}

bool cQVFamily::AddMemberOutfits(uint32_t guid)
{
    cIQVGlobals* const globals = QVFamilyGlobals();
    const cJBAutoRefCount<cIQVNeighborManager> persons = YXCOM_Interface<cIYXUnknown, cIQVNeighborManager>(
        globals ? globals->GetNeighborManager() : nullptr, kIID_cIQVNeighborManager);
    cIQVNeighbor* const record = persons ? persons->FindNeighborByGUID(guid) : nullptr;
    if (record && record->IsHumanSubtype2()) {
        return false;
    }
    const sQVPersonLinks& links = QVPersonLinks();
    if (!globals || !QVPersistSystem() || !HasOutfitCollection() || !links.findDefinitionByGUID) {
        return false;
    }
    cIQVObjectDefinition* const found = links.findDefinitionByGUID(guid);
    if (!found) {
        return false;
    }
    const cJBAutoRefCount<cIQVObjectDefinition> definition(found);
    found->Release();
    uint32_t group = 0;
    if (!definition->GetResourceGroup(group)) {
        return false;
    }
    LoadOutfits();
    return AddOutfitDataOutfits(OutfitFetch<cIQVMirlOutfitData>(cYXPersistResourceKey(kQVOutfitDataType, group, 1, 0),
                                                                kIID_cIQVMirlOutfitData));
}

void cQVFamily::RemoveOutfit(cIYXUnknown* object)
{
    LoadOutfits();
    const cJBAutoRefCount<cIQVMirlFragment> fragment = OutfitAs<cIQVMirlFragment>(object, kIID_cIQVMirlFragment);
    if (!fragment) {
        return;
    }
    const cYXPersistResourceKey target = fragment->GetTargetKey();
    mOutfits.erase(target);
    mOutfitsChanged = true;
    mRemovedOutfits[target] = fragment;
}

bool cQVFamily::HasOutfit(const cYXPersistResourceKey& targetKey)
{
    LoadOutfits();
    return mOutfits.count(targetKey) != 0;
}

void cQVFamily::GetOutfits(std::vector<cJBAutoRefCount<cIYXUnknown>>& out)
{
    LoadOutfits();
    for (const auto& entry : mOutfits) {
        out.emplace_back(static_cast<cIQVMirlFragment*>(entry.second));
    }
}

int32_t cQVFamily::CountOutfitCombinations(uint32_t ageMask, uint32_t genderMask, uint16_t categoryMask,
                                           const std::vector<cJBAutoRefCount<cIYXUnknown>>* items)
{
    std::vector<cJBAutoRefCount<cIYXUnknown>> collection;
    if (!items) {
        GetOutfits(collection);
        items = &collection;
    }
    const bool customAllowed = OutfitCustomContentAllowed();
    int32_t tops = 0;
    int32_t bottoms = 0;
    int32_t fullBody = 0;
    for (const cJBAutoRefCount<cIYXUnknown>& item : *items) {
        cJBAutoRefCount<cIQVSkinEntry> entry;
        if (const cJBAutoRefCount<cIQVMirlFragment> fragment = OutfitAs<cIQVMirlFragment>(item, kIID_cIQVMirlFragment)) {
            entry = OutfitFetch<cIQVSkinEntry>(fragment->GetTargetKey(), kIID_cIQVSkinEntry);
        } else {
            entry = OutfitAs<cIQVSkinEntry>(item, kIID_cIQVSkinEntry);
        }
        if (!entry) {
            continue;
        }
        const uint16_t category = entry->GetCategory();
        if ((entry->GetAgeFlags() & ageMask) == 0 || (entry->GetGenderFlags() & genderMask) == 0 ||
            (entry->GetSpeciesFlags() & 1) == 0 || (category != 0 && (category & categoryMask) == 0) ||
            (!customAllowed && entry->IsCustomContent())) {
            continue;
        }
        const uint32_t part = entry->GetPartType();
        if (part & kQVPartTop) {
            ++tops;
        } else if (part & kQVPartBottom) {
            ++bottoms;
        } else if (part & kQVPartFullBody) {
            ++fullBody;
        }
    }
    return tops * bottoms + fullBody;
}

bool cQVFamily::SaveOutfits(bool force)
{
    if (!mOutfitsChanged && !force) {
        return true;
    }
    LoadOutfits();
    const cJBAutoRefCount<cIQVBinCatalog> catalog = OutfitBinCatalog();
    cJBAutoRefCount<cIQVBin> bin = FindOutfitBin();
    cJBAutoRefCount<cIYXPersistDBSegment> segment;
    cIQVPersistSystem* const persist = QVPersistSystem();
    cIYXPersistDBSegment* found = nullptr;
    if (persist && persist->GetResourceManager() &&
        persist->GetResourceManager()->FindDBSegment(mKey, &found) && found) {
        segment = found;
        found->Release();
    }
    if (!bin && catalog) {
        bin = OutfitMake<cIQVBin>(kCLSID_cQVBin, kIID_cIQVBin);
        if (bin) {
            bin->SetTypeWord(kOutfitBinTypeWord);
            bin->SetPartMask(kOutfitBinPartMask);
            bin->SetGroup(mKey.mGroup);
            bin->SetInstance(static_cast<uint32_t>(mFamilyID));
            catalog->AddBin(bin, segment);
        }
    }
    // Without a bin, or with a fragment the catalog refused, the changes
    // stay for the next save: reporting success here would lose them.
    if (!bin || !catalog) {
        return false;
    }
    const cYXPersistResourceKey binKey = bin->GetKey();
    bool allStored = true;
    for (const auto& entry : mOutfits) {
        cIQVMirlFragment* const stored = entry.second;
        const cJBAutoRefCount<cIQVMirlFragment> copy =
            OutfitMake<cIQVMirlFragment>(kCLSID_cQVMirlFragment, kIID_cIQVMirlFragment);
        if (!copy) {
            allStored = false;
            continue;
        }
        copy->SetTargetKey(stored->GetTargetKey());
        copy->SetKey(stored->GetKey());
        copy->SetGroup(mKey.mGroup);
        copy->SetBinKey(binKey);
        if (!catalog->AddFragment(copy, segment, kOutfitAddToSegment)) {
            allStored = false;
            continue;
        }
        if (stored->GetInstance() == 0) {
            stored->SetKey(copy->GetKey());
            stored->SetBinKey(binKey);
        }
    }
    for (const auto& entry : mRemovedOutfits) {
        if (entry.second->GetGroup() == mKey.mGroup) {
            entry.second->SetBinKey(binKey);
            catalog->RemoveFragment(entry.second);
        }
    }
    if (!allStored) {
        return false;
    }
    mRemovedOutfits.clear();
    mOutfitsChanged = false;
    return true;
}

bool cQVFamily::DeleteFamilyData()
{
    OutfitDeleteStored(StringSetKey(kQVFamilyStringSetType));
    OutfitDeleteStored(HistoryKey());
    LoadOutfits();
    const cJBAutoRefCount<cIQVBin> bin = FindOutfitBin();
    const cJBAutoRefCount<cIQVBinCatalog> catalog = OutfitBinCatalog();
    if (bin && catalog) {
        const cYXPersistResourceKey binKey = bin->GetKey();
        for (const auto& entry : mOutfits) {
            if (entry.second->GetGroup() != 0) {
                entry.second->SetBinKey(binKey);
                catalog->RemoveFragment(entry.second);
            }
        }
        mOutfits.clear();
        for (const auto& entry : mRemovedOutfits) {
            if (entry.second->GetGroup() != 0) {
                entry.second->SetGroup(mKey.mGroup);
                entry.second->SetBinKey(binKey);
                catalog->RemoveFragment(entry.second);
            }
        }
        mRemovedOutfits.clear();
        catalog->DeleteBin(bin);
    }
    return true;
}
