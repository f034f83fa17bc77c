#include "YXFrame/Net/JBNetwork/HTTPMessage.h"

#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Net/JBNetwork/JBNetTempFile.h"
#include "YXFrame/Net/JBNetwork/JBURL.h"

#include "mac/include/Win32Kernel.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

const char* const kHTTPMethodNames[] = {
    "OPTIONS", "GET", "HEAD", "POST", "PUT", "DELETE", "TRACE", "PATCH", "LINK", "UNLINK",
};

const char* const kHTTPFieldNames[] = {
    "Cache-Control",       "Connection",        "Date",
    "Pragma",              "Transfer-Encoding", "Upgrade",
    "Via",                 "Accept",            "Accept-Charset",
    "Accept-Encoding",     "Accept-Language",   "Authorization",
    "From",                "Host",              "If-Modified-Since",
    "If-Match",            "If-None-Match",     "If-Range",
    "If-Unmodified-Since", "Max-Forwards",      "Proxy-Authorization",
    "Range",               "Referer",           "User-Agent",
    "Age",                 "Location",          "Proxy-Authenticate",
    "Public",              "Retry-After",       "Server",
    "Vary",                "Warning",           "WWW-Authenticate",
    "Allow",               "Content-Base",      "Content-Encoding",
    "Content-Language",    "Content-Length",    "Content-Location",
    "Content-MD5",         "Content-Range",     "Content-Type",
    "ETag",                "Expires",           "Last-Modified",
    "Alternates",          "Content-Version",   "Derived-From",
    "Link",                "URI",               "Keep-Alive",
    "Set-Cookie",          "Set-Cookie2",       "Cookie",
};
static_assert(sizeof(kHTTPFieldNames) / sizeof(kHTTPFieldNames[0]) == 54, "54 field names");

const char* const kHTTPShortDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const kHTTPLongDays[] = {"Monday", "Tuesday", "Wednesday", "Thursday",
                                     "Friday", "Saturday", "Sunday"};
const char* const kHTTPMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

const char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool HTTPIsBlank(char character)
{
    return character == ' ' || character == '\t';
}

bool HTTPIsLineBreak(char character)
{
    return character == '\r' || character == '\n';
}

void HTTPTrimBlanks(std::string& text)
{
    std::string::size_type begin = 0;
    while (begin < text.size() && HTTPIsBlank(text[begin])) {
        ++begin;
    }
    std::string::size_type end = text.size();
    while (end > begin && HTTPIsBlank(text[end - 1])) {
        --end;
    }
    text = text.substr(begin, end - begin);
}

// Whitespace-separated words.
std::vector<std::string> HTTPWords(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    for (const char character : text) {
        if (HTTPIsBlank(character) || HTTPIsLineBreak(character)) {
            if (!word.empty()) {
                words.push_back(word);
                word.clear();
            }
        } else {
            word.push_back(character);
        }
    }
    if (!word.empty()) {
        words.push_back(word);
    }
    return words;
}

// atoi's reading (leading blanks, a sign, digits), held to the 32-bit range
// rather than overflowing.
int32_t HTTPReadDecimal(const std::string& text)
{
    std::string::size_type index = 0;
    while (index < text.size() && HTTPIsBlank(text[index])) {
        ++index;
    }
    bool negative = false;
    if (index < text.size() && (text[index] == '-' || text[index] == '+')) {
        negative = text[index] == '-';
        ++index;
    }
    int64_t value = 0;
    while (index < text.size() && text[index] >= '0' && text[index] <= '9') {
        value = value * 10 + (text[index] - '0');
        if (value > int64_t(INT32_MAX) + 1) {
            value = int64_t(INT32_MAX) + 1;
        }
        ++index;
    }
    if (negative) {
        value = -value;
    }
    if (value > INT32_MAX) {
        value = INT32_MAX;
    }
    return int32_t(value);
}

// 1-based position of the name in the table, compared without case; 0 when
// absent.
int32_t HTTPNameIndex(const std::string& name, const char* const* table, int32_t count)
{
    for (int32_t index = 0; index < count; ++index) {
        if (_stricmp(name.c_str(), table[index]) == 0) {
            return index + 1;
        }
    }
    return 0;
}

// Puts blanks at the positions; false when one lies outside the text.
bool HTTPBlankOut(std::string& text, std::initializer_list<std::string::size_type> positions)
{
    for (const std::string::size_type position : positions) {
        if (position >= text.size()) {
            return false;
        }
        text[position] = ' ';
    }
    return true;
}

