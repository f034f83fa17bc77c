#include "YXFrame/Dranny/PropertySets/YXXmlParser.h"

#include "YXFrame/Dranny/Framework/YXClassTables.h"
#include <expat.h>

#include <string>

namespace {

constexpr const char* kDefaultEncoding = "UTF-8";
// The error codes this interface passes on: expat's numbering up to "document
// is not standalone"; later additions to expat are reported as 0.
constexpr int32_t kHighestErrorCode = 22;

XML_Parser AsExpat(void* parser)
{
    return static_cast<XML_Parser>(parser);
}

cIYXUnknown* CreateParserObject()
{
    return static_cast<cIYXExpatXmlParser*>(new cYXExpatXmlParser());
}

cIYXUnknown* CreateTesterObject()
{
    return static_cast<cIYXExpatContentHandler*>(new cYXExpatTester());
}

} // namespace

// The expat callbacks. Each looks up the current handler of its kind when it
// fires, and holds a reference to it for the length of the call: a handler
// may replace itself (and so drop its last reference) from inside its own
// callback.
struct cYXExpatXmlParser::cCallbacks {
    static cYXExpatXmlParser& Parser(void* userData) { return *static_cast<cYXExpatXmlParser*>(userData); }

    static void StartElement(void* userData, const XML_Char* name, const XML_Char** attributes)
    {
        cYXExpatXmlParser& self = Parser(userData);
        const cJBAutoRefCount<cIYXExpatContentHandler> handler(self.mHandlers.content);
        if (!handler) {
            return;
        }
        uint32_t entryCount = 0;
        while (attributes[entryCount]) {
            ++entryCount;
        }
        const int specified = XML_GetSpecifiedAttributeCount(AsExpat(self.mParser));
        handler->HandleStartElement(name, attributes, entryCount, specified > 0 ? static_cast<uint32_t>(specified) : 0);
    }

    static void EndElement(void* userData, const XML_Char* name)
    {
        const cJBAutoRefCount<cIYXExpatContentHandler> handler(Parser(userData).mHandlers.content);
        if (handler) {
            handler->HandleEndElement(name);
        }
    }

    static void CharData(void* userData, const XML_Char* text, int length)
    {
        const cJBAutoRefCount<cIYXExpatContentHandler> handler(Parser(userData).mHandlers.content);
        if (handler && length > 0) {
            handler->HandleCharData(text, static_cast<uint32_t>(length));
        }
    }

    static void StartCdata(void* userData)
    {
        const cJBAutoRefCount<cIYXExpatContentHandler> handler(Parser(userData).mHandlers.content);
        if (handler) {
            handler->HandleStartCdataSection();
        }
    }

    static void EndCdata(void* userData)
    {
        const cJBAutoRefCount<cIYXExpatContentHandler> handler(Parser(userData).mHandlers.content);
        if (handler) {
            handler->HandleEndCdataSection();
        }
    }

    static void Comment(void* userData, const XML_Char* text)
    {
        const cJBAutoRefCount<cIYXExpatCommentHandler> handler(Parser(userData).mHandlers.comment);
        if (handler) {
            handler->HandleComment(text);
        }
    }

    static void Default(void* userData, const XML_Char* text, int length)
    {
        const cJBAutoRefCount<cIYXExpatDefaultHandler> handler(Parser(userData).mHandlers.defaults);
        if (handler && length > 0) {
            handler->HandleDefault(text, static_cast<uint32_t>(length));
        }
    }

    static void NotationDecl(void* userData, const XML_Char* name, const XML_Char* base, const XML_Char* systemId,
                             const XML_Char* publicId)
    {
        const cJBAutoRefCount<cIYXExpatContentHandler> handler(Parser(userData).mHandlers.content);
        if (handler) {
            handler->HandleNotationDecl(name, base, systemId, publicId);
        }
    }

    static void UnparsedEntityDecl(void* userData, const XML_Char* name, const XML_Char* base,
                                   const XML_Char* systemId, const XML_Char* publicId, const XML_Char* notationName)
    {
        const cJBAutoRefCount<cIYXExpatDtdHandler> handler(Parser(userData).mHandlers.dtd);
        if (handler) {
            handler->HandleUnparsedEntityDecl(name, base, systemId, publicId, notationName);
        }
    }

