#include "mac/glservices/GLServices.h"

#include "mac/include/Win32Files.h"
#include "platform/PlatformMovie.h"
#include "platform/PlatformWindow.h"

#include <chrono>
#include <string>
#include <thread>

namespace {

// Drops every pending event.
void FlushMovieEvents()
{
    nPlatform::Event event;
    while (nPlatform::PollEvent(&event)) {
    }
}

// Takes the events pending now up to the first key or button release; true
// when there was one.
bool TakeMovieRelease()
{
    nPlatform::Event event;
    while (nPlatform::PollEvent(&event)) {
        if (event.kind == nPlatform::EventKind::kKeyUp || event.kind == nPlatform::EventKind::kMouseUp)
            return true;
    }
    return false;
}

void DrawMovieQuad(const LetterboxRect& box, int width, int height)
{
    const float right = box.left + box.width;
    const float bottom = box.top + box.height;
    const float textureWidth = static_cast<float>(width);
    const float textureHeight = static_cast<float>(height);
    // The decoded rows run top first, so the texture's first row belongs at
    // the top of the quad.
    glBegin(GL_QUADS);
    glTexCoord4f(0, 0, 0, 1);
    glVertex3f(box.left, box.top, 0);
    glTexCoord4f(textureWidth, 0, 0, 1);
    glVertex3f(right, box.top, 0);
    glTexCoord4f(textureWidth, textureHeight, 0, 1);
    glVertex3f(right, bottom, 0);
    glTexCoord4f(0, textureHeight, 0, 1);
    glVertex3f(box.left, bottom, 0);
    glEnd();
}

// Plays an opened movie full screen on the current context.
int32_t PlayMovieFullScreen(nPlatform::MovieReader* movie, bool* skipped, bool unskippable)
{
    const AGLContext context = aglGetCurrentContext();
    if (!context)
        return kMovieParamErr;
    const bool multithreaded = SetMultithreadedGL(false, false);

    const int width = nPlatform::MovieReaderWidth(movie);
    const int height = nPlatform::MovieReaderHeight(movie);
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);

    int drawableWidth = 0;
    int drawableHeight = 0;
    GetDrawableSize(context, &drawableWidth, &drawableHeight);
    const LetterboxRect box = LetterboxMovie(static_cast<float>(width), static_cast<float>(height),
                                             static_cast<float>(drawableWidth), static_cast<float>(drawableHeight));

    OverlayOptions options;
    options.resetTextureUnit = true;
    options.identityMatrices = true;
    options.pixelProjection = true;
    const GLCapabilities& capabilities = GetGLCapabilities();
    OverlayBracket* overlay =
        BeginOverlay(drawableWidth, drawableHeight, options, capabilities.maxTextureUnits, capabilities);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    glEnable(GL_TEXTURE_RECTANGLE_EXT);
    const GLfloat white[4] = {1, 1, 1, 1};
    glColor4fv(white);
    glDrawBuffer(GL_BACK);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    aglSwapBuffers(context);
    glClear(GL_COLOR_BUFFER_BIT);

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_RECTANGLE_EXT, texture);
    glTexParameteri(GL_TEXTURE_RECTANGLE_EXT, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_RECTANGLE_EXT, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_RECTANGLE_EXT, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_RECTANGLE_EXT, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_RECTANGLE_EXT, GL_TEXTURE_PRIORITY, 0.0f);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_RECTANGLE_EXT, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                 pixels.data());

    *skipped = false;
    FlushMovieEvents();
    const auto start = std::chrono::steady_clock::now();
    double frameTime = 0;
    bool haveFrame = nPlatform::ReadMovieFrame(movie, pixels.data(), &frameTime);
    while (haveFrame) {
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (elapsed >= frameTime) {
            glTexSubImage2D(GL_TEXTURE_RECTANGLE_EXT, 0, 0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                            pixels.data());
            DrawMovieQuad(box, width, height);
            aglSwapBuffers(context);
            haveFrame = nPlatform::ReadMovieFrame(movie, pixels.data(), &frameTime);
        } else {
            // The next picture is not due yet.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (TakeMovieRelease() && !unskippable) {
            *skipped = true;
            break;
        }
        FlushMovieEvents();
    }

    glDeleteTextures(1, &texture);
    glPopClientAttrib();
    EndOverlay(overlay);
    SetMultithreadedGL(multithreaded, false);
    return 0;
}

} // namespace

int32_t PlayMovieFile(const char* path, bool* skipped, bool unskippable)
{
    bool ignored = false;
    if (!skipped)
        skipped = &ignored;
    *skipped = false;
    std::string hostPath;
    if (!path || !TranslatePath(path, hostPath))
        return kMovieFileNotFound;
    int32_t status = 0;
    nPlatform::MovieReader* movie = nPlatform::OpenMovieReader(MatchPathCase(hostPath), &status);
    if (!movie)
        return status;
    const int32_t result = PlayMovieFullScreen(movie, skipped, unskippable);
    nPlatform::CloseMovieReader(movie);
    return result;
}
