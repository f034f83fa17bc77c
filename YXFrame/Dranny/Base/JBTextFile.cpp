#include "YXFrame/Dranny/Base/JBTextFile.h"

#include "YXFrame/Dranny/Base/JBCodePage.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kCarriageReturn = 0x0D;
constexpr uint32_t kLineFeed = 0x0A;
// Formatting that fails outright is tried again with bigger buffers, from
// this size up, doubling each time.
constexpr uint32_t kRetryBufferSize = 2048;
constexpr int kRetryCount = 6;

bool IsLineEnd(uint32_t unit)
{
    return unit == kCarriageReturn || unit == kLineFeed;
}

} // namespace

cJBTextFile::cJBTextFile()
{
    SetBuffering(kBufferSize, kBufferSize);
}

cJBTextFile::cJBTextFile(const char* path) : cJBFile(path)
{
    SetBuffering(kBufferSize, kBufferSize);
}

cJBTextFile::cJBTextFile(const cIYXString& path) : cJBFile(path)
{
    SetBuffering(kBufferSize, kBufferSize);
}

cJBTextFile::~cJBTextFile() = default;

bool cJBTextFile::Open(uint32_t access, uint32_t creation, uint32_t share)
{
    if (IsOpen()) {
        return true;
    }
    if (!cJBFile::Open(access, creation, share)) {
        return false;
    }
    mCharSize = 1;
    mBigEndian = false;
    if (Length() > 1) {
        uint8_t mark[2] = {0, 0};
        if (Read(mark, sizeof mark) && mark[0] == 0xFF && mark[1] == 0xFE) {
            mCharSize = 2;
        } else if (mark[0] == 0xFE && mark[1] == 0xFF) {
            mCharSize = 2;
            mBigEndian = true;
        } else {
            SeekToBegin();
        }
    }
    return true;
}

bool cJBTextFile::WriteLine(const void* bytes, uint32_t count)
{
    if (count != 0 && !Write(bytes, count)) {
        return false;
    }
    if (mCharSize != 2) {
        static const uint8_t kLineEnd[2] = {0x0D, 0x0A};
        return Write(kLineEnd, sizeof kLineEnd);
    }
    static const uint8_t kWideLineEnd[4] = {0x0D, 0x00, 0x0A, 0x00};
    static const uint8_t kWideLineEndBigEndian[4] = {0x00, 0x0D, 0x00, 0x0A};
    return Write(mBigEndian ? kWideLineEndBigEndian : kWideLineEnd, sizeof kWideLineEnd);
}

bool cJBTextFile::WriteLine(const cIYXString& text)
{
    return WriteLine(text.Data(), text.Strlen());
}

bool cJBTextFile::WriteFormattedLine(const char* format, ...)
{
    char line[kFormattedLineLimit + 1];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    if (length >= 0) {
        // A longer text was cut by the formatting itself.
        WriteLine(line, std::min(static_cast<uint32_t>(length), kFormattedLineLimit));
        return true;
    }

    uint32_t size = kRetryBufferSize;
    for (int attempt = 0; attempt < kRetryCount; ++attempt, size *= 2) {
        std::vector<char> buffer(size);
        va_start(arguments, format);
        const int retried = std::vsnprintf(buffer.data(), size, format, arguments);
        va_end(arguments);
        if (retried >= 0) {
            WriteLine(buffer.data(), std::min({static_cast<uint32_t>(retried), size - 1, kFormattedLineLimit}));
            break;
        }
    }
    return true;
}

uint32_t cJBTextFile::UnitAt(const uint8_t* bytes) const
{
    if (mCharSize != 2) {
        return bytes[0];
    }
    return mBigEndian ? (static_cast<uint32_t>(bytes[0]) << 8 | bytes[1])
                      : (static_cast<uint32_t>(bytes[1]) << 8 | bytes[0]);
}

bool cJBTextFile::ReadUnit(uint32_t& unit)
{
    uint8_t bytes[2] = {0, 0};
    if (!Read(bytes, UnitSize())) {
        return false;
    }
    unit = UnitAt(bytes);
    return true;
}

bool cJBTextFile::ReadLine(cIYXString& out)
{
    if (!IsOpen() && !Open(kAccessRead, kOpenExisting, kShareRead)) {
        return false;
    }
    const uint32_t unitSize = UnitSize();
    const uint32_t length = Length();
    uint32_t position = Position();
    if (position == kNoPosition || position >= length) {
        return false;
    }
    if (length - position < unitSize) {
        // A stray half character at the end of a 16-bit file is no line.
        SeekToEnd();
        return false;
    }

    const uint32_t startPosition = position;
    std::string line;
    uint8_t chunk[kReadChunk];
    for (;;) {
        const uint32_t left = length - position;
        if (left < unitSize) {
            SeekToEnd();
            break;
        }
        uint32_t count = std::min(left, kReadChunk) / unitSize * unitSize;
        if (!ReadWithCount(chunk, count) || count < unitSize) {
            // Nothing could be read where the length says there is more (a
            // file open for writing only): no line, rather than the same
            // empty line for ever.
            if (position == startPosition) {
                return false;
            }
            break;
        }
        count = count / unitSize * unitSize;
        uint32_t offset = 0;
        while (offset < count && !IsLineEnd(UnitAt(chunk + offset))) {
            offset += unitSize;
        }
        line.append(reinterpret_cast<const char*>(chunk), offset);
        if (offset == count) {
            position += count;
            continue;
        }

        // A line end: the other line-end character right after it belongs
        // to it; anything else (the same one again starts an empty line)
        // is left for the next line.
        const uint32_t lineEnd = UnitAt(chunk + offset);
        const uint32_t afterEnd = position + offset + unitSize;
        SeekToPosition(afterEnd);
        uint32_t next = 0;
        if (afterEnd < length && ReadUnit(next)) {
            const uint32_t other = lineEnd == kCarriageReturn ? kLineFeed : kCarriageReturn;
            if (next != other) {
                SeekToPosition(afterEnd);
            }
        }
        break;
    }

    if (mCharSize == 2) {
        const uint32_t unitCount = static_cast<uint32_t>(line.size() / 2);
        std::vector<uint16_t> units(unitCount);
        for (uint32_t index = 0; index < unitCount; ++index) {
            units[index] = static_cast<uint16_t>(UnitAt(reinterpret_cast<const uint8_t*>(line.data()) + index * 2));
        }
        out.FromChar("");
        if (unitCount != 0) {
            JBConvertFromBuffer(units.data(), unitCount, kJBCodePageUTF16, out);
        }
    } else {
        out.FromChar(line.data(), static_cast<uint32_t>(line.size()));
    }
    return true;
}

bool cJBTextFile::ReadLineBytes(void* buffer, uint32_t& size)
{
    if (!ReadLine(mResult)) {
        size = 0;
        return false;
    }
    const uint32_t copied = std::min(size, mResult.Strlen());
    if (copied != 0) {
        std::memcpy(buffer, mResult.Data(), copied);
    }
    size = copied;
    return true;
}
