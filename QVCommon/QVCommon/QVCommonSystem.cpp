#include "QVCommon/QVCommon/QVCommonSystem.h"

#include "QVCommon/QVCommon/QVAppCommon.h"
#include "QVCommon/QVCommon/QVAppFWInternal.h"
#include "QVCommon/QVCommon/QVContentRegistry.h"
#include "QVCommon/QVCommon/QVInstallRecords.h"
#include "QVCommon/QVCommon/QVMaterialFunctions.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParserPropertyCommands.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"
#include "YXFrame/Dranny/PropertySets/YXPropertyManager.h"
#include "YXFrame/Dranny/PropertySets/YXTypedValue.h"
#include "mac/include/Win32Registry.h"
#include "mac/include/Win32Errors.h"
#include "mac/include/Win32FileIO.h"
#include "mac/include/Win32System.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::atomic<bool> gFloorCollisions{true};
std::atomic<bool> gWallCollisions{true};

// Keys are built in a 259-byte buffer: a product key and sub-key longer than
// 258 characters together make the operation fail.
constexpr size_t kCommonRegistryKeyLimit = 258;
constexpr size_t kCommonRegistryValueLimit = 258;

bool CommonProductKey(const char* executable, std::string& out)
{
    char productKey[kCommonRegistryKeyLimit + 1] = {0};
    if (!executable ||
        !QVReadAppPaths(executable, productKey, sizeof productKey, nullptr, 0, nullptr, 0, nullptr) ||
        !productKey[0]) {
        return false;
    }
    out = productKey;
    return true;
}

bool CommonKeyPath(const std::string& productKey, const char* subKey, std::string& out)
{
    const std::string sub = subKey ? subKey : "";
    if (productKey.size() + sub.size() > kCommonRegistryKeyLimit) {
        return false;
    }
    out = productKey + sub;
    return true;
}

// Reads a value of the key; acceptType 0 takes any type.
bool CommonReadValue(HKEY root, const std::string& path, const char* valueName, DWORD acceptType,
                     std::string& bytes, DWORD& type)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != 0) {
        return false;
    }
    char buffer[kCommonRegistryValueLimit + 2] = {0};
    DWORD size = sizeof buffer;
    const LONG result = RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    if (result != 0 || (acceptType != 0 && type != acceptType) || size > sizeof buffer) {
        return false;
    }
    bytes.assign(buffer, size);
    return true;
}

std::string CommonStringOf(const std::string& bytes)
{
    const size_t end = bytes.find('\0');
    return end == std::string::npos ? bytes : bytes.substr(0, end);
}

uint32_t CommonHexDigit(char character)
{
    if (character >= '0' && character <= '9') {
        return static_cast<uint32_t>(character - '0');
    }
    return static_cast<uint32_t>(std::tolower(static_cast<unsigned char>(character)) - 'a' + 10);
}

} // namespace

bool QVFloorCollisionsEnabled()
{
    return gFloorCollisions.load();
}

bool QVWallCollisionsEnabled()
{
    return gWallCollisions.load();
}

std::string QVUserIdToText(const cQVLID& id)
{
    char text[40];
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%04x%08x", id.mWords[0], id.mWords[1] >> 16,
                  id.mWords[1] & 0xffff, id.mWords[2] >> 16, id.mWords[2] & 0xffff, id.mWords[3]);
    return text;
}

bool QVUserIdFromText(const char* text, cQVLID& out)
{
    cQVLID id;
    int digits = 0;
    for (const char* cursor = text ? text : ""; *cursor; ++cursor) {
        if (*cursor == '-' || *cursor == '{' || *cursor == '}') {
            continue;
        }
        if (!std::isxdigit(static_cast<unsigned char>(*cursor)) || digits >= 32) {
            return false;
        }
        uint32_t& word = id.mWords[digits / 8];
        word = (word << 4) | CommonHexDigit(*cursor);
        ++digits;
    }
    if (digits != 32) {
        return false;
    }
    out = id;
    return true;
}

// ---- Lifecycle ---------------------------------------------------------------------------

cQVCommonSystem::cQVCommonSystem() : cJBUnknownT(kServiceID_cQVCommonSystem, kServicePriority_cQVCommonSystem) {}

