#include "mac/shell/tests/ShellTestSupport.h"

#include "mac/include/MacShellServices.h"
#include "platform/PlatformAlert.h"
#include "platform/PlatformPropertyList.h"
#include "testsupport/QmTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>

#include <sys/wait.h>
#include <unistd.h>

namespace nShellTest {

namespace {

int gReportFd = -1;

// The alert texts: the message names the key, the explanation shows the
// arguments in the form each key is given them.
const std::map<std::string, std::string> kAlertArgumentFormats = {
    {"kErrFatalErrorNotCaught", ""},
    {"kErrInsufficientCPU", "%s"},
    {"kErrInsufficientCPUSpeed", "%d"},
    {"kErrInsufficientSystemVersion", "%s"},
    {"kErrNeedQuickTime", "%s"},
    {"kErrInsufficientHDSpace", "%.1f"},
    {"kErrGameDataMissing", ""},
    {"kErrNoExpansionPacks", ""},
    {"kErrDataInvalid", ""},
    {"kErrResNotFound", ""},
    {"kErrOldApplication", ""},
    {"kErrWrongDataVersion", "%s|%s"},
    {"kErrUserDataCopyFailed", ""},
    {"JapaneseInputWarning", ""},
};

void WriteLine(const std::string& line)
{
    if (gReportFd < 0)
        return;
    const std::string text = line + "\n";
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = write(gReportFd, text.data() + written, text.size() - written);
        if (count <= 0)
            return;
        written += static_cast<size_t>(count);
    }
}

} // namespace

void WriteTextFile(const std::string& path, const std::string& text)
{
    const size_t slash = path.find_last_of('/');
    if (slash != std::string::npos)
        nPlatform::MakeFolderPath(path.substr(0, slash));
    std::ofstream file(path, std::ios::binary);
    file << text;
}

void WriteInfoPlist(const std::string& path, const std::vector<std::pair<std::string, std::string>>& strings,
                    const std::vector<std::pair<std::string, long long>>& numbers)
{
    nPlatform::PropertyValue::Dictionary entries;
    for (const auto& entry : strings)
        entries[entry.first] = nPlatform::PropertyValue::MakeString(entry.second);
    for (const auto& entry : numbers)
        entries[entry.first] = nPlatform::PropertyValue::MakeInteger(entry.second);
    std::string xml;
    nPlatform::WritePropertyList(*nPlatform::PropertyValue::MakeDictionary(entries), xml);
    WriteTextFile(path, xml);
}

std::string ScratchIdentifier(const std::string& root)
{
    return "Quillmoor." + root.substr(root.find_last_of('/') + 1);
}

std::string MakeScratchInstall(const std::string& versionLine, const std::string& language)
{
    const std::string root = nQmTest::MakeTempFolder("install");
    WriteInfoPlist(root + "/data/Info.plist",
                   {{"CFBundleIdentifier", ScratchIdentifier(root)}, {"CFBundleName", "Quillmoor"}},
                   {{"QVProductIndex", 0}, {"PelkinBuildNumber", 4321}});
    nPlatform::PropertyValue::Dictionary strings;
    strings["LANGUAGE"] = nPlatform::PropertyValue::MakeString(language);
    strings["CPU603"] = nPlatform::PropertyValue::MakeString("the slowest processor");
    for (const auto& alert : kAlertArgumentFormats) {
        strings[alert.first + "_err"] = nPlatform::PropertyValue::MakeString(alert.first);
        strings[alert.first + "_explain"] = nPlatform::PropertyValue::MakeString(alert.second);
    }
    std::string xml;
    nPlatform::WritePropertyList(*nPlatform::PropertyValue::MakeDictionary(strings), xml);
    WriteTextFile(root + "/data/Strings/Mirls2.plist", xml);
    WriteTextFile(root + "/QVData/Sys/Version.sig", versionLine);
    return root;
}

bool sChildOutcome::Has(const std::string& line) const
{
    for (const std::string& entry : lines) {
        if (entry == line)
            return true;
    }
    return false;
}

std::string sChildOutcome::Joined() const
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

void Report(const std::string& line)
{
    WriteLine(line);
}

sChildOutcome RunInChild(const std::string& root, const std::function<void()>& body)
{
    sChildOutcome outcome;
    int channel[2];
    if (pipe(channel) != 0)
        return outcome;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return outcome;
    if (child == 0) {
        close(channel[0]);
        gReportFd = channel[1];
        const std::string home = root + "/home";
        setenv("QUILLMOOR_DATA_DIR", (root + "/data").c_str(), 1);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
        setenv("XDG_STATE_HOME", (home + "/.local/state").c_str(), 1);
        setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        nPlatform::SetAlertHook(
            [](nPlatform::AlertKind kind, const std::string& message, const std::string& explanation) {
                WriteLine(std::string(kind == nPlatform::AlertKind::kStop ? "stop: " : "caution: ") + message +
                          (explanation.empty() ? "" : " " + explanation));
            });
        // The alert texts come from the install's string table, as the
        // start-up installs it.
        AddStringTable("Mirls2");
        body();
        WriteLine("returned");
        _exit(0);
    }
    close(channel[1]);
    std::string received;
    char buffer[512];
    for (;;) {
        const ssize_t count = read(channel[0], buffer, sizeof buffer);
        if (count <= 0)
            break;
        received.append(buffer, static_cast<size_t>(count));
    }
    close(channel[0]);
    int status = 0;
    if (waitpid(child, &status, 0) == child && WIFEXITED(status))
        outcome.exitStatus = WEXITSTATUS(status);
    size_t start = 0;
    while (start < received.size()) {
        const size_t end = received.find('\n', start);
        const std::string line = received.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (line == "returned")
            outcome.returned = true;
        else
            outcome.lines.push_back(line);
        start = end == std::string::npos ? received.size() : end + 1;
    }
    return outcome;
}

} // namespace nShellTest
