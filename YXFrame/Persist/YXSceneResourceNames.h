#pragma once

// Scene resource names: the text by which scene-graph resources refer to
// one another ("photoBoothBackdrop_cres", "#0x7fa7dc7c!a_txtr",
// "uitext!a_txtr"), and the two conversions between such a name and a
// resource key. The part after the first '!' is the resource name proper; the
// part before it names the group, as a number after "#" or "##" or as a group
// name. The instance words are hashes of the lower-cased resource name, so
// the same name in any case finds the same resource; the type comes from the
// name's suffix unless the caller gives one.
//
// Group names become group ids through the game's group-name table, which
// the resource manager service offers as a cGroupNameTranslationProvider:
// it is asked for once and kept for the life of the process, as the cached
// service accessors keep their services. Until a service offers it, group
// names are hashed directly.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/YXPersistResourceKey.h"

#include <cstdint>

// The group of a name without a group part.
constexpr uint32_t kSceneResourceDefaultGroup = 0x1c0532fa;

namespace nJBSceneGraph {

constexpr uint32_t kIID_cGroupNameTranslationProvider = 0x2efe1873;

// The table that turns group names into group ids. Not a counted
// interface of its own: the object behind it answers its id through
// QueryInterface, and the holder gives the reference back through Release.
class cGroupNameTranslationProvider {
public:
    // The id of the named group; a name the table has not seen yet gets an
    // id of its own. Never fails.
    virtual uint32_t GetGroupIDFromName(const char* name) = 0;
    virtual uint32_t Release() = 0;

protected:
    ~cGroupNameTranslationProvider() = default;
};

JB_INTERFACE_ID(cGroupNameTranslationProvider);

// ResourceNameToKey of the name's characters without a group name.
bool CreateKeyFromName(cYXPersistResourceKey* key, const cIYXString& name, uint32_t type);
// ResourceNameToKey into an all-zero key, which is answered.
cYXPersistResourceKey CreateKeyFromName(const char* name, uint32_t type, const char* groupName);

} // namespace nJBSceneGraph

// Fills all four words of the key from the name (a null name reads as
// empty). A type of 0 lets the name's suffix decide the type. The group name
// (may be null) is used only by the "*!name" form. Always true.
bool ResourceNameToKey(cYXPersistResourceKey* key, const char* name, uint32_t type, const char* groupName);

// Writes the name under which a resource of the group is referred to:
// "#0x<group>!<name>" for a group other than 0 and the default group, the
// name without its group part otherwise. A group name, when given, replaces
// the group id. A name beginning with "##" is written unchanged. Always true.
bool MakeResourceName(cIYXString& out, const char* name, uint32_t group, const char* groupName);
