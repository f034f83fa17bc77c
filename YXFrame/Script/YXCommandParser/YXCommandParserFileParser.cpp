#include "YXFrame/Script/YXCommandParser/YXCommandParserFileParser.h"

#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Dranny/Base/JBPath.h"
#include "YXFrame/Dranny/Base/YXExceptionBase.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Dranny/Messaging/YXMessageServer.h"

#include <cctype>

namespace nYXCommandParser {

namespace {

// Paths such as those of package-resource scripts carry a drive or scheme
// prefix: a run of letters (none too) and ":/".
bool HasFileParserSchemePrefix(const char* path)
{
    const char* cursor = path;
    while (std::isalpha(static_cast<unsigned char>(*cursor))) {
        ++cursor;
    }
    return cursor[0] == ':' && cursor[1] == '/';
}

cJBAutoRefCount<cIYXPersistDirectoryWatcher> CreateDirectoryWatcher()
{
    cJBAutoRefCount<cIYXPersistDirectoryWatcher> watcher;
    cIYXFrameWork* const frameWork = YXFrameWork();
    cIYXCOM* const registry = frameWork ? frameWork->GetCOM() : nullptr;
    void* answer = nullptr;
    if (registry &&
        registry->GetClassObject(kCLSID_cYXPersistDirectoryWatcher, kIID_cIYXPersistDirectoryWatcher, &answer) &&
        answer) {
        watcher = static_cast<cIYXPersistDirectoryWatcher*>(answer);
        watcher->Release();
    }
    return watcher;
}

} // namespace

cFileParser::~cFileParser()
{
    if (mInitialized) {
        Shutdown();
    }
}

bool cFileParser::Init()
{
    mInitialized = true;
    return true;
}

bool cFileParser::Shutdown()
{
    if (!mInitialized) {
        return false;
    }
    mInitialized = false;
    if (mParser) {
        mParser->Shutdown();
        mParser = nullptr;
    }
    for (auto& entry : mWatchers) {
        entry.second->Shutdown();
    }
    mWatchers.clear();
    return true;
}

bool cFileParser::SetParser(cIBaseParser* parser, bool caseSensitive)
{
    if (mParser) {
        mParser->Shutdown();
    }
    mParser = parser;
    return parser && parser->Init(caseSensitive);
}

void cFileParser::AddFile(const char* path, uint32_t flags)
{
    cJBString fullPath(path ? path : "");
    // A rooted path is already whole on this host; anything else (but a
    // scheme path) is made whole against the current folder.
    if (!HasFileParserSchemePrefix(fullPath.ToChar()) && fullPath.ToChar()[0] != '/') {
        cJBString made;
        if (cJBFile::MakeFullPath(made, fullPath)) {
            fullPath = made;
        }
    }
    cInputFileSpec input;
    input.path = fullPath;
    input.required = (flags & kFileParserRequired) != 0;
    if (mParser) {
        if (cIParserSource* const source = mParser->GetParserSource()) {
            source->GetFileSystemPath(fullPath.ToChar(), input.fileSystemPath);
        }
    }
    mInputFiles.push_back(input);
    if ((flags & kFileParserWatchFolder) && input.fileSystemPath.ToChar()[0] != '\0') {
        WatchFolderOf(input.fileSystemPath);
    }
    mChanged = true;
}

void cFileParser::WatchFolderOf(const cJBString& fileSystemPath)
{
    cJBPath parts(fileSystemPath);
    const cJBString folder = parts.GetDriveAndDirectory();
    const std::string key(folder.ToChar());
    if (mWatchers.count(key) != 0) {
        return;
    }
    cJBAutoRefCount<cIYXPersistDirectoryWatcher> watcher = CreateDirectoryWatcher();
    if (!watcher) {
        return;
    }
    watcher->Init();
    watcher->SetTarget(static_cast<cIYXMessageTarget2*>(this));
    watcher->SetPath(folder.ToChar(), 24, 1);
    watcher->StartWatching();
    mWatchers[key] = watcher;
}

bool cFileParser::Reparse()
{
    if (!mParser) {
        mChanged = false;
        return true;
    }
    mParser->ResetState();
    bool requiredFailed = false;
    for (const cInputFileSpec& input : mInputFiles) {
        try {
            mParser->ParseFile(input.path.ToChar(), 0);
        } catch (const cIYXExceptionBase&) {
            requiredFailed = requiredFailed || input.required;
        }
    }
    if (!requiredFailed) {
        mParser->OnParseComplete();
    }
    if (cIYXMessageServer2* const server = YXMessageServer2()) {
        void* made = nullptr;
        if (server->CreateMessage(kCLSID_cJBMessage2Standard, kIID_cIYXMessage2Standard, &made) && made) {
            auto* const message = static_cast<cIYXMessage2Standard*>(made);
            message->SetType(kMsgFileParserReparsed);
            message->SetIYXUnknown(mParser);
            server->MessageSend(message);
            message->Release();
        }
    }
    mChanged = false;
    return !requiredFailed;
}

void cFileParser::SetChanged(bool changed)
{
    mChanged = changed;
}

cIBaseParser* cFileParser::GetParser()
{
    return mParser;
}

bool cFileParser::IsChanged()
{
    return mChanged;
}

bool cFileParser::DoMessage(cIYXMessage2* message)
{
    if (!message || message->GetType() != kMsgYXPersistDirectoryChanged) {
        return false;
    }
    mChanged = true;
    return true;
}

} // namespace nYXCommandParser
