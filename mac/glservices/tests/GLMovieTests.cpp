#include "mac/glservices/tests/GLTestContext.h"

#include "platform/PlatformMovie.h"
#include "platform/PlatformWindow.h"
#include "testsupport/QmTestSupport.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A movie of three 64 x 48 pictures, the upper half red and the lower green;
// its Windows path.
std::string WriteHalvesMovie()
{
    const std::string path = nQmTest::SandboxFolder() + "/halves.mov";
    nPlatform::MovieWriter* writer = nPlatform::CreateMovieWriter(path);
    EXPECT_NE(writer, nullptr);
    EXPECT_TRUE(nPlatform::AddMovieVideoTrack(writer, 64, 48, 1000, 60));
    std::vector<uint8_t> pixels(64 * 48 * 4, 0);
    for (int row = 0; row < 48; ++row) {
        for (int column = 0; column < 64; ++column) {
            // Rows come bottom first.
            pixels[(row * 64 + column) * 4 + (row >= 24 ? 2 : 1)] = 255;
        }
    }
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_TRUE(nPlatform::WriteMovieVideoFrame(writer, pixels.data(), 64 * 4, 32, 33));
    EXPECT_TRUE(nPlatform::FinishMovieWriter(writer, -1));
    std::string windows = "C:" + path;
    for (char& c : windows) {
        if (c == '/')
            c = '\\';
    }
    return windows;
}

uint8_t Channel(uint32_t pixel, int shift) { return static_cast<uint8_t>(pixel >> shift); }

// Posts a key release when the movie's first picture goes to its texture.
void ReleaseKeyOnFirstPicture(const char* name, void* context)
{
    auto* posted = static_cast<bool*>(context);
    if (*posted || std::strcmp(name, "glTexSubImage2D") != 0)
        return;
    *posted = true;
    nPlatform::Event release;
    release.kind = nPlatform::EventKind::kKeyUp;
    release.scancode = 0x29;
    nPlatform::PostEvent(release);
}

class GLMovieTest : public GLContextTest {
protected:
    void TearDown() override
    {
        nPlatform::SetGLCallObserverForTesting(nullptr, nullptr);
        GLContextTest::TearDown();
    }
};

} // namespace

TEST_F(GLMovieTest, PicturesAreLetterboxedUprightWithBlackBesideThem)
{
    const std::string path = WriteHalvesMovie();
    MakeCurrentContext(128, 48);
    bool skipped = true;
    ASSERT_EQ(PlayMovieFile(path.c_str(), &skipped, false), 0);
    EXPECT_FALSE(skipped);
    // The clearing swap and one swap a picture.
    EXPECT_EQ(nPlatform::SwapCountForTesting(), 4u);

    std::vector<uint32_t> shown;
    int32_t width = 0;
    int32_t height = 0;
    ASSERT_TRUE(nPlatform::LastSwapForTesting(&shown, &width, &height));
    ASSERT_EQ(width, 128);
    ASSERT_EQ(height, 48);
    for (const int column : {0, 31, 96, 127})
        EXPECT_EQ(shown[static_cast<size_t>(10 * 128 + column)] & 0xFFFFFF, 0u) << column;
    for (const int column : {34, 64, 93}) {
        const uint32_t top = shown[static_cast<size_t>(4 * 128 + column)];
        const uint32_t bottom = shown[static_cast<size_t>(43 * 128 + column)];
        EXPECT_GT(Channel(top, 16), 200) << column;
        EXPECT_LT(Channel(top, 8), 60) << column;
        EXPECT_GT(Channel(bottom, 8), 200) << column;
        EXPECT_LT(Channel(bottom, 16), 60) << column;
    }
}

TEST_F(GLMovieTest, AKeyReleaseSkipsUnlessTheMovieIsUnskippable)
{
    const std::string path = WriteHalvesMovie();
    MakeCurrentContext(128, 48);
    bool posted = false;
    nPlatform::SetGLCallObserverForTesting(&ReleaseKeyOnFirstPicture, &posted);

    bool skipped = false;
    ASSERT_EQ(PlayMovieFile(path.c_str(), &skipped, false), 0);
    EXPECT_TRUE(skipped);
    EXPECT_EQ(nPlatform::SwapCountForTesting(), 2u);

    // Swallowed: every picture is shown and nothing is left queued.
    posted = false;
    nPlatform::ResetGLStateForTesting();
    nPlatform::SetGLCallObserverForTesting(&ReleaseKeyOnFirstPicture, &posted);
    ASSERT_EQ(PlayMovieFile(path.c_str(), &skipped, true), 0);
    EXPECT_TRUE(posted);
    EXPECT_FALSE(skipped);
    EXPECT_EQ(nPlatform::SwapCountForTesting(), 4u);
    nPlatform::Event left;
    EXPECT_FALSE(nPlatform::PollEvent(&left));
}

TEST_F(GLMovieTest, MissingMoviesAndMissingContextsAreReported)
{
    bool skipped = true;
    EXPECT_EQ(PlayMovieFile("C:\\no\\such\\movie.mov", &skipped, false), kMovieFileNotFound);
    EXPECT_FALSE(skipped);
    const std::string path = WriteHalvesMovie();
    EXPECT_EQ(PlayMovieFile(path.c_str(), &skipped, false), kMovieParamErr);
}