    // expat reports every entity declaration here. Internal general entities
    // go to the content handler, with the replacement text terminated after
    // its declared length; unparsed entities go to the document-type
    // handler (expat calls UnparsedEntityDecl instead while that one is set,
    // which it always is).
    static void EntityDecl(void* userData, const XML_Char* name, int isParameterEntity, const XML_Char* value,
                           int valueLength, const XML_Char* base, const XML_Char* systemId,
                           const XML_Char* publicId, const XML_Char* notationName)
    {
        if (notationName) {
            UnparsedEntityDecl(userData, name, base, systemId, publicId, notationName);
            return;
        }
        if (isParameterEntity || !value) {
            return;
        }
        const cJBAutoRefCount<cIYXExpatContentHandler> handler(Parser(userData).mHandlers.content);
        if (handler) {
            const std::string replacement(value, valueLength > 0 ? static_cast<size_t>(valueLength) : 0);
            handler->HandleInternalEntityReference(name, replacement.c_str());
        }
    }

    // External entities are accepted without being read.
    static int ExternalEntityRef(XML_Parser, const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*)
    {
        return XML_STATUS_OK;
    }

    static void ProcessingInstruction(void* userData, const XML_Char* target, const XML_Char* data)
    {
        const cJBAutoRefCount<cIYXExpatProcessingInstructionHandler> handler(
            Parser(userData).mHandlers.processingInstruction);
        if (handler) {
            handler->HandleProcessingInstruction(target, data);
        }
    }
};

// ---- cYXExpatXmlParser ----------------------------------------------------------------------

cYXExpatXmlParser::cYXExpatXmlParser() : mEncoding(kDefaultEncoding) {}

cYXExpatXmlParser::~cYXExpatXmlParser()
{
    FreeParser();
}

bool cYXExpatXmlParser::CreateParser()
{
    if (!mHandlers.content) {
        return false;
    }
    const char* const encoding = mEncoding.IsEmpty() ? nullptr : mEncoding.ToChar();
    const XML_Parser parser =
        mPlainNames ? XML_ParserCreate(encoding) : XML_ParserCreateNS(encoding, kYXExpatNamespaceSeparator);
    if (!parser) {
        return false;
    }
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, cCallbacks::StartElement, cCallbacks::EndElement);
    XML_SetCharacterDataHandler(parser, cCallbacks::CharData);
    XML_SetCommentHandler(parser, cCallbacks::Comment);
    XML_SetCdataSectionHandler(parser, cCallbacks::StartCdata, cCallbacks::EndCdata);
    XML_SetDefaultHandlerExpand(parser, cCallbacks::Default);
    XML_SetNotationDeclHandler(parser, cCallbacks::NotationDecl);
    XML_SetUnparsedEntityDeclHandler(parser, cCallbacks::UnparsedEntityDecl);
    XML_SetEntityDeclHandler(parser, cCallbacks::EntityDecl);
    XML_SetExternalEntityRefHandler(parser, cCallbacks::ExternalEntityRef);
    XML_SetProcessingInstructionHandler(parser, cCallbacks::ProcessingInstruction);
    if (mHandlers.dtd && !XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_ALWAYS)) {
        XML_ParserFree(parser);
        return false;
    }
    if (!mBase.IsEmpty() && XML_SetBase(parser, mBase.ToChar()) != XML_STATUS_OK) {
        XML_ParserFree(parser);
        return false;
    }
    mParser = parser;
    // A new document starts with a clean slate: the error of an earlier
    // document would otherwise be reported again once this one ends well.
    mErrorCode = 0;
    mLineNumber = 0;
    mColumnNumber = 0;
    mByteIndex = 0;
    mByteCount = 0;
    return true;
}

void cYXExpatXmlParser::FreeParser()
{
    if (mParser) {
        XML_ParserFree(AsExpat(mParser));
        mParser = nullptr;
    }
}

