#pragma once

// The memory report, a debugging facility. Heaps register as modules; their
// allocation hooks report every allocation and release with its request
// number and size. The report keeps per-module totals and, for modules that
// ask, groups live allocations by the call stack that made them. On request
// it writes numbered reports ("MemoryReport<n>.txt") with per-module tables,
// machine memory figures and ranked lists of allocation sites. Its call-stack
// writer also serves the log formatter's call-stack token.
//
// One instance exists per program; code finds it through the function the
// main program exports as "__export__GetMemoryReport", and nothing is
// reported when the program exports none.

#include "YXFrame/Dranny/Base/JBCriticalSection.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Diagnostics/YXExceptionReport.h"

#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

class cIYXOStream;

// Statistics of an allocation site or a module. id is the highest request
// number seen.
struct sJBAllocStats {
    uint32_t frees = 0;
    uint32_t allocations = 0;
    uint64_t totalBytes = 0;
    uint32_t id = 0;
    uint32_t unused = 0;
    int32_t currentBytes = 0;
    uint32_t minBytes = 0;
    uint32_t maxBytes = 0;

    // Sums the counts, keeps the extremes; id stays.
    void Merge(const sJBAllocStats& other);
    // Live allocations: allocations - frees.
    int32_t Live() const { return static_cast<int32_t>(allocations - frees); }
};

// A call stack of at most 48 return addresses.
struct sJBCallStack {
    static constexpr uint32_t kMaxFrames = 48;
    uint8_t count = 0;
    uintptr_t frames[kMaxFrames] = {};

    bool operator==(const sJBCallStack& other) const;
};

struct cModuleInfo;

// One allocation site: the allocations made from one call stack.
struct cAllocHolder {
    sJBCallStack stack;
    sJBAllocStats all;
    sJBAllocStats delta;
    // Releases of requests older than this do not touch the delta block.
    uint32_t snapshotRequest = 0;
    cModuleInfo* module = nullptr;
};

// What a module can dump of its own objects when a report asks.
class cIJBMemoryObjects {
public:
    virtual void DumpObjects(cIYXOStream& report) = 0;

protected:
    ~cIJBMemoryObjects() = default;
};

// A heap the caller lists in the summary beside the modules.
struct sJBMemoryExtraRow {
    const char* name = "";
    int32_t bytes = 0;
    int32_t count = 0;
    int32_t previousBytes = 0;
};

// The per-module record.
struct cModuleInfo {
    struct sCounters {
        int64_t currentBytes = 0;
        uint32_t highestRequest = 0;
        uint32_t frees = 0;
        uint32_t allocations = 0;
        uint64_t totalBytes = 0;
    };

    uint32_t index = 0;
    cJBString name;
    sCounters current;
    // The counters at the last report; while a report is written, the
    // change since then.
    sCounters snapshot;
    sCounters delta;
    bool trackStacks = false;
    bool resolveLines = false;
    cIJBMemoryObjects* objects = nullptr;
    int64_t baseline = 0;

    std::unordered_map<uint32_t, cAllocHolder*> byRequest;
    std::list<cAllocHolder> holders;
    std::unordered_multimap<uint64_t, cAllocHolder*> bySignature;
    uint32_t signatureBuckets = 1;
    struct sKeyCacheEntry {
        uint64_t signature = 0;
        cAllocHolder* holder = nullptr;
    };
    sKeyCacheEntry recent[16];
    uint32_t recentNewest = 0;
    cJBCriticalSection lock;

    // Current bytes with 36 bytes of bookkeeping per live allocation.
    int64_t FigureBytes() const;
    int64_t TrackingBytes() const;
};

// The ranking words and their bits.
enum : uint32_t {
    kMemoryRankCurrentBytes = 0x1,
    kMemoryRankTotalBytes = 0x2,
    kMemoryRankCurrentBytesDelta = 0x4,
    kMemoryRankTotalBytesDelta = 0x8,
    kMemoryRankCurrentCountDelta = 0x10,
    kMemoryRankTotalCountDelta = 0x20,
    kMemoryRankAll = 0x3F,
    kMemoryRankAppShift = 10,
    kMemoryRankAppAll = 0xFC00,
    kMemoryReportObjects = 0x10000,
};

// The writing side: merging sites by their filtered call stacks, ranking
// them and the texts of the report files.
class cJBMemoryReportWriter {
public:
    // Turns a return address into its frame text.
    typedef void (*tDescribe)(uintptr_t address, cJBString& out);

    static const char* Separator();
    // "%+16.5fMB" of the bytes in units of 2^20.
    static cJBString Megabytes(int64_t bytes);
    // The file-name word of a ranking kind; null for other kinds.
    static const char* KindWord(uint32_t kind);

