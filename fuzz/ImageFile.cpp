// Image files from any bytes, through the image library's format table: a
// row is chosen by content (the highest score of rows 1 to 49) or named by
// the first byte; the image is opened, described and read, and what was
// read is written again through the same row.

#include "YXFrame/Dranny/Base/JBCriticalSection.h"
#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Imbro/Imbro.h"

#include "fuzz/FuzzInputs.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <string>
#include <vector>

using nFuzz::Require;

namespace {

// Enough for any image a seed holds, small enough that a header claiming a
// huge image costs the fuzzer no memory.
constexpr uint64_t kLargestBuffer = 16u << 20;

int32_t ChooseRow(uint8_t choice, cIYXFile* stream)
{
    switch (choice % nFuzz::kImageRowChoices) {
    case nFuzz::kImagePng:
        return kImbroRowPng;
    case nFuzz::kImageBmp:
        return kImbroRowBmp;
    case nFuzz::kImageTga:
        return kImbroRowTga;
    default:
        break;
    }
    int32_t bestRow = 0;
    int32_t bestScore = 0;
    for (int32_t row = 1; row < kImbroTableRows - 1; ++row) {
        imbro_select(row);
        const int32_t score = imbro_is(stream);
        Require(score >= 0 && score <= 100, "a score lies between 0 and 100");
        if (score > bestScore) {
            bestScore = score;
            bestRow = row;
        }
    }
    return bestRow;
}

void WriteBack(int32_t row, const imbro_image_record& record, const std::vector<uint8_t>& pixels, int32_t pitch)
{
    cJBFile output((nFuzz::ScratchFolder() + "/output.image").c_str());
    Require(output.Open(cIYXFile::kAccessRead | cIYXFile::kAccessWrite, cIYXFile::kCreateAlways, 0),
            "the output file opens");
    imbro_select(row);
    imbro_handle* handle = nullptr;
    if (imbro_wopen(&handle, &output, 1) == 0) {
        return;
    }
    imbro_write(handle, &record, pixels.data(), pitch);
    Require(imbro_wclose(handle), "a handle from wopen closes");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    nFuzz::ClearScratchFolder();
    const std::string path = nFuzz::ScratchFolder() + "/input.image";
    Require(nFuzz::WriteWholeFile(path, data + 1, size - 1), "the input can be written to a file");
    cJBFile input(path.c_str());
    Require(input.Open(cIYXFile::kAccessRead, cIYXFile::kOpenExisting, cIYXFile::kShareRead), "the input opens");

    cJBLock hold(&imbro_library_lock());
    const int32_t row = ChooseRow(data[0], &input);
    imbro_select(row);
    imbro_handle* handle = nullptr;
    if (imbro_open(&handle, &input, nullptr, false) <= 0) {
        return 0;
    }
    Require(handle != nullptr, "an open that succeeds hands out a handle");
    imbro_image_record* record = imbro_info(handle, 0);
    if (record != nullptr) {
        Require(record->width > 0 && record->height > 0, "a described image has pixels");
        Require(record->bits_per_pixel == 8 || record->bits_per_pixel == 32, "pixels are indices or four bytes");
        Require(record->palette_count >= 0 && record->palette_count <= 256, "a palette has at most 256 entries");
        const int32_t pitch = record->width * (record->bits_per_pixel / 8);
        const uint64_t bytes = uint64_t(pitch) * uint64_t(record->height);
        if (bytes <= kLargestBuffer) {
            std::vector<uint8_t> pixels(bytes);
            if (imbro_read(handle, record, pixels.data(), pitch)) {
                WriteBack(row, *record, pixels, pitch);
                imbro_select(row);
            }
        }
        imbro_free(record);
    }
    Require(imbro_close(handle), "a handle from open closes");
    return 0;
}
