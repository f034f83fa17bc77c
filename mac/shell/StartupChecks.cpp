#include "mac/shell/StartupChecks.h"

#include "QVCommon/QVCommon/QVInstallRecords.h"
#include "mac/include/MacShellServices.h"
#include "mac/include/Win32Registry.h"
#include "platform/PlatformBundle.h"
#include "platform/PlatformGestalt.h"
#include "platform/PlatformPreferences.h"
#include "platform/PlatformPropertyList.h"
#include "platform/PlatformSystemInfo.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const sShellProduct kShellProducts[] = {
    {"Quillmoor", kQVEditionExecutable, "Code CL62820 Data CL62820"},
};

constexpr char kProductKeyRoot[] = "SOFTWARE\\UX GAMES\\";
constexpr char kAppPathsRootKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
constexpr char kExpansionFolderName[] = "Expansion Packs.localized";
// The slowest processor type the game accepts is above this one.
constexpr int32_t kSlowestRefusedProcessorType = 0x102;
constexpr uint32_t kMinimumProcessorMHz = 500;
// 10.3.8 and older are refused.
constexpr uint32_t kNewestRefusedSystemVersion = 0x100308;
constexpr int32_t kOldestMediaVersion = 0x05FFFFFF;
constexpr uint64_t kMinimumFreeBytes = 0xFFFFF;
// The version file's line buffer: 31 characters and the terminator.
constexpr int kVersionLineBuffer = 32;

sShellMachineFacts gShellFacts;

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A number stored as a number or as a string holding one.
bool PropertyNumber(const nPlatform::PropertyPtr& value, int32_t& number)
{
    if (!value)
        return false;
    if (value->Is(nPlatform::PropertyValue::Kind::kInteger)) {
        number = static_cast<int32_t>(value->IntegerValue());
        return true;
    }
    if (value->Is(nPlatform::PropertyValue::Kind::kString)) {
        const std::string& text = value->Text();
        char* end = nullptr;
        const long parsed = std::strtol(text.c_str(), &end, 10);
        if (text.empty() || end == text.c_str())
            return false;
        number = static_cast<int32_t>(parsed);
        return true;
    }
    return false;
}

std::vector<std::string> SubFolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* const directory = opendir(folder.c_str());
    if (!directory)
        return names;
    while (const dirent* const entry = readdir(directory)) {
        if (entry->d_name[0] == '.')
            continue;
        if (IsFolder(folder + "/" + entry->d_name))
            names.emplace_back(entry->d_name);
    }
    closedir(directory);
    // Directory order is the file system's; a sorted walk gives the same
    // winner among equals on every machine.
    std::sort(names.begin(), names.end());
    return names;
}

void SetRegistryString(HKEY key, const char* name, const std::string& value)
{
    // Strings are stored with their terminating zero.
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
}