// Days from 1 January 1970 to the first of the month, in the proleptic
// Gregorian calendar; month 1 to 12.
int64_t HTTPDaysFromCivil(int64_t year, int64_t month)
{
    year -= month <= 2 ? 1 : 0;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

} // namespace

const char* HTTPFieldName(HTTPFieldId id)
{
    if (id < 1 || id > 54) {
        return nullptr;
    }
    return kHTTPFieldNames[id - 1];
}

HTTPMethodId HTTPMethodIdFromName(const std::string& name)
{
    for (int32_t index = 0; index < 10; ++index) {
        if (name == kHTTPMethodNames[index]) {
            return HTTPMethodId(index + 1);
        }
    }
    return kHTTPMethodNone;
}

// ---- HTTPMessage --------------------------------------------------------------------

HTTPMessage::HTTPMessage() = default;

HTTPMessage::~HTTPMessage()
{
    DeleteBodyFile();
}

int32_t HTTPMessage::AddRef()
{
    return int32_t(mRefCount.Add());
}

int32_t HTTPMessage::Release()
{
    uint32_t left = 0;
    if (mRefCount.Drop(left)) {
        delete this;
        return 0;
    }
    return int32_t(left);
}

void HTTPMessage::DeleteBodyFile()
{
    if (mbBodyInFile && !mBody.empty()) {
        cJBFile::Remove(cJBString(mBody));
    }
}

HTTPMethodId HTTPMessage::GetMethodId() const
{
    return HTTPMethodIdFromName(std::string(mMethod.Data(), mMethod.Strlen()));
}

bool HTTPMessage::GetField(const std::string& name, std::string* value, int32_t n) const
{
    int32_t seen = 0;
    for (const tField& field : mFields) {
        if (_stricmp(field.first.c_str(), name.c_str()) == 0) {
            if (seen == n) {
                if (value) {
                    *value = field.second;
                }
                return true;
            }
            ++seen;
        }
    }
    if (value) {
        value->clear();
    }
    return false;
}

bool HTTPMessage::GetField(HTTPFieldId id, std::string* value, int32_t n) const
{
    const char* const name = HTTPFieldName(id);
    if (!name) {
        return false;
    }
    return GetField(std::string(name), value, n);
}

bool HTTPMessage::RemoveField(HTTPFieldId id, int32_t n)
{
    const char* const name = HTTPFieldName(id);
    if (!name) {
        return false;
    }
    int32_t seen = 0;
    for (auto field = mFields.begin(); field != mFields.end(); ++field) {
        if (_stricmp(field->first.c_str(), name) == 0) {
            if (seen == n) {
                mFields.erase(field);
                return true;
            }
            ++seen;
        }
    }
    return false;
}

int32_t HTTPMessage::ParseFields(const std::string& text)
{
    std::string name;
    std::string value;
    // Set by the ':' that ends the name, and on continuation lines.
    bool inValue = false;
    std::string::size_type index = 0;
    const std::string::size_type length = text.size();

    // Blanks and tabs at the start of the text are skipped.
    while (index < length && HTTPIsBlank(text[index])) {
        ++index;
    }
    while (index < length) {
        const char character = text[index];
        if (HTTPIsLineBreak(character)) {
            // A run of line breaks ends the line; a blank next continues
            // the value, anything else ends the field.
            while (index < length && HTTPIsLineBreak(text[index])) {
                ++index;
            }
            if (index < length && HTTPIsBlank(text[index])) {
                while (index < length && HTTPIsBlank(text[index])) {
                    ++index;
                }
                inValue = true;
                continue;
            }
            if (!name.empty()) {
                mFields.emplace_back(name, value);
            }
            name.clear();
            value.clear();
            inValue = false;
            continue;
        }
        if (character == ':' && value.empty()) {
            // The first ':' ends the name; blanks after it are skipped.
            inValue = true;
            ++index;
            while (index < length && HTTPIsBlank(text[index])) {
                ++index;
            }
            continue;
        }
        (inValue ? value : name).push_back(character);
        ++index;
    }
    // A last line without its line end counts only when complete.
    if (!name.empty() && !value.empty()) {
        mFields.emplace_back(name, value);
    }
    return int32_t(mFields.size());
}

bool HTTPMessage::GetVersion(uint32_t& major, uint32_t& minor)
{
    if (mnMajorVersion < 0 || mnMinorVersion < 0) {
        mnMajorVersion = 0;
        mnMinorVersion = 0;
        if (!mFields.empty()) {
            const std::string& first = mFields.front().first;
            if (first.size() > 7 && first.compare(0, 4, "HTTP") == 0) {
                if (first[5] >= '0' && first[5] <= '9') {
                    mnMajorVersion = first[5] - '0';
                }
                if (first[7] >= '0' && first[7] <= '9') {
                    mnMinorVersion = first[7] - '0';
                }
            }
        }
    }
    major = uint32_t(mnMajorVersion);
    minor = uint32_t(mnMinorVersion);
    return true;
}

