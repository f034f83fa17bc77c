#pragma once

// A small streaming XML writer with two outputs: the buffer writer collects
// the text in memory, the file writer writes it to a file. Both share the
// writer logic (declaration, elements, attributes, escaped text, CDATA
// sections, comments, indentation) and differ only in where the raw bytes
// go. Callers make them by class id through the class registry; the
// XML-utilities module director registers both.

#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Framework/YXDirector.h"

#include <cstdint>

constexpr uint32_t kIID_cIYXXmlWriter = 0x8c0f3d0d;
constexpr uint32_t kIID_cIYXXmlBufferWriter = 0xed50b6ac;
constexpr uint32_t kIID_cIYXXmlFileWriter = 0x2c7ea02c;
constexpr uint32_t kCLSID_cYXXmlBufferWriter = 0xed50b6ac;
constexpr uint32_t kCLSID_cYXXmlFileWriter = 0x0c7e8d17;

// Every operation answers false as soon as a raw write fails.
class cIYXXmlWriter : public cIYXUnknown {
public:
    // <?xml version="1.0" encoding="UTF-8"?>, with no line end after it.
    virtual bool WriteDeclaration() = 0;
    // Starts an element on a new line, indented two blanks per open element.
    virtual bool BeginElement(const char* name) = 0;
    // An element with nothing inside closes as <name/>; otherwise the end
    // tag, on a new line when elements were nested inside.
    virtual bool EndElement(const char* name) = 0;
    virtual bool BeginProcessingInstruction(const char* name) = 0;
    // False outside a processing instruction.
    virtual bool EndProcessingInstruction() = 0;
    // Only inside a start tag or a processing instruction; false elsewhere.
    virtual bool WriteAttribute(const char* name, const char* value) = 0;
    virtual bool WriteText(const char* text) = 0;
    // Raw text inside a CDATA section; consecutive calls share one section.
    virtual bool WriteCData(const char* text) = 0;
    // Runs of two or more dashes in the text are written as one.
    virtual bool WriteComment(const char* text) = 0;
    // The output primitive.
    virtual bool WriteRaw(const char* data, uint32_t length) = 0;

protected:
    ~cIYXXmlWriter() = default;
};

JB_INTERFACE_ID(cIYXXmlWriter);

class cIYXXmlBufferWriter : public cIYXUnknown {
public:
    // The text written so far; no reference is added.
    virtual cIYXString* GetString() = 0;
    virtual const char* GetText() = 0;
    // In bytes.
    virtual uint32_t GetLength() = 0;

protected:
    ~cIYXXmlBufferWriter() = default;
};

JB_INTERFACE_ID(cIYXXmlBufferWriter);

class cIYXXmlFileWriter : public cIYXUnknown {
public:
    // Holds the file (letting go of any earlier one) and sets whether lines
    // are indented; answers indent.
    virtual bool SetFile(cIYXFile* file, bool indent) = 0;

protected:
    ~cIYXXmlFileWriter() = default;
};

JB_INTERFACE_ID(cIYXXmlFileWriter);

// The shared writer logic over WriteRaw.
class cYXXmlWriter : public cJBUnknownT<cJBCountPlain, cIYXXmlWriter> {
public:
    cYXXmlWriter();
    cYXXmlWriter(const cYXXmlWriter&) = delete;
    cYXXmlWriter& operator=(const cYXXmlWriter&) = delete;
    virtual ~cYXXmlWriter();

    bool WriteDeclaration() override;
    bool BeginElement(const char* name) override;
    bool EndElement(const char* name) override;
    bool BeginProcessingInstruction(const char* name) override;
    bool EndProcessingInstruction() override;
    bool WriteAttribute(const char* name, const char* value) override;
    bool WriteText(const char* text) override;
    bool WriteCData(const char* text) override;
    bool WriteComment(const char* text) override;

protected:
    bool mIndent = true;

private:
    enum : int32_t {
        kConstructNone = 0,
        kConstructStartTag = 1,
        kConstructProcessingInstruction = 2,
        kConstructCData = 3,
    };

    // Ends whatever is open: ">" for a start tag, "?>" for a processing
    // instruction, "]]>" for a CDATA section.
    bool CloseConstruct();
    // A line feed and two blanks per depth, when indenting.
    bool Indent();
    bool WriteEscaped(const char* text);

    int32_t mConstruct = kConstructNone;
    // Set by BeginElement; cleared when the element or a processing
    // instruction ends or a processing instruction opens. While it is set
    // the end tag follows on the same line.
    bool mEmptyElement = false;
    int32_t mDepth = 0;
};

class cYXXmlBufferWriter : public cJBUnknownT<cJBCountOf<cYXXmlWriter>, cIYXXmlBufferWriter> {
public:
    cYXXmlBufferWriter();
    ~cYXXmlBufferWriter() override;

    // Appends; always true.
    bool WriteRaw(const char* data, uint32_t length) override;

    cIYXString* GetString() override;
    const char* GetText() override;
    uint32_t GetLength() override;

private:
    cJBString mText;
};

class cYXXmlFileWriter : public cJBUnknownT<cJBCountOf<cYXXmlWriter>, cIYXXmlFileWriter> {
public:
    cYXXmlFileWriter();
    ~cYXXmlFileWriter() override;

    // False without a file, or when not every byte was written.
    bool WriteRaw(const char* data, uint32_t length) override;

    bool SetFile(cIYXFile* file, bool indent) override;

private:
    cJBAutoRefCount<cIYXFile> mFile;
};

// The XML-utilities module's director: registers the two writers.
class cYXXmlUtilsCOMDirector : public cJBCOMDllDirector {
public:
    static constexpr uint32_t kDirectorID = 0xCC7E8CD1;

    cYXXmlUtilsCOMDirector();
    uint32_t GetDirectorID() override;
};

// The director, built on the first call.
cYXXmlUtilsCOMDirector* YXXmlUtilsCOMDirector();
