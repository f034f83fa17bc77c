#pragma once

// The class registry: objects of every module are made here by 32-bit class
// id and asked for the interface wanted. It answers from three places:
// classes of plug-in libraries added at run time, class id 1000 (the
// framework itself), and everything else through the root module director.
// It is a member of the framework object and at the same time the first
// system service. It also hands out unique 32-bit ids built from the clock.

#include "YXFrame/Dranny/Base/JBCriticalSection.h"
#include "YXFrame/Dranny/Base/JBRandom.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/YXSystemService.h"
#include "YXFrame/Dranny/Framework/YXDirector.h"

#include <cstdint>
#include <ctime>
#include <map>
#include <string>

constexpr uint32_t kIID_cIYXCOM = 0x4241330D;
constexpr uint32_t kIID_cIYXCOMLibrary = 0x07D4922E;
constexpr uint32_t kServiceID_cYXCOM = 0xA3CD8DB3;
constexpr int32_t kServicePriority_cYXCOM = 10000000;
// The class id that yields the framework object.
constexpr uint32_t kCLSID_cYXFramework = 1000;

// A plug-in library as the registry records it.
class cIYXCOMLibrary : public cIYXUnknown {
public:
    virtual bool GetPath(cIYXString& out) = 0;
    virtual cIYXCOMDirector* GetDirector() = 0;
    virtual void* GetHandle() = 0;
    virtual bool IsLoaded() = 0;

protected:
    ~cIYXCOMLibrary() = default;
};

// Told of one library; false stops the walk.
typedef bool (*tYXEnumLibrariesCallback)(cIYXCOMLibrary* library, void* context);

class cIYXCOM : public cIYXUnknown {
public:
    virtual bool GetClassObject(uint32_t classId, uint32_t iid, void** out) = 0;
    virtual cIYXFrameWork* GetFrameWork() = 0;
    // Records the library (a UTF-8 path), loads it and registers its classes.
    // True at once for a library already registered; a recorded library that
    // never loaded is tried again.
    virtual bool AddLibrary(const cIYXString& path) = 0;
    // Unloads every loaded library whose director says it may go.
    virtual void FreeUnusedLibraries() = 0;
    // At most one id a second: the call waits for the next second when
    // needed.
    virtual bool NewUniqueID(uint32_t* out) = 0;
    // count ids, eight to a second, told apart by their top three bits.
    virtual bool NewUniqueIDs(uint32_t* out, uint32_t count) = 0;
    // Connects the registry to the framework and the root director.
    virtual bool Init() = 0;
    // Unloads every library and lets go of the framework.
    virtual void Shutdown() = 0;
    virtual void SetServiceRunning(bool running) = 0;
    // With a null array, count receives the number of libraries; otherwise
    // count is lowered to that number and as many entries are filled, each
    // with a reference. Answers count.
    virtual uint32_t GetLibraries(cIYXCOMLibrary** libraries, uint32_t* count) = 0;
    virtual void EnumLibraries(tYXEnumLibrariesCallback callback, void* context) = 0;

protected:
    ~cIYXCOM() = default;
};

// One plug-in library. The registry's set owns the records: Release never
// deletes.
class cYXCOMLibrary : public cIYXCOMLibrary {
public:
    explicit cYXCOMLibrary(const cIYXString& path);
    cYXCOMLibrary(const cYXCOMLibrary& other);
    cYXCOMLibrary& operator=(const cYXCOMLibrary&) = delete;
    virtual ~cYXCOMLibrary();

