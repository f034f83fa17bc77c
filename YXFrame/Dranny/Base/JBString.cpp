#include "YXFrame/Dranny/Base/JBString.h"

#include "YXFrame/Dranny/Base/JBTextInternal.h"

#include "mac/include/Win32Kernel.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

const char* const kBlanks = " \t";

// The largest buffer the formatter grows to when the C library reports
// truncation by a negative result rather than by the length it needs.
constexpr size_t kLargestFormatBuffer = 999999;

const char* OrEmpty(const char* text)
{
    return text ? text : "";
}

// A C-string argument with its length; 0xFFFFFFFF takes the C string's own.
uint32_t ArgumentLength(const char* text, uint32_t length)
{
    if (!text) {
        return 0;
    }
    return length == cIYXString::kToEnd ? static_cast<uint32_t>(std::strlen(text)) : length;
}

using nJBText::Lowered;

uint32_t ToPosition(size_t position)
{
    return position == std::string::npos ? cIYXString::kNotFound
                                         : static_cast<uint32_t>(position);
}

size_t ToSearchStart(uint32_t start)
{
    return start == cIYXString::kToEnd ? std::string::npos : start;
}

void CheckPosition(const std::string& text, uint32_t position)
{
    if (position > text.size()) {
        throw std::out_of_range("cJBString: position past the end of the text");
    }
}

int32_t CompareBytes(const char* own, const char* other, uint32_t length, bool caseSensitive)
{
    return caseSensitive ? std::strncmp(own, other, length) : _strnicmp(own, other, length);
}

} // namespace

// ---- Construction and assignment ----------------------------------------------

cJBString::cJBString() = default;

cJBString::cJBString(const char* text) : mText(OrEmpty(text)) {}

cJBString::cJBString(const char* buffer, uint32_t length)
{
    FromChar(buffer, length);
}

cJBString::cJBString(const cJBString& other, uint32_t start, uint32_t length)
    : mText(other.mText.substr(start, length))
{
}

cJBString::cJBString(const cJBString& other) : cJBUnknownT(other), mText(other.mText) {}

cJBString::cJBString(const cIYXString& other) : mText(other.Data(), other.Strlen()) {}

cJBString::cJBString(const std::string& text) : mText(text) {}

cJBString::cJBString(char character, uint32_t count) : mText(count, character) {}

cJBString::~cJBString() = default;

cJBString& cJBString::operator=(const cJBString& other)
{
    Copy(other);
    return *this;
}

cJBString& cJBString::operator=(const char* text)
{
    FromChar(text);
    return *this;
}

cJBString& cJBString::operator+=(const char* text)
{
    Append(text);
    return *this;
}

cIYXString& cJBString::operator=(const cIYXString& other)
{
    Copy(other);
    return *this;
}

void cJBString::Copy(const cIYXString& other)
{
    FromChar(other.Data(), other.Strlen());
}

// ---- Access ------------------------------------------------------------------------

void cJBString::FromChar(const char* text)
{
    mText.assign(OrEmpty(text));
}

void cJBString::FromChar(const char* buffer, uint32_t length)
{
    if (!buffer) {
        mText.clear();
        return;
    }
    mText.assign(buffer, length);
}

const char* cJBString::ToChar() const
{
    return mText.c_str();
}

const char* cJBString::Data() const
{
    return mText.c_str();
}

uint32_t cJBString::Strlen() const
{
    return static_cast<uint32_t>(mText.size());
}

bool cJBString::IsEmpty() const
{
    return mText.empty();
}

void cJBString::Resize(uint32_t length)
{
    mText.resize(length, '\0');
}

// ---- Comparison --------------------------------------------------------------------

bool cJBString::IsEqual(const cIYXString& other, bool caseSensitive) const
{
    return IsEqual(other.Data(), other.Strlen(), caseSensitive);
}

bool cJBString::IsEqual(const cIYXString* other, bool caseSensitive) const
{
    return other != nullptr && IsEqual(*other, caseSensitive);
}

bool cJBString::IsEqual(const char* text, bool caseSensitive) const
{
    return IsEqual(text, kToEnd, caseSensitive);
}

bool cJBString::IsEqual(const char* text, uint32_t length, bool caseSensitive) const
{
    length = ArgumentLength(text, length);
    if (length != mText.size()) {
        return false;
    }
    return CompareBytes(mText.c_str(), OrEmpty(text), length, caseSensitive) == 0;
}

int32_t cJBString::CompareTo(const cIYXString& other, bool caseSensitive) const
{
    return CompareTo(other.Data(), other.Strlen(), caseSensitive);
}

int32_t cJBString::CompareTo(const char* text, bool caseSensitive) const
{
    return CompareTo(text, kToEnd, caseSensitive);
}

int32_t cJBString::CompareTo(const char* text, uint32_t length, bool caseSensitive) const
{
    length = ArgumentLength(text, length);
    const uint32_t ownLength = Strlen();
    const int32_t prefix =
        CompareBytes(mText.c_str(), OrEmpty(text), std::min(ownLength, length), caseSensitive);
    if (prefix != 0) {
        return prefix;
    }
    return static_cast<int32_t>(static_cast<int64_t>(ownLength) - static_cast<int64_t>(length));
}

