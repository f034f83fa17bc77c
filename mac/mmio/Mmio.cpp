#include "mac/include/Win32Files.h"
#include "mac/include/Win32Mmio.h"

#include <cstdio>
#include <cstring>
#include <memory>

// A stream: the open file, its information record and the open flags.
struct MmioStream {
    FILE* file = nullptr;
    MMIOINFO information{};
    DWORD flags = 0;
    std::unique_ptr<char[]> buffer;
};

namespace {

bool ReadMmioWord(FILE* file, DWORD* value) {
    uint8_t bytes[4];
    if (std::fread(bytes, 1, 4, file) != 4) {
        return false;
    }
    *value = static_cast<DWORD>(bytes[0]) | static_cast<DWORD>(bytes[1]) << 8 | static_cast<DWORD>(bytes[2]) << 16 |
             static_cast<DWORD>(bytes[3]) << 24;
    return true;
}

// Chunks are laid out at even positions: an odd-sized chunk is followed by
// a pad byte that its size does not count.
long PaddedChunkSize(DWORD size) { return static_cast<long>(size) + static_cast<long>(size & 1); }

MMRESULT DescendIntoRiff(FILE* file, MMCKINFO* chunk) {
    DWORD id = 0;
    DWORD size = 0;
    DWORD formType = 0;
    if (!ReadMmioWord(file, &id) || id != mmioFOURCC('R', 'I', 'F', 'F') || !ReadMmioWord(file, &size)) {
        return MMIOERR_CHUNKNOTFOUND;
    }
    const long dataOffset = std::ftell(file);
    if (!ReadMmioWord(file, &formType) || formType != chunk->fccType) {
        return MMIOERR_CHUNKNOTFOUND;
    }
    chunk->cksize = size;
    chunk->dwDataOffset = static_cast<DWORD>(dataOffset);
    chunk->dwFlags = 0;
    return MMSYSERR_NOERROR;
}

MMRESULT FindMmioChunk(FILE* file, MMCKINFO* chunk) {
    for (;;) {
        DWORD id = 0;
        DWORD size = 0;
        if (!ReadMmioWord(file, &id) || !ReadMmioWord(file, &size)) {
            return MMIOERR_CHUNKNOTFOUND;
        }
        const long dataOffset = std::ftell(file);
        if (id == chunk->ckid) {
            chunk->cksize = size;
            chunk->dwDataOffset = static_cast<DWORD>(dataOffset);
            chunk->dwFlags = 0;
            return MMSYSERR_NOERROR;
        }
        if (std::fseek(file, PaddedChunkSize(size), SEEK_CUR) != 0) {
            return MMIOERR_CHUNKNOTFOUND;
        }
    }
}

MMRESULT ReadMmioChunkHere(FILE* file, MMCKINFO* chunk) {
    const bool headerRead = ReadMmioWord(file, &chunk->ckid) && ReadMmioWord(file, &chunk->cksize);
    const long dataOffset = std::ftell(file);
    // The form type is read for every chunk, which leaves an ordinary chunk
    // four bytes into its data.
    const bool typeRead = headerRead && ReadMmioWord(file, &chunk->fccType);
    chunk->dwDataOffset = static_cast<DWORD>(dataOffset);
    chunk->dwFlags = 0;
    return typeRead ? MMSYSERR_NOERROR : MMIOERR_CHUNKNOTFOUND;
}

} // namespace

HMMIO mmioOpen(const char* path, MMIOINFO* /*information*/, DWORD flags) {
    if (path == nullptr) {
        return nullptr;
    }
    FILE* file = nCRT::fopen(path, "rb");
    if (file == nullptr) {
        return nullptr;
    }
    auto* stream = new MmioStream;
    stream->file = file;
    stream->flags = flags;
    if (flags & MMIO_ALLOCBUF) {
        // The wave reader reads its samples through this buffer.
        stream->buffer.reset(new char[kMmioBufferSize]);
        stream->information.cchBuffer = kMmioBufferSize;
        stream->information.pchBuffer = stream->buffer.get();
        stream->information.pchNext = stream->buffer.get();
        stream->information.pchEndRead = stream->buffer.get();
        stream->information.pchEndWrite = stream->buffer.get() + kMmioBufferSize;
    }
    stream->information.hmmio = stream;
    return stream;
}

