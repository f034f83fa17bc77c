#pragma once

// What the image library's tests share: a stream over a file of the test's
// own bytes, whole-image reads and writes through a row of the table, and
// image records made the way a caller makes them for writing.

#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Imbro/Imbro.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace nImbroTest {

typedef std::vector<uint8_t> tBytes;

// A file in a fresh temporary folder, open for reading and writing.
class cStreamFile {
public:
    explicit cStreamFile(const tBytes& bytes = tBytes());
    cStreamFile(const cStreamFile&) = delete;
    cStreamFile& operator=(const cStreamFile&) = delete;

    cIYXFile* Stream() { return &mFile; }
    // Everything the file holds now.
    tBytes Bytes();

private:
    cJBFile mFile;
};

struct tRecordDeleter {
    void operator()(imbro_image_record* record) const { imbro_free(record); }
};
typedef std::unique_ptr<imbro_image_record, tRecordDeleter> tRecord;

// A record as a caller fills it before a write: version 343, 8 bits a channel.
tRecord NewRecord(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t sourceBits);
// Sets palette_count grey entries i x 255 / (count - 1), opaque.
void SetGreyPalette(imbro_image_record& record, int32_t count);

struct tImage {
    tRecord record;
    tBytes pixels;
    int32_t pitch = 0;
};

// Opens the stream through row, describes image 0 and reads it into rows
// of width x bits_per_pixel / 8 bytes. False at the first failing call.
bool ReadImage(int32_t row, cIYXFile* stream, tImage& image);
// Writes one image through row; false when any call fails.
bool WriteImage(int32_t row, cIYXFile* stream, const imbro_image_record& record, const tBytes& pixels, int32_t pitch);

// Little-endian fields of a file's bytes.
uint32_t Get16(const tBytes& bytes, size_t offset);
uint32_t Get32(const tBytes& bytes, size_t offset);
void Put16(tBytes& bytes, uint32_t value);
void Put32(tBytes& bytes, uint32_t value);
void Append(tBytes& bytes, const tBytes& more);

} // namespace nImbroTest
