// The main of the replay programs: feeds a fuzz target every input file it
// is given, as libFuzzer would, so a build without libFuzzer (the test
// build) runs the target over its seed corpus and saved crash inputs.
//
// Usage: NAMEReplay PATH...   A folder stands for the files in it (names
// that begin with "." left out), in name order; a path that does not exist
// stands for nothing, so a target without saved crash inputs needs no
// folder for them. Fails when no input was found at all.

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

void CollectInputs(const std::string& path, std::vector<std::string>& inputs)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        return;
    }
    if (!S_ISDIR(status.st_mode)) {
        inputs.push_back(path);
        return;
    }
    std::vector<std::string> names;
    if (DIR* const dir = opendir(path.c_str())) {
        while (const dirent* const entry = readdir(dir)) {
            if (entry->d_name[0] != '.') {
                names.push_back(entry->d_name);
            }
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        inputs.push_back(path + "/" + name);
    }
}

bool ReadInput(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::FILE* const file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return false;
    }
    bytes.clear();
    uint8_t chunk[65536];
    size_t count = 0;
    while ((count = std::fread(chunk, 1, sizeof(chunk), file)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + count);
    }
    const bool read = !std::ferror(file);
    std::fclose(file);
    return read;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> inputs;
    for (int index = 1; index < argc; ++index) {
        CollectInputs(argv[index], inputs);
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "no inputs found\n");
        return 1;
    }
    std::vector<uint8_t> bytes;
    for (const std::string& input : inputs) {
        if (!ReadInput(input, bytes)) {
            std::fprintf(stderr, "%s: cannot be read\n", input.c_str());
            return 1;
        }
        // Printed first, so a crash names the input that caused it.
        std::fprintf(stderr, "%s\n", input.c_str());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    std::fprintf(stderr, "%zu inputs ran\n", inputs.size());
    return 0;
}
