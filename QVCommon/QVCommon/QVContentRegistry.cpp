#include "QVCommon/QVCommon/QVContentRegistry.h"

#include "QVCommon/QVCommon/QVAppCommon.h"
#include "QVCommon/QVCommon/QVProducts.h"
#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Dranny/Base/JBIniFile.h"
#include "YXFrame/Dranny/Base/YXPersistDBRecord.h"
#include "YXFrame/Dranny/Base/YXPersistDBSerialRecord.h"
#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXIPersistResourceManager.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"
#include "YXFrame/Persist/YXPersistDBSegment.h"
#include "mac/include/Win32FileIO.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

constexpr uint32_t kCLSID_cYXDBSegmentPackedFileForRegistry = 0x086d4a89;
constexpr uint32_t kRegistryHeaderGroup = 1;
constexpr uint32_t kRegistryEntriesGroup = 2;
constexpr uint32_t kContentPropertiesGroup = 3;
constexpr uint32_t kRegistryRecordInstance = 1;
constexpr uint32_t kRecordModeRead = 1;
constexpr uint32_t kRecordModeWrite = 2;
constexpr uint32_t kRecordModeReadWrite = 3;
constexpr size_t kUserDataPlaceholderLength = 13;
const char kUserDataPlaceholder[] = "%UserDataDir%";

// The CRC table: entry t is t in the register's top byte, shifted left one
// bit eight times, with the polynomial folded in whenever a set bit leaves
// the top.
struct sCrc128Table {
    uint8_t entries[256][16];

    sCrc128Table()
    {
        static const uint8_t kPolynomial[16] = {0xa0, 0, 0, 0x28, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01};
        for (int entry = 0; entry < 256; ++entry) {
            uint8_t value[16] = {static_cast<uint8_t>(entry)};
            for (int bit = 0; bit < 8; ++bit) {
                const bool carry = (value[0] & 0x80) != 0;
                for (int byte = 0; byte < 16; ++byte) {
                    value[byte] = static_cast<uint8_t>((value[byte] << 1) | (byte < 15 ? value[byte + 1] >> 7 : 0));
                }
                if (carry) {
                    for (int byte = 0; byte < 16; ++byte) {
                        value[byte] ^= kPolynomial[byte];
                    }
                }
            }
            std::memcpy(entries[entry], value, 16);
        }
    }
};

const sCrc128Table& Crc128Table()
{
    static const sCrc128Table table;
    return table;
}

std::string RegistryLower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char character) { return static_cast<char>(std::tolower(character)); });
    return text;
}

// Lower case, "/" separators, one trailing "/" dropped.
std::string RegistryNormalise(const std::string& path)
{
    std::string normal = RegistryLower(path);
    std::replace(normal.begin(), normal.end(), '\\', '/');
    if (!normal.empty() && normal.back() == '/') {
        normal.pop_back();
    }
    return normal;
}

bool RegistryBeginsNoCase(const std::string& text, const std::string& prefix)
{
    return !prefix.empty() && text.size() >= prefix.size() &&
           strncasecmp(text.c_str(), prefix.c_str(), prefix.size()) == 0;
}

std::string RegistryPlaceholder(int product)
{
    char text[32];
    std::snprintf(text, sizeof text, "%%GameDataDir%03d%%", product);
    return text;
}

std::string RegistryDirectory(uint32_t id, uint32_t productMask)
{
    cJBString folder;
    if (!QVGetDirectory(id, folder, true, false, productMask) || folder.IsEmpty()) {
        return std::string();
    }
    return folder.ToChar();
}

