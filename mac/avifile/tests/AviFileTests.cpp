#include "mac/avifile/AviFile_Mac.h"

#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

std::string WindowsPath(const std::string& posix)
{
    std::string windows = "C:" + posix;
    for (char& c : windows) {
        if (c == '/')
            c = '\\';
    }
    return windows;
}

bool FileExists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

AVISTREAMINFOA StreamInfo(FOURCC type, DWORD rate, LONG width, LONG height, const char* name)
{
    AVISTREAMINFOA info{};
    info.fccType = type;
    info.dwScale = 1;
    info.dwRate = rate;
    info.rcFrame = RECT{0, 0, width, height};
    std::strncpy(info.szName, name, sizeof(info.szName) - 1);
    return info;
}

BITMAPINFOHEADER BitmapHeader(LONG width, LONG height, WORD bits)
{
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = bits;
    return header;
}

WAVEFORMATEX SoundFormat(DWORD rate, WORD channels, WORD bits)
{
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = channels;
    format.nSamplesPerSec = rate;
    format.wBitsPerSample = bits;
    format.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    format.nAvgBytesPerSec = rate * format.nBlockAlign;
    return format;
}

class AviFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        moviePath = nQmTest::SandboxFolder() + "/capture.mov";
        ASSERT_EQ(AVIFileOpenA(&file, WindowsPath(moviePath).c_str(), OF_CREATE, nullptr), AVIERR_OK);
        ASSERT_NE(file, nullptr);
    }

    void TearDown() override
    {
        for (PAVISTREAM stream : streams)
            AVIStreamRelease(stream);
        AVIFileRelease(file);
    }

    IAVIStream_Mac* CreateStream(const AVISTREAMINFOA& info)
    {
        AVISTREAMINFOA copy = info;
        PAVISTREAM stream = nullptr;
        EXPECT_EQ(AVIFileCreateStreamA(file, &stream, &copy), AVIERR_OK);
        streams.push_back(stream);
        return static_cast<IAVIStream_Mac*>(stream);
    }

    std::string moviePath;
    PAVIFILE file = nullptr;
    std::vector<PAVISTREAM> streams;
};

} // namespace

TEST(AviFileOpen, OnlyCreatingIsSupported)
{
    const std::string path = nQmTest::SandboxFolder() + "/read.mov";
    PAVIFILE file = nullptr;
    EXPECT_EQ(AVIFileOpenA(&file, WindowsPath(path).c_str(), 0, nullptr), AVIERR_FILEOPEN);
    EXPECT_EQ(file, nullptr);
    EXPECT_FALSE(FileExists(path));
    EXPECT_EQ(AVIFileOpenA(nullptr, WindowsPath(path).c_str(), OF_CREATE, nullptr), AVIERR_BADPARAM);
    EXPECT_EQ(AVIFileOpenA(&file, "C:\\no\\such\\folder\\x.mov", OF_CREATE, nullptr), AVIERR_FILEOPEN);
    EXPECT_EQ(AVIFileRelease(nullptr), 0u);
    EXPECT_EQ(AVIStreamRelease(nullptr), 0u);
    EXPECT_EQ(ICOpen(0, 0, 0), nullptr);
    EXPECT_EQ(ICClose(nullptr), -100);
    EXPECT_EQ(ICSeqCompressFrameStart(nullptr, nullptr), FALSE);
}

TEST_F(AviFileTest, VideoRatesGiveFrameDurationsAndKeyFrames)
{
    struct {
        DWORD rate;
        int64_t duration;
        int32_t keyFrames;
        int32_t codecChoice;
    } const cases[] = {{30, 33, 60, -2}, {10, 100, 60, -1}, {16, 62, 32, -2}};
    for (const auto& entry : cases) {
        AviFileTest::TearDown();
        streams.clear();
        AviFileTest::SetUp();
        IAVIStream_Mac* video = CreateStream(StreamInfo(streamtypeVIDEO, entry.rate, 64, 48, "view"));
        BITMAPINFOHEADER header = BitmapHeader(64, 48, 32);
        ASSERT_EQ(AVIStreamSetFormat(video, 0, &header, sizeof(header)), AVIERR_OK);
        EXPECT_EQ(video->frameDuration, entry.duration);
        EXPECT_EQ(video->keyFrameRate, entry.keyFrames);
        EXPECT_EQ(video->codecChoice, entry.codecChoice);
        EXPECT_EQ(video->timeScale, 1000);
        EXPECT_STREQ(video->info.szName, "view");
    }
}

