#pragma once

// What the program asks about the machine and the process.

#include <cstdint>
#include <string>
#include <vector>

namespace nPlatform {

// The machine's host name; false when it cannot be read.
bool ComputerName(std::string& name);

// The user's login name (the password database, else $USER); false when
// there is none.
bool UserShortName(std::string& name);

// The size of the physical memory in bytes.
uint64_t PhysicalMemoryBytes();

// Physical memory plus swap space, in bytes: what programs may use in all.
uint64_t LogicalMemoryBytes();

// The number of processors online.
uint32_t ProcessorCount();

// The processor clock in MHz (the fastest processor listed by the kernel);
// 0 when it cannot be found.
uint32_t ProcessorMHz();

// The processor clock as the machine describes its processors one by one:
// the "cpu MHz" of /proc/cpuinfo with the processor listed last winning,
// else the cpufreq limit of the first processor. False when neither can be
// read.
bool ReadProcessorClockMHz(uint32_t* megahertz);

// The bytes free for an unprivileged user on the volume that holds path,
// computed in 64 bits so large volumes do not wrap. False when the volume
// cannot be queried. A test may put its own answer in place.
bool FreeBytesOnVolume(const std::string& path, uint64_t& bytes);

// The id of this process.
uint32_t ProcessId();

// Fills 16 bytes with a new random (version 4) UUID in its text order; false
// when the system has no random source to offer.
bool NewUUID(uint8_t bytes[16]);

// The address of a function or variable of that name in the program or in a
// library it has loaded, or null.
void* FindLoadedSymbol(const char* name);

// The creator signatures of the running applications, one per process.
// Linux processes carry none, so the list is empty unless a test has put
// one in place.
std::vector<uint32_t> RunningProcessCreators();
// Makes RunningProcessCreators answer the list; null goes back to the
// system's answer.
void SetRunningProcessCreatorsForTesting(const std::vector<uint32_t>* creators);

// Ends the process at once and abnormally: no exit code, no clean-up.
[[noreturn]] void AbortProcess();

} // namespace nPlatform
