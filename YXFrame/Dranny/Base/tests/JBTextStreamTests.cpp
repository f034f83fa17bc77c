#include "YXFrame/Dranny/Base/JBTextStream.h"

#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Collects the text a text stream produces; can be told to refuse a write.
class cCollectingStream : public cJBTextOStream {
public:
    bool Flush() override { return true; }
    bool SetString(const char* text) override
    {
        if (mWritesAccepted == mWriteLimit) {
            return false;
        }
        ++mWritesAccepted;
        mText += text;
        return true;
    }

    std::string mText;
    int mWritesAccepted = 0;
    int mWriteLimit = -1;
};

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios_base::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& contents)
{
    std::ofstream file(path, std::ios_base::binary);
    file << contents;
}

} // namespace

TEST(JBTextStream, TypedWritesBecomeText)
{
    cCollectingStream stream;
    const struct {
        bool (*write)(cJBTextOStream&);
        const char* expected;
    } cases[] = {
        {[](cJBTextOStream& s) { return s.SetSint8(-1); }, "-1"},
        {[](cJBTextOStream& s) { return s.SetUint8(255); }, "255"},
        {[](cJBTextOStream& s) { return s.SetSint16(-300); }, "-300"},
        {[](cJBTextOStream& s) { return s.SetUint16(65535); }, "65535"},
        {[](cJBTextOStream& s) { return s.SetSint32(-70000); }, "-70000"},
        {[](cJBTextOStream& s) { return s.SetUint32(4000000000u); }, "4000000000"},
        {[](cJBTextOStream& s) { return s.SetSint64(INT64_MIN); }, "-9223372036854775808"},
        {[](cJBTextOStream& s) { return s.SetUint64(UINT64_MAX); }, "18446744073709551615"},
        {[](cJBTextOStream& s) { return s.SetFloat32(2.5f); }, "2.5"},
        {[](cJBTextOStream& s) { return s.SetFloat64(0.1); }, "0.1"},
        {[](cJBTextOStream& s) { return s.SetFloat64(1e10); }, "1e+10"},
        {[](cJBTextOStream& s) { return s.SetYXString(cJBString("text")); }, "text"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.expected);
        stream.mText.clear();
        EXPECT_TRUE(testCase.write(stream));
        EXPECT_EQ(stream.mText, testCase.expected);
    }
    // A plain text stream reports an error whatever happened.
    EXPECT_TRUE(stream.HasError());
}

TEST(JBTextStream, HexDumpOfRawBytes)
{
    cCollectingStream stream;
    const uint8_t tenBytes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_TRUE(stream.SetVoid(tenBytes, sizeof(tenBytes)));
    EXPECT_EQ(stream.mText, "\nHEXDUMP:\n00 01 02 03 04 05 06 07 08 09 \n");

    stream.mText.clear();
    std::vector<uint8_t> bytes(26, 0x9C);
    EXPECT_TRUE(stream.SetVoid(bytes.data(), 26));
    std::string expected = "\nHEXDUMP:\n";
    for (int index = 0; index < 25; ++index) {
        expected += "9c ";
    }
    expected += "\n9c \n";
    EXPECT_EQ(stream.mText, expected);

    stream.mText.clear();
    EXPECT_TRUE(stream.SetVoid(bytes.data(), 0));
    EXPECT_EQ(stream.mText, "\nHEXDUMP:\n\n");
}

TEST(JBTextStream, HexDumpStopsAtTheFirstRefusedWrite)
{
    cCollectingStream stream;
    stream.mWriteLimit = 3;
    const uint8_t bytes[] = {0xAB, 0xCD, 0xEF, 0x01};
    EXPECT_FALSE(stream.SetVoid(bytes, sizeof(bytes)));
    EXPECT_EQ(stream.mText, "\nHEXDUMP:\nab cd ");
}

TEST(JBTextStream, DebuggerStreamAcceptsEverything)
{
    cJBTextODSStream* const stream = new cJBTextODSStream();
    stream->AddRef();
    EXPECT_TRUE(stream->SetString("text"));
    EXPECT_TRUE(stream->SetUint32(7));
    EXPECT_TRUE(stream->Flush());
    void* out = nullptr;
    EXPECT_TRUE(stream->QueryInterface(kIID_cIYXOStream, &out));
    stream->Release();
    EXPECT_EQ(stream->Release(), 0u);
}

