#include "YXFrame/Dranny/Diagnostics/YXMemoryReport.h"

#include "YXFrame/Dranny/Base/JBDirectory.h"
#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Dranny/Base/JBProcessMemoryInfo.h"
#include "YXFrame/Dranny/Base/JBTextStream.h"
#include "YXFrame/Dranny/Base/JBTextUtil.h"
#include "mac/include/Win32System.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

constexpr int64_t kBookkeepingPerAllocation = 36;
constexpr uint32_t kCaptureSkip = 8;
constexpr uint32_t kCaptureMaximum = 56;

bool Put(cIYXOStream& stream, const char* text)
{
    return stream.SetString(text);
}

JB_PRINTF_FORMAT(2, 3) bool PutFormatted(cIYXOStream& stream, const char* format, ...);
bool PutFormatted(cIYXOStream& stream, const char* format, ...)
{
    char text[2048];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    return stream.SetString(text);
}

void DescribeWithExceptionReport(uintptr_t address, cJBString& out)
{
    JBDescribeFrame(address, false, false, out);
}

uint64_t SignatureOf(const sJBCallStack& stack)
{
    uint64_t sum = 0;
    for (uint32_t index = 0; index < stack.count; ++index) {
        sum += stack.frames[index] / 4;
    }
    return sum;
}

int32_t Percent(int64_t value, int64_t total)
{
    return total == 0 ? 0 : static_cast<int32_t>(value * 100 / total);
}

// The module's own figure of the kind, the total a site's share is taken of.
int64_t ModuleTotalForKind(const cModuleInfo& module, uint32_t kind, bool reporting)
{
    const cModuleInfo::sCounters& delta = module.delta;
    const int64_t deltaLive = static_cast<int64_t>(delta.allocations) - delta.frees;
    switch (kind) {
    case 1:
        return module.FigureBytes();
    case 2:
        return static_cast<int64_t>(module.current.totalBytes);
    case 4:
    case 16:
        return reporting ? delta.currentBytes + kBookkeepingPerAllocation * deltaLive : 0;
    case 8:
    case 32:
        return reporting ? static_cast<int64_t>(delta.totalBytes) : 0;
    default:
        return 0;
    }
}

// The value a site is ranked and printed by.
int64_t SiteValue(const cAllocHolder& site, uint32_t kind)
{
    switch (kind) {
    case 1:
        return site.all.currentBytes + kBookkeepingPerAllocation * site.all.Live();
    case 2:
        return static_cast<int64_t>(site.all.totalBytes);
    case 4:
    case 16:
        return site.delta.currentBytes + kBookkeepingPerAllocation * site.delta.Live();
    case 8:
    case 32:
        return static_cast<int64_t>(site.delta.totalBytes);
    default:
        return 0;
    }
}

} // namespace

// ---- Statistics and stacks -----------------------------------------------------------------------

void sJBAllocStats::Merge(const sJBAllocStats& other)
{
    frees += other.frees;
    allocations += other.allocations;
    totalBytes += other.totalBytes;
    currentBytes += other.currentBytes;
    minBytes = std::min(minBytes, other.minBytes);
    maxBytes = std::max(maxBytes, other.maxBytes);
}

bool sJBCallStack::operator==(const sJBCallStack& other) const
{
    return count == other.count && std::memcmp(frames, other.frames, sizeof(frames[0]) * count) == 0;
}

int64_t cModuleInfo::FigureBytes() const
{
    const int64_t live = static_cast<int64_t>(current.allocations) - current.frees;
    return current.currentBytes + kBookkeepingPerAllocation * live;
}

int64_t cModuleInfo::TrackingBytes() const
{
    return 180 + 8 * static_cast<int64_t>(byRequest.size()) + 480 * static_cast<int64_t>(holders.size()) +
           8 * static_cast<int64_t>(bySignature.size());
}

// ---- Writer ---------------------------------------------------------------------------------------------

const char* cJBMemoryReportWriter::Separator()
{
    return "----------------------------------------------------------------------------\n";
}

cJBString cJBMemoryReportWriter::Megabytes(int64_t bytes)
{
    cJBString text;
    text.Sprintf("%+16.5fMB", static_cast<double>(bytes) / 1048576.0);
    return text;
}