void SetRegistryNumber(HKEY key, const char* name, DWORD value)
{
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

void CheckProcessorType()
{
    int32_t type = 0;
    if (nPlatform::Gestalt(nPlatform::kGestaltProcessorType, &type) == 0 && type <= kSlowestRefusedProcessorType)
        FatalAlert("kErrInsufficientCPU", CopyLocalizedString("CPU603").c_str());
}

void CheckProcessorSpeed()
{
    gShellFacts.processorMHz = GetProcessorMHz();
    if (gShellFacts.processorMHz < kMinimumProcessorMHz)
        CautionAlert("kErrInsufficientCPUSpeed", static_cast<int>(kMinimumProcessorMHz));
}

void CheckSystemVersion()
{
    int32_t major = 0;
    int32_t minor = 0;
    int32_t fix = 0;
    int32_t sysv = 0;
    const bool haveVersion = nPlatform::Gestalt(nPlatform::kGestaltSystemVersion, &sysv) == 0;
    if (nPlatform::Gestalt(nPlatform::kGestaltSystemVersionMajor, &major) == 0 &&
        nPlatform::Gestalt(nPlatform::kGestaltSystemVersionMinor, &minor) == 0 &&
        nPlatform::Gestalt(nPlatform::kGestaltSystemVersionBugFix, &fix) == 0) {
        gShellFacts.packedSystemVersion = PackSystemVersion(major, minor, fix);
    } else {
        const uint32_t bcd = static_cast<uint32_t>(sysv);
        gShellFacts.packedSystemVersion = (bcd & 0xFF00) << 8 | (bcd & 0xF0) << 4 | (bcd & 0x0F);
    }
    gShellFacts.systemVersion = sysv;
    char required[16];
    FormatVersion(0x100309, required);
    if (!haveVersion || gShellFacts.packedSystemVersion <= kNewestRefusedSystemVersion)
        FatalAlert("kErrInsufficientSystemVersion", required);
}

void CheckMediaSupport()
{
    char required[16];
    FormatQuickTimeVersion(0x06000000, required);
    int32_t version = 0;
    if (nPlatform::Gestalt(nPlatform::kGestaltMediaVersion, &version) != 0 || version <= kOldestMediaVersion)
        FatalAlert("kErrNeedQuickTime", required);
    const uint32_t needed[][2] = {
        {nPlatform::kComponentSoundDecoder, nPlatform::kComponentMP3},
        {nPlatform::kComponentImageImporter, nPlatform::kComponentJPEG},
        {nPlatform::kComponentImageExporter, nPlatform::kComponentJPEG},
    };
    for (const auto& component : needed) {
        if (!nPlatform::HasMediaComponent(component[0], component[1]))
            FatalAlert("kErrNeedQuickTime", required);
    }
}

// The free bytes are counted in 64 bits: a 32-bit product of
// blocks and block size wraps on a volume with more than 4 GiB free and
// would refuse a disk that has room.
void CheckFreeSpace()
{
    uint64_t freeBytes = 0;
    if (!nPlatform::FreeBytesOnVolume(ShellInstallFolder(), freeBytes) || freeBytes <= kMinimumFreeBytes)
        FatalAlert("kErrInsufficientHDSpace", 1.0);
}

void ReadBuildNumber()
{
    int32_t build = 0;
    if (!PropertyNumber(nPlatform::BundleInfoValue("PelkinBuildNumber"), build))
        build = 0;
    gShellFacts.buildNumber = build;
}

// The bundle identifier a product folder's bundle must carry: this
// program's own.
std::string OwnBundleIdentifier()
{
    return nPlatform::CurrentApplicationId();
}

} // namespace

const sShellProduct* ShellProduct(int32_t productIndex)
{
    const int32_t count = static_cast<int32_t>(sizeof kShellProducts / sizeof kShellProducts[0]);
    return productIndex >= 0 && productIndex < count ? &kShellProducts[productIndex] : nullptr;
}

const sShellMachineFacts& ShellMachineFacts()
{
    return gShellFacts;
}

std::string ShellBundlePath()
{
    return nPlatform::DataFolder();
}

std::string ShellInstallFolder()
{
    const std::string bundle = ShellBundlePath();
    const size_t slash = bundle.find_last_of("\\/");
    if (slash == std::string::npos)
        return std::string();
    return slash == 0 ? std::string("/") : bundle.substr(0, slash);
}

uint32_t PackSystemVersion(int32_t major, int32_t minor, int32_t fix)
{
    const auto part = [](int32_t value, int shift) {
        return static_cast<uint32_t>(value / 10) << (shift + 4) | static_cast<uint32_t>(value % 10) << shift;
    };
    return part(major, 16) | part(minor, 8) | part(fix, 0);
}

