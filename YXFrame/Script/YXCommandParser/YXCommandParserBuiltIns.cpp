#include "YXFrame/Script/YXCommandParser/YXCommandParserBuiltIns.h"

#include "YXFrame/Dranny/Base/JBNumber.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParserBuiltInsInternal.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace nYXCommandParser {

// ---- Registration ---------------------------------------------------------------------------

void cBaseParser::RegisterBuiltInCommands()
{
    RegisterCommand(new cIncludeCommand());
    RegisterCommand(new cSincludeCommand());
    RegisterCommand(new cWildIncludeCommand());
    RegisterCommand(new cEndCommand());
    RegisterCommand(new cIgnoreErrorsCommand());
    RegisterCommand(new cListCommandsCommand());
    RegisterCommand(new cEvalCommand());
    RegisterCommand(new cAssertCommand());
    RegisterCommand(new cSetCommand());
    RegisterCommand(new cSetECommand());
    RegisterCommand(new cSetBCommand());
    RegisterCommand(new cSetICommand());
    RegisterCommand(new cSetFCommand());
    RegisterCommand(new cSetCCommand());
    RegisterCommand(new cSetV2Command());
    RegisterCommand(new cSetV3Command());
    RegisterCommand(new cSetV4Command());
    RegisterCommand(new cNamespaceCommand());
    RegisterCommand(new cPurgeCommand());
    RegisterCommand(new cIfCommand());
    RegisterCommand(new cElseIfCommand());
    RegisterCommand(new cElseCommand());
    RegisterCommand(new cEndIfCommand());
    RegisterCommand(new cDefineCommand());
    RegisterCommand(new cEndDefCommand());
    RegisterCommand(new cUndefineCommand());
    RegisterCommand(new cCreateCommand());
    RegisterCommand(new cArrayCreateCommand());
    RegisterCommand(new cDumpParserStateCommand());
    RegisterCommand(new cDebugParserCommand());
    RegisterCommand(new cShowArgumentsCommand());
    RegisterCommand(new cDebuggerBreakCommand());
    RegisterCommand(new cVersionCommand());
    RegisterCommand(new cTraceCommand());
    RegisterCommand(new cLogCommand());
    RegisterCommand(new cAliasCommand());
}

void cBaseParser::RegisterBuiltInFunctions()
{
    RegisterFunction(new cVarExistsFunction());
    RegisterFunction(new cDefinitionExistsFunction());
    RegisterFunction(new cCommandExistsFunction());
    RegisterFunction(new cMinVersionFunction());
    RegisterFunction(new cMaxVersionFunction());
    RegisterFunction(new cMatchFunction());
}

namespace nDetail {

void RequireNoArguments(cIArguments& arguments)
{
    if (arguments.GetArgCount() != 1) {
        throw cError("Wrong number of arguments");
    }
}

} // namespace nDetail

using nDetail::RequireNoArguments;

namespace {

// The first argument of a command that takes exactly one, after the switch
// check.
const char* SingleArgument(cIArguments& arguments)
{
    arguments.CheckSwitchesHandled();
    return arguments.GetArgsExact(1)[0];
}

// Stores components formatted with "%g" as "(a,b,...)".
void SetFormattedVariable(cBaseParser& parser, const char* name, const float* components, int count)
{
    std::string text = "(";
    for (int index = 0; index < count; ++index) {
        char number[64];
        std::snprintf(number, sizeof(number), "%g", static_cast<double>(components[index]));
        text += (index ? "," : "");
        text += number;
    }
    text += ")";
    parser.SetVariable(name, text.c_str());
}

} // namespace

// ---- Files ------------------------------------------------------------------------------------------

void cIncludeCommand::Execute(cIArguments& arguments)
{
    mState->ParseFile(SingleArgument(arguments), kParseRelativeToSource);
}

void cSincludeCommand::Execute(cIArguments& arguments)
{
    mState->ParseFile(SingleArgument(arguments), kParseRelativeToSource | kParseMissingFileIsNoError);
}

void cWildIncludeCommand::Execute(cIArguments& arguments)
{
    arguments.CheckSwitchesHandled();
    uint32_t count = 0;
    const char* const* const args = arguments.GetArgs(&count, 1, 2);
    // Any second word other than "subfolders" is ignored.
    const bool subfolders = count == 2 && cJBString(args[1]).IsEqual("subfolders", false);
    mState->ParseFiles(args[0], subfolders ? (kParseRelativeToSource | kParseSubfolders) : kParseRelativeToSource);
}