const char* cJBMemoryReportWriter::KindWord(uint32_t kind)
{
    switch (kind) {
    case 1:
        return "CurrentAllocBytes";
    case 2:
        return "TotalAllocBytes";
    case 4:
        return "CurrentAllocByteDeltas";
    case 8:
        return "TotalAllocByteDeltas";
    case 16:
        return "CurrentAllocCountDeltas";
    case 32:
        return "TotalAllocCountDeltas";
    default:
        return nullptr;
    }
}

sJBCallStack cJBMemoryReportWriter::FilterStack(const sJBCallStack& stack, const std::vector<cJBString>& ignored,
                                                tDescribe describe)
{
    if (ignored.empty()) {
        return stack;
    }
    sJBCallStack filtered;
    cJBString text;
    for (uint32_t index = 0; index < stack.count && filtered.count < sJBCallStack::kMaxFrames - 1; ++index) {
        describe(stack.frames[index], text);
        text.MakeLower();
        bool dropped = false;
        for (const cJBString& name : ignored) {
            if (JBWildcardMatch(text.ToChar(), name.ToChar(), false)) {
                dropped = true;
                break;
            }
        }
        if (!dropped) {
            filtered.frames[filtered.count++] = stack.frames[index];
        }
    }
    return filtered;
}

void cJBMemoryReportWriter::MergeSites(const std::vector<cAllocHolder>& sites, const std::vector<cJBString>& ignored,
                                       tDescribe describe, std::vector<cAllocHolder>& merged)
{
    merged.clear();
    merged.reserve(sites.size());
    std::unordered_multimap<uint64_t, size_t> byStack;
    for (const cAllocHolder& site : sites) {
        const sJBCallStack filtered = FilterStack(site.stack, ignored, describe);
        const uint64_t key = SignatureOf(filtered);
        bool joined = false;
        const auto range = byStack.equal_range(key);
        for (auto entry = range.first; entry != range.second; ++entry) {
            cAllocHolder& target = merged[entry->second];
            if (target.stack == filtered) {
                target.all.Merge(site.all);
                target.delta.Merge(site.delta);
                joined = true;
                break;
            }
        }
        if (!joined) {
            cAllocHolder copy = site;
            copy.stack = filtered;
            merged.push_back(copy);
            byStack.emplace(key, merged.size() - 1);
        }
    }
}

void cJBMemoryReportWriter::SortSites(std::vector<cAllocHolder*>& sites, uint32_t kind)
{
    const auto byValue = [](auto value) {
        return [value](const cAllocHolder* a, const cAllocHolder* b) { return value(*a) > value(*b); };
    };
    switch (kind) {
    case 1:
        std::stable_sort(sites.begin(), sites.end(), byValue([](const cAllocHolder& s) { return s.all.currentBytes; }));
        break;
    case 2:
        std::stable_sort(sites.begin(), sites.end(), byValue([](const cAllocHolder& s) { return s.all.totalBytes; }));
        break;
    case 4:
        std::stable_sort(sites.begin(), sites.end(),
                         byValue([](const cAllocHolder& s) { return s.delta.currentBytes; }));
        break;
    case 8:
        std::stable_sort(sites.begin(), sites.end(), byValue([](const cAllocHolder& s) { return s.delta.totalBytes; }));
        break;
    case 16:
        // Ranked by the live allocations the count is compared with.
        std::stable_sort(sites.begin(), sites.end(), byValue([](const cAllocHolder& s) { return s.delta.Live(); }));
        break;
    case 32:
        std::stable_sort(sites.begin(), sites.end(),
                         byValue([](const cAllocHolder& s) { return s.delta.allocations; }));
        break;
    default:
        break;
    }
}

