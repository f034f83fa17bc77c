#pragma once

// What the shell makes sure of before the game starts: that the machine can
// run it, that the game data sits beside the program with the version this
// build expects, and that the installed products are recorded in the
// emulated registry the way the installer would have recorded them. Every
// failing check ends the process through a fatal alert; a slow processor
// only warns.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Mirls2 {

// One installed product.
struct EPInfo {
    int32_t productIndex = -1;
    int32_t buildNumber = -1;
    std::string folder;
    // The item in the folder that describes the product: a bundle folder's
    // name or "Info.plist".
    std::string describingItem;
    // The first line of the product's version file.
    std::string dataVersion;
};

} // namespace Mirls2

// One entry of the product table.
struct sShellProduct {
    const char* title;
    const char* executable;
    const char* requiredDataVersion;
};
// The product of the index, or null outside the table.
const sShellProduct* ShellProduct(int32_t productIndex);

// What the checks found out, kept for the rest of the program.
struct sShellMachineFacts {
    // The system version as 'sysv' gives it (0x1040 for 10.4.0), and packed
    // (0x100400).
    int32_t systemVersion = 0;
    uint32_t packedSystemVersion = 0;
    uint32_t processorMHz = 0;
    // The program's build number from its information file.
    int32_t buildNumber = 0;
};
const sShellMachineFacts& ShellMachineFacts();

// The program's bundle (its data folder) and the folder that holds it.
std::string ShellBundlePath();
std::string ShellInstallFolder();

// Makes the install folder the current directory.
void SetInstallFolderAsCurrent();
// Processor type and speed, system version, media support, free space on
// the install volume, and the build number.
void CheckSystemRequirements();
// The game data, its version, newer expansions, and the products' registry
// entries (rebuilt on every start).
void CheckInstallation();
// The processor clock: the machine's description, else the system's answer.
uint32_t GetProcessorMHz();

// The system version packed as major / 10 << 20 | major % 10 << 16 | ...,
// from its three parts.
uint32_t PackSystemVersion(int32_t major, int32_t minor, int32_t fix);
// "10.3.9" for 0x100309; "10.4" for 0x100400. buffer holds at least 16
// bytes.
void FormatVersion(uint32_t value, char* buffer);
// "6.0" for 0x06000000; a third part only when bits 16-19 are non-zero.
void FormatQuickTimeVersion(uint32_t value, char* buffer);

// Describes a product folder: the sub-folder whose information file carries
// this program's bundle identifier with the greatest product index (then
// build number), else the folder's own "Info.plist" with a product index.
// False when neither describes it.
bool DescribeProductFolder(const std::string& folder, Mirls2::EPInfo& info);
// Reads the first line of "<folder>/QVData/Sys/Version.sig" into the data
// version; false when the file does not open or the line, without its
// trailing white space, is shorter than two characters.
bool ReadProductVersionFile(Mirls2::EPInfo& info);
// The version in the first line of a version file's bytes, read the same
// way.
bool ParseProductVersionLine(const char* bytes, size_t size, std::string& version);
// Writes the product's App Paths record and its product key.
void RegisterProduct(const Mirls2::EPInfo& info);
