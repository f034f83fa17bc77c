#include "YXFrame/Dranny/PropertySets/YXXmlWriter.h"

#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

class XmlWriter : public ::testing::Test {
protected:
    XmlWriter()
    {
        void* made = nullptr;
        EXPECT_TRUE(
            YXXmlUtilsCOMDirector()->GetClassObject(kCLSID_cYXXmlBufferWriter, kIID_cIYXXmlBufferWriter, &made));
        buffer = static_cast<cIYXXmlBufferWriter*>(made);
        buffer->Release();
        void* writerInterface = nullptr;
        EXPECT_TRUE(buffer->QueryInterface(kIID_cIYXXmlWriter, &writerInterface));
        writer = static_cast<cIYXXmlWriter*>(writerInterface);
        writer->Release();
    }

    std::string Output() { return std::string(buffer->GetText(), buffer->GetLength()); }

    cJBAutoRefCount<cIYXXmlBufferWriter> buffer;
    cJBAutoRefCount<cIYXXmlWriter> writer;
};

TEST_F(XmlWriter, NestedElementsAttributesAndTextAreLaidOutOnIndentedLines)
{
    ASSERT_TRUE(writer->WriteDeclaration());
    ASSERT_TRUE(writer->BeginElement("a"));
    ASSERT_TRUE(writer->WriteAttribute("n", "x<y"));
    ASSERT_TRUE(writer->BeginElement("b"));
    ASSERT_TRUE(writer->EndElement("b"));
    ASSERT_TRUE(writer->BeginElement("c"));
    ASSERT_TRUE(writer->WriteText("t & u"));
    ASSERT_TRUE(writer->EndElement("c"));
    ASSERT_TRUE(writer->EndElement("a"));
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<a n=\"x&lt;y\">\n"
              "  <b/>\n"
              "  <c>t &amp; u</c>\n"
              "</a>",
              Output());
    EXPECT_EQ(Output(), std::string(buffer->GetString()->ToChar()));
}

TEST_F(XmlWriter, EmptyElementsAndEmptyText)
{
    writer->BeginElement("name");
    writer->EndElement("name");
    writer->BeginElement("name");
    writer->WriteText("");
    writer->EndElement("name");
    EXPECT_EQ("\n<name/>\n<name></name>", Output());
}

TEST_F(XmlWriter, EveryReservedCharacterIsEscapedAndOtherBytesKept)
{
    writer->BeginElement("e");
    writer->WriteAttribute("v", "\"'<>&\xC3\xA9");
    writer->WriteText("\"'<>&\xE2\x82\xAC\x01");
    writer->EndElement("e");
    EXPECT_EQ("\n<e v=\"&quot;&apos;&lt;&gt;&amp;\xC3\xA9\">&quot;&apos;&lt;&gt;&amp;\xE2\x82\xAC\x01</e>", Output());
}

TEST_F(XmlWriter, ConsecutiveCDataShareOneSectionClosedByTheNextMarkup)
{
    writer->BeginElement("e");
    writer->WriteCData("<raw>");
    writer->WriteCData("&more");
    writer->WriteText("t");
    writer->WriteCData("x");
    writer->EndElement("e");
    EXPECT_EQ("\n<e><![CDATA[<raw>&more]]>t<![CDATA[x]]></e>", Output());
}

TEST_F(XmlWriter, CommentsLoseRunsOfDashes)
{
    writer->WriteComment("a--b---c-d");
    writer->WriteComment("plain");
    EXPECT_EQ("<!-- a-b-c-d --><!-- plain -->", Output());
}

TEST_F(XmlWriter, DeepNestingIsIndentedTwoBlanksPerLevel)
{
    for (int level = 0; level <= 40; ++level) {
        writer->BeginElement("n");
    }
    const std::string output = Output();
    EXPECT_EQ("\n" + std::string(80, ' ') + "<n", output.substr(output.size() - 83));
}

TEST_F(XmlWriter, MisplacedOperationsAnswerFalseAndWriteNothing)
{
    EXPECT_FALSE(writer->WriteAttribute("a", "b"));
    EXPECT_FALSE(writer->EndProcessingInstruction());
    writer->BeginProcessingInstruction("pi");
    EXPECT_TRUE(writer->WriteAttribute("k", "v"));
    EXPECT_FALSE(writer->EndElement("x"));
    EXPECT_TRUE(writer->EndProcessingInstruction());
    writer->BeginElement("e");
    writer->WriteText("t");
    EXPECT_FALSE(writer->WriteAttribute("late", "v"));
    EXPECT_EQ("<?pi k=\"v\"?>\n<e>t", Output());
}

TEST_F(XmlWriter, InterfacesOfBothWriters)
{
    void* out = nullptr;
    EXPECT_FALSE(writer->QueryInterface(kIID_cIYXXmlWriter, nullptr));
    EXPECT_FALSE(writer->QueryInterface(kIID_cIYXXmlFileWriter, &out));
    EXPECT_EQ(0xCC7E8CD1u, YXXmlUtilsCOMDirector()->GetDirectorID());
    ASSERT_TRUE(YXXmlUtilsCOMDirector()->GetClassObject(kCLSID_cYXXmlFileWriter, kIID_cIYXXmlFileWriter, &out));
    auto* const fileWriter = static_cast<cIYXXmlFileWriter*>(out);
    void* writerInterface = nullptr;
    ASSERT_TRUE(fileWriter->QueryInterface(kIID_cIYXXmlWriter, &writerInterface));
    auto* const asWriter = static_cast<cIYXXmlWriter*>(writerInterface);
    // No file yet: the first raw write fails.
    EXPECT_FALSE(asWriter->WriteDeclaration());
    asWriter->Release();
    fileWriter->Release();
}

TEST(XmlFileWriter, WritesToItsFileOnOneLineWithoutIndentation)
{
    const std::string path = nQmTest::MakeTempFolder("xml") + "/out.xml";
    auto* const file = new cJBFile(path.c_str());
    cJBAutoRefCount<cIYXFile> held(file);
    ASSERT_TRUE(file->Open(cJBFile::kAccessWrite, cJBFile::kCreateAlways, 0));
    cJBAutoRefCount<cYXXmlFileWriter> writer(new cYXXmlFileWriter());
    EXPECT_FALSE(writer->SetFile(file, false));
    ASSERT_TRUE(writer->WriteDeclaration());
    writer->BeginElement("a");
    writer->BeginElement("b");
    writer->EndElement("b");
    writer->EndElement("a");
    ASSERT_TRUE(file->Close());
    std::ifstream written(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a><b/></a>", text);
}

} // namespace
