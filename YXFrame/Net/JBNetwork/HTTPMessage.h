#pragma once

// One HTTP request or reply, and the helpers its users call: the tables of
// methods and field names, field parsing and lookup, the HTTP date forms,
// list-valued fields, base64 and a bounded formatter.

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Method ids; 0 is a text that is none of them.
enum HTTPMethodId : int32_t {
    kHTTPMethodNone = 0,
    kHTTPMethodOptions = 1,
    kHTTPMethodGet = 2,
    kHTTPMethodHead = 3,
    kHTTPMethodPost = 4,
    kHTTPMethodPut = 5,
    kHTTPMethodDelete = 6,
    kHTTPMethodTrace = 7,
    kHTTPMethodPatch = 8,
    kHTTPMethodLink = 9,
    kHTTPMethodUnlink = 10,
};

// Field name ids, 1 to 54, in the order of the name table.
enum HTTPFieldId : int32_t {
    kHTTPFieldCacheControl = 1,
    kHTTPFieldConnection,
    kHTTPFieldDate,
    kHTTPFieldPragma,
    kHTTPFieldTransferEncoding,
    kHTTPFieldUpgrade,
    kHTTPFieldVia,
    kHTTPFieldAccept,
    kHTTPFieldAcceptCharset,
    kHTTPFieldAcceptEncoding,
    kHTTPFieldAcceptLanguage,
    kHTTPFieldAuthorization,
    kHTTPFieldFrom,
    kHTTPFieldHost,
    kHTTPFieldIfModifiedSince,
    kHTTPFieldIfMatch,
    kHTTPFieldIfNoneMatch,
    kHTTPFieldIfRange,
    kHTTPFieldIfUnmodifiedSince,
    kHTTPFieldMaxForwards,
    kHTTPFieldProxyAuthorization,
    kHTTPFieldRange,
    kHTTPFieldReferer,
    kHTTPFieldUserAgent,
    kHTTPFieldAge,
    kHTTPFieldLocation,
    kHTTPFieldProxyAuthenticate,
    kHTTPFieldPublic,
    kHTTPFieldRetryAfter,
    kHTTPFieldServer,
    kHTTPFieldVary,
    kHTTPFieldWarning,
    kHTTPFieldWWWAuthenticate,
    kHTTPFieldAllow,
    kHTTPFieldContentBase,
    kHTTPFieldContentEncoding,
    kHTTPFieldContentLanguage,
    kHTTPFieldContentLength,
    kHTTPFieldContentLocation,
    kHTTPFieldContentMD5,
    kHTTPFieldContentRange,
    kHTTPFieldContentType,
    kHTTPFieldETag,
    kHTTPFieldExpires,
    kHTTPFieldLastModified,
    kHTTPFieldAlternates,
    kHTTPFieldContentVersion,
    kHTTPFieldDerivedFrom,
    kHTTPFieldLink,
    kHTTPFieldURI,
    kHTTPFieldKeepAlive,
    kHTTPFieldSetCookie,
    kHTTPFieldSetCookie2,
    kHTTPFieldCookie,
};

// The text of a field id; null outside 1..54.
const char* HTTPFieldName(HTTPFieldId id);
// The id of a method text, which must match exactly, case included.
HTTPMethodId HTTPMethodIdFromName(const std::string& name);

// One request or reply. It passes between a user thread and the HTTP
// client's worker, one thread at a time; only the count is atomic.
//
// Its count differs from the framework's shared rule: a message is created
// at 0, given its first reference by its creator, and deleted by the
// Release that brings the count to 0, so a message is never deleted while a
// holder still counts on it.
class HTTPMessage {
public:
    typedef std::pair<std::string, std::string> tField;

    HTTPMessage();
    HTTPMessage(const HTTPMessage&) = delete;
    HTTPMessage& operator=(const HTTPMessage&) = delete;
    // Deletes the body's file when the body lives in one.
    virtual ~HTTPMessage();

