#pragma once

// Movie files on the host's movie libraries: a reader that decodes a movie's
// pictures one at a time as BGRA rows, and a writer that makes a movie of
// MPEG-4 video and uncompressed sound in a QuickTime (.mov) container.

#include <cstddef>
#include <cstdint>
#include <string>

namespace nPlatform {

// Status results, as the original platform's file calls numbered them.
constexpr int32_t kMovieStatusFileNotFound = -43;
constexpr int32_t kMovieStatusBadFormat = -2048;
constexpr int32_t kMovieStatusOutOfMemory = -108;

// ---- Reading -----------------------------------------------------------------------

struct MovieReader;

// Opens a movie file (host path) with a video stream; null, with the status
// in *status, when it cannot.
MovieReader* OpenMovieReader(const std::string& path, int32_t* status);
void CloseMovieReader(MovieReader* reader);
int32_t MovieReaderWidth(const MovieReader* reader);
int32_t MovieReaderHeight(const MovieReader* reader);
// Decodes the next picture into pixels: width × height BGRA pixels, the top
// row first, and its time from the start in seconds. False at the end.
bool ReadMovieFrame(MovieReader* reader, uint8_t* pixels, double* seconds);

// What a movie file holds, for checks of written movies.
struct MovieFileDescription {
    // The libraries' codec names ("mpeg4", "pcm_s16be", ...); empty when the
    // stream is missing.
    std::string videoCodec;
    std::string soundCodec;
    int32_t width = 0;
    int32_t height = 0;
    int32_t frameCount = 0;
    // Video length: the end of the last picture, in seconds.
    double videoSeconds = 0;
    int64_t soundSamples = 0;
    int32_t soundRate = 0;
    int32_t soundChannels = 0;
    // The container's four-character name of each stream's format.
    std::string videoTag;
    std::string soundTag;
};
bool DescribeMovieFile(const std::string& path, MovieFileDescription* description);

// ---- Writing -----------------------------------------------------------------------

struct MovieWriter;

// Creates a movie file at a host path, replacing any file there; null when
// it cannot be created.
MovieWriter* CreateMovieWriter(const std::string& path);
// The video track: pictures of width × height, times in 1/timeScale
// seconds, a key picture every keyFrameInterval pictures. False when the
// track cannot be made (the file is then left without one).
bool AddMovieVideoTrack(MovieWriter* writer, int32_t width, int32_t height, int32_t timeScale,
                        int32_t keyFrameInterval);
// The sound track: 8-bit unsigned or 16-bit big-endian samples.
bool AddMovieSoundTrack(MovieWriter* writer, int32_t sampleRate, int32_t channels, int32_t bitsPerSample);
// Adds a picture lasting duration time units. The rows come bottom first
// (rowBytes apart, 8, 16, 24 or 32 bits a pixel; 32-bit pixels are B, G, R,
// unused) and are turned upright on the way in.
bool WriteMovieVideoFrame(MovieWriter* writer, const uint8_t* pixels, int32_t rowBytes, int32_t bitsPerPixel,
                          int64_t duration);
// Adds sound samples; they are written when the movie is finished.
bool WriteMovieSoundSamples(MovieWriter* writer, const uint8_t* bytes, size_t byteCount);
// Writes out the movie, with no more than soundSampleLimit samples of sound
// when it is not negative, and frees the writer. False when the file could
// not be completed.
bool FinishMovieWriter(MovieWriter* writer, int64_t soundSampleLimit);

} // namespace nPlatform
