#include "YXFrame/Script/YXCommandParser/YXCommandParserCommand.h"

#include "YXFrame/Script/YXCommandParser/YXCommandParser.h"

#include <cstring>
#include <string>

namespace nYXCommandParser {

// ---- cCommand -------------------------------------------------------------------------

cCommand::~cCommand() = default;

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
