#pragma once

// What the fuzz targets share: a scratch folder for the files a target has
// to hand its reader, whole-file reads and writes, and the check that ends
// the process when a property every input must keep is broken (libFuzzer
// then saves the input; a replay run fails).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace nFuzz {

typedef std::vector<uint8_t> tBytes;

// A folder of the process's own below $TMPDIR (or /tmp), made on first use
// and removed with what it holds when the process exits normally.
const std::string& ScratchFolder();

// The whole file; empty when it cannot be read.
tBytes ReadWholeFile(const std::string& path);
// Replaces the file with the bytes; false when that fails.
bool WriteWholeFile(const std::string& path, const uint8_t* bytes, size_t size);
// Removes every file of the scratch folder, so the next input starts from
// nothing left behind by the last one.
void ClearScratchFolder();

// Reports what and aborts unless holds.
void Require(bool holds, const char* what);

// Reads the input from the front: a byte, or a run of bytes, at a time;
// past the end it answers 0 and empty runs.
class cInputReader {
public:
    cInputReader(const uint8_t* bytes, size_t size) : mBytes(bytes), mSize(size) {}

    uint8_t TakeByte();
    // Up to count bytes.
    tBytes TakeBytes(size_t count);
    // All that is left.
    tBytes TakeRest();
    size_t Remaining() const { return mSize - mPosition; }

private:
    const uint8_t* mBytes;
    size_t mSize;
    size_t mPosition = 0;
};

} // namespace nFuzz