TEST_F(AviFileTest, FormatsAreSetOnceAndOneStreamOfAKind)
{
    IAVIStream_Mac* video = CreateStream(StreamInfo(streamtypeVIDEO, 30, 64, 48, "v"));
    BITMAPINFOHEADER header = BitmapHeader(64, 48, 32);
    // A size other than a bitmap header's is refused, yet counts as set.
    EXPECT_EQ(AVIStreamSetFormat(video, 0, &header, 36), AVIERR_UNSUPPORTED);
    EXPECT_EQ(AVIStreamSetFormat(video, 0, &header, sizeof(header)), AVIERR_UNSUPPORTED);

    // A rate of 0 would divide by zero.
    IAVIStream_Mac* still = CreateStream(StreamInfo(streamtypeVIDEO, 0, 64, 48, "still"));
    EXPECT_EQ(AVIStreamSetFormat(still, 0, &header, sizeof(header)), AVIERR_BADPARAM);

    IAVIStream_Mac* second = CreateStream(StreamInfo(streamtypeVIDEO, 30, 64, 48, "v2"));
    EXPECT_EQ(AVIStreamSetFormat(second, 1, &header, sizeof(header)), AVIERR_BADPARAM);
    EXPECT_EQ(AVIStreamSetFormat(second, 0, nullptr, sizeof(header)), AVIERR_BADPARAM);
    ASSERT_EQ(AVIStreamSetFormat(second, 0, &header, sizeof(header)), AVIERR_OK);
    IAVIStream_Mac* third = CreateStream(StreamInfo(streamtypeVIDEO, 30, 64, 48, "v3"));
    EXPECT_EQ(AVIStreamSetFormat(third, 0, &header, sizeof(header)), AVIERR_UNSUPPORTED);

    IAVIStream_Mac* other = CreateStream(StreamInfo(mmioFOURCC('t', 'x', 't', 's'), 30, 0, 0, "text"));
    EXPECT_EQ(AVIStreamSetFormat(other, 0, &header, sizeof(header)), AVIERR_UNSUPPORTED);
    uint8_t byte = 0;
    EXPECT_EQ(AVIStreamWrite(other, 0, 1, &byte, 1, 0, nullptr, nullptr), AVIERR_OK);

    WAVEFORMATEX sound = SoundFormat(22050, 2, 16);
    IAVIStream_Mac* audio = CreateStream(StreamInfo(streamtypeAUDIO, 22050, 0, 0, "a"));
    ASSERT_EQ(AVIStreamSetFormat(audio, 0, &sound, sizeof(sound)), AVIERR_OK);
    IAVIStream_Mac* audio2 = CreateStream(StreamInfo(streamtypeAUDIO, 22050, 0, 0, "a2"));
    EXPECT_EQ(AVIStreamSetFormat(audio2, 0, &sound, sizeof(sound)), AVIERR_UNSUPPORTED);

    void* out = nullptr;
    EXPECT_EQ(audio->QueryInterface(IID_IAVIStream, &out), S_OK);
    EXPECT_EQ(out, static_cast<IAVIStream*>(audio));
    audio->Release();
    EXPECT_EQ(audio->QueryInterface(IID_IAVIFile, &out), E_NOINTERFACE);
    EXPECT_EQ(file->QueryInterface(IID_IAVIFile, &out), S_OK);
    file->Release();
}

TEST_F(AviFileTest, FramesAreCheckedBeforeTheyAreRead)
{
    IAVIStream_Mac* odd = CreateStream(StreamInfo(streamtypeVIDEO, 30, 64, 48, "v"));
    BITMAPINFOHEADER header = BitmapHeader(64, 48, 12);
    ASSERT_EQ(AVIStreamSetFormat(odd, 0, &header, sizeof(header)), AVIERR_OK);
    std::vector<uint8_t> frame(64 * 48 * 4);
    EXPECT_EQ(AVIStreamWrite(odd, 0, 1, frame.data(), static_cast<LONG>(frame.size()), 0, nullptr, nullptr),
              AVIERR_FILEWRITE);
    EXPECT_EQ(AVIStreamWrite(odd, 0, 1, nullptr, 0, 0, nullptr, nullptr), AVIERR_BADPARAM);
    EXPECT_EQ(AVIStreamWrite(nullptr, 0, 1, frame.data(), 0, 0, nullptr, nullptr), AVIERR_BADPARAM);
}

