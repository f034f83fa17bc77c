#include "QVCommon/QVCommon/QVArchive.h"

#include "YXFrame/Dranny/Base/JBDirectory.h"
#include "YXFrame/Dranny/Base/JBPath.h"
#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"
#include "YXFrame/Dranny/PropertySets/YXXmlWriter.h"

#include <cctype>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// ---- Ids and small helpers ------------------------------------------------------------

std::string QVIdToText(const cQVLID& id)
{
    char text[33];
    std::snprintf(text, sizeof text, "%08x%08x%08x%08x", id.mWords[0], id.mWords[1], id.mWords[2], id.mWords[3]);
    return text;
}

namespace {

uint32_t ArchiveHexGroup(const std::string& group)
{
    size_t position = 0;
    while (position < group.size() && std::isspace(static_cast<unsigned char>(group[position]))) {
        ++position;
    }
    if (position + 1 < group.size() && group[position] == '0' && (group[position + 1] == 'x' || group[position + 1] == 'X')) {
        position += 2;
    }
    uint32_t value = 0;
    for (; position < group.size(); ++position) {
        const char character = group[position];
        if (!std::isxdigit(static_cast<unsigned char>(character))) {
            break;
        }
        const uint32_t digit = std::isdigit(static_cast<unsigned char>(character))
                                   ? static_cast<uint32_t>(character - '0')
                                   : static_cast<uint32_t>(std::tolower(static_cast<unsigned char>(character)) - 'a' + 10);
        value = (value << 4) | digit;
    }
    return value;
}

// The C library's integer reading (leading blanks, a sign, digits; 0 without
// digits), held to 32 bits.
int32_t ArchiveDecimal(const std::string& text)
{
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    if (value < INT32_MIN) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(value);
}

std::string ArchiveNameOf(const cJBString& path, bool withExtension)
{
    cJBString name;
    cJBFile::GetFileName(path, name, withExtension);
    return name.ToChar();
}

// The CDATA form of a text that may itself hold "]]>": the section is ended
// between the two brackets and the ">" and a new one opened, so a parser
// joins the pieces back into the text.
bool ArchiveWriteCData(cIYXXmlWriter& writer, const char* text)
{
    const char* rest = text ? text : "";
    for (const char* split = std::strstr(rest, "]]>"); split; split = std::strstr(rest, "]]>")) {
        const std::string head(rest, static_cast<size_t>(split - rest) + 2);
        if (!writer.WriteCData(head.c_str()) || !writer.WriteRaw("]]><![CDATA[", 12)) {
            return false;
        }
        rest = split + 2;
    }
    return writer.WriteCData(rest);
}

bool ArchiveTextElement(cIYXXmlWriter& writer, const char* name, const char* text)
{
    return writer.BeginElement(name) && writer.WriteText(text) && writer.EndElement(name);
}

bool ArchiveCDataElement(cIYXXmlWriter& writer, const char* name, const char* text)
{
    return writer.BeginElement(name) && ArchiveWriteCData(writer, text) && writer.EndElement(name);
}

} // namespace

cQVLID QVIdFromText(const char* text)
{
    cQVLID id;
    const std::string whole = text ? text : "";
    size_t end = whole.size();
    for (int word = 3; word >= 0 && end > 0; --word) {
        const size_t begin = end >= 8 ? end - 8 : 0;
        id.mWords[word] = ArchiveHexGroup(whole.substr(begin, end - begin));
        end = begin;
    }
    return id;
}

bool QVIsSafeArchiveName(const char* name)
{
    if (!name || !*name || name[0] == '.') {
        return false;
    }
    return std::strpbrk(name, "/\\:") == nullptr && std::strstr(name, "..") == nullptr;
}

// ---- Writer -------------------------------------------------------------------------------

cQVArchiveWriter::cQVArchiveWriter() = default;

cQVArchiveWriter::~cQVArchiveWriter() = default;

bool cQVArchiveWriter::SetArchivePath(const cIYXString& path)
{
    cJBString full;
    if (!cJBFile::MakeFullPath(full, cJBString(path.ToChar()))) {
        full = cJBString(path.ToChar());
    }
    cJBString extension;
    if (!full.IsEmpty() && !cJBFile::GetExtension(full, extension)) {
        full += kQVArchiveExtension;
    }
    mPath = full;
    return !mPath.IsEmpty();
}