void cJBMemoryReportWriter::WriteListing(cIYXOStream& stream, const std::vector<cAllocHolder*>& sites,
                                         const sListing& listing, bool detailed)
{
    const uint32_t kind = listing.kind;
    const bool countKind = kind == 16 || kind == 32;
    int32_t listed = 0;
    for (const cAllocHolder* site : sites) {
        const sJBAllocStats& record = (kind == 1 || kind == 2) ? site->all : site->delta;
        const int64_t value = SiteValue(*site, kind);
        if (countKind) {
            const int64_t count = kind == 16 ? record.Live() : static_cast<int64_t>(record.allocations);
            if (count < listing.minCount) {
                break;
            }
        } else if (value < listing.minBytes) {
            break;
        }
        ++listed;
        const char* const moduleName = site->module ? site->module->name.ToChar() : "";
        if (detailed) {
            Put(stream, Separator());
        }
        PutFormatted(stream, " #%d %s", listed, moduleName);
        const int64_t total = site->module ? ModuleTotalForKind(*site->module, kind, true) : 0;
        const int32_t allocations = (kind == 2 || kind == 8) ? static_cast<int32_t>(record.allocations) : record.Live();
        PutFormatted(stream, "%s bytes (%d%% of total, %d allocations) allocated here:\n", Megabytes(value).ToChar(),
                     Percent(value, total), allocations);
        PutFormatted(stream, "id: %d, curBytes: %d, min/maxBytes: %d %d, curAlloc: %d, totAlloc: %d, totBytes: %d\n",
                     static_cast<int32_t>(record.id), record.currentBytes, static_cast<int32_t>(record.minBytes),
                     static_cast<int32_t>(record.maxBytes), record.Live(), static_cast<int32_t>(record.allocations),
                     static_cast<int32_t>(record.totalBytes & 0xFFFFFFFFu));
        if (detailed) {
            cJBString functions;
            cJBString files;
            cJBString rest;
            cJBString text;
            for (uint32_t index = 0; index < site->stack.count; ++index) {
                if (listing.describe) {
                    listing.describe(site->stack.frames[index], text);
                } else {
                    text.FromChar(nullptr);
                }
                // "file(line): function\nsource": the position, the function
                // and the source line go to three columns.
                const std::string whole(text.Data(), text.Strlen());
                const size_t mark = whole.find("):");
                std::string position = mark == std::string::npos ? std::string() : whole.substr(0, mark + 1);
                std::string after = mark == std::string::npos ? whole : whole.substr(mark + 2);
                const size_t lineEnd = after.find('\n');
                const std::string function = lineEnd == std::string::npos ? after : after.substr(0, lineEnd);
                const std::string source = lineEnd == std::string::npos ? std::string() : after.substr(lineEnd + 1);
                char number[8];
                snprintf(number, sizeof(number), "%2d ", static_cast<int32_t>(index));
                functions.Append(number).Append(position.c_str()).Append("\n");
                files.Append(number).Append(function.c_str()).Append("\n");
                rest.Append(number).Append(source.c_str()).Append("\n");
            }
            Put(stream, "\n");
            Put(stream, functions.ToChar());
            Put(stream, "\n");
            Put(stream, files.ToChar());
            Put(stream, "\n");
            const bool moduleAllows = site->module && site->module->resolveLines;
            if (listing.thirdColumn && moduleAllows) {
                Put(stream, rest.ToChar());
                Put(stream, "\n");
            }
        }
        if (listed > listing.maxEntries) {
            break;
        }
    }
}

cJBString cJBMemoryReportWriter::KindFilePath(const char* reportPath, const char* moduleName, bool appWide,
                                              uint32_t kind)
{
    cJBString drive;
    cJBString directory;
    cJBString name;
    cJBString extension;
    cJBFile::SplitPath(cJBString(reportPath), &drive, &directory, &name, &extension);
    name.Append("_").Append(moduleName).Append("_");
    if (appWide) {
        name.Append("App_");
    }
    name.Append(KindWord(kind) ? KindWord(kind) : "");
    cJBString path;
    cJBFile::MakePath(path, &drive, &directory, &name, &extension);
    return path;
}

bool cJBMemoryReportWriter::WriteKindFile(const cJBString& path, const char* moduleName,
                                          const std::vector<cAllocHolder*>& sites, const sListing& listing)
{
    cJBAutoRefCount<cJBOFStream> file(new cJBOFStream(path));
    if (file->HasError()) {
        return false;
    }
    Put(*file, "Module: ");
    Put(*file, moduleName);
    Put(*file, "\n");
    Put(*file, Separator());
    WriteListing(*file, sites, listing, false);
    WriteListing(*file, sites, listing, true);
    file->Flush();
    return !file->HasError();
}

