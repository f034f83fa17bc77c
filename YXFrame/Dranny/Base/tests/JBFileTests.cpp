#include "YXFrame/Dranny/Base/JBFile.h"

#include "YXFrame/Dranny/Base/tests/BaseTestSupport.h"
#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nBaseTest;

namespace {

class JBFileTest : public ::testing::Test {
protected:
    void SetUp() override { mFolder = nQmTest::MakeTempFolder("file"); }

    std::string HostPath(const std::string& name) const { return mFolder + "/" + name; }
    cJBString Path(const std::string& name) const { return cJBString(WindowsPath(HostPath(name))); }

    std::string mFolder;
};

const std::string kDigits = "0123456789";

} // namespace

// ---- Opening and closing --------------------------------------------------------------

TEST_F(JBFileTest, BackslashPathOpensTheRealFile)
{
    WriteHostFile(HostPath("real.txt"), "on disk");
    cJBFile file(Path("real.txt"));
    ASSERT_TRUE(file.Open(cJBFile::kAccessRead, cJBFile::kOpenExisting, cJBFile::kShareRead));
    char buffer[7];
    EXPECT_TRUE(file.Read(buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer, sizeof buffer), "on disk");
    EXPECT_EQ(file.Length(), 7u);
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.Close());
}

TEST_F(JBFileTest, OpenOnAnOpenFileKeepsTheFirstModes)
{
    cJBFile file(Path("modes.bin"));
    ASSERT_TRUE(file.Open(cJBFile::kAccessRead | cJBFile::kAccessWrite, cJBFile::kCreateAlways,
                          cJBFile::kShareReadWrite));
    EXPECT_TRUE(file.Open(cJBFile::kAccessRead, cJBFile::kOpenExisting, 0));
    uint32_t access = 0;
    uint32_t creation = 0;
    uint32_t share = 0;
    ASSERT_TRUE(file.GetOpenModes(access, creation, share));
    EXPECT_EQ(access, 3u);
    EXPECT_EQ(creation, cJBFile::kCreateAlways);
    EXPECT_EQ(share, cJBFile::kShareReadWrite);
    file.Close();
    EXPECT_FALSE(file.GetOpenModes(access, creation, share));
}

TEST_F(JBFileTest, OpenRefusesUnknownCreationAndMissingFiles)
{
    cJBFile file(Path("never.bin"));
    EXPECT_FALSE(file.Open(cJBFile::kAccessWrite, 5, 0));
    EXPECT_FALSE(file.Open(cJBFile::kAccessRead, cJBFile::kOpenExisting, 0));
    EXPECT_FALSE(file.Open(cJBFile::kAccessRead, cJBFile::kTruncateExisting, 0));
    EXPECT_FALSE(file.Exists());
    // No access bits at all is refused by the platform.
    EXPECT_FALSE(file.Open(0, cJBFile::kCreateAlways, 0));

    ASSERT_TRUE(file.Open(cJBFile::kAccessWrite, cJBFile::kCreateNew, 0));
    file.Close();
    EXPECT_FALSE(file.Open(cJBFile::kAccessWrite, cJBFile::kCreateNew, 0));
}

TEST_F(JBFileTest, ClosedFileAnswersNoPositionAndTheSizeOnDisk)
{
    cJBFile file(Path("closed.bin"));
    EXPECT_EQ(file.Position(), cJBFile::kNoPosition);
    EXPECT_EQ(file.Length(), cJBFile::kNoPosition);
    EXPECT_EQ(file.Seek(0, cJBFile::kSeekBegin), cJBFile::kNoPosition);
    char byte = 0;
    uint32_t count = 1;
    EXPECT_FALSE(file.ReadWithCount(&byte, count));
    EXPECT_FALSE(file.Write(&byte, 1));
    EXPECT_FALSE(file.Flush());
    EXPECT_FALSE(file.Commit());
    EXPECT_FALSE(file.SetLength(0));

    WriteHostFile(HostPath("closed.bin"), "12345");
    EXPECT_EQ(file.Length(), 5u);
}

