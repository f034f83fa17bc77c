// Text files of 8-bit and 16-bit characters, the process memory figures and
// the calendar reading of a day number.

#include "YXFrame/Dranny/Base/JBDate.h"
#include "YXFrame/Dranny/Base/JBProcessMemoryInfo.h"
#include "YXFrame/Dranny/Base/JBTextFile.h"

#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TextFile : public ::testing::Test {
protected:
    void SetUp() override { folder = nQmTest::MakeTempFolder("textfile"); }

    std::string PathOf(const char* name) const { return folder + "/" + name; }

    // Writes the bytes with the plain file object and answers the path.
    std::string MakeFile(const char* name, const std::string& bytes) const
    {
        const std::string path = PathOf(name);
        cJBFile file(path.c_str());
        EXPECT_TRUE(file.Open(cIYXFile::kAccessWrite, cIYXFile::kCreateAlways, 0));
        EXPECT_TRUE(file.Write(bytes.data(), static_cast<uint32_t>(bytes.size())));
        EXPECT_TRUE(file.Close());
        return path;
    }

    std::string Contents(const std::string& path) const
    {
        cJBFile file(path.c_str());
        EXPECT_TRUE(file.Open(cIYXFile::kAccessRead, cIYXFile::kOpenExisting, cIYXFile::kShareRead));
        std::string bytes(file.Length(), '\0');
        EXPECT_TRUE(bytes.empty() || file.Read(&bytes[0], static_cast<uint32_t>(bytes.size())));
        return bytes;
    }

    // Every line ReadLine gives until it answers false.
    static std::vector<std::string> AllLines(cJBTextFile& file)
    {
        std::vector<std::string> lines;
        cJBString line;
        while (file.ReadLine(line) && lines.size() < 100) {
            lines.emplace_back(line.Data(), line.Strlen());
        }
        return lines;
    }

    std::string folder;
};

} // namespace

TEST_F(TextFile, LineEndsOfEveryKindEndOneLineEach)
{
    const struct {
        const char* bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\r\nb\n\nc", {"a", "b", "", "c"}},
        {"x\ry\n\rz\r\r", {"x", "y", "z", ""}},
        {"only", {"only"}},
        {"end\r\n", {"end"}},
        {"\n", {""}},
        {"", {}},
    };
    for (const auto& testCase : cases) {
        // A closed file opens itself for reading on the first line.
        cJBTextFile file(MakeFile("lines.txt", testCase.bytes).c_str());
        EXPECT_EQ(testCase.lines, AllLines(file)) << testCase.bytes;
        cJBString line("kept");
        EXPECT_FALSE(file.ReadLine(line));
    }
}

TEST_F(TextFile, LineLongerThanOneReadChunkComesWhole)
{
    const std::string longLine(3 * cJBTextFile::kReadChunk + 5, 'q');
    cJBTextFile file(MakeFile("long.txt", longLine + "\r\nnext").c_str());
    EXPECT_EQ((std::vector<std::string>{longLine, "next"}), AllLines(file));
}

TEST_F(TextFile, MissingOrUnreadableFileReadsNoLine)
{
    cJBTextFile missing(PathOf("missing.txt").c_str());
    cJBString line;
    EXPECT_FALSE(missing.ReadLine(line));

    cJBTextFile writeOnly(MakeFile("writeonly.txt", "a\nb\n").c_str());
    ASSERT_TRUE(writeOnly.Open(cIYXFile::kAccessWrite, cIYXFile::kOpenExisting, 0));
    EXPECT_FALSE(writeOnly.ReadLine(line));
}

TEST_F(TextFile, SixteenBitFileReadsAsProgramText)
{
    // "hé" CR LF "b", then half a character.
    const std::string bytes("\xFF\xFE"
                            "h\0\xE9\0\r\0\n\0b\0x",
                            13);
    cJBTextFile file(MakeFile("wide.txt", bytes).c_str());
    EXPECT_EQ((std::vector<std::string>{"h\xC3\xA9", "b"}), AllLines(file));
}

