#include "YXFrame/Imbro/Imbro.h"
#include "YXFrame/Imbro/tests/ImbroTestSupport.h"

#include "YXFrame/Dranny/Base/JBCriticalSection.h"

#include <gtest/gtest.h>

#include <cstring>

using nImbroTest::cStreamFile;
using nImbroTest::tBytes;

namespace {

struct tAboutDeleter {
    void operator()(imbro_about_record* about) const { imbro_free(about); }
};
typedef std::unique_ptr<imbro_about_record, tAboutDeleter> tAbout;

// What a caller does to detect by content: the highest score of rows 1 to
// 49, the earlier row on a tie, nothing when every score is 0.
int32_t DetectRow(cIYXFile* stream, int32_t& bestScore)
{
    cJBLock hold(&imbro_library_lock());
    int32_t bestRow = 0;
    bestScore = 0;
    for (int32_t row = 1; row < kImbroTableRows - 1; ++row) {
        imbro_select(row);
        const int32_t score = imbro_is(stream);
        if (score > bestScore) {
            bestScore = score;
            bestRow = row;
        }
    }
    return bestRow;
}

} // namespace

TEST(ImbroTable, TheTableHoldsFiftyRowsAndEndsWithAnEmptyRow)
{
    EXPECT_EQ(imbro_format_table[50].about, nullptr);
    for (int32_t row = 0; row < 50; ++row) {
        EXPECT_NE(imbro_format_table[row].about, nullptr) << row;
    }
}

TEST(ImbroTable, AboutRecordsDescribeEachRow)
{
    const struct {
        int32_t row;
        uint32_t signature;
        uint8_t capability0;
        uint8_t capability1;
        const char* firstExtension;
        const char* longName;
    } cases[] = {
        {0, 0x4E554C4C, 0x00, 0x10, "", "Not Imbro"},
        {1, 0x53687046, 0xFF, 0xB7, ".fsh", "PC Shape File"},
        {2, 0x4A504547, 0xD7, 0xB3, ".jpg", "JPeg"},
        {3, 0x494A5047, 0x00, 0xB0, ".jpg", "Intel JPeg"},
        {4, 0x00504E47, 0xD7, 0xA3, ".png", "Portable Network Graphics"},
        {5, 0x2E424D50, 0xD7, 0x93, ".bmp", "Windows BMP"},
        {6, 0x2E544741, 0xD7, 0x93, ".tga", "Targa"},
        {49, 0x4E554C4C, 0x00, 0x10, "", "Not Imbro"},
    };
    for (const auto& expected : cases) {
        const tAbout about(imbro_format_table[expected.row].about());
        ASSERT_TRUE(about) << expected.row;
        EXPECT_EQ(about->signature, expected.signature) << expected.row;
        EXPECT_EQ(about->size, 256);
        EXPECT_EQ(about->version, 345);
        EXPECT_EQ(about->capabilities[0], expected.capability0) << expected.row;
        EXPECT_EQ(about->capabilities[1], expected.capability1) << expected.row;
        EXPECT_STREQ(about->extensions[0], expected.firstExtension) << expected.row;
        EXPECT_STREQ(about->long_name, expected.longName) << expected.row;
    }
    // A signature's first character is its most significant byte.
    const tAbout shape(imbro_format_table[1].about());
    uint8_t inMemory[4];
    std::memcpy(inMemory, &shape->signature, 4);
    EXPECT_EQ(0, std::memcmp(inMemory, "FphS", 4));
    EXPECT_EQ(shape->capabilities[3], 0x04);
    EXPECT_STREQ(shape->extensions[1], ".newfsh");
}

TEST(ImbroTable, EveryEntryButAboutOfTheUnbuiltRowsFails)
{
    cStreamFile file(tBytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 0, 0, 0});
    const auto record = nImbroTest::NewRecord(1, 1, 32, 24);
    const tBytes pixels(4, 0);
    for (const int32_t row : {0, 1, 2, 3, 7, 49}) {
        cJBLock hold(&imbro_library_lock());
        imbro_select(row);
        imbro_handle* handle = nullptr;
        EXPECT_EQ(imbro_open(&handle, file.Stream(), nullptr, false), 0) << row;
        EXPECT_EQ(handle, nullptr);
        EXPECT_EQ(imbro_info(nullptr, 0), nullptr);
        EXPECT_FALSE(imbro_read(nullptr, record.get(), nullptr, 4));
        EXPECT_FALSE(imbro_close(nullptr));
        EXPECT_EQ(imbro_wopen(&handle, file.Stream(), 1), 0) << row;
        EXPECT_FALSE(imbro_write(nullptr, record.get(), pixels.data(), 4));
        EXPECT_FALSE(imbro_wclose(nullptr));
    }
}

TEST(ImbroSelect, AnIndexOutsideTheTableSelectsRowZero)
{
    cJBLock hold(&imbro_library_lock());
    for (const int32_t index : {-1, 50, 1000}) {
        imbro_select(5);
        imbro_select(index);
        EXPECT_EQ(imbro_current(), 0) << index;
    }
    imbro_select(49);
    EXPECT_EQ(imbro_current(), 49);
}

