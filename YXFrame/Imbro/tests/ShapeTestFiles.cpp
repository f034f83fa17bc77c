#include "YXFrame/Imbro/tests/ShapeTestFiles.h"

#include "YXFrame/Imbro/tests/ImbroTestSupport.h"

#include <cstring>

namespace nShapeTest {

namespace {

void PadTo16(tBytes& bytes)
{
    while (bytes.size() % 16 != 0) {
        bytes.push_back(0);
    }
}

tBytes Head(uint8_t code, uint32_t flags, uint32_t dataOffset, uint32_t dataCount, size_t headLength)
{
    tBytes head(headLength, 0);
    head[0] = code;
    PutLe(head, 1, flags, 3);
    PutLe(head, 8, dataOffset);
    PutLe(head, 12, dataCount);
    return head;
}

} // namespace

void PutLe(tBytes& bytes, size_t offset, uint32_t value, int count)
{
    for (int i = 0; i < count; ++i) {
        bytes[offset + size_t(i)] = uint8_t(value >> (8 * i));
    }
}

void PutBe(tBytes& bytes, size_t offset, uint32_t value, int count)
{
    for (int i = 0; i < count; ++i) {
        bytes[offset + size_t(i)] = uint8_t(value >> (8 * (count - 1 - i)));
    }
}

tBytes BitmapRecord(uint8_t code, uint32_t flags, uint32_t width, uint32_t height, const tBytes& payload,
                    uint32_t hotY)
{
    tBytes record = Head(code, flags, 32, uint32_t(payload.size()), 32);
    PutLe(record, 20, hotY);
    PutLe(record, 24, width);
    PutLe(record, 28, height);
    record.insert(record.end(), payload.begin(), payload.end());
    PadTo16(record);
    return record;
}

tBytes PaletteRecord(uint8_t code, int32_t entries, const tBytes& data)
{
    tBytes record = Head(code, 1, 32, 0, 32);
    PutLe(record, 24, uint32_t(entries));
    PutLe(record, 28, 1);
    record.insert(record.end(), data.begin(), data.end());
    PadTo16(record);
    PutLe(record, 12, uint32_t(record.size() - 32));
    return record;
}

tBytes CommentRecord(const std::string& text)
{
    tBytes record = Head(111, 1, 16, uint32_t(text.size() + 1), 16);
    record.insert(record.end(), text.begin(), text.end());
    record.push_back(0);
    PadTo16(record);
    return record;
}

tBytes PairRecord(int32_t first, int32_t second, const std::vector<std::pair<int32_t, int32_t>>& pairs)
{
    tBytes record = Head(124, 1, 32, 0, 32);
    PutLe(record, 16, uint32_t(first));
    PutLe(record, 20, uint32_t(second));
    PutLe(record, 28, uint32_t(pairs.size()));
    for (const auto& pair : pairs) {
        const size_t at = record.size();
        record.resize(at + 8);
        PutLe(record, at, uint32_t(pair.first));
        PutLe(record, at + 4, uint32_t(pair.second));
    }
    PadTo16(record);
    PutLe(record, 12, uint32_t(record.size() - 32));
    return record;
}

tBytes UserDataRecord(uint32_t byteCount)
{
    static const char kText[] = "UserData Reserved Area";
    tBytes record = Head(107, 1, 16, byteCount, 16);
    for (uint32_t i = 0; i < byteCount; ++i) {
        record.push_back(i < sizeof kText - 1 ? uint8_t(kText[i]) : 0);
    }
    PadTo16(record);
    return record;
}

tBytes MetalBinRecord()
{
    static const char kText[] = "QOLM64 metal bin attachment for runtime texture management";
    tBytes record = Head(105, 1, 16, 64, 16);
    record.resize(80, 0);
    std::memcpy(record.data() + 16, kText, sizeof kText);
    return record;
}

tBytes BareRecord(uint8_t code)
{
    return Head(code, 1, 16, 0, 16);
}

tBytes Chain(const std::vector<tBytes>& records)
{
    tBytes chain;
    for (size_t i = 0; i < records.size(); ++i) {
        tBytes record = records[i];
        PutLe(record, 4, i + 1 < records.size() ? uint32_t(record.size()) : 0);
        chain.insert(chain.end(), record.begin(), record.end());
    }
    return chain;
}

tBytes ShapeFile(const std::vector<tEntry>& entries)
{
    size_t directoryLength = 0;
    for (const tEntry& entry : entries) {
        directoryLength += 9 + entry.name.size();
    }
    tBytes file(16 + directoryLength, 0);
    std::memcpy(file.data(), "ShpF", 4);
    PutBe(file, 8, uint32_t(entries.size()));
    PutBe(file, 12, uint32_t(directoryLength + 24));
    size_t directoryAt = 16;
    for (const tEntry& entry : entries) {
        PadTo16(file);
        PutBe(file, directoryAt, uint32_t(file.size()));
        PutBe(file, directoryAt + 4, uint32_t(entry.chain.size()));
        std::memcpy(file.data() + directoryAt + 8, entry.name.c_str(), entry.name.size() + 1);
        directoryAt += 9 + entry.name.size();
        file.insert(file.end(), entry.chain.begin(), entry.chain.end());
    }
    PutLe(file, 4, uint32_t(file.size()));
    return file;
}

tDirectory Open(const tBytes& file)
{
    nImbroTest::cStreamFile stream(file);
    shape_directory* directory = nullptr;
    if (!shape_open(stream.Stream(), &directory, 1, kShapePlatformDesktop, kShapeMagic, kShapeChunkMagic, 0)) {
        return nullptr;
    }
    return tDirectory(directory);
}

tDecoded Decode(const shape_entry& entry, int32_t pitch, int32_t rows, uint8_t fill)
{
    tDecoded decoded;
    decoded.pixels.assign(size_t(pitch) * size_t(rows), fill);
    decoded.result = shape_read_bitmap(entry.bitmap.bytes, entry.bitmap.length, decoded.pixels.data(), pitch,
                                       kShapePlatformDesktop);
    return decoded;
}

} // namespace nShapeTest