// ---- The report ---------------------------------------------------------------------------------------

cJBMemoryReport::cJBMemoryReport(tCaptureStack capture, cJBMemoryReportWriter::tDescribe describe)
    : mWalker(new cJBProcessStackWalker()), mCapture(capture), mDescribe(describe)
{
}

cJBMemoryReport::~cJBMemoryReport() = default;

const cModuleInfo* cJBMemoryReport::GetModule(uint32_t index) const
{
    return index < mModules.size() ? mModules[index].get() : nullptr;
}

bool cJBMemoryReport::RegisterModule(const char* name, uint32_t* outIndex, bool trackStacks, bool resolveLines,
                                     uint32_t signatureBuckets, cIJBMemoryObjects* objects)
{
    cJBLock hold(&mLock);
    if (mModules.empty()) {
        mModules.reserve(30);
    }
    auto module = std::make_unique<cModuleInfo>();
    module->index = static_cast<uint32_t>(mModules.size());
    module->name = name ? name : "";
    module->trackStacks = trackStacks;
    module->resolveLines = resolveLines;
    module->signatureBuckets = signatureBuckets ? signatureBuckets : 1;
    module->bySignature.reserve(module->signatureBuckets);
    module->objects = objects;
    // What the process uses that no earlier module accounts for.
    int64_t accounted = 0;
    for (const auto& earlier : mModules) {
        accounted += earlier->FigureBytes() + earlier->baseline;
    }
    cJBProcessMemoryInfo memory;
    memory.Refresh();
    module->baseline = static_cast<int64_t>(memory.GetPrivateBytes()) - accounted;
    if (outIndex) {
        *outIndex = module->index;
    }
    mModules.push_back(std::move(module));
    return true;
}

cAllocHolder* cJBMemoryReport::FindOrMakeHolder(cModuleInfo& module, const sJBCallStack& stack)
{
    const uint64_t signature = SignatureOf(stack);
    // The most recent sites first: allocations repeat from the same place.
    for (uint32_t step = 0; step < 16; ++step) {
        const cModuleInfo::sKeyCacheEntry& entry = module.recent[(module.recentNewest + 16 - step) % 16];
        if (entry.holder && entry.signature == signature && entry.holder->stack == stack) {
            return entry.holder;
        }
    }
    const auto range = module.bySignature.equal_range(signature);
    for (auto entry = range.first; entry != range.second; ++entry) {
        if (entry->second->stack == stack) {
            return entry->second;
        }
    }
    module.holders.emplace_back();
    cAllocHolder* const holder = &module.holders.back();
    holder->stack = stack;
    holder->module = &module;
    holder->all.minBytes = UINT32_MAX;
    holder->delta.minBytes = UINT32_MAX;
    holder->snapshotRequest = module.snapshot.highestRequest + 1;
    module.bySignature.emplace(signature, holder);
    return holder;
}

void cJBMemoryReport::OnAllocate(uint32_t index, uint32_t size, uint32_t requestNumber)
{
    if (index >= mModules.size()) {
        return;
    }
    cModuleInfo& module = *mModules[index];
    module.current.highestRequest = std::max(module.current.highestRequest, requestNumber);
    module.current.currentBytes += size;
    module.current.totalBytes += size;
    ++module.current.allocations;
    if (!module.trackStacks) {
        return;
    }
    cJBLock hold(&module.lock);
    uintptr_t frames[kCaptureMaximum] = {};
    const uint32_t captured = mCapture ? mCapture(frames, kCaptureMaximum, kCaptureSkip)
                                       : mWalker->CaptureStack(frames, kCaptureMaximum, kCaptureSkip);
    sJBCallStack stack;
    stack.count = static_cast<uint8_t>(std::min<uint32_t>(captured, sJBCallStack::kMaxFrames));
    std::copy(frames, frames + stack.count, stack.frames);
    cAllocHolder* const holder = FindOrMakeHolder(module, stack);
    for (sJBAllocStats* stats : {&holder->all, &holder->delta}) {
        stats->id = std::max(stats->id, requestNumber);
        stats->minBytes = std::min(stats->minBytes, size);
        stats->maxBytes = std::max(stats->maxBytes, size);
        stats->totalBytes += size;
        stats->currentBytes += static_cast<int32_t>(size);
        ++stats->allocations;
    }
    if (module.recent[module.recentNewest].holder != holder) {
        module.recentNewest = (module.recentNewest + 1) % 16;
        module.recent[module.recentNewest] = {SignatureOf(stack), holder};
    }
    module.byRequest[requestNumber] = holder;
}