void cYXExpatXmlParser::RefreshPosition()
{
    const XML_Parser parser = AsExpat(mParser);
    mLineNumber = static_cast<int32_t>(XML_GetCurrentLineNumber(parser));
    mColumnNumber = static_cast<int32_t>(XML_GetCurrentColumnNumber(parser));
    mByteIndex = static_cast<int32_t>(XML_GetCurrentByteIndex(parser));
    mByteCount = XML_GetCurrentByteCount(parser);
}

bool cYXExpatXmlParser::FinishPiece(int status, bool final)
{
    const XML_Error error = XML_GetErrorCode(AsExpat(mParser));
    if (error != XML_ERROR_NONE || status != XML_STATUS_OK) {
        mErrorCode = static_cast<int32_t>(error);
        RefreshPosition();
    }
    const bool failed = mErrorCode != 0 || status != XML_STATUS_OK;
    if (final || failed) {
        FreeParser();
    }
    return !failed;
}

bool cYXExpatXmlParser::Parse(const char* data, int32_t length, bool final)
{
    if (!data || length == 0) {
        return false;
    }
    if (length < 0) {
        return false;
    }
    if (!mParser && !CreateParser()) {
        return false;
    }
    const int status = XML_Parse(AsExpat(mParser), data, length, final ? 1 : 0);
    return FinishPiece(status, final);
}

void* cYXExpatXmlParser::GetBuffer(int32_t length)
{
    if (length < 0) {
        return nullptr;
    }
    if (!mParser && !CreateParser()) {
        return nullptr;
    }
    return XML_GetBuffer(AsExpat(mParser), length);
}

bool cYXExpatXmlParser::ParseBuffer(int32_t length, bool final)
{
    if (!mParser || length < 0) {
        return false;
    }
    const int status = XML_ParseBuffer(AsExpat(mParser), length, final ? 1 : 0);
    return FinishPiece(status, final);
}

bool cYXExpatXmlParser::SetEncoding(const cIYXString& encoding)
{
    mEncoding.Copy(encoding);
    if (mParser) {
        XML_SetEncoding(AsExpat(mParser), mEncoding.IsEmpty() ? nullptr : mEncoding.ToChar());
    }
    return true;
}

bool cYXExpatXmlParser::SetIgnoreNamespaces(bool ignore)
{
    if (mParser) {
        return false;
    }
    mPlainNames = ignore;
    return true;
}

bool cYXExpatXmlParser::SetContentHandler(cIYXExpatContentHandler* handler)
{
    mHandlers.content = handler;
    return handler != nullptr;
}

bool cYXExpatXmlParser::SetExternalEntityReferenceHandler(cIYXExpatExternalEntityReferenceHandler* handler)
{
    mHandlers.externalEntityReference = handler;
    return handler != nullptr;
}

bool cYXExpatXmlParser::SetDtdHandler(cIYXExpatDtdHandler* handler)
{
    mHandlers.dtd = handler;
    return handler != nullptr;
}

bool cYXExpatXmlParser::SetCommentHandler(cIYXExpatCommentHandler* handler)
{
    mHandlers.comment = handler;
    return handler != nullptr;
}

bool cYXExpatXmlParser::SetDefaultHandler(cIYXExpatDefaultHandler* handler)
{
    mHandlers.defaults = handler;
    return handler != nullptr;
}

bool cYXExpatXmlParser::SetProcessingInstructionHandler(cIYXExpatProcessingInstructionHandler* handler)
{
    mHandlers.processingInstruction = handler;
    return handler != nullptr;
}

void cYXExpatXmlParser::PushHandlers()
{
    mHandlerStack.push_back(mHandlers);
}

void cYXExpatXmlParser::PopHandlers()
{
    if (mHandlerStack.empty()) {
        return;
    }
    // Copied out first: the setters may release the last references of the
    // current handlers, which may in turn push or pop.
    const tHandlerContext saved = mHandlerStack.back();
    mHandlerStack.pop_back();
    SetContentHandler(saved.content);
    SetExternalEntityReferenceHandler(saved.externalEntityReference);
    SetDtdHandler(saved.dtd);
    SetDefaultHandler(saved.defaults);
    SetCommentHandler(saved.comment);
    SetProcessingInstructionHandler(saved.processingInstruction);
}

