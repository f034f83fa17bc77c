#pragma once

// The commands and expression functions every parser understands: file
// inclusion, blocks and namespaces, variables, conditionals, macros, tracing
// and debugging aids, version checks and aliases, and the functions that look
// into the parser itself. cBaseParser::Init registers one object of each, in
// the order of this header, before a subclass adds its own commands; a
// subclass replaces one by registering another command under its name.
//
// The commands hold no state of their own (the alias stub excepted): all they
// change lives in the parser. Every help text begins with "*", so command
// listings leave the built-ins out.

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParser.h"

#include <cstdint>

namespace nYXCommandParser {

// ---- Files ----------------------------------------------------------------------------

class cIncludeCommand : public cCommandT<cBaseParser> {
public:
    void Execute(cIArguments& arguments) override;
    const char* GetName() override { return "include"; }
    const char* GetUsage(int32_t) override { return "*Includes the given file"; }
};

class cSincludeCommand : public cCommandT<cBaseParser> {
public:
    void Execute(cIArguments& arguments) override;
    const char* GetName() override { return "sinclude"; }
    const char* GetUsage(int32_t) override
    {
        return "*Includes the given file, with no error if the file does not exist";
    }
};

class cWildIncludeCommand : public cCommandT<cBaseParser> {
public:
    void Execute(cIArguments& arguments) override;
    const char* GetName() override { return "wildInclude"; }
    const char* GetUsage(int32_t) override
    {
        return "*Includes multiple files matching names with wild cards. Use 'subfolders' option to scan "
               "subfolders.";
    }
};

// ---- Blocks, errors and evaluation ----------------------------------------------------------

class cEndCommand : public cCommandT<cBaseParser> {
public:
    void Execute(cIArguments& arguments) override;
    const char* GetName() override { return "end"; }
    const char* GetUsage(int32_t) override { return "*End a block"; }
};

class cIgnoreErrorsCommand : public cCommandT<cBaseParser> {
public:
    void Execute(cIArguments& arguments) override;
    const char* GetName() override { return "ignoreErrors"; }
    const char* GetUsage(int32_t) override { return "*Continue processing after a script error"; }
};

class cListCommandsCommand : public cCommandT<cBaseParser> {
public:
    void Execute(cIArguments& arguments) override;
    const char* GetName() override { return "list"; }
    const char* GetUsage(int32_t) override
    {
        return "*List all commands and functions registered with this parser instance";
    }
};

class cEvalCommand : public cCommandT<cBaseParser> {
public:
    void Execute(cIArguments& arguments) override;
    const char* GetName() override { return "eval"; }
    const char* GetUsage(int32_t) override { return "*Parse the given argument as a command"; }
};

class cAssertCommand : public cCommandT<cBaseParser> {
public:
    void Execute(cIArguments& arguments) override;
    const char* GetName() override { return "assert"; }
    const char* GetUsage(int32_t) override { return "*Raise a script error if the argument does not evaluate true"; }
};

// ---- Variables --------------------------------------------------------------------------------

class cSetCommand : public cCommandT<cBaseParser> {
public:
    void Execute(cIArguments& arguments) override;
    const char* GetName() override { return "set"; }
    const char* GetUsage(int32_t) override { return "*Set the value of a variable"; }
};

class cSetECommand : public cCommandT<cBaseParser> {
public:
    void Execute(cIArguments& arguments) override;
    const char* GetName() override { return "sete"; }
    const char* GetUsage(int32_t) override
    {
        return "*Sets a variable with a value restricted to a set of enumerations";
    }
};

class cSetBCommand : public cCommandT<cBaseParser> {
public:
    void Execute(cIArguments& arguments) override;
    const char* GetName() override { return "setb"; }
    const char* GetUsage(int32_t) override { return "*Sets a variable with a boolean value"; }
};

class cSetICommand : public cCommandT<cBaseParser> {
public:
    void Execute(cIArguments& arguments) override;
    const char* GetName() override { return "seti"; }
    const char* GetUsage(int32_t) override { return "*Sets a variable with an integer value"; }
};

class cSetFCommand : public cCommandT<cBaseParser> {
public:
    void Execute(cIArguments& arguments) override;
    const char* GetName() override { return "setf"; }
    const char* GetUsage(int32_t) override { return "*Sets a variable with a floating point value"; }
};

class cSetCCommand : public cCommandT<cBaseParser> {
public:
    void Execute(cIArguments& arguments) override;
    const char* GetName() override { return "setc"; }
    const char* GetUsage(int32_t) override { return "*Sets a variable with a RGB or ARGB color value"; }
};

class cSetV2Command : public cCommandT<cBaseParser> {
public:
    void Execute(cIArguments& arguments) override;
    const char* GetName() override { return "setv2"; }
    const char* GetUsage(int32_t) override { return "*Sets a variable with a 2 element sequence value"; }
};

class cSetV3Command : public cCommandT<cBaseParser> {
public:
    void Execute(cIArguments& arguments) override;
    const char* GetName() override { return "setv3"; }
    const char* GetUsage(int32_t) override { return "*Sets a variable with a 3 element sequence value"; }
};

class cSetV4Command : public cCommandT<cBaseParser> {
public:
    void Execute(cIArguments& arguments) override;
    const char* GetName() override { return "setv4"; }
    const char* GetUsage(int32_t) override { return "*Sets a variable with a 4 element sequence value"; }
};

// ---- Namespaces -------------------------------------------------------------------------------

// Opens a block that enters a namespace; the "end" that closes it leaves the
// namespace again.
class cNamespaceCommand : public cBlockCommandT<cBaseParser> {
public:
    void Execute(cIArguments& arguments) override;
    void EndBlock(cIArguments& arguments) override;
    const char* GetName() override { return "namespace"; }
    const char* GetUsage(int32_t) override { return "*Begins a new namespace scope"; }
};

class cPurgeCommand : public cCommandT<cBaseParser> {
public:
    void Execute(cIArguments& arguments) override;
    const char* GetName() override { return "purge"; }
    const char* GetUsage(int32_t) override { return "*Purge variable definitions from the given namespace scope"; }
};

// ---- Conditionals -----------------------------------------------------------------------------
//
// A chain "if", any number of "elseif", an optional "else" and "endif"
// occupies one conditional entry for the if and one more for each elseif.
// Exactly one branch runs, the first whose condition holds; conditions after
// the taken branch, and all conditions inside a branch that does not run,
// are never evaluated.

class cIfCommand : public cMetaCommandT<cBaseParser> {
public:
    void Execute(cIArguments& arguments) override;
    void BeginSkipped(const char* restOfLine) override;
    // While the chain's branch is inactive only the words if, elseif, else
    // and endif reach the interpreter; other meta commands on skipped lines
    // are told, so that their own closing lines are matched.
    bool FilterLine(cLineBuffer& line, bool active) override;
    const char* GetName() override { return "if"; }
    const char* GetUsage(int32_t) override { return "*Start a conditional block"; }
};

class cElseIfCommand : public cCommandT<cBaseParser> {
public:
    void Execute(cIArguments& arguments) override;
    const char* GetName() override { return "elseif"; }
    const char* GetUsage(int32_t) override { return "*Elseif clause of conditional block"; }
    int32_t GetIndentDelta() override { return -1; }
};

class cElseCommand : public cCommandT<cBaseParser> {
public:
    void Execute(cIArguments& arguments) override;
    const char* GetName() override { return "else"; }
    const char* GetUsage(int32_t) override { return "*Else clause of conditional block"; }
    int32_t GetIndentDelta() override { return -1; }
};

class cEndIfCommand : public cCommandT<cBaseParser> {
public:
    void Execute(cIArguments& arguments) override;
    const char* GetName() override { return "endif"; }
    const char* GetUsage(int32_t) override { return "*End conditional block"; }
    // Minus the entries of the chain being closed.
    int32_t GetIndentDelta() override;
};

// ---- Macros -------------------------------------------------------------------------------------

class cDefineCommand : public cMetaCommandT<cBaseParser> {
public:
    void Execute(cIArguments& arguments) override;
    void BeginSkipped(const char* restOfLine) override;
    // Records every line up to "enddef" instead of executing it.
    bool FilterLine(cLineBuffer& line, bool active) override;
    const char* GetName() override { return "define"; }
    const char* GetUsage(int32_t) override { return "*Start a macro definition block"; }
};

class cEndDefCommand : public cCommandT<cBaseParser> {
public:
    void Execute(cIArguments& arguments) override;
    const char* GetName() override { return "enddef"; }
    const char* GetUsage(int32_t) override { return "*End a macro definition block"; }
};

class cUndefineCommand : public cCommandT<cBaseParser> {
public:
    void Execute(cIArguments& arguments) override;
    const char* GetName() override { return "undefine"; }
    const char* GetUsage(int32_t) override { return "*Undefine a previously defined macro"; }
};

class cCreateCommand : public cCommandT<cBaseParser> {
public:
    void Execute(cIArguments& arguments) override;
    const char* GetName() override { return "create"; }
    const char* GetUsage(int32_t) override { return "*Instantiate the given definition"; }

private:
    void RunLines(cMacroDefinition& definition, int32_t entryDepth, int32_t& lineIndex);
};

class cArrayCreateCommand : public cCommandT<cBaseParser> {
public:
    void Execute(cIArguments& arguments) override;
    const char* GetName() override { return "arrayCreate"; }
    const char* GetUsage(int32_t) override
    {
        return "*Instantiate the named definition a given number of times";
    }
};

// ---- Debugging aids ---------------------------------------------------------------------------------

class cDumpParserStateCommand : public cCommandT<cBaseParser> {
public:
    void Execute(cIArguments& arguments) override;
    const char* GetName() override { return "dump"; }
    const char* GetUsage(int32_t) override { return "*Dump the internal state of this parser instance"; }

private:
    void DumpVariables();
    void DumpDefinitions();
};

class cDebugParserCommand : public cCommandT<cBaseParser> {
public:
    void Execute(cIArguments& arguments) override;
    const char* GetName() override { return "debug"; }
    const char* GetUsage(int32_t) override { return "*Enable parser debugging aids"; }
};

class cShowArgumentsCommand : public cCommandT<cBaseParser> {
public:
    void Execute(cIArguments& arguments) override;
    const char* GetName() override { return "showArguments"; }
    const char* GetUsage(int32_t) override { return "*Output the arguments of this command"; }
};

class cDebuggerBreakCommand : public cCommandT<cBaseParser> {
public:
    void Execute(cIArguments& arguments) override;
    const char* GetName() override { return "debuggerBreak"; }
    const char* GetUsage(int32_t) override { return "*Break into the debugger"; }
};

// ---- Versions, output and aliases -------------------------------------------------------------------

class cVersionCommand : public cCommandT<cBaseParser> {
public:
    void Execute(cIArguments& arguments) override;
    const char* GetName() override { return "version"; }
    const char* GetUsage(int32_t) override { return "*Set version of the current script"; }
};

class cTraceCommand : public cCommandT<cBaseParser> {
public:
    void Execute(cIArguments& arguments) override;
    const char* GetName() override { return "trace"; }
    const char* GetUsage(int32_t) override { return "*Output the given string"; }
};

// Checks its level name and writes nothing.
class cLogCommand : public cCommandT<cBaseParser> {
public:
    void Execute(cIArguments& arguments) override;
    const char* GetName() override { return "log"; }
    const char* GetUsage(int32_t) override { return "*Output a log message"; }
};

class cAliasCommand : public cCommandT<cBaseParser> {
public:
    void Execute(cIArguments& arguments) override;
    const char* GetName() override { return "alias"; }
    const char* GetUsage(int32_t style) override;
};

// The command an alias registers: it runs the inserted text followed by the
// words of its own line.
class cAliasStubCommand : public cCommandT<cNullState> {
public:
    cAliasStubCommand(const char* aliasName, const char* insertedText, const char* briefHelp,
                      const char* fullHelp);

