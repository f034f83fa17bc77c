// Cache indexes from any bytes, in a cache folder that holds a few cache
// files and sits beside a file of its own: the cache starts, serves what the
// index names, and writes its index at shutdown, and a second start reads
// that index. No file outside the cache folder is ever deleted.

#include "YXFrame/Net/JBNetwork/JBNetClock.h"
#include "YXFrame/Net/JBNetwork/NetworkFileCache.h"

#include "fuzz/FuzzSupport.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

using nFuzz::Require;

namespace {

class cFixedClock : public cJBNetClock {
public:
    uint32_t SecondsSince1970() override { return 1700000000; }
};

void EmptyFolder(const std::string& folder)
{
    DIR* const dir = opendir(folder.c_str());
    if (!dir) {
        return;
    }
    std::vector<std::string> names;
    while (const dirent* const entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    closedir(dir);
    for (const std::string& name : names) {
        unlink((folder + "/" + name).c_str());
    }
}

bool Exists(const std::string& path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0;
}

const char kFileText[] = "cached bytes";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::ClearScratchFolder();
    const std::string folder = nFuzz::ScratchFolder() + "/cache";
    EmptyFolder(folder);
    mkdir(folder.c_str(), 0777);
    const std::string outside = nFuzz::ScratchFolder() + "/outside.txt";
    const auto* const fileBytes = reinterpret_cast<const uint8_t*>(kFileText);
    Require(nFuzz::WriteWholeFile(outside, fileBytes, sizeof(kFileText) - 1), "a file beside the folder");
    for (const char* name : {"1.cache", "2.png.cache", "3.cache"}) {
        Require(nFuzz::WriteWholeFile(folder + "/" + name, fileBytes, sizeof(kFileText) - 1), "a cache file");
    }
    Require(nFuzz::WriteWholeFile(folder + "/FileCache.ini", data, size), "the input can be written");
    cFixedClock clock;

    for (int run = 0; run < 2; ++run) {
        NetworkFileCache cache;
        cache.SetClock(&clock);
        Require(cache.SetDirectory(cJBString(folder.c_str())), "the folder is taken");
        cache.Init();
        for (const char* key : {"http://h/1", "http://h/2.png", "http://h/q?a=1,2"}) {
            NetworkFileCacheBuffer* buffer = nullptr;
            if (cache.GetData(cJBString(key), &buffer)) {
                buffer->Release();
            }
            cache.IsCached(cJBString(key));
        }
        cache.Shutdown();
        Require(Exists(outside), "nothing outside the cache folder is deleted");
    }

    EmptyFolder(folder);
    rmdir(folder.c_str());
    return 0;
}