int32_t cYXExpatXmlParser::GetErrorCode()
{
    if (mParser) {
        mErrorCode = static_cast<int32_t>(XML_GetErrorCode(AsExpat(mParser)));
    }
    return mErrorCode >= 1 && mErrorCode <= kHighestErrorCode ? mErrorCode : 0;
}

bool cYXExpatXmlParser::GetErrorString(cIYXString& out, int32_t code)
{
    if (code < 0) {
        return false;
    }
    const XML_LChar* const text = XML_ErrorString(static_cast<XML_Error>(code));
    if (!text) {
        return false;
    }
    out.FromChar(text);
    return true;
}

int32_t cYXExpatXmlParser::GetCurrentLineNumber()
{
    if (mParser) {
        RefreshPosition();
    }
    return mLineNumber;
}

int32_t cYXExpatXmlParser::GetCurrentColumnNumber()
{
    if (mParser) {
        RefreshPosition();
    }
    return mColumnNumber;
}

int32_t cYXExpatXmlParser::GetCurrentByteIndex()
{
    if (mParser) {
        RefreshPosition();
    }
    return mByteIndex;
}

int32_t cYXExpatXmlParser::GetCurrentByteCount()
{
    if (mParser) {
        RefreshPosition();
    }
    return mByteCount;
}

bool cYXExpatXmlParser::SetBase(const cIYXString& base)
{
    mBase.Copy(base);
    if (!mParser) {
        return true;
    }
    return XML_SetBase(AsExpat(mParser), mBase.IsEmpty() ? nullptr : mBase.ToChar()) == XML_STATUS_OK;
}

bool cYXExpatXmlParser::GetBase(cIYXString& out)
{
    if (mParser) {
        const XML_Char* const base = XML_GetBase(AsExpat(mParser));
        mBase.FromChar(base ? base : "");
    }
    out.Copy(mBase);
    return !mBase.IsEmpty();
}

// ---- cYXExpatTester -----------------------------------------------------------------------

cYXExpatTester::cYXExpatTester() = default;

cYXExpatTester::~cYXExpatTester() = default;

bool cYXExpatTester::HandleStartElement(const char*, const char**, uint32_t, uint32_t)
{
    return true;
}

bool cYXExpatTester::HandleEndElement(const char*)
{
    return true;
}

bool cYXExpatTester::HandleCharData(const char*, uint32_t)
{
    return true;
}

bool cYXExpatTester::HandleStartCdataSection()
{
    return true;
}

bool cYXExpatTester::HandleEndCdataSection()
{
    return true;
}

bool cYXExpatTester::HandleStartNamespaceDecl(const char*, const char*)
{
    return true;
}

bool cYXExpatTester::HandleEndNamespaceDecl(const char*)
{
    return true;
}

bool cYXExpatTester::HandleInternalEntityReference(const char*, const char*)
{
    return true;
}

bool cYXExpatTester::HandleNotationDecl(const char*, const char*, const char*, const char*)
{
    return true;
}

bool cYXExpatTester::HandleExternalEntityReference(const char*, const char*, const char*, const char*)
{
    return true;
}

bool cYXExpatTester::HandleUnparsedEntityDecl(const char*, const char*, const char*, const char*, const char*)
{
    return true;
}

bool cYXExpatTester::HandleDefault(const char*, uint32_t)
{
    return true;
}

bool cYXExpatTester::HandleComment(const char*)
{
    return true;
}

bool cYXExpatTester::HandleProcessingInstruction(const char*, const char*)
{
    return true;
}

// ---- The director ---------------------------------------------------------------------------

cYXExpatCOMDirector::cYXExpatCOMDirector()
{
    YXRegisterClassTable(*this, kClassTable_cYXExpatCOMDirector);
    BindCls(kCLSID_cYXExpatXmlParser, CreateParserObject);
    BindCls(kCLSID_cYXExpatTester, CreateTesterObject);
}

uint32_t cYXExpatCOMDirector::GetDirectorID()
{
    return kDirectorID;
}

cYXExpatCOMDirector* YXExpatCOMDirector()
{
    static cYXExpatCOMDirector director;
    return &director;
}
