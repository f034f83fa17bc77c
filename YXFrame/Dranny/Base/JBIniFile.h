#pragma once

// Settings files of sections and key = value lines.
//
// The format, as read and written:
// - 8-bit text; a line ends at '\r' or '\n', and any run of them counts as
//   one line end. A NUL byte in a line reads as a blank.
// - Leading blanks and tabs are ignored. Empty lines and lines that begin
//   with ';' are comments.
// - "[name]" is a section header: the name is the text up to the first ']',
//   which must not be empty; anything after the ']' is ignored.
// - Any other line is a key line: the key is the text before the first '='
//   without trailing blanks and tabs, the value the text after it without
//   blanks and tabs at either end. A line without '=' has an empty key.
// - Section names and keys compare without case; of two headers with the
//   same name the first wins. Quotes are part of a value.
//
// A change rewrites the whole file through a temporary file beside it, so a
// write that fails leaves the old file as it was.

#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Dranny/Base/JBString.h"

#include <cstdint>
#include <map>
#include <string>

namespace nPlatform {
class Clock;
}

// Puts the bytes in place of the file at the path, or creates it, through a
// new file beside it that is flushed to the disk and then takes the file's
// name. False on any failure, which leaves the old file as it was.
bool JBReplaceFileContents(const cJBString& path, const std::string& bytes);

class cJBIniFile {
public:
    // Called once per key line (EnumSection) or section (EnumSections; the
    // second text is then empty).
    typedef void (*tEnumCallback)(const cJBString& first, const cJBString& second, void* user);

    // How long a lock is tried for a file that exists but can't be opened,
    // and the pause between tries.
    static constexpr uint32_t kLockTimeoutMs = 3000;
    static constexpr uint32_t kLockRetryMicroseconds = 250000;

    // An own file object with a 4096-byte read buffer and no path.
    cJBIniFile();
    // The path becomes the own file object's path too.
    explicit cJBIniFile(const cIYXString& path);
    // Uses the file object with a reference added; null makes an own one.
    explicit cJBIniFile(cIYXFile* file);
    cJBIniFile(const cJBIniFile&) = delete;
    cJBIniFile& operator=(const cJBIniFile&) = delete;

    // Closes an open file and releases the file object.
    virtual ~cJBIniFile();

    virtual const cJBString& GetPath() const;
    // Closes first when loaded. An empty path means the file object's own.
    virtual void SetPath(const cJBString& path);
    virtual cIYXFile* GetFile();
    // Closes and takes the file object; null makes an own one with the
    // current path. True.
    virtual bool SetFile(cIYXFile* file);
    // Closes the file and forgets the sections. True.
    virtual bool Close();

    // False, out untouched, when the file can't be read or the section or
    // key is missing.
    virtual bool GetValue(const cJBString& section, const cJBString& key, cJBString& out);
    // True when the value is there and reads as a decimal integer.
    virtual bool GetValueLong(const cJBString& section, const cJBString& key, int32_t* out);
    // The value decoded from hexadecimal into a new buffer that the caller
    // releases with free(); answers its length. A decoding error (a
    // character that is no hex digit, or an odd number of digits) frees it,
    // sets out to null and answers 0. A missing value answers 0 and leaves
    // out untouched.
    virtual uint32_t GetBinary(const cJBString& section, const cJBString& key, void** out);
    // At most 2 × size hex digits decoded into buffer; 0 on a decoding error.
    virtual uint32_t GetBinary(const cJBString& section, const cJBString& key, void* buffer, uint32_t size);
    // Replaces the key's line, or adds one at the end of the section, or
    // adds the section at the end of the file, or creates the file. False
    // for an empty section or key, when the file can't be locked, or when
    // writing fails.
    virtual bool SetValue(const cJBString& section, const cJBString& key, const cJBString& value);
    virtual bool SetValueInt(const cJBString& section, const cJBString& key, int32_t value);
    // Two upper-case hex digits a byte, high digit first.
    virtual bool SetBinary(const cJBString& section, const cJBString& key, const void* buffer, uint32_t size);
    // Calls back, in file order, every key line of the section whose key and
    // value are both non-empty. True when the section's header was read.
    virtual bool EnumSection(const cJBString& section, tEnumCallback callback, void* user);
    // Calls back every section in the order of the lower-cased names, with
    // the name as written.
    virtual bool EnumSections(tEnumCallback callback, void* user);
    virtual bool HasSection(const cIYXString& name);
    // With false, every operation ends with the file closed; a change to
    // false closes at once. True.
    virtual bool SetKeepLoaded(bool keepLoaded);
    // Scans the file for section headers, opening it when it is closed.
    virtual bool Load(bool exclusive);
    // The next line from the file's position; the position ends at the start
    // of the next non-empty line. False only when nothing was left.
    virtual bool ReadLine(cJBString& out);
    // Opens the file for shared reading or exclusive writing (creating it).
    // A file that exists but can't be opened is tried again every 250 ms for
    // three seconds.
    virtual bool Lock(bool exclusive);
    // The clock Lock waits on between tries; null is the process clock. A
    // test's clock must outlive the object.
    void SetClock(nPlatform::Clock* clock);

protected:
    // Closes the file unless it is to stay loaded.
    void CloseUnlessKeptLoaded();
    // Positions the file on the first line after the section's header;
    // false when the file can't be loaded or the section is missing.
    bool SeekToSection(const cJBString& section);

private:
    void UseOwnFile();
    bool RewriteWith(const cJBString& section, const cJBString& key, const cJBString& value);

    cJBString mPath;
    bool mKeepLoaded = true;
    bool mLoaded = false;
    // Lower-cased section name -> file position of its header line.
    std::map<std::string, uint32_t> mSections;
    // Lower-cased section name -> the name as written.
    std::map<std::string, cJBString> mSectionNames;
    cIYXFile* mFile = nullptr;
    // True while open for exclusive writing, false while open for reading.
    bool mLockMode = false;
    nPlatform::Clock* mClock = nullptr;
};
