// The format table, the current row and its dispatchers, the choice of a row
// by extension, the library's memory and streams, and the about and is
// entries of the rows whose modules are not here yet.

#include "YXFrame/Imbro/Imbro.h"
#include "YXFrame/Imbro/ImbroModules.h"

#include "YXFrame/Dranny/Base/JBCriticalSection.h"
#include "YXFrame/Dranny/Base/JBFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Process-wide; only imbro_select and imbro_find_by_extension change it, and
// both keep it inside the table.
int32_t gCurrentRow = 0;

// The Intel JPEG row's availability: 0 until its about first runs, then -1
// (not available). Nothing makes it positive on this platform.
int32_t gIJpegAvailability = 0;

void CopyText(char* target, size_t capacity, const char* text)
{
    const size_t length = std::min(std::strlen(text), capacity - 1);
    std::memcpy(target, text, length);
    target[length] = '\0';
}

// ---- The null codec --------------------------------------------------------------------

imbro_about_record* NullAbout()
{
    return ImbroNewAbout(kImbroSignatureNull, 0x00, 0x10, 100, nullptr, 0, "0", "Null", "Not", "Not Imbro");
}

int32_t NullIs(cIYXFile*)
{
    return 0;
}

int32_t NullOpen(imbro_handle**, cIYXFile*, void*, uint8_t)
{
    return 0;
}

imbro_image_record* NullInfo(imbro_handle*, int32_t)
{
    return nullptr;
}

int32_t NullRead(imbro_handle*, imbro_image_record*, void*, int32_t)
{
    return 0;
}

int32_t NullClose(imbro_handle*)
{
    return 0;
}

int32_t NullWOpen(imbro_handle**, cIYXFile*, int32_t)
{
    return 0;
}

int32_t NullWrite(imbro_handle*, const imbro_image_record*, const void*, int32_t)
{
    return 0;
}

int32_t NullWClose(imbro_handle*)
{
    return 0;
}

constexpr imbro_format_row kNullRow = {NullAbout, NullIs, NullOpen, NullInfo, NullRead,
                                       NullClose, NullWOpen, NullWrite, NullWClose};

// A row of which only about and is exist yet: every other entry fails as the
// null codec's do.
constexpr imbro_format_row DetectOnlyRow(imbro_about_entry about, imbro_is_entry is)
{
    return {about, is, NullOpen, NullInfo, NullRead, NullClose, NullWOpen, NullWrite, NullWClose};
}

constexpr imbro_format_row kEndRow = {nullptr, nullptr, nullptr, nullptr, nullptr,
                                      nullptr, nullptr, nullptr, nullptr};

bool IsControlOrSpace(char character)
{
    const unsigned char value = static_cast<unsigned char>(character);
    return value <= 0x20 || value == 0x7F;
}

char LowerAscii(char character)
{
    return (character >= 'A' && character <= 'Z') ? char(character - 'A' + 'a') : character;
}

bool EqualIgnoringAsciiCase(const char* left, const char* right)
{
    for (; *left != '\0' && *right != '\0'; ++left, ++right) {
        if (LowerAscii(*left) != LowerAscii(*right)) {
            return false;
        }
    }
    return *left == *right;
}

int32_t RowCount()
{
    int32_t count = 0;
    while (count < kImbroTableRows && imbro_format_table[count].about != nullptr) {
        ++count;
    }
    return count;
}

const imbro_format_row& CurrentRow()
{
    return imbro_format_table[gCurrentRow];
}

} // namespace

