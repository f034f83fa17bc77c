#pragma once

// What the behaviour resources ask of services built above them: the
// behaviour finder that turns a tree id into a tree, the behaviour-language
// describer, and the simulation system's cache of behaviour resources. Each
// face declares only the operations these resources call; the services
// themselves implement them.

#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Dranny/Base/YXPersistResourceKey.h"

#include <cstdint>
#include <set>
#include <string>

class cIQVBehaviorTree;
class cIQVBehaviorNode;
class cIQVObjectFileRef;
class cIMarloLanguage;
class cIMarloObjectDefinition;
class cIMarloObjectFunctionTable;
class cIQVTreeTable;
class cIQVCatalogResource;
class cIQVObject;
class cIYXString;
class cIYXPersistResource;
struct sQVTreeDumpOptions;

constexpr uint32_t kIID_cIQVBehavior = 0x7b269499;
constexpr uint32_t kIID_cIMarloLanguage = 0xdb241994;
constexpr uint32_t kServiceID_cIQVMirlSystem = 0xdae3783f;
constexpr uint32_t kIID_cIQVMirlSystem = 0xdae3783e;
constexpr uint32_t kIID_cIQVObjectSelector = 0x5b12bf88;
constexpr uint32_t kIID_cIQVObjectFolder = 0x9b14358e;

// The behaviour finder of one object kind.
class cIQVBehavior : public cIYXUnknown {
public:
    // The tree with that id from the three object files, or null; the caller
    // receives no reference (the resource cache holds the tree).
    virtual cIQVBehaviorTree* FindTree(int16_t id) = 0;
    // Keeps each file given with the group it reports, the GUID and the
    // describer, then applies the breakpoints; true.
    virtual bool Init(uint32_t guid, cIMarloLanguage* describer, cIQVObjectFileRef* globalFile,
                      cIQVObjectFileRef* privateFile, cIQVObjectFileRef* semiGlobalFile) = 0;
    virtual void ApplyAllBreakpoints() = 0;
    virtual void SetGlobal(int32_t group, cIQVObjectFileRef* file) = 0;
    virtual void SetSemiGlobal(int32_t group, cIQVObjectFileRef* file) = 0;
    virtual void SetPrivate(int32_t group, cIQVObjectFileRef* file) = 0;
    virtual int32_t GetGlobalGroup() = 0;
    virtual int32_t GetSemiGlobalGroup() = 0;
    virtual int32_t GetPrivateGroup() = 0;
    // 0 outside the three ranges.
    virtual int32_t GetGroupOfTree(int16_t id) = 0;
    virtual int32_t GetGroupOfKind(int32_t kind) = 0;
    // No reference added; null when not set.
    virtual cIQVObjectFileRef* GetGlobalFile() = 0;
    virtual cIQVObjectFileRef* GetSemiGlobalFile() = 0;
    virtual cIQVObjectFileRef* GetPrivateFile() = 0;
    virtual cIQVObjectFileRef* GetFileOfTree(int16_t id) = 0;
    virtual cIQVObjectFileRef* GetFileOfKind(int32_t kind) = 0;
    virtual bool GetGlobalFileName(cIYXString& out) = 0;
    virtual bool GetSemiGlobalFileName(cIYXString& out) = 0;
    virtual bool GetPrivateFileName(cIYXString& out) = 0;
    // The base name of the file of the id's range; false without one.
    virtual bool GetFileNameOfTree(int16_t id, cIYXString& out) = 0;
    virtual bool CreateTree(int16_t id, uint32_t iid, void** out, const char* name) = 0;
    virtual bool DeleteTree(int16_t id) = 0;
    virtual bool SaveTree(int16_t id) = 0;
    virtual bool ReloadTree(int16_t id) = 0;
    virtual void UnloadTrees() = 0;
    virtual bool GetConstants(int16_t id, uint32_t iid, void** out) = 0;
    // The tree's version in the high half plus the version of it and of
    // every tree it reaches through calls, each counted once.
    virtual uint32_t GetCombinedVersion(int16_t id) = 0;
    // The private file first, then the semi-global and the global one
    // unless skipped; 0 when no file has a tree of that name.
    virtual int16_t FindTreeIdByName(const char* name, bool skipGlobal, bool skipSemiGlobal) = 0;
    virtual void DescribeNode(int16_t treeId, cIQVBehaviorNode* node, cIYXString& out) = 0;
    virtual void DescribeNodeTitle(int16_t treeId, cIQVBehaviorNode* node, cIYXString& out) = 0;
    virtual void GetTreeName(int16_t id, cIYXString& out) = 0;
    virtual void GetConstantsName(int16_t id, cIYXString& out) = 0;
    virtual int32_t GetPrimitiveCount() = 0;
    // No reference added.
    virtual cIMarloLanguage* GetDescriber() = 0;
    virtual uint32_t GetGUID() = 0;
    virtual bool GetAnimationName(int16_t tableId, int32_t index, cIYXString& out) = 0;
    // True when breakpoints of nodes the tree does not have were dropped.
    virtual bool ApplyBreakpoints(int16_t id) = 0;
    virtual void SetBreakpoint(int16_t id, int32_t nodeIndex, bool on) = 0;
    virtual bool LoadBreakpoints(const char* path) = 0;
    virtual void DumpTrees(sQVTreeDumpOptions& options) = 0;
    virtual int16_t GetFirstIdOfKind(int32_t kind) = 0;
    virtual int16_t GetLastIdOfKind(int32_t kind) = 0;
    virtual void GetKindName(int32_t kind, cIYXString& out) = 0;
    // 0 primitive (and outside the ranges), 1 global, 2 private, 3
    // semi-global.
    virtual int32_t GetKindOfTree(int16_t id) = 0;

protected:
    ~cIQVBehavior() = default;
};