bool RegistryFileExists(const std::string& path)
{
    return !path.empty() && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void RegistryDeleteFile(const std::string& path)
{
    if (RegistryFileExists(path)) {
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
    }
}

cJBAutoRefCount<cIYXPersistDBSegment> NewPackageSegment(const std::string& path)
{
    cJBAutoRefCount<cIYXPersistDBSegment> segment;
    cIYXCOM* const registry = YXCOM();
    void* made = nullptr;
    if (!registry ||
        !registry->GetClassObject(kCLSID_cYXDBSegmentPackedFileForRegistry, kIID_cIYXPersistDBSegment, &made) ||
        !made) {
        return segment;
    }
    segment = static_cast<cIYXPersistDBSegment*>(made);
    segment->Release();
    segment->SetPath(cJBString(path.c_str()));
    segment->Init();
    return segment;
}

// A record of the segment with its serial face, closed when the holder
// goes.
class cRegistryRecord {
public:
    cRegistryRecord(cIYXPersistDBSegment* segment, uint32_t group, uint32_t mode) : mSegment(segment)
    {
        const cYXPersistResourceKey key(kContentRegistryType, group, kRegistryRecordInstance);
        if (!segment || !segment->OpenRecord(key, &mRecord, mode) || !mRecord) {
            mRecord = nullptr;
            return;
        }
        void* face = nullptr;
        if (mRecord->QueryInterface(kIID_cIYXPersistDBSerialRecord, &face) && face) {
            mSerial = static_cast<cIYXPersistDBSerialRecord*>(face);
        }
    }
    ~cRegistryRecord()
    {
        if (mSerial) {
            mSerial->Release();
        }
        // The opened record carries the caller's reference, given back
        // once the segment has ended the record.
        if (mRecord) {
            mSegment->CloseRecord(mRecord);
            mRecord->Release();
        }
    }
    cRegistryRecord(const cRegistryRecord&) = delete;
    cRegistryRecord& operator=(const cRegistryRecord&) = delete;

    cIYXPersistDBSerialRecord* operator->() const { return mSerial; }
    explicit operator bool() const { return mSerial != nullptr; }

private:
    cIYXPersistDBSegment* mSegment;
    cIYXPersistDBRecord* mRecord = nullptr;
    cIYXPersistDBSerialRecord* mSerial = nullptr;
};

bool RegistryIsHexText(const std::string& text)
{
    return text.size() == 32 &&
           std::all_of(text.begin(), text.end(), [](unsigned char character) { return std::isxdigit(character); });
}

} // namespace

// ---- Ids and checksums ---------------------------------------------------------------------

std::string ContentIdToName(const cQVCrc128& id, bool withExtension)
{
    char text[48];
    std::snprintf(text, sizeof text, withExtension ? "%08x%08x%08x%08x.mirls" : "%08x%08x%08x%08x", id.mWords[0],
                  id.mWords[1], id.mWords[2], id.mWords[3]);
    return text;
}

void cQVContentRegistry::UpdateCrc128(uint8_t* reg, const void* data, uint32_t length, bool cont)
{
    const sCrc128Table& table = Crc128Table();
    if (!cont) {
        std::memset(reg, 0xff, 16);
    }
    const uint8_t* const bytes = static_cast<const uint8_t*>(data);
    for (uint32_t position = 0; position < length; ++position) {
        const uint8_t* const entry = table.entries[reg[0] ^ bytes[position]];
        for (int byte = 0; byte < 15; ++byte) {
            reg[byte] = static_cast<uint8_t>(reg[byte + 1] ^ entry[byte]);
        }
        reg[15] = entry[15];
    }
}

cQVCrc128 cQVContentRegistry::Crc128FromRegister(const uint8_t* reg)
{
    cQVCrc128 id;
    for (int word = 0; word < 4; ++word) {
        id.mWords[word] = uint32_t{reg[word * 4]} << 24 | uint32_t{reg[word * 4 + 1]} << 16 |
                          uint32_t{reg[word * 4 + 2]} << 8 | uint32_t{reg[word * 4 + 3]};
    }
    return id;
}

// ---- Paths -------------------------------------------------------------------------------

std::string QVContentDirectoryForm(const char* path)
{
    std::string form = path ? path : "";
    std::replace(form.begin(), form.end(), '\\', '/');
    const size_t slash = form.rfind('/');
    form = slash == std::string::npos ? std::string() : form.substr(0, slash);
    while (!form.empty() && form.back() == '/') {
        form.pop_back();
    }
    return form + "/";
}

