// Opening a package of 100,000 small records, finding records in it by key
// and reading all of them, each measured against its floor in the same
// iterations: reading the file's bytes into memory for opening and reading,
// a std::unordered_map of the same keys for finding. The counter "ratio" is
// the package's time over the floor's.

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Persist/YXPersistDBPFSegment.h"
#include "YXFrame/Persist/YXPersistResourceManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

typedef std::vector<uint8_t> tBytes;
typedef std::chrono::steady_clock tClock;

constexpr uint32_t kRecordCount = 100000;

struct sKeyHash {
    size_t operator()(const cYXPersistResourceKey& key) const
    {
        uint64_t hash = key.mType;
        hash = hash * 0x9E3779B97F4A7C15ull ^ key.mGroup;
        hash = hash * 0x9E3779B97F4A7C15ull ^ key.mInstance;
        hash = hash * 0x9E3779B97F4A7C15ull ^ key.mInstanceHigh;
        return size_t(hash ^ (hash >> 29));
    }
};

// A package written once per run by the package segment itself, removed at
// exit. Records are 24 to 280 bytes of text-like data, so most are stored
// compressed, as the game's small resources are.
class cBenchPackage {
public:
    cBenchPackage()
    {
        const char* const folder = std::getenv("TMPDIR");
        std::string pattern = std::string(folder && *folder ? folder : "/tmp") + "/qm-package-bench-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (mkdtemp(name.data()) == nullptr) {
            return;
        }
        mFolder = name.data();
        mPath = mFolder + "/bench.package";

        uint32_t state = 777;
        auto next = [&state] {
            state = state * 1664525u + 1013904223u;
            return state >> 8;
        };
        const char* const words[] = {"wall ", "door ", "chair ", "table ", "lamp ", "rug ", "sofa ", "bed "};
        for (uint32_t instance = 0; instance < kRecordCount; ++instance) {
            mKeys.emplace_back(0x1000 + next() % 16, 0x7F000000u + next() % 64, instance, 0);
        }
        cYXDBSegmentPackedFile* const package = OpenSegment(true);
        for (const cYXPersistResourceKey& key : mKeys) {
            std::string text;
            const uint32_t length = 24 + next() % 256;
            while (text.size() < length) {
                text += words[next() % 8];
            }
            text.resize(length);
            package->WriteRecord(key, text.data(), uint32_t(text.size()));
        }
        mWritten = package->Close();
        package->Release();

        // Lookups come in an order unrelated to the index's.
        for (size_t at = mKeys.size(); at > 1; --at) {
            std::swap(mKeys[at - 1], mKeys[next() % at]);
        }
    }

    ~cBenchPackage()
    {
        if (!mFolder.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(mFolder, ignored);
        }
    }

    bool IsReady() const { return mWritten; }
    const std::vector<cYXPersistResourceKey>& Keys() const { return mKeys; }

    // A new segment on the package, opened; one reference.
    cYXDBSegmentPackedFile* OpenSegment(bool write) const
    {
        cYXDBSegmentPackedFile* const package = new cYXDBSegmentPackedFile();
        package->AddRef();
        package->Init();
        package->SetPath(cJBString(mPath.c_str()));
        if (!package->Open(true, write)) {
            package->Release();
            return nullptr;
        }
        return package;
    }

    // The floor of opening: the file's bytes in memory, in one read.
    tBytes ReadFileBytes() const
    {
        std::ifstream stream(mPath, std::ios::binary | std::ios::ate);
        tBytes bytes(size_t(stream.tellg()));
        stream.seekg(0);
        stream.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
        return bytes;
    }

private:
    std::string mFolder;
    std::string mPath;
    std::vector<cYXPersistResourceKey> mKeys;
    bool mWritten = false;
};

const cBenchPackage& BenchPackage()
{
    static const cBenchPackage package;
    return package;
}

double SecondsSince(tClock::time_point start)
{
    return std::chrono::duration<double>(tClock::now() - start).count();
}

// Times the floor beside the measured work, outside the benchmark's own
// clock, and reports the ratio of the two.
class cFloorTimer {
public:
    template <class Work>
    void Measure(benchmark::State& state, Work work)
    {
        state.PauseTiming();
        const tClock::time_point start = tClock::now();
        work();
        mFloorSeconds += SecondsSince(start);
        state.ResumeTiming();
    }

