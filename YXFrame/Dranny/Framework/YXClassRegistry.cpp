#include "YXFrame/Dranny/Framework/YXClassRegistry.h"

#include "YXFrame/Dranny/Base/JBDate.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "mac/include/Win32Files.h"
#include "mac/include/Win32System.h"

#include <dlfcn.h>

#include <chrono>
#include <thread>

namespace {

// Plug-in libraries are shared libraries of the host; their paths come in
// Windows form or as host paths, and the host's loader wants a host path.
void* OpenLibrary(const cIYXString& path)
{
    std::string hostPath;
    if (!TranslatePath(path.ToChar(), hostPath) || hostPath.empty()) {
        return nullptr;
    }
    return dlopen(MatchPathCase(hostPath).c_str(), RTLD_NOW | RTLD_LOCAL);
}

time_t SystemNow()
{
    return time(nullptr);
}

void SystemSleep(uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

constexpr uint32_t kLowBitsMask = 0x1FFFFFFF;
constexpr uint32_t kIdWaitMilliseconds = 250;
constexpr uint32_t kModulePathSize = 260;

} // namespace

// ---- cYXCOMLibrary ----------------------------------------------------------------

cYXCOMLibrary::cYXCOMLibrary(const cIYXString& path) : mPath(path) {}

cYXCOMLibrary::cYXCOMLibrary(const cYXCOMLibrary& other)
    : cIYXCOMLibrary(), mLoaded(other.mLoaded), mRegistered(other.mRegistered), mRefCount(other.mRefCount),
      mDirector(other.mDirector), mPath(other.mPath), mHandle(other.mHandle)
{
}

cYXCOMLibrary::~cYXCOMLibrary() = default;

bool cYXCOMLibrary::QueryInterface(uint32_t iid, void** out)
{
    if (iid != kIID_cIYXCOMLibrary && iid != kIID_cIYXUnknown) {
        return false;
    }
    *out = static_cast<cIYXCOMLibrary*>(this);
    AddRef();
    return true;
}

uint32_t cYXCOMLibrary::AddRef()
{
    return static_cast<uint32_t>(++mRefCount);
}

uint32_t cYXCOMLibrary::Release()
{
    return static_cast<uint32_t>(--mRefCount);
}

bool cYXCOMLibrary::GetPath(cIYXString& out)
{
    out.Copy(mPath);
    return true;
}

cIYXCOMDirector* cYXCOMLibrary::GetDirector()
{
    return mDirector;
}

void* cYXCOMLibrary::GetHandle()
{
    return mHandle;
}

bool cYXCOMLibrary::IsLoaded()
{
    return mLoaded;
}

bool cYXCOMLibrary::Load(cIYXCOM* registry)
{
    if (mLoaded) {
        return true;
    }
    mHandle = OpenLibrary(mPath);
    if (!mHandle) {
        return false;
    }
    mLoaded = true;
    const auto entry = reinterpret_cast<tYXDllGetYXCOMDirector>(dlsym(mHandle, kYXDllGetYXCOMDirectorName));
    if (!entry) {
        Unload();
        return false;
    }
    mDirector = entry();
    if (!mDirector || !mDirector->InitializeCOM(registry, mPath)) {
        Unload();
        return false;
    }
    return true;
}

void cYXCOMLibrary::Unload()
{
    if (!mLoaded) {
        return;
    }
    mDirector = nullptr;
    if (mHandle) {
        dlclose(mHandle);
    }
    mHandle = nullptr;
    mLoaded = false;
}

// ---- cYXCOM's two parts -------------------------------------------------------------

cYXCOMServicePart::cYXCOMServicePart() : cJBSystemService(kServiceID_cYXCOM, kServicePriority_cYXCOM) {}

bool cYXCOMServicePart::Init()
{
    return true;
}

bool cYXCOMServicePart::Shutdown()
{
    return true;
}

bool cYXCOMInterfacePart::Init()
{
    return InitRegistry();
}

void cYXCOMInterfacePart::Shutdown()
{
    ShutdownRegistry();
}

// ---- cYXCOM -----------------------------------------------------------------------------

cYXCOM::cYXCOM() : mRandom(-1), mClock{SystemNow, SystemSleep} {}

namespace {
// The registry the root director was last started with, while it lives. The
// root director outlives the registries of the frameworks that come and go
// (tests make several), so the pointer it holds is only handed out while it
// still names this one.
const cIYXCOM* gRootDirectorRegistry = nullptr;
}

cYXCOM::~cYXCOM()
{
    if (gRootDirectorRegistry == this) {
        gRootDirectorRegistry = nullptr;
    }
    for (auto& entry : mLibraries) {
        entry.second.Unload();
    }
}

uint32_t cYXCOM::Release()
{
    return RemoveRef();
}

bool cYXCOM::GetClassObject(uint32_t classId, uint32_t iid, void** out)
{
    cYXCOMLibrary* library = nullptr;
    {
        cJBLock lock(&mLock);
        const auto found = mClasses.find(classId);
        if (found != mClasses.end()) {
            library = found->second.library;
        }
    }
    if (library) {
        if (!library->Load(this)) {
            return false;
        }
        return library->GetDirector()->GetClassObject(classId, iid, out);
    }
    if (classId == kCLSID_cYXFramework) {
        return mFrameWork && mFrameWork->QueryInterface(iid, out);
    }
    return mRootDirector && mRootDirector->GetClassObject(classId, iid, out);
}

cIYXFrameWork* cYXCOM::GetFrameWork()
{
    return mFrameWork;
}

bool cYXCOM::AddLibrary(const cIYXString& path)
{
    cYXCOMLibrary* record = nullptr;
    {
        cJBLock lock(&mLock);
        const auto inserted = mLibraries.try_emplace(std::string(path.Data(), path.Strlen()), path);
        record = &inserted.first->second;
        // A library that never loaded has no classes here: answering true
        // for it would report a failed load as success, so it is tried again.
        if (record->IsRegistered()) {
            return true;
        }
    }
    if (!record->Load(this)) {
        return false;
    }
    cIYXCOMDirector* const director = record->GetDirector();
    {
        cJBLock lock(&mLock);
        mRegistering = record;
        director->EnumClassObjects(RegisterClass, this);
        mRegistering = nullptr;
        record->SetRegistered();
    }
    director->OnStart(this);
    return true;
}

bool cYXCOM::RegisterClass(uint32_t classId, uint32_t version, void* context)
{
    cYXCOM* const registry = static_cast<cYXCOM*>(context);
    const auto found = registry->mClasses.find(classId);
    if (found != registry->mClasses.end() && found->second.version < version) {
        registry->mClasses.erase(found);
    }
    registry->mClasses.emplace(classId, cClassEntry{version, registry->mRegistering});
    return true;
}

void cYXCOM::FreeUnusedLibraries()
{
    cJBLock lock(&mLock);
    for (auto& entry : mLibraries) {
        cYXCOMLibrary& library = entry.second;
        if (library.IsLoaded() && library.GetDirector()->CanUnloadNow()) {
            library.Unload();
        }
    }
}

void cYXCOM::WaitForIssueTime()
{
    while (mClock.now() < mNextIssueTime) {
        mClock.sleepMilliseconds(kIdWaitMilliseconds);
    }
}

bool cYXCOM::NewUniqueID(uint32_t* out)
{
    cJBLock lock(&mLock);
    WaitForIssueTime();
    const uint32_t high = mRandom.RandomInt(8);
    *out = (high << 29) | (EpochSeconds(mClock.now()) & kLowBitsMask);
    mNextIssueTime = mClock.now() + 1;
    return true;
}

bool cYXCOM::NewUniqueIDs(uint32_t* out, uint32_t count)
{
    if (count == 0) {
        return true;
    }
    cJBLock lock(&mLock);
    WaitForIssueTime();
    const uint32_t seconds = EpochSeconds(mClock.now());
    for (uint32_t i = 0; i < count; ++i) {
        out[i] = ((i & 7u) << 29) | ((seconds + i / 8) & kLowBitsMask);
    }
    mNextIssueTime = mClock.now() + (static_cast<time_t>(count) + 7) / 8;
    return true;
}

void cYXCOM::SetServiceRunning(bool running)
{
    cJBSystemService::SetServiceRunning(running);
}

uint32_t cYXCOM::GetLibraries(cIYXCOMLibrary** libraries, uint32_t* count)
{
    if (!count) {
        return 0;
    }
    cJBLock lock(&mLock);
    const uint32_t known = static_cast<uint32_t>(mLibraries.size());
    if (!libraries) {
        *count = known;
        return known;
    }
    if (*count > known) {
        *count = known;
    }
    uint32_t filled = 0;
    for (auto& entry : mLibraries) {
        if (filled == *count) {
            break;
        }
        libraries[filled] = &entry.second;
        entry.second.AddRef();
        ++filled;
    }
    return *count;
}

void cYXCOM::EnumLibraries(tYXEnumLibrariesCallback callback, void* context)
{
    if (!callback) {
        return;
    }
    cJBLock lock(&mLock);
    for (auto& entry : mLibraries) {
        if (!callback(&entry.second, context)) {
            break;
        }
    }
}

void cYXCOM::SetClock(const cYXCOMClock& clock)
{
    cJBLock lock(&mLock);
    mClock.now = clock.now ? clock.now : SystemNow;
    mClock.sleepMilliseconds = clock.sleepMilliseconds ? clock.sleepMilliseconds : SystemSleep;
}

uint32_t cYXCOM::EpochSeconds(time_t when)
{
    struct tm local = {};
    localtime_r(&when, &local);
    const int64_t today = JBDateToDayNumber(static_cast<uint32_t>(local.tm_mon + 1),
                                            static_cast<uint32_t>(local.tm_mday),
                                            static_cast<uint32_t>(local.tm_year + 1900));
    const int64_t days = today - static_cast<int64_t>(JBDateToDayNumber(2, 2, 1997));
    const int64_t seconds = days * 86400 + local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    return static_cast<uint32_t>(seconds);
}

bool cYXCOM::InitRegistry()
{
    if (mInitialised) {
        return true;
    }
    mFrameWork = YXFrameWork();
    cYXCOMDirector* const root = YXRootCOMDirector();
    mRootDirector = root;
    char programPath[kModulePathSize] = {};
    GetModuleFileNameA(nullptr, programPath, kModulePathSize);
    if (!root->InitializeCOM(this, cJBString(programPath))) {
        return false;
    }
    gRootDirectorRegistry = this;
    mInitialised = true;
    return true;
}

void cYXCOM::ShutdownRegistry()
{
    if (!mInitialised) {
        return;
    }
    {
        cJBLock lock(&mLock);
        for (auto& entry : mLibraries) {
            entry.second.Unload();
        }
    }
    if (mRootDirector) {
        mRootDirector->ForgetCOM(this);
    }
    if (gRootDirectorRegistry == this) {
        gRootDirectorRegistry = nullptr;
    }
    mFrameWork = nullptr;
    mInitialised = false;
}

cIYXCOM* YXCOM()
{
    cIYXCOM* const registry = YXRootCOMDirector()->GetCOM();
    return registry == gRootDirectorRegistry ? registry : nullptr;
}
