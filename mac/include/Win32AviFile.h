#pragma once

// The AVIFile calls the game's video capture makes to record the 3-D view
// and the game's sound, and the video compression manager calls beside
// them. Only writing a new file is supported: the movie written is a
// QuickTime (.mov) file of MPEG-4 video and uncompressed sound.

#include "mac/include/Win32Gdi.h"
#include "mac/include/Win32Kernel.h"
#include "mac/include/Win32Mmio.h"
#include "mac/include/Win32Types.h"
#include "mac/include/Win32Wave.h"

// ---- Results ---------------------------------------------------------------------------

#define AVIERR_OK 0
#define AVIERR_UNSUPPORTED ((HRESULT)0x80044065)
#define AVIERR_BADPARAM ((HRESULT)0x8004406A)
#define AVIERR_FILEWRITE ((HRESULT)0x8004406E)
#define AVIERR_FILEOPEN ((HRESULT)0x8004406F)
#define AVIERR_ERROR ((HRESULT)0x800440C7)

// The one open mode supported: create a new file.
#define OF_CREATE 0x00001000

constexpr FOURCC streamtypeVIDEO = mmioFOURCC('v', 'i', 'd', 's');
constexpr FOURCC streamtypeAUDIO = mmioFOURCC('a', 'u', 'd', 's');

// ---- Stream information ---------------------------------------------------------------------

// The 8-bit form: 140 bytes.
struct AVISTREAMINFOA {
    DWORD fccType;
    DWORD fccHandler;
    DWORD dwFlags;
    DWORD dwCaps;
    WORD wPriority;
    WORD wLanguage;
    DWORD dwScale;
    DWORD dwRate;
    DWORD dwStart;
    DWORD dwLength;
    DWORD dwInitialFrames;
    DWORD dwSuggestedBufferSize;
    DWORD dwQuality;
    DWORD dwSampleSize;
    RECT rcFrame;
    DWORD dwEditCount;
    DWORD dwFormatChangeCount;
    char szName[64];
};
static_assert(sizeof(AVISTREAMINFOA) == 140, "the 8-bit stream information record is 140 bytes");

// The wide form, with the emulation's wide characters.
struct AVISTREAMINFOW {
    DWORD fccType;
    DWORD fccHandler;
    DWORD dwFlags;
    DWORD dwCaps;
    WORD wPriority;
    WORD wLanguage;
    DWORD dwScale;
    DWORD dwRate;
    DWORD dwStart;
    DWORD dwLength;
    DWORD dwInitialFrames;
    DWORD dwSuggestedBufferSize;
    DWORD dwQuality;
    DWORD dwSampleSize;
    RECT rcFrame;
    DWORD dwEditCount;
    DWORD dwFormatChangeCount;
    WCHAR szName[64];
};

// ---- Interfaces ------------------------------------------------------------------------------

extern const IID IID_IAVIFile;
extern const IID IID_IAVIStream;

struct IAVIStream;

struct IAVIFile : public IUnknown {
    virtual HRESULT Info(void* info, LONG size) = 0;
    virtual HRESULT GetStream(IAVIStream** stream, DWORD type, LONG parameter) = 0;
    virtual HRESULT CreateStream(IAVIStream** stream, AVISTREAMINFOW* info) = 0;
    virtual HRESULT WriteData(DWORD chunkId, void* data, LONG size) = 0;
    virtual HRESULT ReadData(DWORD chunkId, void* data, LONG* size) = 0;
    virtual HRESULT EndRecord() = 0;
    virtual HRESULT DeleteStream(DWORD type, LONG parameter) = 0;

protected:
    ~IAVIFile() = default;
};

struct IAVIStream : public IUnknown {
    virtual HRESULT Create(LPARAM first, LPARAM second) = 0;
    virtual HRESULT Info(AVISTREAMINFOW* info, LONG size) = 0;
    virtual LONG FindSample(LONG position, LONG flags) = 0;
    virtual HRESULT ReadFormat(LONG position, void* format, LONG* size) = 0;
    virtual HRESULT SetFormat(LONG position, void* format, LONG size) = 0;
    virtual HRESULT Read(LONG start, LONG samples, void* buffer, LONG size, LONG* bytesRead, LONG* samplesRead) = 0;
    virtual HRESULT Write(LONG start, LONG samples, void* buffer, LONG size, DWORD flags, LONG* samplesWritten,
                          LONG* bytesWritten) = 0;
    virtual HRESULT Delete(LONG start, LONG samples) = 0;
    virtual HRESULT ReadData(DWORD chunkId, void* data, LONG* size) = 0;
    virtual HRESULT WriteData(DWORD chunkId, void* data, LONG size) = 0;
    virtual HRESULT SetInfo(AVISTREAMINFOW* info, LONG size) = 0;

protected:
    ~IAVIStream() = default;
};

typedef IAVIFile* PAVIFILE;
typedef IAVIStream* PAVISTREAM;

// ---- Library calls ---------------------------------------------------------------------------

void AVIFileInit();
void AVIFileExit();
// Creates the movie file of a Windows path; mode must be OF_CREATE.
HRESULT AVIFileOpenA(PAVIFILE* file, LPCSTR path, UINT mode, CLSID* handler);
HRESULT AVIFileCreateStreamA(PAVIFILE file, PAVISTREAM* stream, AVISTREAMINFOA* info);
HRESULT AVIStreamSetFormat(PAVISTREAM stream, LONG position, void* format, LONG size);
HRESULT AVIStreamWrite(PAVISTREAM stream, LONG start, LONG samples, void* buffer, LONG size, DWORD flags,
                       LONG* samplesWritten, LONG* bytesWritten);
ULONG AVIFileRelease(PAVIFILE file);
ULONG AVIStreamRelease(PAVISTREAM stream);

// ---- Video compression manager ------------------------------------------------------------------
// No compressor is installed: compression happens inside the streams.

typedef HANDLE HIC;
struct ICINFO;
struct COMPVARS;

HIC ICOpen(DWORD type, DWORD handler, UINT mode);
LRESULT ICSendMessage(HIC compressor, UINT message, DWORD_PTR first, DWORD_PTR second);
LRESULT ICGetInfo(HIC compressor, ICINFO* info, DWORD size);
LRESULT ICClose(HIC compressor);
BOOL ICSeqCompressFrameStart(COMPVARS* variables, const void* format);
void* ICSeqCompressFrame(COMPVARS* variables, UINT reserved, void* bits, BOOL* key, LONG* size);
void ICSeqCompressFrameEnd(COMPVARS* variables);
void ICCompressorFree(COMPVARS* variables);
