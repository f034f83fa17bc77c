#pragma once

// Shape files: a 16-byte header, a directory of named entries and, for each
// entry, a chain of records (one bitmap with all of its mip levels, and
// attachments: a palette, a pair table, a comment, a metal-bin record, a
// user-data record). Files that start with "FntF" hold the same records in
// tagged chunks instead. The header's entry count and directory size and
// the directory's offsets and byte counts are big-endian; the file-size
// field and every record field are little-endian.
//
// The reader turns a file into a shape_directory and decodes one entry's
// bitmap into blue, green, red, alpha pixels (or index bytes).

#include "YXFrame/Imbro/Imbro.h"

#include <cstddef>
#include <cstdint>

class cIYXFile;

// The desktop platform kind, whose records are little-endian.
constexpr int32_t kShapePlatformDesktop = 2;

constexpr uint32_t kShapeMagic = 0x53687046;      // 'ShpF'
constexpr uint32_t kShapeChunkMagic = 0x466E7446; // 'FntF'

// Entry flags.
constexpr uint32_t kShapeEntryNoPalette = 0x1;
constexpr uint32_t kShapeEntryFromPalette = 0x2;
constexpr uint32_t kShapeEntryBlockStream = 0x100000;

// The image record of the shape-file module: the common record and three
// more words.
constexpr int32_t kShapeImageRecordSize = 10876;
struct shape_image_record {
    imbro_image_record common;
    int32_t alignment;
    int32_t unused;
    int32_t user_data_length;
};
static_assert(sizeof(shape_image_record) == 10876, "the shape-file image record is 10876 bytes");

// An owned copy of one record; length is the bytes the copy holds.
struct shape_record_copy {
    uint8_t* bytes;
    int64_t length;
};

struct shape_entry {
    shape_record_copy bitmap;
    uint32_t identifier;
    shape_record_copy palette;
    shape_record_copy pairs;
    shape_record_copy comment;
    shape_record_copy metal_bin;
    shape_record_copy user_data;
    char* name;
    uint32_t flags;
    int32_t compression;
    int64_t total;
    int32_t alignment;
};

struct shape_directory {
    int32_t count;
    shape_entry* entries;
};

// Reads the file into a new directory; false (and no directory) on a short
// read, a failed allocation, a directory that runs past the file, or a
// chunked file without a tagged chunk.
bool shape_open(cIYXFile* stream, shape_directory** directory, int32_t wantDirectory, int32_t platform,
                uint32_t magic, uint32_t chunkMagic, uint32_t levelAlignMask);

// Reads the chain whose first record lies at first in file (fileLength
// bytes); 1 and a filled entry when the chain gave one, else 0.
int32_t shape_read_chain(const uint8_t* file, size_t fileLength, size_t first, const uint8_t* fallbackPalette,
                         shape_entry* entry, int32_t platform);

// The byte count the record's head claims (0 for no record).
int64_t shape_record_rule_length(const uint8_t* record, size_t bytesLeft);

// An owned copy of the record that starts bytesLeft bytes before the end of
// the file, its LZ77 payload decompressed; null for no record.
uint8_t* shape_record_length(const uint8_t* record, size_t bytesLeft, int64_t* length, int32_t platform);

// Decodes the bitmap record (recordLength bytes) into height rows of pitch
// bytes. 1 on success; 0, with the destination as it was, when the record
// does not hold what its head claims or memory runs out.
int32_t shape_read_bitmap(const uint8_t* record, int64_t recordLength, uint8_t* destination, int32_t pitch,
                          int32_t platform);

// Attachments into an image record.
bool shape_read_pairs(const shape_directory* directory, int32_t entry, imbro_image_record* record);
void shape_read_comment(const shape_directory* directory, int32_t entry, imbro_image_record* record);
void shape_read_metal_bin(const shape_directory* directory, int32_t entry, imbro_image_record* record);
void shape_read_user_data(const shape_directory* directory, int32_t entry, shape_image_record* record);

// Frees every record and name of every entry, then the directory.
void shape_free_entries(shape_directory* directory);
