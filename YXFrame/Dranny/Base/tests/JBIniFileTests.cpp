#include "YXFrame/Dranny/Base/JBIniFile.h"

#include "YXFrame/Dranny/Base/tests/BaseTestSupport.h"
#include "platform/tests/PlatformTestClock.h"
#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <utility>
#include <vector>

using namespace nBaseTest;

namespace {

std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* const directory = opendir(folder.c_str());
    while (const dirent* entry = directory ? readdir(directory) : nullptr) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            names.emplace_back(entry->d_name);
        }
    }
    if (directory) {
        closedir(directory);
    }
    return names;
}

const std::string kVideo = "[Video]\r\n"
                           "Width = 1024\r\n"
                           ";Width = 800\r\n"
                           "  height=768  \r\n";

class JBIniFileTest : public ::testing::Test {
protected:
    void SetUp() override { mFolder = nQmTest::MakeTempFolder("ini"); }

    std::string HostPath(const std::string& name = "settings.ini") const { return mFolder + "/" + name; }
    cJBString Path(const std::string& name = "settings.ini") const
    {
        return cJBString(WindowsPath(HostPath(name)));
    }

    std::string Value(cJBIniFile& ini, const char* section, const char* key)
    {
        cJBString value("<missing>");
        ini.GetValue(cJBString(section), cJBString(key), value);
        return Text(value);
    }

    std::string mFolder;
};

typedef std::vector<std::pair<std::string, std::string>> tPairs;

void CollectPair(const cJBString& first, const cJBString& second, void* user)
{
    static_cast<tPairs*>(user)->emplace_back(Text(first), Text(second));
}

} // namespace

// ---- Reading ---------------------------------------------------------------------------

TEST_F(JBIniFileTest, ReadsValuesWithoutCaseAndSkipsComments)
{
    WriteHostFile(HostPath(), kVideo + "\r\n\r\n[Audio]\nVolume=\"loud\"\n");
    cJBIniFile ini(Path());
    EXPECT_EQ(Value(ini, "video", "WIDTH"), "1024");
    EXPECT_EQ(Value(ini, "VIDEO", "Height"), "768");
    EXPECT_EQ(Value(ini, "audio", "volume"), "\"loud\"");
    EXPECT_EQ(Value(ini, "Video", "Volume"), "<missing>");
    EXPECT_EQ(Value(ini, "Sound", "Volume"), "<missing>");
    EXPECT_EQ(Value(ini, "Video", ";Width"), "<missing>");
}

TEST_F(JBIniFileTest, LineFormTable)
{
    const struct {
        std::string line;
        const char* key;
        const char* value;
    } cases[] = {
        {"a=b", "a", "b"},
        {"\t key \t=\t value with  blanks \t", "key", "value with  blanks"},
        {"a = b = c", "a", "b = c"},
        {"noequals here  ", "", "noequals here"},
        // NUL bytes read as blanks.
        {std::string("n\0l = x\0y", 9), "n l", "x y"},
    };
    for (const auto& entry : cases) {
        WriteHostFile(HostPath(), "[S]\n" + entry.line + "\n");
        cJBIniFile ini(Path());
        EXPECT_EQ(Value(ini, "S", entry.key), entry.value) << entry.line;
    }
}

TEST_F(JBIniFileTest, HeaderRulesAndFirstOfDuplicatesWins)
{
    WriteHostFile(HostPath(), "x=0\n[A]junk\nk=1\n[]\nk=2\n[A]\nk=3\n[Bad\nk=4\n [ B ]\nk=5\n");
    cJBIniFile ini(Path());
    EXPECT_EQ(Value(ini, "a", "k"), "1");
    EXPECT_EQ(Value(ini, " b ", "k"), "5");
    EXPECT_FALSE(ini.HasSection(cJBString("")));
    EXPECT_FALSE(ini.HasSection(cJBString("Bad")));
    tPairs sections;
    EXPECT_TRUE(ini.EnumSections(CollectPair, &sections));
    EXPECT_EQ(sections, (tPairs{{" B ", ""}, {"A", ""}}));
}

