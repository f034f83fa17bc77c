// The wave and Orvo file sources, the Orvo decoder and the segment data
// source creator.

#include "YXFrame/Sound/System/tests/SoundTestSupport.h"

#include "YXFrame/Dranny/Base/YXPersistDBSerialRecord.h"
#include "YXFrame/Sound/System/YXSndDataSources.h"
#include "testsupport/QmTestSupport.h"

#include <cstdio>

namespace {

using namespace nSoundTest;
typedef std::vector<uint8_t> tBytes;

void PutHalf(tBytes& bytes, uint16_t value)
{
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

void PutWord(tBytes& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
}

void PutFormat(tBytes& bytes, uint16_t tag, uint16_t channels)
{
    PutHalf(bytes, tag);
    PutHalf(bytes, channels);
    PutWord(bytes, 22050);
    PutWord(bytes, 22050u * 2 * channels);
    PutHalf(bytes, static_cast<uint16_t>(2 * channels));
    PutHalf(bytes, 16);
}

// Writes the bytes into the sandbox and answers the file's Windows path.
std::string WriteSoundFile(const std::string& name, const tBytes& bytes)
{
    const std::string posix = nQmTest::MakeTempFolder("snd") + "/" + name;
    FILE* const file = std::fopen(posix.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    std::string windows = "C:" + posix;
    for (char& character : windows) {
        if (character == '/') {
            character = '\\';
        }
    }
    return windows;
}

tBytes OrvoFile(uint16_t channels, uint32_t dataLength, const tBytes& blocks, uint16_t magic = kOrvoMagic,
                uint16_t tag = 1)
{
    tBytes bytes;
    PutHalf(bytes, magic);
    PutHalf(bytes, 0);
    PutWord(bytes, dataLength);
    PutFormat(bytes, tag, channels);
    bytes.insert(bytes.end(), blocks.begin(), blocks.end());
    return bytes;
}

// One mono block: the header byte and fourteen code bytes.
tBytes MonoBlock(uint8_t header, uint8_t codes)
{
    tBytes block(1, header);
    block.insert(block.end(), 14, codes);
    return block;
}

cJBAutoRefCount<cWaveOrvo> OpenOrvo(const tBytes& file)
{
    cJBAutoRefCount<cWaveOrvo> source(new cWaveOrvo());
    source->SetFileName(WriteSoundFile("sound.orv", file).c_str());
    EXPECT_TRUE(source->Open());
    return source;
}

std::vector<int16_t> ReadSamples(cIYXSndDataSource& source, uint32_t byteCount, uint32_t* answered = nullptr)
{
    std::vector<uint8_t> bytes(byteCount + 8, 0xEE);
    const uint32_t delivered = source.Read(bytes.data(), byteCount);
    if (answered) {
        *answered = delivered;
    }
    std::vector<int16_t> samples;
    for (uint32_t index = 0; index + 1 < delivered; index += 2) {
        samples.push_back(static_cast<int16_t>(bytes[index] | bytes[index + 1] << 8));
    }
    return samples;
}

TEST(OrvoSource, MonoBlocksDecodeThroughTheirFilterAndShift)
{
    const struct {
        uint8_t header;
        std::vector<int16_t> first;
    } cases[] = {
        { 0x00, { 4096, 4096, 4096, 4096 } },
        { 0x1C, { 1, 1, 1 } },
        { 0x10, { 4096, 7936, 11536, 14911 } },
        { 0xF0, { 4096, 4096, 4096 } },
        { 0x0D, { 0, 0, 0 } },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(static_cast<int>(row.header));
        const auto source = OpenOrvo(OrvoFile(1, 56, MonoBlock(row.header, 0x11)));
        EXPECT_EQ(56u, source->GetDataLength());
        uint32_t answered = 0;
        const std::vector<int16_t> samples = ReadSamples(*source, 200, &answered);
        ASSERT_EQ(56u, answered);
        EXPECT_EQ(row.first, std::vector<int16_t>(samples.begin(), samples.begin() + row.first.size()));
        EXPECT_EQ(0u, source->Read(nullptr, 0));
    }
}

TEST(OrvoSource, ReadsDeliverWholeFramesAndKeepTheRestForLater)
{
    const auto source = OpenOrvo(OrvoFile(1, 56, MonoBlock(0x10, 0x11)));
    EXPECT_EQ((std::vector<int16_t>{ 4096 }), ReadSamples(*source, 2));
    EXPECT_EQ((std::vector<int16_t>{ 7936 }), ReadSamples(*source, 2)) << "the step's second sample was kept";
    uint32_t answered = 0;
    EXPECT_EQ((std::vector<int16_t>{ 11536 }), ReadSamples(*source, 3, &answered));
    EXPECT_EQ(2u, answered) << "only bytes written, in whole frames";
    EXPECT_TRUE(source->Rewind());
    EXPECT_EQ((std::vector<int16_t>{ 4096, 7936 }), ReadSamples(*source, 4)) << "the history starts again";
}

TEST(OrvoSource, StereoStepsInterleaveLeftAndRight)
{
    tBytes block = { 0x00, 0x00 };
    for (int pair = 0; pair < 14; ++pair) {
        block.push_back(0x12);
        block.push_back(0x34);
    }
    const auto source = OpenOrvo(OrvoFile(2, 112, block));
    EXPECT_EQ((std::vector<int16_t>{ 4096, 12288, 8192, 16384 }), ReadSamples(*source, 8));
    uint32_t answered = 0;
    ReadSamples(*source, 6, &answered);
    EXPECT_EQ(4u, answered) << "a stereo frame is four bytes";
}

TEST(OrvoSource, TheDataEndsWhereTheFileDoes)
{
    const auto source = OpenOrvo(OrvoFile(1, 1000000, MonoBlock(0x00, 0x11)));
    EXPECT_EQ(1000000u, source->GetDataLength());
    uint32_t answered = 0;
    const std::vector<int16_t> samples = ReadSamples(*source, 4000, &answered);
    EXPECT_EQ(56u, answered);
    EXPECT_EQ(std::vector<int16_t>(28, 4096), samples);
    EXPECT_EQ(0u, source->Read(std::vector<uint8_t>(64).data(), 64));
}

TEST(OrvoSource, BlocksAcrossInputPiecesDecodeAsOneStream)
{
    tBytes blocks;
    for (int block = 0; block < 300; ++block) {
        const tBytes one = MonoBlock(block % 2 ? 0x01 : 0x02, 0x11);
        blocks.insert(blocks.end(), one.begin(), one.end());
    }
    const auto source = OpenOrvo(OrvoFile(1, 300 * 56, blocks));
    uint32_t answered = 0;
    const std::vector<int16_t> samples = ReadSamples(*source, 300 * 56, &answered);
    ASSERT_EQ(300u * 56, answered);
    for (size_t index = 0; index < samples.size(); ++index) {
        ASSERT_EQ((index / 28) % 2 ? 2048 : 1024, samples[index]) << index;
    }
}

TEST(OrvoSource, OpenRefusesWhatItCannotRead)
{
    const struct {
        const char* what;
        tBytes file;
        uint32_t error;
    } cases[] = {
        { "wrong magic", OrvoFile(1, 56, MonoBlock(0, 0), 0x4241), kSndSourceErrorWrongKind },
        { "not PCM", OrvoFile(1, 56, MonoBlock(0, 0), kOrvoMagic, 2), kSndSourceErrorWrongKind },
        { "short header", tBytes{ 0x4f, 0x56, 0, 0, 1 }, kSndSourceErrorRead },
        { "short format", tBytes{ 0x4f, 0x56, 0, 0, 56, 0, 0, 0, 1, 0, 1, 0 }, kSndSourceErrorRead },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        const cJBAutoRefCount<cWaveOrvo> source(new cWaveOrvo());
        source->SetFileName(WriteSoundFile("bad.orv", row.file).c_str());
        EXPECT_FALSE(source->Open());
        EXPECT_EQ(row.error, source->GetError());
        EXPECT_FALSE(source->IsOpen());
        EXPECT_FALSE(source->Close());
    }
    const cJBAutoRefCount<cWaveOrvo> missing(new cWaveOrvo());
    missing->SetFileName("C:\\no\\such\\file.orv");
    EXPECT_FALSE(missing->Open());
    EXPECT_EQ(kSndSourceErrorCannotOpen, missing->GetError());
}

// ---- Wave files ----------------------------------------------------------------------------------------

void PutChunk(tBytes& bytes, const char* id, const tBytes& body)
{
    bytes.insert(bytes.end(), id, id + 4);
    PutWord(bytes, static_cast<uint32_t>(body.size()));
    bytes.insert(bytes.end(), body.begin(), body.end());
    if (body.size() & 1) {
        bytes.push_back(0);
    }
}

tBytes Samples(size_t count)
{
    tBytes samples(count);
    for (size_t index = 0; index < count; ++index) {
        samples[index] = static_cast<uint8_t>(index * 13 + 1);
    }
    return samples;
}

struct sWaveShape {
    uint16_t tag = 1;
    uint32_t formatBytes = 16;
    const char* form = "WAVE";
    bool withData = true;
};

tBytes WaveFile(const tBytes& samples, const sWaveShape& shape = sWaveShape())
{
    tBytes format;
    PutFormat(format, shape.tag, 2);
    format.resize(shape.formatBytes, 0);
    tBytes body(shape.form, shape.form + 4);
    PutChunk(body, "fmt ", format);
    PutChunk(body, "LIST", tBytes(5, 'x'));
    if (shape.withData) {
        PutChunk(body, "data", samples);
    }
    tBytes file;
    PutChunk(file, "RIFF", body);
    return file;
}

TEST(WaveSource, ReadsTheDataChunkAndRewindsToItsStart)
{
    const tBytes samples = Samples(20000);
    const cJBAutoRefCount<cYXWave> source(new cYXWave());
    source->SetFileName(WriteSoundFile("good.wav", WaveFile(samples)).c_str());
    ASSERT_TRUE(source->Open());
    EXPECT_TRUE(source->Open()) << "already open";
    EXPECT_EQ(2u, source->GetFormat()->channels);
    EXPECT_EQ(22050u, source->GetFormat()->samplesPerSecond);
    EXPECT_EQ(20000u, source->GetDataLength());

    tBytes read(20000);
    EXPECT_EQ(333u, source->Read(read.data(), 333));
    EXPECT_EQ(19667u, source->Read(read.data() + 333, 30000));
    EXPECT_EQ(samples, read);
    EXPECT_EQ(0u, source->GetDataLength());

    ASSERT_TRUE(source->Rewind());
    EXPECT_EQ(20000u, source->GetDataLength());
    tBytes again(100);
    EXPECT_EQ(100u, source->Read(again.data(), 100));
    EXPECT_EQ(tBytes(samples.begin(), samples.begin() + 100), again);

    uint32_t lockedBytes = 0;
    const uint8_t* const locked = source->LockData(&lockedBytes);
    ASSERT_NE(nullptr, locked);
    EXPECT_EQ(19900u, lockedBytes);
    EXPECT_EQ(samples[100], locked[0]);
    EXPECT_TRUE(source->Close());
    EXPECT_FALSE(source->IsDataLocked());
    EXPECT_FALSE(source->Close());
}

TEST(WaveSource, OpenRefusesFilesThatAreNotPlainPCM)
{
    sWaveShape adpcm;
    adpcm.tag = 2;
    sWaveShape shortFormat;
    shortFormat.formatBytes = 14;
    sWaveShape notWave;
    notWave.form = "AVI ";
    sWaveShape noData;
    noData.withData = false;
    const struct {
        const char* what;
        sWaveShape shape;
        uint32_t error;
    } cases[] = {
        { "format tag 2", adpcm, kSndSourceErrorWrongKind },
        { "14-byte format", shortFormat, kSndSourceErrorWrongKind },
        { "not a wave form", notWave, kSndSourceErrorWrongKind },
        { "no data chunk", noData, kSndSourceErrorChunk },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        const cJBAutoRefCount<cYXWave> source(new cYXWave());
        source->SetFileName(WriteSoundFile("bad.wav", WaveFile(Samples(8), row.shape)).c_str());
        EXPECT_FALSE(source->Open());
        EXPECT_EQ(row.error, source->GetError());
        EXPECT_FALSE(source->IsOpen());
    }
    const cJBAutoRefCount<cYXWave> missing(new cYXWave());
    missing->SetFileName("C:\\no\\such\\file.wav");
    EXPECT_FALSE(missing->Open());
    EXPECT_EQ(kSndSourceErrorRead, missing->GetError());
}

TEST(WaveSource, DataThatClaimsMoreThanTheFileIsNeitherLockedNorInvented)
{
    tBytes file = WaveFile(Samples(64));
    // The data chunk's size field sits just before its 64 bytes.
    const size_t sizeAt = file.size() - 64 - 4;
    file[sizeAt] = 0xff;
    file[sizeAt + 1] = 0xff;
    file[sizeAt + 2] = 0xff;
    file[sizeAt + 3] = 0x7f;
    const cJBAutoRefCount<cYXWave> source(new cYXWave());
    source->SetFileName(WriteSoundFile("long.wav", file).c_str());
    ASSERT_TRUE(source->Open());
    EXPECT_EQ(nullptr, source->LockData(nullptr));
    tBytes read(1000);
    EXPECT_EQ(64u, source->Read(read.data(), 1000));
}

// ---- The segment creator -------------------------------------------------------------------------------

// Accepts records that begin with "GOOD".
class cMarkedSource : public cJBUnknownT<cJBCountPlain, cJBFace<cIYXSndDataSource, kIID_cIYXUnknown, kIID_cIYXSndDataSource>> {
public:
    void SetSegment(cIYXPersistDBSerialRecord* record) override
    {
        mRecord = record;
        mValid = false;
        char mark[4] = {};
        if (record && record->ReadBytes(mark, 4)) {
            mValid = std::string(mark, 4) == "GOOD";
        }
    }
    bool SetFileName(const char*) override { return true; }
    bool GetFileName(cIYXString*) override { return true; }
    bool Open() override { return true; }
    bool Close() override { return true; }
    bool IsOpen() override { return true; }
    uint32_t GetDataLength() override { return 0; }
    uint32_t Read(void*, uint32_t) override { return 0; }
    bool Rewind() override { return true; }
    const sYXSndPCMFormat* GetFormat() override { return &mFormat; }
    bool GetValidity() override { return mValid; }
    bool SetValidity(bool valid) override { return mValid = valid; }
    void* GetUserPointer() override { return nullptr; }
    bool SetUserPointer(void*) override { return false; }

    cJBAutoRefCount<cIYXPersistDBSerialRecord> mRecord;
    bool mValid = false;
    sYXSndPCMFormat mFormat;
};

cIYXUnknown* NewMarkedSource()
{
    return static_cast<cIYXSndDataSource*>(new cMarkedSource());
}

TEST(SegmentDataSourceCreator, GroupsAreReadFromTextAndReplacedByNumber)
{
    SoundFrameWork();
    const cJBAutoRefCount<cYXSndSegmentDataSourceCreator> creator(new cYXSndSegmentDataSourceCreator());
    cJBString hex("0x10");
    cJBString decimal("17");
    cJBString five("5");
    creator->AddSegmentGroup(1, &hex);
    creator->AddSegmentGroup(2, &decimal);
    EXPECT_EQ((std::vector<uint32_t>{ 0x10, 17 }), creator->GetSegmentGroups());
    creator->AddSegmentGroup(0x10, &five);
    EXPECT_EQ((std::vector<uint32_t>{ 17, 5 }), creator->GetSegmentGroups());
    creator->RemoveSegmentGroup(17);
    EXPECT_EQ((std::vector<uint32_t>{ 5 }), creator->GetSegmentGroups());
}

TEST(SegmentDataSourceCreator, TheFirstGroupWhoseRecordAKindAcceptsGivesTheSource)
{
    SoundFrameWork();
    const uint32_t first = 0x1234;
    const uint32_t second = 0x5678;
    SoundSegment().Put(cYXPersistResourceKey(kSoundDataResourceType, 0x20, first, second),
                       nPersistTest::BytesOf("BADxxxxx"));
    SoundSegment().Put(cYXPersistResourceKey(kSoundDataResourceType, 0x30, first, second),
                       nPersistTest::BytesOf("GOODxxxx"));
    const cJBAutoRefCount<cYXSndSegmentDataSourceCreator> creator(new cYXSndSegmentDataSourceCreator());
    cJBString missing("0x10");
    cJBString bad("0x20");
    cJBString good("0x30");
    for (cJBString* text : { &missing, &bad, &good }) {
        creator->AddSegmentGroup(0, text);
    }
    BindSoundTestClass(0x6d4df5bf, NewMarkedSource);
    void* out = nullptr;
    const cJBAutoRefCount<cYXSndSegmentDataSourceCreator> refused(new cYXSndSegmentDataSourceCreator());
    refused->AddSegmentGroup(0, &bad);
    EXPECT_FALSE(refused->CreateDataSource(first, second, 0, 0, kIID_cIYXSndDataSource, &out))
        << "no kind accepts the data";
    ASSERT_TRUE(creator->CreateDataSource(first, second, 0, 0, kIID_cIYXSndDataSource, &out));
    cMarkedSource* const source = static_cast<cMarkedSource*>(static_cast<cIYXSndDataSource*>(out));
    EXPECT_TRUE(source->mValid);
    EXPECT_EQ(cYXPersistResourceKey(kSoundDataResourceType, 0x30, first, second),
              source->mRecord->GetDBRecord()->GetKey());
    source->Release();
    EXPECT_FALSE(creator->CreateDataSource(first, 0x9999, 0, 0, kIID_cIYXSndDataSource, &out));
}

} // namespace
