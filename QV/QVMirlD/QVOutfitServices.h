#pragma once

// What households ask of the person-creation catalogs, which are built
// apart from this module: the bin catalog with its bins and outfit
// fragments, a person's outfit data, and the skin catalog with its skin
// entries. Each interface carries only the operations households call; the
// catalogs are reached as framework services and answer nothing while they
// are missing.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Dranny/Base/YXPersistResourceKey.h"

#include <cstdint>
#include <vector>

class cIYXPersistDBSegment;

constexpr uint32_t kServiceID_cQVBinCatalog = 0x0c4f252f;
constexpr uint32_t kIID_cIQVBinCatalog = 0x2c4f2954;
constexpr uint32_t kCLSID_cQVBin = 0x6c4f359d;
constexpr uint32_t kIID_cIQVBin = 0x6c4f3599;
constexpr uint32_t kCLSID_cQVMirlFragment = 0x0c560f39;
constexpr uint32_t kIID_cIQVMirlFragment = 0x0c560f33;
constexpr uint32_t kIID_cIQVMirlOutfitData = 0xac598ea8;
constexpr uint32_t kQVOutfitDataType = 0xac598eac;
constexpr uint32_t kServiceID_cQVSkinCatalog = 0x4bcf1bb0;
constexpr uint32_t kIID_cIQVSkinCatalog = 0x0bcf1b58;
constexpr uint32_t kIID_cIQVSkinEntry = 0xebcf3e20;

// Part types of skin entries and outfit keys.
enum eQVOutfitPart : uint32_t {
    kQVPartHair = 1,
    kQVPartTop = 4,
    kQVPartFullBody = 8,
    kQVPartBottom = 16,
    kQVPartAccessory = 32,
};

// A bin of the bin catalog: one household's collection of outfits.
class cIQVBin : public cIYXUnknown {
public:
    virtual void SetTypeWord(uint32_t type) = 0;
    virtual void SetPartMask(uint32_t mask) = 0;
    virtual void SetGroup(uint32_t group) = 0;
    virtual void SetInstance(uint32_t instance) = 0;
    virtual cYXPersistResourceKey GetKey() = 0;

protected:
    ~cIQVBin() = default;
};

JB_INTERFACE_ID(cIQVBin);

// One outfit in a bin: its own key, its bin's key and the key of the skin
// entry (the outfit) it stands for.
class cIQVMirlFragment : public cIYXUnknown {
public:
    virtual cYXPersistResourceKey GetKey() = 0;
    virtual void SetKey(const cYXPersistResourceKey& key) = 0;
    virtual uint32_t GetGroup() = 0;
    virtual void SetGroup(uint32_t group) = 0;
    virtual uint32_t GetInstance() = 0;
    virtual void SetInstance(uint32_t instance) = 0;
    virtual void SetBinKey(const cYXPersistResourceKey& key) = 0;
    virtual cYXPersistResourceKey GetTargetKey() = 0;
    virtual void SetTargetKey(const cYXPersistResourceKey& key) = 0;

protected:
    ~cIQVMirlFragment() = default;
};

JB_INTERFACE_ID(cIQVMirlFragment);

class cIQVBinCatalog : public cIYXUnknown {
public:
    virtual void RegisterSegment(cIYXPersistDBSegment* segment) = 0;
    virtual void ReleaseSegment(cIYXPersistDBSegment* segment) = 0;
    // Appends the bin's fragments, each with a reference.
    virtual void GetBinFragments(std::vector<cJBAutoRefCount<cIQVMirlFragment>>& out, cIQVBin* bin, int32_t first,
                                 int32_t second) = 0;
    virtual void AddBin(cIQVBin* bin, cIYXPersistDBSegment* segment) = 0;
    virtual bool AddFragment(cIQVMirlFragment* fragment, cIYXPersistDBSegment* segment, int32_t mode) = 0;
    virtual void RemoveFragment(cIQVMirlFragment* fragment) = 0;
    virtual void DeleteBin(cIQVBin* bin) = 0;

protected:
    ~cIQVBinCatalog() = default;
};

JB_INTERFACE_ID(cIQVBinCatalog);

// A person's outfit data.
class cIQVMirlOutfitData : public cIYXUnknown {
public:
    virtual uint32_t GetAgeFlags() = 0;
    virtual uint32_t GetGenderFlags() = 0;
    virtual uint32_t GetSpeciesFlags() = 0;
    // Appends the keys of the outfits of a part type in one outfit
    // category (a bit number).
    virtual void GetOutfitKeys(uint32_t partType, uint32_t categoryBit, std::vector<cYXPersistResourceKey>& out) = 0;
    virtual void GetOutfitNames(std::vector<cJBString>& out) = 0;

protected:
    ~cIQVMirlOutfitData() = default;
};

JB_INTERFACE_ID(cIQVMirlOutfitData);

// An outfit of the skin catalog.
class cIQVSkinEntry : public cIYXUnknown {
public:
    virtual cYXPersistResourceKey GetKey() = 0;
    virtual uint16_t GetCategory() = 0;
    virtual uint32_t GetAgeFlags() = 0;
    virtual uint32_t GetGenderFlags() = 0;
    virtual uint32_t GetSpeciesFlags() = 0;
    virtual uint32_t GetPartType() = 0;
    virtual bool IsCustomContent() = 0;

protected:
    ~cIQVSkinEntry() = default;
};

JB_INTERFACE_ID(cIQVSkinEntry);

class cIQVSkinCatalog : public cIYXUnknown {
public:
    // Appends the entries matching the flags, the name and the category
    // mask (0xFFFF: any), each with a reference.
    virtual void FindSkinEntries(uint32_t ageFlags, uint32_t genderFlags, uint32_t speciesFlags, const cJBString& name,
                                 uint16_t categoryMask, std::vector<cJBAutoRefCount<cIQVSkinEntry>>& out) = 0;

protected:
    ~cIQVSkinCatalog() = default;
};

JB_INTERFACE_ID(cIQVSkinCatalog);
