#include "QVCommon/QVCommon/QVCheatSystem.h"

#include "QVCommon/QVCommon/QVAppCommon.h"
#include "QVCommon/QVCommon/QVAppFWInternal.h"
#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Dranny/Base/YXExceptionBase.h"
#include "YXFrame/Dranny/Diagnostics/YXDebug.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"
#include "YXFrame/Dranny/PropertySets/YXPropertyManager.h"
#include "YXFrame/Dranny/PropertySets/YXTypedValue.h"

#include <cctype>
#include <string>

using nYXCommandParser::cIBaseParser;
using nYXCommandParser::cICommand;

namespace {

const char kCheatLogGroup[] = "QVCheatSystem";
constexpr int32_t kCheatLogLevelError = 2;

std::string LowerCheatText(const char* text)
{
    std::string lower(text ? text : "");
    for (char& letter : lower) {
        letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    }
    return lower;
}

bool TestingCheatsEnabled()
{
    const cJBAutoRefCount<cIYXPropertySetString> properties =
        QVFindService<cIYXPropertySetString>(kServiceID_cYXPropertyManager, kIID_cIYXPropertySetString);
    if (!properties) {
        return false;
    }
    AnyBoolean value;
    return properties->GetProperty(ibasic_string("testingCheatsEnabled"), value) && value.mValue;
}

// Reports an error of a cheat line or file in the cheat system's log group.
void ReportCheatError(const char* message, const char* line)
{
    if (line) {
        cJBStd(8, "QVCheatSystem", 68)
            .OutputFormatted(kCheatLogGroup, kCheatLogLevelError, "ERROR IN CHEAT: %s\n with command %s\n", message,
                             line);
    } else {
        cJBStd(8, "QVCheatSystem", 68).OutputFormatted(kCheatLogGroup, kCheatLogLevelError, "%s", message);
    }
}

} // namespace

// ---- cCheatCommand ---------------------------------------------------------------------------

bool cIQVCheatSystem::cCheatCommand::QueryInterface(uint32_t iid, void** out)
{
    if (!out || (iid != kIID_cIYXUnknown && iid != nYXCommandParser::kIID_cICommand)) {
        return false;
    }
    *out = static_cast<cICommand*>(this);
    AddRef();
    return true;
}

uint32_t cIQVCheatSystem::cCheatCommand::AddRef()
{
    return static_cast<uint32_t>(++mRefCount);
}

uint32_t cIQVCheatSystem::cCheatCommand::Release()
{
    if (mRefCount <= 1) {
        mRefCount = 0;
        delete this;
        return 0;
    }
    return static_cast<uint32_t>(--mRefCount);
}

void cIQVCheatSystem::cCheatCommand::SetParser(cIBaseParser* parser, nYXCommandParser::cState*)
{
    mParser = parser;
}

const char* cIQVCheatSystem::cCheatCommand::GetUsage(int32_t)
{
    return GetDescription();
}

bool cIQVCheatSystem::cCheatCommand::RejectsUnhandledSwitches()
{
    return false;
}

int32_t cIQVCheatSystem::cCheatCommand::GetIndentDelta()
{
    return 0;
}

cIQVCheatSystem::cCheatCommand::~cCheatCommand() = default;

const char* cIQVCheatSystem::cCheatCommand::GetDescription()
{
    return nullptr;
}

cIBaseParser* cIQVCheatSystem::cCheatCommand::GetParser()
{
    return mParser;
}

// ---- cQVCheatSystem --------------------------------------------------------------------------

cQVCheatSystem::cQVCheatSystem()
    : cJBSystemService(kServiceID_cQVCheatSystem, kServicePriority_cQVCheatSystem)
{
}

cQVCheatSystem::~cQVCheatSystem() = default;

bool cQVCheatSystem::QueryInterface(uint32_t iid, void** out)
{
    if (!out) {
        return false;
    }
    if (iid == kIID_cIQVCheatSystem) {
        *out = static_cast<cIQVCheatSystem*>(this);
    } else if (iid == kIID_cIYXSystemService || iid == kIID_cIYXUnknown) {
        *out = static_cast<cIYXSystemService*>(this);
    } else {
        return false;
    }
    AddRef();
    return true;
}

uint32_t cQVCheatSystem::AddRef()
{
    return cJBSystemService::AddRef();
}

uint32_t cQVCheatSystem::Release()
{
    return cJBSystemService::Release();
}

bool cQVCheatSystem::Init()
{
    return cBaseParser::Init(false);
}

bool cQVCheatSystem::Shutdown()
{
    return cBaseParser::Shutdown();
}