    // Counted here rather than by cJBUnknownT: the record is copied into the
    // registry's set together with its count, and Release neither deletes
    // nor stops at 0.
    bool QueryInterface(uint32_t iid, void** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;
    bool GetPath(cIYXString& out) override;
    cIYXCOMDirector* GetDirector() override;
    void* GetHandle() override;
    bool IsLoaded() override;

    // Loads the library and connects its director to the registry; a
    // library already loaded answers true. A library that does not load,
    // lacks the entry, hands out no director or whose director refuses the
    // registry is left unloaded.
    bool Load(cIYXCOM* registry);
    void Unload();
    // Whether the library's classes have been entered in the registry.
    bool IsRegistered() const { return mRegistered; }
    void SetRegistered() { mRegistered = true; }

private:
    bool mLoaded = false;
    bool mRegistered = false;
    int32_t mRefCount = 0;
    cIYXCOMDirector* mDirector = nullptr;
    cJBString mPath;
    void* mHandle = nullptr;
};

// The clock behind the unique ids: the calendar time in seconds, and a pause
// of some milliseconds. Tests put in a clock of their own.
struct cYXCOMClock {
    time_t (*now)();
    void (*sleepMilliseconds)(uint32_t milliseconds);
};

// The registry's system-service part: the framework initialises the registry
// itself before any band runs, so the bands only ever see it succeed.
class cYXCOMServicePart : public cJBSystemService {
public:
    cYXCOMServicePart();
    bool Init() override;
    bool Shutdown() override;
};

// The registry's interface part, which takes the registry's own start and
// stop apart from the service's, whose names they share.
class cYXCOMInterfacePart : public cIYXCOM {
public:
    bool Init() override;
    void Shutdown() override;

protected:
    virtual bool InitRegistry() = 0;
    virtual void ShutdownRegistry() = 0;
    ~cYXCOMInterfacePart() = default;
};

// kIID_cIYXCOM yields the registry; other ids go to the service part.
class cYXCOM : public cJBUnknownT<cJBCountOf<cYXCOMServicePart>, cJBFace<cYXCOMInterfacePart, kIID_cIYXCOM>> {
public:
    cYXCOM();
    cYXCOM(const cYXCOM&) = delete;
    cYXCOM& operator=(const cYXCOM&) = delete;
    ~cYXCOM() override;

    // Counting differs from the service part's: the registry is a member of
    // the framework, never a heap object of its own, so its count stops at 0
    // and never deletes.
    uint32_t Release() override;

    bool GetClassObject(uint32_t classId, uint32_t iid, void** out) override;
    cIYXFrameWork* GetFrameWork() override;
    bool AddLibrary(const cIYXString& path) override;
    void FreeUnusedLibraries() override;
    bool NewUniqueID(uint32_t* out) override;
    bool NewUniqueIDs(uint32_t* out, uint32_t count) override;
    void SetServiceRunning(bool running) override;
    uint32_t GetLibraries(cIYXCOMLibrary** libraries, uint32_t* count) override;
    void EnumLibraries(tYXEnumLibrariesCallback callback, void* context) override;

    // Replaces the clock of the unique ids; null fields restore the system's.
    void SetClock(const cYXCOMClock& clock);
    // Whole seconds from 00:00 local time on 2 February 1997 to the given
    // time, by the local calendar.
    static uint32_t EpochSeconds(time_t when);

protected:
    bool InitRegistry() override;
    void ShutdownRegistry() override;

private:
    struct cClassEntry {
        uint32_t version;
        cYXCOMLibrary* library;
    };

    static bool RegisterClass(uint32_t classId, uint32_t version, void* context);
    // Holds the caller until the id clock permits the next issue.
    void WaitForIssueTime();

    cJBCriticalSection mLock;
    bool mInitialised = false;
    std::map<uint32_t, cClassEntry> mClasses;
    // Ordered by the path's bytes.
    std::map<std::string, cYXCOMLibrary> mLibraries;
    cYXCOMLibrary* mRegistering = nullptr;
    cIYXFrameWork* mFrameWork = nullptr;
    cYXCOMDirector* mRootDirector = nullptr;
    cJBRandom mRandom;
    time_t mNextIssueTime = 0;
    cYXCOMClock mClock;
};

// The class registry of the running framework, as the root director knows it.
cIYXCOM* YXCOM();
