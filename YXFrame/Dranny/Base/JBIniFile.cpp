#include "YXFrame/Dranny/Base/JBIniFile.h"

#include "YXFrame/Dranny/Base/JBStopwatch.h"
#include "YXFrame/Dranny/Base/JBTextInternal.h"
// The platform's clock, not a Win32 call: it is the one clock interface a
// test can replace with its own.
#include "platform/PlatformClock.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kReadBufferSize = 4096;
// ReadLine reads this many bytes at a time.
constexpr uint32_t kLineChunk = 40;
const char* const kLineEnd = "\r\n";

bool IsBlank(char character)
{
    return character == ' ' || character == '\t';
}

bool IsLineBreak(char character)
{
    return character == '\r' || character == '\n';
}

using nJBText::Lowered;

// What one line of the file is.
struct ParsedLine {
    enum Kind { kIgnored, kHeader, kBadHeader, kKey };
    Kind kind = kIgnored;
    // The section name of a header.
    std::string name;
    std::string key;
    std::string value;
};

ParsedLine ParseLine(const std::string& line)
{
    ParsedLine parsed;
    size_t start = 0;
    while (start < line.size() && IsBlank(line[start])) {
        ++start;
    }
    if (start == line.size() || line[start] == ';') {
        return parsed;
    }
    if (line[start] == '[') {
        const size_t close = line.find(']', start + 1);
        if (close != std::string::npos && close >= start + 2) {
            parsed.kind = ParsedLine::kHeader;
            parsed.name = line.substr(start + 1, close - start - 1);
        } else {
            // Neither a header nor a key line, but it still ends a section.
            parsed.kind = ParsedLine::kBadHeader;
        }
        return parsed;
    }
    parsed.kind = ParsedLine::kKey;
    const size_t equals = line.find('=', start);
    std::string key;
    std::string value;
    if (equals == std::string::npos) {
        value = line.substr(start);
    } else {
        key = line.substr(start, equals - start);
        value = line.substr(equals + 1);
    }
    while (!key.empty() && IsBlank(key.back())) {
        key.pop_back();
    }
    size_t valueStart = 0;
    while (valueStart < value.size() && IsBlank(value[valueStart])) {
        ++valueStart;
    }
    size_t valueEnd = value.size();
    while (valueEnd > valueStart && IsBlank(value[valueEnd - 1])) {
        --valueEnd;
    }
    parsed.key = key;
    parsed.value = value.substr(valueStart, valueEnd - valueStart);
    return parsed;
}

std::string KeyLine(const cJBString& key, const cJBString& value)
{
    return std::string(key.Data(), key.Strlen()) + " = " + std::string(value.Data(), value.Strlen()) + kLineEnd;
}

std::string HeaderLine(const cJBString& section)
{
    return "[" + std::string(section.Data(), section.Strlen()) + "]" + kLineEnd;
}

int HexDigit(char character)
{
    if (character >= '0' && character <= '9') {
        return character - '0';
    }
    if (character >= 'a' && character <= 'f') {
        return character - 'a' + 10;
    }
    if (character >= 'A' && character <= 'F') {
        return character - 'A' + 10;
    }
    return -1;
}

// Decodes digitCount hex digits, two a byte, into (digitCount + 1) / 2
// bytes. An odd count pairs the last digit with nothing, which is no digit:
// like any other non-digit it counts as 0 and fails the decoding.
bool DecodeHex(const char* digits, uint32_t digitCount, uint8_t* bytes)
{
    bool valid = true;
    for (uint32_t index = 0; index < digitCount; index += 2) {
        const int high = HexDigit(digits[index]);
        const int low = index + 1 < digitCount ? HexDigit(digits[index + 1]) : -1;
        valid = valid && high >= 0 && low >= 0;
        bytes[index / 2] = static_cast<uint8_t>(((high < 0 ? 0 : high) << 4) | (low < 0 ? 0 : low));
    }
    return valid;
}

// A name beside the path that no file has yet: the path with the suffix,
// then with the suffix and "_1", "_2" and so on.
cJBString FreeNameBeside(const cJBString& path, const char* suffix)
{
    cJBString candidate(path);
    candidate.Append(suffix);
    for (uint32_t attempt = 1; cJBFile::Exists(candidate); ++attempt) {
        candidate.Sprintf("%s%s_%u", path.ToChar(), suffix, attempt);
    }
    return candidate;
}

