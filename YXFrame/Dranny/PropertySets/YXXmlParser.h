#pragma once

// The framework's XML reader: a reference-counted wrapper around expat. A
// client makes the parser by class id, gives it up to six handler objects and
// feeds it text; every parse event goes to the handler of its kind. On top
// of expat the wrapper adds creation of the expat parser at the first data
// of each document, handlers that can be swapped and stacked while parsing,
// and error information that outlives the failed document.
//
// Strings handed to handlers are NUL-terminated UTF-8 unless a length comes
// with them. The parser ignores every handler's answer. It takes no lock.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Framework/YXDirector.h"

#include <cstdint>
#include <deque>

constexpr uint32_t kCLSID_cYXExpatXmlParser = 0x6B6B01D1;
constexpr uint32_t kIID_cIYXExpatXmlParser = 0x6B6B01CD;
constexpr uint32_t kIID_cIYXExpatContentHandler = 0x4B6B9C9B;
constexpr uint32_t kIID_cIYXExpatExternalEntityReferenceHandler = 0x4B6B9C9F;
constexpr uint32_t kIID_cIYXExpatDtdHandler = 0x4B6B9CA3;
constexpr uint32_t kIID_cIYXExpatDefaultHandler = 0x6B6B9CA6;
constexpr uint32_t kIID_cIYXExpatCommentHandler = 0x6B6B9CA9;
constexpr uint32_t kIID_cIYXExpatProcessingInstructionHandler = 0x6B6B9CAD;
constexpr uint32_t kCLSID_cYXExpatTester = 0x8B6B99CA;

// The separator between a namespace URI and a local name in the names that a
// namespace-aware parser reports.
constexpr char kYXExpatNamespaceSeparator = '@';

class cIYXExpatContentHandler : public cIYXUnknown {
public:
    // attributes: names and values alternating, ending with a null entry;
    // entryCount: the entries before the null (2 per attribute);
    // specifiedCount: how many of them the start tag gave, the rest coming
    // from declared defaults.
    virtual bool HandleStartElement(const char* name, const char** attributes, uint32_t entryCount,
                                    uint32_t specifiedCount) = 0;
    virtual bool HandleEndElement(const char* name) = 0;
    // The text is not terminated.
    virtual bool HandleCharData(const char* text, uint32_t length) = 0;
    virtual bool HandleStartCdataSection() = 0;
    virtual bool HandleEndCdataSection() = 0;
    // Never called by the parser.
    virtual bool HandleStartNamespaceDecl(const char* prefix, const char* uri) = 0;
    // Never called by the parser.
    virtual bool HandleEndNamespaceDecl(const char* prefix) = 0;
    // Once for each declaration of an internal general entity.
    virtual bool HandleInternalEntityReference(const char* name, const char* replacementText) = 0;
    virtual bool HandleNotationDecl(const char* name, const char* base, const char* systemId,
                                    const char* publicId) = 0;

protected:
    ~cIYXExpatContentHandler() = default;
};

JB_INTERFACE_ID(cIYXExpatContentHandler);

// Never called by the parser: external entities are accepted unread.
class cIYXExpatExternalEntityReferenceHandler : public cIYXUnknown {
public:
    virtual bool HandleExternalEntityReference(const char* context, const char* base, const char* systemId,
                                               const char* publicId) = 0;

protected:
    ~cIYXExpatExternalEntityReferenceHandler() = default;
};

JB_INTERFACE_ID(cIYXExpatExternalEntityReferenceHandler);

class cIYXExpatDtdHandler : public cIYXUnknown {
public:
    virtual bool HandleUnparsedEntityDecl(const char* name, const char* base, const char* systemId,
                                          const char* publicId, const char* notationName) = 0;

protected:
    ~cIYXExpatDtdHandler() = default;
};

JB_INTERFACE_ID(cIYXExpatDtdHandler);

class cIYXExpatDefaultHandler : public cIYXUnknown {
public:
    // Every piece of the document that no other callback reports; internal
    // entity references are expanded and do not reach it.
    virtual bool HandleDefault(const char* text, uint32_t length) = 0;

protected:
    ~cIYXExpatDefaultHandler() = default;
};

JB_INTERFACE_ID(cIYXExpatDefaultHandler);