    void AddMeasured(double seconds) { mMeasuredSeconds += seconds; }

    void Report(benchmark::State& state) const
    {
        if (mFloorSeconds > 0) {
            state.counters["ratio"] = mMeasuredSeconds / mFloorSeconds;
        }
    }

private:
    double mFloorSeconds = 0;
    double mMeasuredSeconds = 0;
};

void PackageOpenAndIndex(benchmark::State& state)
{
    const cBenchPackage& bench = BenchPackage();
    if (!bench.IsReady()) {
        state.SkipWithError("the package could not be written");
        return;
    }
    cFloorTimer floor;
    for (auto _ : state) {
        const tClock::time_point start = tClock::now();
        cYXDBSegmentPackedFile* const package = bench.OpenSegment(false);
        if (!package || package->GetRecordCount(nullptr) < kRecordCount) {
            state.SkipWithError("the package could not be opened");
            return;
        }
        package->Release();
        floor.AddMeasured(SecondsSince(start));
        floor.Measure(state, [&bench] { benchmark::DoNotOptimize(bench.ReadFileBytes().data()); });
    }
    floor.Report(state);
}
BENCHMARK(PackageOpenAndIndex)->Unit(benchmark::kMillisecond);

// Every key once, in shuffled order, through the segment or through the
// resource manager holding it, against an unordered_map of the same keys.
void PackageFindByKey(benchmark::State& state)
{
    const cBenchPackage& bench = BenchPackage();
    cYXDBSegmentPackedFile* const package = bench.IsReady() ? bench.OpenSegment(false) : nullptr;
    if (!package) {
        state.SkipWithError("the package could not be opened");
        return;
    }
    const bool throughManager = state.range(0) != 0;
    cYXPersistResourceManager* const manager = new cYXPersistResourceManager();
    manager->AddRef();
    manager->RegisterDBSegment(package);
    std::unordered_map<cYXPersistResourceKey, uint32_t, sKeyHash> map;
    for (const cYXPersistResourceKey& key : bench.Keys()) {
        map.emplace(key, key.mInstance);
    }

    cFloorTimer floor;
    for (auto _ : state) {
        const tClock::time_point start = tClock::now();
        uint32_t found = 0;
        for (const cYXPersistResourceKey& key : bench.Keys()) {
            if (throughManager) {
                cIYXPersistDBSegment* segment = nullptr;
                if (manager->FindDBSegment(key, &segment)) {
                    segment->Release();
                    ++found;
                }
            } else if (package->HasRecord(key)) {
                ++found;
            }
        }
        floor.AddMeasured(SecondsSince(start));
        if (found != kRecordCount) {
            state.SkipWithError("a key was not found");
            break;
        }
        floor.Measure(state, [&] {
            uint32_t mapped = 0;
            for (const cYXPersistResourceKey& key : bench.Keys()) {
                mapped += map.find(key) != map.end();
            }
            benchmark::DoNotOptimize(mapped);
        });
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRecordCount);
    floor.Report(state);
    manager->Shutdown();
    manager->Release();
    package->Release();
}
BENCHMARK(PackageFindByKey)->Arg(0)->Arg(1)->ArgName("manager")->Unit(benchmark::kMillisecond);

// Every record read whole, in shuffled order, against reading the file.
void PackageReadEveryRecord(benchmark::State& state)
{
    const cBenchPackage& bench = BenchPackage();
    cYXDBSegmentPackedFile* const package = bench.IsReady() ? bench.OpenSegment(false) : nullptr;
    if (!package) {
        state.SkipWithError("the package could not be opened");
        return;
    }
    cFloorTimer floor;
    tBytes buffer(4096);
    for (auto _ : state) {
        const tClock::time_point start = tClock::now();
        uint64_t bytes = 0;
        for (const cYXPersistResourceKey& key : bench.Keys()) {
            uint32_t size = uint32_t(buffer.size());
            bytes += package->ReadRecord(key, buffer.data(), size);
        }
        floor.AddMeasured(SecondsSince(start));
        if (bytes == 0) {
            state.SkipWithError("no record could be read");
            break;
        }
        floor.Measure(state, [&bench] { benchmark::DoNotOptimize(bench.ReadFileBytes().data()); });
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRecordCount);
    floor.Report(state);
    package->Release();
}
BENCHMARK(PackageReadEveryRecord)->Unit(benchmark::kMillisecond);

} // namespace
