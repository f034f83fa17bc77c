#pragma once

// A file read and written as lines of text. A file that starts with a
// byte-order mark (FF FE or FE FF) holds 16-bit characters: its lines are
// read as 16-bit units and come back as the program's 8-bit text, and its
// line ends are written as 16-bit characters. Any other file is 8-bit text.
// A line ends at CR, LF, CR LF or LF CR.

#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Dranny/Base/JBString.h"

#include <cstdint>

class cJBTextFile : public cJBFile {
public:
    // The read and write buffers of every text file.
    static constexpr uint32_t kBufferSize = 4096;
    // Lines are searched for their end in chunks of this many bytes.
    static constexpr uint32_t kReadChunk = 128;
    // The longest text WriteFormattedLine writes.
    static constexpr uint32_t kFormattedLineLimit = 1024;

    cJBTextFile();
    explicit cJBTextFile(const char* path);
    explicit cJBTextFile(const cIYXString& path);
    ~cJBTextFile() override;

    // Opens as cJBFile does; then a byte-order mark switches the file to
    // 16-bit text and is skipped, otherwise the position is the start.
    // Opening an open file changes nothing.
    bool Open(uint32_t access, uint32_t creation, uint32_t share) override;

    // The bytes as they are, then CR LF (as two 16-bit characters in a
    // 16-bit file).
    bool WriteLine(const void* bytes, uint32_t count);
    bool WriteLine(const cIYXString& text);
    // Formats and writes the text as a line, cut to kFormattedLineLimit
    // characters. True.
    JB_PRINTF_FORMAT(2, 3) bool WriteFormattedLine(const char* format, ...);

    // The next line, without its line end. A closed file is first opened
    // for reading. False at the end of the file or when it can't be opened.
    bool ReadLine(cIYXString& out);
    // ReadLine, then at most size bytes of the line into the buffer (no
    // terminator); size becomes the number copied (0 when no line was read).
    bool ReadLineBytes(void* buffer, uint32_t& size);

private:
    // Bytes per character: 1, or 2 for 16-bit text.
    uint32_t UnitSize() const { return mCharSize == 2 ? 2u : 1u; }
    // The character of the unit at the bytes.
    uint32_t UnitAt(const uint8_t* bytes) const;
    // Reads one unit at the position; false at the end.
    bool ReadUnit(uint32_t& unit);

    // 1 for 8-bit text, 2 for 16-bit text.
    int32_t mCharSize = 1;
    // A 16-bit file whose mark was FE FF keeps its units high byte first.
    bool mBigEndian = false;
    cJBString mResult;
};
