#include "YXFrame/Dranny/PropertySets/YXXmlParser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Writes every callback it gets as one line into a shared log.
class cRecorder : public cYXExpatTester {
public:
    cRecorder(const char* name, std::vector<std::string>* log) : mName(name), mLog(log) {}

    bool HandleStartElement(const char* name, const char** attributes, uint32_t entryCount,
                            uint32_t specifiedCount) override
    {
        std::string line = "start " + std::string(name);
        for (uint32_t index = 0; index < entryCount; ++index) {
            line += " " + std::string(attributes[index]);
        }
        line += attributes[entryCount] ? " unterminated" : "";
        line += " " + std::to_string(entryCount) + "/" + std::to_string(specifiedCount);
        Note(line);
        if (onStart) {
            onStart(name);
        }
        return true;
    }
    bool HandleEndElement(const char* name) override
    {
        Note("end " + std::string(name));
        if (onEnd) {
            onEnd(name);
        }
        return true;
    }
    bool HandleCharData(const char* text, uint32_t length) override
    {
        mText.append(text, length);
        return true;
    }
    bool HandleStartCdataSection() override { return Note("cdata{"); }
    bool HandleEndCdataSection() override { return Note("}cdata"); }
    bool HandleInternalEntityReference(const char* name, const char* replacementText) override
    {
        return Note("entity " + std::string(name) + "=" + replacementText);
    }
    bool HandleNotationDecl(const char* name, const char*, const char* systemId, const char*) override
    {
        return Note("notation " + std::string(name) + " " + (systemId ? systemId : "-"));
    }
    bool HandleUnparsedEntityDecl(const char* name, const char*, const char*, const char*,
                                  const char* notationName) override
    {
        return Note("unparsed " + std::string(name) + " " + notationName);
    }
    bool HandleDefault(const char* text, uint32_t length) override
    {
        mDefaultText.append(text, length);
        return true;
    }
    bool HandleComment(const char* text) override { return Note("comment" + std::string(text)); }
    bool HandleProcessingInstruction(const char* target, const char* data) override
    {
        return Note("pi " + std::string(target) + " " + data);
    }

    // The character data received so far.
    std::string mText;
    std::string mDefaultText;
    std::function<void(const char*)> onStart;
    std::function<void(const char*)> onEnd;

private:
    bool Note(const std::string& line)
    {
        mLog->push_back(mName + ": " + line);
        return true;
    }

    std::string mName;
    std::vector<std::string>* mLog;
};

class XmlParser : public ::testing::Test {
protected:
    XmlParser()
    {
        void* made = nullptr;
        EXPECT_TRUE(YXExpatCOMDirector()->GetClassObject(kCLSID_cYXExpatXmlParser, kIID_cIYXExpatXmlParser, &made));
        parser = static_cast<cIYXExpatXmlParser*>(made);
        parser->Release();
    }

    cRecorder* Recorder(const char* name)
    {
        auto* const recorder = new cRecorder(name, &log);
        recorders.push_back(recorder);
        return recorder;
    }

    bool ParseAll(const std::string& document) { return parser->Parse(document.data(), document.size(), true); }

    std::vector<std::string> log;
    cJBAutoRefCount<cIYXExpatXmlParser> parser;
    std::vector<cJBAutoRefCount<cRecorder>> recorders;
};

TEST_F(XmlParser, DirectorMakesTheParserAndTheTester)
{
    EXPECT_EQ(0xCB6B39F6u, YXExpatCOMDirector()->GetDirectorID());
    void* out = nullptr;
    ASSERT_TRUE(YXExpatCOMDirector()->GetClassObject(kCLSID_cYXExpatTester, kIID_cIYXExpatCommentHandler, &out));
    static_cast<cIYXExpatCommentHandler*>(out)->Release();
    void* unknown = nullptr;
    ASSERT_TRUE(parser->QueryInterface(kIID_cIYXUnknown, &unknown));
    EXPECT_EQ(static_cast<cIYXExpatXmlParser*>(parser), unknown);
    parser->Release();
    EXPECT_FALSE(parser->QueryInterface(kIID_cIYXExpatContentHandler, &unknown));
}