bool cQVContentRegistry::sLessNoCase::operator()(const std::string& left, const std::string& right) const
{
    return strcasecmp(left.c_str(), right.c_str()) < 0;
}

std::string cQVContentRegistry::MakePortablePath(const char* path) const
{
    const std::string normal = RegistryNormalise(path ? path : "");
    const std::string userRoot = RegistryNormalise(mUserDataRoot);
    if (!userRoot.empty() && normal.compare(0, userRoot.size(), userRoot) == 0) {
        return kUserDataPlaceholder + normal.substr(userRoot.size());
    }
    for (size_t product = 0; product < mProductDataDirs.size() && product < 32; ++product) {
        const std::string productRoot = RegistryNormalise(mProductDataDirs[product]);
        if (!productRoot.empty() && normal.compare(0, productRoot.size(), productRoot) == 0) {
            return RegistryPlaceholder(static_cast<int>(product)) + normal.substr(productRoot.size());
        }
    }
    return normal;
}

std::string cQVContentRegistry::ExpandPortablePath(const std::string& portable) const
{
    if (portable.compare(0, kUserDataPlaceholderLength, kUserDataPlaceholder) == 0) {
        return RegistryNormalise(mUserDataRoot) + portable.substr(kUserDataPlaceholderLength);
    }
    for (int product = 0; product < 32; ++product) {
        const std::string placeholder = RegistryPlaceholder(product);
        if (portable.compare(0, placeholder.size(), placeholder) == 0) {
            if (static_cast<size_t>(product) < mProductDataDirs.size() && !mProductDataDirs[product].empty()) {
                return RegistryNormalise(mProductDataDirs[product]) + portable.substr(placeholder.size());
            }
            break;
        }
    }
    return portable;
}

std::string cQVContentRegistry::SegmentPath(cIYXPersistDBSegment* segment) const
{
    cJBString path;
    if (segment) {
        segment->GetPath(path);
    }
    return path.ToChar();
}

bool cQVContentRegistry::IsUserContentPath(const char* path)
{
    return RegistryBeginsNoCase(QVContentDirectoryForm(path), mUserDataRoot);
}

bool cQVContentRegistry::FindRecordForPath(const char* path, uint16_t& index)
{
    const std::string directory = QVContentDirectoryForm(path);
    if (RegistryBeginsNoCase(directory, mUserDataRoot)) {
        index = 0;
        return true;
    }
    for (size_t product = 0; product < mProductDataDirs.size(); ++product) {
        if (RegistryBeginsNoCase(directory, mProductDataDirs[product])) {
            index = static_cast<uint16_t>(product + 1);
            return true;
        }
    }
    index = static_cast<uint16_t>(-1);
    return false;
}

// ---- Lifecycle ---------------------------------------------------------------------------

cQVContentRegistry::cQVContentRegistry()
    : cJBUnknownT(kServiceID_cQVContentRegistry, kServicePriority_cQVContentRegistry)
{
}

cQVContentRegistry::~cQVContentRegistry()
{
    if (mResourceManager) {
        mResourceManager->Release();
    }
}

bool cQVContentRegistry::Init()
{
    if (mInitialised) {
        return true;
    }
    Crc128Table();
    if (mResourceManager) {
        mResourceManager->Release();
    }
    mResourceManager = YXPersistResourceManager();
    if (mResourceManager) {
        mResourceManager->AddRef();
    }
    mUserDataRoot.clear();
    const std::string userData = RegistryDirectory(kQVDirUserData, kQVAllProducts);
    if (!userData.empty()) {
        mUserDataRoot = QVContentDirectoryForm(userData.c_str());
    }
    mProductDataDirs.clear();
    const int32_t latest = QVLatestProductIndex();
    for (int32_t product = 0; product <= latest; ++product) {
        const std::string folder = RegistryDirectory(kQVDirProductData, QVProductBit(product));
        mProductDataDirs.push_back(folder.empty() ? std::string() : QVContentDirectoryForm(folder.c_str()));
    }
    LoadRegistry();
    mInitialised = true;
    return true;
}

