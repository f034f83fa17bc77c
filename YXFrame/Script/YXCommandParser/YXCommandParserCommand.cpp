#include "YXFrame/Script/YXCommandParser/YXCommandParserCommand.h"

#include "YXFrame/Script/YXCommandParser/YXCommandParser.h"

#include <cstring>
#include <string>

namespace nYXCommandParser {

namespace {

// Shared by the counted bases: the count starts at 0 and the object is
// deleted when released at a count of 1.
template <class tObject>
uint32_t ReleaseCounted(tObject* object, int32_t& count)
{
    if (count == 1) {
        count = 0;
        delete object;
        return 0;
    }
    return static_cast<uint32_t>(--count);
}

} // namespace

// ---- cCommand -------------------------------------------------------------------------

cCommand::~cCommand() = default;

bool cCommand::QueryInterface(uint32_t iid, void** out)
{
    if (!out) {
        return false;
    }
    if (iid == kIID_cIYXUnknown || iid == kIID_cICommand) {
        *out = static_cast<cICommand*>(this);
        AddRef();
        return true;
    }
    return false;
}

uint32_t cCommand::AddRef()
{
    return static_cast<uint32_t>(++mRefCount);
}

uint32_t cCommand::Release()
{
    return ReleaseCounted(this, mRefCount);
}

void cCommand::SetParser(cIBaseParser* parser, cState*)
{
    mParser = parser;
}

const char* cCommand::GetUsage(int32_t)
{
    return nullptr;
}

bool cCommand::RejectsUnhandledSwitches()
{
    return false;
}

int32_t cCommand::GetIndentDelta()
{
    return 0;
}

// ---- cBlockCommand ----------------------------------------------------------------------

cBlockCommand::cBlockCommand()
{
    mSubCommands.reserve(kNameTableStartSize);
}

cBlockCommand::~cBlockCommand() = default;

bool cBlockCommand::QueryInterface(uint32_t iid, void** out)
{
    if (!out) {
        return false;
    }
    if (iid == kIID_cIYXUnknown || iid == kIID_cICommand || iid == kIID_cIBlockCommand) {
        *out = static_cast<cIBlockCommand*>(this);
        AddRef();
        return true;
    }
    return false;
}

uint32_t cBlockCommand::AddRef()
{
    return static_cast<uint32_t>(++mRefCount);
}

uint32_t cBlockCommand::Release()
{
    return ReleaseCounted(this, mRefCount);
}

void cBlockCommand::SetParser(cIBaseParser* parser, cState* state)
{
    mParser = parser;
    mParserState = state;
    mCaseSensitive = parser ? parser->IsCaseSensitive() : false;
}

const char* cBlockCommand::GetUsage(int32_t)
{
    return nullptr;
}

bool cBlockCommand::RejectsUnhandledSwitches()
{
    return false;
}

int32_t cBlockCommand::GetIndentDelta()
{
    return 0;
}

void cBlockCommand::EndBlock(cIArguments&) {}

void cBlockCommand::RegisterSubCommand(cICommand* command)
{
    if (!command) {
        return;
    }
    const char* const name = command->GetName();
    const int32_t length = static_cast<int32_t>(std::strlen(name));
    cSubString key(name, length);
    if (!mCaseSensitive) {
        std::string folded(name, static_cast<size_t>(length));
        FoldNameCase(folded.data(), length);
        key = mNamePool.Add(folded.data(), length);
    }
    mSubCommands.erase(key);
    mSubCommands.emplace(key, cRegCommandInfo{command});
    command->SetParser(mParser, mParserState);
}

cICommand* cBlockCommand::FindSubCommand(const char* name, int32_t length)
{
    cSubString key(name, length);
    char folded[kMaxFoldedNameLength + 1];
    if (!mCaseSensitive) {
        if (length > kMaxFoldedNameLength) {
            return nullptr;
        }
        std::memcpy(folded, name, static_cast<size_t>(length));
        FoldNameCase(folded, length);
        key = cSubString(folded, length);
    }
    const auto entry = mSubCommands.find(key);
    return entry == mSubCommands.end() ? nullptr : static_cast<cICommand*>(entry->second.command);
}

// ---- cMetaCommand -------------------------------------------------------------------------

cMetaCommand::~cMetaCommand() = default;

bool cMetaCommand::QueryInterface(uint32_t iid, void** out)
{
    if (!out) {
        return false;
    }
    if (iid == kIID_cIYXUnknown || iid == kIID_cICommand || iid == kIID_cIMetaCommand) {
        *out = static_cast<cIMetaCommand*>(this);
        AddRef();
        return true;
    }
    return false;
}

uint32_t cMetaCommand::AddRef()
{
    return static_cast<uint32_t>(++mRefCount);
}

uint32_t cMetaCommand::Release()
{
    return ReleaseCounted(this, mRefCount);
}

void cMetaCommand::SetParser(cIBaseParser*, cState*) {}

const char* cMetaCommand::GetUsage(int32_t)
{
    return nullptr;
}

bool cMetaCommand::RejectsUnhandledSwitches()
{
    return false;
}

int32_t cMetaCommand::GetIndentDelta()
{
    return 0;
}

// ---- cExpressionFunction --------------------------------------------------------------------

cExpressionFunction::~cExpressionFunction() = default;

bool cExpressionFunction::QueryInterface(uint32_t iid, void** out)
{
    if (!out) {
        return false;
    }
    if (iid == kIID_cIYXUnknown || iid == kIID_cIExpressionFunction) {
        *out = static_cast<cIExpressionFunction*>(this);
        AddRef();
        return true;
    }
    return false;
}

uint32_t cExpressionFunction::AddRef()
{
    return static_cast<uint32_t>(++mRefCount);
}

uint32_t cExpressionFunction::Release()
{
    return ReleaseCounted(this, mRefCount);
}

void cExpressionFunction::SetParser(cIBaseParser*, cState*) {}

cFunction* cExpressionFunction::GetFunction()
{
    return this;
}

const char* cExpressionFunction::GetDescription()
{
    return nullptr;
}

} // namespace nYXCommandParser