TEST_F(TextFile, BigEndianMarkReadsHighByteFirst)
{
    const std::string bytes("\xFE\xFF\0h\0\r\0\n\0i", 10);
    cJBTextFile file(MakeFile("wide-be.txt", bytes).c_str());
    EXPECT_EQ((std::vector<std::string>{"h", "i"}), AllLines(file));
}

TEST_F(TextFile, SixteenBitFileGetsSixteenBitLineEnds)
{
    const std::string path = MakeFile("wide-out.txt", std::string("\xFF\xFE"
                                                                  "a\0",
                                                                  4));
    {
        cJBTextFile file(path.c_str());
        ASSERT_TRUE(file.Open(cIYXFile::kAccessRead | cIYXFile::kAccessWrite, cIYXFile::kOpenExisting, 0));
        file.SeekToEnd();
        // The caller gives the line's own bytes; the line end is added.
        EXPECT_TRUE(file.WriteLine("b\0", 2));
    }
    EXPECT_EQ(std::string("\xFF\xFE"
                          "a\0b\0\r\0\n\0",
                          10),
              Contents(path));
}

TEST_F(TextFile, EightBitLinesAndFormattedLines)
{
    const std::string path = PathOf("out.txt");
    {
        cJBTextFile file(path.c_str());
        ASSERT_TRUE(file.Open(cIYXFile::kAccessWrite, cIYXFile::kCreateAlways, 0));
        EXPECT_TRUE(file.WriteLine(cJBString("first")));
        EXPECT_TRUE(file.WriteFormattedLine("%d-%s", 12, "ab"));
        EXPECT_TRUE(file.WriteLine("", 0));
    }
    EXPECT_EQ("first\r\n12-ab\r\n\r\n", Contents(path));
}

TEST_F(TextFile, FormattedLineIsCutAtItsLimit)
{
    const std::string path = PathOf("cut.txt");
    const std::string longText(cJBTextFile::kFormattedLineLimit + 300, 'w');
    {
        cJBTextFile file(path.c_str());
        ASSERT_TRUE(file.Open(cIYXFile::kAccessWrite, cIYXFile::kCreateAlways, 0));
        EXPECT_TRUE(file.WriteFormattedLine("%s", longText.c_str()));
    }
    EXPECT_EQ(std::string(cJBTextFile::kFormattedLineLimit, 'w') + "\r\n", Contents(path));
}

TEST_F(TextFile, LineBytesAreCutToTheBuffer)
{
    cJBTextFile file(MakeFile("bytes.txt", "abcde\nxy").c_str());
    char buffer[4] = {};
    uint32_t size = sizeof buffer;
    ASSERT_TRUE(file.ReadLineBytes(buffer, size));
    EXPECT_EQ(4u, size);
    EXPECT_EQ("abcd", std::string(buffer, 4));

    size = sizeof buffer;
    ASSERT_TRUE(file.ReadLineBytes(buffer, size));
    EXPECT_EQ(2u, size);
    EXPECT_EQ("xy", std::string(buffer, 2));

    size = sizeof buffer;
    EXPECT_FALSE(file.ReadLineBytes(buffer, size));
    EXPECT_EQ(0u, size);
}

// ---- Small utilities ----------------------------------------------------------------------------

TEST(ProcessMemoryInfo, RefreshHandsTheSameValuesToTheCopy)
{
    cJBProcessMemoryInfo info;
    cJBProcessMemoryInfo copy;
    ASSERT_TRUE(info.Refresh(&copy));
    EXPECT_EQ(info.GetWorkingSet(), copy.GetWorkingSet());
    EXPECT_EQ(info.GetPrivateBytes(), copy.GetPrivateBytes());
    EXPECT_EQ(info.GetPageFaults(), copy.GetPageFaults());
}

TEST(CalendarDate, DayNumberReadsAsItsDate)
{
    // Day numbers of year 0 count from the epoch date.
    const cJBDate date(2453796 - kJBEpochDayNumber, 0);
    ASSERT_EQ(2453796u, date.GetDayNumber());
    EXPECT_EQ(2006u, date.GetYear());
    EXPECT_EQ(3u, date.GetMonth());
    EXPECT_EQ(1u, date.GetDay());
}
