#include "YXFrame/Dranny/Base/JBTextStream.h"

#include "YXFrame/Dranny/Base/JBCodePage.h"
#include "mac/include/Win32Files.h"
#include "mac/include/Win32System.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <locale>
#include <string>

namespace {

// Bytes of a hex dump line.
constexpr uint32_t kHexDumpLineBytes = 25;

// A 64-bit number read as text takes at most this many characters, its
// sign included.
constexpr int kNumberTextLimit = 21;

template <class... tArguments>
bool WriteFormatted(cIYXOStream& stream, const char* format, tArguments... arguments)
{
    char text[64];
    std::snprintf(text, sizeof(text), format, arguments...);
    return stream.SetString(text);
}

// The host path of a game path: converted from the program's text, folder
// tokens expanded, separators turned, and found without regard to case.
std::string HostPath(const cJBString& path)
{
    cJBString converted;
    JBConvertFromUTF8(path, converted, kJBCodePageSystem);
    std::string hostPath;
    if (!TranslatePath(converted.ToChar(), hostPath)) {
        return std::string();
    }
    return MatchPathCase(hostPath);
}

bool IsDigit(int character)
{
    return character >= '0' && character <= '9';
}

} // namespace

// ---- cJBTextOStream ------------------------------------------------------------

cJBTextOStream::cJBTextOStream() : cJBOStream(true) {}

bool cJBTextOStream::SetSint8(int8_t value)
{
    return WriteFormatted(*this, "%d", static_cast<int>(value));
}

bool cJBTextOStream::SetUint8(uint8_t value)
{
    return WriteFormatted(*this, "%u", static_cast<unsigned>(value));
}

bool cJBTextOStream::SetSint16(int16_t value)
{
    return WriteFormatted(*this, "%d", static_cast<int>(value));
}

bool cJBTextOStream::SetUint16(uint16_t value)
{
    return WriteFormatted(*this, "%u", static_cast<unsigned>(value));
}

bool cJBTextOStream::SetSint32(int32_t value)
{
    return WriteFormatted(*this, "%d", value);
}

bool cJBTextOStream::SetUint32(uint32_t value)
{
    return WriteFormatted(*this, "%u", value);
}

bool cJBTextOStream::SetSint64(int64_t value)
{
    return WriteFormatted(*this, "%" PRId64, value);
}

bool cJBTextOStream::SetUint64(uint64_t value)
{
    return WriteFormatted(*this, "%" PRIu64, value);
}

bool cJBTextOStream::SetFloat32(float value)
{
    return WriteFormatted(*this, "%g", static_cast<double>(value));
}

bool cJBTextOStream::SetFloat64(double value)
{
    // Narrowed first, so 0.1 reads "0.1" like its single-precision twin.
    return WriteFormatted(*this, "%g", static_cast<double>(static_cast<float>(value)));
}

bool cJBTextOStream::SetYXString(const cIYXString& text)
{
    return SetString(text.ToChar());
}

bool cJBTextOStream::SetVoid(const void* buffer, uint32_t size)
{
    if (!SetString("\nHEXDUMP:\n")) {
        return false;
    }
    const uint8_t* const bytes = static_cast<const uint8_t*>(buffer);
    for (uint32_t index = 0; index < size; ++index) {
        if (!WriteFormatted(*this, "%02x ", static_cast<unsigned>(bytes[index]))) {
            return false;
        }
        if ((index + 1) % kHexDumpLineBytes == 0 && !SetString("\n")) {
            return false;
        }
    }
    return SetString("\n");
}

bool cJBTextOStream::HasError() const
{
    return true;
}

// ---- cJBTextODSStream --------------------------------------------------------------

cJBTextODSStream::cJBTextODSStream() = default;

bool cJBTextODSStream::Flush()
{
    return true;
}

bool cJBTextODSStream::SetString(const char* text)
{
    OutputDebugStringA(text);
    return true;
}

// ---- cJBOFStream ---------------------------------------------------------------------

cJBOFStream::cJBOFStream(const char* path, bool binary, bool littleEndian, bool flushEachWrite, bool append)
    : mBinary(binary), mFlushEachWrite(flushEachWrite)
{
    SetLittleEndian(littleEndian);
    if (path) {
        Open(cJBString(path), append);
    }
}