void FormatVersion(uint32_t value, char* buffer)
{
    char* out = buffer;
    if ((value & 0xFFFFFF) > 0xFFFFF)
        *out++ = static_cast<char>('0' + ((value >> 20) & 0xF));
    *out++ = static_cast<char>('0' + ((value >> 16) & 0xF));
    *out++ = '.';
    if ((value >> 12) & 0xF)
        *out++ = static_cast<char>('0' + ((value >> 12) & 0xF));
    *out++ = static_cast<char>('0' + ((value >> 8) & 0xF));
    if (value & 0xFF) {
        *out++ = '.';
        if ((value >> 4) & 0xF)
            *out++ = static_cast<char>('0' + ((value >> 4) & 0xF));
        *out++ = static_cast<char>('0' + (value & 0xF));
    }
    *out = '\0';
}

void FormatQuickTimeVersion(uint32_t value, char* buffer)
{
    char* out = buffer;
    if (value > 0x0FFFFFFF)
        *out++ = static_cast<char>('0' + ((value >> 28) & 0xF));
    *out++ = static_cast<char>('0' + ((value >> 24) & 0xF));
    *out++ = '.';
    *out++ = static_cast<char>('0' + ((value >> 20) & 0xF));
    if ((value >> 16) & 0xF) {
        *out++ = '.';
        *out++ = static_cast<char>('0' + ((value >> 16) & 0xF));
    }
    *out = '\0';
}

uint32_t GetProcessorMHz()
{
    uint32_t megahertz = 0;
    if (nPlatform::ReadProcessorClockMHz(&megahertz))
        return megahertz;
    int32_t answer = 0;
    if (nPlatform::Gestalt(nPlatform::kGestaltProcessorClockMHz, &answer) == 0 && answer > 0)
        return static_cast<uint32_t>(answer);
    return 0;
}

void SetInstallFolderAsCurrent()
{
    const std::string folder = ShellInstallFolder();
    if (folder.empty() || !IsFolder(folder) || chdir(folder.c_str()) != 0)
        FatalAlert("kErrFatalErrorNotCaught");
}

void CheckSystemRequirements()
{
    CheckProcessorType();
    CheckProcessorSpeed();
    CheckSystemVersion();
    CheckMediaSupport();
    SetInstallFolderAsCurrent();
    CheckFreeSpace();
    ReadBuildNumber();
}

bool DescribeProductFolder(const std::string& folder, Mirls2::EPInfo& info)
{
    info = Mirls2::EPInfo();
    info.folder = folder;
    const std::string ownIdentifier = OwnBundleIdentifier();
    // A bundle folder stands for itself by the identifier in its information
    // file.
    for (const std::string& name : SubFolderNames(folder)) {
        const nPlatform::PropertyPtr plist = nPlatform::ReadPropertyListFile(folder + "/" + name + "/Info.plist");
        const nPlatform::PropertyPtr identifier = plist ? plist->Find("CFBundleIdentifier") : nullptr;
        if (!identifier || !identifier->Is(nPlatform::PropertyValue::Kind::kString) ||
            identifier->Text() != ownIdentifier)
            continue;
        int32_t index = -1;
        int32_t build = -1;
        PropertyNumber(plist->Find("QVProductIndex"), index);
        PropertyNumber(plist->Find("PelkinBuildNumber"), build);
        if (index > info.productIndex || (index == info.productIndex && build > info.buildNumber)) {
            info.productIndex = index;
            info.buildNumber = build;
            info.describingItem = name;
        }
    }
    if (!info.describingItem.empty())
        return true;

    const nPlatform::PropertyPtr plist = nPlatform::ReadPropertyListFile(folder + "/Info.plist");
    int32_t index = -1;
    if (!plist || !PropertyNumber(plist->Find("QVProductIndex"), index))
        return false;
    info.productIndex = index;
    info.describingItem = "Info.plist";
    return true;
}