bool cQVContentRegistry::Shutdown()
{
    if (mInitialised) {
        SaveAll();
        if (mResourceManager) {
            mResourceManager->Release();
            mResourceManager = nullptr;
        }
        mInitialised = false;
    }
    return true;
}

bool cQVContentRegistry::LoadRegistry()
{
    mRecords.clear();
    mPathMap.clear();
    const int32_t latest = QVLatestProductIndex();
    mRecords.resize(static_cast<size_t>(latest) + 2);
    tProductRecord& user = mRecords[0];
    user.path = RegistryDirectory(kDirContentRegistryFile, kQVAllProducts);
    if (RegistryFileExists(user.path)) {
        ReadRecordFile(user);
    }
    for (int32_t product = 0; product <= latest; ++product) {
        if (!QVAreProductsInstalled(QVProductBit(product))) {
            continue;
        }
        static const uint16_t kFirstTables[4] = {153, 182, 222, 272};
        sQVContentName& name = mRecords[static_cast<size_t>(product) + 1].name;
        name.group = kContentNameTextGroup;
        name.instance = product < 4 ? kFirstTables[product] : 1;
        name.index = static_cast<uint16_t>(product < 4 ? 1 : product + 1);
    }
    return true;
}

bool cQVContentRegistry::ReadRecordFile(tProductRecord& record)
{
    const cJBAutoRefCount<cIYXPersistDBSegment> segment = NewPackageSegment(record.path);
    if (!segment || !segment->Open(true, false)) {
        return false;
    }
    {
        cRegistryRecord header(segment, kRegistryHeaderGroup, kRecordModeRead);
        uint32_t version = 0;
        uint32_t group = 0;
        uint16_t instance = 0;
        uint16_t index = 0;
        if (header && header->ReadUint32(version) && header->ReadUint32(group) && header->ReadUint16(instance) &&
            header->ReadUint16(index)) {
            record.name = {group, instance, index};
        }
    }
    {
        cRegistryRecord entries(segment, kRegistryEntriesGroup, kRecordModeRead);
        uint32_t version = 0;
        uint32_t count = 0;
        if (entries && entries->ReadUint32(version) && entries->ReadUint32(count)) {
            // The count bounds the loop only: each entry must be in the
            // record, so a damaged count ends where the record does.
            for (uint32_t entry = 0; entry < count; ++entry) {
                cQVCrc128 id;
                cJBString path;
                if (!entries->ReadUint32Array(id.mWords, 4) || !entries->ReadString(path)) {
                    break;
                }
                record.ids[id] = path.ToChar();
                mPathMap.emplace(path.ToChar(), id);
            }
        }
    }
    segment->Close();
    segment->Shutdown();
    return true;
}

bool cQVContentRegistry::SaveAll()
{
    return mRecords.empty() ? true : SaveRecord(0);
}

bool cQVContentRegistry::SaveRecord(uint16_t index)
{
    if (index != 0 || mRecords.empty()) {
        return false;
    }
    tProductRecord& record = mRecords[0];
    if (!record.dirty || record.path.empty()) {
        return true;
    }
    // The new registry is written beside the old one and takes its place
    // only when complete, so a failed save keeps the registry as it was.
    const std::string temporary = record.path + ".new";
    RegistryDeleteFile(temporary);
    bool written = false;
    {
        const cJBAutoRefCount<cIYXPersistDBSegment> segment = NewPackageSegment(temporary);
        if (segment && segment->Open(true, true)) {
            bool complete = true;
            {
                cRegistryRecord header(segment, kRegistryHeaderGroup, kRecordModeReadWrite);
                complete = header && header->WriteUint32(1) && header->WriteUint32(record.name.group) &&
                           header->WriteUint16(record.name.instance) && header->WriteUint16(record.name.index);
            }
            if (complete) {
                cRegistryRecord entries(segment, kRegistryEntriesGroup, kRecordModeReadWrite);
                complete = entries && entries->WriteUint32(1) &&
                           entries->WriteUint32(static_cast<uint32_t>(record.ids.size()));
                for (const auto& entry : record.ids) {
                    complete = complete && entries->WriteUint32Array(entry.first.mWords, 4) &&
                               entries->WriteString(cJBString(entry.second.c_str()));
                }
            }
            written = segment->Close() && complete;
            segment->Shutdown();
        }
    }
    if (written) {
        std::string bytes;
        cJBFile made(temporary.c_str());
        const uint32_t length = made.Length();
        written = length != cIYXFile::kNoPosition &&
                  made.Open(cIYXFile::kAccessRead, cIYXFile::kOpenExisting, cIYXFile::kShareRead);
        if (written) {
            bytes.resize(length);
            written = length == 0 || made.Read(&bytes[0], length);
            made.Close();
        }
        if (written) {
            if (RegistryFileExists(record.path)) {
                SetFileAttributesA(record.path.c_str(), FILE_ATTRIBUTE_NORMAL);
            }
            written = JBReplaceFileContents(cJBString(record.path.c_str()), bytes);
        }
    }
    RegistryDeleteFile(temporary);
    return true;
}