TEST_F(XmlParser, WithoutAContentHandlerNothingIsParsed)
{
    EXPECT_FALSE(ParseAll("<a/>"));
    EXPECT_EQ(nullptr, parser->GetBuffer(16));
    EXPECT_FALSE(parser->ParseBuffer(0, true));
    EXPECT_EQ(0, parser->GetErrorCode());
    EXPECT_FALSE(parser->SetContentHandler(nullptr));
}

TEST_F(XmlParser, EmptyElementWithOneAttribute)
{
    ASSERT_TRUE(parser->SetContentHandler(Recorder("c")));
    ASSERT_TRUE(ParseAll("<a x=\"1\"/>"));
    EXPECT_EQ((std::vector<std::string>{"c: start a x 1 2/2", "c: end a"}), log);
    EXPECT_EQ(0, parser->GetErrorCode());
}

TEST_F(XmlParser, NullOrEmptyDataIsRefused)
{
    parser->SetContentHandler(Recorder("c"));
    EXPECT_FALSE(parser->Parse(nullptr, 4, true));
    EXPECT_FALSE(parser->Parse("<a/>", 0, true));
    EXPECT_TRUE(log.empty());
}

TEST_F(XmlParser, DocumentSplitOverTwoCallsAndThenANewDocument)
{
    cRecorder* const recorder = Recorder("c");
    parser->SetContentHandler(recorder);
    const std::string first = "<root><item n=\"1\">hel";
    const std::string second = "lo</item></root>";
    ASSERT_TRUE(parser->Parse(first.data(), first.size(), false));
    ASSERT_TRUE(parser->Parse(second.data(), second.size(), true));
    EXPECT_EQ((std::vector<std::string>{"c: start root 0/0", "c: start item n 1 2/2", "c: end item", "c: end root"}),
              log);
    EXPECT_EQ("hello", recorder->mText);

    log.clear();
    ASSERT_TRUE(ParseAll("<other/>"));
    EXPECT_EQ((std::vector<std::string>{"c: start other 0/0", "c: end other"}), log);
}

TEST_F(XmlParser, MismatchedTagKeepsItsErrorAndPositionUntilTheNextDocument)
{
    parser->SetContentHandler(Recorder("c"));
    EXPECT_FALSE(ParseAll("<a>\n  <b></c>\n</a>"));
    EXPECT_EQ(7, parser->GetErrorCode());
    EXPECT_EQ(2, parser->GetCurrentLineNumber());
    EXPECT_EQ(7, parser->GetCurrentColumnNumber());
    EXPECT_EQ(11, parser->GetCurrentByteIndex());
    cJBString message;
    ASSERT_TRUE(parser->GetErrorString(message, 7));
    EXPECT_STREQ("mismatched tag", message.ToChar());

    // The failed document was abandoned: the next data starts a new one,
    // with a clean error state.
    ASSERT_TRUE(ParseAll("<fine/>"));
    EXPECT_EQ(0, parser->GetErrorCode());
}

TEST_F(XmlParser, ErrorStringsExistOnlyForTheLibrarysCodes)
{
    cJBString message("unchanged");
    EXPECT_FALSE(parser->GetErrorString(message, 9999));
    EXPECT_FALSE(parser->GetErrorString(message, -1));
    EXPECT_STREQ("unchanged", message.ToChar());
    EXPECT_TRUE(parser->GetErrorString(message, 4));
    EXPECT_STREQ("not well-formed (invalid token)", message.ToChar());
}

TEST_F(XmlParser, EmptyOrUnclosedDocumentsAreErrors)
{
    parser->SetContentHandler(Recorder("c"));
    EXPECT_FALSE(ParseAll("   "));
    EXPECT_EQ(3, parser->GetErrorCode());
    EXPECT_FALSE(ParseAll("<a>"));
    EXPECT_EQ(3, parser->GetErrorCode());
    EXPECT_FALSE(ParseAll("<a/><b/>"));
    EXPECT_EQ(9, parser->GetErrorCode());
}