bool ParseProductVersionLine(const char* bytes, size_t size, std::string& version)
{
    // One line of at most 31 characters; it ends at CR, LF or CR LF.
    size_t length = 0;
    while (length < size && length + 1 < static_cast<size_t>(kVersionLineBuffer) && bytes[length] != '\r' &&
           bytes[length] != '\n')
        ++length;
    while (length > 0 && std::isspace(static_cast<unsigned char>(bytes[length - 1])))
        --length;
    if (length < 2)
        return false;
    version.assign(bytes, length);
    return true;
}

bool ReadProductVersionFile(Mirls2::EPInfo& info)
{
    FILE* const file = std::fopen((info.folder + "/QVData/Sys/Version.sig").c_str(), "rb");
    if (!file)
        return false;
    char line[kVersionLineBuffer] = {};
    const size_t size = std::fread(line, 1, sizeof line - 1, file);
    std::fclose(file);
    return ParseProductVersionLine(line, size, info.dataVersion);
}

void RegisterProduct(const Mirls2::EPInfo& info)
{
    const sShellProduct* const product = ShellProduct(info.productIndex);
    // A product this program has no table entry for has no names to be
    // recorded under.
    if (!product)
        return;
    const std::string productKey = std::string(kProductKeyRoot) + product->title;
    HKEY appPaths = nullptr;
    HKEY productRecord = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, (std::string(kAppPathsRootKey) + product->executable).c_str(), 0,
                        nullptr, 0, KEY_ALL_ACCESS, nullptr, &appPaths, nullptr) == ERROR_SUCCESS) {
        SetRegistryString(appPaths, "", info.folder + "/" + info.describingItem);
        SetRegistryString(appPaths, "Path", info.folder);
        SetRegistryString(appPaths, "Game Registry", productKey);
        SetRegistryNumber(appPaths, "Installed", 1);
        SetRegistryNumber(appPaths, "Restart", 0);
        RegCloseKey(appPaths);
    }
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, productKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &productRecord, nullptr) == ERROR_SUCCESS) {
        SetRegistryString(productRecord, "DisplayName", product->title);
        RegCloseKey(productRecord);
    }
    if (info.productIndex != 0) {
        const std::string baseKey = std::string(kProductKeyRoot) + kShellProducts[0].title;
        QVSetInstalledPack(baseKey.c_str(), product->executable, static_cast<uint32_t>(info.productIndex));
    }
}

void CheckInstallation()
{
    const std::string installFolder = ShellInstallFolder();
    if (access((installFolder + "/QVData").c_str(), R_OK) != 0)
        FatalAlert("kErrGameDataMissing");

    std::vector<Mirls2::EPInfo> products;
    Mirls2::EPInfo game;
    if (!DescribeProductFolder(installFolder, game))
        FatalAlert("kErrNoExpansionPacks");
    game.productIndex = 0;
    if (!ReadProductVersionFile(game))
        FatalAlert("kErrDataInvalid");
    products.push_back(game);
    size_t reference = 0;

    const std::string expansions = installFolder + "/" + kExpansionFolderName;
    for (const std::string& name : SubFolderNames(expansions)) {
        const std::string candidate = expansions + "/" + name;
        Mirls2::EPInfo expansion;
        if (access((candidate + "/QVData").c_str(), R_OK) != 0 || !DescribeProductFolder(candidate, expansion))
            continue;
        if (!ReadProductVersionFile(expansion))
            FatalAlert("kErrResNotFound");
        products.push_back(expansion);
        if (expansion.productIndex > products[reference].productIndex)
            reference = products.size() - 1;
    }

    const Mirls2::EPInfo& newest = products[reference];
    if (newest.productIndex != 0)
        FatalAlert("kErrOldApplication");
    const sShellProduct* const product = ShellProduct(newest.productIndex);
    if (newest.dataVersion != product->requiredDataVersion)
        FatalAlert("kErrWrongDataVersion", product->requiredDataVersion, newest.dataVersion.c_str());

    RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\UX GAMES");
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths");
    for (const Mirls2::EPInfo& info : products)
        RegisterProduct(info);
}
