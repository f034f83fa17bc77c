#pragma once

// The string interface and the base library's reference-counted 8-bit string.
//
// Positions and lengths are byte counts; 0xFFFFFFFF means "not found" for
// searches and "up to the end" for lengths. Case-insensitive always means
// ASCII lower-casing byte by byte. Positions past the end given to Insert,
// Replace, Erase and the substring constructor throw std::out_of_range and
// leave the string unchanged.

#include "YXFrame/Dranny/Base/JBRefCount.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

constexpr uint32_t kIID_cIYXString = 0x089b7dc8;

#if defined(__GNUC__)
#define JB_PRINTF_FORMAT(formatIndex, firstArgument) \
    __attribute__((format(printf, formatIndex, firstArgument)))
#else
#define JB_PRINTF_FORMAT(formatIndex, firstArgument)
#endif

class cIYXString : public cIYXUnknown {
public:
    static constexpr uint32_t kNotFound = 0xFFFFFFFF;
    static constexpr uint32_t kToEnd = 0xFFFFFFFF;

    // Replaces the text with the C string; null makes it empty.
    virtual void FromChar(const char* text) = 0;
    // Replaces the text with length bytes; a null buffer makes it empty.
    virtual void FromChar(const char* buffer, uint32_t length) = 0;
    // The characters, always NUL-terminated.
    virtual const char* ToChar() const = 0;
    virtual const char* Data() const = 0;
    virtual uint32_t Strlen() const = 0;
    virtual bool IsEmpty() const = 0;

    virtual bool IsEqual(const cIYXString& other, bool caseSensitive) const = 0;
    virtual bool IsEqual(const cIYXString* other, bool caseSensitive) const = 0;
    virtual bool IsEqual(const char* text, bool caseSensitive) const = 0;
    // A length of 0xFFFFFFFF takes the C string's length.
    virtual bool IsEqual(const char* text, uint32_t length, bool caseSensitive) const = 0;

    // Compares the common prefix; when it matches, the shorter text sorts
    // first (the answer is the length difference).
    virtual int32_t CompareTo(const cIYXString& other, bool caseSensitive) const = 0;
    virtual int32_t CompareTo(const char* text, bool caseSensitive) const = 0;
    virtual int32_t CompareTo(const char* text, uint32_t length, bool caseSensitive) const = 0;

    virtual cIYXString& operator=(const cIYXString& other) = 0;
    virtual void Copy(const cIYXString& other) = 0;
    // Truncates, or extends with NUL bytes.
    virtual void Resize(uint32_t length) = 0;

    virtual cIYXString& Append(const char* text) = 0;
    virtual cIYXString& Append(const char* buffer, uint32_t length) = 0;
    virtual cIYXString& Append(const cIYXString& other) = 0;
    virtual cIYXString& Insert(uint32_t position, const char* buffer, uint32_t length) = 0;
    virtual cIYXString& Insert(uint32_t position, const cIYXString& other) = 0;
    // Removes count bytes at position (fewer when the text ends first) and
    // inserts the whole C string there.
    virtual cIYXString& Replace(uint32_t position, const char* text, uint32_t count) = 0;
    // Removes the other's length in bytes at position and inserts the other.
    virtual cIYXString& Replace(uint32_t position, const cIYXString& other) = 0;
    virtual cIYXString& Erase(uint32_t position, uint32_t count) = 0;

    // First occurrence at or after start.
    virtual uint32_t Find(const char* text, uint32_t start, bool caseSensitive) const = 0;
    virtual uint32_t Find(const cIYXString& other, uint32_t start, bool caseSensitive) const = 0;
    // Last occurrence beginning at or before start (0xFFFFFFFF: anywhere).
    virtual uint32_t RFind(const char* text, uint32_t start, bool caseSensitive) const = 0;
    virtual uint32_t RFind(const cIYXString& other, uint32_t start, bool caseSensitive) const = 0;

    JB_PRINTF_FORMAT(2, 3) virtual cIYXString& Sprintf(const char* format, ...) = 0;

protected:
    cIYXString() = default;
    cIYXString(const cIYXString&) = default;
    ~cIYXString() = default;
};

JB_INTERFACE_ID(cIYXString);

// The reference-counted string. Usable on the stack, as a member or on the
// heap behind an interface pointer; the count starts at 0 and is not atomic,
// so one string is used by one thread at a time.
class cJBString : public cJBUnknownT<cJBCountPlain, cIYXString> {
public:
    cJBString();
    cJBString(const char* text);
    cJBString(const char* buffer, uint32_t length);
    // The bytes from start on, at most length of them.
    cJBString(const cJBString& other, uint32_t start, uint32_t length);
    cJBString(const cJBString& other);
    cJBString(const cIYXString& other);
    cJBString(const std::string& text);
    // count copies of the character.
    cJBString(char character, uint32_t count);