MMRESULT mmioClose(HMMIO stream, UINT /*flags*/) {
    if (stream == nullptr) {
        return MMSYSERR_INVALPARAM;
    }
    std::fclose(stream->file);
    delete stream;
    return MMSYSERR_NOERROR;
}

LONG mmioRead(HMMIO stream, HPSTR buffer, LONG count) {
    if (stream == nullptr || buffer == nullptr || count <= 0) {
        return 0;
    }
    return static_cast<LONG>(std::fread(buffer, 1, static_cast<size_t>(count), stream->file));
}

LONG mmioSeek(HMMIO stream, LONG offset, int origin) {
    if (stream == nullptr || std::fseek(stream->file, offset, origin) != 0) {
        return -1;
    }
    return static_cast<LONG>(std::ftell(stream->file));
}

MMRESULT mmioGetInfo(HMMIO stream, MMIOINFO* information, UINT /*flags*/) {
    if (stream == nullptr || information == nullptr) {
        return MMSYSERR_INVALPARAM;
    }
    *information = stream->information;
    return MMSYSERR_NOERROR;
}

MMRESULT mmioSetInfo(HMMIO stream, const MMIOINFO* information, UINT /*flags*/) {
    if (stream == nullptr || information == nullptr) {
        return MMSYSERR_INVALPARAM;
    }
    stream->information.pchNext = information->pchNext;
    stream->information.pchEndRead = information->pchEndRead;
    return MMSYSERR_NOERROR;
}

MMRESULT mmioAdvance(HMMIO stream, MMIOINFO* information, UINT /*flags*/) {
    if (stream == nullptr || information == nullptr) {
        return MMSYSERR_INVALPARAM;
    }
    MMIOINFO& own = stream->information;
    own.pchNext = own.pchBuffer;
    own.pchEndRead = own.pchBuffer;
    own.pchEndWrite = own.pchBuffer == nullptr ? nullptr : own.pchBuffer + own.cchBuffer;
    size_t bytesRead = 0;
    if (own.pchBuffer != nullptr && own.cchBuffer > 0) {
        bytesRead = std::fread(own.pchBuffer, 1, static_cast<size_t>(own.cchBuffer), stream->file);
    }
    if (bytesRead == 0) {
        return MMIOERR_CANNOTREAD;
    }
    own.pchEndRead += bytesRead;
    information->pchNext = information->pchBuffer;
    information->pchEndRead = information->pchBuffer + (own.pchEndRead - own.pchBuffer);
    information->pchEndWrite = information->pchBuffer + (own.pchEndWrite - own.pchBuffer);
    return MMSYSERR_NOERROR;
}

MMRESULT mmioDescend(HMMIO stream, MMCKINFO* chunk, const MMCKINFO* /*parent*/, UINT flags) {
    if (stream == nullptr || chunk == nullptr) {
        return MMSYSERR_INVALPARAM;
    }
    switch (flags) {
    case MMIO_FINDRIFF:
        return DescendIntoRiff(stream->file, chunk);
    case MMIO_FINDCHUNK:
        return FindMmioChunk(stream->file, chunk);
    case 0:
        return ReadMmioChunkHere(stream->file, chunk);
    default:
        return MMIOERR_CHUNKNOTFOUND;
    }
}

MMRESULT mmioAscend(HMMIO stream, MMCKINFO* chunk, UINT /*flags*/) {
    if (stream == nullptr || chunk == nullptr) {
        return MMSYSERR_INVALPARAM;
    }
    const long end = static_cast<long>(chunk->dwDataOffset) + PaddedChunkSize(chunk->cksize);
    return static_cast<MMRESULT>(std::fseek(stream->file, end, SEEK_SET));
}
