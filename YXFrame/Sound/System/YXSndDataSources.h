#pragma once

// Data sources read from files, the Orvo ADPCM decoder and the segment data
// source creator.
//
// cYXWave reads the PCM data of a RIFF wave file through the multimedia
// file calls. cWaveOrvo reads an Orvo ADPCM file and decodes it to 16-bit
// PCM. The creator finds a sound's data in the game's resource segments and
// picks the data source class that can read it.
//
// An Orvo file, little-endian:
//   offset 0   magic: the letters "OV" (0x564f as one little-endian word)
//   offset 2   not used
//   offset 4   PCM data length in bytes (what Read delivers in total)
//   offset 8   PCM format: tag (1), channels, rate, byte rate, block align,
//              bits per sample (16 bytes)
//   offset 24  ADPCM blocks
// A block is 15 bytes per channel: a header byte (filter index in the high
// nibble, shift in the low), then 14 bytes of 4-bit codes, high nibble
// first. Stereo blocks interleave the two channels byte by byte: both
// header bytes, then 14 (left, right) pairs.

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Framework/YXIPersistResourceManager.h"
#include "YXFrame/Sound/System/YXSndInterfaces.h"
#include "mac/include/Win32FileIO.h"
#include "mac/include/Win32Mmio.h"

#include <cstdint>
#include <memory>
#include <vector>

// Error codes of the file sources.
enum : uint32_t {
    kSndSourceErrorNone = 0,
    kSndSourceErrorCannotOpen = 1,
    kSndSourceErrorWrongKind = 3,
    kSndSourceErrorRead = 4,
    kSndSourceErrorChunk = 5,
};

// ---- Orvo decoding ------------------------------------------------------------------------------

constexpr uint16_t kOrvoMagic = 0x564f;
constexpr uint32_t kOrvoHeaderBytes = 24;
constexpr uint32_t kOrvoBlockBytesPerChannel = 15;

// The state of the decoder of one stream: per channel the two previous
// samples and the coefficients and shift of the current block, and where
// the stream stands within its block.
struct sOrvoDecoder {
    uint32_t channels = 1;
    int32_t previous[2] = {0, 0};
    int32_t beforePrevious[2] = {0, 0};
    float coefficient1[2] = {0, 0};
    float coefficient2[2] = {0, 0};
    uint8_t shift[2] = {0, 0};
    // Bytes of the current block already taken.
    uint32_t blockOffset = 0;

    // Back to the stream's start: no history, at a block's start.
    void Reset();
};

// Decodes one step: a byte per channel, preceded by the block's header
// bytes when the stream stands at a block's start. Writes two frames
// (left and right interleaved in stereo) to samples and answers the bytes
// taken from input; 0 when available is too short for the step, which
// leaves the decoder as it was.
uint32_t OrvoDecodeStep(sOrvoDecoder& decoder, const uint8_t* input, uint32_t available, int16_t* samples);

// ---- Wave files -------------------------------------------------------------------------------------

class cYXWave : public cJBUnknownT<cJBCountPlain, cJBFace<cIYXSndDataSource, kIID_cIYXUnknown, kIID_cIYXSndDataSource>> {
public:
    cYXWave();
    ~cYXWave() override;

    void SetSegment(cIYXPersistDBSerialRecord* record) override;
    bool SetFileName(const char* path) override;
    bool GetFileName(cIYXString* out) override;
    bool Open() override;
    bool Close() override;
    bool IsOpen() override;
    uint32_t GetDataLength() override;
    uint32_t Read(void* destination, uint32_t byteCount) override;
    bool Rewind() override;
    const sYXSndPCMFormat* GetFormat() override;
    bool GetValidity() override;
    bool SetValidity(bool valid) override;
    void* GetUserPointer() override;
    // Rewinds.
    bool SetUserPointer(void* pointer) override;

    // Reads every remaining PCM byte into a buffer the source owns; null on
    // a short read, or when the data chunk claims more than the file holds.
    const uint8_t* LockData(uint32_t* byteCount);
    void UnlockData();
    bool IsDataLocked() const { return mLocked != nullptr; }

