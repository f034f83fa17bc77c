#pragma once

// The persist directory watcher's interface: it tells the rest of the system
// that something changed in one folder by posting a framework message for
// every change the platform reports. The watcher belongs to the persistence
// layer and is made by class id; its interface lives here so that modules
// beside that layer (the script file parser) can use it.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBString.h"

#include <cstdint>

class cIYXMessageTarget2;

constexpr uint32_t kCLSID_cYXPersistDirectoryWatcher = 0xE953DA68;
constexpr uint32_t kIID_cIYXPersistDirectoryWatcher = 0xE953DA64;

// The change message: data 1 the user data, its string the watched path.
constexpr uint32_t kMsgYXPersistDirectoryChanged = 0x6AE76406;

class cIYXPersistDirectoryWatcher : public cIYXUnknown {
public:
    virtual bool Init() = 0;
    // Stops watching and drops the target.
    virtual bool Shutdown() = 0;
    // False when the folder cannot be watched.
    virtual bool StartWatching() = 0;
    // Once it returns, no further change message leaves.
    virtual bool StopWatching() = 0;
    // Null posts the change messages to every listener of their type.
    virtual void SetTarget(cIYXMessageTarget2* target) = 0;
    virtual void SetUserData(uint32_t userData) = 0;
    // Ignored while watching. The filter and flag words are only kept.
    virtual void SetPath(const char* path, uint32_t filter, uint32_t flag) = 0;
    virtual bool IsWatching() = 0;
    // Copies the path; answers false.
    virtual bool GetPath(cIYXString& out) = 0;
    virtual uint32_t GetFilter() = 0;
    virtual uint32_t GetFlag() = 0;

protected:
    ~cIYXPersistDirectoryWatcher() = default;
};

JB_INTERFACE_ID(cIYXPersistDirectoryWatcher);