JB_INTERFACE_ID(cIQVBehavior);

// The behaviour-language describer.
class cIQVObjectSelector;
class cIMarloObjectDefinition;

class cIMarloLanguage : public cIYXUnknown {
public:
    // True when the primitive node, as its operands stand, never takes its
    // false exit.
    virtual bool PrimitiveHasTrueExitOnly(cIQVBehaviorNode* node) = 0;
    // The full text and the title of a node of a tree of the finder's kind.
    virtual void DescribeNode(cIQVBehavior* finder, int16_t treeId, cIQVBehaviorNode* node, cIYXString& out) = 0;
    virtual void DescribeNodeTitle(cIQVBehavior* finder, int16_t treeId, cIQVBehaviorNode* node,
                                   cIYXString& out) = 0;
    // "unknown" when the primitive has no name.
    virtual void GetPrimitiveName(int16_t opcode, cIYXString& out) = 0;
    // The object kind described; counted. True.
    virtual bool SetSelector(cIQVObjectSelector* selector) = 0;
    // No reference added.
    virtual cIQVObjectSelector* GetSelector() = 0;
    // Entry code + 1 of behaviour string set 157; "unknown" when missing.
    virtual void GetString157(int32_t code, cIYXString& out) = 0;
    // True when the primitive can keep its object waiting.
    virtual bool IsBlockingPrimitive(cIQVBehaviorNode* node) = 0;
    // The packed tree-constant references of data owners 26 and 47: one
    // 16-bit word holding a scope, a tree offset in the scope's range and a
    // constant index (or a temp index). False for what the word cannot
    // hold.
    virtual bool DecodeConstantRef(uint16_t packed, int16_t& treeId, int32_t& index) = 0;
    virtual bool EncodeConstantRef(int16_t treeId, int32_t index, uint16_t& packed) = 0;
    virtual bool DecodeTempConstantRef(uint16_t packed, int16_t& treeId, int32_t& temp) = 0;
    virtual bool EncodeTempConstantRef(int16_t treeId, int32_t temp, uint16_t& packed) = 0;
    // The behaviour string set that names the bits of the flags field a
    // data reference denotes; 0 when the field has none.
    virtual int32_t GetFlagNamesSet(int32_t owner, int32_t index) = 0;
    // The object kinds whose labels the owners of the object itself and of
    // the stack object use; program-wide. 0 clears.
    virtual void SetCurrentObjectKind(uint32_t guid) = 0;
    virtual void SetCurrentStackObjectKind(uint32_t guid) = 0;

protected:
    ~cIMarloLanguage() = default;
};

JB_INTERFACE_ID(cIMarloLanguage);