TEST_F(JBIniFileTest, ABrokenHeaderEndsTheSectionForReaders)
{
    WriteHostFile(HostPath(), "[A]\nk=1\n[Bad\nj=2\n");
    cJBIniFile ini(Path());
    EXPECT_EQ(Value(ini, "A", "j"), "<missing>");
    tPairs pairs;
    EXPECT_TRUE(ini.EnumSection(cJBString("A"), CollectPair, &pairs));
    EXPECT_EQ(pairs, (tPairs{{"k", "1"}}));
}

TEST_F(JBIniFileTest, EnumSectionListsCompletePairsInFileOrder)
{
    WriteHostFile(HostPath(), "[Keys]\r\nb=2\r\nempty=\r\nloose line\r\n;c=3\r\na=1\r\n[Next]\r\nz=9\r\n");
    cJBIniFile ini(Path());
    tPairs pairs;
    EXPECT_TRUE(ini.EnumSection(cJBString("KEYS"), CollectPair, &pairs));
    EXPECT_EQ(pairs, (tPairs{{"b", "2"}, {"a", "1"}}));
    // A keyless line is found with an empty key.
    EXPECT_EQ(Value(ini, "Keys", ""), "loose line");
    pairs.clear();
    EXPECT_FALSE(ini.EnumSection(cJBString("Missing"), CollectPair, &pairs));
    EXPECT_TRUE(pairs.empty());
}

TEST_F(JBIniFileTest, NumbersAndBinaryValues)
{
    WriteHostFile(HostPath(), "[N]\nint=-42x\nbad=x1\nhex=01ab\nodd=01A\nnothex=0G\nempty=\n");
    cJBIniFile ini(Path());
    int32_t number = 0;
    EXPECT_TRUE(ini.GetValueLong(cJBString("N"), cJBString("int"), &number));
    EXPECT_EQ(number, -42);
    EXPECT_FALSE(ini.GetValueLong(cJBString("N"), cJBString("bad"), &number));
    EXPECT_FALSE(ini.GetValueLong(cJBString("N"), cJBString("missing"), &number));

    void* bytes = nullptr;
    ASSERT_EQ(ini.GetBinary(cJBString("N"), cJBString("hex"), &bytes), 2u);
    EXPECT_EQ(static_cast<uint8_t*>(bytes)[0], 0x01);
    EXPECT_EQ(static_cast<uint8_t*>(bytes)[1], 0xAB);
    std::free(bytes);

    // An odd number of digits is a decoding error, and never writes past
    // the buffer it allocates.
    bytes = &number;
    EXPECT_EQ(ini.GetBinary(cJBString("N"), cJBString("odd"), &bytes), 0u);
    EXPECT_EQ(bytes, nullptr);
    bytes = &number;
    EXPECT_EQ(ini.GetBinary(cJBString("N"), cJBString("nothex"), &bytes), 0u);
    EXPECT_EQ(bytes, nullptr);
    bytes = &number;
    EXPECT_EQ(ini.GetBinary(cJBString("N"), cJBString("missing"), &bytes), 0u);
    EXPECT_EQ(bytes, &number);

    uint8_t buffer[4] = {0, 0, 0, 0};
    EXPECT_EQ(ini.GetBinary(cJBString("N"), cJBString("hex"), buffer, 1), 1u);
    EXPECT_EQ(buffer[0], 0x01);
    EXPECT_EQ(buffer[1], 0x00);
    EXPECT_EQ(ini.GetBinary(cJBString("N"), cJBString("hex"), buffer, 4), 2u);
    EXPECT_EQ(buffer[1], 0xAB);
    EXPECT_EQ(ini.GetBinary(cJBString("N"), cJBString("odd"), buffer, 4), 0u);
    EXPECT_EQ(ini.GetBinary(cJBString("N"), cJBString("nothex"), buffer, 4), 0u);
}

