// The conditional commands if, elseif, else and endif.
//
// The top entry of the parser's conditional stack says whether lines run. In
// a chain, the entry of a branch that has been passed is inverted when the
// next branch begins, so from then on its active flag means "no earlier branch
// of this chain ran": the next branch may only run while it is set.

#include "YXFrame/Script/YXCommandParser/YXCommandParserBuiltIns.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParserBuiltInsInternal.h"

#include <cstring>
#include <string>
#include <vector>

namespace nYXCommandParser {

using nDetail::RequireNoArguments;

namespace {

// Writes a conditionals trace line, indented by three spaces per level.
void TraceConditional(cBaseParser& parser, size_t levels, const std::string& text)
{
    if (!parser.GetTraceSwitches().conditionals) {
        return;
    }
    std::string line;
    for (size_t level = 0; level < levels; ++level) {
        line += "   ";
    }
    line += text;
    parser.WriteOutput(line.c_str());
}

// The indent of if, elseif and else lines: stack size - 2.
size_t BranchLevels(const std::vector<cConditionalBlockState>& stack)
{
    return stack.size() >= 2 ? stack.size() - 2 : 0;
}

std::string BranchText(const char* word, bool active)
{
    return std::string(word) + " {" + (active ? "true" : "false") + "}\n";
}

// The checks every chain continuation makes; the base entry is never part of
// a chain.
void RequireOpenChain(const std::vector<cConditionalBlockState>& stack, const char* unmatched,
                      const char* afterElse)
{
    if (stack.size() <= 1) {
        throw cError(cError::kComposed, unmatched);
    }
    if (afterElse && stack.back().elseSeen) {
        throw cError(cError::kComposed, afterElse);
    }
}

// Entering the next branch: the passed branch's entry is inverted when the
// chain itself runs.
void InvertPassedBranch(std::vector<cConditionalBlockState>& stack)
{
    if (stack[stack.size() - 2].active) {
        stack.back().active = !stack.back().active;
    }
}

bool IsChainWord(const char* word, int length)
{
    static const char* const kWords[] = {"if", "elseif", "else", "endif"};
    for (const char* const chainWord : kWords) {
        if (std::strlen(chainWord) == static_cast<size_t>(length) &&
            std::strncmp(word, chainWord, static_cast<size_t>(length)) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

void cIfCommand::Execute(cIArguments& arguments)
{
    arguments.CheckSwitchesHandled();
    mState->PushMetaCommand(this);
    std::vector<cConditionalBlockState>& stack = mState->GetConditionalStack();
    cConditionalBlockState entry{1, false, false};
    // Inside a branch that does not run, the condition is never read.
    if (stack.back().active) {
        entry.active = mState->EvaluateBool(arguments.GetArgsExact(1)[0]);
    }
    stack.push_back(entry);
    TraceConditional(*mState, BranchLevels(stack), BranchText("if", entry.active));
}

void cIfCommand::BeginSkipped(const char*)
{
    mState->PushMetaCommand(this);
}

bool cIfCommand::FilterLine(cLineBuffer& line, bool active)
{
    if (active) {
        return true;
    }
    int length = 0;
    const char* const word = NextWord(&length, line.text.ToChar());
    if (!word) {
        return false;
    }
    if (IsChainWord(word, length)) {
        return true;
    }
    cICommand* const command = mState->FindCommand(word, length);
    if (command) {
        void* meta = nullptr;
        if (command->QueryInterface(kIID_cIMetaCommand, &meta)) {
            cIMetaCommand* const metaCommand = static_cast<cIMetaCommand*>(meta);
            metaCommand->BeginSkipped(word + length);
            metaCommand->Release();
        }
    }
    return false;
}

void cElseIfCommand::Execute(cIArguments& arguments)
{
    arguments.CheckSwitchesHandled();
    std::vector<cConditionalBlockState>& stack = mState->GetConditionalStack();
    RequireOpenChain(stack, "elseif without matching if/elseif", "elseif following else");
    InvertPassedBranch(stack);
    TraceConditional(*mState, BranchLevels(stack), BranchText("else", stack.back().active));
    cConditionalBlockState entry{stack.back().frames + 1, false, false};
    if (stack.back().active) {
        entry.active = mState->EvaluateBool(arguments.GetArgsExact(1)[0]);
    }
    stack.push_back(entry);
    TraceConditional(*mState, BranchLevels(stack), BranchText("if", entry.active));
}

void cElseCommand::Execute(cIArguments& arguments)
{
    RequireNoArguments(arguments);
    std::vector<cConditionalBlockState>& stack = mState->GetConditionalStack();
    RequireOpenChain(stack, "else without matching if/elseif", "else following else");
    InvertPassedBranch(stack);
    stack.back().elseSeen = true;
    TraceConditional(*mState, BranchLevels(stack), BranchText("else", stack.back().active));
}

void cEndIfCommand::Execute(cIArguments& arguments)
{
    RequireNoArguments(arguments);
    std::vector<cConditionalBlockState>& stack = mState->GetConditionalStack();
    RequireOpenChain(stack, "endif without matching if/elseif", nullptr);
    mState->PopMetaCommand();
    // The chain's entries, but never the base entry.
    const size_t frames = static_cast<size_t>(stack.back().frames > 0 ? stack.back().frames : 1);
    for (size_t removed = 0; removed < frames && stack.size() > 1; ++removed) {
        stack.pop_back();
    }
    TraceConditional(*mState, stack.size() >= 1 ? stack.size() - 1 : 0, "endif\n");
}

int32_t cEndIfCommand::GetIndentDelta()
{
    return mState ? -mState->GetConditionalStack().back().frames : 0;
}

} // namespace nYXCommandParser
