#pragma once

// Scratch installs and child processes for the shell's tests. The checks end
// the process through their alerts, so each start-up runs in a forked child
// that reports what it saw through a pipe.

#include <functional>
#include <string>
#include <vector>

namespace nShellTest {

// A scratch install: "<root>/data" (the bundle: its information file and a
// string table whose alert texts are "<key>" and the arguments) beside
// "<root>/QVData" with the version line. Answers the root.
std::string MakeScratchInstall(const std::string& versionLine = "Code CL62820 Data CL62820\r\n",
                               const std::string& language = "English");

// The bundle identifier of the scratch install: its own, so that its
// preferences and registry are its own even in a child of a process that has
// read others.
std::string ScratchIdentifier(const std::string& root);

// Writes a text file, making the folders above it.
void WriteTextFile(const std::string& path, const std::string& text);
// Writes a property list of string and integer values.
void WriteInfoPlist(const std::string& path, const std::vector<std::pair<std::string, std::string>>& strings,
                    const std::vector<std::pair<std::string, long long>>& numbers);

struct sChildOutcome {
    // The exit status, or -1 when the child did not exit normally.
    int exitStatus = -1;
    // Every alert shown, as "stop: <message> <explanation>" or
    // "caution: ...", and every line the child reported, in order.
    std::vector<std::string> lines;
    // Whether the body returned (rather than ending the process).
    bool returned = false;

    bool Has(const std::string& line) const;
    std::string Joined() const;
};

// Runs body in a forked child whose data folder is root's "data" and whose
// HOME and XDG folders lie below "<root>/home". The child answers alerts
// itself (nothing is shown) and may report lines with Report.
sChildOutcome RunInChild(const std::string& root, const std::function<void()>& body);
void Report(const std::string& line);

} // namespace nShellTest