bool cQVArchiveWriter::SetPackageType(const cIYXString& type)
{
    mPackageType = cJBString(type.ToChar());
    return true;
}

bool cQVArchiveWriter::AddPackageEntry(const cQVArchiveReaderPackageEntry& entry)
{
    if (entry.mType.IsEmpty() || entry.mName.IsEmpty() || !cJBFile::Exists(entry.mName)) {
        return false;
    }
    PackageEntry stored;
    stored.record = entry;
    mEntries.push_back(stored);
    return true;
}

bool cQVArchiveWriter::AddFile(const cIYXString& type, const cIYXString& path, const cQVLID& id,
                               const cIYXString& version, const cIYXString& description)
{
    cQVArchiveReaderPackageEntry entry;
    entry.mType = cJBString(type.ToChar());
    entry.mName = cJBString(path.ToChar());
    entry.mId = id;
    entry.mVersion = cJBString(version.ToChar());
    entry.mDescription = cJBString(description.ToChar());
    return AddPackageEntry(entry);
}

bool cQVArchiveWriter::SetLocaleText(const cQVLID& id, const cIYXString& language, const cIYXString& text)
{
    for (PackageEntry& entry : mEntries) {
        if (entry.record.mId == id) {
            entry.localeTexts[language.ToChar()] = text.ToChar();
            return true;
        }
    }
    return false;
}

bool cQVArchiveWriter::AddRequiredPack(const cIYXString& name)
{
    if (name.IsEmpty()) {
        return false;
    }
    mRequiredPacks.emplace_back(name.ToChar());
    return true;
}

bool cQVArchiveWriter::SetGameVersion(const cIYXString& version)
{
    if (version.IsEmpty()) {
        return false;
    }
    mGameVersion = cJBString(version.ToChar());
    return true;
}

bool cQVArchiveWriter::ComposeDescription(cIYXXmlWriter& writer)
{
    bool composed = writer.WriteDeclaration() && writer.BeginElement("Mirls2Package") &&
                    writer.WriteAttribute("type", mPackageType.ToChar()) &&
                    ArchiveTextElement(writer, "ArchiveVersion", "1");
    if (composed && !mRequiredPacks.empty()) {
        composed = writer.BeginElement("RequiredPacks");
        for (const cJBString& pack : mRequiredPacks) {
            composed = composed && ArchiveTextElement(writer, "ContentPack", pack.ToChar());
        }
        composed = composed && writer.EndElement("RequiredPacks");
    }
    if (composed && !mGameVersion.IsEmpty()) {
        composed = ArchiveTextElement(writer, "GameVersion", mGameVersion.ToChar());
    }
    composed = composed && ArchiveTextElement(writer, "CodeVersion", std::to_string(kQVArchiveCodeVersion).c_str());
    uint32_t offset = 0;
    for (const PackageEntry& entry : mEntries) {
        if (!composed) {
            break;
        }
        const cQVArchiveReaderPackageEntry& record = entry.record;
        const uint32_t length = cJBFile::GetSize(record.mName);
        if (length == 0xFFFFFFFF || length > static_cast<uint32_t>(INT32_MAX)) {
            return false;
        }
        const std::string idText = QVIdToText(record.mId);
        composed = writer.BeginElement("PackagedFile") &&
                   ArchiveTextElement(writer, "Name", ArchiveNameOf(record.mName, true).c_str()) &&
                   ArchiveTextElement(writer, "Length", std::to_string(length).c_str()) &&
                   ArchiveTextElement(writer, "Type", record.mType.ToChar()) && writer.BeginElement("Identifiers") &&
                   ArchiveTextElement(writer, "Crc", idText.c_str()) &&
                   ArchiveTextElement(writer, "Guid", idText.c_str()) &&
                   ArchiveTextElement(writer, "Version", record.mVersion.ToChar()) &&
                   writer.EndElement("Identifiers") &&
                   ArchiveTextElement(writer, "Offset", std::to_string(offset).c_str()) &&
                   ArchiveCDataElement(writer, "DisplayName", record.mDisplayName.ToChar()) &&
                   ArchiveCDataElement(writer, "Description", record.mDescription.ToChar());
        for (const auto& locale : entry.localeTexts) {
            composed = composed && writer.BeginElement("LocaleText") &&
                       writer.WriteAttribute("language", locale.first.c_str()) &&
                       ArchiveWriteCData(writer, locale.second.c_str()) && writer.EndElement("LocaleText");
        }
        composed = composed && writer.EndElement("PackagedFile");
        // Offsets are 32-bit signed in the description: an archive whose
        // bodies would pass that cannot be described.
        if (static_cast<uint64_t>(offset) + length > static_cast<uint64_t>(INT32_MAX)) {
            return false;
        }
        offset += length;
    }
    return composed && writer.EndElement("Mirls2Package");
}