class cIYXExpatCommentHandler : public cIYXUnknown {
public:
    virtual bool HandleComment(const char* text) = 0;

protected:
    ~cIYXExpatCommentHandler() = default;
};

JB_INTERFACE_ID(cIYXExpatCommentHandler);

class cIYXExpatProcessingInstructionHandler : public cIYXUnknown {
public:
    virtual bool HandleProcessingInstruction(const char* target, const char* data) = 0;

protected:
    ~cIYXExpatProcessingInstructionHandler() = default;
};

JB_INTERFACE_ID(cIYXExpatProcessingInstructionHandler);

class cIYXExpatXmlParser : public cIYXUnknown {
public:
    // Parses a piece of a document; final ends the document. Null data or a
    // length of 0 answers false and changes nothing. True when no error
    // occurred. After the final piece or an error the next call starts a new
    // document.
    virtual bool Parse(const char* data, int32_t length, bool final) = 0;
    // A buffer of at least length bytes for ParseBuffer; null when no expat
    // parser can be made.
    virtual void* GetBuffer(int32_t length) = 0;
    virtual bool ParseBuffer(int32_t length, bool final) = 0;
    // Honoured by expat only before a document's parsing has begun.
    virtual bool SetEncoding(const cIYXString& encoding) = 0;
    // With true, names arrive as written ("p:a") instead of as namespace
    // URI, separator and local name. Takes effect only between documents:
    // false, changing nothing, while a document is in progress.
    virtual bool SetIgnoreNamespaces(bool ignore) = 0;
    // Each replaces the current handler of its kind at once, also in the
    // middle of a document; true when a handler is now set.
    virtual bool SetContentHandler(cIYXExpatContentHandler* handler) = 0;
    virtual bool SetExternalEntityReferenceHandler(cIYXExpatExternalEntityReferenceHandler* handler) = 0;
    virtual bool SetDtdHandler(cIYXExpatDtdHandler* handler) = 0;
    virtual bool SetCommentHandler(cIYXExpatCommentHandler* handler) = 0;
    virtual bool SetDefaultHandler(cIYXExpatDefaultHandler* handler) = 0;
    virtual bool SetProcessingInstructionHandler(cIYXExpatProcessingInstructionHandler* handler) = 0;
    // Saves the six current handlers on a stack; PopHandlers puts the last
    // saved ones back. Popping an empty stack does nothing.
    virtual void PushHandlers() = 0;
    virtual void PopHandlers() = 0;
    // expat's numbering, 1 to 22; 0 for no error or a code outside it.
    virtual int32_t GetErrorCode() = 0;
    // expat's message for the code; false, out unchanged, when it has none.
    virtual bool GetErrorString(cIYXString& out, int32_t code) = 0;
    // The position in the live document, or where the last failed document
    // went wrong.
    virtual int32_t GetCurrentLineNumber() = 0;
    virtual int32_t GetCurrentColumnNumber() = 0;
    virtual int32_t GetCurrentByteIndex() = 0;
    virtual int32_t GetCurrentByteCount() = 0;
    virtual bool SetBase(const cIYXString& base) = 0;
    // False when the base is empty.
    virtual bool GetBase(cIYXString& out) = 0;

protected:
    ~cIYXExpatXmlParser() = default;
};

JB_INTERFACE_ID(cIYXExpatXmlParser);

class cYXExpatXmlParser : public cJBUnknownT<cJBCountPlain, cIYXExpatXmlParser> {
public:
    cYXExpatXmlParser();
    cYXExpatXmlParser(const cYXExpatXmlParser&) = delete;
    cYXExpatXmlParser& operator=(const cYXExpatXmlParser&) = delete;
    virtual ~cYXExpatXmlParser();