void cJBMemoryReport::OnFree(uint32_t index, uint32_t size, uint32_t requestNumber)
{
    if (index >= mModules.size()) {
        return;
    }
    cModuleInfo& module = *mModules[index];
    module.current.currentBytes -= size;
    ++module.current.frees;
    if (!module.trackStacks) {
        return;
    }
    cJBLock hold(&module.lock);
    const auto found = module.byRequest.find(requestNumber);
    if (found == module.byRequest.end()) {
        return;
    }
    cAllocHolder* const holder = found->second;
    // The site's own totals always see the release, or a site would keep
    // its old allocations forever; the change since the last report only
    // counts releases of what was allocated since then.
    holder->all.currentBytes -= static_cast<int32_t>(size);
    ++holder->all.frees;
    if (requestNumber >= holder->snapshotRequest) {
        holder->delta.currentBytes -= static_cast<int32_t>(size);
        ++holder->delta.frees;
    }
    module.byRequest.erase(found);
}

uint32_t cJBMemoryReport::ParseReportFlags(const char* text)
{
    static const struct {
        const char* word;
        uint32_t bits;
    } kWords[] = {
        {"CAB", 0x1},         {"TAB", 0x2},        {"CABD", 0x4},         {"TABD", 0x8},        {"CACD", 0x10},
        {"TACD", 0x20},       {"ALL", 0x3F},       {"AppCAB", 0x400},     {"AppTAB", 0x800},    {"AppCABD", 0x1000},
        {"AppTABD", 0x2000},  {"AppCACD", 0x4000}, {"AppTACD", 0x8000},   {"AppALL", 0xFC00},   {"Objects", 0x10000},
    };
    uint32_t flags = 0;
    cJBString rest(text ? text : "");
    cJBString word;
    while (rest.NextNonEmptyToken(';', word)) {
        if (strcasecmp(word.ToChar(), "NONE") == 0) {
            flags = 0;
            continue;
        }
        for (const auto& entry : kWords) {
            if (strcasecmp(word.ToChar(), entry.word) == 0) {
                flags |= entry.bits;
                break;
            }
        }
    }
    return flags;
}

void cJBMemoryReport::MakeDeltas(cModuleInfo& module)
{
    module.delta.currentBytes = module.current.currentBytes - module.snapshot.currentBytes;
    module.delta.highestRequest = module.current.highestRequest;
    module.delta.frees = module.current.frees - module.snapshot.frees;
    module.delta.allocations = module.current.allocations - module.snapshot.allocations;
    module.delta.totalBytes = module.current.totalBytes - module.snapshot.totalBytes;
}

void cJBMemoryReport::TakeSnapshot(cModuleInfo& module)
{
    module.snapshot = module.current;
    module.delta = cModuleInfo::sCounters();
    cJBLock hold(&module.lock);
    for (cAllocHolder& holder : module.holders) {
        holder.delta = sJBAllocStats();
        holder.delta.id = holder.all.id;
        holder.delta.minBytes = UINT32_MAX;
        holder.snapshotRequest = module.current.highestRequest + 1;
    }
}

std::vector<cAllocHolder> cJBMemoryReport::CopySites(cModuleInfo& module)
{
    cJBLock hold(&module.lock);
    return std::vector<cAllocHolder>(module.holders.begin(), module.holders.end());
}