bool cQVArchiveWriter::Write(bool overwrite)
{
    cIYXCOM* const registry = YXCOM();
    void* made = nullptr;
    if (!registry || !registry->GetClassObject(kCLSID_cYXXmlBufferWriter, kIID_cIYXXmlWriter, &made) || !made) {
        return false;
    }
    const cJBAutoRefCount<cIYXXmlWriter> writer(static_cast<cIYXXmlWriter*>(made));
    writer->Release();
    cJBAutoRefCount<cIYXXmlBufferWriter> buffer;
    void* bufferFace = nullptr;
    if (!writer->QueryInterface(kIID_cIYXXmlBufferWriter, &bufferFace) || !bufferFace) {
        return false;
    }
    buffer = static_cast<cIYXXmlBufferWriter*>(bufferFace);
    buffer->Release();
    if (!ComposeDescription(*writer)) {
        return false;
    }
    const uint64_t headerSize = uint64_t{kQVArchiveFixedHeaderSize} + buffer->GetLength();
    if (headerSize > UINT32_MAX || mPath.IsEmpty()) {
        return false;
    }

    cJBFile archive(mPath.ToChar());
    if (!archive.Open(cIYXFile::kAccessWrite, overwrite ? cIYXFile::kCreateAlways : cIYXFile::kCreateNew, 0)) {
        return false;
    }
    const uint8_t sizeBytes[4] = {
        static_cast<uint8_t>(headerSize), static_cast<uint8_t>(headerSize >> 8),
        static_cast<uint8_t>(headerSize >> 16), static_cast<uint8_t>(headerSize >> 24),
    };
    bool written = archive.Write(kQVArchiveMagic, kQVArchiveMagicSize) && archive.Write(sizeBytes, 4) &&
                   archive.Write(buffer->GetText(), buffer->GetLength());
    std::vector<uint8_t> body;
    for (const PackageEntry& entry : mEntries) {
        if (!written) {
            break;
        }
        cJBFile source(entry.record.mName.ToChar());
        if (!source.Open(cIYXFile::kAccessRead, cIYXFile::kOpenExisting, cIYXFile::kShareRead)) {
            written = false;
            break;
        }
        const uint32_t length = source.Length();
        body.resize(length);
        written = length != cIYXFile::kNoPosition && (length == 0 || source.Read(body.data(), length)) &&
                  (length == 0 || archive.Write(body.data(), length));
        source.Close();
    }
    return archive.Close() && written;
}

// ---- Description handler ------------------------------------------------------------------

namespace {

struct sArchiveTokenCompare {
    bool operator()(const char* left, const char* right) const { return std::strcmp(left, right) < 0; }
};

} // namespace

uint32_t cQVArchiveXMLHandler::TokenOf(const char* name)
{
    static const std::map<const char*, uint32_t, sArchiveTokenCompare> kTokens = {
        {"Mirls2Package", kTokenPackage},   {"RequiredPacks", kTokenRequiredPacks},
        {"ContentPack", kTokenContentPack}, {"ArchiveVersion", kTokenArchiveVersion},
        {"GameVersion", kTokenGameVersion}, {"CodeVersion", kTokenCodeVersion},
        {"PackagedFile", kTokenPackagedFile}, {"Name", kTokenName},
        {"Length", kTokenLength},           {"Type", kTokenType},
        {"Crc", kTokenCrc},                 {"Guid", kTokenGuid},
        {"Offset", kTokenOffset},           {"AssetId", kTokenAssetId},
        {"DisplayName", kTokenDisplayName}, {"Description", kTokenDescription},
        {"LocaleText", kTokenLocaleText},   {"language", kTokenLanguage},
        {"Version", kTokenVersion},         {"Identifiers", kTokenIdentifiers},
    };
    const auto found = name ? kTokens.find(name) : kTokens.end();
    return found == kTokens.end() ? static_cast<uint32_t>(kTokenUnknown) : found->second;
}

