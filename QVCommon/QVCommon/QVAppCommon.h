#pragma once

// The directory registry: every folder and well-known file of the game is
// known by a 32-bit directory id, never by a literal path. Each id has a
// parent id and one or more paths, each tagged with the mask of the products
// it applies to; a path is resolved by walking the parents, so moving one
// root (the user data folder, a product's data folder) moves everything
// below it.
//
// Two maps hold the ids: the primary map and the override map, which holds
// localized variants and is asked first unless the caller wants the primary
// map only. An id may be registered before its parent: resolution is lazy.
//
// Registration and resolution share one lock: ids are added at any time (the
// locale folder, the current neighbourhood) while the resource system's
// threads resolve ids.

#include "YXFrame/Dranny/Base/JBCriticalSection.h"
#include "YXFrame/Dranny/Base/JBString.h"

#include <cstdint>
#include <map>
#include <vector>

constexpr uint32_t kIID_cIQVAppCommon = 0xebabd35c;

// Product masks: product i has bit 1 << i; every bit set means all products.
constexpr uint32_t kQVAllProducts = 0xFFFFFFFF;

// The directory ids the application's own code names. The others appear
// only in the fixed table and are used by their owners, by number.
constexpr uint32_t kQVDirApplication = 0x6bcfce93;
constexpr uint32_t kQVDirGameIni = 0x6c253729;
constexpr uint32_t kQVDirProductData = 0x4bcfce5e;
constexpr uint32_t kQVDirDownloads = 0x4e36c5a3;
constexpr uint32_t kQVDirSys = 0xec43275c;
constexpr uint32_t kQVDirControl = 0x2ce990aa;
constexpr uint32_t kQVDirRes = 0xec432753;
constexpr uint32_t kQVDirLogs = 0x4d4896ba;
constexpr uint32_t kQVDirUserData = 0x2bcfce83;
constexpr uint32_t kQVDirSharedData = 0xebcfce8e;
constexpr uint32_t kQVDirTemplateUserData = 0xcce45144;
constexpr uint32_t kQVDirTemplateNeighborhoods = 0x8ce453ed;
constexpr uint32_t kQVDirTemplateLotCatalog = 0x0df2a7ca;
constexpr uint32_t kQVDirNeighborhoods = 0x4c4324c5;
constexpr uint32_t kQVDirNeighborhoodTemplates = 0xce9b3252;
constexpr uint32_t kQVDirLotCatalog = 0x8c5aedd5;
constexpr uint32_t kQVDirLocale = 0x6cd89f8d;
constexpr uint32_t kQVDirText = 0xcc9f6e91;
constexpr uint32_t kQVDirDataConfig = 0xcc9f7591;
constexpr uint32_t kQVDirCurrentNeighborhood = 0x2ced4743;

class cIQVAppCommon : public cIYXUnknown {
public:
    // A null path removes the id from the chosen map. Otherwise the path is
    // added to the id's list unless the same path and mask are there; the
    // parent of an id already registered does not change.
    virtual void RegisterDirectory(uint32_t id, uint32_t parentId, const char* path, bool inOverrides,
                                   uint32_t productMask) = 0;
    // Empties out, then resolves. The reserved flag has no effect.
    virtual bool GetDirectory(uint32_t id, cIYXString& out, bool reserved, bool primaryOnly,
                              uint32_t productMask) = 0;
    // Empties out, then resolves one path per matching path of the id and of
    // its ancestors, in registration order.
    virtual bool GetDirectoryList(uint32_t id, std::vector<cJBString>& out, bool reserved, bool primaryOnly,
                                  uint32_t productMask) = 0;
    // Whether the primary map holds the id.
    virtual bool HasDirectory(uint32_t id) = 0;
    // Whether the override map holds the id: its alternate (localized)
    // folders, which a list that does not ask for the primary map gives.
    virtual bool HasAlternateDirectories(uint32_t id) = 0;
    // True when the id does not resolve in the primary map, or when its
    // folder is outside every override folder.
    virtual bool IsOutsideOverrides(uint32_t id) = 0;
    // False when the path (compared without case, "/" and "\" alike) is a
    // prefix of a folder of the override map.
    virtual bool IsPathOutsideOverrides(const char* path) = 0;
    virtual void SetAppName(const char* name) = 0;

protected:
    ~cIQVAppCommon() = default;
};

