#include "mac/avifile/AviFile_Mac.h"

#include "mac/include/MacShellServices.h"
#include "mac/include/Win32Files.h"
#include "mac/include/Win32Locale.h"

#include <algorithm>
#include <cstring>
#include <string>

const IID IID_IAVIFile = {0x00020020, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IAVIStream = {0x00020021, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace {

// Copies every field but the name.
template <typename From, typename To>
void CopyStreamInfoFields(const From& from, To* to)
{
    to->fccType = from.fccType;
    to->fccHandler = from.fccHandler;
    to->dwFlags = from.dwFlags;
    to->dwCaps = from.dwCaps;
    to->wPriority = from.wPriority;
    to->wLanguage = from.wLanguage;
    to->dwScale = from.dwScale;
    to->dwRate = from.dwRate;
    to->dwStart = from.dwStart;
    to->dwLength = from.dwLength;
    to->dwInitialFrames = from.dwInitialFrames;
    to->dwSuggestedBufferSize = from.dwSuggestedBufferSize;
    to->dwQuality = from.dwQuality;
    to->dwSampleSize = from.dwSampleSize;
    to->rcFrame = from.rcFrame;
    to->dwEditCount = from.dwEditCount;
    to->dwFormatChangeCount = from.dwFormatChangeCount;
}

uint32_t AviLittleWord(const std::vector<uint8_t>& bytes, size_t at)
{
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8;
}

uint32_t AviLittleLong(const std::vector<uint8_t>& bytes, size_t at)
{
    return AviLittleWord(bytes, at) | AviLittleWord(bytes, at + 2) << 16;
}

} // namespace

// ---- Library calls -----------------------------------------------------------------------

void AVIFileInit() {}

void AVIFileExit() {}

HRESULT AVIFileOpenA(PAVIFILE* file, LPCSTR path, UINT mode, CLSID* /*handler*/)
{
    if (!file)
        return AVIERR_BADPARAM;
    if (mode != OF_CREATE || !path)
        return AVIERR_FILEOPEN;
    std::string hostPath;
    if (!TranslatePath(path, hostPath))
        return AVIERR_FILEOPEN;
    // Any file of that name is replaced.
    nPlatform::MovieWriter* writer = nPlatform::CreateMovieWriter(MatchPathCase(hostPath));
    if (!writer)
        return AVIERR_FILEOPEN;
    auto* created = new IAVIFile_Mac(writer);
    created->AddRef();
    *file = created;
    return AVIERR_OK;
}

HRESULT AVIFileCreateStreamA(PAVIFILE file, PAVISTREAM* stream, AVISTREAMINFOA* info)
{
    if (!file || !stream || !info)
        return AVIERR_BADPARAM;
    AVISTREAMINFOW wide{};
    CopyStreamInfoFields(*info, &wide);
    char name[65] = {};
    std::memcpy(name, info->szName, sizeof(info->szName));
    MultiByteToWideChar(CP_ACP, 0, name, -1, wide.szName, 64);
    wide.szName[63] = 0;
    return file->CreateStream(stream, &wide);
}

HRESULT AVIStreamSetFormat(PAVISTREAM stream, LONG position, void* format, LONG size)
{
    if (!stream)
        return AVIERR_BADPARAM;
    return stream->SetFormat(position, format, size);
}

HRESULT AVIStreamWrite(PAVISTREAM stream, LONG start, LONG samples, void* buffer, LONG size, DWORD flags,
                       LONG* samplesWritten, LONG* bytesWritten)
{
    if (!stream || !buffer)
        return AVIERR_BADPARAM;
    return stream->Write(start, samples, buffer, size, flags, samplesWritten, bytesWritten);
}

ULONG AVIFileRelease(PAVIFILE file) { return file ? file->Release() : 0; }

ULONG AVIStreamRelease(PAVISTREAM stream) { return stream ? stream->Release() : 0; }

HIC ICOpen(DWORD, DWORD, UINT) { return nullptr; }
LRESULT ICSendMessage(HIC, UINT, DWORD_PTR, DWORD_PTR) { return 0; }
LRESULT ICGetInfo(HIC, ICINFO*, DWORD) { return 0; }
LRESULT ICClose(HIC) { return -100; }
BOOL ICSeqCompressFrameStart(COMPVARS*, const void*) { return FALSE; }
void* ICSeqCompressFrame(COMPVARS*, UINT, void*, BOOL*, LONG*) { return nullptr; }
void ICSeqCompressFrameEnd(COMPVARS*) {}
void ICCompressorFree(COMPVARS*) {}

// ---- The file ---------------------------------------------------------------------------------

IAVIFile_Mac::IAVIFile_Mac(nPlatform::MovieWriter* movieWriter) : writer(movieWriter) {}

IAVIFile_Mac::~IAVIFile_Mac()
{
    nPlatform::FinishMovieWriter(writer, soundSampleLimit);
}

HRESULT IAVIFile_Mac::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    if (IsEqualGUID(iid, IID_IUnknown)) {
        AddRef();
        *out = static_cast<IUnknown_Mac*>(this);
        return S_OK;
    }
    if (IsEqualGUID(iid, IID_IAVIFile)) {
        AddRef();
        *out = static_cast<IAVIFile*>(this);
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT IAVIFile_Mac::Info(void*, LONG) { return AVIERR_UNSUPPORTED; }
HRESULT IAVIFile_Mac::GetStream(IAVIStream**, DWORD, LONG) { return AVIERR_UNSUPPORTED; }
HRESULT IAVIFile_Mac::WriteData(DWORD, void*, LONG) { return AVIERR_UNSUPPORTED; }
HRESULT IAVIFile_Mac::ReadData(DWORD, void*, LONG*) { return AVIERR_UNSUPPORTED; }
HRESULT IAVIFile_Mac::EndRecord() { return AVIERR_UNSUPPORTED; }
HRESULT IAVIFile_Mac::DeleteStream(DWORD, LONG) { return AVIERR_UNSUPPORTED; }

HRESULT IAVIFile_Mac::CreateStream(IAVIStream** stream, AVISTREAMINFOW* wide)
{
    if (!stream || !wide)
        return AVIERR_BADPARAM;
    AVISTREAMINFOA narrow{};
    CopyStreamInfoFields(*wide, &narrow);
    WCHAR name[65] = {};
    std::memcpy(name, wide->szName, sizeof(wide->szName));
    WideCharToMultiByte(CP_ACP, 0, name, -1, narrow.szName, 64, nullptr, nullptr);
    narrow.szName[63] = 0;
    auto* created = new IAVIStream_Mac(this, narrow);
    created->AddRef();
    *stream = created;
    return AVIERR_OK;
}

// ---- Streams ------------------------------------------------------------------------------------

IAVIStream_Mac::IAVIStream_Mac(IAVIFile_Mac* parent, const AVISTREAMINFOA& streamInfo) : file(parent), info(streamInfo)
{
    file->AddRef();
}

IAVIStream_Mac::~IAVIStream_Mac()
{
    if (formatSet && info.fccType == streamtypeVIDEO && file->hasVideo) {
        // The media's time scale is milliseconds already.
        file->videoDuration = mediaDuration * 1000 / std::max(timeScale, 1);
    } else if (formatSet && info.fccType == streamtypeAUDIO && file->hasAudio) {
        file->audioDuration = mediaDuration;
        // The sound keeps to the video's length; the capture releases the
        // video stream first, so that length is known here.
        if (file->hasVideo)
            file->soundSampleLimit = std::min(mediaDuration, file->videoDuration * timeScale / 1000);
    }
    file->Release();
}

HRESULT IAVIStream_Mac::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    if (IsEqualGUID(iid, IID_IUnknown)) {
        AddRef();
        *out = static_cast<IUnknown_Mac*>(this);
        return S_OK;
    }
    if (IsEqualGUID(iid, IID_IAVIStream)) {
        AddRef();
        *out = static_cast<IAVIStream*>(this);
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT IAVIStream_Mac::Create(LPARAM, LPARAM) { return AVIERR_UNSUPPORTED; }
HRESULT IAVIStream_Mac::Info(AVISTREAMINFOW*, LONG) { return AVIERR_UNSUPPORTED; }
LONG IAVIStream_Mac::FindSample(LONG, LONG) { return 0; }
HRESULT IAVIStream_Mac::ReadFormat(LONG, void*, LONG*) { return AVIERR_UNSUPPORTED; }
HRESULT IAVIStream_Mac::Read(LONG, LONG, void*, LONG, LONG*, LONG*) { return AVIERR_UNSUPPORTED; }
HRESULT IAVIStream_Mac::Delete(LONG, LONG) { return AVIERR_UNSUPPORTED; }
HRESULT IAVIStream_Mac::ReadData(DWORD, void*, LONG*) { return AVIERR_UNSUPPORTED; }
HRESULT IAVIStream_Mac::WriteData(DWORD, void*, LONG) { return AVIERR_UNSUPPORTED; }
HRESULT IAVIStream_Mac::SetInfo(AVISTREAMINFOW*, LONG) { return AVIERR_UNSUPPORTED; }

HRESULT IAVIStream_Mac::SetFormat(LONG position, void* newFormat, LONG size)
{
    if (position != 0 || !newFormat || size < 0)
        return AVIERR_BADPARAM;
    if (formatSet)
        return AVIERR_UNSUPPORTED;
    // The copy stays even when the format is refused below.
    const auto* bytes = static_cast<const uint8_t*>(newFormat);
    format.assign(bytes, bytes + size);
    formatSet = true;
    if (info.fccType == streamtypeVIDEO)
        return SetVideoFormat(size);
    if (info.fccType == streamtypeAUDIO)
        return SetAudioFormat(size);
    return AVIERR_UNSUPPORTED;
}

HRESULT IAVIStream_Mac::SetVideoFormat(LONG size)
{
    if (file->hasVideo || size != static_cast<LONG>(sizeof(BITMAPINFOHEADER)))
        return AVIERR_UNSUPPORTED;
    // A rate of 0 has no frame duration.
    if (info.dwRate == 0)
        return AVIERR_BADPARAM;
    frameWidth = info.rcFrame.right;
    frameHeight = info.rcFrame.bottom;
    timeScale = 1000;
    frameDuration = 1000 / info.dwRate;
    durationAdjustment = 0;
    if (info.dwRate > 15) {
        codecChoice = -2;
        keyFrameRate = static_cast<int32_t>(std::min<DWORD>(info.dwRate * 2, 0x7FFFFFFF));
    }
    if (!nPlatform::AddMovieVideoTrack(file->writer, frameWidth, frameHeight, timeScale, keyFrameRate))
        return AVIERR_ERROR;
    file->hasVideo = true;
    return AVIERR_OK;
}

HRESULT IAVIStream_Mac::SetAudioFormat(LONG size)
{
    if (file->hasAudio)
        return AVIERR_UNSUPPORTED;
    // The format's fields, little-endian as the record lays them out.
    if (size < 16)
        return AVIERR_BADPARAM;
    const uint32_t channels = AviLittleWord(format, 2);
    const uint32_t samplesPerSecond = AviLittleLong(format, 4);
    const uint32_t bitsPerSample = AviLittleWord(format, 14);
    if (samplesPerSecond == 0 || samplesPerSecond > 0x7FFFFFFF)
        return AVIERR_BADPARAM;
    timeScale = static_cast<int32_t>(samplesPerSecond);
    if (!nPlatform::AddMovieSoundTrack(file->writer, timeScale, static_cast<int32_t>(channels),
                                       static_cast<int32_t>(bitsPerSample)))
        return AVIERR_ERROR;
    file->hasAudio = true;
    return AVIERR_OK;
}

HRESULT IAVIStream_Mac::Write(LONG, LONG samples, void* buffer, LONG size, DWORD, LONG*, LONG*)
{
    if (!formatSet)
        return AVIERR_OK;
    if (info.fccType == streamtypeVIDEO && file->hasVideo)
        return WriteVideo(buffer, size);
    if (info.fccType == streamtypeAUDIO && file->hasAudio) {
        if (!buffer || size < 0 || samples < 0)
            return AVIERR_BADPARAM;
        if (!nPlatform::WriteMovieSoundSamples(file->writer, static_cast<const uint8_t*>(buffer),
                                               static_cast<size_t>(size)))
            return AVIERR_FILEWRITE;
        mediaDuration += samples;
        return AVIERR_OK;
    }
    return AVIERR_OK;
}

HRESULT IAVIStream_Mac::WriteVideo(const void* buffer, LONG size)
{
    if (!compressing) {
        const uint32_t bitCount = format.size() >= 16 ? AviLittleWord(format, 14) : 0;
        if (bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
            return AVIERR_FILEWRITE;
        pixelDepth = static_cast<int32_t>(bitCount);
        compressing = true;
        previousTick = GetTickCountMs();
    }
    const int64_t rowBytes = static_cast<int64_t>(info.rcFrame.right - info.rcFrame.left) * pixelDepth / 8;
    // Each frame is read from the buffer given with it, which must hold the
    // whole frame.
    if (!buffer || rowBytes <= 0 || frameHeight <= 0 || size < rowBytes * frameHeight ||
        rowBytes < static_cast<int64_t>(frameWidth) * pixelDepth / 8)
        return AVIERR_BADPARAM;

    int64_t duration = frameDuration;
    if (file->hasAudio) {
        // The video follows the wall clock, so that it stays with the sound.
        const uint64_t now = GetTickCountMs();
        durationAdjustment =
            (static_cast<int64_t>(now - previousTick) - frameDuration) * timeScale / 1000;
        previousTick = now;
        duration = frameDuration + durationAdjustment;
    }
    // A sample lasts at least one time unit.
    duration = std::max<int64_t>(duration, 1);
    if (!nPlatform::WriteMovieVideoFrame(file->writer, static_cast<const uint8_t*>(buffer),
                                         static_cast<int32_t>(rowBytes), pixelDepth, duration)) {
        // The next frame starts over.
        compressing = false;
        return AVIERR_FILEWRITE;
    }
    mediaDuration += duration;
    return AVIERR_OK;
}