    void Execute(cIArguments& arguments) override;
    const char* GetName() override { return mAliasName.ToChar(); }
    // The brief help for style 0, the full help for style 1, null otherwise.
    const char* GetUsage(int32_t style) override;

private:
    cJBString mAliasName;
    cJBString mInsertedText;
    cJBString mBriefHelp;
    cJBString mFullHelp;
};

// ---- Functions ----------------------------------------------------------------------------------------
//
// Each reads its own argument text: "(" name ")" for the existence tests,
// "()" for the version range, and two quoted strings for match.

class cVarExistsFunction : public cFunctionT<cBaseParser> {
public:
    cExpressionValue Evaluate(const char*& cursor, const tFunctionTable& table) override;
    const char* GetName() override { return "varExists"; }
    const char* GetDescription() override { return "*Returns true if the given variable exists (has a value)"; }
};

class cDefinitionExistsFunction : public cFunctionT<cBaseParser> {
public:
    cExpressionValue Evaluate(const char*& cursor, const tFunctionTable& table) override;
    const char* GetName() override { return "definitionExists"; }
    const char* GetDescription() override { return "*Returns true if the given definition exists"; }
};

class cCommandExistsFunction : public cFunctionT<cBaseParser> {
public:
    cExpressionValue Evaluate(const char*& cursor, const tFunctionTable& table) override;
    const char* GetName() override { return "commandExists"; }
    const char* GetDescription() override { return "*Returns true if the given command exists"; }
};

class cMinVersionFunction : public cFunctionT<cBaseParser> {
public:
    cExpressionValue Evaluate(const char*& cursor, const tFunctionTable& table) override;
    const char* GetName() override { return "minVersion"; }
    const char* GetDescription() override { return "*Returns the minimum script version the parser will accept."; }
};

class cMaxVersionFunction : public cFunctionT<cBaseParser> {
public:
    cExpressionValue Evaluate(const char*& cursor, const tFunctionTable& table) override;
    const char* GetName() override { return "maxVersion"; }
    const char* GetDescription() override { return "*Returns the maximum script version the parser will accept."; }
};

// Wildcard match of a text against a pattern, letter case ignored.
class cMatchFunction : public cFunctionT<cBaseParser> {
public:
    cExpressionValue Evaluate(const char*& cursor, const tFunctionTable& table) override;
    const char* GetName() override { return "match"; }
    const char* GetDescription() override { return "*Returns true on a wildcard match."; }
};

} // namespace nYXCommandParser
