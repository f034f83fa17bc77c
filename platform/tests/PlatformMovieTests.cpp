#include "platform/PlatformMovie.h"

#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace nPlatform;

namespace {

// A 32-bit picture, rows bottom first: the upper half red, the lower green.
std::vector<uint8_t> HalvesPicture(int width, int height)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 4));
    for (int row = 0; row < height; ++row) {
        const bool upper = row >= height / 2; // bottom-up: later rows are higher
        for (int column = 0; column < width; ++column) {
            uint8_t* pixel = pixels.data() + (row * width + column) * 4;
            pixel[0] = 0;                // blue
            pixel[1] = upper ? 0 : 255;  // green
            pixel[2] = upper ? 255 : 0;  // red
            pixel[3] = 0;
        }
    }
    return pixels;
}

bool Near(int value, int expected) { return std::abs(value - expected) <= 40; }

} // namespace

TEST(PlatformMovie, WrittenMoviesHoldVideoAndCutSound)
{
    const std::string path = nQmTest::SandboxFolder() + "/written.mov";
    MovieWriter* writer = CreateMovieWriter(path);
    ASSERT_NE(writer, nullptr);
    ASSERT_TRUE(AddMovieVideoTrack(writer, 64, 48, 1000, 60));
    ASSERT_TRUE(AddMovieSoundTrack(writer, 8000, 2, 16));
    const std::vector<uint8_t> picture = HalvesPicture(64, 48);
    for (int frame = 0; frame < 3; ++frame)
        ASSERT_TRUE(WriteMovieVideoFrame(writer, picture.data(), 64 * 4, 32, 33));
    // Half a second of sound; a tenth of a second is kept.
    const std::vector<uint8_t> sound(8000 / 2 * 4, 0x10);
    ASSERT_TRUE(WriteMovieSoundSamples(writer, sound.data(), sound.size()));
    EXPECT_FALSE(AddMovieSoundTrack(writer, 8000, 2, 16));
    ASSERT_TRUE(FinishMovieWriter(writer, 800));

    MovieFileDescription description;
    ASSERT_TRUE(DescribeMovieFile(path, &description));
    EXPECT_EQ(description.videoCodec, "mpeg4");
    EXPECT_EQ(description.videoTag, "mp4v");
    EXPECT_EQ(description.soundCodec, "pcm_s16be");
    EXPECT_EQ(description.soundTag, "twos");
    EXPECT_EQ(description.width, 64);
    EXPECT_EQ(description.height, 48);
    EXPECT_EQ(description.frameCount, 3);
    EXPECT_NEAR(description.videoSeconds, 0.099, 1e-6);
    EXPECT_EQ(description.soundSamples, 800);
    EXPECT_EQ(description.soundRate, 8000);
    EXPECT_EQ(description.soundChannels, 2);

    // Read back, the pictures are upright.
    int32_t status = 1;
    MovieReader* reader = OpenMovieReader(path, &status);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(status, 0);
    std::vector<uint8_t> bgra(64 * 48 * 4);
    double seconds = -1;
    int frames = 0;
    while (ReadMovieFrame(reader, bgra.data(), &seconds)) {
        const uint8_t* top = bgra.data() + (2 * 64 + 10) * 4;
        const uint8_t* bottom = bgra.data() + (45 * 64 + 10) * 4;
        EXPECT_TRUE(Near(top[2], 255) && Near(top[1], 0)) << int(top[2]) << " " << int(top[1]);
        EXPECT_TRUE(Near(bottom[2], 0) && Near(bottom[1], 255)) << int(bottom[2]) << " " << int(bottom[1]);
        EXPECT_NEAR(seconds, frames * 0.033, 1e-6);
        ++frames;
    }
    EXPECT_EQ(frames, 3);
    CloseMovieReader(reader);
}

TEST(PlatformMovie, EightBitSoundIsRawAndBadFilesAreRefused)
{
    const std::string path = nQmTest::SandboxFolder() + "/eight.mov";
    MovieWriter* writer = CreateMovieWriter(path);
    ASSERT_NE(writer, nullptr);
    ASSERT_TRUE(AddMovieVideoTrack(writer, 16, 16, 1000, 60));
    ASSERT_TRUE(AddMovieSoundTrack(writer, 11025, 1, 8));
    const std::vector<uint8_t> picture(16 * 16 * 3, 0x80);
    ASSERT_TRUE(WriteMovieVideoFrame(writer, picture.data(), 16 * 3, 24, 100));
    EXPECT_FALSE(WriteMovieVideoFrame(writer, picture.data(), 16 * 3, 12, 100));
    const std::vector<uint8_t> sound(300, 0x80);
    ASSERT_TRUE(WriteMovieSoundSamples(writer, sound.data(), sound.size()));
    ASSERT_TRUE(FinishMovieWriter(writer, -1));
    MovieFileDescription description;
    ASSERT_TRUE(DescribeMovieFile(path, &description));
    EXPECT_EQ(description.soundCodec, "pcm_u8");
    EXPECT_EQ(description.soundTag, "raw ");
    EXPECT_EQ(description.soundSamples, 300);

    int32_t status = 0;
    EXPECT_EQ(OpenMovieReader(nQmTest::SandboxFolder() + "/missing.mov", &status), nullptr);
    EXPECT_EQ(status, kMovieStatusFileNotFound);
    const std::string junk = nQmTest::SandboxFolder() + "/junk.mov";
    FILE* file = std::fopen(junk.c_str(), "wb");
    std::fputs("not a movie at all", file);
    std::fclose(file);
    EXPECT_EQ(OpenMovieReader(junk, &status), nullptr);
    EXPECT_EQ(status, kMovieStatusBadFormat);
    EXPECT_EQ(CreateMovieWriter(nQmTest::SandboxFolder() + "/no/such/folder/x.mov"), nullptr);
}