// ---- Writing and the write buffer ----------------------------------------------------------

TEST_F(JBFileTest, BufferedWriteCountsInLengthBeforeItIsFlushed)
{
    cJBFile file(Path("ten.bin"));
    file.SetBuffering(0, 4096);
    ASSERT_TRUE(file.Open(cJBFile::kAccessWrite, cJBFile::kCreateAlways, 0));
    ASSERT_TRUE(file.Write(kDigits.data(), 10));
    EXPECT_EQ(file.Length(), 10u);
    EXPECT_EQ(file.Position(), 10u);
    EXPECT_EQ(ReadHostFile(HostPath("ten.bin")), "");
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(cJBFile::GetSize(Path("ten.bin")), 10u);
    EXPECT_EQ(ReadHostFile(HostPath("ten.bin")), kDigits);
}

TEST_F(JBFileTest, WritesLargerThanTheBufferArriveWhole)
{
    std::string contents;
    for (int index = 0; index < 10000; ++index) {
        contents += static_cast<char>('a' + index % 26);
    }
    cJBFile file(Path("large.bin"));
    file.SetBuffering(0, 4096);
    ASSERT_TRUE(file.Open(cJBFile::kAccessWrite, cJBFile::kCreateAlways, 0));
    ASSERT_TRUE(file.Write(contents.data(), 3));
    ASSERT_TRUE(file.Write(contents.data() + 3, static_cast<uint32_t>(contents.size() - 3)));
    EXPECT_EQ(file.Position(), 10000u);
    ASSERT_TRUE(file.Flush());
    EXPECT_EQ(ReadHostFile(HostPath("large.bin")), contents);
    file.Close();
}

TEST_F(JBFileTest, CloseAndFlushReportAWriteOutThatFailed)
{
    WriteHostFile(HostPath("readonly.bin"), "old");
    cJBFile file(Path("readonly.bin"));
    file.SetBuffering(0, 4096);
    // A handle opened for reading only cannot take the pending bytes.
    ASSERT_TRUE(file.Open(cJBFile::kAccessRead, cJBFile::kOpenExisting, 0));
    ASSERT_TRUE(file.Write(kDigits.data(), 10));
    EXPECT_FALSE(file.Flush());

    ASSERT_TRUE(file.Write(kDigits.data(), 4));
    EXPECT_FALSE(file.Close());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(ReadHostFile(HostPath("readonly.bin")), "old");

    // The same for an unbuffered write, which fails at once.
    file.SetBuffering(0, 0xFFFFFFFF);
    ASSERT_TRUE(file.Open(cJBFile::kAccessRead, cJBFile::kOpenExisting, 0));
    uint32_t count = 4;
    EXPECT_FALSE(file.WriteWithCount(kDigits.data(), count));
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(file.Close());
}

TEST_F(JBFileTest, DestroyingAnOpenFileWritesOutItsPendingBytes)
{
    cJBFile* const file = new cJBFile(Path("released.bin"));
    file->AddRef();
    file->SetBuffering(0, 64);
    ASSERT_TRUE(file->Open(cJBFile::kAccessWrite, cJBFile::kCreateAlways, 0));
    ASSERT_TRUE(file->Write("pending", 7));
    EXPECT_EQ(file->Release(), 0u);
    EXPECT_EQ(ReadHostFile(HostPath("released.bin")), "pending");
}

TEST_F(JBFileTest, WriteAfterASeekInsideTheReadBufferLandsAtTheLogicalPosition)
{
    for (const uint32_t writeBuffer : {0u, 16u}) {
        WriteHostFile(HostPath("mixed.bin"), kDigits);
        cJBFile file(Path("mixed.bin"));
        file.SetBuffering(4096, writeBuffer);
        ASSERT_TRUE(file.Open(3, cJBFile::kOpenExisting, 0));
        char byte = 0;
        ASSERT_TRUE(file.Read(&byte, 1));
        EXPECT_EQ(file.Seek(4, cJBFile::kSeekBegin), 4u);
        ASSERT_TRUE(file.Write("X", 1));
        EXPECT_EQ(file.Position(), 5u);
        // Reading writes out the pending byte first.
        ASSERT_TRUE(file.Read(&byte, 1));
        EXPECT_EQ(byte, '5');
        EXPECT_TRUE(file.Close());
        EXPECT_EQ(ReadHostFile(HostPath("mixed.bin")), "0123X56789") << writeBuffer;
    }
}

