#pragma once

// The content registry: every content package (a package file mounted as a
// database segment) gets a 128-bit identity, computed from its records or
// taken from a "crc" property stored in it, and the registry remembers where
// each identity lives. Record 0 is the user's and the only one kept on disk
// (the package file "ContentRegistry" in the user data folder); record i + 1
// belongs to product i and carries only the product's display name.

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/YXPersistResourceKey.h"
#include "YXFrame/Dranny/Base/YXSystemService.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class cIYXPersistDBSegment;
class cIYXPersistResourceManager;

constexpr uint32_t kServiceID_cQVContentRegistry = 0x0dc7057a;
constexpr int32_t kServicePriority_cQVContentRegistry = -1000000;
constexpr uint32_t kCLSID_cQVContentRegistry = 0xcdb467b8;
constexpr uint32_t kIID_cIQVContentRegistry = 0xcdb467ae;
// The resource type of the registry's own records and of a package's
// properties record.
constexpr uint32_t kContentRegistryType = 0xcdb467b8;

// The registry files: in the user data folder and in the game's Res folder.
constexpr uint32_t kDirContentRegistryFile = 0xedb70568;
constexpr uint32_t kDirContentResRegistryFile = 0xedb70c55;
// The text group of the products' display names.
constexpr uint32_t kContentNameTextGroup = 0x7fa7dc7c;

// A content identity: four unsigned 32-bit words.
struct cQVCrc128 {
    uint32_t mWords[4] = {0, 0, 0, 0};

    bool operator==(const cQVCrc128& other) const
    {
        return mWords[0] == other.mWords[0] && mWords[1] == other.mWords[1] && mWords[2] == other.mWords[2] &&
               mWords[3] == other.mWords[3];
    }
    bool operator!=(const cQVCrc128& other) const { return !(*this == other); }
};

// The wrapping sum of the four words.
struct hash_cQVCrc128 {
    size_t operator()(const cQVCrc128& id) const
    {
        return static_cast<uint32_t>(id.mWords[0] + id.mWords[1] + id.mWords[2] + id.mWords[3]);
    }
};

// "%08x%08x%08x%08x", with ".mirls" appended when asked.
std::string ContentIdToName(const cQVCrc128& id, bool withExtension);

// The reference of a localized display name: text group, string table and
// the string's index in it.
struct sQVContentName {
    uint32_t group = 0;
    uint16_t instance = 0;
    uint16_t index = 0;
};

class cIQVContentRegistry : public cIYXUnknown {
public:
    typedef std::vector<std::pair<const char*, const char*>> tPropertyList;
    typedef std::vector<std::pair<cJBString, cJBString>> tPropertyStrings;

    virtual bool Init() = 0;
    virtual bool Shutdown() = 0;
    virtual bool SaveAll() = 0;
    virtual bool SaveRecord(uint16_t index) = 0;
    virtual bool ComputeContentId(cIYXPersistDBSegment* segment, cQVCrc128& out) = 0;
    virtual bool GetContentVersion(cIYXPersistDBSegment* segment, cIYXString& out) = 0;
    virtual bool GetContentProperty(cIYXPersistDBSegment* segment, const char* name, cIYXString& out) = 0;
    virtual uint32_t GetRecordCount() = 0;
    virtual bool GetRecordName(uint32_t index, sQVContentName& out) = 0;
    virtual bool IsContentRegistered(const cQVCrc128& id) = 0;
    virtual bool FindRecordForResource(const cYXPersistResourceKey& key, uint16_t& index) = 0;
    virtual bool FindContent(const cQVCrc128& id, uint16_t& index) = 0;
    virtual bool IsUserContentPath(const char* path) = 0;
    virtual bool FindRecordForPath(const char* path, uint16_t& index) = 0;
    virtual bool ResetRegistry(const sQVContentName& name) = 0;
    virtual bool RefreshRecord(uint16_t index, const sQVContentName& name) = 0;
    virtual bool RegisterSegment(cIYXPersistDBSegment* segment) = 0;
    virtual bool RegisterPath(const char* path, const cQVCrc128& id) = 0;
    virtual bool UnregisterSegment(cIYXPersistDBSegment* segment) = 0;
    virtual bool DeleteContentPackage(cIYXPersistDBSegment* segment) = 0;
    virtual bool UnregisterContent(const cQVCrc128& id) = 0;
    virtual bool GetContentPath(const cQVCrc128& id, cIYXString& path, bool& withoutPlaceholder) = 0;
    virtual bool WriteContentProperties(cIYXPersistDBSegment* segment, const tPropertyList& properties) = 0;
    virtual bool ReadContentProperties(cIYXPersistDBSegment* segment, tPropertyStrings& out) = 0;

protected:
    ~cIQVContentRegistry() = default;
};