void cQVCheatSystem::ExecuteLine(const char* line)
{
    const cJBString stripped = QVStripCheatUnderscores(line);
    cBaseParser::ExecuteLine(stripped.ToChar());
}

cIBaseParser* cQVCheatSystem::AsParser()
{
    return this;
}

void cQVCheatSystem::RegisterCheat(cICommand* command)
{
    RegisterCommand(command);
}

bool cQVCheatSystem::UnregisterCheat(cICommand* command)
{
    return command && UnregisterCheatByName(command->GetName());
}

bool cQVCheatSystem::UnregisterCheatByName(const char* name)
{
    return UnregisterCommandByName(name);
}

bool cQVCheatSystem::ExecuteCheat(const char* line)
{
    if (!line) {
        line = "";
    }
    try {
        ExecuteLine(line);
    } catch (const cIYXExceptionBase& error) {
        ReportCheatError(error.GetText(), line);
        return false;
    }
    return true;
}

bool cQVCheatSystem::FindCommands(const char* prefix, std::vector<const char*>* names)
{
    if (!names) {
        return false;
    }
    const std::string lowerPrefix = LowerCheatText(prefix);
    const int32_t count = GetCommandCount();
    for (int32_t index = 0; index < count; ++index) {
        cICommand* const command = GetCommand(index);
        if (!command || QVIsHiddenCommand(command)) {
            continue;
        }
        const std::string lowerName = LowerCheatText(command->GetName());
        if (lowerName.compare(0, lowerPrefix.size(), lowerPrefix) == 0) {
            names->push_back(command->GetName());
        }
    }
    return true;
}

// ---- cCommandStub -----------------------------------------------------------------------------

cCommandStub::cCommandStub(const char* name) : mName(name ? name : "") {}

void cCommandStub::Execute(nYXCommandParser::cIArguments&) {}

const char* cCommandStub::GetName()
{
    return mName.ToChar();
}

const char* cCommandStub::GetUsage(int32_t)
{
    return "*(unavailable)";
}

// ---- Free operations --------------------------------------------------------------------------

cJBString QVStripCheatUnderscores(const char* line)
{
    std::string text(line ? line : "");
    const size_t firstBlank = text.find_first_of(" \t");
    const size_t wordEnd = firstBlank == std::string::npos ? text.size() : firstBlank;
    std::string result;
    result.reserve(text.size());
    for (size_t index = 0; index < text.size(); ++index) {
        if (index < wordEnd && text[index] == '_') {
            continue;
        }
        result += text[index];
    }
    return cJBString(result.c_str());
}

bool QVIsHiddenCommand(cICommand* command)
{
    const char* const usage = command ? command->GetUsage(0) : nullptr;
    return usage && usage[0] == '*';
}

cJBAutoRefCount<cIQVCheatSystem> GetCheatSystem()
{
    return QVFindService<cIQVCheatSystem>(kServiceID_cQVCheatSystem, kIID_cIQVCheatSystem);
}

void QVRegisterCheat(cICommand* command)
{
    if (const cJBAutoRefCount<cIQVCheatSystem> cheats = GetCheatSystem()) {
        cheats->RegisterCheat(command);
    }
}

void QVRegisterTestingCheat(cICommand* command)
{
    // Holding the command for the call releases one that nobody else holds
    // once it is clear that it will not be registered.
    const cJBAutoRefCount<cICommand> held(command);
    if (command && TestingCheatsEnabled()) {
        QVRegisterCheat(command);
    }
}

void QVUnregisterTestingCheat(const char* name)
{
    if (!TestingCheatsEnabled()) {
        return;
    }
    if (const cJBAutoRefCount<cIQVCheatSystem> cheats = GetCheatSystem()) {
        cheats->UnregisterCheatByName(name);
    }
}

void QVRunCheatFile(const char* path)
{
    const cJBAutoRefCount<cIQVCheatSystem> cheats = GetCheatSystem();
    if (!cheats) {
        return;
    }
    try {
        cheats->AsParser()->ParseFile(path, 0);
    } catch (const cIYXExceptionBase& error) {
        ReportCheatError(error.GetText(), nullptr);
    }
}

void QVRunStartupCheats()
{
    for (const uint32_t directoryId : {kQVDirGlobalStartupCheat, kQVDirUserStartupCheat}) {
        cJBString path;
        if (QVGetDirectory(directoryId, path) && cJBFile::Exists(path)) {
            QVRunCheatFile(path.ToChar());
        }
    }
}

void QVInstallCheatSystem()
{
    QVCommonCOMDirector()->BindCls(kCLSID_cQVCheatSystem, []() -> cIYXUnknown* {
        return static_cast<cIYXSystemService*>(new cQVCheatSystem());
    });
}