// Puts the bytes in place of the file at the path (or creates it) without
// ever leaving it half written: the bytes go to a new file beside it, which
// is flushed to the disk and then takes the old file's name. Any failure
// leaves the old file as it was.
bool ReplaceFileContents(const cJBString& path, const std::string& bytes)
{
    const cJBString temporary = FreeNameBeside(path, ".new");
    bool written = false;
    {
        cJBFile file(temporary);
        if (!file.Open(cIYXFile::kAccessWrite, cIYXFile::kCreateNew, 0)) {
            return false;
        }
        written = file.Write(bytes.data(), static_cast<uint32_t>(bytes.size())) && file.Flush() && file.Commit();
        written = file.Close() && written;
    }
    if (!written) {
        cJBFile::Remove(temporary);
        return false;
    }
    if (!cJBFile::Exists(path)) {
        if (cJBFile::Move(temporary, path)) {
            return true;
        }
        cJBFile::Remove(temporary);
        return false;
    }
    // A rename never replaces a file here, so the old one steps aside first
    // and is put back when the new one can't take its place.
    const cJBString previous = FreeNameBeside(path, ".old");
    if (!cJBFile::Move(path, previous)) {
        cJBFile::Remove(temporary);
        return false;
    }
    if (!cJBFile::Move(temporary, path)) {
        cJBFile::Move(previous, path);
        cJBFile::Remove(temporary);
        return false;
    }
    cJBFile::Remove(previous);
    return true;
}

// Where the next line after the one starting at start begins: past the
// line's text and the run of line breaks after it (blank lines included).
size_t NextLineStart(const std::string& text, size_t start)
{
    size_t position = start;
    while (position < text.size() && !IsLineBreak(text[position])) {
        ++position;
    }
    while (position < text.size() && IsLineBreak(text[position])) {
        ++position;
    }
    return position;
}

// The line starting at start, NUL bytes read as blanks.
std::string LineAt(const std::string& text, size_t start)
{
    size_t end = start;
    while (end < text.size() && !IsLineBreak(text[end])) {
        ++end;
    }
    std::string line = text.substr(start, end - start);
    for (char& character : line) {
        if (character == '\0') {
            character = ' ';
        }
    }
    return line;
}

} // namespace

bool JBReplaceFileContents(const cJBString& path, const std::string& bytes)
{
    return ReplaceFileContents(path, bytes);
}

// ---- Construction and the file object ---------------------------------------------------

cJBIniFile::cJBIniFile()
{
    UseOwnFile();
}

cJBIniFile::cJBIniFile(const cIYXString& path) : mPath(path)
{
    UseOwnFile();
}

cJBIniFile::cJBIniFile(cIYXFile* file)
{
    if (file) {
        file->AddRef();
        mFile = file;
    } else {
        UseOwnFile();
    }
}

cJBIniFile::~cJBIniFile()
{
    if (mFile->IsOpen()) {
        mFile->Close();
    }
    mFile->Release();
}

void cJBIniFile::UseOwnFile()
{
    cJBFile* const file = new cJBFile(mPath);
    file->SetBuffering(kReadBufferSize, 0xFFFFFFFF);
    file->AddRef();
    mFile = file;
}

const cJBString& cJBIniFile::GetPath() const
{
    return mPath;
}

void cJBIniFile::SetPath(const cJBString& path)
{
    if (mLoaded) {
        Close();
    }
    mPath = path;
}

cIYXFile* cJBIniFile::GetFile()
{
    return mFile;
}

bool cJBIniFile::SetFile(cIYXFile* file)
{
    if (file == mFile) {
        return true;
    }
    Close();
    cIYXFile* const previous = mFile;
    if (file) {
        file->AddRef();
        mFile = file;
    } else {
        UseOwnFile();
    }
    previous->Release();
    return true;
}

bool cJBIniFile::Close()
{
    if (mFile->IsOpen()) {
        mFile->Close();
    }
    mSections.clear();
    mSectionNames.clear();
    mLoaded = false;
    return true;
}

void cJBIniFile::CloseUnlessKeptLoaded()
{
    if (!mKeepLoaded) {
        Close();
    }
}