JB_INTERFACE_ID(cIQVAppCommon);

// The registry. The class that embeds it supplies the counting.
class cQVAppCommonImpl : public cIQVAppCommon {
public:
    struct cDirectoryInfo {
        cJBString path;
        uint32_t productMask;
    };

    cQVAppCommonImpl();
    virtual ~cQVAppCommonImpl();

    void RegisterDirectory(uint32_t id, uint32_t parentId, const char* path, bool inOverrides,
                           uint32_t productMask) override;
    bool GetDirectory(uint32_t id, cIYXString& out, bool reserved, bool primaryOnly, uint32_t productMask) override;
    bool GetDirectoryList(uint32_t id, std::vector<cJBString>& out, bool reserved, bool primaryOnly,
                          uint32_t productMask) override;
    bool HasDirectory(uint32_t id) override;
    bool HasAlternateDirectories(uint32_t id) override;
    bool IsOutsideOverrides(uint32_t id) override;
    bool IsPathOutsideOverrides(const char* path) override;
    void SetAppName(const char* name) override;

    // Appends the id's folder to out (the ancestors' paths, then its own);
    // false when the id or an ancestor does not resolve for the mask.
    virtual bool ResolveDirectory(uint32_t id, cIYXString& out, bool reserved, bool primaryOnly,
                                  uint32_t productMask);
    // Appends one folder per matching path; true when anything was appended.
    virtual bool ResolveDirectoryList(uint32_t id, std::vector<cJBString>& out, bool reserved, bool primaryOnly,
                                      uint32_t productMask);
    // Registers "Mirls2.ini" and the product data folders; false ends the
    // directory layout.
    virtual bool RegisterProductFolders() = 0;
    // The application folder and the data folder of every installed product.
    virtual bool RegisterProductDirectories();
    // The product folders, the downloads, data and logs folders and the
    // fixed table of game and user folders.
    virtual bool RegisterDirectoryTable();
    // The resource configuration file and its groups.
    virtual bool LoadConfigurationFile();
    virtual bool ApplyConfigurationGroups();

    uint32_t GetFlags() const { return mFlags; }

private:
    struct cEntry {
        uint32_t parentId = 0;
        std::vector<cDirectoryInfo> paths;
    };
    typedef std::map<uint32_t, cEntry> tMap;

    // The entry that answers for the id, or null. Called under the lock.
    const cEntry* FindEntry(uint32_t id, bool primaryOnly) const;

    cJBCriticalSection mLock;
    tMap mPrimary;
    tMap mOverrides;
    uint32_t mFlags = 0;
};

// Turns every "\" into "/" and ends the path with exactly one "/" (an empty
// path stays empty).
void QVNormalizeFolderPath(cJBString& path);

// The application's directory registry, asked of the framework's
// application; null without one.
namespace QV {
cIQVAppCommon* retrieveAppPtr();
} // namespace QV

// The registry operations for code that does not hold the application.
void QVRegisterDirectory(uint32_t id, uint32_t parentId, const char* path, bool inOverrides = false,
                         uint32_t productMask = kQVAllProducts);
bool QVGetDirectory(uint32_t id, cIYXString& out, bool reserved = true, bool primaryOnly = false,
                    uint32_t productMask = kQVAllProducts);
bool QVGetDirectoryList(uint32_t id, std::vector<cJBString>& out, bool reserved = true, bool primaryOnly = false,
                        uint32_t productMask = kQVAllProducts);

// False without a registry.
bool QVHasAlternateDirectories(uint32_t id);

namespace QV {
// The neighbourhoods folder: the user's (kQVDirNeighborhoods) with the
// variant flag, else the template's (kQVDirTemplateNeighborhoods).
bool DirNeighborhoods(cIYXString& out, bool variant, uint32_t productMask = kQVAllProducts);
} // namespace QV