// ---- Blocks, errors and evaluation ------------------------------------------------------------------

void cEndCommand::Execute(cIArguments& arguments)
{
    RequireNoArguments(arguments);
    std::vector<cIBlockCommand*>& blocks = mState->GetBlockCommandStack();
    if (blocks.empty()) {
        throw cError("Not inside a block");
    }
    cIBlockCommand* const block = blocks.back();
    blocks.pop_back();
    block->EndBlock(arguments);
}

void cIgnoreErrorsCommand::Execute(cIArguments& arguments)
{
    mState->SetIgnoreErrors(mState->EvaluateBool(SingleArgument(arguments)));
}

void cListCommandsCommand::Execute(cIArguments& arguments)
{
    RequireNoArguments(arguments);
}

void cEvalCommand::Execute(cIArguments& arguments)
{
    mState->ExecuteLine(SingleArgument(arguments));
}

void cAssertCommand::Execute(cIArguments& arguments)
{
    arguments.CheckSwitchesHandled();
    const char* const* const args = arguments.GetArgsExact(2);
    if (!mState->EvaluateBool(args[0])) {
        throw cError("Assertion failure: '%s'", args[1]);
    }
}

// ---- Variables --------------------------------------------------------------------------------------

void cSetCommand::Execute(cIArguments& arguments)
{
    arguments.CheckSwitchesHandled();
    const char* const* const args = arguments.GetArgsExact(2);
    mState->SetVariable(args[0], args[1]);
}

void cSetECommand::Execute(cIArguments& arguments)
{
    arguments.CheckSwitchesHandled();
    const char* const* const args = arguments.GetArgsExact(3);
    cArguments allowed;
    allowed.Parse(args[2], false, mState->IsCaseSensitive());
    uint32_t count = 0;
    const char* const* const words = allowed.GetArgs(&count, 1, UINT32_MAX);
    // The value must match one of the words exactly, whatever the parser's
    // case rule.
    for (uint32_t index = 0; index < count; ++index) {
        if (std::strcmp(words[index], args[1]) == 0) {
            mState->SetVariable(args[0], args[1]);
            return;
        }
    }
    throw cError("Unknown enum");
}

void cSetBCommand::Execute(cIArguments& arguments)
{
    arguments.CheckSwitchesHandled();
    const char* const* const args = arguments.GetArgsExact(2);
    mState->SetVariable(args[0], mState->EvaluateBool(args[1]) ? "1" : "0");
}

void cSetICommand::Execute(cIArguments& arguments)
{
    arguments.CheckSwitchesHandled();
    const char* const* const args = arguments.GetArgsExact(2);
    char text[16];
    std::snprintf(text, sizeof(text), "%d", static_cast<int>(mState->EvaluateInt(args[1])));
    mState->SetVariable(args[0], text);
}

void cSetFCommand::Execute(cIArguments& arguments)
{
    arguments.CheckSwitchesHandled();
    const char* const* const args = arguments.GetArgsExact(2);
    // Six digits, cut rather than rounded; the 32 characters always hold
    // them, so a false answer cannot occur for a finite float.
    char text[32];
    JBFormatDoubleG(static_cast<double>(mState->EvaluateFloat(args[1])), text, sizeof(text), 6);
    mState->SetVariable(args[0], text);
}

void cSetCCommand::Execute(cIArguments& arguments)
{
    arguments.CheckSwitchesHandled();
    const char* const* const args = arguments.GetArgsExact(2);
    const tVector4 color = mState->EvaluateColorRGBA(args[1]);
    const float components[4] = {color[0], color[1], color[2], color[3]};
    SetFormattedVariable(*mState, args[0], components, 4);
}

void cSetV2Command::Execute(cIArguments& arguments)
{
    arguments.CheckSwitchesHandled();
    const char* const* const args = arguments.GetArgsExact(2);
    const tVector2 value = mState->EvaluateVector2(args[1], 1);
    const float components[2] = {value[0], value[1]};
    SetFormattedVariable(*mState, args[0], components, 2);
}