int32_t HTTPMessage::GetStatusCode() const
{
    if (mFields.empty() || mFields.front().first.size() >= 384) {
        return 0;
    }
    const std::vector<std::string> words = HTTPWords(mFields.front().first);
    if (words.size() < 2) {
        return 0;
    }
    std::string code = words[1];
    for (std::string::size_type index = 1; index < code.size(); ++index) {
        if (code[index] < '0' || code[index] > '9') {
            code.erase(index);
            break;
        }
    }
    return HTTPReadDecimal(code);
}

bool HTTPMessage::MoveBodyToFile()
{
    if (mbBodyInFile) {
        return true;
    }
    if (mBody.empty()) {
        return false;
    }
    cJBString folder;
    if (!cJBFile::GetTempDirectory(folder)) {
        return false;
    }
    cJBURL url(mURL);
    cJBString extension;
    if (!cJBFile::GetExtension(url.GetPath(), extension)) {
        extension = ".tmp";
    }
    cJBString path;
    if (!MakeUniqueTempFile(folder, extension, path)) {
        return false;
    }
    cJBFile file(path);
    bool written = file.Open(cIYXFile::kAccessWrite, cIYXFile::kOpenAlways, 0) && file.SetLength(0) &&
                   file.Write(mBody.data(), uint32_t(mBody.size()));
    written = file.Close() && written;
    if (!written) {
        // The body stays in memory; the half-written file is of no use.
        cJBFile::Remove(path);
        return false;
    }
    mBody.assign(path.Data(), path.Strlen());
    mbBodyInFile = true;
    return true;
}

// ---- List values --------------------------------------------------------------------

int32_t SplitFieldValue(const std::string& text, std::string* items, int32_t maxItems, bool quotes,
                        char separator, bool trim)
{
    for (int32_t index = 0; index < maxItems; ++index) {
        items[index].clear();
    }
    if (maxItems <= 0) {
        return 0;
    }
    int32_t count = 0;
    bool inQuotes = false;
    std::string current;
    for (const char character : text) {
        if (quotes && character == '"') {
            inQuotes = !inQuotes;
            continue;
        }
        if (character == separator && !inQuotes) {
            if (trim) {
                HTTPTrimBlanks(current);
            }
            items[count++] = current;
            current.clear();
            inQuotes = false;
            if (count >= maxItems) {
                return count;
            }
            continue;
        }
        current.push_back(character);
    }
    if (!current.empty()) {
        if (trim) {
            HTTPTrimBlanks(current);
        }
        items[count++] = current;
    }
    if (count == 0 && !text.empty()) {
        items[0] = text;
        if (trim) {
            HTTPTrimBlanks(items[0]);
        }
    }
    return count;
}

// ---- Dates --------------------------------------------------------------------------

int32_t GetHTTPDateFormat(const std::string& text)
{
    const std::string::size_type length = text.size();
    if (length >= 48) {
        return 0;
    }
    const std::string::size_type comma = text.find(',');
    if (comma == 3 && length == 29) {
        if (HTTPWords(text).size() == 6) {
            return 1;
        }
        // 'Sun, 06-Nov-1994 08:49:37 GMT'.
        std::string dashed = text;
        dashed[7] = ' ';
        dashed[11] = ' ';
        return HTTPWords(dashed).size() == 6 ? 1 : 0;
    }
    if (comma != std::string::npos && comma != 3 && length >= 30 && length <= 35) {
        const std::vector<std::string> words = HTTPWords(text);
        if (words.size() == 4) {
            if (words[1].size() == 9) {
                return 2;
            }
            if (words[1].size() == 11) {
                return 3;
            }
        }
        return 0;
    }
    if (comma == std::string::npos && length == 24 && HTTPWords(text).size() == 5) {
        return 4;
    }
    return 0;
}