bool cJBMemoryReport::WriteReport(const char* reportPath, uint32_t flags, const cJBString* filters,
                                  uint32_t filterCount, int32_t minBytes, int32_t minCount, int32_t maxEntries,
                                  bool showLines, sJBMemoryExtraRow* extraRows, uint32_t extraRowCount)
{
    if (!mEnabled || mReporting || !reportPath) {
        return false;
    }
    mReporting = true;
    cJBString folder;
    cJBFile::GetDirectory(cJBString(reportPath), folder);
    if (!folder.IsEmpty() && !cJBDirectory::EnsureExists(folder)) {
        // The flag must not stay set, or no report could be written again.
        mReporting = false;
        return false;
    }
    for (auto& module : mModules) {
        MakeDeltas(*module);
    }
    mMinBytes = minBytes;
    mMinCount = minCount;
    mMaxEntries = maxEntries;
    mShowLines = showLines;
    if (filters && filterCount > 0) {
        std::vector<cJBString> lowered(filters, filters + filterCount);
        for (cJBString& filter : lowered) {
            filter.MakeLower();
        }
        const bool same = lowered.size() == mFilters.size() &&
                          std::equal(lowered.begin(), lowered.end(), mFilters.begin(),
                                     [](const cJBString& a, const cJBString& b) { return a.IsEqual(b, true); });
        if (!same) {
            mFilters = lowered;
            ++mFilterChanges;
        }
    }
    const bool written = WriteSummary(folder, reportPath, flags, extraRows, extraRowCount);
    for (auto& module : mModules) {
        TakeSnapshot(*module);
    }
    mReporting = false;
    return written;
}

bool cJBMemoryReport::WriteSummary(const cJBString& folder, const char* reportPath, uint32_t flags,
                                   sJBMemoryExtraRow* extraRows, uint32_t extraRowCount)
{
    ++mReportNumber;
    cJBString name;
    name.Sprintf("%s%d", "MemoryReport", static_cast<int32_t>(mReportNumber));
    cJBString extension(".txt");
    cJBString path;
    cJBFile::MakePath(path, nullptr, &folder, &name, &extension);
    cJBAutoRefCount<cJBOFStream> report(new cJBOFStream(path));
    if (report->HasError()) {
        return false;
    }
    cIYXOStream& stream = *report;
    const char* const separator = cJBMemoryReportWriter::Separator();
    const auto mb = [](int64_t bytes) { return cJBMemoryReportWriter::Megabytes(bytes); };

    Put(stream, separator);
    Put(stream, "APP\n");
    Put(stream, separator);
    Put(stream, "Module                            Bytes         BytesDelta   Count   BytesAvg         BytesStart\n");
    Put(stream, separator);
    int64_t sumBytes = 0;
    int64_t sumDelta = 0;
    int64_t sumCount = 0;
    int64_t sumStart = 0;
    const auto row = [&](const char* rowName, int64_t bytes, int64_t delta, int32_t count, float average,
                         int64_t start) {
        PutFormatted(stream, "%-20.20s %s %s %7d %10.1f %s\n", rowName, mb(bytes).ToChar(), mb(delta).ToChar(), count,
                     static_cast<double>(average), mb(start).ToChar());
    };
    for (const auto& module : mModules) {
        const int32_t live = static_cast<int32_t>(module->current.allocations - module->current.frees);
        const int64_t bytes = module->FigureBytes();
        const int64_t snapshotLive =
            static_cast<int64_t>(module->snapshot.allocations) - static_cast<int64_t>(module->snapshot.frees);
        const int64_t delta =
            bytes - (module->snapshot.currentBytes + kBookkeepingPerAllocation * snapshotLive);
        const float average = live > 0 ? static_cast<float>(module->current.currentBytes) / live : 0.0f;
        const int64_t start = module->baseline + kBookkeepingPerAllocation * live;
        row(module->name.ToChar(), bytes, delta, live, average, start);
        sumBytes += bytes;
        sumDelta += delta;
        sumCount += live;
        sumStart += start;
    }
    for (uint32_t index = 0; extraRows && index < extraRowCount; ++index) {
        sJBMemoryExtraRow& extra = extraRows[index];
        const float average = extra.count > 0 ? static_cast<float>(extra.bytes) / extra.count : 0.0f;
        const int64_t delta = static_cast<int64_t>(extra.bytes) - extra.previousBytes;
        row(extra.name ? extra.name : "", extra.bytes, delta, extra.count, average, 0);
        sumBytes += extra.bytes;
        sumDelta += delta;
        sumCount += extra.count;
        extra.previousBytes = extra.bytes;
    }
    Put(stream, separator);
    row("Totals:", sumBytes, sumDelta, static_cast<int32_t>(sumCount), 0.0f, sumStart);
    Put(stream, separator);
    Put(stream, "Memory Allocation Deltas\n");
    Put(stream, separator);
    Put(stream, "Module                            Bytes         BytesDelta    Count\n");
    Put(stream, separator);
    for (const auto& module : mModules) {
        PutFormatted(stream, "%-20.20s %s %s %7d %7d\n", module->name.ToChar(),
                     mb(static_cast<int64_t>(module->current.totalBytes)).ToChar(),
                     mb(static_cast<int64_t>(module->delta.totalBytes)).ToChar(),
                     static_cast<int32_t>(module->current.allocations), static_cast<int32_t>(module->delta.allocations));
    }
    WriteMachineMemory(stream);
    WriteRankings(stream, reportPath, flags);
    if (flags & kMemoryReportObjects) {
        for (const auto& module : mModules) {
            if (module->objects) {
                module->objects->DumpObjects(stream);
            }
        }
    }
    stream.Flush();
    return !report->HasError();
}