TEST_F(JBFileTest, DroppingTheReadBufferKeepsTheLogicalPosition)
{
    WriteHostFile(HostPath("drop.bin"), kDigits);
    cJBFile file(Path("drop.bin"));
    file.SetBuffering(4096, 0);
    ASSERT_TRUE(file.Open(cJBFile::kAccessRead, cJBFile::kOpenExisting, 0));
    char byte = 0;
    ASSERT_TRUE(file.Read(&byte, 1));
    EXPECT_EQ(file.Seek(4, cJBFile::kSeekBegin), 4u);
    // Reading goes on unbuffered from where the buffer left the position,
    // not from where the buffer's refill left the handle.
    file.SetBuffering(0xFFFFFFFF, 0);
    ASSERT_TRUE(file.Read(&byte, 1));
    EXPECT_EQ(byte, '4');
    EXPECT_EQ(file.Position(), 5u);
    file.Close();
}

// ---- Reading and the read buffer ---------------------------------------------------------

TEST_F(JBFileTest, SeekInsideTheReadBufferIsServedFromTheBuffer)
{
    std::string contents(200, '.');
    contents[100] = 'A';
    WriteHostFile(HostPath("buffered.bin"), contents);
    cJBFile file(Path("buffered.bin"));
    file.SetBuffering(4096, 0);
    ASSERT_TRUE(file.Open(cJBFile::kAccessRead, cJBFile::kOpenExisting, cJBFile::kShareReadWrite));
    char byte = 0;
    ASSERT_TRUE(file.Read(&byte, 1));

    // The file changes behind the buffer's back: a read served from the
    // buffer still sees what was read before.
    contents[100] = 'B';
    WriteHostFile(HostPath("buffered.bin"), contents);
    EXPECT_EQ(file.Seek(100, cJBFile::kSeekBegin), 100u);
    ASSERT_TRUE(file.Read(&byte, 1));
    EXPECT_EQ(byte, 'A');
    EXPECT_EQ(file.SeekToRelativePosition(-2), 99u);
    EXPECT_EQ(file.SeekToEnd(), 200u);
    file.Close();
}

TEST_F(JBFileTest, LargeReadsAndSmallReadsDeliverTheFile)
{
    std::string contents;
    for (int index = 0; index < 20000; ++index) {
        contents += static_cast<char>(index * 7);
    }
    WriteHostFile(HostPath("big.bin"), contents);
    cJBFile file(Path("big.bin"));
    file.SetBuffering(4096, 0);
    ASSERT_TRUE(file.Open(cJBFile::kAccessRead, cJBFile::kOpenExisting, 0));
    std::vector<char> buffer(10000);
    ASSERT_TRUE(file.Read(buffer.data(), 10000));
    EXPECT_EQ(std::string(buffer.data(), 10000), contents.substr(0, 10000));
    EXPECT_EQ(file.Position(), 10000u);

    std::string small;
    for (int index = 0; index < 5000; ++index) {
        char pair[2];
        ASSERT_TRUE(file.Read(pair, 2));
        small.append(pair, 2);
    }
    EXPECT_EQ(small, contents.substr(10000));
    file.Close();
}

