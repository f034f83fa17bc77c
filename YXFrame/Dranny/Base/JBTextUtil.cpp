#include "YXFrame/Dranny/Base/JBTextUtil.h"

#include "YXFrame/Dranny/Base/JBTextInternal.h"

#include "mac/include/Win32System.h"

#include <cstring>

namespace {

bool IsBlankOrTab(char character)
{
    return character == ' ' || character == '\t';
}

using nJBText::AsciiLower;

// The value of a hexadecimal digit, or -1.
int HexDigitOf(char character)
{
    if (character >= '0' && character <= '9') {
        return character - '0';
    }
    if (character >= 'A' && character <= 'F') {
        return character - 'A' + 10;
    }
    if (character >= 'a' && character <= 'f') {
        return character - 'a' + 10;
    }
    return -1;
}

bool MatchFrom(const char* name, const char* pattern)
{
    for (;;) {
        if (*pattern == '*' && pattern[1] == '\0') {
            return true;
        }
        if (*name == '\0') {
            return *pattern == '\0';
        }
        if (*pattern == '*') {
            if (MatchFrom(name, pattern + 1)) {
                return true;
            }
            // The "*" swallows one more character of the name.
            ++name;
            continue;
        }
        if (*pattern == '?' || *pattern == *name) {
            ++name;
            ++pattern;
            continue;
        }
        return false;
    }
}

// Stores one field, without its enclosing double quotes.
void StoreField(const char* start, uint32_t length, cJBString& token)
{
    if (length > 0 && start[0] == '"' && start[length - 1] == '"') {
        --length;
        if (length > 0) {
            ++start;
            --length;
        }
    }
    token.FromChar(start, length);
}

} // namespace

bool JBWildcardMatch(const char* name, const char* pattern)
{
    return MatchFrom(name, pattern);
}

bool JBWildcardMatch(const char* name, const char* pattern, bool caseSensitive)
{
    if (caseSensitive) {
        return MatchFrom(name, pattern);
    }
    cJBString lowerName(name);
    cJBString lowerPattern(pattern);
    lowerName.MakeLower();
    lowerPattern.MakeLower();
    return MatchFrom(lowerName.ToChar(), lowerPattern.ToChar());
}

bool JBWildcardMatch(const cIYXString& name, const cIYXString& pattern, bool caseSensitive)
{
    return JBWildcardMatch(name.ToChar(), pattern.ToChar(), caseSensitive);
}

bool JBSplitString(const char* text, uint32_t length, char separator, cJBString tokens[], uint32_t& count)
{
    const uint32_t capacity = count;
    count = 0;

    uint32_t begin = 0;
    uint32_t end = length;
    while (begin < end && IsBlankOrTab(text[begin])) {
        ++begin;
    }
    while (end > begin && IsBlankOrTab(text[end - 1])) {
        --end;
    }
    if (begin == end) {
        return true;
    }

    const bool blankSeparates = (separator == ' ');
    uint32_t fieldStart = begin;
    uint32_t quoteCount = 0;
    uint32_t position = begin;
    while (position < end) {
        if (count >= capacity) {
            return false;
        }
        const char character = text[position];
        const bool isSeparator = blankSeparates ? IsBlankOrTab(character) : character == separator;
        if (!isSeparator || (quoteCount & 1) != 0) {
            if (character == '"') {
                ++quoteCount;
            }
            ++position;
            continue;
        }

        uint32_t fieldEnd = position;
        if (!blankSeparates) {
            while (fieldEnd > fieldStart && IsBlankOrTab(text[fieldEnd - 1])) {
                --fieldEnd;
            }
        }
        StoreField(text + fieldStart, fieldEnd - fieldStart, tokens[count]);
        ++count;

        ++position;
        while (position < end && IsBlankOrTab(text[position])) {
            ++position;
        }
        fieldStart = position;
        quoteCount = 0;
    }
    if (count < capacity && fieldStart < end) {
        StoreField(text + fieldStart, end - fieldStart, tokens[count]);
        ++count;
    }
    return true;
}

const char* JBStrIStr(const char* haystack, const char* needle)
{
    if (*needle == '\0') {
        return haystack;
    }
    for (const char* start = haystack; *start; ++start) {
        const char* candidate = start;
        const char* wanted = needle;
        while (*candidate && *wanted && AsciiLower(*candidate) == AsciiLower(*wanted)) {
            ++candidate;
            ++wanted;
        }
        if (*wanted == '\0') {
            return start;
        }
    }
    return nullptr;
}

void JBBytesToHex(const uint8_t* bytes, uint32_t count, char* out)
{
    static const char kDigits[] = "0123456789ABCDEF";
    for (uint32_t index = 0; index < count; ++index) {
        out[2 * index] = kDigits[bytes[index] >> 4];
        out[2 * index + 1] = kDigits[bytes[index] & 0x0F];
    }
}