// ---- Identities ----------------------------------------------------------------------------

bool cQVContentRegistry::ComputeChecksum(cIYXPersistDBSegment* segment, cQVCrc128& out)
{
    tYXPersistResourceKeyList keys;
    segment->GetResourceKeyList(&keys, nullptr);
    std::sort(keys.begin(), keys.end(), [](const cYXPersistResourceKey& left, const cYXPersistResourceKey& right) {
        if (left.mType != right.mType) {
            return left.mType < right.mType;
        }
        if (left.mGroup != right.mGroup) {
            return left.mGroup < right.mGroup;
        }
        return left.mInstance < right.mInstance;
    });
    uint8_t reg[16];
    std::memset(reg, 0xff, sizeof reg);
    std::vector<uint8_t> buffer(2048);
    bool started = false;
    for (const cYXPersistResourceKey& key : keys) {
        const uint32_t size = segment->GetRecordSize(key);
        if (size == kYXPersistDBNoRecordSize) {
            continue;
        }
        if (size > buffer.size()) {
            buffer.resize(size);
        }
        uint32_t read = size;
        segment->ReadRecord(key, buffer.data(), read);
        UpdateCrc128(reg, buffer.data(), std::min(read, size), started);
        started = true;
    }
    out = Crc128FromRegister(reg);
    return true;
}

bool cQVContentRegistry::ComputeContentId(cIYXPersistDBSegment* segment, cQVCrc128& out)
{
    if (!segment) {
        return false;
    }
    Crc128Table();
    cJBString stated;
    // A stated identity is taken only in its full form; anything else falls
    // back to the checksum of the package's records.
    if (GetContentProperty(segment, "crc", stated) && RegistryIsHexText(stated.ToChar())) {
        const std::string text = stated.ToChar();
        for (int word = 0; word < 4; ++word) {
            out.mWords[word] = static_cast<uint32_t>(std::strtoul(text.substr(word * 8, 8).c_str(), nullptr, 16));
        }
        return true;
    }
    return ComputeChecksum(segment, out);
}

bool cQVContentRegistry::GetContentProperty(cIYXPersistDBSegment* segment, const char* name, cIYXString& out)
{
    out.FromChar("");
    if (!segment || !name) {
        return false;
    }
    cRegistryRecord record(segment, kContentPropertiesGroup, kRecordModeRead);
    uint32_t count = 0;
    if (!record || !record->ReadUint32(count)) {
        return false;
    }
    for (uint32_t pair = 0; pair < count; ++pair) {
        cJBString key;
        cJBString value;
        if (!record->ReadString(key) || !record->ReadString(value)) {
            return false;
        }
        if (key.IsEqual(name, false)) {
            out.FromChar(value.ToChar());
            return true;
        }
    }
    return false;
}

bool cQVContentRegistry::GetContentVersion(cIYXPersistDBSegment* segment, cIYXString& out)
{
    if (!segment) {
        return false;
    }
    if (!GetContentProperty(segment, "version", out)) {
        out.FromChar("0");
    }
    return true;
}