    int32_t AddRef();
    int32_t Release();

    HTTPMethodId GetMethodId() const;
    // The n-th (from 0) field whose name equals name without regard to case;
    // the value is copied out when given, and emptied when there is none.
    bool GetField(const std::string& name, std::string* value, int32_t n) const;
    bool GetField(HTTPFieldId id, std::string* value, int32_t n) const;
    // Erases the n-th field of the id's name.
    bool RemoveField(HTTPFieldId id, int32_t n);
    // Appends the fields found in the text; answers how many the message then
    // has. A status line becomes a field with an empty value, continuation
    // lines join the value without a separator, and only the blanks at the
    // start of a line and after the ':' are dropped.
    int32_t ParseFields(const std::string& text);
    // The digits of "HTTP/x.y" in the first field; worked out once. True.
    bool GetVersion(uint32_t& major, uint32_t& minor);
    // The second word of the first field up to its first non-digit after the
    // first character; 0 when there is none.
    int32_t GetStatusCode() const;
    // Moves a body held in memory into a new file of the system's folder for
    // temporary files; the body text becomes the file's path.
    bool MoveBodyToFile();
    // Deletes the body's file when the body lives in one and names a path.
    void DeleteBodyFile();

    cJBString mMethod;
    cJBString mURL;
    // The URL before the first redirect replaced it; empty otherwise.
    cJBString mFirstURL;
    int32_t mnMajorVersion = -1;
    int32_t mnMinorVersion = -1;
    // The composed request head, or the received reply head with its blank
    // line.
    std::string mHeaderText;
    // In order; a reply's first pair is its status line.
    std::vector<tField> mFields;
    bool mbBodyInFile = false;
    // The body bytes, or the body file's path when mbBodyInFile.
    std::string mBody;
    int32_t mnRedirectCount = 0;

private:
    cJBCountMTToZero mRefCount;
};

// Splits a list value at the separator into at most maxItems items (the
// first maxItems are emptied first). With quotes, each '"' toggles a quoted
// run in which the separator does not split, and is dropped; with trim,
// blanks and tabs are cut from both ends of each item. A last item counts
// only when it is not empty before trimming. Answers the number of items;
// when there is none and the text is not empty, the whole (trimmed) text goes
// to the first item and the answer is 0.
int32_t SplitFieldValue(const std::string& text, std::string* items, int32_t maxItems, bool quotes,
                        char separator, bool trim);

// The shape of an HTTP date: 1 RFC 1123, 2 RFC 850, 3 RFC 850 with a
// four-digit year, 4 asctime, 0 none.
int32_t GetHTTPDateFormat(const std::string& text);
// Weekday 1 to 7 from Monday and month 1 to 12 (0 when the name is unknown);
// two-digit years below 50 are 20xx, 50 to 99 19xx.
bool ParseHTTPDate(const std::string& text, int32_t& weekday, int32_t& day, int32_t& month,
                   int32_t& year, int32_t& hour, int32_t& minute, int32_t& second);
// Seconds since 1970 of a calendar time read as UTC. Months and days out of
// range carry into the next larger unit (month 0 is December of the year
// before); the answer is held to 0..0xFFFFFFFF.
uint32_t HTTPMakeTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                      int32_t second);
// Seconds since 1970 of an HTTP date; 0 when it does not parse.
uint32_t HTTPDateToTime(const std::string& text);
// Standard base64 with '=' padding and a "\n" after every 76 characters of
// complete groups. The encoder does not check its room: out needs 2 × length
// + 2 bytes, since a single byte still gives four characters. No NUL is
// written. True.
bool Base64Encode(const uint8_t* in, uint32_t length, char* out, uint32_t& outLength);
// printf into out when the text fits 1023 bytes, else out is emptied; answers
// the formatted length.
int32_t FormatToString(std::string& out, const char* format, ...) JB_PRINTF_FORMAT(2, 3);