const imbro_format_row imbro_format_table[kImbroTableRows] = {
    kNullRow,
    DetectOnlyRow(ImbroShapeAbout, ImbroShapeIs),
    DetectOnlyRow(ImbroJpegAbout, ImbroJpegIs),
    DetectOnlyRow(ImbroIJpegAbout, ImbroIJpegIs),
    {ImbroPngAbout, ImbroPngIs, ImbroPngOpen, ImbroPngInfo, ImbroPngRead, ImbroPngClose, ImbroPngWOpen,
     ImbroPngWrite, ImbroPngWClose},
    {ImbroBmpAbout, ImbroBmpIs, ImbroBmpOpen, ImbroBmpInfo, ImbroBmpRead, ImbroPlainClose, ImbroPlainWOpen,
     ImbroBmpWrite, ImbroPlainClose},
    {ImbroTgaAbout, ImbroTgaIs, ImbroTgaOpen, ImbroTgaInfo, ImbroTgaRead, ImbroPlainClose, ImbroPlainWOpen,
     ImbroTgaWrite, ImbroPlainClose},
    kNullRow, kNullRow, kNullRow, kNullRow, kNullRow, kNullRow, kNullRow, kNullRow, kNullRow, kNullRow, kNullRow,
    kNullRow, kNullRow, kNullRow, kNullRow, kNullRow, kNullRow, kNullRow, kNullRow, kNullRow, kNullRow, kNullRow,
    kNullRow, kNullRow, kNullRow, kNullRow, kNullRow, kNullRow, kNullRow, kNullRow, kNullRow, kNullRow, kNullRow,
    kNullRow, kNullRow, kNullRow, kNullRow, kNullRow, kNullRow, kNullRow, kNullRow, kNullRow, kNullRow,
    kEndRow,
};

// ---- Shared module helpers -------------------------------------------------------------

imbro_about_record* ImbroNewAbout(uint32_t signature, uint8_t capability0, uint8_t capability1, int32_t aux2,
                                  const char* const* extensions, int extensionCount, const char* moduleVersion,
                                  const char* shortName, const char* name, const char* longName)
{
    auto* about = static_cast<imbro_about_record*>(imbro_alloc(sizeof(imbro_about_record)));
    if (about == nullptr) {
        return nullptr;
    }
    about->signature = signature;
    about->size = kImbroAboutSize;
    about->version = kImbroRecordVersion;
    about->capabilities[0] = capability0;
    about->capabilities[1] = capability1;
    about->aux2 = aux2;
    for (int slot = 0; slot < extensionCount && slot < 8; ++slot) {
        CopyText(about->extensions[slot], sizeof(about->extensions[slot]), extensions[slot]);
    }
    CopyText(about->author, sizeof(about->author), "Quillmoor imaging");
    CopyText(about->module_version, sizeof(about->module_version), moduleVersion);
    CopyText(about->short_name, sizeof(about->short_name), shortName);
    CopyText(about->name, sizeof(about->name), name);
    CopyText(about->long_name, sizeof(about->long_name), longName);
    return about;
}

imbro_image_record* ImbroNewImageRecord(uint32_t signature, int32_t width, int32_t height)
{
    auto* record = static_cast<imbro_image_record*>(imbro_alloc(sizeof(imbro_image_record)));
    if (record == nullptr) {
        return nullptr;
    }
    record->signature = signature;
    record->size = kImbroImageRecordSize;
    record->version = kImbroRecordVersion;
    record->width = width;
    record->height = height;
    record->quality = 100;
    record->red_bits = 8;
    record->green_bits = 8;
    record->blue_bits = 8;
    return record;
}

imbro_handle* ImbroNewHandle(uint32_t signature, cIYXFile* stream)
{
    auto* handle = static_cast<imbro_handle*>(imbro_alloc(sizeof(imbro_handle)));
    if (handle == nullptr) {
        return nullptr;
    }
    handle->signature = signature;
    handle->size = kImbroHandleSize;
    handle->frame_count = 1;
    handle->stream = stream;
    return handle;
}

int32_t ImbroPlainClose(imbro_handle* handle)
{
    if (handle == nullptr) {
        return 0;
    }
    imbro_free(handle);
    return 1;
}

int32_t ImbroPlainWOpen(imbro_handle** handle, cIYXFile* stream, int32_t count)
{
    if (handle == nullptr) {
        return 0;
    }
    imbro_handle* created = ImbroNewHandle(0, stream);
    if (created == nullptr) {
        return 0;
    }
    created->frame_count = count;
    created->frames_written = 0;
    *handle = created;
    return 1;
}

