#include "YXFrame/Net/JBNetwork/JBURL.h"

#include "YXFrame/Net/JBNetwork/tests/JBNetworkTestSupport.h"

#include <gtest/gtest.h>

using nJBNetTest::Text;

namespace {

struct sParseCase {
    const char* text;
    bool guessing;
    uint32_t type;
    const char* scheme;
    const char* user;
    const char* password;
    const char* host;
    uint32_t port;
    const char* path;
    const char* params;
    const char* query;
    const char* fragment;
};

const sParseCase kParseCases[] = {
    {"http://Host:8080/a/b;p?q#f", false, 2, "http", "", "", "Host", 8080, "/a/b", ";p", "?q", "#f"},
    {"HTTP://h/x", false, 2, "http", "", "", "h", 0, "/x", "", "", ""},
    {"url:http://h/x", false, 2, "http", "", "", "h", 0, "/x", "", "", ""},
    {"http://h", false, 2, "http", "", "", "h", 0, "/", "", "", ""},
    {"http://h?x", false, 2, "http", "", "", "h", 0, "", "", "?x", ""},
    {"ftp://h", false, 5, "ftp", "", "", "h", 0, "/", "", "", ""},
    {"ftp://h/d/f;type=i", false, 5, "ftp", "", "", "h", 0, "/d/f", ";type=i", "", ""},
    {"http://h:/x", false, 2, "http", "", "", "h", 0, "/x", "", "", ""},
    {"http://h:80abc/x", false, 2, "http", "", "", "h", 80, "abc/x", "", "", ""},
    // Only the first 15 digits of a port count; a port past 32 bits holds.
    {"http://h:12345678901234567890/x", false, 2, "http", "", "", "h", 0xFFFFFFFF, "/x", "", "", ""},
    {"http://h:65536/x", false, 2, "http", "", "", "h", 65536, "/x", "", "", ""},
    {"http://ann:secret@h/x", false, 2, "http", "ann", "secret", "h", 0, "/x", "", "", ""},
    // An '@' after the authority belongs to the query, not to a user.
    {"http://h/p?mail=a@b.com", false, 2, "http", "", "", "h", 0, "/p", "", "?mail=a@b.com", ""},
    {"http://h#to@x", false, 2, "http", "", "", "h", 0, "", "", "", "#to@x"},
    {"mailto:abc", false, 6, "mailto", "", "", "", 0, "abc", "", "", ""},
    {"news://srv/g", false, 7, "news", "", "", "", 0, "//srv/g", "", "", ""},
    // A scheme name before a lone ':' keeps its case.
    {"Opaque:Rest", false, 1, "Opaque", "", "", "", 0, "Rest", "", "", ""},
    {"file:///C:/d/f.html", false, 4, "file", "", "", "", 0, "C:/d/f.html", "", "", ""},
    {"file://name/x?y", false, 4, "file", "", "", "", 0, "name/x?y", "", "", ""},
    {"a/b.html", false, 9, "", "", "", "", 0, "a/b.html", "", "", ""},
    {"//h/x", false, 9, "", "", "", "h", 0, "/x", "", "", ""},
    {"C:/x", false, 1, "C", "", "", "", 0, "/x", "", "", ""},
    {"gopher://h/x", false, 9, "gopher", "", "", "h", 0, "/x", "", "", ""},
    {"www.a/b", true, 2, "", "", "", "www.a", 0, "/b", "", "", ""},
    {"ftp.a/b", true, 5, "", "", "", "ftp.a", 0, "/b", "", "", ""},
};

TEST(JBURL, PartsOfEachKindOfText)
{
    for (const sParseCase& expected : kParseCases) {
        SCOPED_TRACE(expected.text);
        cJBURL url;
        if (expected.guessing) {
            url.SetURL(cJBString(expected.text), true);
        } else {
            url = cJBURL(cJBString(expected.text));
        }
        EXPECT_EQ(url.GetType(), expected.type);
        EXPECT_EQ(Text(url.GetScheme()), expected.scheme);
        EXPECT_EQ(Text(url.GetUser()), expected.user);
        EXPECT_EQ(Text(url.GetPassword()), expected.password);
        EXPECT_EQ(Text(url.GetHost()), expected.host);
        EXPECT_EQ(url.GetPort(), expected.port);
        EXPECT_EQ(Text(url.GetPath()), expected.path);
        EXPECT_EQ(Text(url.GetParams()), expected.params);
        EXPECT_EQ(Text(url.GetQuery()), expected.query);
        EXPECT_EQ(Text(url.GetFragment()), expected.fragment);
    }
}

TEST(JBURL, TextsThatDoNotParse)
{
    cJBURL guessed;
    guessed.SetURL(cJBString("a/b"), true);
    EXPECT_EQ(guessed.GetType(), 0u);

    cJBURL mailto(cJBString("mailto:"));
    cJBString text("mailto:");
    EXPECT_FALSE(mailto.Parse(text));
    // The failed parse keeps what it read, and every getter parses again.
    EXPECT_EQ(mailto.GetType(), 6u);
    EXPECT_EQ(Text(mailto.GetScheme()), "mailto");
}

TEST(JBURL, BuildURLWritesThePartsBack)
{
    for (const char* text : {"http://Host:8080/a/b;p?q#f", "http://ann:secret@h/x", "ftp://ann@h/d"}) {
        cJBURL url{cJBString(text)};
        ASSERT_TRUE(url.BuildURL());
        EXPECT_EQ(Text(url.GetURL()), text);
    }
}

TEST(JBURL, PortIsTheLastParsesUntilAGetterParsesAgain)
{
    cJBURL url{cJBString("http://h:81/")};
    EXPECT_EQ(url.GetPort(), 0u);
    url.GetHost();
    EXPECT_EQ(url.GetPort(), 81u);
    url.SetURL(cJBString("http://h:82/"), true);
    EXPECT_EQ(url.GetPort(), 81u);
    url.GetType();
    EXPECT_EQ(url.GetPort(), 82u);
    // Without reset the old parts stay.
    url.SetURL(cJBString("http://k:83/"), false);
    EXPECT_EQ(Text(url.GetHost()), "h");
}

TEST(JBURL, ResolvingAgainstABase)
{
    const struct {
        const char* reference;
        const char* expected;
    } cases[] = {
        {"../d.html", "http://h/a/d.html"},
        {"/x", "http://h/x"},
        {"x/./y", "http://h/a/b/x/y"},
        {"#f", "http://h/a/b/c.html#f"},
        {"?q", "http://h/a/b/c.html?q"},
        {"//k/z", "http://k/z"},
    };
    const cJBURL base{cJBString("http://h/a/b/c.html")};
    for (const auto& step : cases) {
        SCOPED_TRACE(step.reference);
        cJBURL url;
        ASSERT_TRUE(url.Resolve(cJBString(step.reference), &base));
        EXPECT_EQ(Text(url.GetURL()), step.expected);
        // The resolved record reports the type of its absolute text.
        EXPECT_EQ(url.GetType(), cJBURL::kURLTypeHTTP);
        EXPECT_FALSE(url.IsRelative());
    }
}

TEST(JBURL, ResolvingKeepsAbsoluteAndEmptyReferences)
{
    const cJBString base("http://h/a/b/c.html");
    cJBURL url;
    ASSERT_TRUE(url.Resolve(cJBString("https://k/"), &base));
    EXPECT_EQ(Text(url.GetURL()), "https://k/");
    EXPECT_EQ(url.GetType(), cJBURL::kURLTypeHTTPS);

    ASSERT_TRUE(url.Resolve(cJBString(""), &base));
    EXPECT_EQ(Text(url.GetURL()), "http://h/a/b/c.html");

    // No base, or a base with no text: the reference alone.
    const cJBURL empty{cJBString("")};
    ASSERT_TRUE(url.Resolve(cJBString("http://q/r"), &empty));
    EXPECT_EQ(Text(url.GetHost()), "q");
    cJBURL guessing;
    EXPECT_FALSE(guessing.Resolve(cJBString("a/b"), static_cast<const cJBString*>(nullptr)));
}

TEST(JBURL, IsRelativeURL)
{
    EXPECT_TRUE(cJBURL::IsRelativeURL(cJBString("../x")));
    EXPECT_TRUE(cJBURL::IsRelativeURL(cJBString("//h/x")));
    EXPECT_FALSE(cJBURL::IsRelativeURL(cJBString("http://h/x")));
    EXPECT_FALSE(cJBURL::IsRelativeURL(cJBString("C:/x")));
}

TEST(JBURL, NormalizePath)
{
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"a/././b", "a/./b"},
        // "./" ends the name 'x.' here; it is no segment of its own.
        {"x./y", "x./y"},
        {"./a", "a"},
        {"a/b/..", "a/"},
        {"/a/..", "/"},
        {"a/..", ""},
        {"/../x", "/x"},
        {"a/b/../c", "a/c"},
        {"b/../c", "c"},
        {"/a/../b", "/b"},
        {".", ""},
        {"a/.", "a/"},
        {"../x", "../x"},
    };
    for (const auto& step : cases) {
        cJBString path(step.path);
        EXPECT_TRUE(cJBURL::NormalizePath(path));
        EXPECT_EQ(Text(path), step.expected) << step.path;
    }
}

TEST(JBURL, UnescapeAndFilePaths)
{
    const struct {
        std::string in;
        std::string expected;
    } cases[] = {
        {"%41", "A"},
        {"%G1", " "},
        {"a%4", "a%4"},
        {"%00", std::string(1, '\0')},
        {"a%2fb%", "a/b%"},
    };
    for (const auto& step : cases) {
        cJBString text(step.in);
        EXPECT_TRUE(cJBURL::Unescape(text, text));
        EXPECT_EQ(Text(text), step.expected) << step.in;
    }

    cJBString filePath;
    EXPECT_TRUE(cJBURL::URLPathToFilePath(cJBString("/C|/a%20b/c"), filePath));
    EXPECT_EQ(Text(filePath), "C:\\a b\\c");

    cJBString separators("a/b:c");
    EXPECT_TRUE(cJBURL::ConvertSeparators(separators, cJBURL::kSeparatorSlash, cJBURL::kSeparatorBackslash));
    EXPECT_EQ(Text(separators), "a\\b:c");
    EXPECT_TRUE(cJBURL::ConvertSeparators(separators, cJBURL::kSeparatorColon, 7));
    EXPECT_EQ(Text(separators), "a\\b/c");
}

} // namespace
