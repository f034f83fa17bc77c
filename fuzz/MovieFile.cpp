// Movie files from any bytes, opened and decoded picture by picture the way
// full-screen playback reads them.

#include "platform/PlatformMovie.h"

#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <string>
#include <vector>

using nFuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::ClearScratchFolder();
    const std::string path = nFuzz::ScratchFolder() + "/input.mov";
    Require(nFuzz::WriteWholeFile(path, data, size), "the input can be written to a file");
    int32_t status = 0;
    nPlatform::MovieReader* reader = nPlatform::OpenMovieReader(path, &status);
    if (!reader) {
        Require(status != 0, "a movie that does not open says why");
        return 0;
    }
    const int32_t width = nPlatform::MovieReaderWidth(reader);
    const int32_t height = nPlatform::MovieReaderHeight(reader);
    Require(width > 0 && height > 0, "an opened movie has a picture size");
    // Pictures of absurd sizes are not decoded here: the size is all there is
    // to check of them.
    if (static_cast<int64_t>(width) * height <= 4096 * 4096) {
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        double seconds = 0;
        for (int frame = 0; frame < 16 && nPlatform::ReadMovieFrame(reader, pixels.data(), &seconds); ++frame) {
        }
    }
    nPlatform::CloseMovieReader(reader);
    return 0;
}