// The simulation system.
class cIQVMirlSystem : public cIYXUnknown {
public:
    // A behaviour resource (tree, constants or tree table) by key from the
    // system's cache, loaded into it on a miss; false when there is none.
    virtual bool GetBehaviorResource(const cYXPersistResourceKey& key, uint32_t iid, void** out) = 0;
    // The autonomy tuning values 1000 to 1005 (low, moderate and high
    // attenuation, then the same for visitors) as the bits of 32-bit floats;
    // for any other id out becomes 0 and the answer is false.
    virtual bool GetTuningValue(int32_t id, int32_t* out) = 0;
    // The behaviour finder's kind of a tree id (0 primitive, 1 global, 2
    // private, 3 semi-global) and the first id of a kind.
    virtual int32_t GetKindOfTree(int16_t id) = 0;
    virtual int16_t GetFirstIdOfKind(int32_t kind) = 0;

protected:
    ~cIQVMirlSystem() = default;
};

JB_INTERFACE_ID(cIQVMirlSystem);

// A registered object kind: one object definition from one package, with
// what the game loads for that kind on demand. Operations that need the
// definition answer 0, null or false while it is absent. Getters of counted
// members add no reference.
class cIQVObjectSelector : public cIYXUnknown {
public:
    virtual cIMarloObjectDefinition* GetObjectDefinition() = 0;
    virtual void SetObjectDefinition(cIMarloObjectDefinition* definition) = 0;
    virtual void SetInstance(int16_t instance) = 0;
    // The kind's internal name.
    virtual const char* GetName() = 0;
    virtual bool GetNameString(cIYXString& out) = 0;
    // Also renames the definition when there is one.
    virtual void SetName(const char* name) = 0;
    virtual void SetNameString(const cIYXString& name) = 0;
    virtual bool IsSameGroup(cIQVObjectSelector* other) = 0;
    virtual bool IsFileWritable() = 0;
    virtual int32_t GetField99() = 0;
    // A category code from the object's data fields 186, 58 and 200; 134
    // for no object.
    virtual int32_t GetAgeCategory(cIQVObject* object) = 0;
    virtual cIQVBehavior* GetBehavior() = 0;
    virtual void SetBehavior(cIQVBehavior* behavior) = 0;
    virtual void SetLanguage(cIMarloLanguage* language) = 0;
    virtual cIMarloLanguage* GetLanguage() = 0;
    virtual cIMarloObjectFunctionTable* GetFunctionTable() = 0;
    virtual void SetFunctionTable(cIMarloObjectFunctionTable* table) = 0;
    // The catalog name when set, else the file's base name.
    virtual void GetCatalogName(cIYXString& out) = 0;
    virtual void SetCatalogName(const cIYXString& name) = 0;
    // The folder's multi-tile lead of this kind, kept.
    virtual cIQVObjectSelector* UpdateLead() = 0;
    virtual cIQVObjectSelector* GetLead() = 0;
    virtual uint32_t GetGUID() = 0;
    // Loads the tree table from the simulation system on first use (the
    // kind's group, then the semi-global group); null when neither has it.
    virtual cIQVTreeTable* GetTreeTable(bool notify) = 0;
    virtual bool HasTreeTable() = 0;
    virtual void SetTreeTable(cIQVTreeTable* table) = 0;
    virtual cIQVObjectSelector* GetSourceObject() = 0;
    virtual int32_t GetBuildCategory(int32_t& out) = 0;
    virtual int16_t GetField204() = 0;
    virtual int32_t GetTreeTableId() = 0;
    virtual bool HasInteractions() = 0;
    virtual bool IsMultiTilePart() = 0;
    virtual bool IsCharacter() = 0;
    virtual bool IsPersonNotKind1() = 0;
    virtual int32_t GetInitTreeVersion() = 0;
    virtual void SetInitTreeVersion(int32_t version) = 0;
    virtual int32_t GetMainTreeVersion() = 0;
    virtual void SetMainTreeVersion(int32_t version) = 0;
    virtual bool IsDefinitionChanged() = 0;
    virtual int16_t GetInstance() = 0;
    virtual bool CopyCatalogName(cIYXString* out) = 0;
    virtual bool CopyCatalogText3(cIYXString* out) = 0;
    virtual bool CopyCatalogText2(cIYXString* out) = 0;
    // Each hands the string out with a reference added.
    virtual bool GetCatalogNameString(cIYXString** out) = 0;
    virtual bool GetCatalogText3String(cIYXString** out) = 0;
    virtual bool GetCatalogText2String(cIYXString** out) = 0;
    virtual cIQVCatalogResource* GetCatalogResource() = 0;
    virtual void SetCatalogResource(cIQVCatalogResource* resource) = 0;
    virtual bool GetCatalogFlag(int32_t index) = 0;
    virtual int16_t GetSaveType() = 0;
    virtual void SetSaveType(int16_t type) = 0;
    virtual void SetDefinitionChanged(bool changed) = 0;
    virtual int32_t AddUse() = 0;
    virtual int32_t RemoveUse() = 0;
    virtual void SetKeepLoaded(bool keep) = 0;
    virtual bool IsInUse() = 0;
    virtual void SetFileRefKind(int32_t kind) = 0;
    virtual bool IsFileRefKind1() = 0;
    virtual int32_t GetGroup() = 0;
    virtual cIQVObjectFileRef* GetFileRef() = 0;
    virtual void SetGroupAndFileRef(int32_t group, cIQVObjectFileRef* file) = 0;
    virtual int32_t GetSemiGlobalGroup() = 0;
    virtual cIQVObjectFileRef* GetSemiGlobalFileRef() = 0;
    virtual void SetSemiGlobal(int32_t group, cIQVObjectFileRef* file) = 0;
    virtual void SetSemiGlobalIndex(int32_t index) = 0;
    virtual int32_t GetSemiGlobalIndex() = 0;
    // Drops the loaded data: catalog resource, function table and the tree
    // table entries' ad-check-tree info.
    virtual void Unload() = 0;
    virtual int32_t GetSegmentGroup() = 0;
    virtual void SetSegmentGroup(int32_t group) = 0;
    // Writes the definition back into its package; true when saved.
    virtual bool SaveObjectDefinition() = 0;
    // For a template kind (type 16): counts field 44 up and saves.
    virtual void IncrementTemplateVersion() = 0;
    // The animation table {0x5B561442, key group, instance} into out (a
    // reference the caller releases), its names lower-cased; null when none.
    virtual bool GetAnimTable(cIYXUnknown** out, int16_t instance) = 0;
    // The values of the kind's type attribute in the game's type-attribute
    // manager (field 205, or 202 when that is 0, names it); 0 and null when
    // it has none.
    virtual int32_t GetTypeAttributeCount() = 0;
    virtual int16_t* GetTypeAttributeValues() = 0;
    // The selector's face in the resource manager's cache; no reference added.
    virtual cIYXPersistResource* AsPersistResource() = 0;

protected:
    ~cIQVObjectSelector() = default;
};

