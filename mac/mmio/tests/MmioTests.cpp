#include "mac/include/Win32Mmio.h"

#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

void AppendWord(std::vector<uint8_t>& bytes, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
}

void AppendChunk(std::vector<uint8_t>& bytes, const char* id, const std::vector<uint8_t>& body) {
    bytes.insert(bytes.end(), id, id + 4);
    AppendWord(bytes, static_cast<uint32_t>(body.size()));
    bytes.insert(bytes.end(), body.begin(), body.end());
    if (body.size() & 1) {
        bytes.push_back(0);
    }
}

std::vector<uint8_t> SampleBytes(size_t count) {
    std::vector<uint8_t> samples(count);
    for (size_t index = 0; index < count; ++index) {
        samples[index] = static_cast<uint8_t>(index * 7 + 3);
    }
    return samples;
}

// A wave file: "fmt ", an odd-sized "LIST" and "data".
std::vector<uint8_t> WaveFile(const char* magic, const std::vector<uint8_t>& samples) {
    std::vector<uint8_t> format;
    for (uint16_t word : {1, 2}) { // PCM, stereo
        format.push_back(static_cast<uint8_t>(word));
        format.push_back(static_cast<uint8_t>(word >> 8));
    }
    AppendWord(format, 22050);
    AppendWord(format, 88200);
    for (uint16_t word : {4, 16}) {
        format.push_back(static_cast<uint8_t>(word));
        format.push_back(static_cast<uint8_t>(word >> 8));
    }
    std::vector<uint8_t> body = {'W', 'A', 'V', 'E'};
    AppendChunk(body, "fmt ", format);
    AppendChunk(body, "LIST", {'I', 'N', 'F', 'O', 'x'});
    AppendChunk(body, "data", samples);
    std::vector<uint8_t> file;
    AppendChunk(file, magic, body);
    return file;
}

// The file's Windows path.
std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string posix = nQmTest::SandboxFolder() + "/" + name;
    FILE* file = std::fopen(posix.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    std::string windows = "C:" + posix;
    for (char& c : windows) {
        if (c == '/') {
            c = '\\';
        }
    }
    return windows;
}

} // namespace

