#include "mac/glservices/tests/GLTestContext.h"

#include <vector>

namespace {

uint32_t BigWord(const std::vector<uint8_t>& bytes, size_t at)
{
    return static_cast<uint32_t>(bytes[at]) << 8 | bytes[at + 1];
}

uint32_t BigLong(const std::vector<uint8_t>& bytes, size_t at)
{
    return BigWord(bytes, at) << 16 | BigWord(bytes, at + 2);
}

// Where the pixels of the picture's one image start: after the header, the
// clip and the image's own records.
constexpr size_t kPictPixelsAt = 2 + 8 + 4 + 2 + 24 + 12 + 2 + 4 + 46 + 18;

void ExpectPictureHeader(const std::vector<uint8_t>& picture, int width, int height)
{
    ASSERT_GE(picture.size(), kPictPixelsAt + static_cast<size_t>(width * height * 4) + 2);
    EXPECT_EQ(BigWord(picture, 0), picture.size() & 0xFFFF);
    EXPECT_EQ(BigWord(picture, 6), static_cast<uint32_t>(height));
    EXPECT_EQ(BigWord(picture, 8), static_cast<uint32_t>(width));
    EXPECT_EQ(BigWord(picture, 10), 0x0011u);
    EXPECT_EQ(BigWord(picture, 12), 0x02FFu);
    EXPECT_EQ(BigWord(picture, 14), 0x0C00u);
    EXPECT_EQ(BigWord(picture, 16), 0xFFFEu);
    EXPECT_EQ(BigLong(picture, 20), 0x00480000u);
    EXPECT_EQ(BigLong(picture, 24), 0x00480000u);
    // The source rectangle.
    EXPECT_EQ(BigWord(picture, 32), static_cast<uint32_t>(height));
    EXPECT_EQ(BigWord(picture, 34), static_cast<uint32_t>(width));
    EXPECT_EQ(BigWord(picture, picture.size() - 2), 0x00FFu);
}

} // namespace

TEST_F(GLContextTest, PortPicturesHoldThePixelsAsARGB)
{
    auto port = nPlatform::CreatePort(3, 2, 32, 0, 0);
    port->pixels->SetPixelValue(0, 0, 0xFF112233);
    port->pixels->SetPixelValue(2, 1, 0x80445566);
    const std::vector<uint8_t> picture = CapturePicture(port.get(), 0, 0);
    ExpectPictureHeader(picture, 3, 2);
    const uint8_t* pixels = picture.data() + kPictPixelsAt;
    EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + 4), (std::vector<uint8_t>{0xFF, 0x11, 0x22, 0x33}));
    EXPECT_EQ(std::vector<uint8_t>(pixels + 20, pixels + 24), (std::vector<uint8_t>{0x80, 0x44, 0x55, 0x66}));

    // Without a context, a port or a game window there is nothing to take.
    EXPECT_TRUE(CapturePicture(nullptr, 0, 0).empty());
}

TEST_F(GLContextTest, BackBufferPicturesRunTopDown)
{
    MakeCurrentContext(4, 2);
    glDrawBuffer(GL_BACK);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // GL's upper row is the picture's first.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 1, 4, 1);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glReadBuffer(GL_FRONT);

    const std::vector<uint8_t> picture = CapturePicture(nullptr, 4, 2);
    ExpectPictureHeader(picture, 4, 2);
    const uint8_t* pixels = picture.data() + kPictPixelsAt;
    EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + 4), (std::vector<uint8_t>{0xFF, 0x00, 0x00, 0xFF}));
    EXPECT_EQ(std::vector<uint8_t>(pixels + 16, pixels + 20), (std::vector<uint8_t>{0xFF, 0xFF, 0x00, 0x00}));
    // The read buffer the caller chose is put back.
    GLint readBuffer = 0;
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    EXPECT_EQ(static_cast<GLenum>(readBuffer), GL_FRONT);
}

TEST_F(GLContextTest, OverlayDrawsInPixelsAndPutsTheStateBack)
{
    MakeCurrentContext(8, 4);
    glDrawBuffer(GL_BACK);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glViewport(0, 0, 2, 2);

    OverlayOptions options;
    options.resetTextureUnit = true;
    options.identityMatrices = true;
    options.pixelProjection = true;
    OverlayBracket* bracket = BeginOverlay(8, 4, options, GetGLCapabilities().maxTextureUnits, GetGLCapabilities());
    ASSERT_NE(bracket, nullptr);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    // The top-left 2 x 1 pixels, in pixels from the top left.
    const GLfloat white[4] = {1, 1, 1, 1};
    glColor4fv(white);
    glBegin(GL_QUADS);
    glVertex3f(0, 0, 0);
    glVertex3f(2, 0, 0);
    glVertex3f(2, 1, 0);
    glVertex3f(0, 1, 0);
    glEnd();
    EndOverlay(bracket);

    EXPECT_EQ(BackPixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(BackPixel(1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(BackPixel(2, 0), 0xFF000000u);
    EXPECT_EQ(BackPixel(0, 1), 0xFF000000u);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 2);
}
