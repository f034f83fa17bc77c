#include "YXFrame/Dranny/PropertySets/YXXmlWriter.h"

#include "YXFrame/Dranny/Framework/YXClassTables.h"
#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kIndentWidth = 2;
// Blanks of indentation go out in pieces of at most this many.
constexpr uint32_t kIndentPiece = 64;
const char kBlanks[kIndentPiece + 1] = "                                                                ";

const char* EntityFor(char character)
{
    switch (character) {
    case '"':
        return "&quot;";
    case '\'':
        return "&apos;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '&':
        return "&amp;";
    default:
        return nullptr;
    }
}

cIYXUnknown* CreateBufferWriter()
{
    return static_cast<cIYXXmlWriter*>(new cYXXmlBufferWriter());
}

cIYXUnknown* CreateFileWriter()
{
    return static_cast<cIYXXmlWriter*>(new cYXXmlFileWriter());
}

} // namespace

// ---- cYXXmlWriter ---------------------------------------------------------------------------

cYXXmlWriter::cYXXmlWriter() = default;

cYXXmlWriter::~cYXXmlWriter() = default;

bool cYXXmlWriter::CloseConstruct()
{
    const char* closing = nullptr;
    switch (mConstruct) {
    case kConstructStartTag:
        closing = ">";
        break;
    case kConstructProcessingInstruction:
        closing = "?>";
        break;
    case kConstructCData:
        closing = "]]>";
        break;
    default:
        return true;
    }
    mConstruct = kConstructNone;
    return WriteRaw(closing, static_cast<uint32_t>(std::strlen(closing)));
}

bool cYXXmlWriter::Indent()
{
    if (!mIndent) {
        return true;
    }
    if (!WriteRaw("\n", 1)) {
        return false;
    }
    uint32_t blanks = static_cast<uint32_t>(std::max(mDepth, 0) * kIndentWidth);
    while (blanks > 0) {
        const uint32_t piece = std::min(blanks, kIndentPiece);
        if (!WriteRaw(kBlanks, piece)) {
            return false;
        }
        blanks -= piece;
    }
    return true;
}

bool cYXXmlWriter::WriteEscaped(const char* text)
{
    if (!text) {
        return true;
    }
    const char* runStart = text;
    for (const char* cursor = text; *cursor; ++cursor) {
        const char* const entity = EntityFor(*cursor);
        if (!entity) {
            continue;
        }
        if (cursor > runStart && !WriteRaw(runStart, static_cast<uint32_t>(cursor - runStart))) {
            return false;
        }
        if (!WriteRaw(entity, static_cast<uint32_t>(std::strlen(entity)))) {
            return false;
        }
        runStart = cursor + 1;
    }
    const size_t rest = std::strlen(runStart);
    return rest == 0 || WriteRaw(runStart, static_cast<uint32_t>(rest));
}

bool cYXXmlWriter::WriteDeclaration()
{
    return BeginProcessingInstruction("xml") && WriteAttribute("version", "1.0") &&
           WriteAttribute("encoding", "UTF-8") && EndProcessingInstruction();
}

bool cYXXmlWriter::BeginElement(const char* name)
{
    if (!CloseConstruct() || !Indent() || !WriteRaw("<", 1) ||
        !WriteRaw(name, static_cast<uint32_t>(std::strlen(name)))) {
        return false;
    }
    mConstruct = kConstructStartTag;
    mEmptyElement = true;
    ++mDepth;
    return true;
}

bool cYXXmlWriter::EndElement(const char* name)
{
    --mDepth;
    if (mConstruct == kConstructStartTag) {
        mConstruct = kConstructNone;
        mEmptyElement = false;
        return WriteRaw("/>", 2);
    }
    if (mConstruct == kConstructProcessingInstruction) {
        return false;
    }
    if (mConstruct == kConstructCData && !CloseConstruct()) {
        return false;
    }
    if (!mEmptyElement && !Indent()) {
        return false;
    }
    mEmptyElement = false;
    return WriteRaw("</", 2) && WriteRaw(name, static_cast<uint32_t>(std::strlen(name))) && WriteRaw(">", 1);
}

