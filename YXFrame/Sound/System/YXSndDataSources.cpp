#include "YXFrame/Sound/System/YXSndDataSources.h"

#include "YXFrame/Dranny/Base/JBNumber.h"
#include "YXFrame/Dranny/Base/YXPersistDBRecord.h"
#include "YXFrame/Dranny/Base/YXPersistDBSerialRecord.h"
#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Dranny/Framework/YXServicePtr.h"
#include "YXFrame/Persist/YXPersistDBSegment.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The filter pairs (weight of the previous sample, of the one before).
// Filter indices 4 to 15 do not occur in sound data; they take index 0's
// pair so that damaged data never reads outside the table.
const float kOrvoFilters[4][2] = {
    { 0.0f, 0.0f },
    { 0.9375f, 0.0f },
    { 1.796875f, -0.8125f },
    { 1.53125f, -0.859375f },
};

// contribution[shift][code]: the code as a signed 4-bit number times
// 2^(12 - shift); shifts 13 to 15 contribute nothing.
struct sOrvoContributions {
    float values[16][16];

    sOrvoContributions()
    {
        for (int shift = 0; shift < 16; ++shift) {
            for (int code = 0; code < 16; ++code) {
                const int signedCode = code < 8 ? code : code - 16;
                values[shift][code] =
                    shift <= 12 ? static_cast<float>(signedCode) * static_cast<float>(1 << (12 - shift)) : 0.0f;
            }
        }
    }
};

const sOrvoContributions& OrvoContributions()
{
    static const sOrvoContributions table;
    return table;
}

int16_t DecodeOrvoSample(sOrvoDecoder& decoder, uint32_t channel, uint8_t code)
{
    const float predicted = static_cast<float>(decoder.previous[channel]) * decoder.coefficient1[channel] +
                            static_cast<float>(decoder.beforePrevious[channel]) * decoder.coefficient2[channel] +
                            OrvoContributions().values[decoder.shift[channel]][code];
    // The filters are stable, so sound data stays far inside 32 bits;
    // damaged data is held there rather than overflowing the conversion.
    const float floored = std::floor(std::min(std::max(predicted, -2147483520.0f), 2147483520.0f));
    const int32_t sample = static_cast<int32_t>(floored);
    decoder.beforePrevious[channel] = decoder.previous[channel];
    decoder.previous[channel] = sample;
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(sample) & 0xffffu));
}