    // Drops the frames whose lower-cased text matches one of the ignored
    // names (already lower-cased); keeps at most 47.
    static sJBCallStack FilterStack(const sJBCallStack& stack, const std::vector<cJBString>& ignored,
                                    tDescribe describe);
    // Sites with equal filtered stacks become one, in the order first met.
    static void MergeSites(const std::vector<cAllocHolder>& sites, const std::vector<cJBString>& ignored,
                           tDescribe describe, std::vector<cAllocHolder>& merged);
    // Descending by the kind's value; other kinds leave the order.
    static void SortSites(std::vector<cAllocHolder*>& sites, uint32_t kind);

    struct sListing {
        uint32_t kind = 1;
        int32_t minBytes = 0;
        int32_t minCount = 0;
        int32_t maxEntries = 0;
        bool thirdColumn = false;
        tDescribe describe = nullptr;
    };
    // Walks the sorted sites and writes each; stops at the first below the
    // minimum or once more than the maximum have been written.
    static void WriteListing(cIYXOStream& stream, const std::vector<cAllocHolder*>& sites, const sListing& listing,
                             bool detailed);
    // One module's file for one kind: "Module: ", the name, the separator,
    // the short listing and the detailed listing.
    static bool WriteKindFile(const cJBString& path, const char* moduleName,
                              const std::vector<cAllocHolder*>& sites, const sListing& listing);
    // The path of a kind's file beside the report path.
    static cJBString KindFilePath(const char* reportPath, const char* moduleName, bool appWide, uint32_t kind);
};

class cJBMemoryReport {
public:
    typedef uint32_t (*tCaptureStack)(uintptr_t* frames, uint32_t maximum, uint32_t skip);

    // Null capture and describe walk the process's own stack and describe its
    // frames as the exception report does; tests give scripted ones.
    explicit cJBMemoryReport(tCaptureStack capture = nullptr, cJBMemoryReportWriter::tDescribe describe = nullptr);
    cJBMemoryReport(const cJBMemoryReport&) = delete;
    cJBMemoryReport& operator=(const cJBMemoryReport&) = delete;
    virtual ~cJBMemoryReport();

    virtual bool RegisterModule(const char* name, uint32_t* outIndex, bool trackStacks, bool resolveLines,
                                uint32_t signatureBuckets, cIJBMemoryObjects* objects);
    virtual void OnAllocate(uint32_t index, uint32_t size, uint32_t requestNumber);
    virtual void OnFree(uint32_t index, uint32_t size, uint32_t requestNumber);
    // Words separated by ";" ("CAB", "TABD", "AppALL", "Objects", ...),
    // without regard to case; "NONE" clears what came before.
    virtual uint32_t ParseReportFlags(const char* text);
    // Writes MemoryReport<n>.txt and the ranking files beside the report
    // path; false when nothing was written.
    virtual bool WriteReport(const char* reportPath, uint32_t flags, const cJBString* filters, uint32_t filterCount,
                             int32_t minBytes, int32_t minCount, int32_t maxEntries, bool showLines,
                             sJBMemoryExtraRow* extraRows, uint32_t extraRowCount);
    virtual bool IsEnabled() const { return mEnabled; }
    virtual bool IsReporting() const { return mReporting; }
    virtual void Disable() { mEnabled = false; }
    // The current call stack, one frame text per line, without the first
    // skip frames and with at most maximum captured (48 kept).
    virtual void WriteCallStack(cIYXString& out, uint32_t skip, uint32_t maximum, bool resolveLines);

    uint32_t GetModuleCount() const { return static_cast<uint32_t>(mModules.size()); }
    const cModuleInfo* GetModule(uint32_t index) const;
    uint32_t GetReportNumber() const { return mReportNumber; }
    uint32_t GetFilterChangeCount() const { return mFilterChanges; }

private:
    cAllocHolder* FindOrMakeHolder(cModuleInfo& module, const sJBCallStack& stack);
    void TakeSnapshot(cModuleInfo& module);
    void MakeDeltas(cModuleInfo& module);
    bool WriteSummary(const cJBString& folder, const char* reportPath, uint32_t flags,
                      sJBMemoryExtraRow* extraRows, uint32_t extraRowCount);
    void WriteMachineMemory(cIYXOStream& stream);
    void WriteRankings(cIYXOStream& mainReport, const char* reportPath, uint32_t flags);
    std::vector<cAllocHolder> CopySites(cModuleInfo& module);

    bool mEnabled = true;
    bool mReporting = false;
    std::vector<cJBString> mFilters;
    uint32_t mFilterChanges = 0;
    cJBCriticalSection mLock;
    std::vector<std::unique_ptr<cModuleInfo>> mModules;
    std::unique_ptr<cJBProcessStackWalker> mWalker;
    const tCaptureStack mCapture;
    const cJBMemoryReportWriter::tDescribe mDescribe;
    uint32_t mReportNumber = 0;
    int32_t mMinBytes = 0;
    int32_t mMinCount = 0;
    int32_t mMaxEntries = 0;
    bool mShowLines = false;
};

// The program's memory report, looked up through its exported function;
// null when the program exports none.
cJBMemoryReport* JBGetMemoryReport();
