#pragma once

// The common game system: a framework service holding what several parts of
// the game share. It creates and owns the camera controller manager, the
// effects manager, the render-target texture manager and the string pool;
// keeps the two collision switches as properties; hands out unique ids;
// reads and writes the product's registry values; and reports the region,
// the installed products and a per-user id.

#include "QVCommon/QVCommon/QVArchive.h"
#include "QVCommon/QVCommon/QVStringPool.h"
#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/YXPersistResourceKey.h"
#include "YXFrame/Dranny/Base/YXSystemService.h"
#include "YXFrame/Dranny/Messaging/YXMessage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nYXCommandParser {
class cIBaseParser;
} // namespace nYXCommandParser

constexpr uint32_t kServiceID_cQVCommonSystem = 0x8af76dc8;
constexpr int32_t kServicePriority_cQVCommonSystem = -999999;
constexpr uint32_t kCLSID_cQVCommonSystem = 0x4af76d96;
constexpr uint32_t kIID_cIQVCommonSystem = 0x4af76d8c;

// The managers the system creates, by class id, and the ids it asks them for.
constexpr uint32_t kCLSID_cQVCameraControllerManager = 0x6afa13be;
constexpr uint32_t kIID_cIQVCameraControllerManager = 0x8afa11d4;
constexpr uint32_t kCLSID_cQVEffectsManager = 0x49822f75;
constexpr uint32_t kIID_cIQVEffectsManager = 0xc97cf5cd;
constexpr uint32_t kCLSID_cQVRenderTargetTextureManager = 0xed0e4590;
constexpr uint32_t kIID_cIQVRenderTargetTextureManager = 0xed0e458a;

// The collision switches: property names and the keys their change notices
// carry as message type.
constexpr char kQVFloorCollisionsProperty[] = "floorCollisions";
constexpr char kQVWallCollisionsProperty[] = "wallCollisions";
constexpr uint32_t kQVFloorCollisionsKey = 0x31746e24;
constexpr uint32_t kQVWallCollisionsKey = 0x31746e38;

// The folders of the effects of each installed product.
constexpr uint32_t kQVDirEffects = 0xac9f786b;
// The region reported when the registry holds none.
constexpr char kQVDefaultRegion[] = "14726";
// The per-user key used when an executable has no product key.
constexpr char kQVDefaultUserKey[] = "Software\\UX Games\\The Mirls 2";
constexpr char kQVBaseExecutable[] = "Strann.exe";

// The operations of the managers that this system calls; their owners
// declare the rest beside them.
class cIQVCameraControllerManager : public cIYXUnknown {
public:
    virtual bool Init() = 0;
    virtual bool Shutdown() = 0;

protected:
    ~cIQVCameraControllerManager() = default;
};

JB_INTERFACE_ID(cIQVCameraControllerManager);

class cIQVEffectsManager : public cIYXUnknown {
public:
    virtual bool Init() = 0;
    virtual bool Shutdown() = 0;
    // Adds a folder whose effects files the manager reads.
    virtual bool AddEffectsFolder(const char* folder) = 0;
    virtual bool AddEffectsFile(const char* path) = 0;
    // Whether the bit is set in the current condition flags; false for bits
    // from 32 up. Bit 0 is the day.
    virtual bool TestConditionFlag(uint32_t bit) = 0;
    // The parser of the effects descriptions; null without one.
    virtual nYXCommandParser::cIBaseParser* GetCommandParser() = 0;

protected:
    ~cIQVEffectsManager() = default;
};

JB_INTERFACE_ID(cIQVEffectsManager);

class cIQVRenderTargetTextureManager : public cIYXUnknown {
public:
    virtual bool Init() = 0;
    virtual bool Shutdown() = 0;

protected:
    ~cIQVRenderTargetTextureManager() = default;
};

JB_INTERFACE_ID(cIQVRenderTargetTextureManager);

