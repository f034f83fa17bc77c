#include "YXFrame/Net/JBNetwork/HTTPMessage.h"

#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Net/JBNetwork/JBNetTempFile.h"
#include "YXFrame/Net/JBNetwork/tests/JBNetworkTestSupport.h"

#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using nJBNetTest::GamePath;
using nJBNetTest::HostFileExists;
using nJBNetTest::HostPath;
using nJBNetTest::ReadHostFile;
using nJBNetTest::Text;

namespace {

// A message held by one reference, as its creator holds it.
struct cHeldMessage {
    cHeldMessage() : message(new HTTPMessage()) { message->AddRef(); }
    ~cHeldMessage() { message->Release(); }
    HTTPMessage* message;
};

TEST(HTTPMessage, FieldsOfRepeatedNamesAreFoundByCountWithoutCase)
{
    cHeldMessage held;
    EXPECT_EQ(held.message->ParseFields("Set-Cookie: a=b\r\nset-cookie: c=d\r\n"), 2);
    std::string value;
    EXPECT_TRUE(held.message->GetField("SET-COOKIE", &value, 1));
    EXPECT_EQ(value, "c=d");
    EXPECT_TRUE(held.message->GetField(kHTTPFieldSetCookie, &value, 0));
    EXPECT_EQ(value, "a=b");
    EXPECT_FALSE(held.message->GetField(kHTTPFieldSetCookie, &value, 2));
    EXPECT_EQ(value, "");
    EXPECT_FALSE(held.message->GetField(HTTPFieldId(55), &value, 0));

    EXPECT_TRUE(held.message->RemoveField(kHTTPFieldSetCookie, 0));
    EXPECT_TRUE(held.message->GetField("Set-Cookie", &value, 0));
    EXPECT_EQ(value, "c=d");
    EXPECT_FALSE(held.message->RemoveField(kHTTPFieldSetCookie, 1));
    EXPECT_FALSE(held.message->RemoveField(HTTPFieldId(0), 0));
}

TEST(HTTPMessage, FieldParsingCases)
{
    typedef std::vector<HTTPMessage::tField> tFields;
    const struct {
        const char* text;
        tFields expected;
    } cases[] = {
        {"X-Long: one\r\n two\r\n", {{"X-Long", "onetwo"}}},
        // Only blanks at the start of a line and after the ':' go.
        {"Host : h\r\n", {{"Host ", "h"}}},
        {"A: b \r\n", {{"A", "b "}}},
        {"Time: 10:30\r\n", {{"Time", "10:30"}}},
        {"HTTP/1.1 200 OK\r\nServer: s\r\n\r\n", {{"HTTP/1.1 200 OK", ""}, {"Server", "s"}}},
        {"Empty:\r\n", {{"Empty", ""}}},
        {"Empty:", {}},
        {"Last: line", {{"Last", "line"}}},
    };
    for (const auto& step : cases) {
        SCOPED_TRACE(step.text);
        cHeldMessage held;
        held.message->ParseFields(step.text);
        EXPECT_EQ(held.message->mFields, step.expected);
    }

    cHeldMessage held;
    held.message->ParseFields("Host : h\r\n");
    EXPECT_FALSE(held.message->GetField(kHTTPFieldHost, nullptr, 0));
}

TEST(HTTPMessage, StatusCodeAndVersion)
{
    const struct {
        const char* statusLine;
        int32_t code;
        uint32_t major;
        uint32_t minor;
    } cases[] = {
        {"HTTP/1.1 404 Not Found\r\n", 404, 1, 1},
        {"HTTP/1.1 2x0 OK\r\n", 2, 1, 1},
        {"HTTP/1.0 200\r\n", 200, 1, 0},
        {"HTTP/x.y 200 OK\r\n", 200, 0, 0},
        {"Garbage\r\n", 0, 0, 0},
    };
    for (const auto& step : cases) {
        SCOPED_TRACE(step.statusLine);
        cHeldMessage held;
        held.message->ParseFields(step.statusLine);
        EXPECT_EQ(held.message->GetStatusCode(), step.code);
        uint32_t major = 9;
        uint32_t minor = 9;
        EXPECT_TRUE(held.message->GetVersion(major, minor));
        EXPECT_EQ(major, step.major);
        EXPECT_EQ(minor, step.minor);
    }
    cHeldMessage empty;
    EXPECT_EQ(empty.message->GetStatusCode(), 0);
    cHeldMessage longLine;
    longLine.message->ParseFields("HTTP/1.1 200 " + std::string(400, 'x') + "\r\n");
    EXPECT_EQ(longLine.message->GetStatusCode(), 0);
}

TEST(HTTPMessage, MethodIdsMatchExactly)
{
    EXPECT_EQ(HTTPMethodIdFromName("GET"), kHTTPMethodGet);
    EXPECT_EQ(HTTPMethodIdFromName("UNLINK"), kHTTPMethodUnlink);
    EXPECT_EQ(HTTPMethodIdFromName("get"), kHTTPMethodNone);
    cHeldMessage held;
    held.message->mMethod = "POST";
    EXPECT_EQ(held.message->GetMethodId(), kHTTPMethodPost);
}

TEST(HTTPMessage, TheThreeDateFormsGiveOneTime)
{
    const struct {
        const char* text;
        int32_t format;
        uint32_t time;
    } cases[] = {
        {"Sun, 06 Nov 1994 08:49:37 GMT", 1, 784111777},
        {"Sun, 06-Nov-1994 08:49:37 GMT", 1, 784111777},
        {"Sunday, 06-Nov-94 08:49:37 GMT", 2, 784111777},
        {"Sunday, 06-Nov-1994 08:49:37 GMT", 3, 784111777},
        {"Sun Nov  6 08:49:37 1994", 4, 784111777},
        {"Thu, 01 Jan 1970 00:00:00 GMT", 1, 0},
        {"Fri, 31 Dec 2100 23:59:59 GMT", 1, 4133980799u},
        {"Sun, 06 Nov 1994 08:49:37 GMT                   ", 0, 0},
        {"yesterday", 0, 0},
    };
    for (const auto& step : cases) {
        SCOPED_TRACE(step.text);
        EXPECT_EQ(GetHTTPDateFormat(step.text), step.format);
        EXPECT_EQ(HTTPDateToTime(step.text), step.time);
    }

    int32_t weekday = 0, day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    ASSERT_TRUE(ParseHTTPDate("Sunday, 06-Nov-94 08:49:37 GMT", weekday, day, month, year, hour, minute, second));
    EXPECT_EQ(weekday, 7);
    EXPECT_EQ(month, 11);
    EXPECT_EQ(year, 1994);
    ASSERT_TRUE(ParseHTTPDate("Xyz, 06 Abc 2004 08:49:37 GMT", weekday, day, month, year, hour, minute, second));
    EXPECT_EQ(weekday, 0);
    EXPECT_EQ(month, 0);
}

TEST(HTTPMessage, MakeTimeCarriesLikeTheCalendarConversion)
{
    EXPECT_EQ(HTTPMakeTime(1994, 11, 6, 8, 49, 37), 784111777u);
    // Month 0 is December of the year before; day 0 the last of the month
    // before.
    EXPECT_EQ(HTTPMakeTime(1995, 0, 6, 8, 49, 37), HTTPMakeTime(1994, 12, 6, 8, 49, 37));
    EXPECT_EQ(HTTPMakeTime(1995, 3, 0, 0, 0, 0), HTTPMakeTime(1995, 2, 28, 0, 0, 0));
    EXPECT_EQ(HTTPMakeTime(1994, 13, 1, 0, 0, 0), HTTPMakeTime(1995, 1, 1, 0, 0, 0));
    EXPECT_EQ(HTTPMakeTime(1960, 1, 1, 0, 0, 0), 0u);
    EXPECT_EQ(HTTPMakeTime(3000, 1, 1, 0, 0, 0), 0xFFFFFFFFu);
}

TEST(HTTPMessage, SplitFieldValue)
{
    std::string items[4];
    EXPECT_EQ(SplitFieldValue("a, \"b,c\" ,d", items, 4, true, ',', true), 3);
    EXPECT_EQ(items[0], "a");
    EXPECT_EQ(items[1], "b,c");
    EXPECT_EQ(items[2], "d");

    // Splitting stops at the room given.
    EXPECT_EQ(SplitFieldValue("1;2;3;4;5", items, 2, false, ';', false), 2);
    EXPECT_EQ(items[1], "2");

    // An empty item inside counts; a trailing all-blank one counts as empty.
    EXPECT_EQ(SplitFieldValue("a;;b;  ", items, 4, false, ';', true), 4);
    EXPECT_EQ(items[1], "");
    EXPECT_EQ(items[3], "");

    // Nothing counted: the whole text goes to the first item.
    EXPECT_EQ(SplitFieldValue(" \"\" ", items, 4, true, ';', true), 1);
    EXPECT_EQ(SplitFieldValue("\"\"", items, 4, true, ';', true), 0);
    EXPECT_EQ(items[0], "\"\"");
}

TEST(HTTPMessage, Base64)
{
    char out[256];
    uint32_t length = 0;
    const uint8_t abc[] = {'a', 'b', 'c'};
    ASSERT_TRUE(Base64Encode(abc, 3, out, length));
    EXPECT_EQ(std::string(out, length), "YWJj");

    std::vector<uint8_t> bytes(58, 0xFB);
    ASSERT_TRUE(Base64Encode(bytes.data(), 57, out, length));
    EXPECT_EQ(length, 77u);
    EXPECT_EQ(out[76], '\n');
    ASSERT_TRUE(Base64Encode(bytes.data(), 58, out, length));
    ASSERT_EQ(length, 81u);
    EXPECT_EQ(out[76], '\n');
    EXPECT_EQ(std::string(out + 77, 4), "+w==");

    const uint8_t two[] = {'a', 'b'};
    ASSERT_TRUE(Base64Encode(two, 2, out, length));
    EXPECT_EQ(std::string(out, length), "YWI=");
}

TEST(HTTPMessage, FormatToStringRefusesLongTexts)
{
    std::string out = "old";
    EXPECT_EQ(FormatToString(out, "USER %s", "ann"), 8);
    EXPECT_EQ(out, "USER ann");
    const std::string text(1023, 'x');
    EXPECT_EQ(FormatToString(out, "%s", text.c_str()), 1023);
    EXPECT_EQ(out.size(), 1023u);
    EXPECT_EQ(FormatToString(out, "%s!", text.c_str()), 1024);
    EXPECT_EQ(out, "");
}

TEST(HTTPMessage, BodyMovedToAFileGoesWithTheMessage)
{
    std::string hostPath;
    {
        cHeldMessage held;
        EXPECT_FALSE(held.message->MoveBodyToFile());
        held.message->mURL = "http://h/d/picture.png?x=1";
        held.message->mBody = "body bytes";
        ASSERT_TRUE(held.message->MoveBodyToFile());
        EXPECT_TRUE(held.message->mbBodyInFile);
        EXPECT_TRUE(held.message->MoveBodyToFile());
        hostPath = HostPath(held.message->mBody);
        EXPECT_EQ(hostPath.substr(hostPath.size() - 4), ".png");
        EXPECT_EQ(ReadHostFile(hostPath), "body bytes");
        // A second holder keeps the message, and its file, alive.
        held.message->AddRef();
        EXPECT_EQ(held.message->Release(), 1);
        EXPECT_TRUE(HostFileExists(hostPath));
    }
    EXPECT_FALSE(HostFileExists(hostPath));
}

TEST(HTTPMessage, UniqueTempFilesCountDownFromNow)
{
    const std::string folder = nQmTest::MakeTempFolder("temp") + "/";
    cJBString first;
    cJBString second;
    ASSERT_TRUE(MakeUniqueTempFile(GamePath(folder), cJBString(".tmp"), first));
    ASSERT_TRUE(MakeUniqueTempFile(GamePath(folder), cJBString(".tmp"), second));
    EXPECT_NE(Text(first), Text(second));
    EXPECT_TRUE(HostFileExists(HostPath(Text(first))));

    cJBString missing("x");
    EXPECT_FALSE(MakeUniqueTempFile(GamePath(folder + "absent/"), cJBString(".tmp"), missing));
    EXPECT_EQ(Text(missing), "");
}

} // namespace