TEST(JBTextStream, BinaryFileStreamWritesTheStreamEncodings)
{
    const std::string path = nQmTest::MakeTempFolder() + "/binary.dat";
    {
        cJBOFStream stream(path.c_str(), true, false, false, false);
        ASSERT_FALSE(stream.HasError());
        EXPECT_TRUE(stream.SetUint16(1));
        EXPECT_TRUE(stream.SetFloat32(1.0f));
        EXPECT_TRUE(stream.SetString("ab"));
        EXPECT_TRUE(stream.SetYXString(cJBString("cd")));
        const uint8_t raw[] = {0xFF};
        EXPECT_TRUE(stream.SetVoid(raw, 1));
    }
    const std::string expected("\x00\x01\x00\x00\x80\x3F" "ab\x02" "cd\xFF", 12);
    EXPECT_EQ(ReadFile(path), expected);
}

TEST(JBTextStream, BinaryFileStreamsReadBackWhatTheyWrote)
{
    const std::string path = nQmTest::MakeTempFolder() + "/round.dat";
    for (const bool littleEndian : {true, false}) {
        SCOPED_TRACE(littleEndian);
        {
            cJBOFStream out(path.c_str(), true, littleEndian);
            out.SetSint8(-5);
            out.SetUint32(0x11223344);
            out.SetSint64(-2);
            out.SetFloat64(2.25);
            out.SetYXString(cJBString("name"));
        }
        cJBIFStream in(cJBString(path.c_str()), true, littleEndian);
        int8_t small = 0;
        uint32_t word = 0;
        int64_t wide = 0;
        double real = 0;
        cJBString name;
        EXPECT_TRUE(in.GetSint8(small));
        EXPECT_TRUE(in.GetUint32(word));
        EXPECT_TRUE(in.GetSint64(wide));
        EXPECT_TRUE(in.GetFloat64(real));
        EXPECT_TRUE(in.GetYXString(name));
        EXPECT_EQ(small, -5);
        EXPECT_EQ(word, 0x11223344u);
        EXPECT_EQ(wide, -2);
        EXPECT_EQ(real, 2.25);
        EXPECT_STREQ(name.ToChar(), "name");
        uint8_t beyond = 0;
        EXPECT_FALSE(in.GetUint8(beyond));
        EXPECT_TRUE(in.HasError());
    }
}

TEST(JBTextStream, TextFileStreamWritesTextAndAppends)
{
    const std::string path = nQmTest::MakeTempFolder() + "/text.txt";
    {
        cJBOFStream stream(cJBString(path.c_str()));
        EXPECT_TRUE(stream.SetString("a"));
        EXPECT_TRUE(stream.SetSint32(5));
        EXPECT_TRUE(stream.SetSint8(-3));
        EXPECT_TRUE(stream.SetFloat32(2.5f));
        EXPECT_TRUE(stream.SetYXString(cJBString("|")));
        const uint8_t raw[] = {'z'};
        EXPECT_TRUE(stream.SetVoid(raw, 1));
        EXPECT_TRUE(stream.Flush());
        EXPECT_FALSE(stream.HasError());
    }
    EXPECT_EQ(ReadFile(path), "a5-32.5|z");
    {
        cJBOFStream stream(path.c_str(), false, true, false, true);
        stream.SetString("+more");
    }
    EXPECT_EQ(ReadFile(path), "a5-32.5|z+more");
    {
        cJBOFStream stream(path.c_str());
        stream.SetString("new");
    }
    EXPECT_EQ(ReadFile(path), "new");
}

TEST(JBTextStream, FlushEachWriteReachesTheFileAtOnce)
{
    const std::string path = nQmTest::MakeTempFolder() + "/flushed.txt";
    cJBOFStream stream(path.c_str(), false, true, true);
    stream.SetString("line");
    stream.SetUint16(7);
    EXPECT_EQ(ReadFile(path), "line7");
}

TEST(JBTextStream, FileStreamsTakeGamePaths)
{
    const std::string folder = nQmTest::MakeTempFolder();
    {
        cJBOFStream stream((folder + "\\Mixed.Txt").c_str());
        EXPECT_FALSE(stream.HasError());
        stream.SetString("found");
    }
    EXPECT_EQ(ReadFile(folder + "/Mixed.Txt"), "found");
    // Names are found without regard to case.
    cJBIFStream in(cJBString((folder + "\\MIXED.TXT").c_str()));
    cJBString text;
    EXPECT_FALSE(in.GetYXString(text)); // ends at the end of the file
    EXPECT_STREQ(text.ToChar(), "found");
}

TEST(JBTextStream, UnopenableFilesShowAsErrors)
{
    const std::string missing = nQmTest::MakeTempFolder() + "/no/such/folder/file.txt";
    cJBOFStream out(missing.c_str());
    EXPECT_TRUE(out.HasError());
    EXPECT_FALSE(out.SetString("x"));
    EXPECT_FALSE(out.SetUint32(1));
    EXPECT_FALSE(out.Flush());

    cJBOFStream nullPath(static_cast<const char*>(nullptr));
    EXPECT_TRUE(nullPath.HasError());
    EXPECT_FALSE(nullPath.SetString("x"));

    cJBIFStream in(cJBString(missing.c_str()));
    EXPECT_TRUE(in.HasError());
    uint32_t value = 0;
    EXPECT_FALSE(in.GetUint32(value));
}

