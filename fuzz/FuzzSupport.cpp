#include "fuzz/FuzzSupport.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace nFuzz {

namespace {

void RemoveScratchFolder()
{
    ClearScratchFolder();
    rmdir(ScratchFolder().c_str());
}

std::string MakeScratchFolder()
{
    const char* const base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/quillmoor-fuzz-XXXXXX";
    Require(mkdtemp(&pattern[0]) != nullptr, "a scratch folder can be made");
    return pattern;
}

} // namespace

const std::string& ScratchFolder()
{
    // Never destroyed: the removal at exit still needs the name.
    static const std::string* const folder = [] {
        const std::string* const made = new std::string(MakeScratchFolder());
        std::atexit(&RemoveScratchFolder);
        return made;
    }();
    return *folder;
}

tBytes ReadWholeFile(const std::string& path)
{
    tBytes bytes;
    std::FILE* const file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return bytes;
    }
    uint8_t chunk[65536];
    size_t count = 0;
    while ((count = std::fread(chunk, 1, sizeof(chunk), file)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + count);
    }
    std::fclose(file);
    return bytes;
}

bool WriteWholeFile(const std::string& path, const uint8_t* bytes, size_t size)
{
    std::FILE* const file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return false;
    }
    const bool written = size == 0 || std::fwrite(bytes, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

void ClearScratchFolder()
{
    const std::string& folder = ScratchFolder();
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

void Require(bool holds, const char* what)
{
    if (holds) {
        return;
    }
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

uint8_t cInputReader::TakeByte()
{
    return mPosition < mSize ? mBytes[mPosition++] : 0;
}

tBytes cInputReader::TakeBytes(size_t count)
{
    const size_t taken = std::min(count, Remaining());
    tBytes bytes(mBytes + mPosition, mBytes + mPosition + taken);
    mPosition += taken;
    return bytes;
}

tBytes cInputReader::TakeRest()
{
    return TakeBytes(Remaining());
}

} // namespace nFuzz
