// RIFF files from any bytes, read the way the sound library's wave reader
// reads them: the "WAVE" form, its "fmt " and "data" chunks, and the samples
// through the stream's I/O buffer.

#include "mac/include/Win32Mmio.h"

#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <string>

using nFuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::ClearScratchFolder();
    const std::string path = nFuzz::ScratchFolder() + "/input.wav";
    Require(nFuzz::WriteWholeFile(path, data, size), "the input can be written to a file");
    HMMIO stream = mmioOpen(path.c_str(), nullptr, MMIO_ALLOCBUF | MMIO_READ);
    Require(stream != nullptr, "a file that exists opens");

    MMCKINFO riff{};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    if (mmioDescend(stream, &riff, nullptr, MMIO_FINDRIFF) == MMSYSERR_NOERROR) {
        MMCKINFO chunk{};
        chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
        if (mmioDescend(stream, &chunk, &riff, MMIO_FINDCHUNK) == MMSYSERR_NOERROR) {
            char format[18];
            mmioRead(stream, format, static_cast<LONG>(sizeof(format)));
            mmioAscend(stream, &chunk, 0);
        }
        chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
        if (mmioDescend(stream, &chunk, &riff, MMIO_FINDCHUNK) == MMSYSERR_NOERROR) {
            MMIOINFO info{};
            Require(mmioGetInfo(stream, &info, 0) == MMSYSERR_NOERROR, "a stream has information");
            uint32_t sum = 0;
            for (DWORD index = 0; index < chunk.cksize; ++index) {
                if (info.pchNext == info.pchEndRead && mmioAdvance(stream, &info, 0) != MMSYSERR_NOERROR) {
                    break;
                }
                Require(info.pchNext >= info.pchBuffer && info.pchNext < info.pchEndRead,
                        "the next byte lies in the read part of the buffer");
                sum += static_cast<uint8_t>(*info.pchNext++);
            }
            Require(mmioSetInfo(stream, &info, 0) == MMSYSERR_NOERROR, "the information is taken back");
            (void)sum;
        }
    }
    // Walk the chunks one at a time from the start as well.
    mmioSeek(stream, 0, SEEK_SET);
    MMCKINFO chunk{};
    for (int count = 0; count < 64 && mmioDescend(stream, &chunk, nullptr, 0) == MMSYSERR_NOERROR; ++count) {
        if (mmioAscend(stream, &chunk, 0) != MMSYSERR_NOERROR) {
            break;
        }
    }
    Require(mmioClose(stream, 0) == MMSYSERR_NOERROR, "a stream closes");
    return 0;
}
