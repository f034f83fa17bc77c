#include "YXFrame/Dranny/Base/JBVersion.h"

#include "YXFrame/Dranny/Base/JBCodePage.h"
#include "mac/include/Win32System.h"
// The processor clock: no Win32 call gives it.
#include "platform/PlatformSystemInfo.h"

#include <cstring>

namespace {

uint32_t gMemoryOverrideTotalMB = 0;
uint32_t gMemoryOverrideAvailableMB = 0;

constexpr uint32_t kNameBufferSize = 512;
constexpr uint64_t kBytesPerMB = 1048576;

// What the machine's name falls back to when the system cannot tell.
const char kLoopbackHostName[] = "localhost";

// Asks one of the system's name calls into a buffer of 512 bytes.
bool QueryName(BOOL (*query)(LPSTR, LPDWORD), cJBString& out)
{
    char buffer[kNameBufferSize];
    DWORD size = sizeof(buffer);
    if (!query(buffer, &size)) {
        return false;
    }
    out.FromChar(buffer, size < sizeof(buffer) ? size : sizeof(buffer) - 1);
    return true;
}

} // namespace

cJBVersion::cJBVersion()
{
    char path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof(path));
    mProgramPath.FromChar(path, length < sizeof(path) ? length : 0);
}

cJBVersion::~cJBVersion()
{
    delete[] mVersionBlock;
}

bool cJBVersion::GetProgramPath(cJBString& out) const
{
    out = mProgramPath;
    return true;
}

bool cJBVersion::LoadVersionBlock()
{
    if (mLoadTried) {
        return mVersionBlock != nullptr;
    }
    mLoadTried = true;

    cJBString systemPath;
    JBConvertFromUTF8(mProgramPath, systemPath, kJBCodePageSystem);
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(systemPath.ToChar(), &handle);
    if (size == 0) {
        return false;
    }
    mVersionBlock = new uint8_t[size];
    void* translation = nullptr;
    UINT translationLength = 0;
    if (!GetFileVersionInfoA(systemPath.ToChar(), handle, size, mVersionBlock) ||
        !VerQueryValueA(mVersionBlock, "\\VarFileInfo\\Translation", &translation, &translationLength) ||
        !translation || translationLength < 4) {
        delete[] mVersionBlock;
        mVersionBlock = nullptr;
        return false;
    }
    mTranslation = translation;
    return true;
}

bool cJBVersion::QueryVersionValue(const char* name, cJBString& out)
{
    out.FromChar("");
    if (!LoadVersionBlock()) {
        return false;
    }
    uint16_t languageAndCodePage[2];
    std::memcpy(languageAndCodePage, mTranslation, sizeof(languageAndCodePage));

    cJBString key;
    key.Sprintf("\\StringFileInfo\\%04x%04x\\%s", languageAndCodePage[0], languageAndCodePage[1], name);
    void* value = nullptr;
    UINT valueLength = 0;
    if (!VerQueryValueA(mVersionBlock, key.ToChar(), &value, &valueLength) || !value) {
        return false;
    }
    const char* const text = static_cast<const char*>(value);
    out.FromChar(text, static_cast<uint32_t>(strnlen(text, valueLength)));
    return true;
}

bool cJBVersion::GetFileVersion(cJBString& out)
{
    cJBString version;
    if (!QueryVersionValue("FileVersion", version)) {
        out.FromChar("");
        return false;
    }
    out = "Strann.";
    out.Append(version);
    return true;
}

bool cJBVersion::GetFileDescription(cJBString& out)
{
    return QueryVersionValue("FileDescription", out);
}

bool cJBVersion::GetDebugVersion(cJBString& out)
{
    return QueryVersionValue("Debug Version", out);
}

bool cJBVersion::GetOSVersionString(cJBString& out) const
{
    const DWORD version = GetVersion();
    const unsigned major = version & 0xFF;
    const unsigned minor = (version >> 8) & 0xFF;
    if (version & 0x80000000u) {
        out.Sprintf("Windows %u.%u", major, minor);
    } else {
        out.Sprintf("Windows NT %u.%u", major, minor);
    }
    return true;
}

uint32_t cJBVersion::GetProcessorSpeedMHz() const
{
    return nPlatform::ProcessorMHz();
}

uint32_t cJBVersion::GetProcessorInfo(sJBProcessorInfo& out) const
{
    out = sJBProcessorInfo{};
    return 0;
}

uint32_t cJBVersion::GetProcessorFeatures() const
{
    return 0;
}

bool cJBVersion::GetProcessorVendor(cJBString& out) const
{
    out = "------------";
    return true;
}

bool cJBVersion::GetComputerName(cJBString& out, const cJBString* fallback) const
{
    if (QueryName(GetComputerNameA, out)) {
        return true;
    }
    out = fallback ? *fallback : cJBString(kLoopbackHostName);
    return false;
}

bool cJBVersion::GetUserName(cJBString& out, const cJBString* fallback) const
{
    if (QueryName(GetUserNameA, out)) {
        return true;
    }
    out = fallback ? *fallback : cJBString("?");
    return false;
}

// ---- Memory ------------------------------------------------------------------------

uint32_t JBRoundUpMemoryMB(uint32_t megabytes)
{
    return ((megabytes - 1) | 3) + 1;
}

bool JBGetMemorySizeMB(uint32_t& totalMB, uint32_t& availableMB)
{
    if (gMemoryOverrideTotalMB != 0) {
        totalMB = gMemoryOverrideTotalMB;
        availableMB = gMemoryOverrideAvailableMB;
        return true;
    }
    MEMORYSTATUS status{};
    GlobalMemoryStatus(&status);
    totalMB = JBRoundUpMemoryMB(static_cast<uint32_t>(static_cast<uint64_t>(status.dwTotalPhys) / kBytesPerMB));
    availableMB = JBRoundUpMemoryMB(static_cast<uint32_t>(static_cast<uint64_t>(status.dwAvailPhys) / kBytesPerMB));
    return true;
}

void JBSetMemorySizeOverride(uint32_t totalMB, uint32_t availableMB)
{
    gMemoryOverrideTotalMB = totalMB;
    gMemoryOverrideAvailableMB = availableMB;
}
