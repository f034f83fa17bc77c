#pragma once

// The exchange archive: a set of files (an exported person, a lot, a family,
// downloaded content) packed into one file. Layout: the 18-byte text magic,
// a 32-bit little-endian header size H (22 + the length of the XML
// description, which makes it the offset of the first body), the XML
// description of the packed files, then the bodies back to back. The writer
// composes and writes an archive; the reader lists an archive's files and
// copies their bodies out. Both are made by class id.

#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/PropertySets/YXXmlParser.h"
#include "YXFrame/Dranny/PropertySets/YXXmlWriter.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

constexpr uint32_t kCLSID_cQVArchiveWriter = 0xad50ac22;
constexpr uint32_t kIID_cIQVArchiveWriter = 0xad50ac22;
constexpr uint32_t kCLSID_cQVArchiveReader = 0x2d524d58;
constexpr uint32_t kIID_cIQVArchiveReader = 0x2d524d58;

constexpr char kQVArchiveMagic[] = "Mirl2 Packager 1.0";
constexpr uint32_t kQVArchiveMagicSize = 18;
// The magic and the header size word.
constexpr uint32_t kQVArchiveFixedHeaderSize = 22;
// What the writer appends to an archive path without an extension.
constexpr char kQVArchiveExtension[] = ".StrannPack";
// The code version of this edition's writer.
constexpr int32_t kQVArchiveCodeVersion = 7;

// A 128-bit id: four unsigned 32-bit words, word 0 first. All zero means no
// id.
struct cQVLID {
    uint32_t mWords[4] = {0, 0, 0, 0};

    bool IsZero() const { return (mWords[0] | mWords[1] | mWords[2] | mWords[3]) == 0; }
    bool operator==(const cQVLID& other) const
    {
        return mWords[0] == other.mWords[0] && mWords[1] == other.mWords[1] && mWords[2] == other.mWords[2] &&
               mWords[3] == other.mWords[3];
    }
    bool operator!=(const cQVLID& other) const { return !(*this == other); }
};

// "%08x%08x%08x%08x" of the four words.
std::string QVIdToText(const cQVLID& id);
// Read from the end: the last (up to) eight characters give word 3, the
// eight before them word 2, and so on; a shorter text leaves the high words
// 0 and characters before the last 32 are ignored. Each group reads as hex
// (leading blanks and a "0x" skipped, stopping at the first other character).
cQVLID QVIdFromText(const char* text);

// One packed file as callers see it; also the writer's input, whose name is
// then the source file's full path.
struct cQVArchiveReaderPackageEntry {
    cQVLID mId;
    cJBString mVersion = cJBString("0");
    cJBString mType;
    cJBString mName;
    cJBString mDisplayName;
    cJBString mDescription;
    int32_t mLength = 0;
    int32_t mOffset = 0;
};

class cIQVArchiveWriter : public cIYXUnknown {
public:
    virtual bool SetArchivePath(const cIYXString& path) = 0;
    virtual const cJBString& GetArchivePath() = 0;
    virtual bool SetPackageType(const cIYXString& type) = 0;
    virtual const cJBString& GetPackageType() = 0;
    virtual bool AddPackageEntry(const cQVArchiveReaderPackageEntry& entry) = 0;
    virtual bool AddFile(const cIYXString& type, const cIYXString& path, const cQVLID& id,
                         const cIYXString& version, const cIYXString& description) = 0;
    virtual bool SetLocaleText(const cQVLID& id, const cIYXString& language, const cIYXString& text) = 0;
    virtual bool AddRequiredPack(const cIYXString& name) = 0;
    virtual bool SetGameVersion(const cIYXString& version) = 0;
    virtual bool Write(bool overwrite) = 0;

protected:
    ~cIQVArchiveWriter() = default;
};

JB_INTERFACE_ID(cIQVArchiveWriter);

class cIQVArchiveReader : public cIYXUnknown {
public:
    virtual bool SetArchivePath(const cIYXString& path) = 0;
    virtual const cJBString& GetArchivePath() = 0;
    virtual bool SetLanguage(const cIYXString& language) = 0;
    virtual const cJBString& GetPackageType() = 0;
    virtual bool GetFileCount(uint32_t& count) = 0;
    virtual bool GetPackageEntry(uint32_t index, cQVArchiveReaderPackageEntry& out) = 0;
    virtual bool GetFileInfo(uint32_t index, cIYXString& name, int32_t& length, cIYXString& type,
                             cIYXString& description, bool& hasId, cQVLID& id, cIYXString& version) = 0;
    virtual bool GetRequiredPackCount(uint32_t& count) = 0;
    virtual bool GetRequiredPack(uint32_t index, cIYXString& out) = 0;
    virtual bool GetGameVersionCount(uint32_t& count) = 0;
    virtual bool GetGameVersion(uint32_t index, cIYXString& out) = 0;
    virtual int32_t GetCodeVersion() = 0;
    virtual int32_t GetArchiveVersion() = 0;
    virtual bool SetTypeFolder(const cIYXString& type, const cIYXString& folder) = 0;
    virtual bool ExtractAll() = 0;
    virtual bool ExtractFile(uint32_t index, const cIYXString& destination) = 0;
    virtual bool SaveHeader(const cIYXString& destination) = 0;

protected:
    ~cIQVArchiveReader() = default;
};

JB_INTERFACE_ID(cIQVArchiveReader);

