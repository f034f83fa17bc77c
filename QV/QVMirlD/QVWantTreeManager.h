#pragma once

// The owner of what the wants system loads from the game data: the want and
// goal definitions by id and the want trees by tree id. It opens the three
// want packages and the three folders of loose files as database segments,
// is the resource factory of want and goal definitions, and reloads
// everything once when a watched folder changes.

#include "QV/QVMirlD/QVWantDefinition.h"
#include "QV/QVMirlD/QVWantTreeLoader.h"
#include "YXFrame/Dranny/Base/YXPersistResource.h"
#include "YXFrame/Dranny/Framework/YXIPersistDirectoryWatcher.h"
#include "YXFrame/Dranny/Messaging/YXMessage.h"
#include "YXFrame/Persist/YXPersistDBSegment.h"

#include <cstdint>
#include <map>
#include <vector>

constexpr uint32_t kIID_cIQVWantTreeManager = 0xad7dc916;
constexpr uint32_t kCLSID_cQVWantTreeManagerFactory = 0xcd7dc919;
constexpr uint32_t kQVWantTreeType = 0x6d814afe;
// Posted once however many folder changes arrive before it is handled.
constexpr uint32_t kMsgQVWantReload = 0x0daba8b9;

typedef std::map<uint32_t, cJBAutoRefCount<cIQVWantDefinition>> tQVWantDefinitionMap;
typedef std::map<uint32_t, cJBAutoRefCount<cIQVGoalDefinition>> tQVGoalDefinitionMap;

class cIQVWantTreeManager : public cIYXUnknown {
public:
    // Opens the packages and folders and loads every definition and tree;
    // true at once when already done. False only without a resource manager.
    virtual bool Init() = 0;
    virtual bool Shutdown() = 0;
    // No reference added; null for an unknown id.
    virtual cIQVWantDefinition* FindWantDefinition(uint32_t wantId) = 0;
    virtual const tQVWantTreeMap& GetWantTrees() = 0;
    virtual const tQVWantDefinitionMap& GetWantDefinitions() = 0;
    virtual cIQVGoalDefinition* FindGoalDefinition(uint32_t goalId) = 0;
    // Replaces the trees by the test tree of that number; false when the
    // file is missing or holds no tree.
    virtual bool LoadTestTree(int32_t number) = 0;
    // Flushes the want simulator's queued updates, then Shutdown and Init.
    virtual bool Reload() = 0;

protected:
    ~cIQVWantTreeManager() = default;
};

JB_INTERFACE_ID(cIQVWantTreeManager);

class cQVWantTreeManager
    : public cJBUnknownT<cJBCountPlain, cJBFace<cIQVWantTreeManager, kIID_cIYXUnknown, kIID_cIQVWantTreeManager>,
                         cJBFace<cIYXPersistResourceFactory, kIID_cIYXPersistResourceFactory>,
                         cJBFace<cIYXMessageTarget2, kIID_cIYXMessageTarget2>> {
public:
    cQVWantTreeManager();
    ~cQVWantTreeManager() override;

    bool Init() override;
    bool Shutdown() override;
    cIQVWantDefinition* FindWantDefinition(uint32_t wantId) override;
    const tQVWantTreeMap& GetWantTrees() override { return mTrees.GetRoots(); }
    const tQVWantDefinitionMap& GetWantDefinitions() override { return mWantDefinitions; }
    cIQVGoalDefinition* FindGoalDefinition(uint32_t goalId) override;
    bool LoadTestTree(int32_t number) override;
    bool Reload() override;

    // A new, empty want or goal definition of the type; other types fail.
    bool CreateInstance(uint32_t type, uint32_t iid, void** out, uint32_t param1, uint32_t param2) override;
    bool CreateInstance(cIYXPersistDBRecord* record, uint32_t iid, void** out, uint32_t param1,
                        uint32_t param2) override;
    // The record's property set (binary or XML) given to the definition.
    bool Read(cIYXPersistResource* resource, cIYXPersistDBRecord* record) override;
    // The definition's property set written in the XML form.
    bool Write(cIYXPersistResource* resource, cIYXPersistDBRecord* record) override;

    // A folder change posts one reload; the reload message reloads and
    // queues an update for every person.
    bool DoMessage(cIYXMessage2* message) override;

private:
    typedef std::vector<cJBAutoRefCount<cIYXPersistDBSegment>> tSegments;
    typedef std::vector<cJBAutoRefCount<cIYXPersistDirectoryWatcher>> tWatchers;

    // The package and the folder of loose files of one kind of data.
    void OpenSource(const char* packageName, uint32_t folderId, uint32_t group, uint32_t type, tSegments& segments,
                    tWatchers& watchers);
    void LoadWantDefinitions();
    void LoadTrees();
    void LoadGoalDefinitions();

    bool mInitialised = false;
    bool mReloadPending = false;
    tSegments mWantSegments;
    tSegments mTreeSegments;
    tSegments mGoalSegments;
    tWatchers mWantWatchers;
    tWatchers mTreeWatchers;
    tWatchers mGoalWatchers;
    cQVWantTrees mTrees;
    tQVWantDefinitionMap mWantDefinitions;
    tQVGoalDefinitionMap mGoalDefinitions;
};
