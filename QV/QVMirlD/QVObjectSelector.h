#pragma once

// The object selector: one registered object kind, made of one object
// definition from one package, and what the game loads for that kind on
// demand (tree table, function table, catalog texts). The
// object folder makes one per accepted definition and keeps it in its lists
// and in the resource manager's cache under the selector's own key type.

#include "QV/QVMirlD/QVBehaviorServices.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Dranny/Base/YXPersistResource.h"

#include <cstdint>

class cIMarloObjectDefinition;
class cIMarloObjectFunctionTable;
class cIQVCatalogResource;
class cIQVTreeTable;
class cIMarloObjectTypeAttribute;

constexpr uint32_t kCLSID_cQVObjectSelector = 0x5b12bf90;
// The key type selectors are cached under.
constexpr uint32_t kQVObjectSelectorKeyType = 0x5b12bf90;
// Sent when a kind's tree table was loaded with notification asked for.
constexpr uint32_t kQVMsgTreeTableLoaded = 163;

class cQVObjectSelector : public cJBUnknownT<cJBCountPlain, cIQVObjectSelector> {
public:
    cQVObjectSelector();
    ~cQVObjectSelector() override;

    cIMarloObjectDefinition* GetObjectDefinition() override { return mDefinition; }
    void SetObjectDefinition(cIMarloObjectDefinition* definition) override;
    void SetInstance(int16_t instance) override { mInstance = instance; }
    const char* GetName() override { return mName.ToChar(); }
    bool GetNameString(cIYXString& out) override;
    void SetName(const char* name) override;
    void SetNameString(const cIYXString& name) override;
    bool IsSameGroup(cIQVObjectSelector* other) override;
    bool IsFileWritable() override;
    int32_t GetField99() override;
    int32_t GetAgeCategory(cIQVObject* object) override;
    cIQVBehavior* GetBehavior() override { return mBehavior; }
    void SetBehavior(cIQVBehavior* behavior) override;
    void SetLanguage(cIMarloLanguage* language) override;
    cIMarloLanguage* GetLanguage() override { return mLanguage; }
    cIMarloObjectFunctionTable* GetFunctionTable() override;
    void SetFunctionTable(cIMarloObjectFunctionTable* table) override;
    void GetCatalogName(cIYXString& out) override;
    void SetCatalogName(const cIYXString& name) override;
    cIQVObjectSelector* UpdateLead() override;
    cIQVObjectSelector* GetLead() override;
    uint32_t GetGUID() override;
    cIQVTreeTable* GetTreeTable(bool notify) override;
    bool HasTreeTable() override { return mTreeTable != nullptr; }
    void SetTreeTable(cIQVTreeTable* table) override;
    cIQVObjectSelector* GetSourceObject() override;
    int32_t GetBuildCategory(int32_t& out) override;
    int16_t GetField204() override;
    int32_t GetTreeTableId() override;
    bool HasInteractions() override;
    bool IsMultiTilePart() override;
    bool IsCharacter() override;
    bool IsPersonNotKind1() override;
    int32_t GetInitTreeVersion() override;
    void SetInitTreeVersion(int32_t version) override { mInitTreeVersion = version; }
    int32_t GetMainTreeVersion() override;
    void SetMainTreeVersion(int32_t version) override { mMainTreeVersion = version; }
    bool IsDefinitionChanged() override { return (mFlags & kDefinitionChangedFlag) != 0; }
    int16_t GetInstance() override { return mInstance; }
    bool CopyCatalogName(cIYXString* out) override;
    bool CopyCatalogText3(cIYXString* out) override;
    bool CopyCatalogText2(cIYXString* out) override;
    bool GetCatalogNameString(cIYXString** out) override;
    bool GetCatalogText3String(cIYXString** out) override;
    bool GetCatalogText2String(cIYXString** out) override;
    cIQVCatalogResource* GetCatalogResource() override;
    void SetCatalogResource(cIQVCatalogResource* resource) override;
    bool GetCatalogFlag(int32_t index) override;
    int16_t GetSaveType() override { return mSaveType; }
    void SetSaveType(int16_t type) override { mSaveType = type; }
    void SetDefinitionChanged(bool changed) override;
    int32_t AddUse() override { return ++mUseCount; }
    int32_t RemoveUse() override;
    void SetKeepLoaded(bool keep) override;
    bool IsInUse() override { return mKeepLoaded || mUseCount > 0; }
    void SetFileRefKind(int32_t kind) override { mFileRefKind = kind; }
    bool IsFileRefKind1() override { return mFileRefKind == 1; }
    int32_t GetGroup() override { return mGroup; }
    cIQVObjectFileRef* GetFileRef() override { return mFileRef; }
    void SetGroupAndFileRef(int32_t group, cIQVObjectFileRef* file) override;
    int32_t GetSemiGlobalGroup() override { return mSemiGlobalGroup; }
    cIQVObjectFileRef* GetSemiGlobalFileRef() override { return mSemiGlobalFileRef; }
    void SetSemiGlobal(int32_t group, cIQVObjectFileRef* file) override;
    void SetSemiGlobalIndex(int32_t index) override { mSemiGlobalIndex = index; }
    int32_t GetSemiGlobalIndex() override { return mSemiGlobalIndex; }
    void Unload() override;
    int32_t GetSegmentGroup() override { return mSegmentGroup; }
    void SetSegmentGroup(int32_t group) override { mSegmentGroup = group; }
    bool SaveObjectDefinition() override;
    void IncrementTemplateVersion() override;
    bool GetAnimTable(cIYXUnknown** out, int16_t instance) override;
    int32_t GetTypeAttributeCount() override;
    int16_t* GetTypeAttributeValues() override;
    cIYXPersistResource* AsPersistResource() override { return &mResourceFace; }

private:
    // The face the resource manager caches: the selector's key, with the
    // selector's own count. A separate object because the resource
    // interface's GetGroup differs from the selector's.
    class cResourceFace : public cIYXPersistResource {
    public:
        explicit cResourceFace(cQVObjectSelector& owner) : mOwner(owner) {}
        bool QueryInterface(uint32_t iid, void** out) override;
        uint32_t AddRef() override { return mOwner.AddRef(); }
        uint32_t Release() override { return mOwner.Release(); }
        cYXPersistResourceKey GetKey() override;
        bool SetKey(const cYXPersistResourceKey& key) override;
        uint32_t GetType() override { return kQVObjectSelectorKeyType; }
        uint32_t GetGroup() override { return static_cast<uint32_t>(mOwner.mGroup); }
        uint32_t GetInstance() override { return static_cast<uint32_t>(static_cast<int32_t>(mOwner.mInstance)); }
        bool SetType(uint32_t) override { return true; }
        bool SetGroup(uint32_t group) override;
        bool SetInstance(uint32_t instance) override;
        uint32_t GetRefCount() override;