TEST(ImbroFindByExtension, ChoosesTheRowOfTheExtension)
{
    const struct {
        const char* text;
        int32_t row;
        int32_t slot; // -1: not checked
    } cases[] = {
        {"JPG", 2, 0},    {".jpg", 2, 0},  {"+jpg", 2, 0},  {"-jpg", 2, 0}, {"jpeg", 2, 1},
        {"ijl", 3, 2},    {"newfsh", 1, 1}, {"fsh", 1, 0},  {"png?x=1", 4, 0}, {"PNG", 4, 0},
        {"bmp", 5, 0},    {"vst", 6, 3},   {"a.b", 0, -1},  {"", 0, -1},   {" png", 0, -1},
        {".", 0, -1},     {"png x", 4, 0}, {"pn", 0, -1},   {"pngs", 0, -1},
    };
    cJBLock hold(&imbro_library_lock());
    for (const auto& expected : cases) {
        imbro_select(6);
        int32_t slot = -7;
        EXPECT_EQ(imbro_find_by_extension(expected.text, &slot), expected.row) << expected.text;
        EXPECT_EQ(imbro_current(), expected.row) << expected.text;
        if (expected.slot >= 0) {
            EXPECT_EQ(slot, expected.slot) << expected.text;
        } else {
            EXPECT_EQ(slot, -7) << expected.text;
        }
    }
    EXPECT_EQ(imbro_find_by_extension("tga"), 6);
    EXPECT_EQ(imbro_find_by_extension(nullptr), 0);
}

TEST(ImbroDetect, ContentPicksTheRowThatScoresHighest)
{
    const tBytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    tBytes shape = {'F', 'n', 't', 'F'};
    shape.resize(32);
    tBytes shortShape = {'S', 'h', 'p', 'F'};
    shortShape.resize(31);
    const struct {
        tBytes bytes;
        int32_t row;
        int32_t score;
    } cases[] = {
        {{0xFF, 0xD8, 0xFF, 0xE0, 0, 0}, 2, 99},
        {{0xFF, 0xD8, 0xFF, 0xED}, 2, 99},
        {{0xFF, 0xD8, 0xFF, 0xDB}, 0, 0},
        {shape, 1, 98},
        {shortShape, 0, 0},
        {png, 4, 100},
        {{0x89, 'P', 'N', 'G', 0, 0, 0, 0}, 4, 50},
        {{'B', 'M'}, 5, 100},
        {{}, 0, 0},
    };
    for (const auto& expected : cases) {
        cStreamFile file(expected.bytes);
        int32_t score = -1;
        EXPECT_EQ(DetectRow(file.Stream(), score), expected.row) << expected.bytes.size();
        EXPECT_EQ(score, expected.score) << expected.bytes.size();
    }
}

TEST(ImbroStreams, ReadsAndWritesReportWhatMoved)
{
    cStreamFile file(tBytes{1, 2, 3});
    uint8_t buffer[8] = {};
    EXPECT_EQ(imbro_stream_size(file.Stream()), 3u);
    EXPECT_EQ(imbro_stream_read(file.Stream(), buffer, -1), 0);
    EXPECT_EQ(imbro_stream_read(file.Stream(), buffer, 8), 3);
    EXPECT_TRUE(imbro_stream_seek(file.Stream(), 1));
    EXPECT_EQ(imbro_stream_write(file.Stream(), buffer, -4), 0);
    EXPECT_EQ(imbro_stream_write(file.Stream(), buffer, 3), 3);
    EXPECT_EQ(file.Bytes(), (tBytes{1, 1, 2, 3}));
    EXPECT_EQ(imbro_stream_read(nullptr, buffer, 1), 0);
    EXPECT_FALSE(imbro_stream_seek(nullptr, 0));

    cJBFile closed;
    EXPECT_EQ(imbro_stream_read(&closed, buffer, 4), 0);
    EXPECT_EQ(imbro_stream_write(&closed, buffer, 4), 0);
}

TEST(ImbroMemory, FreeAcceptsNullAndAllocationIsZeroed)
{
    EXPECT_EQ(imbro_free(nullptr), 1);
    auto* block = static_cast<uint8_t*>(imbro_alloc(64));
    ASSERT_NE(block, nullptr);
    for (int index = 0; index < 64; ++index) {
        EXPECT_EQ(block[index], 0);
    }
    EXPECT_EQ(imbro_free(block), 1);
}

TEST(ImbroMemory, GputmStoresTheLowBytesMostSignificantFirst)
{
    const struct {
        int32_t count;
        tBytes expected;
    } cases[] = {
        {1, {0x44, 0xAA, 0xAA, 0xAA, 0xAA}},
        {3, {0x22, 0x33, 0x44, 0xAA, 0xAA}},
        {4, {0x11, 0x22, 0x33, 0x44, 0xAA}},
        {0, {0xAA, 0xAA, 0xAA, 0xAA, 0xAA}},
        {5, {0xAA, 0xAA, 0xAA, 0xAA, 0xAA}},
    };
    for (const auto& expected : cases) {
        tBytes buffer(5, 0xAA);
        gputm(buffer.data(), 0x11223344, expected.count);
        EXPECT_EQ(buffer, expected.expected) << expected.count;
    }
}
