#pragma once

// The key filters that decide which resources the game resource system's
// caches keep, and the converter that lets scene-graph folders name their
// loose files as scene resources.

#include "YXFrame/Dranny/Base/YXPersistResource.h"
#include "YXFrame/Persist/YXDBSegmentDirectoryFiles.h"

#include "YXFrame/Persist/YXPersistDBSegment.h"

#include <cstdint>
#include <unordered_set>

// String sets: the small-object cache.
class cQVPersistSmallObjectKeyFilter : public cYXPersistResourceKeyFilter {
public:
    bool IsKeyIncluded(const cYXPersistResourceKey& key) override;
};

// Object definitions and the long-lived scene resources: the long-term cache.
class cQVPersistLongTermObjectKeyFilter : public cYXPersistResourceKeyFilter {
public:
    bool IsKeyIncluded(const cYXPersistResourceKey& key) override;
};

// Behaviour trees, their constants and interaction tables: the person cache.
class cQVPersistMirlKeyFilter : public cYXPersistResourceKeyFilter {
public:
    bool IsKeyIncluded(const cYXPersistResourceKey& key) override;
};

// Passes a key of the group (and type, when one is set) only the first
// time it sees it: a key that several segments hold is listed once, from
// the first segment asked. Counted plainly.
class cQVPersistResourceKeyFilterIgnoreDuplicates : public cYXPersistResourceKeyFilter {
public:
    void SetGroup(uint32_t group);
    void SetType(uint32_t type);
    bool IsKeyIncluded(const cYXPersistResourceKey& key) override;

private:
    bool mMatchGroup = false;
    bool mMatchType = false;
    uint32_t mGroup = 0;
    uint32_t mType = 0;
    std::unordered_set<cYXPersistResourceKey, cYXPersistResourceKeyHash> mSeen;
};

// Names the files of a scene-graph folder segment: the file's extension
// gives the resource type through the folder's extension map, its base name
// the rest of the key, as a scene resource name does. Counted plainly.
class cQVSceneGraphFileNameToResKeyConverter
    : public cJBUnknownT<cJBCountPlain,
                         cJBFace<cIYXFileNameToResKeyConverter, kIID_cIYXUnknown, kIID_cIYXFileNameToResKeyConverter>> {
public:
    // True when the folder has an extension map; the name is not looked at.
    bool AcceptsFileName(const cIYXString& fileName, cIYXPersistDBSegmentDirectoryFiles* segment) override;
    // False, out untouched, when the extension has no type.
    bool FileNameToResKey(const cIYXString& fileName, cYXPersistResourceKey& out,
                          cIYXPersistDBSegmentDirectoryFiles* segment) override;
    // A key's file name is the name of the resource it holds, which only
    // the scene graph's own resources can tell; none of them is readable
    // here, so this answers false once the extension is known.
    bool ResKeyToFileName(const cYXPersistResourceKey& key, cIYXString& name, cIYXString& extension,
                          cIYXPersistDBSegmentDirectoryFiles* segment) override;
};