TEST(JBTextStream, TextInputExtractsNumbersWithoutSkippingBlanks)
{
    const std::string folder = nQmTest::MakeTempFolder();
    WriteFile(folder + "/blank.txt", " 12");
    WriteFile(folder + "/plain.txt", "12");
    int32_t value = 0;
    cJBIFStream blank(cJBString((folder + "/blank.txt").c_str()));
    EXPECT_FALSE(blank.GetSint32(value));
    cJBIFStream plain(cJBString((folder + "/plain.txt").c_str()));
    EXPECT_TRUE(plain.GetSint32(value));
    EXPECT_EQ(value, 12);
}

TEST(JBTextStream, TextInputReadsCharactersFloatsAndStrings)
{
    const std::string path = nQmTest::MakeTempFolder() + "/mixed.txt";
    WriteFile(path, std::string(" x2.5|first\0second\0tail", 23));
    cJBIFStream in(cJBString(path.c_str()));
    uint8_t blank = 0;
    int8_t letter = 0;
    float real = 0;
    uint8_t bar = 0;
    EXPECT_TRUE(in.GetUint8(blank));
    EXPECT_TRUE(in.GetSint8(letter));
    EXPECT_TRUE(in.GetFloat32(real));
    EXPECT_TRUE(in.GetUint8(bar));
    EXPECT_EQ(blank, ' ');
    EXPECT_EQ(letter, 'x');
    EXPECT_FLOAT_EQ(real, 2.5f);
    EXPECT_EQ(bar, '|');

    char buffer[4];
    EXPECT_TRUE(in.GetString(buffer, sizeof(buffer)));
    EXPECT_STREQ(buffer, "fir");
    cJBString rest;
    EXPECT_TRUE(in.GetYXString(rest));
    EXPECT_STREQ(rest.ToChar(), "st");
    EXPECT_TRUE(in.Skip(3));
    EXPECT_TRUE(in.GetYXString(rest));
    EXPECT_STREQ(rest.ToChar(), "ond");
    EXPECT_FALSE(in.GetYXString(rest));
    EXPECT_STREQ(rest.ToChar(), "tail");
}

TEST(JBTextStream, TextInputReads64BitNumbers)
{
    const std::string path = nQmTest::MakeTempFolder() + "/wide.txt";
    WriteFile(path, "-123x+45 -6 18446744073709551615");
    cJBIFStream in(cJBString(path.c_str()));
    int64_t signedValue = 1;
    uint64_t unsignedValue = 1;
    uint8_t next = 0;

    EXPECT_TRUE(in.GetSint64(signedValue));
    EXPECT_EQ(signedValue, -123);
    EXPECT_TRUE(in.GetUint8(next)); // the character after the digits stays
    EXPECT_EQ(next, 'x');
    EXPECT_TRUE(in.GetUint64(unsignedValue));
    EXPECT_EQ(unsignedValue, 45u);
    EXPECT_TRUE(in.GetSint64(signedValue)); // a blank starts no number
    EXPECT_EQ(signedValue, 0);
    EXPECT_TRUE(in.GetUint64(unsignedValue)); // nor does "-" for an unsigned one
    EXPECT_EQ(unsignedValue, 0u);
    EXPECT_TRUE(in.GetUint8(next));
    EXPECT_EQ(next, '6');
    EXPECT_TRUE(in.Skip(1));
    EXPECT_TRUE(in.GetUint64(unsignedValue)); // up to the end of the file
    EXPECT_EQ(unsignedValue, UINT64_MAX);
    EXPECT_FALSE(in.GetSint64(signedValue));
}

TEST(JBTextStream, DebugStreamKeepsTheCurrentLine)
{
    const std::string folder = nQmTest::MakeTempFolder();
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary);
        const std::string path = folder + (binary ? "/mood.bin" : "/mood.txt");
        cDebugStream stream(path.c_str(), binary);
        stream.SetString("a");
        stream.SetSint32(5);
        EXPECT_STREQ(stream.CurrentLine().ToChar(), "a5");
        stream.SetString("\n");
        EXPECT_STREQ(stream.CurrentLine().ToChar(), "");

        stream.SetSint8(-2);
        stream.SetUint16(7);
        stream.SetFloat32(0.5f);
        stream.SetSint64(99);
        stream.SetFloat64(1.5);
        stream.SetYXString(cJBString("s"));
        EXPECT_STREQ(stream.CurrentLine().ToChar(), "-270.500000s");
        stream.Flush();
        if (!binary) {
            EXPECT_EQ(ReadFile(path), "a5\n-270.5991.5s");
        }
    }
}