cQVCommonSystem::~cQVCommonSystem() = default;

bool cQVCommonSystem::Init()
{
    if (!cJBSystemService::Init()) {
        return false;
    }
    mCameraControllers =
        QVCreateObject<cIQVCameraControllerManager>(kCLSID_cQVCameraControllerManager, kIID_cIQVCameraControllerManager);
    if (mCameraControllers) {
        mCameraControllers->Init();
    }
    StartEffects();
    QVRegisterMaterialFunctions();
    mRenderTargets = QVCreateObject<cIQVRenderTargetTextureManager>(kCLSID_cQVRenderTargetTextureManager,
                                                                    kIID_cIQVRenderTargetTextureManager);
    if (mRenderTargets) {
        mRenderTargets->Init();
    }
    // The game has one pool: the data tables intern into it too.
    mStringPool = QVCommonStringPool();
    mStringPool->SetFlags(cIQVStringPool::kKeepUnreferenced);
    RegisterCollisionProperties();
    return true;
}

void cQVCommonSystem::StartEffects()
{
    mEffects = QVCreateObject<cIQVEffectsManager>(kCLSID_cQVEffectsManager, kIID_cIQVEffectsManager);
    if (!mEffects) {
        return;
    }
    mEffects->Init();
    // One entry per installed product; only those present on disk count.
    std::vector<cJBString> folders;
    QVGetDirectoryList(kQVDirEffects, folders);
    for (const cJBString& folder : folders) {
        if (GetFileAttributesA(folder.ToChar()) != INVALID_FILE_ATTRIBUTES) {
            mEffects->AddEffectsFolder(folder.ToChar());
        }
    }
    cJBString mainEffects;
    if (QVGetAppDirectory(mainEffects)) {
        mainEffects += "main.fx";
        mEffects->AddEffectsFile(mainEffects.ToChar());
    }
    // The effects descriptions may read and set the game's properties.
    if (nYXCommandParser::cIBaseParser* const parser = mEffects->GetCommandParser()) {
        nYXCommandParser::RegisterDefaultPropertyCommands(parser);
    }
}

void cQVCommonSystem::RegisterCollisionProperties()
{
    const cJBAutoRefCount<cIYXPropertyManagerString> properties =
        QVFindService<cIYXPropertyManagerString>(kServiceID_cYXPropertyManager, kIID_cIYXPropertyManagerString);
    if (!properties) {
        return;
    }
    AnyBoolean enabled(true);
    properties->AddNotification(this, kQVFloorCollisionsKey, ibasic_string(kQVFloorCollisionsProperty), &enabled);
    properties->AddNotification(this, kQVWallCollisionsKey, ibasic_string(kQVWallCollisionsProperty), &enabled);
}

bool cQVCommonSystem::Shutdown()
{
    if (!cJBSystemService::Shutdown()) {
        return false;
    }
    if (mCameraControllers) {
        mCameraControllers->Shutdown();
        mCameraControllers = nullptr;
    }
    QVRemoveMaterialFunctions();
    if (mEffects) {
        mEffects->Shutdown();
        mEffects = nullptr;
    }
    if (mRenderTargets) {
        mRenderTargets->Shutdown();
        mRenderTargets = nullptr;
    }
    mStringPool = nullptr;
    // The manager holds a reference on every target it tells: without this
    // the two would keep each other alive.
    if (const cJBAutoRefCount<cIYXPropertyManagerString> properties =
            QVFindService<cIYXPropertyManagerString>(kServiceID_cYXPropertyManager, kIID_cIYXPropertyManagerString)) {
        properties->RemoveAllNotifications(this);
    }
    return true;
}

bool cQVCommonSystem::OnTick(uint32_t)
{
    const cJBAutoRefCount<cIYXPropertySetString> properties =
        QVFindService<cIYXPropertySetString>(kServiceID_cYXPropertyManager, kIID_cIYXPropertySetString);
    if (properties) {
        AnyBoolean value;
        if (properties->GetProperty(ibasic_string(kQVFloorCollisionsProperty), value)) {
            gFloorCollisions = value.mValue;
        }
        if (properties->GetProperty(ibasic_string(kQVWallCollisionsProperty), value)) {
            gWallCollisions = value.mValue;
        }
    }
    return true;
}