bool JBHexToBytes(const char* text, uint32_t length, uint8_t* out)
{
    bool valid = true;
    const uint32_t byteCount = (length + 1) / 2;
    for (uint32_t index = 0; index < byteCount; ++index) {
        const int high = HexDigitOf(text[2 * index]);
        // With an odd length the second digit of the last byte is missing:
        // it counts as an invalid digit and is never read past the text.
        const int low = (2 * index + 1 < length) ? HexDigitOf(text[2 * index + 1]) : -1;
        if (high < 0 || low < 0) {
            valid = false;
        }
        out[index] = static_cast<uint8_t>(((high < 0 ? 0 : high) << 4) | (low < 0 ? 0 : low));
    }
    return valid;
}

void JBFormatResourceKey(const cYXPersistResourceKey& key, cIYXString& out, uint32_t flags,
                         const char* separator)
{
    cJBString numberFormat("%u");
    if (flags & 1) {
        const char digitCase = (flags & 4) ? 'X' : 'x';
        numberFormat.Sprintf((flags & 2) ? "0x%%08%c" : "0x%%%c", digitCase);
    }
    const uint32_t words[] = {key.mType, key.mGroup, key.mInstance, key.mInstanceHigh};
    const int wordCount = (flags & 8) ? 4 : 3;
    cJBString number;
    for (int index = 0; index < wordCount; ++index) {
        if (index > 0 && separator) {
            out.Append(separator);
        }
        number.Sprintf(numberFormat.ToChar(), words[index]);
        out.Append(number);
    }
}

void* JBMemSet(void* buffer, uint32_t value, uint32_t count)
{
    return std::memset(buffer, static_cast<int>(value & 0xFF), count);
}

void JBFillShorts(uint16_t* buffer, uint16_t value, uint32_t count)
{
    if (count <= 32) {
        for (uint32_t index = 0; index < count; ++index) {
            buffer[index] = value;
        }
        return;
    }
    uint16_t* cursor = buffer;
    uint32_t remaining = count;
    if ((reinterpret_cast<uintptr_t>(cursor) & 3) != 0) {
        *cursor++ = value;
        --remaining;
    }
    const uint32_t pair = static_cast<uint32_t>(value) | (static_cast<uint32_t>(value) << 16);
    for (; remaining >= 2; remaining -= 2, cursor += 2) {
        std::memcpy(cursor, &pair, sizeof(pair));
    }
    if (remaining != 0) {
        *cursor = value;
    }
}

uint32_t* JBFillWords(uint32_t* buffer, uint32_t value, uint32_t count)
{
    for (uint32_t index = 0; index < count; ++index) {
        buffer[index] = value;
    }
    return buffer + count;
}

uint32_t JBGetEnvironmentVariable(const char* name, char* buffer, uint32_t size)
{
    return GetEnvironmentVariableA(name, buffer, size);
}

bool JBSetEnvironmentVariable(const char*, const char*)
{
    // The Win32 layer keeps no environment to change, so nothing can be set.
    return false;
}

namespace {

typedef HINSTANCE (*tShellExecute)(HWND window, LPCSTR operation, LPCSTR file, LPCSTR parameters,
                                   LPCSTR directory, INT show);

// The shell's open function, looked up once by name in the system shell
// library; null when the platform exports none.
tShellExecute ShellOpenFunction()
{
    static const tShellExecute function = [] {
        const HMODULE shell = LoadLibraryA("shell32.dll");
        const FARPROC found = shell ? GetProcAddress(shell, "ShellExecuteA") : nullptr;
        // Through the generic function type: the export has its own signature.
        return reinterpret_cast<tShellExecute>(reinterpret_cast<void (*)()>(found));
    }();
    return function;
}

} // namespace

bool JBOpenURL(const char* url)
{
    const tShellExecute shellExecute = ShellOpenFunction();
    if (!shellExecute) {
        return false;
    }
    cJBString target(url);
    if (target.BeginsWith("http://", 7, true)) {
        target.Insert(0, "url:", 4);
    }
    const HINSTANCE result = shellExecute(nullptr, "open", target.ToChar(), nullptr, nullptr, 1);
    return reinterpret_cast<intptr_t>(result) > 32;
}

uint32_t JBGetProgramPath(cIYXString& out)
{
    // No installation record exists yet on this platform, so there is no
    // path to answer.
    out.FromChar("");
    return 0;
}

uint32_t JBGetProgramPath(char* buffer, uint32_t size)
{
    cJBString path;
    const uint32_t length = JBGetProgramPath(path);
    if (length >= size) {
        return 0;
    }
    std::memcpy(buffer, path.Data(), length);
    buffer[length] = '\0';
    return length;
}