    // Copies text, never the count.
    cJBString& operator=(const cJBString& other);
    cJBString& operator=(const char* text);
    cJBString& operator+=(const char* text);

    void FromChar(const char* text) override;
    void FromChar(const char* buffer, uint32_t length) override;
    const char* ToChar() const override;
    const char* Data() const override;
    uint32_t Strlen() const override;
    bool IsEmpty() const override;

    bool IsEqual(const cIYXString& other, bool caseSensitive) const override;
    bool IsEqual(const cIYXString* other, bool caseSensitive) const override;
    bool IsEqual(const char* text, bool caseSensitive) const override;
    bool IsEqual(const char* text, uint32_t length, bool caseSensitive) const override;

    int32_t CompareTo(const cIYXString& other, bool caseSensitive) const override;
    int32_t CompareTo(const char* text, bool caseSensitive) const override;
    int32_t CompareTo(const char* text, uint32_t length, bool caseSensitive) const override;

    cIYXString& operator=(const cIYXString& other) override;
    void Copy(const cIYXString& other) override;
    void Resize(uint32_t length) override;

    cIYXString& Append(const char* text) override;
    cIYXString& Append(const char* buffer, uint32_t length) override;
    cIYXString& Append(const cIYXString& other) override;
    cIYXString& Insert(uint32_t position, const char* buffer, uint32_t length) override;
    cIYXString& Insert(uint32_t position, const cIYXString& other) override;
    cIYXString& Replace(uint32_t position, const char* text, uint32_t count) override;
    cIYXString& Replace(uint32_t position, const cIYXString& other) override;
    cIYXString& Erase(uint32_t position, uint32_t count) override;

    uint32_t Find(const char* text, uint32_t start, bool caseSensitive) const override;
    uint32_t Find(const cIYXString& other, uint32_t start, bool caseSensitive) const override;
    uint32_t RFind(const char* text, uint32_t start, bool caseSensitive) const override;
    uint32_t RFind(const cIYXString& other, uint32_t start, bool caseSensitive) const override;

    JB_PRINTF_FORMAT(2, 3) cIYXString& Sprintf(const char* format, ...) override;
    // Replaces the text with the formatted output.
    virtual void SprintfVaList(const char* format, va_list arguments);

    virtual ~cJBString();

    // Blanks (0x20) and tabs only.
    void TrimLeft();
    void TrimRight();
    void Trim();
    // Converted as a C string: text after an embedded NUL byte is lost.
    void MakeLower();
    void MakeUpper();

    uint32_t Count(char character) const;
    bool BeginsWith(const char* buffer, uint32_t length, bool caseSensitive) const;
    bool BeginsWith(const cIYXString& other, bool caseSensitive) const;
    bool EndsWith(const char* buffer, uint32_t length, bool caseSensitive) const;
    bool EndsWith(const cIYXString& other, bool caseSensitive) const;

    cJBString Left(uint32_t count) const;
    cJBString Right(uint32_t count) const;
    cJBString Mid(uint32_t start, uint32_t count) const;

    // Takes the text before the separator off the front, together with the
    // separator. An absent separator answers "" and changes nothing; a null
    // or empty separator answers the whole text and changes nothing.
    cJBString SplitOff(const char* separator);
    // Erases up to and including the first occurrence of the character; when
    // there is none, empties the string and answers false.
    bool SkipPast(char character);
    // Moves the text before the first separator into token and drops it with
    // the separator; without a separator token takes the rest (false).
    bool NextToken(char separator, cJBString& token);
    // As NextToken, skipping runs of separators; false, token untouched, when
    // nothing but separators is left.
    bool NextNonEmptyToken(char separator, cJBString& token);

    // One 16-bit unit per byte, sign-extended (0xE9 gives 0xFFE9).
    void ToWide(std::u16string& out) const;
    // One byte per unit: units up to 0x7F as they are, any other as "?".
    void FromWide(const std::u16string& in);

private:
    std::string mText;
};

// Copies the text between a cJBString and a standard-library string.
void JBStringToStd(const cJBString& from, std::string& to);
void JBStringFromStd(const std::string& from, cJBString& to);

// Byte-for-byte comparison of the texts.
bool operator==(const cJBString& a, const cJBString& b);

namespace std {
template <>
struct hash<cJBString> {
    size_t operator()(const cJBString& text) const
    {
        return hash<string_view>()(string_view(text.Data(), text.Strlen()));
    }
};
} // namespace std
