#pragma once

// The concrete streams over text and over files: a text output stream that
// turns every typed write into text, one that sends that text to the
// debugger output, file output and input streams that work either as text
// or in the binary stream encodings, and the mood debug stream, a file
// stream that also keeps the line being written.

#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Dranny/Base/JBString.h"

#include <cstdint>
#include <fstream>
#include <memory>

// Text output: each typed write formats its value and passes the text to
// SetString, answering SetString's result. Integers are written with "%d"
// or "%u", 64-bit integers with "%lld" or "%llu", floats with "%g" (doubles
// first narrowed to single precision). Raw bytes become a hex dump:
// "\nHEXDUMP:\n", then "%02x " per byte with a line end after every 25th
// byte, then a final "\n".
class cJBTextOStream : public cJBOStream {
public:
    cJBTextOStream();

    bool SetSint8(int8_t value) override;
    bool SetUint8(uint8_t value) override;
    bool SetSint16(int16_t value) override;
    bool SetUint16(uint16_t value) override;
    bool SetSint32(int32_t value) override;
    bool SetUint32(uint32_t value) override;
    bool SetSint64(int64_t value) override;
    bool SetUint64(uint64_t value) override;
    bool SetFloat32(float value) override;
    bool SetFloat64(double value) override;
    bool SetYXString(const cIYXString& text) override;
    // The hex dump; the first text write that fails ends it with false.
    bool SetVoid(const void* buffer, uint32_t size) override;
    // A plain text stream always answers true.
    bool HasError() const override;
};

// Text output to the debugger. Every write succeeds; on this platform the
// text goes nowhere.
class cJBTextODSStream : public cJBTextOStream {
public:
    cJBTextODSStream();

    bool Flush() override;
    bool SetString(const char* text) override;
};

// Output to a file, as text or, in binary mode, in the binary stream
// encodings. The path is a game path (Windows form, folder tokens allowed).
// Opening does not report failure: HasError shows it, and every write then
// answers false.
class cJBOFStream : public cJBTextOStream {
public:
    // append keeps an existing file's contents and writes after them;
    // otherwise the file starts empty. flushEachWrite flushes after every
    // text write.
    cJBOFStream(const char* path, bool binary = false, bool littleEndian = true, bool flushEachWrite = false,
                bool append = false);
    cJBOFStream(const cJBString& path, bool binary = false, bool littleEndian = true, bool flushEachWrite = false,
                bool append = false);
    ~cJBOFStream() override;

    bool Flush() override;
    bool SetSint8(int8_t value) override;
    bool SetUint8(uint8_t value) override;
    bool SetSint16(int16_t value) override;
    bool SetUint16(uint16_t value) override;
    bool SetSint32(int32_t value) override;
    bool SetUint32(uint32_t value) override;
    bool SetSint64(int64_t value) override;
    bool SetUint64(uint64_t value) override;
    bool SetFloat32(float value) override;
    bool SetFloat64(double value) override;
    // Text mode: the text itself. Binary mode: the characters without count
    // or terminator.
    bool SetString(const char* text) override;
    // Text mode: the text itself. Binary mode: a counted string.
    bool SetYXString(const cIYXString& text) override;
    // The bytes unchanged, in either mode.
    bool SetVoid(const void* buffer, uint32_t size) override;
    bool HasError() const override;

private:
    void Open(const cJBString& path, bool append);
    bool Healthy() const;

    std::unique_ptr<std::ofstream> mFile;
    bool mBinary;
    bool mFlushEachWrite;
};

// The mood debug output: a file stream that also keeps the line being
// written. Integer writes up to 32 bits add their value ("%d" or "%u"),
// float writes "%f", string writes their text; the string "\n" starts a new,
// empty line. 64-bit writes reach the file only.
class cDebugStream : public cJBOFStream {
public:
    cDebugStream(const char* path, bool binary = false, bool littleEndian = true, bool flushEachWrite = false,
                 bool append = false);

    const cJBString& CurrentLine() const { return mCurrentLine; }

    bool SetSint8(int8_t value) override;
    bool SetUint8(uint8_t value) override;
    bool SetSint16(int16_t value) override;
    bool SetUint16(uint16_t value) override;
    bool SetSint32(int32_t value) override;
    bool SetUint32(uint32_t value) override;
    bool SetSint64(int64_t value) override;
    bool SetUint64(uint64_t value) override;
    bool SetFloat32(float value) override;
    bool SetFloat64(double value) override;
    bool SetString(const char* text) override;
    bool SetYXString(const cIYXString& text) override;

private:
    // Passes a write on to the file stream, marking the writes it makes in
    // turn as part of it.
    template <class tWrite>
    bool PassOn(tWrite write);
    void AddToLine(const char* text);

    cJBString mCurrentLine;
    bool mInTypedWrite = false;
};

// Input from a file, as text or, in binary mode, in the binary stream
// encodings. Text mode reads one character for 8-bit values, extracts 16-
// and 32-bit numbers and floats without skipping leading blanks (a blank
// makes the read fail), reads 64-bit numbers as decimal digits, and reads
// strings up to a NUL byte. Every read answers true when the file has not
// failed afterwards.
class cJBIFStream : public cJBIStream {
public:
    cJBIFStream(const cJBString& path, bool binary = false, bool littleEndian = true);
    ~cJBIFStream() override;

    bool Skip(uint32_t count) override;
    bool GetSint8(int8_t& value) override;
    bool GetUint8(uint8_t& value) override;
    bool GetSint16(int16_t& value) override;
    bool GetUint16(uint16_t& value) override;
    bool GetSint32(int32_t& value) override;
    bool GetUint32(uint32_t& value) override;
    bool GetSint64(int64_t& value) override;
    bool GetUint64(uint64_t& value) override;
    bool GetFloat32(float& value) override;
    bool GetFloat64(double& value) override;
    // Text mode: at most size - 1 characters up to a NUL byte, terminated.
    bool GetString(char* buffer, uint32_t size) override;
    // Text mode: the characters up to a NUL byte or the end of the file; at
    // the end of the file the answer is false with what was read kept.
    bool GetYXString(cIYXString& text) override;
    bool GetVoid(void* buffer, uint32_t size) override;
    bool HasError() const override;

private:
    template <class tNumber>
    bool Extract(tNumber& value);
    // The text of a 64-bit number: a first character that may start it,
    // then the digits that follow.
    bool ReadNumberText(bool allowMinus, bool& negative, uint64_t& magnitude);
    bool Healthy() const;

    std::unique_ptr<std::ifstream> mFile;
    bool mBinary;
};