TEST_F(AviFileTest, TruncatedFramesAreRefusedAndRowsFollowTheDepth)
{
    IAVIStream_Mac* video = CreateStream(StreamInfo(streamtypeVIDEO, 10, 320, 16, "v"));
    BITMAPINFOHEADER header = BitmapHeader(320, 16, 24);
    ASSERT_EQ(AVIStreamSetFormat(video, 0, &header, sizeof(header)), AVIERR_OK);
    // 24-bit rows of 320 pixels are 960 bytes.
    std::vector<uint8_t> frame(960 * 16, 0x40);
    EXPECT_EQ(AVIStreamWrite(video, 0, 1, frame.data(), 960 * 16 - 1, 0, nullptr, nullptr), AVIERR_BADPARAM);
    EXPECT_EQ(AVIStreamWrite(video, 0, 1, frame.data(), 960 * 16, 0, nullptr, nullptr), AVIERR_OK);
    EXPECT_EQ(video->pixelDepth, 24);
    EXPECT_EQ(video->mediaDuration, 100);
}

TEST(AviFileMovie, CaptureHoldsVideoAndSoundCutToTheVideo)
{
    const std::string path = nQmTest::SandboxFolder() + "/full.mov";
    PAVIFILE file = nullptr;
    ASSERT_EQ(AVIFileOpenA(&file, WindowsPath(path).c_str(), OF_CREATE, nullptr), AVIERR_OK);
    AVISTREAMINFOA videoInfo = StreamInfo(streamtypeVIDEO, 30, 64, 48, "view");
    AVISTREAMINFOA audioInfo = StreamInfo(streamtypeAUDIO, 8000, 0, 0, "sound");
    PAVISTREAM video = nullptr;
    PAVISTREAM audio = nullptr;
    ASSERT_EQ(AVIFileCreateStreamA(file, &video, &videoInfo), AVIERR_OK);
    ASSERT_EQ(AVIFileCreateStreamA(file, &audio, &audioInfo), AVIERR_OK);
    BITMAPINFOHEADER header = BitmapHeader(64, 48, 32);
    WAVEFORMATEX sound = SoundFormat(8000, 2, 16);
    ASSERT_EQ(AVIStreamSetFormat(video, 0, &header, sizeof(header)), AVIERR_OK);
    ASSERT_EQ(AVIStreamSetFormat(audio, 0, &sound, sizeof(sound)), AVIERR_OK);

    // Each frame comes in a buffer of its own, freed once written.
    for (int frame = 0; frame < 3; ++frame) {
        auto pixels = std::make_unique<uint8_t[]>(64 * 48 * 4);
        std::memset(pixels.get(), 0x30 * (frame + 1), 64 * 48 * 4);
        ASSERT_EQ(AVIStreamWrite(video, frame, 1, pixels.get(), 64 * 48 * 4, 0, nullptr, nullptr), AVIERR_OK);
    }
    // Two seconds of sound, far longer than the video.
    std::vector<uint8_t> samples(8000 * 2 * 4, 0x11);
    ASSERT_EQ(AVIStreamWrite(audio, 0, 16000, samples.data(), static_cast<LONG>(samples.size()), 0, nullptr, nullptr),
              AVIERR_OK);
    const int64_t videoMilliseconds = static_cast<IAVIStream_Mac*>(video)->mediaDuration;

    // The capture releases the video stream first.
    AVIStreamRelease(video);
    AVIStreamRelease(audio);
    AVIFileRelease(file);

    nPlatform::MovieFileDescription description;
    ASSERT_TRUE(nPlatform::DescribeMovieFile(path, &description));
    EXPECT_EQ(description.videoCodec, "mpeg4");
    EXPECT_EQ(description.soundCodec, "pcm_s16be");
    EXPECT_EQ(description.soundTag, "twos");
    EXPECT_EQ(description.frameCount, 3);
    EXPECT_EQ(description.width, 64);
    EXPECT_NEAR(description.videoSeconds * 1000, static_cast<double>(videoMilliseconds), 0.5);
    EXPECT_EQ(description.soundSamples, videoMilliseconds * 8000 / 1000);
    EXPECT_LT(description.soundSamples, 16000);
}