TEST_F(XmlParser, NamespacesArriveAsUriSeparatorAndLocalNameUnlessIgnored)
{
    parser->SetContentHandler(Recorder("c"));
    const std::string document = "<p:a xmlns:p=\"urn:x\" p:k=\"v\"/>";
    ASSERT_TRUE(ParseAll(document));
    EXPECT_EQ((std::vector<std::string>{"c: start urn:x@a urn:x@k v 2/2", "c: end urn:x@a"}), log);

    log.clear();
    EXPECT_TRUE(parser->SetIgnoreNamespaces(true));
    ASSERT_TRUE(ParseAll(document));
    EXPECT_EQ((std::vector<std::string>{"c: start p:a xmlns:p urn:x p:k v 4/4", "c: end p:a"}), log);
}

TEST_F(XmlParser, IgnoringNamespacesIsRefusedDuringADocument)
{
    parser->SetContentHandler(Recorder("c"));
    const std::string piece = "<a>";
    ASSERT_TRUE(parser->Parse(piece.data(), piece.size(), false));
    EXPECT_FALSE(parser->SetIgnoreNamespaces(true));
    const std::string end = "</a>";
    ASSERT_TRUE(parser->Parse(end.data(), end.size(), true));
    EXPECT_TRUE(parser->SetIgnoreNamespaces(true));
}

TEST_F(XmlParser, EveryKindOfEventReachesItsHandler)
{
    cRecorder* const content = Recorder("content");
    cRecorder* const dtd = Recorder("dtd");
    cRecorder* const comment = Recorder("comment");
    cRecorder* const defaults = Recorder("default");
    cRecorder* const instruction = Recorder("pi");
    parser->SetContentHandler(content);
    parser->SetDtdHandler(dtd);
    parser->SetCommentHandler(comment);
    parser->SetDefaultHandler(defaults);
    parser->SetProcessingInstructionHandler(instruction);
    const std::string document = "<?xml version=\"1.0\"?>\n"
                                 "<!DOCTYPE r [\n"
                                 "  <!NOTATION gif SYSTEM \"image/gif\">\n"
                                 "  <!ENTITY greeting \"hi there\">\n"
                                 "  <!ENTITY % para \"unused\">\n"
                                 "  <!ENTITY logo SYSTEM \"logo.gif\" NDATA gif>\n"
                                 "]>\n"
                                 "<r><!-- note --><?tool run?><![CDATA[<raw>]]>&greeting;</r>";
    ASSERT_TRUE(ParseAll(document));
    const std::vector<std::string> expected = {
        "content: notation gif image/gif", "content: entity greeting=hi there", "dtd: unparsed logo gif",
        "content: start r 0/0",           "comment: comment note ",            "pi: pi tool run",
        "content: cdata{",                "content: }cdata",                   "content: end r"};
    EXPECT_EQ(expected, log);
    EXPECT_EQ("<raw>hi there", content->mText);
    // What no other callback reports goes to the default handler; the
    // expanded entity does not.
    EXPECT_NE(std::string::npos, defaults->mDefaultText.find("<?xml"));
    EXPECT_EQ(std::string::npos, defaults->mDefaultText.find("hi there"));
}

TEST_F(XmlParser, AttributeDefaultsAreCountedApartFromSpecifiedOnes)
{
    parser->SetContentHandler(Recorder("c"));
    const std::string document = "<!DOCTYPE a [<!ATTLIST a d CDATA \"dv\">]><a s=\"sv\"/>";
    ASSERT_TRUE(ParseAll(document));
    EXPECT_EQ("c: start a s sv d dv 4/2", log.at(0));
}

TEST_F(XmlParser, PoppingRestoresAllSixHandlers)
{
    cRecorder* const outer = Recorder("outer");
    cRecorder* const inner = Recorder("inner");
    parser->SetContentHandler(outer);
    parser->SetCommentHandler(outer);
    parser->PushHandlers();
    parser->SetContentHandler(inner);
    parser->SetCommentHandler(nullptr);
    parser->SetProcessingInstructionHandler(inner);
    parser->SetDefaultHandler(inner);
    parser->SetDtdHandler(inner);
    parser->SetExternalEntityReferenceHandler(inner);
    parser->PopHandlers();
    // An empty stack is left alone.
    parser->PopHandlers();
    ASSERT_TRUE(ParseAll("<a><!--c--><?p d?></a>"));
    EXPECT_EQ((std::vector<std::string>{"outer: start a 0/0", "outer: commentc", "outer: end a"}), log);
    EXPECT_TRUE(inner->mDefaultText.empty());
}