bool cJBIniFile::SetKeepLoaded(bool keepLoaded)
{
    mKeepLoaded = keepLoaded;
    CloseUnlessKeptLoaded();
    return true;
}

// ---- Opening and scanning -------------------------------------------------------------------

bool cJBIniFile::Lock(bool exclusive)
{
    const uint32_t access = exclusive ? (cIYXFile::kAccessRead | cIYXFile::kAccessWrite) : cIYXFile::kAccessRead;
    const uint32_t creation = exclusive ? cIYXFile::kOpenAlways : cIYXFile::kOpenExisting;
    const uint32_t share = exclusive ? 0 : cIYXFile::kShareRead;

    if (mFile->IsOpen()) {
        uint32_t openAccess = 0;
        uint32_t openCreation = 0;
        uint32_t openShare = 0;
        if (mFile->GetOpenModes(openAccess, openCreation, openShare) && openAccess == access) {
            return true;
        }
        // Opening an open file changes nothing, so the other mode needs a
        // fresh open.
        mFile->Close();
    }

    // The deadline counts on the monotonic clock from the first attempt.
    nPlatform::Clock& clock = mClock ? *mClock : nPlatform::ProcessClock();
    cJBStopwatch waited(cJBStopwatch::kMilliseconds, &clock);
    waited.Start();
    while (!mFile->Open(access, creation, share)) {
        if (!mFile->Exists() || waited.GetElapsed() >= kLockTimeoutMs) {
            return false;
        }
        clock.SleepMicroseconds(kLockRetryMicroseconds);
    }
    mLockMode = exclusive;
    return true;
}

void cJBIniFile::SetClock(nPlatform::Clock* clock)
{
    mClock = clock;
}

bool cJBIniFile::ReadLine(cJBString& out)
{
    std::string line;
    bool readAnything = false;
    char chunk[kLineChunk];
    for (;;) {
        const uint32_t chunkStart = mFile->Position();
        uint32_t count = kLineChunk;
        // The count tells what came; the end of the file may answer false.
        mFile->ReadWithCount(chunk, count);
        if (count == 0) {
            break;
        }
        readAnything = true;
        uint32_t breakAt = 0;
        while (breakAt < count && !IsLineBreak(chunk[breakAt])) {
            ++breakAt;
        }
        line.append(chunk, breakAt);
        if (breakAt == count) {
            continue;
        }
        // Skip the run of line breaks, so the position ends on the first
        // byte of the next non-empty line.
        uint32_t nextLine = chunkStart + breakAt;
        mFile->SeekToPosition(nextLine);
        char byte = 0;
        uint32_t one = 1;
        while (mFile->ReadWithCount(&byte, one) && one == 1 && IsLineBreak(byte)) {
            ++nextLine;
            one = 1;
        }
        mFile->SeekToPosition(nextLine);
        break;
    }
    if (!readAnything) {
        return false;
    }
    for (char& character : line) {
        if (character == '\0') {
            character = ' ';
        }
    }
    out.FromChar(line.data(), static_cast<uint32_t>(line.size()));
    return true;
}

bool cJBIniFile::Load(bool exclusive)
{
    mSections.clear();
    mSectionNames.clear();
    mLoaded = false;
    if (!mFile->IsOpen()) {
        if (!mPath.IsEmpty()) {
            mFile->SetPath(mPath);
        }
        if (!Lock(exclusive)) {
            return false;
        }
    }
    mFile->SeekToBegin();
    cJBString line;
    for (;;) {
        const uint32_t lineStart = mFile->Position();
        if (!ReadLine(line)) {
            break;
        }
        const ParsedLine parsed = ParseLine(std::string(line.Data(), line.Strlen()));
        if (parsed.kind == ParsedLine::kHeader) {
            const std::string lowered = Lowered(parsed.name);
            if (mSections.count(lowered) == 0) {
                mSections[lowered] = lineStart;
                mSectionNames[lowered] = cJBString(parsed.name);
            }
        }
    }
    mLoaded = true;
    return true;
}

bool cJBIniFile::SeekToSection(const cJBString& section)
{
    if (!mLoaded && !Load(false)) {
        return false;
    }
    const auto found = mSections.find(Lowered(section));
    if (found == mSections.end() || found->second >= mFile->Length()) {
        return false;
    }
    cJBString header;
    return mFile->SeekToPosition(found->second) == found->second && ReadLine(header);
}