TEST_F(JBFileTest, ReadingPastTheEndDeliversWhatIsThere)
{
    WriteHostFile(HostPath("short.bin"), kDigits);
    const struct {
        uint32_t readBuffer;
        bool expected;
    } cases[] = {
        // Unbuffered, and a buffer small enough to be bypassed: one platform
        // read that stops at the end succeeds with the shorter count.
        {0, true},
        {4, true},
        // Refilling a buffer at the end finds no byte: the platform reports
        // that as a failure.
        {16, false},
    };
    for (const auto& test : cases) {
        cJBFile file(Path("short.bin"));
        file.SetBuffering(test.readBuffer, 0);
        ASSERT_TRUE(file.Open(cJBFile::kAccessRead, cJBFile::kOpenExisting, 0));
        char buffer[20];
        uint32_t count = 20;
        EXPECT_EQ(file.ReadWithCount(buffer, count), test.expected) << test.readBuffer;
        EXPECT_EQ(count, 10u);
        EXPECT_EQ(std::string(buffer, 10), kDigits);
        EXPECT_EQ(file.Position(), 10u);
        file.SeekToBegin();
        EXPECT_FALSE(file.Read(buffer, 20));
        file.Close();
    }
}

TEST_F(JBFileTest, LengthOfAReadOnlyFileIsCachedUntilFlush)
{
    WriteHostFile(HostPath("grows.bin"), "abc");
    cJBFile file(Path("grows.bin"));
    ASSERT_TRUE(file.Open(cJBFile::kAccessRead, cJBFile::kOpenExisting, cJBFile::kShareReadWrite));
    EXPECT_EQ(file.Length(), 3u);
    WriteHostFile(HostPath("grows.bin"), "abcdef");
    EXPECT_EQ(file.Length(), 3u);
    EXPECT_TRUE(file.Flush());
    EXPECT_EQ(file.Length(), 6u);
    file.Close();
}

// ---- Seeking and the length ----------------------------------------------------------------

TEST_F(JBFileTest, SeekBeforeTheStartLeavesThePositionWhereTheHandleIs)
{
    WriteHostFile(HostPath("seek.bin"), kDigits);
    cJBFile file(Path("seek.bin"));
    ASSERT_TRUE(file.Open(cJBFile::kAccessRead, cJBFile::kOpenExisting, 0));
    EXPECT_EQ(file.SeekToPosition(6), 6u);
    EXPECT_EQ(file.SeekToRelativePosition(-10), 6u);
    EXPECT_EQ(file.Seek(-3, cJBFile::kSeekEnd), 7u);
    char byte = 0;
    ASSERT_TRUE(file.Read(&byte, 1));
    EXPECT_EQ(byte, '7');
    file.Close();
}

TEST_F(JBFileTest, SetLengthCutsOrExtendsAndMovesThePosition)
{
    WriteHostFile(HostPath("length.bin"), kDigits);
    cJBFile file(Path("length.bin"));
    file.SetBuffering(64, 64);
    ASSERT_TRUE(file.Open(3, cJBFile::kOpenExisting, 0));
    ASSERT_TRUE(file.Write("ab", 2));
    ASSERT_TRUE(file.SetLength(4));
    EXPECT_EQ(file.Position(), 4u);
    EXPECT_EQ(file.Length(), 4u);
    ASSERT_TRUE(file.SetLength(6));
    EXPECT_EQ(file.Length(), 6u);
    file.Close();
    EXPECT_EQ(ReadHostFile(HostPath("length.bin")), std::string("ab23\0\0", 6));
}

// ---- Buffers ------------------------------------------------------------------------------------

TEST(JBFile, SetBufferingNormalisesSizes)
{
    const struct {
        uint32_t read;
        uint32_t write;
        uint32_t expectedRead;
        uint32_t expectedWrite;
    } cases[] = {
        {3, 0xFFFFFFFF, 4, 0},
        {5000000, 5000000, 2048000, 2048000},
        {2, 7, 4, 6},
        {1, 4096, 0, 4096},
    };
    for (const auto& test : cases) {
        cJBFile file;
        EXPECT_TRUE(file.SetBuffering(test.read, test.write));
        uint32_t read = 0;
        uint32_t write = 0;
        file.GetBufferSizes(read, write);
        EXPECT_EQ(read, test.expectedRead);
        EXPECT_EQ(write, test.expectedWrite);
    }
}