cJBOFStream::cJBOFStream(const cJBString& path, bool binary, bool littleEndian, bool flushEachWrite, bool append)
    : mBinary(binary), mFlushEachWrite(flushEachWrite)
{
    SetLittleEndian(littleEndian);
    Open(path, append);
}

cJBOFStream::~cJBOFStream() = default;

void cJBOFStream::Open(const cJBString& path, bool append)
{
    const std::string hostPath = HostPath(path);
    if (hostPath.empty()) {
        return;
    }
    std::ios_base::openmode mode = std::ios_base::out | (append ? std::ios_base::app : std::ios_base::trunc);
    if (mBinary) {
        mode |= std::ios_base::binary;
    }
    mFile = std::make_unique<std::ofstream>();
    mFile->imbue(std::locale::classic());
    mFile->open(hostPath, mode);
}

bool cJBOFStream::Healthy() const
{
    return mFile && !mFile->fail();
}

bool cJBOFStream::Flush()
{
    if (mFile) {
        mFile->flush();
    }
    return Healthy();
}

bool cJBOFStream::SetSint8(int8_t value)
{
    return mBinary ? cJBOStream::SetSint8(value) : cJBTextOStream::SetSint8(value);
}

bool cJBOFStream::SetUint8(uint8_t value)
{
    return mBinary ? cJBOStream::SetUint8(value) : cJBTextOStream::SetUint8(value);
}

bool cJBOFStream::SetSint16(int16_t value)
{
    return mBinary ? cJBOStream::SetSint16(value) : cJBTextOStream::SetSint16(value);
}

bool cJBOFStream::SetUint16(uint16_t value)
{
    return mBinary ? cJBOStream::SetUint16(value) : cJBTextOStream::SetUint16(value);
}

bool cJBOFStream::SetSint32(int32_t value)
{
    return mBinary ? cJBOStream::SetSint32(value) : cJBTextOStream::SetSint32(value);
}

bool cJBOFStream::SetUint32(uint32_t value)
{
    return mBinary ? cJBOStream::SetUint32(value) : cJBTextOStream::SetUint32(value);
}

bool cJBOFStream::SetSint64(int64_t value)
{
    return mBinary ? cJBOStream::SetSint64(value) : cJBTextOStream::SetSint64(value);
}

bool cJBOFStream::SetUint64(uint64_t value)
{
    return mBinary ? cJBOStream::SetUint64(value) : cJBTextOStream::SetUint64(value);
}

bool cJBOFStream::SetFloat32(float value)
{
    return mBinary ? cJBOStream::SetFloat32(value) : cJBTextOStream::SetFloat32(value);
}

bool cJBOFStream::SetFloat64(double value)
{
    return mBinary ? cJBOStream::SetFloat64(value) : cJBTextOStream::SetFloat64(value);
}

bool cJBOFStream::SetString(const char* text)
{
    const char* const characters = text ? text : "";
    bool written;
    if (mBinary) {
        written = SetVoid(characters, static_cast<uint32_t>(std::strlen(characters)));
    } else {
        if (mFile) {
            *mFile << characters;
        }
        written = Healthy();
    }
    if (mFlushEachWrite && mFile) {
        mFile->flush();
        written = Healthy();
    }
    return written;
}

bool cJBOFStream::SetYXString(const cIYXString& text)
{
    return mBinary ? cJBOStream::SetYXString(text) : cJBTextOStream::SetYXString(text);
}

bool cJBOFStream::SetVoid(const void* buffer, uint32_t size)
{
    if (mFile && size > 0) {
        mFile->write(static_cast<const char*>(buffer), static_cast<std::streamsize>(size));
    }
    return Healthy();
}

bool cJBOFStream::HasError() const
{
    return !Healthy();
}

// ---- cDebugStream ----------------------------------------------------------------------

cDebugStream::cDebugStream(const char* path, bool binary, bool littleEndian, bool flushEachWrite, bool append)
    : cJBOFStream(path, binary, littleEndian, flushEachWrite, append)
{
}

template <class tWrite>
bool cDebugStream::PassOn(tWrite write)
{
    const bool outer = !mInTypedWrite;
    mInTypedWrite = true;
    const bool result = write();
    if (outer) {
        mInTypedWrite = false;
    }
    return result;
}

