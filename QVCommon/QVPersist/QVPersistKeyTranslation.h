#pragma once

// Key translations: the mappings through which a segment turns the keys
// stored in it into the keys used at run time and back. Packages store keys
// of their own group under a placeholder group; cQVKeyXlate maps one group to
// another for that. cQVPersistGroupIDTranslation maps groups through a
// table, for code that copies resources between packages under new groups.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/YXPersistResourceKey.h"

#include <cstdint>
#include <unordered_map>

constexpr uint32_t kIID_cIQVPersistKeyTranslation = 0xcdbf327c;
constexpr uint32_t kIID_cIQVPersistGroupIDTranslation = 0x0dbf32ca;
constexpr uint32_t kCLSID_cQVPersistGroupIDTranslation = 0xedbf32a7;

// The placeholder groups under which packages store the keys of their own
// group.
constexpr uint32_t kQVPersistOwnGroup = 0xffffffff;
constexpr uint32_t kQVPersistOwnGroupAlternate = 0xfffffffe;

class cIQVPersistKeyTranslation : public cIYXUnknown {
public:
    // Writes the translated key to out, or in's words unchanged when the
    // translation does not apply; true when it applied. in and out may be
    // the same key.
    virtual bool TranslateKey(const cYXPersistResourceKey& in, cYXPersistResourceKey* out) = 0;

protected:
    ~cIQVPersistKeyTranslation() = default;
};

JB_INTERFACE_ID(cIQVPersistKeyTranslation);

class cIQVPersistGroupIDTranslation : public cIYXUnknown {
public:
    // The translation face of this object; no reference added.
    virtual cIQVPersistKeyTranslation* GetKeyTranslation() = 0;
    // Replaces an earlier mapping of from.
    virtual void AddGroupMapping(uint32_t from, uint32_t to) = 0;
    // The group of every key whose group has no mapping; 0 for none.
    virtual void SetDefaultGroup(uint32_t group) = 0;

protected:
    ~cIQVPersistGroupIDTranslation() = default;
};

JB_INTERFACE_ID(cIQVPersistGroupIDTranslation);

// Maps the one group fromGroup to toGroup; other keys do not apply. Counted
// plainly, as the base library's root object is, and answers only the root
// id (with its translation face).
class cQVKeyXlate : public cJBUnknownT<cJBCountPlain, cJBFace<cIQVPersistKeyTranslation, kIID_cIYXUnknown>> {
public:
    cQVKeyXlate(uint32_t fromGroup, uint32_t toGroup);

    bool TranslateKey(const cYXPersistResourceKey& in, cYXPersistResourceKey* out) override;

private:
    uint32_t mFromGroup;
    uint32_t mToGroup;
};

class cQVPersistGroupIDTranslation
    : public cJBUnknownT<cJBCountPlain, cIQVPersistGroupIDTranslation, cIQVPersistKeyTranslation> {
public:
    cQVPersistGroupIDTranslation() = default;

    cIQVPersistKeyTranslation* GetKeyTranslation() override;
    void AddGroupMapping(uint32_t from, uint32_t to) override;
    void SetDefaultGroup(uint32_t group) override;
    // A mapped group gives its mapping, any other group the default group
    // when there is one; both apply. Without either the key is unchanged.
    bool TranslateKey(const cYXPersistResourceKey& in, cYXPersistResourceKey* out) override;

private:
    std::unordered_map<uint32_t, uint32_t> mGroups;
    uint32_t mDefaultGroup = 0;
};