JB_INTERFACE_ID(cIQVObjectSelector);

class cIQVMissingObject;
class cIQVPersistDBSegment;
class cIYXPersistDBSegment;
class cIYXIStream;
class cIYXOStream;
class cIQVObjectTypeAttributeManager;

constexpr uint32_t kIID_cIQVBehaviorFinder = 0x1b26949e;

// Writes and reads a reference to an object kind's behaviour context as the
// kind's save type in a lot.
class cIQVBehaviorFinder : public cIYXUnknown {
public:
    virtual bool WriteBehaviorRef(cIYXOStream& stream, cIQVBehavior* behavior) = 0;
    // out gets the behaviour context (no reference added) or null.
    virtual bool ReadBehaviorRef(cIYXIStream& stream, cIQVBehavior** out) = 0;

protected:
    ~cIQVBehaviorFinder() = default;
};

JB_INTERFACE_ID(cIQVBehaviorFinder);

// The registry of object kinds, which the game globals hand out. The
// operations past the first six answer empty by default, so that doubles
// implement only what their tests ask of the folder.
class cIQVObjectFolder : public cIYXUnknown {
public:
    // No reference added; null when no kind has the GUID.
    virtual cIQVObjectSelector* GetObjectByGUID(uint32_t guid) = 0;
    // The lead of the kind's multi-tile object (the kind itself when it is
    // single-tile or a lead); no reference added, null when none.
    virtual cIQVObjectSelector* GetMultiTileLead(cIQVObjectSelector* kind) = 0;
    // The index space: the global kinds, then the current neighbourhood's.
    virtual int32_t GetObjectCount() = 0;
    // No reference added; null outside the index space.
    virtual cIQVObjectSelector* GetObjectAt(int32_t index) = 0;
    // The parts of a lead's multi-tile object by index, and its anchor part;
    // no reference added, null past the last.
    virtual cIQVObjectSelector* GetMultiTilePartByIndex(cIQVObjectSelector* lead, int32_t index) = 0;
    virtual cIQVObjectSelector* GetMultiTileAnchor(cIQVObjectSelector* lead) = 0;