    uint32_t GetError() const { return mError; }

private:
    // Sets the error and closes the file; false.
    bool Fail(uint32_t error);
    // Finds the data chunk after the RIFF form type and empties the I/O
    // buffer, so that the next read starts at the data.
    bool SeekToData();

    cJBString mPath;
    HMMIO mFile = nullptr;
    MMCKINFO mRiffChunk{};
    MMCKINFO mDataChunk{};
    sYXSndPCMFormat mFormat;
    uint32_t mError = kSndSourceErrorNone;
    uint32_t mFileLength = 0;
    std::unique_ptr<uint8_t[]> mLocked;
};

// ---- Orvo files -------------------------------------------------------------------------------------

class cWaveOrvo : public cJBUnknownT<cJBCountPlain, cJBFace<cIYXSndDataSource, kIID_cIYXUnknown, kIID_cIYXSndDataSource>> {
public:
    // The input is read in pieces of 256 mono or 128 stereo blocks.
    static constexpr uint32_t kInputPieceBytes = 3840;

    cWaveOrvo();
    ~cWaveOrvo() override;

    void SetSegment(cIYXPersistDBSerialRecord* record) override;
    bool SetFileName(const char* path) override;
    bool GetFileName(cIYXString* out) override;
    bool Open() override;
    bool Close() override;
    bool IsOpen() override;
    uint32_t GetDataLength() override;
    // Delivers whole frames only, at most the bytes that remain. A decoded
    // frame that did not fit waits for the next Read; the data ends where
    // the file does, even when the header claims more.
    uint32_t Read(void* destination, uint32_t byteCount) override;
    bool Rewind() override;
    const sYXSndPCMFormat* GetFormat() override;
    bool GetValidity() override;
    bool SetValidity(bool valid) override;
    void* GetUserPointer() override;
    bool SetUserPointer(void* pointer) override;

    uint32_t GetError() const { return mError; }

private:
    bool Fail(uint32_t error);
    // Back to the first ADPCM byte with no history and nothing kept.
    void ResetDecoding();
    // Decodes the next step into mStep; false when the data has ended.
    bool DecodeNextStep();

    cJBString mPath;
    HANDLE mFile = INVALID_HANDLE_VALUE;
    uint8_t mInput[kInputPieceBytes] = {};
    uint32_t mInputPosition = kInputPieceBytes;
    // The bytes of the current piece actually read.
    uint32_t mInputEnd = kInputPieceBytes;
    bool mDataEnded = false;
    sOrvoDecoder mDecoder;
    // The two frames of the last step and how many of its samples were
    // delivered.
    int16_t mStep[4] = {0, 0, 0, 0};
    uint32_t mStepSamples = 0;
    uint32_t mStepDelivered = 0;
    uint16_t mMagic = 0;
    uint32_t mHeaderDataLength = 0;
    sYXSndPCMFormat mFormat;
    uint32_t mError = kSndSourceErrorNone;
    uint32_t mRemaining = 0;
};

// ---- The segment data source creator -----------------------------------------------------------------

constexpr uint32_t kSoundDataResourceType = 0x2026960b;

class cYXSndSegmentDataSourceCreator
    : public cJBUnknownT<cJBCountPlain,
                         cJBFace<cIYXSndDataSourceCreator, kIID_cIYXUnknown, kIID_cIYXSndDataSourceCreator>> {
public:
    // Fetches the resource manager.
    cYXSndSegmentDataSourceCreator();
    ~cYXSndSegmentDataSourceCreator() override;

    bool CreateDataSource(uint32_t firstWord, uint32_t secondWord, uint32_t param3, uint32_t param4, uint32_t iid,
                          void** out) override;
    bool AddSegmentGroup(uint32_t number, cIYXString* text) override;
    void RemoveSegmentGroup(uint32_t groupId) override;

    const std::vector<uint32_t>& GetSegmentGroups() const { return mGroups; }

private:
    // The first kind that accepts the record's data, with a reference; null
    // when none does.
    cJBAutoRefCount<cIYXSndDataSource> SourceForRecord(cIYXPersistDBSerialRecord* record);

    cJBAutoRefCount<cIYXPersistResourceManager> mResourceManager;
    std::vector<uint32_t> mGroups;
};
