#pragma once

// The objects a script can name: commands, block commands (opened by their
// command and closed by "end", with sub-commands of their own), meta
// commands (which look at the following lines before they run) and
// expression functions. Each is registered with an interpreter, which hands
// it the parser and the state it works on; the templates turn that state
// into a typed pointer.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParserArguments.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParserExpression.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParserUtil.h"

#include <cstdint>
#include <type_traits>
#include <unordered_map>

namespace nYXCommandParser {

class cIBaseParser;
struct cLineBuffer;

constexpr uint32_t kIID_cICommand = 0xAADA39C7;
constexpr uint32_t kIID_cIBlockCommand = 0xCADA39CD;
constexpr uint32_t kIID_cIMetaCommand = 0xCAE872F1;
constexpr uint32_t kIID_cIExpressionFunction = 0xCC1D5DA0;

// ---- State ------------------------------------------------------------------------

// What commands work on. The kind id tells the state classes apart; nothing
// tests it.
struct cState {
    uint32_t stateKind;
};

// The state type of commands that need none: the pointer they are handed is
// kept as it is and never used.
struct cNullState {
};

// ---- Interfaces ---------------------------------------------------------------------

class cICommand : public cIYXUnknown {
public:
    // Called once, when the command is registered.
    virtual void SetParser(cIBaseParser* parser, cState* state) = 0;
    // Runs the command with its parsed line; failures are thrown as cError.
    virtual void Execute(cIArguments& arguments) = 0;
    // The name it is registered and found under.
    virtual const char* GetName() = 0;
    // Style 0 a one-line summary, 1 the full plain-text usage, 2 the usage as
    // HTML; null when there is none. A summary beginning with "*" hides the
    // command from command listings.
    virtual const char* GetUsage(int32_t style) = 0;
    // True: after Execute, a switch the command did not use is an error.
    virtual bool RejectsUnhandledSwitches() = 0;
    // Added to the conditional depth to give the line's indent.
    virtual int32_t GetIndentDelta() = 0;

protected:
    ~cICommand() = default;
};

JB_INTERFACE_ID(cICommand);

class cIBlockCommand : public cICommand {
public:
    // Called by "end" after the block has been popped.
    virtual void EndBlock(cIArguments& arguments) = 0;
    // A command found only while this block is open.
    virtual void RegisterSubCommand(cICommand* command) = 0;
    // Null when absent; no reference is added.
    virtual cICommand* FindSubCommand(const char* name, int32_t length) = 0;

protected:
    ~cIBlockCommand() = default;
};

class cIMetaCommand : public cICommand {
public:
    // The command was met on a line that the enclosing meta command skips: it
    // pushes itself on the meta-command stack so that its own closing line
    // is matched.
    virtual void BeginSkipped(const char* restOfLine) = 0;
    // Asked for every line while the command is the innermost meta command;
    // true lets the interpreter execute the line, false means it was
    // consumed. active is the active flag of the top conditional entry.
    virtual bool FilterLine(cLineBuffer& line, bool active) = 0;

protected:
    ~cIMetaCommand() = default;
};

class cIExpressionFunction : public cIYXUnknown {
public:
    virtual void SetParser(cIBaseParser* parser, cState* state) = 0;
    // The evaluator-side object entered in the function table.
    virtual cFunction* GetFunction() = 0;
    // The name expressions call it by.
    virtual const char* GetName() = 0;
    // Help text; null when none.
    virtual const char* GetDescription() = 0;

protected:
    ~cIExpressionFunction() = default;
};

JB_INTERFACE_ID(cIExpressionFunction);

// ---- Bases ------------------------------------------------------------------------------

// A command table entry: holds one reference.
struct cRegCommandInfo {
    cJBAutoRefCount<cICommand> command;
};

typedef std::unordered_map<cSubString, cRegCommandInfo, cSubStringHash> tCommandTable;

class cCommand : public cJBUnknownT<cJBCountPlain, cICommand> {
public:
    void SetParser(cIBaseParser* parser, cState* state) override;
    const char* GetUsage(int32_t style) override;
    bool RejectsUnhandledSwitches() override;
    int32_t GetIndentDelta() override;
    virtual ~cCommand();

protected:
    cIBaseParser* mParser = nullptr;
};

class cBlockCommand
    : public cJBUnknownT<cJBCountPlain,
                         cJBFace<cIBlockCommand, kIID_cIYXUnknown, kIID_cICommand, kIID_cIBlockCommand>> {
public:
    cBlockCommand();
    cBlockCommand(const cBlockCommand&) = delete;
    cBlockCommand& operator=(const cBlockCommand&) = delete;

    // Keeps the parser and the state and takes the parser's case rule.
    void SetParser(cIBaseParser* parser, cState* state) override;
    const char* GetUsage(int32_t style) override;
    bool RejectsUnhandledSwitches() override;
    int32_t GetIndentDelta() override;
    void EndBlock(cIArguments& arguments) override;
    // Registered under its name (folded into the block's own pool when the
    // block is not case sensitive); a second registration under one name
    // replaces the first. The sub-command gets the block's parser and state.
    void RegisterSubCommand(cICommand* command) override;
    cICommand* FindSubCommand(const char* name, int32_t length) override;
    virtual ~cBlockCommand();

protected:
    cIBaseParser* mParser = nullptr;
    // The state handed to SetParser, passed on to the sub-commands.
    cState* mParserState = nullptr;

private:
    tCommandTable mSubCommands;
    NamePool mNamePool;
    bool mCaseSensitive = false;
};

class cMetaCommand
    : public cJBUnknownT<cJBCountPlain, cJBFace<cIMetaCommand, kIID_cIYXUnknown, kIID_cICommand, kIID_cIMetaCommand>> {
public:
    // A meta command keeps no parser at this level.
    void SetParser(cIBaseParser* parser, cState* state) override;
    const char* GetUsage(int32_t style) override;
    bool RejectsUnhandledSwitches() override;
    int32_t GetIndentDelta() override;
    virtual ~cMetaCommand();
};

// A function that a parser registers: the evaluator's cFunction and the
// counted interface in one object.
class cExpressionFunction : public cFunction, public cJBUnknownT<cJBCountPlain, cIExpressionFunction> {
public:
    virtual ~cExpressionFunction();
    void SetParser(cIBaseParser* parser, cState* state) override;
    // The object itself.
    cFunction* GetFunction() override;
    const char* GetDescription() override;
};

// ---- Typed state ---------------------------------------------------------------------------

namespace nDetail {

// Converts the state a command is registered with to its own state type.
// The conversion is unchecked: a command must be registered only with a
// parser whose state is of the command's type. cNullState keeps the
// pointer unchanged and never uses it.
template <class T>
T* StateCast(cState* state)
{
    if constexpr (std::is_base_of<cState, T>::value) {
        return static_cast<T*>(state);
    } else {
        return reinterpret_cast<T*>(state);
    }
}

} // namespace nDetail

template <class T>
class cCommandT : public cCommand {
public:
    void SetParser(cIBaseParser* parser, cState* state) override
    {
        cCommand::SetParser(parser, state);
        mState = nDetail::StateCast<T>(state);
    }

protected:
    T* mState = nullptr;
};

template <class T>
class cBlockCommandT : public cBlockCommand {
public:
    void SetParser(cIBaseParser* parser, cState* state) override
    {
        cBlockCommand::SetParser(parser, state);
        mState = nDetail::StateCast<T>(state);
    }

protected:
    T* mState = nullptr;
};

template <class T>
class cMetaCommandT : public cMetaCommand {
public:
    void SetParser(cIBaseParser* parser, cState* state) override
    {
        cMetaCommand::SetParser(parser, state);
        mState = nDetail::StateCast<T>(state);
    }

protected:
    T* mState = nullptr;
};

template <class T>
class cFunctionT : public cExpressionFunction {
public:
    void SetParser(cIBaseParser* parser, cState* state) override
    {
        cExpressionFunction::SetParser(parser, state);
        mState = nDetail::StateCast<T>(state);
    }

protected:
    T* mState = nullptr;
};

} // namespace nYXCommandParser