cQVArchiveXMLHandler::cQVArchiveXMLHandler(sResult& result, const cJBString& language)
    : mResult(result), mLanguage(language)
{
}

bool cQVArchiveXMLHandler::HandleStartElement(const char* name, const char** attributes, uint32_t entryCount,
                                              uint32_t)
{
    ParseContext context;
    context.token = TokenOf(name);
    for (uint32_t entry = 0; attributes && entry < entryCount && attributes[entry] && attributes[entry + 1];
         entry += 2) {
        context.attributes[attributes[entry]] = attributes[entry + 1];
    }
    mStack.push_back(std::move(context));
    return true;
}

bool cQVArchiveXMLHandler::HandleCharData(const char* text, uint32_t length)
{
    if (mStack.empty()) {
        return true;
    }
    ParseContext& innermost = mStack.back();
    switch (innermost.token) {
    case kTokenPackage:
    case kTokenRequiredPacks:
    case kTokenPackagedFile:
    case kTokenUnknown:
        return true;
    default:
        innermost.text.append(text, length);
        return true;
    }
}

bool cQVArchiveXMLHandler::HandleEndElement(const char*)
{
    if (mStack.empty()) {
        return true;
    }
    const uint32_t parentToken = mStack.size() >= 2 ? mStack[mStack.size() - 2].token : kTokenUnknown;
    EndElement(mStack.back(), parentToken);
    mStack.pop_back();
    return true;
}

void cQVArchiveXMLHandler::EndElement(const ParseContext& element, uint32_t parentToken)
{
    const bool inFile = parentToken == kTokenPackagedFile;
    const bool inIdentifiers = parentToken == kTokenIdentifiers || inFile;
    const cJBString text(element.text.c_str());
    switch (element.token) {
    case kTokenPackage: {
        const auto type = element.attributes.find("type");
        if (type != element.attributes.end()) {
            mResult.packageType = cJBString(type->second.c_str());
        }
        break;
    }
    case kTokenContentPack:
        if (parentToken == kTokenRequiredPacks) {
            mResult.requiredPacks.push_back(text);
        }
        break;
    case kTokenArchiveVersion:
        mResult.archiveVersion = ArchiveDecimal(element.text);
        break;
    case kTokenGameVersion: {
        // Every piece counts, empty ones too: "a,b" gives two, "" gives one.
        const std::string list = element.text + ",";
        size_t start = 0;
        for (size_t comma = list.find(','); comma != std::string::npos; comma = list.find(',', start)) {
            mResult.gameVersions.emplace_back(list.substr(start, comma - start).c_str());
            start = comma + 1;
        }
        break;
    }
    case kTokenCodeVersion:
        mResult.codeVersion = ArchiveDecimal(element.text);
        break;
    case kTokenPackagedFile:
        mResult.entries.push_back(mCurrent);
        mCurrent = cQVArchiveReaderPackageEntry();
        break;
    case kTokenName:
        if (inFile) {
            mCurrent.mName = text;
        }
        break;
    case kTokenLength:
        if (inFile) {
            mCurrent.mLength = ArchiveDecimal(element.text);
        }
        break;
    case kTokenType:
        if (inFile) {
            mCurrent.mType = text;
        }
        break;
    case kTokenCrc:
        if (inIdentifiers && mCurrent.mId.IsZero()) {
            mCurrent.mId = QVIdFromText(element.text.c_str());
        }
        break;
    case kTokenGuid:
        if (inIdentifiers) {
            mCurrent.mId = QVIdFromText(element.text.c_str());
        }
        break;
    case kTokenOffset:
        if (inFile) {
            mCurrent.mOffset = ArchiveDecimal(element.text);
        }
        break;
    case kTokenDisplayName:
        if (inFile && mCurrent.mDisplayName.IsEmpty()) {
            mCurrent.mDisplayName = text;
        }
        break;
    case kTokenDescription:
        if (inFile && mCurrent.mDescription.IsEmpty()) {
            mCurrent.mDescription = text;
        }
        break;
    case kTokenLocaleText: {
        const auto language = element.attributes.find("language");
        if (inFile && !mLanguage.IsEmpty() && language != element.attributes.end() &&
            language->second == mLanguage.ToChar()) {
            mCurrent.mDescription = text;
        }
        break;
    }
    case kTokenVersion:
        if (inIdentifiers) {
            mCurrent.mVersion = text;
        }
        break;
    default:
        break;
    }
}

