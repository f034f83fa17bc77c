// Sound files from any bytes, read by the Orvo and wave file sources the way
// a sound reads them: open, read in odd-sized pieces to the end, rewind,
// read again, and lock the whole wave data.

#include "YXFrame/Sound/System/YXSndDataSources.h"

#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <string>
#include <vector>

using nFuzz::Require;

namespace {

std::string WindowsPathOf(const std::string& posix)
{
    std::string windows = "C:" + posix;
    for (char& character : windows) {
        if (character == '/') {
            character = '\\';
        }
    }
    return windows;
}

// Reads until the source answers nothing, never more than it may deliver.
void DrainSource(cIYXSndDataSource& source)
{
    std::vector<uint8_t> buffer(5000);
    const uint32_t pieces[] = { 3, 2, 8, 4096, 7, 5000 };
    for (int round = 0; round < 4000; ++round) {
        const uint32_t asked = pieces[round % 6];
        const uint32_t delivered = source.Read(buffer.data(), asked);
        Require(delivered <= asked, "a read delivers at most what was asked");
        if (delivered == 0) {
            break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::ClearScratchFolder();
    const std::string posix = nFuzz::ScratchFolder() + "/input.snd";
    Require(nFuzz::WriteWholeFile(posix, data, size), "the input can be written to a file");
    const std::string path = WindowsPathOf(posix);

    cWaveOrvo* const orvo = new cWaveOrvo();
    orvo->AddRef();
    orvo->SetFileName(path.c_str());
    if (orvo->Open()) {
        DrainSource(*orvo);
        if (orvo->Rewind()) {
            DrainSource(*orvo);
        }
    }
    orvo->Release();

    cYXWave* const wave = new cYXWave();
    wave->AddRef();
    wave->SetFileName(path.c_str());
    if (wave->Open()) {
        DrainSource(*wave);
        if (wave->Rewind()) {
            uint32_t locked = 0;
            if (wave->LockData(&locked)) {
                Require(locked <= size, "locked data comes from the file");
            }
        }
    }
    wave->Release();
    return 0;
}