bool cQVCommonSystem::DoMessage(cIYXMessage2* message)
{
    void* face = nullptr;
    if (!message || !message->QueryInterface(kIID_cIYXMessage2Standard, &face) || !face) {
        return false;
    }
    const cJBAutoRefCount<cIYXMessage2Standard> standard(static_cast<cIYXMessage2Standard*>(face));
    standard->Release();
    const uint32_t type = standard->GetType();
    const cIYXAny* const value = static_cast<const cIYXAny*>(standard->GetVoid2());
    if ((type != kQVFloorCollisionsKey && type != kQVWallCollisionsKey) || !value ||
        value->GetTypeID() != AnyBoolean::kTypeID) {
        return false;
    }
    const bool enabled = static_cast<const AnyBoolean*>(value)->mValue;
    (type == kQVFloorCollisionsKey ? gFloorCollisions : gWallCollisions) = enabled;
    return true;
}

// ---- Unique ids --------------------------------------------------------------------------

uint32_t cQVCommonSystem::NextUniqueId()
{
    if (mUniqueIdCounter == 0) {
        return 0;
    }
    return ++mUniqueIdCounter;
}

bool cQVCommonSystem::IsValidUniqueId(uint32_t id)
{
    return id != 0 && id < mUniqueIdCounter;
}

// ---- Registry values ----------------------------------------------------------------------

bool cQVCommonSystem::GetRegistryString(const char* executable, const char* valueName, cIYXString& out,
                                        const char* subKey)
{
    std::string productKey;
    std::string path;
    std::string bytes;
    DWORD type = 0;
    if (!CommonProductKey(executable, productKey) || !CommonKeyPath(productKey, subKey, path) ||
        !CommonReadValue(HKEY_LOCAL_MACHINE, path, valueName, REG_SZ, bytes, type)) {
        return false;
    }
    const std::string text = CommonStringOf(bytes);
    if (text.size() > kCommonRegistryValueLimit) {
        return false;
    }
    out.FromChar(text.c_str());
    return true;
}

bool cQVCommonSystem::GetRegistryDword(const char* executable, const char* valueName, uint32_t& out,
                                       const char* subKey)
{
    std::string productKey;
    std::string path;
    std::string bytes;
    DWORD type = 0;
    if (!CommonProductKey(executable, productKey) || !CommonKeyPath(productKey, subKey, path) ||
        !CommonReadValue(HKEY_LOCAL_MACHINE, path, valueName, REG_DWORD, bytes, type) || bytes.size() != 4) {
        return false;
    }
    out = static_cast<uint32_t>(static_cast<uint8_t>(bytes[0])) |
          static_cast<uint32_t>(static_cast<uint8_t>(bytes[1])) << 8 |
          static_cast<uint32_t>(static_cast<uint8_t>(bytes[2])) << 16 |
          static_cast<uint32_t>(static_cast<uint8_t>(bytes[3])) << 24;
    return true;
}

bool cQVCommonSystem::GetUserRegistryString(const char* executable, const char* valueName, cIYXString& out,
                                            const char* subKey)
{
    std::string productKey;
    if (!CommonProductKey(executable, productKey)) {
        productKey = kQVDefaultUserKey;
    }
    std::string path;
    std::string bytes;
    DWORD type = 0;
    if (!CommonKeyPath(productKey, subKey, path) ||
        !CommonReadValue(HKEY_CURRENT_USER, path, valueName, 0, bytes, type)) {
        return false;
    }
    out.FromChar(CommonStringOf(bytes).c_str());
    return true;
}

bool cQVCommonSystem::SetUserRegistryString(const char* executable, const char* valueName, const char* value,
                                            const char* subKey)
{
    std::string productKey;
    if (!CommonProductKey(executable, productKey)) {
        productKey = kQVDefaultUserKey;
    }
    std::string path;
    if (!value || !CommonKeyPath(productKey, subKey, path)) {
        return false;
    }
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        0) {
        return false;
    }
    const LONG result = RegSetValueExA(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                                       static_cast<DWORD>(std::strlen(value) + 1));
    RegCloseKey(key);
    return result == 0;
}