bool cYXXmlWriter::BeginProcessingInstruction(const char* name)
{
    if (!CloseConstruct() || !WriteRaw("<?", 2) || !WriteRaw(name, static_cast<uint32_t>(std::strlen(name)))) {
        return false;
    }
    mEmptyElement = false;
    mConstruct = kConstructProcessingInstruction;
    return true;
}

bool cYXXmlWriter::EndProcessingInstruction()
{
    mEmptyElement = false;
    if (mConstruct != kConstructProcessingInstruction) {
        return false;
    }
    mConstruct = kConstructNone;
    return WriteRaw("?>", 2);
}

bool cYXXmlWriter::WriteAttribute(const char* name, const char* value)
{
    if (mConstruct != kConstructStartTag && mConstruct != kConstructProcessingInstruction) {
        return false;
    }
    return WriteRaw(" ", 1) && WriteRaw(name, static_cast<uint32_t>(std::strlen(name))) && WriteRaw("=\"", 2) &&
           WriteEscaped(value) && WriteRaw("\"", 1);
}

bool cYXXmlWriter::WriteText(const char* text)
{
    return CloseConstruct() && WriteEscaped(text);
}

bool cYXXmlWriter::WriteCData(const char* text)
{
    if (mConstruct != kConstructCData) {
        if (!CloseConstruct() || !WriteRaw("<![CDATA[", 9)) {
            return false;
        }
        mConstruct = kConstructCData;
    }
    const size_t length = text ? std::strlen(text) : 0;
    return length == 0 || WriteRaw(text, static_cast<uint32_t>(length));
}

bool cYXXmlWriter::WriteComment(const char* text)
{
    if (!CloseConstruct() || !WriteRaw("<!-- ", 5)) {
        return false;
    }
    // A comment may not hold "--": every run of dashes becomes one dash.
    const char* cursor = text ? text : "";
    while (*cursor) {
        const char* runEnd = cursor;
        while (*runEnd && !(runEnd[0] == '-' && runEnd[1] == '-')) {
            ++runEnd;
        }
        if (runEnd > cursor && !WriteRaw(cursor, static_cast<uint32_t>(runEnd - cursor))) {
            return false;
        }
        if (!*runEnd) {
            break;
        }
        if (!WriteRaw("-", 1)) {
            return false;
        }
        cursor = runEnd;
        while (*cursor == '-') {
            ++cursor;
        }
    }
    return WriteRaw(" -->", 4);
}

// ---- cYXXmlBufferWriter ---------------------------------------------------------------------

cYXXmlBufferWriter::cYXXmlBufferWriter() = default;

cYXXmlBufferWriter::~cYXXmlBufferWriter() = default;

bool cYXXmlBufferWriter::WriteRaw(const char* data, uint32_t length)
{
    mText.Append(data, length);
    return true;
}

cIYXString* cYXXmlBufferWriter::GetString()
{
    return &mText;
}

const char* cYXXmlBufferWriter::GetText()
{
    return mText.ToChar();
}

uint32_t cYXXmlBufferWriter::GetLength()
{
    return mText.Strlen();
}

// ---- cYXXmlFileWriter -----------------------------------------------------------------------

cYXXmlFileWriter::cYXXmlFileWriter() = default;

cYXXmlFileWriter::~cYXXmlFileWriter() = default;

bool cYXXmlFileWriter::WriteRaw(const char* data, uint32_t length)
{
    cIYXFile* const file = mFile;
    return file && file->Write(data, length);
}

bool cYXXmlFileWriter::SetFile(cIYXFile* file, bool indent)
{
    mFile = file;
    mIndent = indent;
    return indent;
}

// ---- The director ---------------------------------------------------------------------------

cYXXmlUtilsCOMDirector::cYXXmlUtilsCOMDirector()
{
    YXRegisterClassTable(*this, kClassTable_cYXXmlUtilsCOMDirector);
    BindCls(kCLSID_cYXXmlFileWriter, CreateFileWriter);
    BindCls(kCLSID_cYXXmlBufferWriter, CreateBufferWriter);
}

uint32_t cYXXmlUtilsCOMDirector::GetDirectorID()
{
    return kDirectorID;
}

cYXXmlUtilsCOMDirector* YXXmlUtilsCOMDirector()
{
    static cYXXmlUtilsCOMDirector director;
    return &director;
}
