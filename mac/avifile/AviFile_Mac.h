#pragma once

// The AVIFile objects: a file owns a movie being written, each stream a
// track of it. Video frames are compressed as they are written; sound is
// kept and cut to the video's length when the movie is finished.

#include "mac/include/Win32AviFile.h"
#include "platform/PlatformMovie.h"

#include <cstdint>
#include <memory>
#include <vector>

class IAVIStream_Mac;

class IAVIFile_Mac : public IUnknown_Mac, public IAVIFile {
public:
    explicit IAVIFile_Mac(nPlatform::MovieWriter* writer);
    // Writes the movie out.
    ~IAVIFile_Mac() override;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override { return IUnknown_Mac::AddRef(); }
    ULONG Release() override { return IUnknown_Mac::Release(); }

    HRESULT Info(void* info, LONG size) override;
    HRESULT GetStream(IAVIStream** stream, DWORD type, LONG parameter) override;
    HRESULT CreateStream(IAVIStream** stream, AVISTREAMINFOW* info) override;
    HRESULT WriteData(DWORD chunkId, void* data, LONG size) override;
    HRESULT ReadData(DWORD chunkId, void* data, LONG* size) override;
    HRESULT EndRecord() override;
    HRESULT DeleteStream(DWORD type, LONG parameter) override;

    nPlatform::MovieWriter* writer = nullptr;
    bool hasVideo = false;
    bool hasAudio = false;
    // In milliseconds once the video stream is released.
    int64_t videoDuration = 0;
    // In samples once the audio stream is released.
    int64_t audioDuration = 0;
    // The sound samples the movie keeps; negative keeps all.
    int64_t soundSampleLimit = -1;
};

class IAVIStream_Mac : public IUnknown_Mac, public IAVIStream {
public:
    IAVIStream_Mac(IAVIFile_Mac* parent, const AVISTREAMINFOA& info);
    // Ends the stream's track and releases its file.
    ~IAVIStream_Mac() override;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override { return IUnknown_Mac::AddRef(); }
    ULONG Release() override { return IUnknown_Mac::Release(); }

    HRESULT Create(LPARAM first, LPARAM second) override;
    HRESULT Info(AVISTREAMINFOW* info, LONG size) override;
    LONG FindSample(LONG position, LONG flags) override;
    HRESULT ReadFormat(LONG position, void* format, LONG* size) override;
    HRESULT SetFormat(LONG position, void* format, LONG size) override;
    HRESULT Read(LONG start, LONG samples, void* buffer, LONG size, LONG* bytesRead, LONG* samplesRead) override;
    HRESULT Write(LONG start, LONG samples, void* buffer, LONG size, DWORD flags, LONG* samplesWritten,
                  LONG* bytesWritten) override;
    HRESULT Delete(LONG start, LONG samples) override;
    HRESULT ReadData(DWORD chunkId, void* data, LONG* size) override;
    HRESULT WriteData(DWORD chunkId, void* data, LONG size) override;
    HRESULT SetInfo(AVISTREAMINFOW* info, LONG size) override;

    IAVIFile_Mac* file = nullptr;
    AVISTREAMINFOA info{};
    std::vector<uint8_t> format;
    bool formatSet = false;
    // Video: the frame's size, the time units of a frame and the media's
    // time scale, the compression choices.
    int32_t frameWidth = 0;
    int32_t frameHeight = 0;
    int64_t frameDuration = 0;
    int64_t durationAdjustment = 0;
    int32_t timeScale = 0;
    int32_t codecChoice = -1;
    int32_t spatialQuality = 512;
    int32_t temporalQuality = 512;
    int32_t keyFrameRate = 60;
    // Set by the first frame; cleared again by a failure.
    bool compressing = false;
    int32_t pixelDepth = 0;
    uint64_t previousTick = 0;
    // The media's duration so far, in its time scale.
    int64_t mediaDuration = 0;

private:
    HRESULT SetVideoFormat(LONG size);
    HRESULT SetAudioFormat(LONG size);
    HRESULT WriteVideo(const void* buffer, LONG size);
};