// ---- Rows known only by their about and is ---------------------------------------------

imbro_about_record* ImbroShapeAbout()
{
    static const char* const kExtensions[] = {".fsh", ".newfsh"};
    imbro_about_record* about =
        ImbroNewAbout(kImbroSignatureShape, 0xFF, 0xB7, 75, kExtensions, 2, "4.14", "FSH", "FSH", "PC Shape File");
    if (about != nullptr) {
        about->capabilities[3] = 0x04;
        about->aux1 = 504;
        about->file_types[0] = 0x2E667368; // '.fsh'
    }
    return about;
}

int32_t ImbroShapeIs(cIYXFile* stream)
{
    uint8_t head[32];
    if (!imbro_stream_seek(stream, 0) || imbro_stream_read(stream, head, 32) != 32) {
        return 0;
    }
    if (std::memcmp(head, "ShpF", 4) == 0) {
        return 100;
    }
    return std::memcmp(head, "FntF", 4) == 0 ? 98 : 0;
}

imbro_about_record* ImbroJpegAbout()
{
    static const char* const kExtensions[] = {".jpg", ".jpeg", ".jfif"};
    imbro_about_record* about =
        ImbroNewAbout(kImbroSignatureJpeg, 0xD7, 0xB3, 80, kExtensions, 3, "1.12", "JPG", "JPeg", "JPeg");
    if (about != nullptr) {
        about->file_types[0] = kImbroSignatureJpeg;
    }
    return about;
}

int32_t ImbroJpegIs(cIYXFile* stream)
{
    uint8_t head[4];
    if (!imbro_stream_seek(stream, 0) || imbro_stream_read(stream, head, 4) != 4) {
        return 0;
    }
    const bool jpegStart = head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
    return (jpegStart && (head[3] == 0xE0 || head[3] == 0xE1 || head[3] == 0xED)) ? 99 : 0;
}

imbro_about_record* ImbroIJpegAbout()
{
    static const char* const kExtensions[] = {".jpg", ".ijpg", ".ijl"};
    imbro_about_record* about =
        ImbroNewAbout(kImbroSignatureIJpeg, 0x17, 0xB3, 80, kExtensions, 3, "1.19", "ijl", "iJPeg", "Intel JPeg");
    if (about == nullptr) {
        return nullptr;
    }
    about->file_types[0] = 0x2E6A7067; // '.jpg'
    // The outside library that would serve this row is never present here.
    if (gIJpegAvailability == 0) {
        gIJpegAvailability = -1;
    }
    if (gIJpegAvailability <= 0) {
        about->capabilities[0] = 0;
        about->capabilities[1] &= uint8_t(~0x03);
    }
    return about;
}

int32_t ImbroIJpegIs(cIYXFile*)
{
    return 0;
}

// ---- The current row -------------------------------------------------------------------

int32_t imbro_current()
{
    return gCurrentRow;
}

void imbro_select(int32_t index)
{
    gCurrentRow = (index < 0 || index >= RowCount()) ? 0 : index;
}