class cIQVCommonSystem : public cIYXUnknown {
public:
    // Borrowed pointers; null before Init or when the manager cannot be made.
    virtual cIQVCameraControllerManager* GetCameraControllerManager() = 0;
    virtual cIQVEffectsManager* GetEffectsManager() = 0;
    virtual cIQVRenderTargetTextureManager* GetRenderTargetTextureManager() = 0;
    virtual bool GetTextureKeys(cIYXUnknown* sceneObject, std::vector<cYXPersistResourceKey>& out) = 0;
    // The counter's next value (the first id is 2); 0 for ever once the
    // counter has wrapped.
    virtual uint32_t NextUniqueId() = 0;
    virtual bool IsValidUniqueId(uint32_t id) = 0;
    virtual bool GetAppRegistryString(const char* valueName, cIYXString& out, const char* subKey) = 0;
    virtual bool GetAppRegistryDword(const char* valueName, uint32_t& out, const char* subKey) = 0;
    virtual bool GetUserAppRegistryString(const char* valueName, cIYXString& out, const char* subKey) = 0;
    virtual bool SetUserAppRegistryString(const char* valueName, const char* value, const char* subKey) = 0;
    virtual bool GetRegistryString(const char* executable, const char* valueName, cIYXString& out,
                                   const char* subKey) = 0;
    virtual bool GetRegistryDword(const char* executable, const char* valueName, uint32_t& out,
                                  const char* subKey) = 0;
    virtual bool GetUserRegistryString(const char* executable, const char* valueName, cIYXString& out,
                                       const char* subKey) = 0;
    virtual bool SetUserRegistryString(const char* executable, const char* valueName, const char* value,
                                       const char* subKey) = 0;
    virtual bool GetRegion(cIYXString& out) = 0;
    virtual bool IsAvailable() = 0;
    virtual bool GetInstalledProducts(cIYXString& out) = 0;
    virtual cIQVStringPool* GetStringPool() = 0;
    virtual bool GetUserId(cQVLID& out) = 0;

protected:
    ~cIQVCommonSystem() = default;
};

JB_INTERFACE_ID(cIQVCommonSystem);

class cQVCommonSystem : public cJBUnknownT<cJBCountOf<cJBSystemService>, cIQVCommonSystem, cIYXMessageTarget2> {
public:
    cQVCommonSystem();
    ~cQVCommonSystem() override;

    bool Init() override;
    bool Shutdown() override;
    // Re-reads both collision switches from the property manager.
    bool OnTick(uint32_t tickCount) override;

    cIQVCameraControllerManager* GetCameraControllerManager() override { return mCameraControllers; }
    cIQVEffectsManager* GetEffectsManager() override { return mEffects; }
    cIQVRenderTargetTextureManager* GetRenderTargetTextureManager() override { return mRenderTargets; }
    bool GetTextureKeys(cIYXUnknown* sceneObject, std::vector<cYXPersistResourceKey>& out) override;
    uint32_t NextUniqueId() override;
    bool IsValidUniqueId(uint32_t id) override;
    bool GetAppRegistryString(const char* valueName, cIYXString& out, const char* subKey) override;
    bool GetAppRegistryDword(const char* valueName, uint32_t& out, const char* subKey) override;
    bool GetUserAppRegistryString(const char* valueName, cIYXString& out, const char* subKey) override;
    bool SetUserAppRegistryString(const char* valueName, const char* value, const char* subKey) override;
    bool GetRegistryString(const char* executable, const char* valueName, cIYXString& out,
                           const char* subKey) override;
    bool GetRegistryDword(const char* executable, const char* valueName, uint32_t& out, const char* subKey) override;
    bool GetUserRegistryString(const char* executable, const char* valueName, cIYXString& out,
                               const char* subKey) override;
    bool SetUserRegistryString(const char* executable, const char* valueName, const char* value,
                               const char* subKey) override;
    bool GetRegion(cIYXString& out) override;
    bool IsAvailable() override { return true; }
    bool GetInstalledProducts(cIYXString& out) override;
    cIQVStringPool* GetStringPool() override { return mStringPool; }
    bool GetUserId(cQVLID& out) override;

    bool DoMessage(cIYXMessage2* message) override;

private:
    void StartEffects();
    void RegisterCollisionProperties();

    cJBAutoRefCount<cIQVCameraControllerManager> mCameraControllers;
    cJBAutoRefCount<cIQVEffectsManager> mEffects;
    cJBAutoRefCount<cIQVRenderTargetTextureManager> mRenderTargets;
    cJBAutoRefCount<cIQVStringPool> mStringPool;
    uint32_t mUniqueIdCounter = 1;
};

// The process-wide collision switches; both true at start. The effect
// system's floor colliders act only while the first is true, its wall
// colliders only while the second is.
bool QVFloorCollisionsEnabled();
bool QVWallCollisionsEnabled();

// The id text "%08x-%04x-%04x-%04x-%04x%08x" and its reading (hex digits
// eight at a time, "-", "{" and "}" skipped).
std::string QVUserIdToText(const cQVLID& id);
bool QVUserIdFromText(const char* text, cQVLID& out);

void QVInstallCommonSystem();