// ---- Reading ------------------------------------------------------------------------------

bool cJBIniFile::GetValue(const cJBString& section, const cJBString& key, cJBString& out)
{
    bool found = false;
    if (SeekToSection(section)) {
        const std::string wanted = Lowered(key);
        cJBString line;
        while (!found && ReadLine(line)) {
            const ParsedLine parsed = ParseLine(std::string(line.Data(), line.Strlen()));
            if (parsed.kind == ParsedLine::kHeader || parsed.kind == ParsedLine::kBadHeader) {
                break;
            }
            if (parsed.kind == ParsedLine::kKey && Lowered(parsed.key) == wanted) {
                out = cJBString(parsed.value);
                found = true;
            }
        }
    }
    CloseUnlessKeptLoaded();
    return found;
}

bool cJBIniFile::GetValueLong(const cJBString& section, const cJBString& key, int32_t* out)
{
    cJBString value;
    if (!GetValue(section, key, value)) {
        return false;
    }
    // Reads like "%d": blanks, a sign and decimal digits, anything after
    // them ignored.
    const char* const text = value.ToChar();
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(text, &end, 10);
    if (end == text) {
        return false;
    }
    if (out) {
        *out = static_cast<int32_t>(parsed < INT32_MIN ? INT32_MIN : (parsed > INT32_MAX ? INT32_MAX : parsed));
    }
    return true;
}

uint32_t cJBIniFile::GetBinary(const cJBString& section, const cJBString& key, void** out)
{
    cJBString value;
    if (!GetValue(section, key, value)) {
        return 0;
    }
    const uint32_t digitCount = value.Strlen();
    if (digitCount == 0) {
        if (out) {
            *out = nullptr;
        }
        return 0;
    }
    // One byte for every two digits, and one for a last odd digit.
    const uint32_t byteCount = (digitCount + 1) / 2;
    uint8_t* const bytes = static_cast<uint8_t*>(std::malloc(byteCount));
    if (!bytes || !DecodeHex(value.Data(), digitCount, bytes)) {
        std::free(bytes);
        if (out) {
            *out = nullptr;
        }
        return 0;
    }
    if (!out) {
        std::free(bytes);
        return byteCount;
    }
    *out = bytes;
    return byteCount;
}

uint32_t cJBIniFile::GetBinary(const cJBString& section, const cJBString& key, void* buffer, uint32_t size)
{
    cJBString value;
    if (!buffer || !GetValue(section, key, value)) {
        return 0;
    }
    const uint64_t room = static_cast<uint64_t>(size) * 2;
    const uint32_t digitCount = static_cast<uint32_t>(std::min<uint64_t>(value.Strlen(), room));
    if (!DecodeHex(value.Data(), digitCount, static_cast<uint8_t*>(buffer))) {
        return 0;
    }
    return (digitCount + 1) / 2;
}

bool cJBIniFile::EnumSection(const cJBString& section, tEnumCallback callback, void* user)
{
    std::vector<std::pair<cJBString, cJBString>> pairs;
    const bool found = SeekToSection(section);
    if (found) {
        cJBString line;
        while (ReadLine(line)) {
            const ParsedLine parsed = ParseLine(std::string(line.Data(), line.Strlen()));
            if (parsed.kind == ParsedLine::kHeader || parsed.kind == ParsedLine::kBadHeader) {
                break;
            }
            if (parsed.kind == ParsedLine::kKey && !parsed.key.empty() && !parsed.value.empty()) {
                pairs.emplace_back(cJBString(parsed.key), cJBString(parsed.value));
            }
        }
    }
    CloseUnlessKeptLoaded();
    // Called after reading, so a callback may use this object.
    if (callback) {
        for (const auto& pair : pairs) {
            callback(pair.first, pair.second, user);
        }
    }
    return found;
}

bool cJBIniFile::EnumSections(tEnumCallback callback, void* user)
{
    if (!mLoaded && !Load(false)) {
        CloseUnlessKeptLoaded();
        return false;
    }
    std::vector<cJBString> names;
    for (const auto& entry : mSectionNames) {
        names.push_back(entry.second);
    }
    CloseUnlessKeptLoaded();
    if (callback) {
        const cJBString nothing;
        for (const cJBString& name : names) {
            callback(name, nothing, user);
        }
    }
    return true;
}

