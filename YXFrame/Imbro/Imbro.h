#pragma once

// The image codec library: one table of format modules, each a row of nine
// entry points, a process-wide current row that the dispatchers forward to,
// the choice of a row by file extension, the library's allocation and the
// stream operations every module reads and writes through.
//
// Pixels cross the interface as one palette index byte per pixel, or as four
// bytes per pixel in the order blue, green, red, alpha; rows top first with
// an explicit pitch. Failure is a 0 or null result; nothing throws.
//
// The current row is process-wide and the library takes no lock of its own:
// a caller holds imbro_library_lock() across every select-and-call pair.

#include <cstddef>
#include <cstdint>

class cIYXFile;
class cIYXCriticalSection;

// ---- Records ---------------------------------------------------------------------------

// Four-character codes keep their first character in the most significant byte.
constexpr uint32_t kImbroSignatureNull = 0x4E554C4C;   // 'NULL'
constexpr uint32_t kImbroSignatureShape = 0x53687046;  // 'ShpF'
constexpr uint32_t kImbroSignatureJpeg = 0x4A504547;   // 'JPEG'
constexpr uint32_t kImbroSignatureIJpeg = 0x494A5047;  // 'IJPG'
constexpr uint32_t kImbroSignaturePng = 0x00504E47;    // "PNG"
constexpr uint32_t kImbroSignatureBmp = 0x2E424D50;    // '.BMP'
constexpr uint32_t kImbroSignatureTga = 0x2E544741;    // '.TGA'

constexpr int32_t kImbroRecordVersion = 345;
constexpr int32_t kImbroAboutSize = 256;
constexpr int32_t kImbroImageRecordSize = 10864;
constexpr int32_t kImbroHandleSize = 24;

struct imbro_about_record {
    uint32_t signature;
    int32_t size;
    int32_t version;
    uint8_t capabilities[4];
    int32_t reserved;
    int32_t aux1;
    int32_t aux2;
    uint32_t file_types[8];
    char extensions[8][8];
    char author[32];
    char module_version[8];
    char short_name[8];
    char name[16];
    char long_name[68];
};
static_assert(sizeof(imbro_about_record) == 256, "the about record is 256 bytes");

struct imbro_image_record {
    uint32_t signature;
    int32_t size;
    int32_t version;
    int32_t frame;
    int32_t width;
    int32_t height;
    int32_t bits_per_pixel;
    int32_t source_bits;
    int32_t palette_first;
    int32_t palette_count;
    uint32_t palette[256];
    int32_t format_word;
    int32_t packing;
    int32_t quality;
    int32_t data_size;
    int32_t alpha_bits;
    int32_t red_bits;
    int32_t green_bits;
    int32_t blue_bits;
    int32_t table_header[2];
    int32_t hot_x;
    int32_t hot_y;
    int32_t pair_count;
    char name[512];
    char comment[1024];
    int32_t pairs[1024][2];
    float dpi;
    uint8_t reserved[16];
};
static_assert(sizeof(imbro_image_record) == 10864, "the image record is 10864 bytes");

// The in-memory handle holds two pointers; its size field keeps the
// 24 bytes the record had with 32-bit pointers.
struct imbro_handle {
    uint32_t signature;
    int32_t size;
    int32_t frame_count;
    int32_t frames_written;
    cIYXFile* stream;
    void* module_data;
};

// ---- The format table ------------------------------------------------------------------

typedef imbro_about_record* (*imbro_about_entry)();
typedef int32_t (*imbro_is_entry)(cIYXFile* stream);
typedef int32_t (*imbro_open_entry)(imbro_handle** handle, cIYXFile* stream, void* unused, uint8_t flag);
typedef imbro_image_record* (*imbro_info_entry)(imbro_handle* handle, int32_t index);
typedef int32_t (*imbro_read_entry)(imbro_handle* handle, imbro_image_record* record, void* pixels, int32_t pitch);
typedef int32_t (*imbro_close_entry)(imbro_handle* handle);
typedef int32_t (*imbro_wopen_entry)(imbro_handle** handle, cIYXFile* stream, int32_t count);
typedef int32_t (*imbro_write_entry)(imbro_handle* handle, const imbro_image_record* record, const void* pixels,
                                     int32_t pitch);
typedef int32_t (*imbro_wclose_entry)(imbro_handle* handle);

struct imbro_format_row {
    imbro_about_entry about;
    imbro_is_entry is;
    imbro_open_entry open;
    imbro_info_entry info;
    imbro_read_entry read;
    imbro_close_entry close;
    imbro_wopen_entry wopen;
    imbro_write_entry write;
    imbro_wclose_entry wclose;
};

// 51 rows; the row whose about entry is null ends the table.
constexpr int32_t kImbroTableRows = 51;
extern const imbro_format_row imbro_format_table[kImbroTableRows];

// Rows of the modules.
constexpr int32_t kImbroRowNull = 0;
constexpr int32_t kImbroRowShape = 1;
constexpr int32_t kImbroRowJpeg = 2;
constexpr int32_t kImbroRowIJpeg = 3;
constexpr int32_t kImbroRowPng = 4;
constexpr int32_t kImbroRowBmp = 5;
constexpr int32_t kImbroRowTga = 6;

// ---- The current row and the dispatchers -----------------------------------------------

int32_t imbro_current();
// An index outside the table selects row 0.
void imbro_select(int32_t index);
// The row whose extensions hold the text's extension (0 when none), made
// current; slot receives the matching extension slot when given.
int32_t imbro_find_by_extension(const char* text, int32_t* slot = nullptr);

int32_t imbro_is(cIYXFile* stream);
int32_t imbro_open(imbro_handle** handle, cIYXFile* stream, void* unused, bool flag);
imbro_image_record* imbro_info(imbro_handle* handle, int32_t index);
bool imbro_read(imbro_handle* handle, imbro_image_record* record, void* pixels, int32_t pitch);
bool imbro_close(imbro_handle* handle);
uint8_t imbro_wopen(imbro_handle** handle, cIYXFile* stream, int32_t count);
bool imbro_write(imbro_handle* handle, const imbro_image_record* record, const void* pixels, int32_t pitch);
bool imbro_wclose(imbro_handle* handle);

// The lock every caller of the library holds across selecting a row and
// calling it (find_by_extension included). Recursive; lives for the process.
cIYXCriticalSection& imbro_library_lock();

// ---- Memory and streams ----------------------------------------------------------------

// Zero-filled; null when bytes is 0 or memory runs out.
void* imbro_alloc(size_t bytes);
// Accepts null; answers 1.
int32_t imbro_free(void* block);

// Bytes actually read or written; 0 for a negative count or a null stream.
int32_t imbro_stream_read(cIYXFile* stream, void* buffer, int32_t count);
int32_t imbro_stream_write(cIYXFile* stream, const void* buffer, int32_t count);
// True when the stream reports back the position asked for.
bool imbro_stream_seek(cIYXFile* stream, uint32_t position);
uint32_t imbro_stream_size(cIYXFile* stream);

// Stores the low count bytes (1 to 4) of value, most significant first.
void gputm(uint8_t* buffer, uint32_t value, int32_t count);
