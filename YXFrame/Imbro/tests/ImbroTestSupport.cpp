#include "YXFrame/Imbro/tests/ImbroTestSupport.h"

#include "testsupport/QmTestSupport.h"

#include <atomic>

namespace nImbroTest {

namespace {

std::string NewPath()
{
    static std::atomic<int> counter{0};
    return nQmTest::MakeTempFolder("imbro") + "/image" + std::to_string(counter++) + ".bin";
}

} // namespace

cStreamFile::cStreamFile(const tBytes& bytes) : mFile(NewPath().c_str())
{
    mFile.Open(cIYXFile::kAccessRead | cIYXFile::kAccessWrite, cIYXFile::kCreateAlways, 0);
    if (!bytes.empty()) {
        mFile.Write(bytes.data(), uint32_t(bytes.size()));
    }
    mFile.SeekToBegin();
}

tBytes cStreamFile::Bytes()
{
    const uint32_t position = mFile.Position();
    mFile.Flush();
    tBytes bytes(mFile.Length());
    mFile.SeekToBegin();
    if (!bytes.empty()) {
        mFile.Read(bytes.data(), uint32_t(bytes.size()));
    }
    mFile.SeekToPosition(position);
    return bytes;
}

tRecord NewRecord(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t sourceBits)
{
    tRecord record(static_cast<imbro_image_record*>(imbro_alloc(sizeof(imbro_image_record))));
    record->size = kImbroImageRecordSize;
    record->version = 343;
    record->width = width;
    record->height = height;
    record->bits_per_pixel = bitsPerPixel;
    record->source_bits = sourceBits;
    record->quality = 100;
    record->red_bits = record->green_bits = record->blue_bits = 8;
    return record;
}

void SetGreyPalette(imbro_image_record& record, int32_t count)
{
    record.palette_count = count;
    for (int32_t index = 0; index < count; ++index) {
        const uint32_t grey = uint32_t(index * 255 / (count > 1 ? count - 1 : 1));
        record.palette[index] = 0xFF000000u | (grey << 16) | (grey << 8) | grey;
    }
}

bool ReadImage(int32_t row, cIYXFile* stream, tImage& image)
{
    imbro_select(row);
    imbro_handle* handle = nullptr;
    if (imbro_open(&handle, stream, nullptr, false) <= 0) {
        return false;
    }
    image.record.reset(imbro_info(handle, 0));
    bool read = false;
    if (image.record) {
        image.pitch = image.record->width * image.record->bits_per_pixel / 8;
        image.pixels.assign(size_t(image.pitch) * size_t(image.record->height), 0xEE);
        read = imbro_read(handle, image.record.get(), image.pixels.data(), image.pitch);
    }
    const bool closed = imbro_close(handle);
    return read && closed;
}

bool WriteImage(int32_t row, cIYXFile* stream, const imbro_image_record& record, const tBytes& pixels, int32_t pitch)
{
    imbro_select(row);
    imbro_handle* handle = nullptr;
    if (imbro_wopen(&handle, stream, 1) == 0) {
        return false;
    }
    const bool written = imbro_write(handle, &record, pixels.data(), pitch);
    const bool closed = imbro_wclose(handle);
    return written && closed;
}

uint32_t Get16(const tBytes& bytes, size_t offset)
{
    return uint32_t(bytes.at(offset)) | (uint32_t(bytes.at(offset + 1)) << 8);
}

uint32_t Get32(const tBytes& bytes, size_t offset)
{
    return Get16(bytes, offset) | (Get16(bytes, offset + 2) << 16);
}

void Put16(tBytes& bytes, uint32_t value)
{
    bytes.push_back(uint8_t(value));
    bytes.push_back(uint8_t(value >> 8));
}

void Put32(tBytes& bytes, uint32_t value)
{
    Put16(bytes, value);
    Put16(bytes, value >> 16);
}

void Append(tBytes& bytes, const tBytes& more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
}

} // namespace nImbroTest