void cDebugStream::AddToLine(const char* text)
{
    // Writes made inside another write (the text of a number, the bytes of
    // a binary value) are that write's own: its value is added once.
    if (mInTypedWrite) {
        return;
    }
    if (std::strcmp(text, "\n") == 0) {
        mCurrentLine.FromChar("");
    } else {
        mCurrentLine.Append(text);
    }
}

bool cDebugStream::SetSint8(int8_t value)
{
    const bool result = PassOn([&] { return cJBOFStream::SetSint8(value); });
    AddToLine(cJBString().Sprintf("%d", static_cast<int>(value)).ToChar());
    return result;
}

bool cDebugStream::SetUint8(uint8_t value)
{
    const bool result = PassOn([&] { return cJBOFStream::SetUint8(value); });
    AddToLine(cJBString().Sprintf("%u", static_cast<unsigned>(value)).ToChar());
    return result;
}

bool cDebugStream::SetSint16(int16_t value)
{
    const bool result = PassOn([&] { return cJBOFStream::SetSint16(value); });
    AddToLine(cJBString().Sprintf("%d", static_cast<int>(value)).ToChar());
    return result;
}

bool cDebugStream::SetUint16(uint16_t value)
{
    const bool result = PassOn([&] { return cJBOFStream::SetUint16(value); });
    AddToLine(cJBString().Sprintf("%u", static_cast<unsigned>(value)).ToChar());
    return result;
}

bool cDebugStream::SetSint32(int32_t value)
{
    const bool result = PassOn([&] { return cJBOFStream::SetSint32(value); });
    AddToLine(cJBString().Sprintf("%d", value).ToChar());
    return result;
}

bool cDebugStream::SetUint32(uint32_t value)
{
    const bool result = PassOn([&] { return cJBOFStream::SetUint32(value); });
    AddToLine(cJBString().Sprintf("%u", value).ToChar());
    return result;
}

bool cDebugStream::SetSint64(int64_t value)
{
    return PassOn([&] { return cJBOFStream::SetSint64(value); });
}

bool cDebugStream::SetUint64(uint64_t value)
{
    return PassOn([&] { return cJBOFStream::SetUint64(value); });
}

bool cDebugStream::SetFloat32(float value)
{
    const bool result = PassOn([&] { return cJBOFStream::SetFloat32(value); });
    AddToLine(cJBString().Sprintf("%f", static_cast<double>(value)).ToChar());
    return result;
}

bool cDebugStream::SetFloat64(double value)
{
    return PassOn([&] { return cJBOFStream::SetFloat64(value); });
}

bool cDebugStream::SetString(const char* text)
{
    const bool result = cJBOFStream::SetString(text);
    AddToLine(text ? text : "");
    return result;
}

bool cDebugStream::SetYXString(const cIYXString& text)
{
    const bool result = PassOn([&] { return cJBOFStream::SetYXString(text); });
    AddToLine(text.ToChar());
    return result;
}

// ---- cJBIFStream -------------------------------------------------------------------------

cJBIFStream::cJBIFStream(const cJBString& path, bool binary, bool littleEndian)
    : cJBIStream(littleEndian), mBinary(binary)
{
    mFile = std::make_unique<std::ifstream>();
    mFile->imbue(std::locale::classic());
    // Formatted reads never pass over leading blanks.
    mFile->unsetf(std::ios_base::skipws);
    const std::string hostPath = HostPath(path);
    if (hostPath.empty()) {
        mFile->setstate(std::ios_base::failbit);
        return;
    }
    mFile->open(hostPath, binary ? std::ios_base::in | std::ios_base::binary : std::ios_base::in);
}

cJBIFStream::~cJBIFStream() = default;

bool cJBIFStream::Healthy() const
{
    return !mFile->fail();
}

bool cJBIFStream::Skip(uint32_t count)
{
    mFile->ignore(static_cast<std::streamsize>(count));
    return Healthy();
}

template <class tNumber>
bool cJBIFStream::Extract(tNumber& value)
{
    *mFile >> value;
    return Healthy();
}

bool cJBIFStream::GetSint8(int8_t& value)
{
    if (mBinary) {
        return cJBIStream::GetSint8(value);
    }
    const int character = mFile->get();
    if (Healthy()) {
        value = static_cast<int8_t>(character);
    }
    return Healthy();
}