TEST_F(XmlParser, ContentHandlerCanInstallANestedHandlerForOneElement)
{
    cRecorder* const outer = Recorder("outer");
    cRecorder* const inner = Recorder("inner");
    outer->onStart = [&](const char* name) {
        if (std::strcmp(name, "nested") == 0) {
            parser->PushHandlers();
            parser->SetContentHandler(inner);
        }
    };
    inner->onEnd = [&](const char* name) {
        if (std::strcmp(name, "nested") == 0) {
            parser->PopHandlers();
        }
    };
    parser->SetContentHandler(outer);
    ASSERT_TRUE(ParseAll("<a><nested><x/></nested><b/></a>"));
    const std::vector<std::string> expected = {"outer: start a 0/0", "outer: start nested 0/0",
                                               "inner: start x 0/0", "inner: end x",
                                               "inner: end nested",  "outer: start b 0/0",
                                               "outer: end b",       "outer: end a"};
    EXPECT_EQ(expected, log);
}

TEST_F(XmlParser, HandlerThatReplacesItselfLivesToTheEndOfItsCall)
{
    std::vector<std::string> ownLog;
    auto* const lonely = new cRecorder("lonely", &ownLog);
    cRecorder* const next = Recorder("next");
    lonely->onStart = [&](const char*) { parser->SetContentHandler(next); };
    parser->SetContentHandler(lonely);
    // The parser holds the only reference now.
    ASSERT_TRUE(ParseAll("<a><b/></a>"));
    EXPECT_EQ((std::vector<std::string>{"lonely: start a 0/0"}), ownLog);
    EXPECT_EQ((std::vector<std::string>{"next: start b 0/0", "next: end b", "next: end a"}), log);
}

TEST_F(XmlParser, BaseIsKeptWithAndWithoutADocument)
{
    cJBString base;
    EXPECT_FALSE(parser->GetBase(base));
    ASSERT_TRUE(parser->SetBase(cJBString("file:///data/")));
    EXPECT_TRUE(parser->GetBase(base));
    EXPECT_STREQ("file:///data/", base.ToChar());

    parser->SetContentHandler(Recorder("c"));
    const std::string piece = "<a>";
    ASSERT_TRUE(parser->Parse(piece.data(), piece.size(), false));
    cJBString during;
    EXPECT_TRUE(parser->GetBase(during));
    EXPECT_STREQ("file:///data/", during.ToChar());
    EXPECT_TRUE(parser->SetBase(cJBString("file:///other/")));
    EXPECT_TRUE(parser->GetBase(during));
    EXPECT_STREQ("file:///other/", during.ToChar());
}

TEST_F(XmlParser, LibraryBufferCanBeFilledAndParsed)
{
    cRecorder* const recorder = Recorder("c");
    parser->SetContentHandler(recorder);
    const std::string document = "<a>text</a>";
    void* const buffer = parser->GetBuffer(static_cast<int32_t>(document.size()));
    ASSERT_NE(nullptr, buffer);
    std::memcpy(buffer, document.data(), document.size());
    ASSERT_TRUE(parser->ParseBuffer(static_cast<int32_t>(document.size()), true));
    EXPECT_EQ("text", recorder->mText);
    EXPECT_FALSE(parser->ParseBuffer(0, true));
}

TEST_F(XmlParser, EncodingGivenBeforeTheDocumentIsUsed)
{
    cRecorder* const recorder = Recorder("c");
    parser->SetContentHandler(recorder);
    ASSERT_TRUE(parser->SetEncoding(cJBString("ISO-8859-1")));
    const std::string document = "<a>\xE9</a>";
    ASSERT_TRUE(ParseAll(document));
    // Handed on as UTF-8.
    EXPECT_EQ("\xC3\xA9", recorder->mText);
}

} // namespace