    bool Parse(const char* data, int32_t length, bool final) override;
    void* GetBuffer(int32_t length) override;
    bool ParseBuffer(int32_t length, bool final) override;
    bool SetEncoding(const cIYXString& encoding) override;
    bool SetIgnoreNamespaces(bool ignore) override;
    bool SetContentHandler(cIYXExpatContentHandler* handler) override;
    bool SetExternalEntityReferenceHandler(cIYXExpatExternalEntityReferenceHandler* handler) override;
    bool SetDtdHandler(cIYXExpatDtdHandler* handler) override;
    bool SetCommentHandler(cIYXExpatCommentHandler* handler) override;
    bool SetDefaultHandler(cIYXExpatDefaultHandler* handler) override;
    bool SetProcessingInstructionHandler(cIYXExpatProcessingInstructionHandler* handler) override;
    void PushHandlers() override;
    void PopHandlers() override;
    int32_t GetErrorCode() override;
    bool GetErrorString(cIYXString& out, int32_t code) override;
    int32_t GetCurrentLineNumber() override;
    int32_t GetCurrentColumnNumber() override;
    int32_t GetCurrentByteIndex() override;
    int32_t GetCurrentByteCount() override;
    bool SetBase(const cIYXString& base) override;
    bool GetBase(cIYXString& out) override;

    // The expat callbacks reach the handlers through these.
    struct cCallbacks;

private:
    struct tHandlerContext {
        cJBAutoRefCount<cIYXExpatContentHandler> content;
        cJBAutoRefCount<cIYXExpatExternalEntityReferenceHandler> externalEntityReference;
        cJBAutoRefCount<cIYXExpatDtdHandler> dtd;
        cJBAutoRefCount<cIYXExpatDefaultHandler> defaults;
        cJBAutoRefCount<cIYXExpatCommentHandler> comment;
        cJBAutoRefCount<cIYXExpatProcessingInstructionHandler> processingInstruction;
    };

    // Makes the expat parser of a new document; false without a content
    // handler or when expat refuses.
    bool CreateParser();
    void FreeParser();
    // After expat has parsed a piece: keeps error information, ends
    // the document after the final piece or an error.
    bool FinishPiece(int status, bool final);
    void RefreshPosition();

    std::deque<tHandlerContext> mHandlerStack;
    tHandlerContext mHandlers;
    // The expat parser (an XML_Parser); null between documents.
    void* mParser = nullptr;
    cJBString mBase;
    cJBString mEncoding;
    bool mPlainNames = false;
    int32_t mErrorCode = 0;
    int32_t mLineNumber = 0;
    int32_t mColumnNumber = 0;
    int32_t mByteIndex = 0;
    int32_t mByteCount = 0;
};

// Takes every callback, answers true and keeps nothing.
//
// Answers kIID_cIYXUnknown and the six handler interfaces.
class cYXExpatTester
    : public cJBUnknownT<cJBCountPlain, cIYXExpatContentHandler, cIYXExpatExternalEntityReferenceHandler,
                         cIYXExpatDtdHandler, cIYXExpatDefaultHandler, cIYXExpatCommentHandler,
                         cIYXExpatProcessingInstructionHandler> {
public:
    cYXExpatTester();
    virtual ~cYXExpatTester();

    bool HandleStartElement(const char* name, const char** attributes, uint32_t entryCount,
                            uint32_t specifiedCount) override;
    bool HandleEndElement(const char* name) override;
    bool HandleCharData(const char* text, uint32_t length) override;
    bool HandleStartCdataSection() override;
    bool HandleEndCdataSection() override;
    bool HandleStartNamespaceDecl(const char* prefix, const char* uri) override;
    bool HandleEndNamespaceDecl(const char* prefix) override;
    bool HandleInternalEntityReference(const char* name, const char* replacementText) override;
    bool HandleNotationDecl(const char* name, const char* base, const char* systemId,
                            const char* publicId) override;
    bool HandleExternalEntityReference(const char* context, const char* base, const char* systemId,
                                       const char* publicId) override;
    bool HandleUnparsedEntityDecl(const char* name, const char* base, const char* systemId, const char* publicId,
                                  const char* notationName) override;
    bool HandleDefault(const char* text, uint32_t length) override;
    bool HandleComment(const char* text) override;
    bool HandleProcessingInstruction(const char* target, const char* data) override;
};

// The XML parser module's director: registers the parser and the tester.
class cYXExpatCOMDirector : public cJBCOMDllDirector {
public:
    static constexpr uint32_t kDirectorID = 0xCB6B39F6;

    cYXExpatCOMDirector();
    uint32_t GetDirectorID() override;
};

// The director, built on the first call.
cYXExpatCOMDirector* YXExpatCOMDirector();
