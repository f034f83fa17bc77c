// The macro commands define, enddef, undefine, create and arrayCreate.
//
// A macro is recorded line by line between define and enddef, with its
// parameter names; create runs the recorded lines with the parameters
// replaced by the instantiation's arguments.

#include "YXFrame/Script/YXCommandParser/YXCommandParserBuiltIns.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParserBuiltInsInternal.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace nYXCommandParser {

using nDetail::RequireNoArguments;

namespace {

// The definition of that name in the parser's sorted definitions, or end.
std::vector<cJBAutoRefCount<cMacroDefinition>>::iterator FindDefinition(cBaseParser& parser, const char* name)
{
    std::vector<cJBAutoRefCount<cMacroDefinition>>& definitions = parser.GetMacroDefinitions();
    const auto found = std::lower_bound(definitions.begin(), definitions.end(), name,
                                        cBaseParser::cLessMacroDefString());
    if (found == definitions.end() || std::strcmp((*found)->name.ToChar(), name) != 0) {
        return definitions.end();
    }
    return found;
}

void TraceDefinitions(cBaseParser& parser, const std::string& text)
{
    if (parser.GetTraceSwitches().definitions) {
        parser.WriteOutput(text.c_str());
    }
}

// The first word of the text, after blanks, as a string.
std::string FirstWord(const char* text)
{
    int length = 0;
    const char* const word = NextWord(&length, text);
    return word ? std::string(word, static_cast<size_t>(length)) : std::string();
}

} // namespace

// ---- define and enddef ---------------------------------------------------------------------------

void cDefineCommand::Execute(cIArguments& arguments)
{
    arguments.CheckSwitchesHandled();
    const char* const* const args = arguments.GetArgsExact(2);
    if (!mState->GetMacroCallStack().empty()) {
        throw cError("Nested definition");
    }
    if (mState->DefinitionExists(args[0])) {
        throw cError("Redefinition");
    }
    mState->PushMetaCommand(this);
    TraceDefinitions(*mState, std::string(arguments.GetArg(0)) + " " + args[0] + "(" + args[1] + ")\n");

    cJBAutoRefCount<cMacroDefinition> definition = new cMacroDefinition();
    definition->name = args[0];
    definition->parameters.Parse(args[1], false, true);
    definition->sourceName = mState->GetCurrentSourceName();
    definition->firstLine = mState->GetLineNumber();
    definition->tag = mState->GetDefinitionTag();
    mState->GetDefinitionInProgress() = definition;
}

void cDefineCommand::BeginSkipped(const char*)
{
    // The skipped definition only needs its enddef matched.
    mState->PushMetaCommand(this);
}

bool cDefineCommand::FilterLine(cLineBuffer& line, bool active)
{
    if (FirstWord(line.text.ToChar()) == "enddef") {
        if (active) {
            return true;
        }
        // A definition inside a branch that does not run: nothing was
        // recorded and there is nothing to end but the skip itself.
        mState->PopMetaCommand();
        return false;
    }
    cMacroDefinition* const definition = mState->GetDefinitionInProgress();
    if (active && definition && !line.text.IsEmpty()) {
        definition->AddLine(line.text.ToChar(), mState->GetLineNumber());
        TraceDefinitions(*mState, std::string("   ") + line.text.ToChar() + "\n");
    }
    return false;
}

void cEndDefCommand::Execute(cIArguments& arguments)
{
    RequireNoArguments(arguments);
    cJBAutoRefCount<cMacroDefinition> definition = mState->GetDefinitionInProgress();
    if (!definition) {
        throw cError("enddef without matching define");
    }
    mState->PopMetaCommand();
    definition->text.shrink_to_fit();
    definition->lines.shrink_to_fit();
    std::vector<cJBAutoRefCount<cMacroDefinition>>& definitions = mState->GetMacroDefinitions();
    definitions.insert(std::upper_bound(definitions.begin(), definitions.end(), definition,
                                        cBaseParser::cLessMacroDef()),
                       definition);
    mState->GetDefinitionInProgress() = nullptr;
    TraceDefinitions(*mState, "enddef\n");
}

// ---- undefine -------------------------------------------------------------------------------------

void cUndefineCommand::Execute(cIArguments& arguments)
{
    if (!mState->GetMacroCallStack().empty()) {
        throw cError("Inside definition");
    }
    // Asked first: "undefine -silent name" makes the name the switch's
    // argument, which the switch refuses.
    const bool silent = arguments.HasSwitch("silent");
    const char* const name = arguments.GetArgsExact(1)[0];
    arguments.CheckSwitchesHandled();
    const auto found = FindDefinition(*mState, name);
    if (found == mState->GetMacroDefinitions().end()) {
        if (silent) {
            return;
        }
        throw cError("Unknown definition %s", name);
    }
    TraceDefinitions(*mState, std::string(arguments.GetArg(0)) + " " + name + "\n");
    mState->GetMacroDefinitions().erase(found);
}

// ---- create ----------------------------------------------------------------------------------------

