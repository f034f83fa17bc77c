#include "mac/glservices/GLServices.h"

#include "mac/include/GameDisplay.h"
#include "mac/include/MacApplicationEvents.h"
#include "platform/PlatformWindow.h"

#include <cstring>

namespace {

// The picture's opcodes.
constexpr uint16_t kPictVersionOp = 0x0011;
constexpr uint16_t kPictHeaderOp = 0x0C00;
constexpr uint16_t kPictClipOp = 0x0001;
constexpr uint16_t kPictDirectBitsRectOp = 0x009A;
constexpr uint16_t kPictEndOp = 0x00FF;
// 72 dots an inch, 16.16 fixed point.
constexpr uint32_t kPictResolution = 0x00480000;

void PutPictWord(std::vector<uint8_t>& bytes, uint32_t value)
{
    bytes.push_back(static_cast<uint8_t>(value >> 8));
    bytes.push_back(static_cast<uint8_t>(value));
}

void PutPictLong(std::vector<uint8_t>& bytes, uint32_t value)
{
    PutPictWord(bytes, value >> 16);
    PutPictWord(bytes, value & 0xFFFF);
}

void PutPictRect(std::vector<uint8_t>& bytes, int width, int height)
{
    PutPictWord(bytes, 0);
    PutPictWord(bytes, 0);
    PutPictWord(bytes, static_cast<uint32_t>(height));
    PutPictWord(bytes, static_cast<uint32_t>(width));
}

// A version-2 picture that copies a 32-bit image onto itself: rows top
// first, each pixel A, R, G, B, stored unpacked.
std::vector<uint8_t> MakeDirectPicture(const std::vector<uint8_t>& argbRows, int width, int height)
{
    std::vector<uint8_t> bytes;
    PutPictWord(bytes, 0); // the size, filled in below
    PutPictRect(bytes, width, height);
    PutPictWord(bytes, kPictVersionOp);
    PutPictWord(bytes, 0x02FF);
    PutPictWord(bytes, kPictHeaderOp);
    PutPictWord(bytes, 0xFFFE); // version -2
    PutPictWord(bytes, 0);
    PutPictLong(bytes, kPictResolution);
    PutPictLong(bytes, kPictResolution);
    PutPictRect(bytes, width, height);
    PutPictLong(bytes, 0);
    PutPictWord(bytes, kPictClipOp);
    PutPictWord(bytes, 10);
    PutPictRect(bytes, width, height);

    PutPictWord(bytes, kPictDirectBitsRectOp);
    PutPictLong(bytes, 0x000000FF); // no base address in a picture
    const uint32_t rowBytes = static_cast<uint32_t>(width) * 4;
    PutPictWord(bytes, rowBytes | 0x8000);
    PutPictRect(bytes, width, height);
    PutPictWord(bytes, 0); // pixel map version
    PutPictWord(bytes, 1); // rows stored unpacked
    PutPictLong(bytes, 0);
    PutPictLong(bytes, kPictResolution);
    PutPictLong(bytes, kPictResolution);
    PutPictWord(bytes, 16); // direct colour
    PutPictWord(bytes, 32);
    PutPictWord(bytes, 3);
    PutPictWord(bytes, 8);
    PutPictLong(bytes, 0);
    PutPictLong(bytes, 0);
    PutPictLong(bytes, 0);
    PutPictRect(bytes, width, height); // source
    PutPictRect(bytes, width, height); // destination
    PutPictWord(bytes, 0);             // copy mode
    bytes.insert(bytes.end(), argbRows.begin(), argbRows.end());
    PutPictWord(bytes, kPictEndOp);

    bytes[0] = static_cast<uint8_t>(bytes.size() >> 8);
    bytes[1] = static_cast<uint8_t>(bytes.size());
    return bytes;
}

// The back buffer of the current context, rows top first, A, R, G, B.
std::vector<uint8_t> ReadBackBuffer(int width, int height)
{
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> rgba(rowBytes * static_cast<size_t>(height));
    GLint readBuffer = 0;
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    if (static_cast<GLenum>(readBuffer) != GL_BACK)
        glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (static_cast<GLenum>(readBuffer) != GL_BACK)
        glReadBuffer(static_cast<GLenum>(readBuffer));

    // GL's rows run bottom first.
    std::vector<uint8_t> argb(rgba.size());
    for (int row = 0; row < height; ++row) {
        const uint8_t* from = rgba.data() + static_cast<size_t>(height - 1 - row) * rowBytes;
        uint8_t* to = argb.data() + static_cast<size_t>(row) * rowBytes;
        for (int column = 0; column < width; ++column, from += 4, to += 4) {
            to[0] = from[3];
            to[1] = from[0];
            to[2] = from[1];
            to[3] = from[2];
        }
    }
    return argb;
}

// A port's pixels inside (0, 0, width, height), A, R, G, B; what lies
// outside the port is black.
bool ReadPortPixels(const nPlatform::Port& port, int width, int height, std::vector<uint8_t>* argb)
{
    if (!port.pixels)
        return false;
    const nPlatform::Surface& surface = *port.pixels;
    if (surface.Depth() != 32 && surface.Depth() != 24)
        return false;
    argb->assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    uint8_t* to = argb->data();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, to += 4) {
            const bool inside = x < surface.Width() && y < surface.Height();
            const uint32_t value = inside ? surface.PixelValue(x, y) : 0;
            to[0] = surface.Depth() == 24 ? (inside ? 0xFF : 0) : static_cast<uint8_t>(value >> 24);
            to[1] = static_cast<uint8_t>(value >> 16);
            to[2] = static_cast<uint8_t>(value >> 8);
            to[3] = static_cast<uint8_t>(value);
        }
    }
    return true;
}

bool CaptureForScreenshot(std::vector<uint8_t>* picture)
{
    *picture = CapturePicture(nullptr, 0, 0);
    return !picture->empty();
}

} // namespace

std::vector<uint8_t> CapturePicture(nPlatform::Port* port, int width, int height)
{
    std::vector<uint8_t> argb;
    if (!port && aglGetCurrentContext()) {
        if (width == 0 || height == 0) {
            Rect live{};
            GameDisplay::GetGameBounds(&live);
            width = live.right - live.left;
            height = live.bottom - live.top;
        }
        if (width <= 0 || height <= 0)
            return {};
        argb = ReadBackBuffer(width, height);
    } else {
        if (!port) {
            nPlatform::Window* window = GameDisplay::GetGameWindow();
            port = window ? nPlatform::GetWindowPort(window) : nullptr;
        }
        if (!port)
            return {};
        if (width == 0 || height == 0) {
            const nPlatform::Bounds bounds = port->PortBounds();
            width = bounds.Width();
            height = bounds.Height();
        }
        if (width <= 0 || height <= 0 || !ReadPortPixels(*port, width, height, &argb))
            return {};
    }
    // A picture's frame is a rectangle of 16-bit words.
    if (width > 0x7FFF || height > 0x7FFF)
        return {};
    std::vector<uint8_t> picture = MakeDirectPicture(argb, width, height);
    if (picture.size() < 20)
        return {};
    return picture;
}

void InstallScreenshotCapture()
{
    SetScreenshotCapture(&CaptureForScreenshot);
}