TEST_F(JBIniFileTest, ReadLineSkipsRunsOfLineBreaks)
{
    WriteHostFile(HostPath(), "first line that is longer than forty bytes, to span chunks\r\n\r\n\nsecond\rlast");
    cJBIniFile ini(Path());
    ASSERT_TRUE(ini.Lock(false));
    cJBString line;
    std::vector<std::string> lines;
    while (ini.ReadLine(line)) {
        lines.push_back(Text(line));
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"first line that is longer than forty bytes, to span chunks",
                                               "second", "last"}));
}

TEST_F(JBIniFileTest, MissingFileReadsAsNothing)
{
    cJBIniFile ini(Path("absent.ini"));
    EXPECT_EQ(Value(ini, "A", "b"), "<missing>");
    EXPECT_FALSE(ini.HasSection(cJBString("A")));
    EXPECT_FALSE(ini.EnumSections(CollectPair, nullptr));
    EXPECT_FALSE(ini.Load(false));
}

TEST_F(JBIniFileTest, NotKeptLoadedEndsEveryOperationClosed)
{
    WriteHostFile(HostPath(), kVideo);
    cJBIniFile ini(Path());
    EXPECT_TRUE(ini.HasSection(cJBString("video")));
    EXPECT_TRUE(ini.GetFile()->IsOpen());
    EXPECT_TRUE(ini.SetKeepLoaded(false));
    EXPECT_FALSE(ini.GetFile()->IsOpen());
    EXPECT_TRUE(ini.HasSection(cJBString("video")));
    EXPECT_FALSE(ini.GetFile()->IsOpen());
    EXPECT_EQ(Value(ini, "video", "width"), "1024");
    EXPECT_FALSE(ini.GetFile()->IsOpen());
    EXPECT_TRUE(ini.SetValue(cJBString("Video"), cJBString("Depth"), cJBString("32")));
    EXPECT_FALSE(ini.GetFile()->IsOpen());
}

TEST_F(JBIniFileTest, WorksOnAGivenFileObject)
{
    WriteHostFile(HostPath(), kVideo);
    cJBFile* const file = new cJBFile(Path());
    file->AddRef();
    {
        cJBIniFile ini(file);
        EXPECT_EQ(ini.GetFile(), file);
        EXPECT_TRUE(ini.GetPath().IsEmpty());
        EXPECT_EQ(Value(ini, "video", "width"), "1024");
        EXPECT_TRUE(ini.SetFile(nullptr));
        EXPECT_NE(ini.GetFile(), file);
        EXPECT_FALSE(file->IsOpen());
    }
    EXPECT_EQ(file->Release(), 0u);
}

TEST_F(JBIniFileTest, LockGivesUpAfterThreeSecondsOnAFileThatCannotBeOpened)
{
    // A folder exists but can't be opened as a file.
    mkdir(HostPath("folder.ini").c_str(), 0777);
    cJBIniFile ini(Path("folder.ini"));
    nPlatformTest::ManualClock clock;
    ini.SetClock(&clock);
    EXPECT_FALSE(ini.Lock(true));
    // It gives up at the first try after the deadline.
    EXPECT_GE(clock.Milliseconds(), cJBIniFile::kLockTimeoutMs);
    EXPECT_LT(clock.Milliseconds(), cJBIniFile::kLockTimeoutMs + cJBIniFile::kLockRetryMicroseconds / 1000);
}

// ---- Writing ---------------------------------------------------------------------------

TEST_F(JBIniFileTest, SetValueAppendsToTheLastSection)
{
    WriteHostFile(HostPath(), kVideo);
    cJBIniFile ini(Path());
    EXPECT_EQ(Value(ini, "video", "width"), "1024");
    EXPECT_TRUE(ini.SetValue(cJBString("Video"), cJBString("Depth"), cJBString("32")));
    EXPECT_EQ(ReadHostFile(HostPath()), kVideo + "Depth = 32\r\n");
    EXPECT_EQ(Value(ini, "VIDEO", "depth"), "32");
}