uint32_t ReadLittleWord(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

uint16_t ReadLittleHalf(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

// The 16 bytes of a format record without its extra size.
void ReadPCMFormat(const uint8_t* bytes, sYXSndPCMFormat& format)
{
    format.formatTag = ReadLittleHalf(bytes);
    format.channels = ReadLittleHalf(bytes + 2);
    format.samplesPerSecond = ReadLittleWord(bytes + 4);
    format.averageBytesPerSecond = ReadLittleWord(bytes + 8);
    format.blockAlign = ReadLittleHalf(bytes + 12);
    format.bitsPerSample = ReadLittleHalf(bytes + 14);
    format.extraSize = 0;
}

} // namespace

// ---- Orvo decoding ------------------------------------------------------------------------------

void sOrvoDecoder::Reset()
{
    for (uint32_t channel = 0; channel < 2; ++channel) {
        previous[channel] = 0;
        beforePrevious[channel] = 0;
        coefficient1[channel] = 0;
        coefficient2[channel] = 0;
        shift[channel] = 0;
    }
    blockOffset = 0;
}

uint32_t OrvoDecodeStep(sOrvoDecoder& decoder, const uint8_t* input, uint32_t available, int16_t* samples)
{
    const uint32_t channels = decoder.channels == 2 ? 2 : 1;
    const bool atBlockStart = decoder.blockOffset == 0;
    const uint32_t needed = atBlockStart ? 2 * channels : channels;
    if (available < needed) {
        return 0;
    }
    uint32_t taken = 0;
    if (atBlockStart) {
        for (uint32_t channel = 0; channel < channels; ++channel) {
            const uint8_t header = input[taken++];
            const uint32_t filter = header >> 4;
            const float* const pair = kOrvoFilters[filter < 4 ? filter : 0];
            decoder.coefficient1[channel] = pair[0];
            decoder.coefficient2[channel] = pair[1];
            decoder.shift[channel] = header & 0x0f;
        }
    }
    uint8_t codes[2][2] = {};
    for (uint32_t channel = 0; channel < channels; ++channel) {
        const uint8_t packed = input[taken++];
        codes[channel][0] = packed >> 4;
        codes[channel][1] = packed & 0x0f;
    }
    for (uint32_t half = 0; half < 2; ++half) {
        for (uint32_t channel = 0; channel < channels; ++channel) {
            samples[half * channels + channel] = DecodeOrvoSample(decoder, channel, codes[channel][half]);
        }
    }
    decoder.blockOffset += taken;
    if (decoder.blockOffset >= kOrvoBlockBytesPerChannel * channels) {
        decoder.blockOffset = 0;
    }
    return taken;
}

// ---- cYXWave ----------------------------------------------------------------------------------------

cYXWave::cYXWave() = default;

cYXWave::~cYXWave()
{
    Close();
}

void cYXWave::SetSegment(cIYXPersistDBSerialRecord*) {}

bool cYXWave::SetFileName(const char* path)
{
    mPath = path ? path : "";
    return true;
}

bool cYXWave::GetFileName(cIYXString* out)
{
    if (out) {
        out->Copy(mPath);
    }
    return true;
}

bool cYXWave::Fail(uint32_t error)
{
    mError = error;
    if (mFile) {
        mmioClose(mFile, 0);
        mFile = nullptr;
    }
    return false;
}

bool cYXWave::SeekToData()
{
    if (mmioSeek(mFile, static_cast<LONG>(mRiffChunk.dwDataOffset + 4), SEEK_SET) == -1) {
        return false;
    }
    mDataChunk = MMCKINFO{};
    mDataChunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
    if (mmioDescend(mFile, &mDataChunk, &mRiffChunk, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) {
        return false;
    }
    // A seek leaves what the stream's I/O buffer held from the old
    // position; emptying it makes the next read start at the data.
    MMIOINFO information{};
    mmioGetInfo(mFile, &information, 0);
    information.pchNext = information.pchBuffer;
    information.pchEndRead = information.pchBuffer;
    mmioSetInfo(mFile, &information, 0);
    return true;
}

bool cYXWave::Open()
{
    if (mFile) {
        return true;
    }
    mError = kSndSourceErrorNone;
    mFile = mmioOpen(mPath.ToChar(), nullptr, MMIO_READ | MMIO_ALLOCBUF);
    if (!mFile) {
        return Fail(kSndSourceErrorRead);
    }
    const LONG length = mmioSeek(mFile, 0, SEEK_END);
    if (length < 0 || mmioSeek(mFile, 0, SEEK_SET) != 0) {
        return Fail(kSndSourceErrorChunk);
    }
    mFileLength = static_cast<uint32_t>(length);
    mRiffChunk = MMCKINFO{};
    if (mmioDescend(mFile, &mRiffChunk, nullptr, 0) != MMSYSERR_NOERROR) {
        return Fail(kSndSourceErrorChunk);
    }
    if (mRiffChunk.ckid != mmioFOURCC('R', 'I', 'F', 'F') || mRiffChunk.fccType != mmioFOURCC('W', 'A', 'V', 'E')) {
        return Fail(kSndSourceErrorWrongKind);
    }
    MMCKINFO formatChunk{};
    formatChunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
    if (mmioDescend(mFile, &formatChunk, &mRiffChunk, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) {
        return Fail(kSndSourceErrorChunk);
    }
    if (formatChunk.cksize < 16) {
        return Fail(kSndSourceErrorWrongKind);
    }
    uint8_t formatBytes[16];
    if (mmioRead(mFile, reinterpret_cast<HPSTR>(formatBytes), 16) != 16) {
        return Fail(kSndSourceErrorRead);
    }
    sYXSndPCMFormat format;
    ReadPCMFormat(formatBytes, format);
    if (format.formatTag != 1) {
        return Fail(kSndSourceErrorWrongKind);
    }
    mFormat = format;
    if (mmioAscend(mFile, &formatChunk, 0) != MMSYSERR_NOERROR || !SeekToData()) {
        return Fail(kSndSourceErrorChunk);
    }
    return mError == kSndSourceErrorNone;
}

bool cYXWave::Close()
{
    UnlockData();
    mError = kSndSourceErrorNone;
    if (!mFile) {
        return false;
    }
    mmioClose(mFile, 0);
    mFile = nullptr;
    return true;
}

bool cYXWave::IsOpen()
{
    return mFile != nullptr;
}

uint32_t cYXWave::GetDataLength()
{
    return mFile ? mDataChunk.cksize : 0;
}

uint32_t cYXWave::Read(void* destination, uint32_t byteCount)
{
    if (!mFile || mDataChunk.cksize == 0 || !destination) {
        return 0;
    }
    const uint32_t count = std::min(byteCount, mDataChunk.cksize);
    mDataChunk.cksize -= count;
    uint8_t* const out = static_cast<uint8_t*>(destination);
    MMIOINFO information{};
    mmioGetInfo(mFile, &information, 0);
    uint32_t copied = 0;
    while (copied < count) {
        if (information.pchNext >= information.pchEndRead) {
            if (mmioAdvance(mFile, &information, MMIO_READ) != MMSYSERR_NOERROR ||
                information.pchNext >= information.pchEndRead) {
                break;
            }
        }
        const uint32_t buffered = static_cast<uint32_t>(information.pchEndRead - information.pchNext);
        const uint32_t chunk = std::min(count - copied, buffered);
        std::memcpy(out + copied, information.pchNext, chunk);
        information.pchNext += chunk;
        copied += chunk;
    }
    mmioSetInfo(mFile, &information, 0);
    return copied;
}

bool cYXWave::Rewind()
{
    if (!mFile) {
        return false;
    }
    if (!SeekToData()) {
        mError = kSndSourceErrorChunk;
        return false;
    }
    return true;
}

const sYXSndPCMFormat* cYXWave::GetFormat()
{
    return &mFormat;
}

bool cYXWave::GetValidity()
{
    return true;
}

bool cYXWave::SetValidity(bool)
{
    return true;
}

void* cYXWave::GetUserPointer()
{
    return nullptr;
}

bool cYXWave::SetUserPointer(void*)
{
    return Rewind();
}

const uint8_t* cYXWave::LockData(uint32_t* byteCount)
{
    UnlockData();
    const uint32_t remaining = GetDataLength();
    // A chunk that claims more than the whole file would be a short read:
    // refuse it before allocating.
    if (!mFile || remaining > mFileLength) {
        return nullptr;
    }
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[remaining > 0 ? remaining : 1]);
    if (Read(buffer.get(), remaining) != remaining) {
        return nullptr;
    }
    mLocked = std::move(buffer);
    if (byteCount) {
        *byteCount = remaining;
    }
    return mLocked.get();
}

void cYXWave::UnlockData()
{
    mLocked.reset();
}

// ---- cWaveOrvo --------------------------------------------------------------------------------------

cWaveOrvo::cWaveOrvo() = default;

cWaveOrvo::~cWaveOrvo()
{
    Close();
}

void cWaveOrvo::SetSegment(cIYXPersistDBSerialRecord*) {}

bool cWaveOrvo::SetFileName(const char* path)
{
    mPath = path ? path : "";
    return true;
}

bool cWaveOrvo::GetFileName(cIYXString* out)
{
    if (out) {
        out->Copy(mPath);
    }
    return true;
}

bool cWaveOrvo::Fail(uint32_t error)
{
    mError = error;
    if (mFile != INVALID_HANDLE_VALUE) {
        CloseHandle(mFile);
        mFile = INVALID_HANDLE_VALUE;
    }
    return false;
}

void cWaveOrvo::ResetDecoding()
{
    mInputPosition = kInputPieceBytes;
    mInputEnd = kInputPieceBytes;
    mDataEnded = false;
    mDecoder.Reset();
    mDecoder.channels = mFormat.channels == 2 ? 2 : 1;
    mStepSamples = 0;
    mStepDelivered = 0;
}

bool cWaveOrvo::Open()
{
    if (mFile != INVALID_HANDLE_VALUE) {
        return true;
    }
    mError = kSndSourceErrorNone;
    mFile = CreateFileA(mPath.ToChar(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                        FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (mFile == INVALID_HANDLE_VALUE) {
        return Fail(kSndSourceErrorCannotOpen);
    }
    uint8_t header[8];
    DWORD got = 0;
    if (!ReadFile(mFile, header, sizeof(header), &got, nullptr) || got != sizeof(header)) {
        return Fail(kSndSourceErrorRead);
    }
    if (ReadLittleHalf(header) != kOrvoMagic) {
        return Fail(kSndSourceErrorWrongKind);
    }
    uint8_t formatBytes[16];
    got = 0;
    if (!ReadFile(mFile, formatBytes, sizeof(formatBytes), &got, nullptr) || got != sizeof(formatBytes)) {
        return Fail(kSndSourceErrorRead);
    }
    sYXSndPCMFormat format;
    ReadPCMFormat(formatBytes, format);
    if (format.formatTag != 1) {
        return Fail(kSndSourceErrorWrongKind);
    }
    mMagic = ReadLittleHalf(header);
    mHeaderDataLength = ReadLittleWord(header + 4);
    mFormat = format;
    mRemaining = mHeaderDataLength;
    ResetDecoding();
    return true;
}

bool cWaveOrvo::Close()
{
    mError = kSndSourceErrorNone;
    if (mFile == INVALID_HANDLE_VALUE) {
        return false;
    }
    CloseHandle(mFile);
    mFile = INVALID_HANDLE_VALUE;
    return true;
}

bool cWaveOrvo::IsOpen()
{
    return mFile != INVALID_HANDLE_VALUE;
}

uint32_t cWaveOrvo::GetDataLength()
{
    return mHeaderDataLength;
}

bool cWaveOrvo::DecodeNextStep()
{
    if (mDataEnded) {
        return false;
    }
    if (mInputPosition >= mInputEnd) {
        // A piece shorter than asked for was the file's last.
        if (mInputEnd < kInputPieceBytes) {
            mDataEnded = true;
            return false;
        }
        DWORD got = 0;
        if (!ReadFile(mFile, mInput, kInputPieceBytes, &got, nullptr) || got == 0) {
            mDataEnded = true;
            return false;
        }
        mInputPosition = 0;
        mInputEnd = got;
    }
    const uint32_t taken = OrvoDecodeStep(mDecoder, mInput + mInputPosition, mInputEnd - mInputPosition, mStep);
    if (taken == 0) {
        // The file ends inside a step.
        mDataEnded = true;
        return false;
    }
    mInputPosition += taken;
    mStepSamples = 2 * mDecoder.channels;
    mStepDelivered = 0;
    return true;
}

uint32_t cWaveOrvo::Read(void* destination, uint32_t byteCount)
{
    if (mFile == INVALID_HANDLE_VALUE || mRemaining == 0 || !destination ||
        (mFormat.channels != 1 && mFormat.channels != 2)) {
        return 0;
    }
    const uint32_t channels = mFormat.channels;
    const uint32_t frameBytes = 2 * channels;
    uint32_t wanted = std::min(byteCount, mRemaining);
    wanted -= wanted % frameBytes;
    uint8_t* const out = static_cast<uint8_t*>(destination);
    uint32_t written = 0;
    bool ended = false;
    while (written + frameBytes <= wanted) {
        if (mStepDelivered >= mStepSamples && !DecodeNextStep()) {
            ended = true;
            break;
        }
        for (uint32_t channel = 0; channel < channels; ++channel) {
            const uint16_t sample = static_cast<uint16_t>(mStep[mStepDelivered++]);
            out[written++] = static_cast<uint8_t>(sample & 0xff);
            out[written++] = static_cast<uint8_t>(sample >> 8);
        }
    }
    // Once the data has ended nothing more will come, whatever the header
    // claimed.
    mRemaining = ended ? 0 : mRemaining - written;
    return written;
}

bool cWaveOrvo::Rewind()
{
    if (mFile == INVALID_HANDLE_VALUE) {
        return false;
    }
    mRemaining = mHeaderDataLength;
    ResetDecoding();
    if (SetFilePointer(mFile, static_cast<LONG>(kOrvoHeaderBytes), nullptr, FILE_BEGIN) != kOrvoHeaderBytes) {
        mError = kSndSourceErrorChunk;
        return false;
    }
    return true;
}

const sYXSndPCMFormat* cWaveOrvo::GetFormat()
{
    return &mFormat;
}

bool cWaveOrvo::GetValidity()
{
    return true;
}

bool cWaveOrvo::SetValidity(bool)
{
    return true;
}

void* cWaveOrvo::GetUserPointer()
{
    return nullptr;
}

bool cWaveOrvo::SetUserPointer(void*)
{
    return false;
}

// ---- The segment data source creator -----------------------------------------------------------------

namespace {

// The data source kinds made through the class registry, in the order they
// are tried: the speech codec source, then the MP3 decoder source.
const uint32_t kSegmentSourceClasses[] = { 0x6d4df5bf, 0x3cec2b47 };

} // namespace

cYXSndSegmentDataSourceCreator::cYXSndSegmentDataSourceCreator()
{
    const cYXServicePtr<cIYXPersistResourceManager, kServiceID_cYXPersistResourceManager,
                        kIID_cIYXPersistResourceManager>
        manager;
    mResourceManager = manager;
}

cYXSndSegmentDataSourceCreator::~cYXSndSegmentDataSourceCreator() = default;

bool cYXSndSegmentDataSourceCreator::AddSegmentGroup(uint32_t number, cIYXString* text)
{
    RemoveSegmentGroup(number);
    mGroups.push_back(JBStrToUint32(text && text->ToChar() ? text->ToChar() : ""));
    return true;
}

void cYXSndSegmentDataSourceCreator::RemoveSegmentGroup(uint32_t groupId)
{
    const auto found = std::find(mGroups.begin(), mGroups.end(), groupId);
    if (found != mGroups.end()) {
        mGroups.erase(found);
    }
}

cJBAutoRefCount<cIYXSndDataSource> cYXSndSegmentDataSourceCreator::SourceForRecord(cIYXPersistDBSerialRecord* record)
{
    cIYXFrameWork* const frameWork = YXFrameWork();
    cIYXCOM* const registry = frameWork ? frameWork->GetCOM() : nullptr;
    for (const uint32_t classId : kSegmentSourceClasses) {
        void* made = nullptr;
        if (!registry || !registry->GetClassObject(classId, kIID_cIYXSndDataSource, &made) || !made) {
            continue;
        }
        cIYXSndDataSource* const source = static_cast<cIYXSndDataSource*>(made);
        source->SetSegment(record);
        if (source->GetValidity()) {
            cJBAutoRefCount<cIYXSndDataSource> taken(source);
            source->Release();
            return taken;
        }
        source->SetSegment(nullptr);
        source->Release();
    }
    return cJBAutoRefCount<cIYXSndDataSource>();
}

bool cYXSndSegmentDataSourceCreator::CreateDataSource(uint32_t firstWord, uint32_t secondWord, uint32_t, uint32_t,
                                                      uint32_t iid, void** out)
{
    if (!mResourceManager) {
        return false;
    }
    for (const uint32_t group : mGroups) {
        const cYXPersistResourceKey key(kSoundDataResourceType, group, firstWord, secondWord);
        cIYXPersistDBSegment* segment = nullptr;
        if (!mResourceManager->FindDBSegment(key, &segment) || !segment) {
            continue;
        }
        cIYXPersistDBRecord* record = nullptr;
        const bool opened = segment->OpenRecord(key, &record, kYXPersistDBRecordRead) && record;
        segment->Release();
        if (!opened) {
            continue;
        }
        void* data = nullptr;
        if (!record->QueryInterface(kIID_cIYXPersistDBSerialRecord, &data) || !data) {
            record->Close();
            record->Release();
            continue;
        }
        cIYXPersistDBSerialRecord* const serial = static_cast<cIYXPersistDBSerialRecord*>(data);
        const cJBAutoRefCount<cIYXSndDataSource> source = SourceForRecord(serial);
        serial->Release();
        if (!source) {
            record->Close();
            record->Release();
            continue;
        }
        record->Release();
        return source->QueryInterface(iid, out);
    }
    return false;
}