void cSetV3Command::Execute(cIArguments& arguments)
{
    arguments.CheckSwitchesHandled();
    const char* const* const args = arguments.GetArgsExact(2);
    const tVector3 value = mState->EvaluateVector3(args[1], 1);
    const float components[3] = {value[0], value[1], value[2]};
    SetFormattedVariable(*mState, args[0], components, 3);
}

void cSetV4Command::Execute(cIArguments& arguments)
{
    arguments.CheckSwitchesHandled();
    const char* const* const args = arguments.GetArgsExact(2);
    const tVector4 value = mState->EvaluateVector4(args[1], 1);
    const float components[4] = {value[0], value[1], value[2], value[3]};
    SetFormattedVariable(*mState, args[0], components, 4);
}

// ---- Namespaces -------------------------------------------------------------------------------------

void cNamespaceCommand::Execute(cIArguments& arguments)
{
    const char* const name = SingleArgument(arguments);
    // The block goes first, so the next "end" closes it.
    mState->PushBlockCommand(this);
    mState->PushNamespace(name);
}

void cNamespaceCommand::EndBlock(cIArguments&)
{
    mState->PopNamespace();
}

void cPurgeCommand::Execute(cIArguments& arguments)
{
    const char* const path = SingleArgument(arguments);
    const size_t length = std::strlen(path);
    if (length <= 1 || path[length - 1] != ':') {
        throw cError("Bad scope '%s' specified", path);
    }
    mState->PurgeNamespace(path);
}

// ---- Debugging aids ------------------------------------------------------------------------------------

void cDumpParserStateCommand::Execute(cIArguments& arguments)
{
    if (arguments.HasSwitch("variables")) {
        DumpVariables();
    }
    if (arguments.HasSwitch("definitions")) {
        DumpDefinitions();
    }
    if (arguments.HasSwitch("scope")) {
        mState->WriteOutput((std::string("'") + mState->GetNamespacePath() + "'\n").c_str());
    }
    arguments.CheckSwitchesHandled();
}

void cDumpParserStateCommand::DumpVariables()
{
    std::vector<std::pair<std::string, const cVariableScope*>> pending;
    pending.emplace_back(std::string(), &mState->GetRootScope());
    while (!pending.empty()) {
        const std::string path = pending.back().first;
        const cVariableScope* const scope = pending.back().second;
        pending.pop_back();
        for (const auto& variable : scope->Variables()) {
            const std::string line = "'" + path + ":" +
                                     std::string(variable.first.text, static_cast<size_t>(variable.first.length)) +
                                     "' = '" + variable.second + "'\n";
            mState->WriteOutput(line.c_str());
        }
        for (const auto& child : scope->Children()) {
            pending.emplace_back(path + ":" + std::string(child.first.text, static_cast<size_t>(child.first.length)),
                                 child.second.get());
        }
    }
}

void cDumpParserStateCommand::DumpDefinitions()
{
    for (const cJBAutoRefCount<cMacroDefinition>& definition : mState->GetMacroDefinitions()) {
        std::string line = std::string(definition->name.ToChar()) + "(";
        cArguments& parameters = definition->parameters;
        for (int32_t index = 0; index < parameters.GetArgCount(); ++index) {
            line += " ";
            line += parameters.GetArg(index);
        }
        line += ")\n";
        mState->WriteOutput(line.c_str());
    }
}

void cDebugParserCommand::Execute(cIArguments& arguments)
{
    struct cSwitch {
        const char* name;
        bool cBaseParser::cTraceSwitches::*flag;
    };
    static const cSwitch kSwitches[] = {
        {"varAssignment", &cBaseParser::cTraceSwitches::varAssignment},
        {"varLookup", &cBaseParser::cTraceSwitches::varLookup},
        {"scope", &cBaseParser::cTraceSwitches::scope},
        {"conditionals", &cBaseParser::cTraceSwitches::conditionals},
        {"definitions", &cBaseParser::cTraceSwitches::definitions},
        {"instantiations", &cBaseParser::cTraceSwitches::instantiations},
    };
    for (const cSwitch& entry : kSwitches) {
        if (const char* const* const value = arguments.GetSwitchArgsExact(entry.name, 1)) {
            mState->GetTraceSwitches().*entry.flag = mState->EvaluateBool(value[0]);
        }
    }
    arguments.CheckSwitchesHandled();
}

