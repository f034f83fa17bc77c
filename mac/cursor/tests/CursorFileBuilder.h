#pragma once

// Writes .cur and .ani files for the tests, field by field, little-endian.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace nMacCursorTest {

class ByteWriter {
public:
    void U8(uint8_t value) { mBytes.push_back(value); }
    void U16(uint16_t value)
    {
        U8(static_cast<uint8_t>(value));
        U8(static_cast<uint8_t>(value >> 8));
    }
    void U32(uint32_t value)
    {
        U16(static_cast<uint16_t>(value));
        U16(static_cast<uint16_t>(value >> 16));
    }
    void Tag(const char* tag) { mBytes.insert(mBytes.end(), tag, tag + 4); }
    void Bytes(const std::vector<uint8_t>& bytes) { mBytes.insert(mBytes.end(), bytes.begin(), bytes.end()); }
    void SetU32(size_t offset, uint32_t value)
    {
        for (int index = 0; index < 4; ++index)
            mBytes[offset + index] = static_cast<uint8_t>(value >> (8 * index));
    }
    size_t Size() const { return mBytes.size(); }
    const std::vector<uint8_t>& Data() const { return mBytes; }

private:
    std::vector<uint8_t> mBytes;
};

struct CursorImageShape {
    int32_t width = 2;
    int32_t height = 2;
    uint16_t bitCount = 32;
    // 0xRRGGBB of each table entry.
    std::vector<uint32_t> colours;
    uint16_t hotX = 0;
    uint16_t hotY = 0;
    // The value of a pixel (x, y from the top): a table index, or 0xAARRGGBB.
    std::function<uint32_t(int32_t, int32_t)> pixel = [](int32_t, int32_t) { return 0u; };
    // The mask (AND) bit of a pixel: set for transparent.
    std::function<bool(int32_t, int32_t)> maskBit = [](int32_t, int32_t) { return false; };
};

inline size_t PaddedRow(int64_t width, int64_t bits)
{
    return static_cast<size_t>((width * bits + 31) / 32 * 4);
}

// The image data a directory entry points at: header, table, colour rows and
// mask rows, bottom row first.
inline std::vector<uint8_t> ImageData(const CursorImageShape& shape)
{
    ByteWriter out;
    out.U32(40);
    out.U32(static_cast<uint32_t>(shape.width));
    out.U32(static_cast<uint32_t>(shape.height * 2));
    out.U16(1);
    out.U16(shape.bitCount);
    out.U32(0);
    out.U32(0);
    out.U32(0);
    out.U32(0);
    out.U32(static_cast<uint32_t>(shape.colours.size()));
    out.U32(0);
    for (const uint32_t colour : shape.colours)
        out.U32(colour & 0xFFFFFF);
    const size_t colourRow = PaddedRow(shape.width, shape.bitCount);
    for (int32_t y = shape.height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(colourRow, 0);
        for (int32_t x = 0; x < shape.width; ++x) {
            const uint32_t value = shape.pixel(x, y);
            if (shape.bitCount == 32) {
                for (int byte = 0; byte < 4; ++byte)
                    row[x * 4 + byte] = static_cast<uint8_t>(value >> (8 * byte));
            } else if (shape.bitCount == 24) {
                for (int byte = 0; byte < 3; ++byte)
                    row[x * 3 + byte] = static_cast<uint8_t>(value >> (8 * byte));
            } else {
                const int32_t bit = x * shape.bitCount;
                row[bit / 8] |= static_cast<uint8_t>(value << (8 - shape.bitCount - bit % 8));
            }
        }
        out.Bytes(row);
    }
    const size_t maskRow = PaddedRow(shape.width, 1);
    for (int32_t y = shape.height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(maskRow, 0);
        for (int32_t x = 0; x < shape.width; ++x) {
            if (shape.maskBit(x, y))
                row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
        out.Bytes(row);
    }
    return out.Data();
}

inline std::vector<uint8_t> CursorFile(const std::vector<CursorImageShape>& images)
{
    ByteWriter out;
    out.U16(0);
    out.U16(2);
    out.U16(static_cast<uint16_t>(images.size()));
    std::vector<std::vector<uint8_t>> data;
    for (const CursorImageShape& image : images)
        data.push_back(ImageData(image));
    uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
    for (size_t index = 0; index < images.size(); ++index) {
        out.U8(static_cast<uint8_t>(images[index].width));
        out.U8(static_cast<uint8_t>(images[index].height));
        out.U8(0);
        out.U8(0);
        out.U16(images[index].hotX);
        out.U16(images[index].hotY);
        out.U32(static_cast<uint32_t>(data[index].size()));
        out.U32(offset);
        offset += static_cast<uint32_t>(data[index].size());
    }
    for (const std::vector<uint8_t>& bytes : data)
        out.Bytes(bytes);
    return out.Data();
}

// An animated cursor of the frames, with a header chunk, an odd-sized chunk
// (padded to an even size) and a list of information before the frames.
inline std::vector<uint8_t> AnimatedCursorFile(const std::vector<std::vector<uint8_t>>& frames)
{
    ByteWriter out;
    out.Tag("RIFF");
    out.U32(0);
    out.Tag("ACON");
    out.Tag("anih");
    out.U32(36);
    out.U32(36);
    out.U32(static_cast<uint32_t>(frames.size()));
    for (int word = 0; word < 7; ++word)
        out.U32(word == 5 ? 1 : 0);
    out.Tag("IART");
    out.U32(3);
    out.Bytes({'Q', 'm', '!'});
    out.U8(0);
    out.Tag("LIST");
    out.U32(4 + 8 + 5 + 1);
    out.Tag("INFO");
    out.Tag("INAM");
    out.U32(5);
    out.Bytes({'w', 'a', 'i', 't', 0});
    out.U8(0);
    out.Tag("LIST");
    const size_t listSize = out.Size();
    out.U32(0);
    out.Tag("fram");
    for (const std::vector<uint8_t>& frame : frames) {
        out.Tag("icon");
        out.U32(static_cast<uint32_t>(frame.size()));
        out.Bytes(frame);
        if (frame.size() & 1)
            out.U8(0);
    }
    out.SetU32(listSize, static_cast<uint32_t>(out.Size() - listSize - 4));
    out.SetU32(4, static_cast<uint32_t>(out.Size() - 8));
    return out.Data();
}

} // namespace nMacCursorTest