namespace {

// Counts how often the ini file opens its file.
class cOpenCountingFile : public cJBFile {
public:
    explicit cOpenCountingFile(const cJBString& path) : cJBFile(path) {}
    bool Open(uint32_t access, uint32_t creation, uint32_t share) override
    {
        ++opens;
        return cJBFile::Open(access, creation, share);
    }
    int opens = 0;
};

} // namespace

TEST_F(JBIniFileTest, KeptLoadedStaysLoadedAcrossWrites)
{
    const struct {
        const char* section;
        const char* before;
        const char* after;
    } cases[] = {
        // An append at the end of the last section, a new section, and an
        // insertion that moves the next section down.
        {"Video", "[Video]\r\nWidth = 1024\r\n", "[Video]\r\nWidth = 1024\r\nDepth = 32\r\n"},
        {"Audio", "[Video]\r\nWidth = 1024\r\n", "[Video]\r\nWidth = 1024\r\n\r\n[Audio]\r\nDepth = 32\r\n"},
        {"Video", "[Video]\r\nWidth = 1024\r\n[Audio]\r\nVolume = 5\r\n",
         "[Video]\r\nWidth = 1024\r\nDepth = 32\r\n[Audio]\r\nVolume = 5\r\n"},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.after);
        WriteHostFile(HostPath(), one.before);
        cOpenCountingFile* const file = new cOpenCountingFile(Path());
        file->AddRef();
        {
            cJBIniFile ini(file);
            ASSERT_TRUE(ini.SetValue(cJBString(one.section), cJBString("Depth"), cJBString("32")));
            EXPECT_EQ(ReadHostFile(HostPath()), one.after);
            EXPECT_TRUE(file->IsOpen());
            const int opensAfterWrite = file->opens;
            EXPECT_EQ(Value(ini, one.section, "depth"), "32");
            EXPECT_EQ(Value(ini, "video", "width"), "1024");
            EXPECT_EQ(file->opens, opensAfterWrite);
        }
        file->Release();
    }
}

TEST_F(JBIniFileTest, SetValueInsertsBeforeTheNextSection)
{
    WriteHostFile(HostPath(), kVideo + "\r\n[Audio]\r\nVolume = 5\r\n");
    cJBIniFile ini(Path());
    EXPECT_TRUE(ini.SetValue(cJBString("Video"), cJBString("Depth"), cJBString("32")));
    // The blank line before the next header belongs to the line break run
    // of the section's last line.
    EXPECT_EQ(ReadHostFile(HostPath()), kVideo + "\r\nDepth = 32\r\n[Audio]\r\nVolume = 5\r\n");
    EXPECT_EQ(Value(ini, "audio", "volume"), "5");
    EXPECT_EQ(Value(ini, "video", "depth"), "32");
}

TEST_F(JBIniFileTest, SetValueReplacesTheWholeKeyLine)
{
    WriteHostFile(HostPath(), "[A]\r\n  WIDTH\t=  800 \r\n\r\n\r\n; note\r\nx=1\r\n");
    cJBIniFile ini(Path());
    EXPECT_TRUE(ini.SetValue(cJBString("a"), cJBString("width"), cJBString("1024")));
    EXPECT_EQ(ReadHostFile(HostPath()), "[A]\r\nwidth = 1024\r\n; note\r\nx=1\r\n");
}

TEST_F(JBIniFileTest, SetValueAddsNewSectionsAtTheEnd)
{
    const struct {
        std::string before;
        std::string after;
    } cases[] = {
        {"[A]\r\nx=1", "[A]\r\nx=1\r\n\r\n[New]\r\nk = v\r\n"},
        {"[A]\r\nx=1\r\n", "[A]\r\nx=1\r\n\r\n[New]\r\nk = v\r\n"},
        {"", "\r\n\r\n[New]\r\nk = v\r\n"},
    };
    for (const auto& entry : cases) {
        WriteHostFile(HostPath(), entry.before);
        cJBIniFile ini(Path());
        EXPECT_TRUE(ini.SetValue(cJBString("New"), cJBString("k"), cJBString("v")));
        EXPECT_EQ(ReadHostFile(HostPath()), entry.after) << entry.before;
        EXPECT_EQ(Value(ini, "new", "K"), "v");
    }
}