void cShowArgumentsCommand::Execute(cIArguments& arguments)
{
    std::string text = "arguments:\n";
    for (int32_t index = 0; index < arguments.GetArgCount(); ++index) {
        text += std::to_string(index) + ": " + arguments.GetArg(index) + "\n";
    }
    mState->WriteOutput(text.c_str());
}

void cDebuggerBreakCommand::Execute(cIArguments& arguments)
{
    RequireNoArguments(arguments);
}

// ---- Versions, output and aliases -----------------------------------------------------------------------

void cVersionCommand::Execute(cIArguments& arguments)
{
    const int32_t version = mState->EvaluateInt(arguments.GetArgsExact(1)[0]);
    // Stored whether or not the range accepts it.
    mState->SetScriptVersion(version);
    if (mState->IsVersionRangeSet()) {
        if (version < mState->GetMinimumVersion()) {
            throw cError("Script version no longer supported: have %d, need at least %d", static_cast<int>(version),
                         static_cast<int>(mState->GetMinimumVersion()));
        }
        if (version > mState->GetMaximumVersion()) {
            throw cError("Script version more recent than code: have %d, can only handle up to %d",
                         static_cast<int>(version), static_cast<int>(mState->GetMaximumVersion()));
        }
    }
    arguments.CheckSwitchesHandled();
}

void cTraceCommand::Execute(cIArguments& arguments)
{
    mState->WriteOutput((std::string(SingleArgument(arguments)) + "\n").c_str());
}

void cLogCommand::Execute(cIArguments& arguments)
{
    static const cEnumValuePair kLevelNames[] = {
        {"always", 0}, {"error", 1}, {"warning", 2}, {"info", 3}, {"debug", 4}, {nullptr, 0},
    };
    static const tEnumTable kLevels = [] {
        tEnumTable table;
        BuildEnumTable(table, kLevelNames);
        return table;
    }();

    uint32_t count = 0;
    const char* const* const args = arguments.GetArgs(&count, 1, 3);
    // [[group] level] message: the level stands just before the message.
    if (count >= 2) {
        LookupEnumValue(kLevels, args[count - 2]);
    }
    arguments.CheckSwitchesHandled();
}

void cAliasCommand::Execute(cIArguments& arguments)
{
    uint32_t count = 0;
    const char* const* const args = arguments.GetArgs(&count, 2, 4);
    cJBString brief;
    cJBString full;
    if (count >= 3) {
        brief = args[2];
    } else {
        brief.Sprintf("aliased to %s", args[1]);
    }
    if (count >= 4) {
        full = args[3];
    } else {
        full.Sprintf("%s <arguments>\n    Aliased to '%s <arguments>'\n", args[0], args[1]);
    }
    mState->RegisterCommand(new cAliasStubCommand(args[0], args[1], brief.ToChar(), full.ToChar()));
}

const char* cAliasCommand::GetUsage(int32_t style)
{
    switch (style) {
    case 0:
        return "*[aliasName] [textToInsertForAlias] [brief help] [full help] Create a simple textual replacement "
               "alias for a command.";
    case 1:
        return "alias <aliasName:string> <textToInsertForAlias:string> [<brief help:string> [<full help:string>]]\n"
               "    Create a simple textual replacement alias for a command.\n";
    default:
        return nullptr;
    }
}

cAliasStubCommand::cAliasStubCommand(const char* aliasName, const char* insertedText, const char* briefHelp,
                                     const char* fullHelp)
    : mAliasName(aliasName ? aliasName : ""),
      mInsertedText(insertedText ? insertedText : ""),
      mBriefHelp(briefHelp ? briefHelp : ""),
      mFullHelp(fullHelp ? fullHelp : "")
{
}

void cAliasStubCommand::Execute(cIArguments& arguments)
{
    std::string line = mInsertedText.ToChar();
    for (int32_t index = 1; index < arguments.GetArgCount(); ++index) {
        line += " ";
        line += arguments.GetArg(index);
    }
    mParser->ExecuteLine(line.c_str());
}

const char* cAliasStubCommand::GetUsage(int32_t style)
{
    switch (style) {
    case 0: return mBriefHelp.ToChar();
    case 1: return mFullHelp.ToChar();
    default: return nullptr;
    }
}

} // namespace nYXCommandParser