TEST_F(JBFileTest, BufferSizesSurviveCloseAndReopen)
{
    cJBFile file(Path("sizes.bin"));
    file.SetBuffering(512, 256);
    ASSERT_TRUE(file.Open(cJBFile::kAccessWrite, cJBFile::kCreateAlways, 0));
    ASSERT_TRUE(file.Write("x", 1));
    // Shrinking the write buffer writes out what it holds.
    file.SetBuffering(512, 128);
    EXPECT_EQ(ReadHostFile(HostPath("sizes.bin")), "x");
    file.Close();
    ASSERT_TRUE(file.Open(cJBFile::kAccessRead, cJBFile::kOpenExisting, 0));
    uint32_t read = 0;
    uint32_t write = 0;
    file.GetBufferSizes(read, write);
    EXPECT_EQ(read, 512u);
    EXPECT_EQ(write, 128u);
    file.Close();
}

// ---- Whole-file operations and the interface ----------------------------------------------------

TEST_F(JBFileTest, RenameKeepsTheNewPathEvenWhenTheMoveFails)
{
    WriteHostFile(HostPath("before.txt"), "data");
    cJBFile file(Path("before.txt"));
    ASSERT_TRUE(file.Open(cJBFile::kAccessRead, cJBFile::kOpenExisting, 0));
    ASSERT_TRUE(file.Rename(Path("after.txt")));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(std::string(file.GetPathChars()), WindowsPath(HostPath("after.txt")));
    EXPECT_EQ(ReadHostFile(HostPath("after.txt")), "data");

    const cJBString unreachable = Path("missing\\folder\\x.txt");
    EXPECT_FALSE(file.Rename(unreachable));
    EXPECT_TRUE(file.GetPathString() == unreachable);
}

TEST_F(JBFileTest, RemoveCopyAndExistsWorkOnThePath)
{
    WriteHostFile(HostPath("source.txt"), "copied");
    cJBFile source(Path("source.txt"));
    cJBFile target(Path("target.txt"));
    EXPECT_FALSE(target.Exists());
    EXPECT_TRUE(target.CopyFrom(source, false));
    EXPECT_EQ(ReadHostFile(HostPath("target.txt")), "copied");
    EXPECT_FALSE(target.CopyFrom(Path("source.txt"), false));
    EXPECT_TRUE(target.CopyFrom(Path("source.txt"), true));

    ASSERT_TRUE(target.Open(cJBFile::kAccessRead, cJBFile::kOpenExisting, 0));
    EXPECT_TRUE(target.Remove());
    EXPECT_FALSE(target.IsOpen());
    EXPECT_FALSE(target.Exists());
    EXPECT_FALSE(target.Remove());
}

TEST(JBFile, PathAccessorsAndInterfaces)
{
    cJBFile file(static_cast<const char*>(nullptr));
    EXPECT_STREQ(file.GetPathChars(), "");
    file.SetPath("\\a\\b.txt");
    file.SetPath(static_cast<const char*>(nullptr));
    cJBString out;
    file.GetPath(out);
    EXPECT_STREQ(out.ToChar(), "\\a\\b.txt");
    file.SetPath(cJBString("\\c.txt"));
    EXPECT_STREQ(file.GetPathString().ToChar(), "\\c.txt");

    cJBFile* const counted = new cJBFile();
    void* asFile = nullptr;
    ASSERT_TRUE(counted->QueryInterface(kIID_cIYXFile, &asFile));
    EXPECT_EQ(asFile, static_cast<cIYXFile*>(counted));
    void* asUnknown = nullptr;
    ASSERT_TRUE(counted->QueryInterface(kIID_cIYXUnknown, &asUnknown));
    void* other = nullptr;
    EXPECT_FALSE(counted->QueryInterface(kIID_cIYXString, &other));
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(counted->Release(), 1u);
    EXPECT_EQ(static_cast<cIYXFile*>(asFile)->Release(), 0u);
}