bool ParseHTTPDate(const std::string& text, int32_t& weekday, int32_t& day, int32_t& month,
                   int32_t& year, int32_t& hour, int32_t& minute, int32_t& second)
{
    const int32_t format = GetHTTPDateFormat(text);
    std::string copy = text;
    std::vector<std::string> words;
    if (format == 1) {
        if (!HTTPBlankOut(copy, {3, 7, 11, 19, 22})) {
            return false;
        }
        words = HTTPWords(copy);
        if (words.size() != 8) {
            return false;
        }
    } else if (format == 2 || format == 3) {
        const std::string::size_type comma = copy.find(',');
        const bool blanked =
            format == 2 ? HTTPBlankOut(copy, {comma, comma + 4, comma + 8, comma + 14, comma + 17})
                        : HTTPBlankOut(copy, {comma, comma + 4, comma + 8, comma + 16, comma + 19});
        if (!blanked) {
            return false;
        }
        words = HTTPWords(copy);
        if (words.size() != 8) {
            return false;
        }
    } else if (format == 4) {
        const std::string::size_type colon = copy.find(':');
        if (colon == std::string::npos || !HTTPBlankOut(copy, {colon, colon + 3})) {
            return false;
        }
        words = HTTPWords(copy);
        if (words.size() != 7) {
            return false;
        }
        // asctime order: weekday, month, day, hour, minute, second, year.
        words = {words[0], words[2], words[1], words[6], words[3], words[4], words[5]};
    } else {
        return false;
    }

    // words: weekday, day, month, year, hour, minute, second.
    weekday = format == 2 || format == 3 ? HTTPNameIndex(words[0], kHTTPLongDays, 7)
                                         : HTTPNameIndex(words[0], kHTTPShortDays, 7);
    day = HTTPReadDecimal(words[1]);
    month = HTTPNameIndex(words[2], kHTTPMonths, 12);
    year = HTTPReadDecimal(words[3]);
    if (year < 50) {
        year += 2000;
    } else if (year < 100) {
        year += 1900;
    }
    hour = HTTPReadDecimal(words[4]);
    minute = HTTPReadDecimal(words[5]);
    second = HTTPReadDecimal(words[6]);
    return true;
}

uint32_t HTTPMakeTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                      int32_t second)
{
    // The months carry into the year as the C library's calendar conversion
    // carries them; the rest is plain arithmetic on seconds, in 64 bits.
    int64_t monthIndex = int64_t(month) - 1;
    const int64_t yearsCarried = monthIndex >= 0 ? monthIndex / 12 : -((11 - monthIndex) / 12);
    const int64_t fullYear = int64_t(year) + yearsCarried;
    monthIndex -= yearsCarried * 12;
    const int64_t days = HTTPDaysFromCivil(fullYear, monthIndex + 1) + int64_t(day) - 1;
    const int64_t seconds = days * 86400 + int64_t(hour) * 3600 + int64_t(minute) * 60 + int64_t(second);
    if (seconds < 0) {
        return 0;
    }
    return seconds > int64_t(0xFFFFFFFF) ? 0xFFFFFFFFu : uint32_t(seconds);
}

uint32_t HTTPDateToTime(const std::string& text)
{
    int32_t weekday = 0;
    int32_t day = 0;
    int32_t month = 0;
    int32_t year = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    if (!ParseHTTPDate(text, weekday, day, month, year, hour, minute, second)) {
        return 0;
    }
    return HTTPMakeTime(year, month, day, hour, minute, second);
}

// ---- Base64 and formatting ----------------------------------------------------------

bool Base64Encode(const uint8_t* in, uint32_t length, char* out, uint32_t& outLength)
{
    uint32_t written = 0;
    uint32_t lineLength = 0;
    uint32_t index = 0;
    for (; index + 3 <= length; index += 3) {
        const uint32_t group = (uint32_t(in[index]) << 16) | (uint32_t(in[index + 1]) << 8) | in[index + 2];
        out[written++] = kBase64Alphabet[(group >> 18) & 0x3F];
        out[written++] = kBase64Alphabet[(group >> 12) & 0x3F];
        out[written++] = kBase64Alphabet[(group >> 6) & 0x3F];
        out[written++] = kBase64Alphabet[group & 0x3F];
        lineLength += 4;
        if (lineLength == 76) {
            out[written++] = '\n';
            lineLength = 0;
        }
    }
    const uint32_t left = length - index;
    if (left > 0) {
        const uint32_t group = (uint32_t(in[index]) << 16) | (left == 2 ? uint32_t(in[index + 1]) << 8 : 0);
        out[written++] = kBase64Alphabet[(group >> 18) & 0x3F];
        out[written++] = kBase64Alphabet[(group >> 12) & 0x3F];
        out[written++] = left == 2 ? kBase64Alphabet[(group >> 6) & 0x3F] : '=';
        out[written++] = '=';
    }
    outLength = written;
    return true;
}

int32_t FormatToString(std::string& out, const char* format, ...)
{
    char buffer[1024];
    va_list arguments;
    va_start(arguments, format);
    const int formatted = std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    if (formatted < 0 || formatted > 1023) {
        out.clear();
    } else {
        out.assign(buffer, size_t(formatted));
    }
    return formatted;
}
