#pragma once

// Keeps description files parsed: one interpreter, the list of input files
// and a directory watcher for each of their folders. A change in a watched
// folder marks the parser changed; Reparse then parses every input file again
// from a clean state and announces the result with kMsgFileParserReparsed.
// Used on the thread of its owner; the watchers' messages reach it through
// the message server on that thread.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Framework/YXIPersistDirectoryWatcher.h"
#include "YXFrame/Dranny/Messaging/YXMessage.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParser.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace nYXCommandParser {

constexpr uint32_t kCLSID_cFileParser = 0x5CF9459A;
constexpr uint32_t kIID_cIFileParser = 0x1CF94583;

// Sent after every Reparse; its object is the interpreter.
constexpr uint32_t kMsgFileParserReparsed = 0x4B3BC675;

// Flags of AddFile.
constexpr uint32_t kFileParserRequired = 1;
constexpr uint32_t kFileParserWatchFolder = 2;

class cIFileParser : public cIYXUnknown {
public:
    virtual bool Init() = 0;
    // False when not initialised; drops the parser and the watchers.
    virtual bool Shutdown() = 0;
    // Shuts the current parser down, keeps the new one and answers its
    // Init; false for null.
    virtual bool SetParser(cIBaseParser* parser, bool caseSensitive) = 0;
    virtual void AddFile(const char* path, uint32_t flags) = 0;
    // False when a required file failed to parse.
    virtual bool Reparse() = 0;
    virtual void SetChanged(bool changed) = 0;
    // No reference added.
    virtual cIBaseParser* GetParser() = 0;
    virtual bool IsChanged() = 0;

protected:
    ~cIFileParser() = default;
};

JB_INTERFACE_ID(cIFileParser);

// Its count is thread-safe: the watchers' reader threads hold it while they
// post their change messages to it.
class cFileParser : public cJBUnknownT<cJBCountMT, cIFileParser, cIYXMessageTarget2> {
public:
    struct cInputFileSpec {
        cJBString path;
        // What the parser's source answers for the path; empty when the
        // file has no place in the file system.
        cJBString fileSystemPath;
        bool required = false;
    };

    cFileParser() = default;
    cFileParser(const cFileParser&) = delete;
    cFileParser& operator=(const cFileParser&) = delete;
    // Shuts down when still initialised.
    ~cFileParser() override;

    bool Init() override;
    bool Shutdown() override;
    bool SetParser(cIBaseParser* parser, bool caseSensitive) override;
    void AddFile(const char* path, uint32_t flags) override;
    bool Reparse() override;
    void SetChanged(bool changed) override;
    cIBaseParser* GetParser() override;
    bool IsChanged() override;
    // A watcher's change report marks the parser changed.
    bool DoMessage(cIYXMessage2* message) override;

private:
    void WatchFolderOf(const cJBString& fileSystemPath);

    bool mInitialized = false;
    cJBAutoRefCount<cIBaseParser> mParser;
    std::vector<cInputFileSpec> mInputFiles;
    bool mChanged = false;
    std::map<std::string, cJBAutoRefCount<cIYXPersistDirectoryWatcher>> mWatchers;
};

} // namespace nYXCommandParser