    private:
        cQVObjectSelector& mOwner;
    };

    // The game's type attribute of the kind, or null.
    cIMarloObjectTypeAttribute* FindTypeAttribute();

    static constexpr int32_t kDefinitionChangedFlag = 2;

    // Definition field n; 0 without a definition.
    int32_t DefinitionField(int32_t number);
    // The tree table from the simulation system's cache under the group.
    cIQVTreeTable* FetchTreeTable(int32_t group, int32_t id);
    // The behaviour context's combined version of the action tree of a
    // function of the function table.
    int32_t ComputeTreeVersion(int32_t function);

    cJBAutoRefCount<cIQVObjectFileRef> mFileRef;
    cJBAutoRefCount<cIQVObjectFileRef> mSemiGlobalFileRef;
    int32_t mSemiGlobalIndex = -1;
    cJBAutoRefCount<cIQVBehavior> mBehavior;
    cJBAutoRefCount<cIMarloLanguage> mLanguage;
    cJBString mName;
    cJBString mCatalogName;
    cJBAutoRefCount<cIMarloObjectDefinition> mDefinition;
    cJBAutoRefCount<cIQVTreeTable> mTreeTable;
    // Plain: the folder holds every selector.
    cIQVObjectSelector* mLead = nullptr;
    cJBAutoRefCount<cIMarloObjectFunctionTable> mFunctionTable;
    int32_t mUseCount = 0;
    bool mKeepLoaded = false;
    int16_t mSaveType = 0;
    int32_t mInitTreeVersion = -1;
    int32_t mMainTreeVersion = -1;
    cJBAutoRefCount<cIQVCatalogResource> mCatalogResource;
    int32_t mFlags = 0;
    int32_t mFileRefKind = 0;
    int16_t mInstance = -1;
    int32_t mGroup = 0;
    int32_t mSemiGlobalGroup = 0;
    int32_t mSegmentGroup = 0;
    cResourceFace mResourceFace{*this};
};