TEST(Mmio, WaveSamplesReadThroughTheBufferAfterAnOddSizedChunk) {
    const std::vector<uint8_t> samples = SampleBytes(10001);
    const std::string path = WriteFile("odd.wav", WaveFile("RIFF", samples));
    HMMIO stream = mmioOpen(path.c_str(), nullptr, MMIO_ALLOCBUF | MMIO_READ);
    ASSERT_NE(stream, nullptr);

    MMCKINFO riff{};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    ASSERT_EQ(mmioDescend(stream, &riff, nullptr, MMIO_FINDRIFF), MMSYSERR_NOERROR);
    EXPECT_EQ(riff.dwDataOffset, 8u);
    MMCKINFO chunk{};
    chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
    ASSERT_EQ(mmioDescend(stream, &chunk, &riff, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
    EXPECT_EQ(chunk.cksize, 16u);
    ASSERT_EQ(mmioAscend(stream, &chunk, 0), MMSYSERR_NOERROR);

    // "data" lies after the pad byte of the five-byte "LIST".
    chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
    ASSERT_EQ(mmioDescend(stream, &chunk, &riff, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
    EXPECT_EQ(chunk.cksize, samples.size());

    MMIOINFO info{};
    ASSERT_EQ(mmioGetInfo(stream, &info, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(info.cchBuffer, kMmioBufferSize);
    std::vector<uint8_t> read;
    while (read.size() < chunk.cksize) {
        if (info.pchNext == info.pchEndRead) {
            ASSERT_EQ(mmioAdvance(stream, &info, 0), MMSYSERR_NOERROR);
            ASSERT_NE(info.pchNext, info.pchEndRead);
        }
        read.push_back(static_cast<uint8_t>(*info.pchNext++));
    }
    ASSERT_EQ(mmioSetInfo(stream, &info, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(read, samples);
    // The file ends with the data's pad byte, read with the last samples.
    EXPECT_EQ(mmioAdvance(stream, &info, 0), static_cast<MMRESULT>(MMIOERR_CANNOTREAD));
    EXPECT_EQ(mmioClose(stream, 0), MMSYSERR_NOERROR);
}

TEST(Mmio, ChunksAreFoundAndLeftAtTheirDeclaredEnds) {
    const std::string path = WriteFile("plain.wav", WaveFile("RIFF", SampleBytes(8)));
    HMMIO stream = mmioOpen(path.c_str(), nullptr, 0);
    ASSERT_NE(stream, nullptr);
    // Descending with no flags over the header leaves the position after
    // the form type, among the form's chunks.
    MMCKINFO riff{};
    ASSERT_EQ(mmioDescend(stream, &riff, nullptr, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(riff.ckid, mmioFOURCC('R', 'I', 'F', 'F'));
    EXPECT_EQ(riff.fccType, mmioFOURCC('W', 'A', 'V', 'E'));
    EXPECT_EQ(mmioSeek(stream, 0, SEEK_CUR), 12);

    MMCKINFO list{};
    list.ckid = mmioFOURCC('L', 'I', 'S', 'T');
    ASSERT_EQ(mmioDescend(stream, &list, &riff, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
    char partial[2];
    EXPECT_EQ(mmioRead(stream, partial, 2), 2);
    ASSERT_EQ(mmioAscend(stream, &list, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(mmioSeek(stream, 0, SEEK_CUR), static_cast<LONG>(list.dwDataOffset + 6));

    // Without MMIO_ALLOCBUF there is no buffer to read into.
    MMIOINFO info{};
    mmioGetInfo(stream, &info, 0);
    EXPECT_EQ(mmioAdvance(stream, &info, 0), static_cast<MMRESULT>(MMIOERR_CANNOTREAD));

    MMCKINFO missing{};
    missing.ckid = mmioFOURCC('c', 'u', 'e', ' ');
    EXPECT_EQ(mmioDescend(stream, &missing, &riff, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
    EXPECT_EQ(mmioDescend(stream, &missing, &riff, MMIO_FINDLIST), MMIOERR_CHUNKNOTFOUND);
    mmioClose(stream, 0);
}

TEST(Mmio, OnlyRiffFormsOfTheAskedTypeAreEntered) {
    struct {
        const char* magic;
        FOURCC formType;
        MMRESULT result;
    } const cases[] = {
        {"RIFF", mmioFOURCC('W', 'A', 'V', 'E'), MMSYSERR_NOERROR},
        {"RIFX", mmioFOURCC('W', 'A', 'V', 'E'), MMIOERR_CHUNKNOTFOUND},
        {"RIFF", mmioFOURCC('A', 'V', 'I', ' '), MMIOERR_CHUNKNOTFOUND},
    };
    for (const auto& entry : cases) {
        const std::string path = WriteFile("form.wav", WaveFile(entry.magic, SampleBytes(4)));
        HMMIO stream = mmioOpen(path.c_str(), nullptr, 0);
        ASSERT_NE(stream, nullptr);
        MMCKINFO riff{};
        riff.fccType = entry.formType;
        EXPECT_EQ(mmioDescend(stream, &riff, nullptr, MMIO_FINDRIFF), entry.result) << entry.magic;
        mmioClose(stream, 0);
    }
}

TEST(Mmio, MissingFilesAndNullArgumentsAreRefused) {
    EXPECT_EQ(mmioOpen(nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(mmioOpen("C:\\no\\such\\file.wav", nullptr, 0), nullptr);
    MMIOINFO info{};
    MMCKINFO chunk{};
    char byte = 0;
    EXPECT_EQ(mmioClose(nullptr, 0), static_cast<MMRESULT>(MMSYSERR_INVALPARAM));
    EXPECT_EQ(mmioGetInfo(nullptr, &info, 0), static_cast<MMRESULT>(MMSYSERR_INVALPARAM));
    EXPECT_EQ(mmioSetInfo(nullptr, &info, 0), static_cast<MMRESULT>(MMSYSERR_INVALPARAM));
    EXPECT_EQ(mmioAdvance(nullptr, &info, 0), static_cast<MMRESULT>(MMSYSERR_INVALPARAM));
    EXPECT_EQ(mmioDescend(nullptr, &chunk, nullptr, 0), static_cast<MMRESULT>(MMSYSERR_INVALPARAM));
    EXPECT_EQ(mmioRead(nullptr, &byte, 1), 0);
    EXPECT_EQ(mmioSeek(nullptr, 0, SEEK_SET), -1);

    // A file cut inside a chunk header.
    std::vector<uint8_t> cut = WaveFile("RIFF", SampleBytes(4));
    cut.resize(14);
    const std::string path = WriteFile("cut.wav", cut);
    HMMIO stream = mmioOpen(path.c_str(), nullptr, 0);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(mmioGetInfo(stream, nullptr, 0), static_cast<MMRESULT>(MMSYSERR_INVALPARAM));
    MMCKINFO riff{};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    ASSERT_EQ(mmioDescend(stream, &riff, nullptr, MMIO_FINDRIFF), MMSYSERR_NOERROR);
    chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
    EXPECT_EQ(mmioDescend(stream, &chunk, &riff, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
    mmioClose(stream, 0);
}
