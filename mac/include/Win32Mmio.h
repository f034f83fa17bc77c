#pragma once

// The multimedia file calls the sound library's wave reader makes: reading
// RIFF files chunk by chunk, with an optional I/O buffer read through the
// information record. Streams are read-only.

#include "mac/include/Win32Types.h"

typedef DWORD FOURCC;
typedef struct MmioStream* HMMIO;
typedef char* HPSTR;
typedef UINT MMRESULT;

// A four-character code as the file holds it: the first character in the
// low byte.
constexpr FOURCC mmioFOURCC(char c0, char c1, char c2, char c3) {
    return static_cast<FOURCC>(static_cast<uint8_t>(c0)) | static_cast<FOURCC>(static_cast<uint8_t>(c1)) << 8 |
           static_cast<FOURCC>(static_cast<uint8_t>(c2)) << 16 | static_cast<FOURCC>(static_cast<uint8_t>(c3)) << 24;
}

#define MMIO_READ 0x00000000
#define MMIO_FINDCHUNK 0x0010
#define MMIO_FINDRIFF 0x0020
#define MMIO_FINDLIST 0x0040
#define MMIO_ALLOCBUF 0x00010000

#define MMSYSERR_NOERROR 0
#define MMSYSERR_ERROR 1
#define MMSYSERR_INVALPARAM 11
#define MMIOERR_CHUNKNOTFOUND MMSYSERR_ERROR
#define MMIOERR_CANNOTREAD 0x105

// The bytes of the I/O buffer a stream opened with MMIO_ALLOCBUF reads into.
constexpr LONG kMmioBufferSize = 8192;

// The I/O information record. Its Windows form is 72 bytes of 32-bit words;
// here the pointers are pointer-sized.
struct MMIOINFO {
    DWORD dwFlags;
    FOURCC fccIOProc;
    void* pIOProc;
    UINT wErrorRet;
    HANDLE htask;
    LONG cchBuffer;
    HPSTR pchBuffer;
    HPSTR pchNext;
    HPSTR pchEndRead;
    HPSTR pchEndWrite;
    LONG lBufOffset;
    LONG lDiskOffset;
    DWORD adwInfo[3];
    DWORD dwReserved1;
    DWORD dwReserved2;
    HMMIO hmmio;
};

// A chunk: its id, size, form type (of a RIFF or LIST chunk) and the file
// position of the byte after its size field.
struct MMCKINFO {
    FOURCC ckid;
    DWORD cksize;
    FOURCC fccType;
    DWORD dwDataOffset;
    DWORD dwFlags;
};

// Opens a file (Windows path) for reading; the information argument is
// ignored. With MMIO_ALLOCBUF the stream gets an I/O buffer of
// kMmioBufferSize bytes. Null when the file cannot be opened.
HMMIO mmioOpen(const char* path, MMIOINFO* information, DWORD flags);
MMRESULT mmioClose(HMMIO stream, UINT flags);
// Bytes read, 0 for a null stream.
LONG mmioRead(HMMIO stream, HPSTR buffer, LONG count);
// The new position, or -1.
LONG mmioSeek(HMMIO stream, LONG offset, int origin);
MMRESULT mmioGetInfo(HMMIO stream, MMIOINFO* information, UINT flags);
MMRESULT mmioSetInfo(HMMIO stream, const MMIOINFO* information, UINT flags);
// Refills the stream's I/O buffer from the file.
MMRESULT mmioAdvance(HMMIO stream, MMIOINFO* information, UINT flags);
MMRESULT mmioDescend(HMMIO stream, MMCKINFO* chunk, const MMCKINFO* parent, UINT flags);
// Moves to the end of a chunk, past its pad byte when its size is odd.
MMRESULT mmioAscend(HMMIO stream, MMCKINFO* chunk, UINT flags);