// ---- Reader -------------------------------------------------------------------------------

cQVArchiveReader::cQVArchiveReader() = default;

cQVArchiveReader::~cQVArchiveReader()
{
    mFile.Close();
}

bool cQVArchiveReader::SetArchivePath(const cIYXString& path)
{
    if (!mPath.IsEqual(path.ToChar(), true)) {
        mParsedOk = false;
        mFile.Close();
    }
    mPath = cJBString(path.ToChar());
    mFile.SetPath(mPath.ToChar());
    return !mPath.IsEmpty();
}

bool cQVArchiveReader::SetLanguage(const cIYXString& language)
{
    mLanguage = cJBString(language.ToChar());
    return !mLanguage.IsEmpty();
}

bool cQVArchiveReader::EnsureParsed()
{
    if (!mParsedOk) {
        mParsedOk = Parse();
    }
    return mParsedOk;
}

bool cQVArchiveReader::Parse()
{
    mParsed = cQVArchiveXMLHandler::sResult();
    if (!mFile.IsOpen() && !mFile.Open(cIYXFile::kAccessRead, cIYXFile::kOpenExisting, cIYXFile::kShareRead)) {
        return false;
    }
    mFileLength = mFile.Length();
    char magic[kQVArchiveMagicSize];
    uint8_t sizeBytes[4];
    if (mFile.SeekToPosition(0) != 0 || !mFile.Read(magic, sizeof magic) ||
        std::memcmp(magic, kQVArchiveMagic, kQVArchiveMagicSize) != 0 || !mFile.Read(sizeBytes, sizeof sizeBytes)) {
        return false;
    }
    mHeaderSize = uint32_t{sizeBytes[0]} | uint32_t{sizeBytes[1]} << 8 | uint32_t{sizeBytes[2]} << 16 |
                  uint32_t{sizeBytes[3]} << 24;
    // The header size comes from the file: below the fixed part it would
    // make the description's length negative, past the end it names bytes
    // that are not there.
    if (mHeaderSize < kQVArchiveFixedHeaderSize || mHeaderSize > mFileLength) {
        return false;
    }
    std::string description(mHeaderSize - kQVArchiveFixedHeaderSize, '\0');
    if (!description.empty() && !mFile.Read(&description[0], static_cast<uint32_t>(description.size()))) {
        return false;
    }

    cIYXCOM* const registry = YXCOM();
    void* made = nullptr;
    if (!registry || !registry->GetClassObject(kCLSID_cYXExpatXmlParser, kIID_cIYXExpatXmlParser, &made) ||
        !made) {
        return false;
    }
    const cJBAutoRefCount<cIYXExpatXmlParser> parser(static_cast<cIYXExpatXmlParser*>(made));
    parser->Release();
    cQVArchiveXMLHandler* const handler = new cQVArchiveXMLHandler(mParsed, mLanguage);
    const cJBAutoRefCount<cQVArchiveXMLHandler> held(handler);
    parser->SetContentHandler(handler);
    parser->SetCommentHandler(handler);
    parser->SetDefaultHandler(handler);
    parser->SetDtdHandler(handler);
    parser->SetExternalEntityReferenceHandler(handler);
    parser->SetProcessingInstructionHandler(handler);
    const bool parsed = parser->Parse(description.data(), static_cast<int32_t>(description.size()), true) &&
                        parser->GetErrorCode() == 0;
    parser->SetContentHandler(nullptr);
    parser->SetCommentHandler(nullptr);
    parser->SetDefaultHandler(nullptr);
    parser->SetDtdHandler(nullptr);
    parser->SetExternalEntityReferenceHandler(nullptr);
    parser->SetProcessingInstructionHandler(nullptr);
    return parsed && !mParsed.entries.empty() && EntriesFitTheFile();
}