bool cQVCommonSystem::GetAppRegistryString(const char* valueName, cIYXString& out, const char* subKey)
{
    return GetRegistryString(kQVBaseExecutable, valueName, out, subKey);
}

bool cQVCommonSystem::GetAppRegistryDword(const char* valueName, uint32_t& out, const char* subKey)
{
    cJBString latest;
    return QVGetLatestPackName(latest) && GetRegistryDword(latest.ToChar(), valueName, out, subKey);
}

bool cQVCommonSystem::GetUserAppRegistryString(const char* valueName, cIYXString& out, const char* subKey)
{
    return GetUserRegistryString(kQVBaseExecutable, valueName, out, subKey);
}

bool cQVCommonSystem::SetUserAppRegistryString(const char* valueName, const char* value, const char* subKey)
{
    return SetUserRegistryString(kQVBaseExecutable, valueName, value, subKey);
}

// ---- Region, products and the user's id ------------------------------------------------------

bool cQVCommonSystem::GetRegion(cIYXString& out)
{
    const bool read = GetAppRegistryString("Region", out, nullptr);
    if (!read || out.IsEmpty()) {
        out.Append(kQVDefaultRegion);
    }
    return read;
}

bool cQVCommonSystem::GetInstalledProducts(cIYXString& out)
{
    const cJBAutoRefCount<cIQVContentRegistry> registry =
        QVFindService<cIQVContentRegistry>(kServiceID_cQVContentRegistry, kIID_cIQVContentRegistry);
    if (!registry || registry->GetRecordCount() == 0) {
        return false;
    }
    const uint32_t count = registry->GetRecordCount();
    std::string joined;
    for (uint32_t index = 1; index < count; ++index) {
        sQVContentName name;
        if (registry->GetRecordName(index, name)) {
            char triple[40];
            std::snprintf(triple, sizeof triple, "%d.%d.%d", static_cast<int32_t>(name.group),
                          static_cast<int32_t>(name.instance), static_cast<int32_t>(name.index));
            joined += triple;
        }
        if (index + 1 < count) {
            joined += ",";
        }
    }
    if (joined.empty()) {
        return false;
    }
    out.Append(joined.c_str());
    return true;
}

bool cQVCommonSystem::GetUserId(cQVLID& out)
{
    // The id lives in the per-user value, where it is also stored; the
    // machine-wide value is the older place it was read from.
    cJBString stored;
    if ((GetUserRegistryString(kQVBaseExecutable, "User", stored, nullptr) &&
         QVUserIdFromText(stored.ToChar(), out)) ||
        (GetRegistryString(kQVBaseExecutable, "User", stored, nullptr) && QVUserIdFromText(stored.ToChar(), out))) {
        return true;
    }
    GUID made{};
    const RPC_STATUS status = UuidCreate(&made);
    if (status != 0 && status != RPC_S_UUID_NO_ADDRESS) {
        return false;
    }
    cQVLID id;
    id.mWords[0] = made.Data1;
    id.mWords[1] = static_cast<uint32_t>(made.Data3) << 16 | made.Data2;
    id.mWords[2] = uint32_t{made.Data4[0]} | uint32_t{made.Data4[1]} << 8 | uint32_t{made.Data4[2]} << 16 |
                   uint32_t{made.Data4[3]} << 24;
    id.mWords[3] = uint32_t{made.Data4[4]} | uint32_t{made.Data4[5]} << 8 | uint32_t{made.Data4[6]} << 16 |
                   uint32_t{made.Data4[7]} << 24;
    out = id;
    SetUserRegistryString(kQVBaseExecutable, "User", QVUserIdToText(id).c_str(), nullptr);
    return true;
}

bool cQVCommonSystem::GetTextureKeys(cIYXUnknown*, std::vector<cYXPersistResourceKey>&)
{
    // The texture names come from the scene-graph node tree of a scene
    // object, which this build does not have yet.
    return false;
}

// ---- Creation ----------------------------------------------------------------------------

void QVInstallCommonSystem()
{
    QVCommonCOMDirector()->BindCls(kCLSID_cQVCommonSystem, []() -> cIYXUnknown* {
        return static_cast<cIYXSystemService*>(new cQVCommonSystem());
    });
}
