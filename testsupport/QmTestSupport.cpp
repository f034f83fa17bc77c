#include "testsupport/QmTestSupport.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace nQmTest {

namespace {

std::string gSandbox;

std::string MakeFolderOrThrow(const std::string& path)
{
    if (mkdir(path.c_str(), 0700) != 0)
        throw std::runtime_error("cannot create test folder " + path);
    return path;
}

} // namespace

void InitSandbox()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quillmoor-test-XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create the test sandbox");
    gSandbox = pattern;

    const std::string home = MakeFolderOrThrow(gSandbox + "/home");
    setenv("HOME", home.c_str(), 1);
    const struct { const char* variable; const char* folder; } folders[] = {
        {"XDG_DATA_HOME", "/home/.local/share"},
        {"XDG_STATE_HOME", "/home/.local/state"},
        {"XDG_CONFIG_HOME", "/home/.config"},
        {"XDG_CACHE_HOME", "/home/.cache"},
        {"TMPDIR", "/tmp"},
    };
    MakeFolderOrThrow(gSandbox + "/home/.local");
    for (const auto& entry : folders) {
        const std::string path = MakeFolderOrThrow(gSandbox + entry.folder);
        setenv(entry.variable, path.c_str(), 1);
    }
}

const std::string& SandboxFolder()
{
    return gSandbox;
}

std::string MakeTempFolder(const std::string& hint)
{
    static std::atomic<unsigned> next{0};
    return MakeFolderOrThrow(gSandbox + "/tmp/" + hint + std::to_string(next++));
}

void RemoveSandbox()
{
    if (gSandbox.empty() || std::getenv("QM_KEEP_TEST_FILES"))
        return;
    std::error_code ignored; // a folder left behind is harmless; the result stands
    std::filesystem::remove_all(gSandbox, ignored);
}

} // namespace nQmTest