bool cQVArchiveReader::EntriesFitTheFile() const
{
    for (const cQVArchiveReaderPackageEntry& entry : mParsed.entries) {
        if (entry.mLength < 0 || entry.mOffset < 0) {
            return false;
        }
        const uint64_t end = uint64_t{mHeaderSize} + static_cast<uint64_t>(entry.mOffset) +
                             static_cast<uint64_t>(entry.mLength);
        if (end > mFileLength) {
            return false;
        }
    }
    return true;
}

bool cQVArchiveReader::GetFileCount(uint32_t& count)
{
    if (!EnsureParsed()) {
        return false;
    }
    count = static_cast<uint32_t>(mParsed.entries.size());
    return true;
}

bool cQVArchiveReader::GetPackageEntry(uint32_t index, cQVArchiveReaderPackageEntry& out)
{
    if (!EnsureParsed() || index >= mParsed.entries.size()) {
        return false;
    }
    const int32_t keptOffset = out.mOffset;
    out = mParsed.entries[index];
    out.mOffset = keptOffset;
    return true;
}

bool cQVArchiveReader::GetFileInfo(uint32_t index, cIYXString& name, int32_t& length, cIYXString& type,
                                   cIYXString& description, bool& hasId, cQVLID& id, cIYXString& version)
{
    if (!EnsureParsed() || index >= mParsed.entries.size()) {
        return false;
    }
    const cQVArchiveReaderPackageEntry& entry = mParsed.entries[index];
    name.FromChar(ArchiveNameOf(entry.mName, false).c_str());
    length = entry.mLength;
    type.FromChar(entry.mType.ToChar());
    description.FromChar(entry.mDescription.ToChar());
    hasId = !entry.mId.IsZero();
    id = entry.mId;
    version.FromChar(entry.mVersion.ToChar());
    return true;
}

bool cQVArchiveReader::GetRequiredPackCount(uint32_t& count)
{
    if (!EnsureParsed()) {
        return false;
    }
    count = static_cast<uint32_t>(mParsed.requiredPacks.size());
    return true;
}

bool cQVArchiveReader::GetRequiredPack(uint32_t index, cIYXString& out)
{
    if (!EnsureParsed() || index >= mParsed.requiredPacks.size()) {
        return false;
    }
    out.FromChar(mParsed.requiredPacks[index].ToChar());
    return true;
}

bool cQVArchiveReader::GetGameVersionCount(uint32_t& count)
{
    if (!EnsureParsed()) {
        return false;
    }
    count = static_cast<uint32_t>(mParsed.gameVersions.size());
    return true;
}

bool cQVArchiveReader::GetGameVersion(uint32_t index, cIYXString& out)
{
    if (!EnsureParsed() || index >= mParsed.gameVersions.size()) {
        return false;
    }
    out.FromChar(mParsed.gameVersions[index].ToChar());
    return true;
}

int32_t cQVArchiveReader::GetCodeVersion()
{
    return EnsureParsed() ? mParsed.codeVersion : 0;
}

int32_t cQVArchiveReader::GetArchiveVersion()
{
    return EnsureParsed() ? mParsed.archiveVersion : 0;
}

bool cQVArchiveReader::SetTypeFolder(const cIYXString& type, const cIYXString& folder)
{
    if (type.IsEmpty()) {
        return false;
    }
    cJBString directory;
    cJBFile::GetDirectory(cJBString(folder.ToChar()), directory);
    if (directory.IsEmpty() || !cJBDirectory::Exists(directory)) {
        return false;
    }
    mTypeFolders.emplace(type.ToChar(), directory);
    return true;
}

bool cQVArchiveReader::DestinationInFolder(const cQVArchiveReaderPackageEntry& entry, const cJBString& folder,
                                           cJBString& out) const
{
    const std::string fullName = entry.mName.ToChar();
    const std::string name = ArchiveNameOf(entry.mName, false);
    if (!QVIsSafeArchiveName(fullName.c_str()) || !QVIsSafeArchiveName(name.c_str())) {
        return false;
    }
    out = folder;
    const char last = out.IsEmpty() ? '\0' : out.ToChar()[out.Strlen() - 1];
    if (last != '/' && last != '\\') {
        out += "/";
    }
    out += name.c_str();
    return true;
}