bool cQVContentRegistry::WriteContentProperties(cIYXPersistDBSegment* segment, const tPropertyList& properties)
{
    if (!segment) {
        return false;
    }
    std::vector<std::pair<const char*, const char*>> kept;
    for (const auto& property : properties) {
        if (property.first && *property.first && property.second && *property.second) {
            kept.push_back(property);
        }
    }
    cRegistryRecord record(segment, kContentPropertiesGroup, kRecordModeWrite);
    if (!record) {
        return false;
    }
    bool written = record->WriteUint32(static_cast<uint32_t>(kept.size()));
    for (const auto& property : kept) {
        written = written && record->WriteString(cJBString(property.first)) &&
                  record->WriteString(cJBString(property.second));
    }
    return written;
}

bool cQVContentRegistry::ReadContentProperties(cIYXPersistDBSegment* segment, tPropertyStrings& out)
{
    out.clear();
    cRegistryRecord record(segment, kContentPropertiesGroup, kRecordModeRead);
    uint32_t count = 0;
    if (!segment || !record || !record->ReadUint32(count)) {
        return false;
    }
    // Pairs are added as they are read, never sized from the stored count.
    for (uint32_t pair = 0; pair < count; ++pair) {
        cJBString name;
        cJBString value;
        if (!record->ReadString(name) || !record->ReadString(value)) {
            return false;
        }
        out.emplace_back(name, value);
    }
    return true;
}

// ---- Records -------------------------------------------------------------------------------

bool cQVContentRegistry::GetRecordName(uint32_t index, sQVContentName& out)
{
    if (index >= mRecords.size() || mRecords[index].name.group == 0) {
        return false;
    }
    out = mRecords[index].name;
    return true;
}

bool cQVContentRegistry::FindContent(const cQVCrc128& id, uint16_t& index)
{
    if (!mRecords.empty() && mRecords[0].ids.count(id) != 0) {
        index = 0;
        return true;
    }
    return false;
}

bool cQVContentRegistry::IsContentRegistered(const cQVCrc128& id)
{
    uint16_t index = 0;
    return FindContent(id, index);
}

bool cQVContentRegistry::FindRecordForResource(const cYXPersistResourceKey& key, uint16_t& index)
{
    cIYXPersistDBSegment* segment = nullptr;
    if (!mResourceManager || !mResourceManager->FindDBSegment(key, &segment) || !segment) {
        return false;
    }
    const std::string path = SegmentPath(segment);
    segment->Release();
    return FindRecordForPath(path.c_str(), index);
}

bool cQVContentRegistry::BindUserId(const cQVCrc128& id, const std::string& portable)
{
    tProductRecord& user = mRecords[0];
    const auto bound = user.ids.find(id);
    // A package can claim any identity through its "crc" property: an id
    // keeps the path it was first registered under while that file exists.
    if (bound != user.ids.end() && strcasecmp(bound->second.c_str(), portable.c_str()) != 0 &&
        RegistryFileExists(ExpandPortablePath(bound->second))) {
        return false;
    }
    user.ids[id] = portable;
    user.dirty = true;
    mPathMap.emplace(portable, id);
    return true;
}

bool cQVContentRegistry::AddToUserRecord(const cQVCrc128& id, cIYXPersistDBSegment* segment, uint16_t index)
{
    if (!segment || index != 0 || mRecords.empty()) {
        return false;
    }
    return BindUserId(id, MakePortablePath(SegmentPath(segment).c_str()));
}

bool cQVContentRegistry::RegisterSegment(cIYXPersistDBSegment* segment)
{
    cQVCrc128 id;
    if (!ComputeContentId(segment, id)) {
        return false;
    }
    AddToUserRecord(id, segment, 0);
    return true;
}

bool cQVContentRegistry::RegisterPath(const char* path, const cQVCrc128& id)
{
    if (mRecords.empty()) {
        return false;
    }
    return BindUserId(id, MakePortablePath(path));
}