int32_t imbro_find_by_extension(const char* text, int32_t* slot)
{
    if (text == nullptr) {
        imbro_select(0);
        return 0;
    }
    if (*text == '+' || *text == '-' || *text == '.') {
        ++text;
    }
    if (*text == '\0' || IsControlOrSpace(*text)) {
        imbro_select(0);
        return 0;
    }
    char key[1025];
    key[0] = '.';
    size_t keyLength = 1;
    while (keyLength <= 1023 && text[keyLength - 1] != '\0' && text[keyLength - 1] != '?' &&
           !IsControlOrSpace(text[keyLength - 1])) {
        key[keyLength] = text[keyLength - 1];
        ++keyLength;
    }
    key[keyLength] = '\0';

    const int32_t rowCount = RowCount();
    int32_t bestScore = 0;
    int32_t result = 0;
    for (int32_t extensionSlot = 0; extensionSlot < 8 && bestScore <= 3; ++extensionSlot) {
        for (int32_t row = 1; row < rowCount && bestScore <= 3; ++row) {
            imbro_select(row);
            imbro_about_record* about = imbro_format_table[row].about();
            if (about == nullptr) {
                continue;
            }
            const char* extension = about->extensions[extensionSlot];
            char bounded[9];
            std::memcpy(bounded, extension, 8);
            bounded[8] = '\0';
            if (EqualIgnoringAsciiCase(key, bounded)) {
                const int32_t score = ((about->capabilities[0] & 0x02) != 0 ? 3 : 1) + (extensionSlot == 0 ? 1 : 0);
                if (score > bestScore) {
                    bestScore = score;
                    result = row;
                    if (slot != nullptr) {
                        *slot = extensionSlot;
                    }
                }
            }
            imbro_free(about);
        }
    }
    imbro_select(result);
    return result;
}

// ---- Dispatchers -----------------------------------------------------------------------

int32_t imbro_is(cIYXFile* stream)
{
    return CurrentRow().is(stream);
}

int32_t imbro_open(imbro_handle** handle, cIYXFile* stream, void* unused, bool flag)
{
    return CurrentRow().open(handle, stream, unused, uint8_t(flag ? 1 : 0));
}

imbro_image_record* imbro_info(imbro_handle* handle, int32_t index)
{
    return CurrentRow().info(handle, index);
}

bool imbro_read(imbro_handle* handle, imbro_image_record* record, void* pixels, int32_t pitch)
{
    return CurrentRow().read(handle, record, pixels, pitch) != 0;
}

bool imbro_close(imbro_handle* handle)
{
    return CurrentRow().close(handle) != 0;
}

uint8_t imbro_wopen(imbro_handle** handle, cIYXFile* stream, int32_t count)
{
    return uint8_t(CurrentRow().wopen(handle, stream, count));
}

bool imbro_write(imbro_handle* handle, const imbro_image_record* record, const void* pixels, int32_t pitch)
{
    return CurrentRow().write(handle, record, pixels, pitch) != 0;
}

bool imbro_wclose(imbro_handle* handle)
{
    return CurrentRow().wclose(handle) != 0;
}

cIYXCriticalSection& imbro_library_lock()
{
    // Never destroyed: callers may still take it while the process ends.
    static cJBCriticalSection* const lock = new cJBCriticalSection();
    return *lock;
}

// ---- Memory and streams ----------------------------------------------------------------

void* imbro_alloc(size_t bytes)
{
    if (bytes == 0) {
        return nullptr;
    }
    return std::calloc(1, bytes);
}

int32_t imbro_free(void* block)
{
    std::free(block);
    return 1;
}

int32_t imbro_stream_read(cIYXFile* stream, void* buffer, int32_t count)
{
    if (stream == nullptr || count < 0) {
        return 0;
    }
    uint32_t done = uint32_t(count);
    if (!stream->ReadWithCount(buffer, done) || done > uint32_t(count)) {
        return 0;
    }
    return int32_t(done);
}

int32_t imbro_stream_write(cIYXFile* stream, const void* buffer, int32_t count)
{
    if (stream == nullptr || count < 0) {
        return 0;
    }
    uint32_t done = uint32_t(count);
    if (!stream->WriteWithCount(buffer, done) || done > uint32_t(count)) {
        return 0;
    }
    return int32_t(done);
}

bool imbro_stream_seek(cIYXFile* stream, uint32_t position)
{
    return stream != nullptr && stream->SeekToPosition(position) == position;
}

uint32_t imbro_stream_size(cIYXFile* stream)
{
    return stream == nullptr ? 0 : stream->Length();
}

void gputm(uint8_t* buffer, uint32_t value, int32_t count)
{
    if (count < 1 || count > 4) {
        return;
    }
    for (int32_t index = 0; index < count; ++index) {
        buffer[index] = uint8_t(value >> (8 * (count - 1 - index)));
    }
}