bool operator==(const cJBString& a, const cJBString& b)
{
    return a.Strlen() == b.Strlen() && std::memcmp(a.Data(), b.Data(), a.Strlen()) == 0;
}

// ---- Editing -----------------------------------------------------------------------

cIYXString& cJBString::Append(const char* text)
{
    mText.append(OrEmpty(text));
    return *this;
}

cIYXString& cJBString::Append(const char* buffer, uint32_t length)
{
    if (buffer) {
        mText.append(buffer, length);
    }
    return *this;
}

cIYXString& cJBString::Append(const cIYXString& other)
{
    mText.append(other.ToChar(), other.Strlen());
    return *this;
}

cIYXString& cJBString::Insert(uint32_t position, const char* buffer, uint32_t length)
{
    CheckPosition(mText, position);
    if (buffer) {
        mText.insert(position, buffer, length);
    }
    return *this;
}

cIYXString& cJBString::Insert(uint32_t position, const cIYXString& other)
{
    return Insert(position, other.ToChar(), other.Strlen());
}

cIYXString& cJBString::Replace(uint32_t position, const char* text, uint32_t count)
{
    CheckPosition(mText, position);
    mText.replace(position, count, OrEmpty(text));
    return *this;
}

cIYXString& cJBString::Replace(uint32_t position, const cIYXString& other)
{
    CheckPosition(mText, position);
    // A copy first: other may be this string.
    const std::string inserted(other.ToChar());
    mText.replace(position, other.Strlen(), inserted);
    return *this;
}

cIYXString& cJBString::Erase(uint32_t position, uint32_t count)
{
    CheckPosition(mText, position);
    mText.erase(position, count);
    return *this;
}

// ---- Searching ---------------------------------------------------------------------

uint32_t cJBString::Find(const char* text, uint32_t start, bool caseSensitive) const
{
    text = OrEmpty(text);
    if (caseSensitive) {
        return ToPosition(mText.find(text, start));
    }
    return ToPosition(Lowered(mText).find(Lowered(text, std::strlen(text)), start));
}

uint32_t cJBString::Find(const cIYXString& other, uint32_t start, bool caseSensitive) const
{
    if (caseSensitive) {
        return ToPosition(mText.find(other.ToChar(), start));
    }
    return ToPosition(Lowered(mText).find(Lowered(other.ToChar(), other.Strlen()), start));
}

uint32_t cJBString::RFind(const char* text, uint32_t start, bool caseSensitive) const
{
    text = OrEmpty(text);
    if (caseSensitive) {
        return ToPosition(mText.rfind(text, ToSearchStart(start)));
    }
    return ToPosition(
        Lowered(mText).rfind(Lowered(text, std::strlen(text)), ToSearchStart(start)));
}

uint32_t cJBString::RFind(const cIYXString& other, uint32_t start, bool caseSensitive) const
{
    if (caseSensitive) {
        return ToPosition(mText.rfind(other.ToChar(), ToSearchStart(start)));
    }
    return ToPosition(
        Lowered(mText).rfind(Lowered(other.ToChar(), other.Strlen()), ToSearchStart(start)));
}

// ---- Formatting --------------------------------------------------------------------

cIYXString& cJBString::Sprintf(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    SprintfVaList(format, arguments);
    va_end(arguments);
    return *this;
}

namespace {

// Formats into size bytes with a fresh copy of the argument list.
int FormatInto(char* buffer, size_t size, const char* format, va_list arguments)
{
    va_list copy;
    va_copy(copy, arguments);
    const int result = std::vsnprintf(buffer, size, format, copy);
    va_end(copy);
    return result;
}

} // namespace

void cJBString::SprintfVaList(const char* format, va_list arguments)
{
    format = OrEmpty(format);

    char small[256];
    const int result = FormatInto(small, sizeof(small), format, arguments);
    if (result >= 0 && static_cast<size_t>(result) < sizeof(small)) {
        mText.assign(small, static_cast<size_t>(result));
        return;
    }
    if (result >= 0) {
        std::vector<char> large(static_cast<size_t>(result) + 1);
        const int written = FormatInto(large.data(), large.size(), format, arguments);
        if (written >= 0) {
            mText.assign(large.data(), std::min(static_cast<size_t>(written), large.size() - 1));
        }
        return;
    }

    // A negative result: grow the buffer by doubling until the output fits,
    // giving up (text unchanged) past the largest size. The start is at least
    // one byte so that doubling always grows.
    const size_t formatLength = std::strlen(format);
    size_t size = std::max({mText.size() * 2, formatLength + formatLength / 4, size_t(1)});
    while (size <= kLargestFormatBuffer) {
        std::vector<char> attempt(size);
        const int written = FormatInto(attempt.data(), size, format, arguments);
        if (written >= 0) {
            mText.assign(attempt.data(), std::min(static_cast<size_t>(written), size - 1));
            return;
        }
        size *= 2;
    }
}

// ---- Non-virtual helpers -------------------------------------------------------