bool cQVContentRegistry::UnregisterSegment(cIYXPersistDBSegment* segment)
{
    cQVCrc128 id;
    if (mRecords.empty() || !ComputeContentId(segment, id)) {
        return true;
    }
    tProductRecord& user = mRecords[0];
    const auto bound = user.ids.find(id);
    // Only the package the id is bound to may remove it: another package
    // claiming the same id leaves the entry alone.
    const std::string own = MakePortablePath(SegmentPath(segment).c_str());
    if (bound != user.ids.end() && strcasecmp(bound->second.c_str(), own.c_str()) == 0) {
        mPathMap.erase(bound->second);
        user.ids.erase(bound);
        user.dirty = true;
    }
    return true;
}

bool cQVContentRegistry::DeleteContentPackage(cIYXPersistDBSegment* segment)
{
    if (!segment) {
        return false;
    }
    const std::string path = SegmentPath(segment);
    UnregisterSegment(segment);
    segment->Close();
    segment->Shutdown();
    if (mResourceManager) {
        mResourceManager->UnregisterDBSegment(segment);
    }
    RegistryDeleteFile(path);
    return true;
}

bool cQVContentRegistry::UnregisterContent(const cQVCrc128& id)
{
    if (mRecords.empty()) {
        return false;
    }
    tProductRecord& user = mRecords[0];
    const auto bound = user.ids.find(id);
    if (bound == user.ids.end()) {
        return false;
    }
    mPathMap.erase(bound->second);
    user.ids.erase(bound);
    user.dirty = true;
    return true;
}

bool cQVContentRegistry::GetContentPath(const cQVCrc128& id, cIYXString& path, bool& withoutPlaceholder)
{
    for (const tProductRecord& record : mRecords) {
        const auto found = record.ids.find(id);
        if (found == record.ids.end()) {
            continue;
        }
        const bool placeholder = found->second.find('%') != std::string::npos;
        path.FromChar(placeholder ? ExpandPortablePath(found->second).c_str() : found->second.c_str());
        withoutPlaceholder = !placeholder;
        return true;
    }
    return false;
}

void cQVContentRegistry::AddRecord(const sQVContentName& name, const std::string& path)
{
    tProductRecord record;
    record.dirty = true;
    record.name = name;
    record.path = path;
    RegistryDeleteFile(path);
    mRecords.push_back(std::move(record));
}

bool cQVContentRegistry::ResetRegistry(const sQVContentName& name)
{
    mRecords.clear();
    mPathMap.clear();
    AddRecord(sQVContentName(), RegistryDirectory(kDirContentRegistryFile, kQVAllProducts));
    AddRecord(name, RegistryDirectory(kDirContentResRegistryFile, kQVAllProducts));
    return true;
}

bool cQVContentRegistry::RefreshRecord(uint16_t index, const sQVContentName& name)
{
    if (index != 0 || mRecords.empty()) {
        return false;
    }
    tProductRecord& user = mRecords[0];
    user.dirty = true;
    user.name = name;
    user.ids.clear();
    if (mResourceManager) {
        const uint32_t count = mResourceManager->GetDBSegmentCount();
        for (uint32_t position = 0; position < count; ++position) {
            cIYXPersistDBSegment* const segment = mResourceManager->GetDBSegment(position);
            if (!segment || RegistryBeginsNoCase(QVContentDirectoryForm(SegmentPath(segment).c_str()),
                                                 mUserDataRoot)) {
                continue;
            }
            cQVCrc128 id;
            if (ComputeContentId(segment, id) && !IsContentRegistered(id)) {
                AddToUserRecord(id, segment, 0);
            }
        }
    }
    SaveRecord(0);
    return true;
}

// ---- Creation ----------------------------------------------------------------------------

void QVInstallContentRegistry()
{
    QVCommonCOMDirector()->BindCls(kCLSID_cQVContentRegistry, []() -> cIYXUnknown* {
        return static_cast<cIYXSystemService*>(new cQVContentRegistry());
    });
}