void cJBMemoryReport::WriteMachineMemory(cIYXOStream& stream)
{
    const char* const separator = cJBMemoryReportWriter::Separator();
    const auto megabytes = [](double bytes) {
        cJBString text;
        text.Sprintf(" %16.5fMB", bytes / 1048576.0);
        return text;
    };
    Put(stream, separator);
    Put(stream, "MACHINE MEMORY\n");
    Put(stream, separator);
    int64_t tracking = 0;
    for (const auto& module : mModules) {
        cJBLock hold(&module->lock);
        tracking += module->TrackingBytes();
    }
    PutFormatted(stream, "%-20.20s %s (in Module %s)\n", "Debug Mem Used ",
                 megabytes(static_cast<double>(tracking)).ToChar(),
                 mModules.empty() ? "App" : mModules.front()->name.ToChar());
    // No symbol engine and no module enumeration exist here, so the symbol
    // and module memory lines, which are written only when not 0, never
    // appear.
    Put(stream, separator);
    cJBProcessMemoryInfo process;
    process.Refresh();
    PutFormatted(stream, "%-20.20s %s\n", "VMem Used", megabytes(process.GetPrivateBytes()).ToChar());
    PutFormatted(stream, "%-20.20s %s\n", "VMem Peak", megabytes(process.GetPeakPrivateBytes()).ToChar());
    PutFormatted(stream, "%-20.20s %16d\n", "VMem Page Faults", static_cast<int32_t>(process.GetPageFaults()));
    Put(stream, separator);
    MEMORYSTATUS status = {};
    status.dwLength = sizeof(status);
    GlobalMemoryStatus(&status);
    PutFormatted(stream, "%-20.20s %s\n", "PMem Used", megabytes(process.GetWorkingSet()).ToChar());
    PutFormatted(stream, "%-20.20s %s\n", "PMem Peak", megabytes(process.GetPeakWorkingSet()).ToChar());
    PutFormatted(stream, "%-20.20s %s\n", "PMem Remaining", megabytes(static_cast<double>(status.dwAvailPhys)).ToChar());
    PutFormatted(stream, "%-20.20s %s\n", "PMem Total", megabytes(static_cast<double>(status.dwTotalPhys)).ToChar());
}