bool cJBIniFile::HasSection(const cIYXString& name)
{
    bool found = false;
    if (mLoaded || Load(false)) {
        found = mSections.count(Lowered(name)) != 0;
    }
    CloseUnlessKeptLoaded();
    return found;
}

// ---- Writing -------------------------------------------------------------------------------

bool cJBIniFile::SetValue(const cJBString& section, const cJBString& key, const cJBString& value)
{
    if (section.IsEmpty() || key.IsEmpty()) {
        return false;
    }
    const bool written = RewriteWith(section, key, value);
    CloseUnlessKeptLoaded();
    return written;
}

bool cJBIniFile::RewriteWith(const cJBString& section, const cJBString& key, const cJBString& value)
{
    if (!mPath.IsEmpty()) {
        mFile->SetPath(mPath);
    }
    const cJBString path(mFile->GetPathString());
    if (path.IsEmpty()) {
        return false;
    }

    std::string text;
    if (cJBFile::Exists(path)) {
        if (!mLoaded && !Load(true)) {
            return false;
        }
        if (!mLockMode && !Lock(true)) {
            return false;
        }
        const uint32_t length = mFile->Length();
        if (length == cIYXFile::kNoPosition) {
            return false;
        }
        text.resize(length);
        if (mFile->SeekToBegin() != 0 || (length > 0 && !mFile->Read(&text[0], length))) {
            return false;
        }
    }

    const std::string keyLine = KeyLine(key, value);
    const auto found = mSections.find(Lowered(section));
    if (!text.empty() && found != mSections.end() && found->second < text.size()) {
        // Past the header, then line by line to the key, the next section or
        // the end of the file.
        const std::string wanted = Lowered(key);
        size_t lineStart = NextLineStart(text, found->second);
        for (;;) {
            if (lineStart >= text.size()) {
                if (!IsLineBreak(text.back())) {
                    text += kLineEnd;
                }
                text += keyLine;
                break;
            }
            const ParsedLine parsed = ParseLine(LineAt(text, lineStart));
            if (parsed.kind == ParsedLine::kHeader || parsed.kind == ParsedLine::kBadHeader) {
                text.insert(lineStart, keyLine);
                break;
            }
            const size_t nextStart = NextLineStart(text, lineStart);
            if (parsed.kind == ParsedLine::kKey && Lowered(parsed.key) == wanted) {
                // The old line goes together with the line breaks and blank
                // lines after it.
                text.replace(lineStart, nextStart - lineStart, keyLine);
                break;
            }
            lineStart = nextStart;
        }
    } else if (!text.empty() || cJBFile::Exists(path)) {
        text += !text.empty() && IsLineBreak(text.back()) ? "\r\n" : "\r\n\r\n";
        text += HeaderLine(section) + keyLine;
    } else {
        text = HeaderLine(section) + keyLine;
    }

    // The file is replaced, so the open handle and every section position
    // are stale now, whether or not the replacement worked.
    Close();
    if (!ReplaceFileContents(path, text)) {
        return false;
    }
    // A file kept loaded stays loaded: the new file is opened for writing,
    // as the write left the old one, and its sections scanned again, so
    // later reads find it open.
    if (mKeepLoaded) {
        Load(true);
    }
    return true;
}

bool cJBIniFile::SetValueInt(const cJBString& section, const cJBString& key, int32_t value)
{
    if (section.IsEmpty() || key.IsEmpty()) {
        return false;
    }
    cJBString text;
    text.Sprintf("%d", value);
    return SetValue(section, key, text);
}

bool cJBIniFile::SetBinary(const cJBString& section, const cJBString& key, const void* buffer, uint32_t size)
{
    if (section.IsEmpty() || key.IsEmpty() || (!buffer && size > 0)) {
        return false;
    }
    static const char kDigits[] = "0123456789ABCDEF";
    const uint8_t* const bytes = static_cast<const uint8_t*>(buffer);
    std::string digits;
    digits.reserve(static_cast<size_t>(size) * 2);
    for (uint32_t index = 0; index < size; ++index) {
        digits += kDigits[bytes[index] >> 4];
        digits += kDigits[bytes[index] & 0x0F];
    }
    return SetValue(section, key, cJBString(digits));
}