TEST_F(JBIniFileTest, SetValueAppendsALineBreakBeforeAKeyAtAnUnterminatedEnd)
{
    WriteHostFile(HostPath(), "[A]\r\nx=1");
    cJBIniFile ini(Path());
    EXPECT_TRUE(ini.SetValue(cJBString("A"), cJBString("y"), cJBString("2")));
    EXPECT_EQ(ReadHostFile(HostPath()), "[A]\r\nx=1\r\ny = 2\r\n");
}

TEST_F(JBIniFileTest, SetValueCreatesAMissingFileWithJustTheSection)
{
    cJBIniFile ini(Path("new.ini"));
    EXPECT_FALSE(ini.SetValue(cJBString(""), cJBString("k"), cJBString("v")));
    EXPECT_FALSE(ini.SetValue(cJBString("S"), cJBString(""), cJBString("v")));
    EXPECT_TRUE(ini.SetValue(cJBString("Video"), cJBString("Depth"), cJBString("32")));
    EXPECT_EQ(ReadHostFile(HostPath("new.ini")), "[Video]\r\nDepth = 32\r\n");
    // Nothing is left beside it.
    EXPECT_EQ(FolderEntries(mFolder), std::vector<std::string>{"new.ini"});
}

TEST_F(JBIniFileTest, IntegerAndBinaryWriters)
{
    cJBIniFile ini(Path());
    const uint8_t bytes[] = {0x01, 0xAB};
    EXPECT_TRUE(ini.SetBinary(cJBString("Video"), cJBString("Key"), bytes, sizeof bytes));
    EXPECT_TRUE(ini.SetValueInt(cJBString("Video"), cJBString("Depth"), -32));
    EXPECT_FALSE(ini.SetValueInt(cJBString(""), cJBString("Depth"), 1));
    EXPECT_FALSE(ini.SetBinary(cJBString("Video"), cJBString(""), bytes, 2));
    EXPECT_EQ(ReadHostFile(HostPath()), "[Video]\r\nKey = 01AB\r\nDepth = -32\r\n");

    void* decoded = nullptr;
    ASSERT_EQ(ini.GetBinary(cJBString("video"), cJBString("key"), &decoded), 2u);
    EXPECT_EQ(std::memcmp(decoded, bytes, 2), 0);
    std::free(decoded);
}

TEST_F(JBIniFileTest, FailedWriteAnswersFalseAndKeepsTheOldFile)
{
    WriteHostFile(HostPath(), kVideo);
    cJBIniFile ini(Path());
    ASSERT_EQ(Value(ini, "video", "width"), "1024");

    // Files may not grow past 16 bytes while the limit holds, so writing the
    // new contents fails part way.
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = ini.SetValue(cJBString("Video"), cJBString("Depth"), cJBString("32"));
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(ReadHostFile(HostPath()), kVideo);
    EXPECT_EQ(FolderEntries(mFolder), std::vector<std::string>{"settings.ini"});
    EXPECT_EQ(Value(ini, "video", "width"), "1024");
    EXPECT_EQ(Value(ini, "video", "depth"), "<missing>");
}

TEST_F(JBIniFileTest, SetPathMovesToAnotherFile)
{
    WriteHostFile(HostPath("one.ini"), "[S]\nk=1\n");
    WriteHostFile(HostPath("two.ini"), "[S]\nk=2\n");
    cJBIniFile ini(Path("one.ini"));
    EXPECT_EQ(Value(ini, "S", "k"), "1");
    ini.SetPath(Path("two.ini"));
    EXPECT_EQ(Text(ini.GetPath()), Text(Path("two.ini")));
    EXPECT_EQ(Value(ini, "S", "k"), "2");
}