bool cJBIFStream::GetUint8(uint8_t& value)
{
    if (mBinary) {
        return cJBIStream::GetUint8(value);
    }
    const int character = mFile->get();
    if (Healthy()) {
        value = static_cast<uint8_t>(character);
    }
    return Healthy();
}

bool cJBIFStream::GetSint16(int16_t& value)
{
    return mBinary ? cJBIStream::GetSint16(value) : Extract(value);
}

bool cJBIFStream::GetUint16(uint16_t& value)
{
    return mBinary ? cJBIStream::GetUint16(value) : Extract(value);
}

bool cJBIFStream::GetSint32(int32_t& value)
{
    return mBinary ? cJBIStream::GetSint32(value) : Extract(value);
}

bool cJBIFStream::GetUint32(uint32_t& value)
{
    return mBinary ? cJBIStream::GetUint32(value) : Extract(value);
}

bool cJBIFStream::GetFloat32(float& value)
{
    return mBinary ? cJBIStream::GetFloat32(value) : Extract(value);
}

bool cJBIFStream::GetFloat64(double& value)
{
    return mBinary ? cJBIStream::GetFloat64(value) : Extract(value);
}

bool cJBIFStream::ReadNumberText(bool allowMinus, bool& negative, uint64_t& magnitude)
{
    negative = false;
    magnitude = 0;
    const int first = mFile->get();
    if (!Healthy()) {
        return false;
    }
    bool started = false;
    if (IsDigit(first)) {
        magnitude = static_cast<uint64_t>(first - '0');
        started = true;
    } else if (first == '+' || (allowMinus && first == '-')) {
        negative = (first == '-');
        started = true;
    }
    if (!started) {
        // A character that cannot start a number gives an empty one: 0.
        return true;
    }
    // The digits that follow, and nothing after them: the character that
    // ends the number stays for the next read.
    for (int taken = 1; taken < kNumberTextLimit; ++taken) {
        const int next = mFile->peek();
        if (!IsDigit(next)) {
            break;
        }
        mFile->get();
        magnitude = magnitude * 10 + static_cast<uint64_t>(next - '0');
    }
    // Meeting the end of the file after the digits sets only the end flag:
    // the number itself was read.
    return Healthy();
}

bool cJBIFStream::GetSint64(int64_t& value)
{
    if (mBinary) {
        return cJBIStream::GetSint64(value);
    }
    bool negative = false;
    uint64_t magnitude = 0;
    if (!ReadNumberText(true, negative, magnitude)) {
        return false;
    }
    value = static_cast<int64_t>(negative ? 0 - magnitude : magnitude);
    return true;
}

bool cJBIFStream::GetUint64(uint64_t& value)
{
    if (mBinary) {
        return cJBIStream::GetUint64(value);
    }
    bool negative = false;
    uint64_t magnitude = 0;
    if (!ReadNumberText(false, negative, magnitude)) {
        return false;
    }
    value = magnitude;
    return true;
}

bool cJBIFStream::GetString(char* buffer, uint32_t size)
{
    if (mBinary) {
        return cJBIStream::GetString(buffer, size);
    }
    if (size == 0) {
        return Healthy();
    }
    uint32_t length = 0;
    while (length + 1 < size) {
        const int character = mFile->get();
        if (!Healthy() || character == '\0') {
            break;
        }
        buffer[length++] = static_cast<char>(character);
    }
    buffer[length] = '\0';
    return Healthy();
}

bool cJBIFStream::GetYXString(cIYXString& text)
{
    if (mBinary) {
        return cJBIStream::GetYXString(text);
    }
    std::string characters;
    for (;;) {
        const int character = mFile->get();
        if (!Healthy() || character == '\0') {
            break;
        }
        characters.push_back(static_cast<char>(character));
    }
    text.FromChar(characters.data(), static_cast<uint32_t>(characters.size()));
    return Healthy();
}

bool cJBIFStream::GetVoid(void* buffer, uint32_t size)
{
    mFile->read(static_cast<char*>(buffer), static_cast<std::streamsize>(size));
    return Healthy();
}

bool cJBIFStream::HasError() const
{
    return !Healthy();
}
