#pragma once

// The argument list of one command line: the command name, positional
// arguments, and switches ("-name") each followed by their own arguments.
// Commands read their arguments through it and mark the switches they use,
// so that the interpreter can reject switches nobody understood.

#include <cstdint>
#include <vector>

namespace nYXCommandParser {

class cIArguments {
public:
    // Splits the text; answers the positional count.
    virtual int32_t Parse(const char* text, bool skipName, bool caseSensitive) = 0;
    // False when no unprocessed switch of that name exists. One that has
    // arguments throws; otherwise it is marked processed.
    virtual bool HasSwitch(const char* name) = 0;
    virtual const char* const* GetSwitchArgsExact(const char* name, uint32_t count) = 0;
    // Null when no unprocessed switch of that name exists; otherwise checks
    // the argument count against the bounds, stores it (when count is not
    // null), marks the switch processed and answers its first argument.
    virtual const char* const* GetSwitchArgs(const char* name, uint32_t* count, uint32_t minimum,
                                             uint32_t maximum) = 0;
    // Token index (0 is the command name when the list has one).
    virtual const char* GetArg(int32_t index) = 0;
    // Every token: the command name and the switch tokens are counted.
    virtual void GetArgv(int32_t* count, const char* const** tokens) = 0;
    virtual int32_t GetArgLength(int32_t index) = 0;
    virtual int32_t GetArgCount() = 0;
    virtual int32_t GetPositionalCount() = 0;
    virtual int32_t GetSwitchCount() = 0;
    virtual const char* const* GetArgsExact(uint32_t count) = 0;
    // Checks the positional count against the bounds, stores it (when count
    // is not null) and answers the first positional argument, or null when
    // there is none.
    virtual const char* const* GetArgs(uint32_t* count, uint32_t minimum, uint32_t maximum) = 0;
    // An unprocessed switch of that name exists; nothing is marked.
    virtual bool IsSwitchPending(const char* name) = 0;
    virtual int32_t GetUnhandledSwitchCount() = 0;
    // Empties the vector, then appends the name of every unprocessed switch.
    virtual void GetUnhandledSwitches(std::vector<const char*>& names) = 0;
    // Throws "Unhandled switches: %s" when a switch was not processed.
    virtual void CheckSwitchesHandled() = 0;
    virtual ~cIArguments() = default;
};

class cArguments : public cIArguments {
public:
    // One switch token and the plain tokens that follow it.
    struct cSwitchArgInfo {
        // The token without its "-"; points into the text buffer.
        const char* name;
        // Index in the token vector of the token after the switch.
        int32_t firstArg;
        int32_t argCount;
        bool processed;
    };

    cArguments() = default;
    // Copies point into their own buffer.
    cArguments(const cArguments& other);
    cArguments& operator=(const cArguments& other);

    int32_t Parse(const char* text, bool skipName, bool caseSensitive) override;
    bool HasSwitch(const char* name) override;
    const char* const* GetSwitchArgsExact(const char* name, uint32_t count) override;
    const char* const* GetSwitchArgs(const char* name, uint32_t* count, uint32_t minimum,
                                     uint32_t maximum) override;
    const char* GetArg(int32_t index) override;
    void GetArgv(int32_t* count, const char* const** tokens) override;
    int32_t GetArgLength(int32_t index) override;
    int32_t GetArgCount() override;
    int32_t GetPositionalCount() override;
    int32_t GetSwitchCount() override;
    const char* const* GetArgsExact(uint32_t count) override;
    const char* const* GetArgs(uint32_t* count, uint32_t minimum, uint32_t maximum) override;
    bool IsSwitchPending(const char* name) override;
    int32_t GetUnhandledSwitchCount() override;
    void GetUnhandledSwitches(std::vector<const char*>& names) override;
    void CheckSwitchesHandled() override;
    ~cArguments() override = default;

private:
    int32_t CompareNames(const char* a, const char* b) const;
    // The first record of that name not yet processed, or null.
    cSwitchArgInfo* FindPendingSwitch(const char* name);
    void CopyFrom(const cArguments& other);

    // The tokens, each followed by a NUL, back to back; never shrunk.
    std::vector<char> mText;
    int32_t mPositionalCount = 0;
    bool mSkipName = false;
    bool mCaseSensitive = false;
    // Every token's start in line order, then one entry just past the last
    // token's NUL.
    std::vector<const char*> mTokens;
    // Sorted by name; repeated switches keep their line order.
    std::vector<cSwitchArgInfo> mSwitches;
};

namespace nDetail {

// One token of a command line as the splitter finds it.
struct cTokenScan {
    // The token's characters, without the quotes or the outer parentheses of
    // an enclosed token.
    const char* begin;
    const char* end;
    // Where the search for the next token goes on.
    const char* next;
    // The token began with a double quote or an opening parenthesis.
    bool enclosed;
};

// Skips whitespace and scans the next token; false at the end of the text.
// Throws "missing end quote", "unexpected ')'" and "missing ')'".
bool ScanToken(const char* cursor, cTokenScan& token);

} // namespace nDetail

} // namespace nYXCommandParser