bool cQVArchiveReader::CopyBody(const cQVArchiveReaderPackageEntry& entry, const cJBString& destination)
{
    if (cJBFile::Exists(destination)) {
        return true;
    }
    // The body goes to a temporary file beside the destination, which takes
    // the destination's name only once it is complete: a failed copy leaves
    // nothing that a later extraction would take as done.
    const cJBString temporary(std::string(std::string(destination.ToChar()) + ".partial").c_str());
    if (!mFile.IsOpen() && !mFile.Open(cIYXFile::kAccessRead, cIYXFile::kOpenExisting, cIYXFile::kShareRead)) {
        return false;
    }
    const uint32_t length = static_cast<uint32_t>(entry.mLength);
    mBuffer.resize(length);
    bool copied = mFile.SeekToPosition(mHeaderSize + static_cast<uint32_t>(entry.mOffset)) ==
                      mHeaderSize + static_cast<uint32_t>(entry.mOffset) &&
                  (length == 0 || mFile.Read(mBuffer.data(), length));
    if (copied) {
        cJBFile target(temporary.ToChar());
        copied = target.Open(cIYXFile::kAccessWrite, cIYXFile::kCreateAlways, 0) &&
                 (length == 0 || target.Write(mBuffer.data(), length));
        copied = target.Close() && copied;
    }
    if (copied) {
        copied = cJBFile::Move(temporary, destination);
    }
    if (!copied) {
        cJBFile::Remove(temporary);
    }
    return copied;
}

bool cQVArchiveReader::ExtractAll()
{
    if (!EnsureParsed()) {
        return false;
    }
    // Every entry must have a folder and a name that stays in it before
    // anything is copied.
    std::vector<cJBString> destinations;
    for (const cQVArchiveReaderPackageEntry& entry : mParsed.entries) {
        const auto folder = mTypeFolders.find(entry.mType.ToChar());
        cJBString destination;
        if (folder == mTypeFolders.end() || !DestinationInFolder(entry, folder->second, destination)) {
            return false;
        }
        destinations.push_back(destination);
    }
    bool copied = true;
    for (size_t index = 0; copied && index < destinations.size(); ++index) {
        copied = CopyBody(mParsed.entries[index], destinations[index]);
    }
    mFile.Close();
    return copied;
}

bool cQVArchiveReader::ExtractFile(uint32_t index, const cIYXString& destination)
{
    if (!EnsureParsed() || index >= mParsed.entries.size()) {
        return false;
    }
    const cQVArchiveReaderPackageEntry& entry = mParsed.entries[index];
    cJBString target(destination.ToChar());
    cJBString inFolder;
    if (!DestinationInFolder(entry, target, inFolder)) {
        return false;
    }
    cJBPath path;
    path.SetPath(target);
    if (!path.IsFilePath()) {
        target = inFolder;
    }
    return CopyBody(entry, target);
}

bool cQVArchiveReader::SaveHeader(const cIYXString& destination)
{
    if (!EnsureParsed()) {
        return false;
    }
    std::vector<uint8_t> header(mHeaderSize);
    if (!mFile.IsOpen() && !mFile.Open(cIYXFile::kAccessRead, cIYXFile::kOpenExisting, cIYXFile::kShareRead)) {
        return false;
    }
    if (mFile.SeekToPosition(0) != 0 || !mFile.Read(header.data(), mHeaderSize)) {
        return false;
    }
    cJBFile target(destination.ToChar());
    const bool written = target.Open(cIYXFile::kAccessWrite, cIYXFile::kCreateAlways, 0) &&
                         target.Write(header.data(), mHeaderSize);
    return target.Close() && written;
}

// ---- Creation ------------------------------------------------------------------------------

void QVInstallArchive()
{
    QVCommonCOMDirector()->BindCls(kCLSID_cQVArchiveWriter, []() -> cIYXUnknown* {
        return static_cast<cIQVArchiveWriter*>(new cQVArchiveWriter());
    });
    QVCommonCOMDirector()->BindCls(kCLSID_cQVArchiveReader, []() -> cIYXUnknown* {
        return static_cast<cIQVArchiveReader*>(new cQVArchiveReader());
    });
}
