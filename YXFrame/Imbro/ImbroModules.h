#pragma once

// The entry points of the format modules, for the table in ImbroCore.cpp, and
// the helpers the modules share. Stays inside the module.

#include "YXFrame/Imbro/Imbro.h"

#include <cstring>

// Fills the parts of an about record that every row shares.
imbro_about_record* ImbroNewAbout(uint32_t signature, uint8_t capability0, uint8_t capability1, int32_t aux2,
                                  const char* const* extensions, int extensionCount, const char* moduleVersion,
                                  const char* shortName, const char* name, const char* longName);
// A new image record with the fields every module sets the same way.
imbro_image_record* ImbroNewImageRecord(uint32_t signature, int32_t width, int32_t height);
// A handle for open: signature, size 24, one frame, the stream.
imbro_handle* ImbroNewHandle(uint32_t signature, cIYXFile* stream);

// Little-endian fields of the BMP and TGA files.
inline uint16_t ImbroGet16(const uint8_t* bytes)
{
    return uint16_t(bytes[0] | (bytes[1] << 8));
}
inline uint32_t ImbroGet32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24);
}
inline void ImbroPut16(uint8_t* bytes, uint32_t value)
{
    bytes[0] = uint8_t(value);
    bytes[1] = uint8_t(value >> 8);
}
inline void ImbroPut32(uint8_t* bytes, uint32_t value)
{
    bytes[0] = uint8_t(value);
    bytes[1] = uint8_t(value >> 8);
    bytes[2] = uint8_t(value >> 16);
    bytes[3] = uint8_t(value >> 24);
}

// The largest pixel buffer of four bytes per pixel a reader agrees to describe.
constexpr uint64_t kImbroMaxImageBytes = 0x7FFFFFFF;
// True when width x height pixels of four bytes fit that limit (both above 0).
inline bool ImbroImageSizeAllowed(int64_t width, int64_t height)
{
    return width > 0 && height > 0 && uint64_t(width) * uint64_t(height) * 4 <= kImbroMaxImageBytes;
}

// Shape file and JPEG rows: about and is only, until their modules come.
imbro_about_record* ImbroShapeAbout();
int32_t ImbroShapeIs(cIYXFile* stream);
imbro_about_record* ImbroJpegAbout();
int32_t ImbroJpegIs(cIYXFile* stream);
imbro_about_record* ImbroIJpegAbout();
int32_t ImbroIJpegIs(cIYXFile* stream);

imbro_about_record* ImbroPngAbout();
int32_t ImbroPngIs(cIYXFile* stream);
int32_t ImbroPngOpen(imbro_handle** handle, cIYXFile* stream, void* unused, uint8_t flag);
imbro_image_record* ImbroPngInfo(imbro_handle* handle, int32_t index);
int32_t ImbroPngRead(imbro_handle* handle, imbro_image_record* record, void* pixels, int32_t pitch);
int32_t ImbroPngClose(imbro_handle* handle);
int32_t ImbroPngWOpen(imbro_handle** handle, cIYXFile* stream, int32_t count);
int32_t ImbroPngWrite(imbro_handle* handle, const imbro_image_record* record, const void* pixels, int32_t pitch);
int32_t ImbroPngWClose(imbro_handle* handle);

imbro_about_record* ImbroBmpAbout();
int32_t ImbroBmpIs(cIYXFile* stream);
int32_t ImbroBmpOpen(imbro_handle** handle, cIYXFile* stream, void* unused, uint8_t flag);
imbro_image_record* ImbroBmpInfo(imbro_handle* handle, int32_t index);
int32_t ImbroBmpRead(imbro_handle* handle, imbro_image_record* record, void* pixels, int32_t pitch);
int32_t ImbroBmpWrite(imbro_handle* handle, const imbro_image_record* record, const void* pixels, int32_t pitch);

imbro_about_record* ImbroTgaAbout();
int32_t ImbroTgaIs(cIYXFile* stream);
int32_t ImbroTgaOpen(imbro_handle** handle, cIYXFile* stream, void* unused, uint8_t flag);
imbro_image_record* ImbroTgaInfo(imbro_handle* handle, int32_t index);
int32_t ImbroTgaRead(imbro_handle* handle, imbro_image_record* record, void* pixels, int32_t pitch);
int32_t ImbroTgaWrite(imbro_handle* handle, const imbro_image_record* record, const void* pixels, int32_t pitch);

// Close, wopen and wclose of the modules whose handle holds nothing of its own.
int32_t ImbroPlainClose(imbro_handle* handle);
int32_t ImbroPlainWOpen(imbro_handle** handle, cIYXFile* stream, int32_t count);