class cQVArchiveWriter
    : public cJBUnknownT<cJBCountPlain, cJBFace<cIQVArchiveWriter, kIID_cIYXUnknown, kIID_cIQVArchiveWriter>> {
public:
    cQVArchiveWriter();
    virtual ~cQVArchiveWriter();

    bool SetArchivePath(const cIYXString& path) override;
    const cJBString& GetArchivePath() override { return mPath; }
    bool SetPackageType(const cIYXString& type) override;
    const cJBString& GetPackageType() override { return mPackageType; }
    bool AddPackageEntry(const cQVArchiveReaderPackageEntry& entry) override;
    bool AddFile(const cIYXString& type, const cIYXString& path, const cQVLID& id, const cIYXString& version,
                 const cIYXString& description) override;
    bool SetLocaleText(const cQVLID& id, const cIYXString& language, const cIYXString& text) override;
    bool AddRequiredPack(const cIYXString& name) override;
    bool SetGameVersion(const cIYXString& version) override;
    bool Write(bool overwrite) override;

private:
    struct PackageEntry {
        cQVArchiveReaderPackageEntry record;
        std::map<std::string, std::string> localeTexts;
    };

    bool ComposeDescription(cIYXXmlWriter& writer);

    cJBString mPath;
    cJBString mPackageType = cJBString("assets");
    std::vector<PackageEntry> mEntries;
    std::vector<cJBString> mRequiredPacks;
    cJBString mGameVersion;
};

// The reader's XML content handler: gathers the description's elements into
// the reader's lists.
class cQVArchiveXMLHandler : public cYXExpatTester {
public:
    // Element tokens; names not in the table get kTokenUnknown.
    enum : uint32_t {
        kTokenPackage = 0,
        kTokenRequiredPacks = 1,
        kTokenContentPack = 2,
        kTokenArchiveVersion = 3,
        kTokenGameVersion = 4,
        kTokenCodeVersion = 5,
        kTokenPackagedFile = 6,
        kTokenName = 7,
        kTokenLength = 8,
        kTokenType = 9,
        kTokenCrc = 10,
        kTokenGuid = 11,
        kTokenOffset = 12,
        kTokenAssetId = 13,
        kTokenDisplayName = 14,
        kTokenDescription = 15,
        kTokenUnknown = 16,
        kTokenLocaleText = 17,
        kTokenLanguage = 18,
        kTokenVersion = 19,
        kTokenIdentifiers = 20,
    };

    struct ParseContext {
        uint32_t token = kTokenUnknown;
        std::string text;
        std::map<std::string, std::string> attributes;
    };

    // What the description holds, as gathered.
    struct sResult {
        cJBString packageType;
        std::vector<cQVArchiveReaderPackageEntry> entries;
        std::vector<cJBString> requiredPacks;
        std::vector<cJBString> gameVersions;
        int32_t codeVersion = 0;
        int32_t archiveVersion = 0;
    };

    cQVArchiveXMLHandler(sResult& result, const cJBString& language);

    bool HandleStartElement(const char* name, const char** attributes, uint32_t entryCount,
                            uint32_t specifiedCount) override;
    bool HandleEndElement(const char* name) override;
    bool HandleCharData(const char* text, uint32_t length) override;

    static uint32_t TokenOf(const char* name);

private:
    void EndElement(const ParseContext& element, uint32_t parentToken);

    sResult& mResult;
    cJBString mLanguage;
    cQVArchiveReaderPackageEntry mCurrent;
    std::vector<ParseContext> mStack;
};

class cQVArchiveReader
    : public cJBUnknownT<cJBCountPlain, cJBFace<cIQVArchiveReader, kIID_cIYXUnknown, kIID_cIQVArchiveReader>> {
public:
    cQVArchiveReader();
    virtual ~cQVArchiveReader();

    bool SetArchivePath(const cIYXString& path) override;
    const cJBString& GetArchivePath() override { return mPath; }
    bool SetLanguage(const cIYXString& language) override;
    const cJBString& GetPackageType() override { return mParsed.packageType; }
    bool GetFileCount(uint32_t& count) override;
    bool GetPackageEntry(uint32_t index, cQVArchiveReaderPackageEntry& out) override;
    bool GetFileInfo(uint32_t index, cIYXString& name, int32_t& length, cIYXString& type,
                     cIYXString& description, bool& hasId, cQVLID& id, cIYXString& version) override;
    bool GetRequiredPackCount(uint32_t& count) override;
    bool GetRequiredPack(uint32_t index, cIYXString& out) override;
    bool GetGameVersionCount(uint32_t& count) override;
    bool GetGameVersion(uint32_t index, cIYXString& out) override;
    int32_t GetCodeVersion() override;
    int32_t GetArchiveVersion() override;
    bool SetTypeFolder(const cIYXString& type, const cIYXString& folder) override;
    bool ExtractAll() override;
    bool ExtractFile(uint32_t index, const cIYXString& destination) override;
    bool SaveHeader(const cIYXString& destination) override;

private:
    bool EnsureParsed();
    bool Parse();
    // Every entry's body lies inside the file; lengths and offsets are not
    // negative.
    bool EntriesFitTheFile() const;
    bool CopyBody(const cQVArchiveReaderPackageEntry& entry, const cJBString& destination);
    // The entry's name without its extension, in the folder; false when the
    // name could leave the folder.
    bool DestinationInFolder(const cQVArchiveReaderPackageEntry& entry, const cJBString& folder,
                             cJBString& out) const;

    cJBString mPath;
    cJBString mLanguage;
    cJBFile mFile;
    bool mParsedOk = false;
    uint32_t mHeaderSize = 0;
    uint64_t mFileLength = 0;
    std::map<std::string, cJBString> mTypeFolders;
    std::vector<uint8_t> mBuffer;
    cQVArchiveXMLHandler::sResult mParsed;
};

// True for a name that stays inside the folder it is put in: not empty, no
// "/", "\", ":" or "..", and no leading ".". Archive entry names come from
// downloads.
bool QVIsSafeArchiveName(const char* name);

void QVInstallArchive();