void cJBString::TrimLeft()
{
    const size_t first = mText.find_first_not_of(kBlanks);
    if (first == std::string::npos) {
        mText.clear();
    } else {
        mText.erase(0, first);
    }
}

void cJBString::TrimRight()
{
    const size_t last = mText.find_last_not_of(kBlanks);
    if (last == std::string::npos) {
        mText.clear();
    } else {
        mText.erase(last + 1);
    }
}

void cJBString::Trim()
{
    TrimRight();
    TrimLeft();
}

void cJBString::MakeLower()
{
    std::vector<char> buffer(mText.c_str(), mText.c_str() + mText.size() + 1);
    FromChar(_strlwr(buffer.data()));
}

void cJBString::MakeUpper()
{
    std::vector<char> buffer(mText.c_str(), mText.c_str() + mText.size() + 1);
    FromChar(_strupr(buffer.data()));
}

uint32_t cJBString::Count(char character) const
{
    return static_cast<uint32_t>(std::count(mText.begin(), mText.end(), character));
}

bool cJBString::BeginsWith(const char* buffer, uint32_t length, bool caseSensitive) const
{
    if (!buffer) {
        length = 0;
    }
    if (mText.size() < length) {
        return false;
    }
    if (caseSensitive) {
        return mText.compare(0, length, buffer, length) == 0;
    }
    return Lowered(mText.data(), length) == Lowered(buffer, length);
}

bool cJBString::BeginsWith(const cIYXString& other, bool caseSensitive) const
{
    return BeginsWith(other.Data(), other.Strlen(), caseSensitive);
}

bool cJBString::EndsWith(const char* buffer, uint32_t length, bool caseSensitive) const
{
    if (!buffer) {
        length = 0;
    }
    if (mText.size() < length) {
        return false;
    }
    const size_t start = mText.size() - length;
    if (caseSensitive) {
        return mText.compare(start, length, buffer, length) == 0;
    }
    return Lowered(mText.data() + start, length) == Lowered(buffer, length);
}

bool cJBString::EndsWith(const cIYXString& other, bool caseSensitive) const
{
    return EndsWith(other.Data(), other.Strlen(), caseSensitive);
}

cJBString cJBString::Left(uint32_t count) const
{
    if (count >= mText.size()) {
        return *this;
    }
    return cJBString(mText.substr(0, count));
}

cJBString cJBString::Right(uint32_t count) const
{
    if (count >= mText.size()) {
        return *this;
    }
    return cJBString(mText.substr(mText.size() - count));
}

cJBString cJBString::Mid(uint32_t start, uint32_t count) const
{
    if (start >= mText.size()) {
        return cJBString();
    }
    return cJBString(mText.substr(start, count));
}

cJBString cJBString::SplitOff(const char* separator)
{
    if (!separator || !*separator) {
        return *this;
    }
    const size_t found = mText.find(separator);
    if (found == std::string::npos) {
        return cJBString();
    }
    cJBString head(mText.substr(0, found));
    mText.erase(0, found + std::strlen(separator));
    return head;
}

bool cJBString::SkipPast(char character)
{
    const size_t found = mText.find(character);
    if (found == std::string::npos) {
        mText.clear();
        return false;
    }
    mText.erase(0, found + 1);
    return true;
}

bool cJBString::NextToken(char separator, cJBString& token)
{
    const size_t found = mText.find(separator);
    if (found == std::string::npos) {
        std::string rest;
        rest.swap(mText);
        token.mText = std::move(rest);
        return false;
    }
    std::string head = mText.substr(0, found);
    mText.erase(0, found + 1);
    token.mText = std::move(head);
    return true;
}

bool cJBString::NextNonEmptyToken(char separator, cJBString& token)
{
    const size_t start = mText.find_first_not_of(separator);
    if (start == std::string::npos) {
        mText.clear();
        return false;
    }
    const size_t end = mText.find(separator, start);
    if (end == std::string::npos) {
        std::string rest = mText.substr(start);
        mText.clear();
        token.mText = std::move(rest);
        return true;
    }
    std::string head = mText.substr(start, end - start);
    const size_t next = mText.find_first_not_of(separator, end);
    mText.erase(0, next);
    token.mText = std::move(head);
    return true;
}

void cJBString::ToWide(std::u16string& out) const
{
    out.clear();
    out.reserve(mText.size());
    for (const char byte : mText) {
        // The byte is taken as signed, so 0x80-0xFF extend to 0xFF80-0xFFFF.
        const int16_t extended = static_cast<signed char>(byte);
        out.push_back(static_cast<char16_t>(static_cast<uint16_t>(extended)));
    }
}

void cJBString::FromWide(const std::u16string& in)
{
    std::string narrow;
    narrow.reserve(in.size());
    for (const char16_t unit : in) {
        narrow.push_back(unit <= 0x7F ? static_cast<char>(unit) : '?');
    }
    mText.swap(narrow);
}

void JBStringToStd(const cJBString& from, std::string& to)
{
    to.assign(from.Data(), from.Strlen());
}

void JBStringFromStd(const std::string& from, cJBString& to)
{
    to.FromChar(from.data(), static_cast<uint32_t>(from.size()));
}