void cJBMemoryReport::WriteRankings(cIYXOStream& mainReport, const char* reportPath, uint32_t flags)
{
    cJBMemoryReportWriter::sListing listing;
    listing.minBytes = mMinBytes;
    listing.minCount = mMinCount;
    listing.maxEntries = mMaxEntries;
    listing.thirdColumn = mShowLines;
    listing.describe = mDescribe ? mDescribe : &DescribeWithExceptionReport;

    // The merged sites of every tracking module, kept for the application-wide
    // rankings too.
    std::vector<std::vector<cAllocHolder>> mergedByModule(mModules.size());
    for (size_t index = 0; index < mModules.size(); ++index) {
        if (mModules[index]->trackStacks) {
            cJBMemoryReportWriter::MergeSites(CopySites(*mModules[index]), mFilters, listing.describe,
                                              mergedByModule[index]);
        }
    }
    for (uint32_t bit = 0; bit < 6; ++bit) {
        const uint32_t kind = 1u << bit;
        if (flags & kind) {
            for (size_t index = 0; index < mModules.size(); ++index) {
                if (!mModules[index]->trackStacks) {
                    continue;
                }
                std::vector<cAllocHolder*> sites;
                for (cAllocHolder& site : mergedByModule[index]) {
                    sites.push_back(&site);
                }
                {
                    cJBLock hold(&mLock);
                    cJBMemoryReportWriter::SortSites(sites, kind);
                }
                listing.kind = kind;
                const char* const moduleName = mModules[index]->name.ToChar();
                cJBMemoryReportWriter::WriteKindFile(
                    cJBMemoryReportWriter::KindFilePath(reportPath, moduleName, false, kind), moduleName, sites,
                    listing);
                if (kind == 1 && mMaxEntries > 0) {
                    Put(mainReport, "Module: ");
                    Put(mainReport, moduleName);
                    Put(mainReport, "\n");
                    Put(mainReport, cJBMemoryReportWriter::Separator());
                    cJBMemoryReportWriter::WriteListing(mainReport, sites, listing, false);
                }
            }
        }
        if ((flags & (kind << kMemoryRankAppShift)) && !mModules.empty()) {
            std::vector<cAllocHolder*> best;
            for (auto& merged : mergedByModule) {
                std::vector<cAllocHolder*> sites;
                for (cAllocHolder& site : merged) {
                    sites.push_back(&site);
                }
                cJBMemoryReportWriter::SortSites(sites, kind);
                const size_t keep = std::min(sites.size(), static_cast<size_t>(std::max(mMaxEntries, 0)));
                best.insert(best.end(), sites.begin(), sites.begin() + static_cast<ptrdiff_t>(keep));
            }
            cJBMemoryReportWriter::SortSites(best, kind);
            if (best.size() > static_cast<size_t>(std::max(mMaxEntries, 0))) {
                best.resize(static_cast<size_t>(std::max(mMaxEntries, 0)));
            }
            listing.kind = kind;
            const char* const firstName = mModules.front()->name.ToChar();
            cJBMemoryReportWriter::WriteKindFile(cJBMemoryReportWriter::KindFilePath(reportPath, firstName, true, kind),
                                                 firstName, best, listing);
        }
    }
}

void cJBMemoryReport::WriteCallStack(cIYXString& out, uint32_t skip, uint32_t maximum, bool resolveLines)
{
    out.FromChar(nullptr);
    std::vector<uintptr_t> frames(maximum > 0 ? maximum : 1);
    // One more to skip for this function's own frame.
    const uint32_t captured = mCapture ? mCapture(frames.data(), maximum, skip + 1)
                                       : mWalker->CaptureStack(frames.data(), maximum, skip + 1);
    const uint32_t kept = std::min<uint32_t>(captured, sJBCallStack::kMaxFrames);
    cJBString text;
    for (uint32_t index = 0; index < kept; ++index) {
        if (mDescribe) {
            mDescribe(frames[index], text);
        } else {
            JBDescribeFrame(frames[index], false, resolveLines, text);
        }
        out.Append(text);
        out.Append("\n");
    }
}

cJBMemoryReport* JBGetMemoryReport()
{
    typedef cJBMemoryReport* (*tGetMemoryReport)();
    const FARPROC found = GetProcAddress(GetModuleHandleA(nullptr), "__export__GetMemoryReport");
    if (!found) {
        return nullptr;
    }
    // Through the generic function type: the export has the getter's own
    // signature.
    return reinterpret_cast<tGetMemoryReport>(reinterpret_cast<void (*)()>(found))();
}