void cCreateCommand::Execute(cIArguments& arguments)
{
    arguments.CheckSwitchesHandled();
    const char* const* const args = arguments.GetArgsExact(2);
    const auto found = FindDefinition(*mState, args[0]);
    if (found == mState->GetMacroDefinitions().end()) {
        throw cError("Unknown definition: '%s'", args[0]);
    }
    // Held for the whole instantiation: the error report below still needs
    // it after the parser's stacks have been cleared.
    const cJBAutoRefCount<cMacroDefinition> definition = *found;
    if (mState->GetTraceSwitches().instantiations) {
        mState->WriteOutput((std::string(arguments.GetArg(0)) + " " + args[0] + "(" + args[1] + ")\n").c_str());
    }

    const size_t metaDepth = mState->GetMetaCommandStack().size();
    const int32_t entryDepth = static_cast<int32_t>(mState->GetConditionalStack().size());
    std::vector<tMacroCall>& calls = mState->GetMacroCallStack();
    calls.emplace_back(definition, cArguments());
    calls.back().second.Parse(args[1], false, true);
    if (calls.back().second.GetArgCount() != definition->parameters.GetArgCount()) {
        calls.pop_back();
        throw cError("Wrong number of arguments");
    }

    const std::string savedSource = mState->GetCurrentSourceName();
    const int32_t savedLine = mState->GetLineNumber();
    if (definition->firstLine != 0) {
        mState->SetSourceName(definition->sourceName.ToChar());
    }
    int32_t lineIndex = -1;
    try {
        RunLines(*definition, entryDepth, lineIndex);
        mState->SetSourceName(savedSource.c_str());
        mState->SetLineNumber(savedLine);
        if (mState->GetMetaCommandStack().size() != metaDepth) {
            throw cError("Meta command mismatch.  Possible missing endif or enddef tag.");
        }
        mState->GetMacroCallStack().pop_back();
    } catch (const cError& error) {
        // A failing body line has already emptied the call stack.
        if (!mState->GetMacroCallStack().empty()) {
            mState->GetMacroCallStack().pop_back();
        }
        const int32_t recordedLine = lineIndex >= 0 ? definition->lines[static_cast<size_t>(lineIndex)].lineNumber
                                                    : definition->firstLine;
        const std::string relativeLine = std::to_string(recordedLine - definition->firstLine);
        std::string message;
        if (definition->firstLine != 0) {
            message = "\n" + std::string(definition->sourceName.ToChar()) + "(" + std::to_string(recordedLine) +
                      "): " + error.GetText() + "\n      in definition '" + definition->name.ToChar() + "', line " +
                      relativeLine;
        } else {
            message = std::string(error.GetText()) + "\n      in definition '" + definition->name.ToChar() +
                      "', line " + relativeLine;
        }
        throw cError(cError::kComposed, message);
    }
}

void cCreateCommand::RunLines(cMacroDefinition& definition, int32_t entryDepth, int32_t& lineIndex)
{
    const char* text = definition.text.data();
    for (size_t index = 0; index < definition.lines.size(); ++index) {
        cMacroLine& line = definition.lines[index];
        const char* const lineText = text;
        text += std::strlen(text) + 1;
        lineIndex = static_cast<int32_t>(index);

        // A line that once ran as a plain command of a branch deeper than the
        // current one is skipped without the interpreter while that branch
        // does not run; lines that close or continue a chain always reach it.
        const std::vector<cConditionalBlockState>& stack = mState->GetConditionalStack();
        const int32_t depth = static_cast<int32_t>(stack.size()) - entryDepth;
        if (!stack.back().active && depth <= line.indent) {
            continue;
        }

        cJBString substituted(lineText);
        mState->SubstituteMacroParameters(substituted);
        if (mState->GetTraceSwitches().instantiations) {
            mState->WriteOutput((std::string("   ") + std::to_string(line.lineNumber - definition.firstLine) + ":" +
                                 substituted.ToChar() + "\n")
                                    .c_str());
        }
        if (definition.firstLine != 0) {
            mState->SetLineNumber(line.lineNumber);
        }
        mState->ExecuteLine(substituted.ToChar());

        const int32_t lineIndent = mState->GetLineIndent();
        if (lineIndent < 0) {
            if (line.indent == cMacroLine::kNotRun) {
                line.indent = lineIndent;
            }
        } else {
            line.indent = lineIndent - entryDepth;
        }
    }
}

// ---- arrayCreate ------------------------------------------------------------------------------------

void cArrayCreateCommand::Execute(cIArguments& arguments)
{
    arguments.CheckSwitchesHandled();
    const char* const* const args = arguments.GetArgsExact(2);
    const int32_t count = mState->EvaluateInt(args[1]);
    // A negative count would otherwise run (almost) without end.
    if (count < 0) {
        throw cError("Negative instance count %d", static_cast<int>(count));
    }
    for (int32_t index = 0; index < count; ++index) {
        cJBString line;
        line.Sprintf("%s %s(%d %d)", "create", args[0], static_cast<int>(index), static_cast<int>(count));
        mState->ExecuteLine(line.ToChar());
    }
}

} // namespace nYXCommandParser