    virtual cIQVBehaviorFinder* AsBehaviorFinder() { return nullptr; }
    virtual bool Init() { return false; }
    virtual void Shutdown() {}
    virtual cIQVObjectFileRef* GetGlobalFileRef() { return nullptr; }
    virtual cIQVObjectFileRef* GetPersonSemiGlobalFileRef() { return nullptr; }
    virtual int32_t GetGlobalObjectCount() { return 0; }
    virtual int32_t GetSemiGlobalCount() { return 0; }
    virtual cIQVObjectSelector* GetObjectByBehavior(cIQVBehavior*) { return nullptr; }
    // The first kind whose name equals the text, ignoring ASCII case.
    virtual cIQVObjectSelector* GetObjectByName(const char*) { return nullptr; }
    virtual cIQVObjectSelector* GetObjectBySaveType(int32_t) { return nullptr; }
    virtual cIQVObjectSelector* GetGlobalSelector() { return nullptr; }
    virtual cIQVObjectSelector* GetSemiGlobalAt(int32_t) { return nullptr; }
    // The part at tile (x, y) on the level of the kind's multi-tile object.
    virtual cIQVObjectSelector* GetMultiTilePart(cIQVObjectSelector*, int32_t, int32_t, int32_t) { return nullptr; }
    virtual bool LoadAllObjects() { return false; }
    virtual bool AddObjectsInGroup(uint32_t, std::set<cIQVObjectSelector*>*, bool) { return false; }
    virtual bool AddObjectsFromSegment(cIYXPersistDBSegment*, std::set<cIQVObjectSelector*>*) { return false; }
    virtual bool RemoveObject(cIQVObjectSelector*) { return false; }
    virtual bool LoadSaveTypes(cIQVObjectFileRef*) { return false; }
    virtual bool SaveSaveTypes(cIQVObjectFileRef*) { return false; }
    virtual void ClearSaveTypes() {}
    virtual bool HasMissingObjects() { return false; }
    virtual cIQVMissingObject* GetMissingObjectBySaveType(int16_t) { return nullptr; }
    // Kinds the program knows by GUID; see the folder for the GUIDs.
    virtual cIQVObjectSelector* GetPlaceholderObject() { return nullptr; }
    virtual cIQVObjectSelector* GetPlaceholderPerson() { return nullptr; }
    virtual cIQVObjectSelector* GetFixedObject3() { return nullptr; }
    virtual cIQVObjectSelector* GetFixedObject4() { return nullptr; }
    virtual cIQVObjectSelector* GetFixedObject5() { return nullptr; }
    virtual cIQVObjectSelector* GetFixedObject6() { return nullptr; }
    virtual bool IsFixedObject3To5(cIQVObjectSelector*) { return false; }
    virtual cIQVObjectSelector* GetFixedObject7() { return nullptr; }
    virtual cIQVObjectSelector* GetFixedObject8() { return nullptr; }
    virtual cIQVObjectSelector* GetFixedObject9() { return nullptr; }
    virtual cIQVObjectSelector* GetFixedObject10() { return nullptr; }
    virtual bool IsFixedObject7Or8(cIQVObjectSelector*) { return false; }
    virtual bool IsFixedObject9(cIQVObjectSelector*) { return false; }
    virtual bool IsFixedObject10(cIQVObjectSelector*) { return false; }
    virtual void RegisterTypeAttributes(cIQVObjectTypeAttributeManager*) {}
    // Every kind of the index space whose definition came from a segment of
    // that group.
    virtual void CollectObjectsBySegment(int32_t, std::set<cIQVObjectSelector*>& out) { out.clear(); }
    virtual int32_t GetMessageCounter() { return 0; }

protected:
    ~cIQVObjectFolder() = default;
};

JB_INTERFACE_ID(cIQVObjectFolder);

// The simulation system, found once and kept; null, and looked for again,
// while there is none.
cIQVMirlSystem* QVSimulationSystem();