JB_INTERFACE_ID(cIQVContentRegistry);

class cQVContentRegistry : public cJBUnknownT<cJBCountOf<cJBSystemService>, cIQVContentRegistry> {
public:
    cQVContentRegistry();
    ~cQVContentRegistry() override;

    bool Init() override;
    bool Shutdown() override;
    bool SaveAll() override;
    bool SaveRecord(uint16_t index) override;
    bool ComputeContentId(cIYXPersistDBSegment* segment, cQVCrc128& out) override;
    bool GetContentVersion(cIYXPersistDBSegment* segment, cIYXString& out) override;
    bool GetContentProperty(cIYXPersistDBSegment* segment, const char* name, cIYXString& out) override;
    uint32_t GetRecordCount() override { return static_cast<uint32_t>(mRecords.size()); }
    bool GetRecordName(uint32_t index, sQVContentName& out) override;
    bool IsContentRegistered(const cQVCrc128& id) override;
    bool FindRecordForResource(const cYXPersistResourceKey& key, uint16_t& index) override;
    bool FindContent(const cQVCrc128& id, uint16_t& index) override;
    bool IsUserContentPath(const char* path) override;
    bool FindRecordForPath(const char* path, uint16_t& index) override;
    bool ResetRegistry(const sQVContentName& name) override;
    bool RefreshRecord(uint16_t index, const sQVContentName& name) override;
    bool RegisterSegment(cIYXPersistDBSegment* segment) override;
    bool RegisterPath(const char* path, const cQVCrc128& id) override;
    bool UnregisterSegment(cIYXPersistDBSegment* segment) override;
    bool DeleteContentPackage(cIYXPersistDBSegment* segment) override;
    bool UnregisterContent(const cQVCrc128& id) override;
    bool GetContentPath(const cQVCrc128& id, cIYXString& path, bool& withoutPlaceholder) override;
    bool WriteContentProperties(cIYXPersistDBSegment* segment, const tPropertyList& properties) override;
    bool ReadContentProperties(cIYXPersistDBSegment* segment, tPropertyStrings& out) override;

    // Feeds bytes to a CRC-128 register (16 bytes, byte 0 most significant);
    // without cont the register first starts as all 0xFF bytes.
    static void UpdateCrc128(uint8_t* reg, const void* data, uint32_t length, bool cont);
    // The id words of a register: its bytes as four big-endian words.
    static cQVCrc128 Crc128FromRegister(const uint8_t* reg);

    // The portable form of a path: lower case, "/" separators, no trailing
    // "/", and the user data folder or a product's data folder replaced by
    // its placeholder.
    std::string MakePortablePath(const char* path) const;
    std::string ExpandPortablePath(const std::string& portable) const;
    // Stores the id under the segment's path in record 0; only index 0 is
    // accepted. False when the id is bound to another file that still
    // exists.
    bool AddToUserRecord(const cQVCrc128& id, cIYXPersistDBSegment* segment, uint16_t index);

private:
    struct tProductRecord {
        bool dirty = false;
        sQVContentName name;
        std::string path;
        std::unordered_map<cQVCrc128, std::string, hash_cQVCrc128> ids;
    };

    struct sLessNoCase {
        bool operator()(const std::string& left, const std::string& right) const;
    };

    bool LoadRegistry();
    bool ReadRecordFile(tProductRecord& record);
    // Binds the id to the portable path in record 0 unless it is bound to
    // another path whose file still exists.
    bool BindUserId(const cQVCrc128& id, const std::string& portable);
    void AddRecord(const sQVContentName& name, const std::string& path);
    bool ComputeChecksum(cIYXPersistDBSegment* segment, cQVCrc128& out);
    std::string SegmentPath(cIYXPersistDBSegment* segment) const;

    bool mInitialised = false;
    std::vector<tProductRecord> mRecords;
    std::map<std::string, cQVCrc128, sLessNoCase> mPathMap;
    std::string mUserDataRoot;
    std::vector<std::string> mProductDataDirs;
    cIYXPersistResourceManager* mResourceManager = nullptr;
};

// The directory form of a path: its folder part (the file name dropped),
// "/" separators and exactly one trailing "/".
std::string QVContentDirectoryForm(const char* path);

void QVInstallContentRegistry();
