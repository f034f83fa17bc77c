#pragma once

// The interpreter of the framework's line-oriented command language: one
// command per line, a command name followed by arguments, with comments,
// variables, conditional blocks, macros, includes and expressions. Every
// script parser of the system is a subclass of cBaseParser.
//
// A parser has no thread of its own and is used by one thread at a time.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParserArguments.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParserCommand.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParserError.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParserExpression.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParserScope.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParserSource.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParserUtil.h"

#include <cstdint>
#include <list>
#include <utility>
#include <vector>

namespace nYXCommandParser {

constexpr uint32_t kIID_cIBaseParser = 0x095035F4;

// The class id under which the class registry creates a cBaseParser.
constexpr uint32_t kCLSID_cBaseParser = 0xEAAAD987;

// Flags of ParseFile and ParseFiles.
constexpr uint32_t kParseRelativeToSource = 1;
constexpr uint32_t kParseMissingFileIsNoError = 2;
constexpr uint32_t kParseSubfolders = 4;

// The state kind of a parser that is its own command state.
struct cParserIsState : cState {
    static constexpr uint32_t kStateKind = 0x8BA83ACB;
    cParserIsState() { stateKind = kStateKind; }
};

// One entry of the conditional stack.
struct cConditionalBlockState {
    // How many entries the current if chain occupies: 1 for the if, one
    // more for each elseif.
    int32_t frames;
    // Lines are executed.
    bool active;
    bool elseSeen;
};

// The text of one line and its parsed arguments. One buffer is in use per
// nesting level of ExecuteLine, so the arguments handed to a command stay
// valid while it runs, even when it executes further lines.
struct cLineBuffer {
    cJBString text;
    cArguments arguments;
};

// One recorded line of a macro.
struct cMacroLine {
    // An indent that the line has not been given yet.
    static constexpr int32_t kNotRun = -1000;

    int32_t lineNumber;
    // kNotRun until the line has been executed once, then its indent
    // relative to the instantiation's entry depth.
    int32_t indent;
};

// A macro between define and enddef.
class cMacroDefinition : public cJBRefCount {
public:
    cJBString name;
    // Parsed from the parameter text: no command name, case sensitive.
    cArguments parameters;
    // The recorded lines, each followed by a NUL, back to back.
    std::vector<char> text;
    std::vector<cMacroLine> lines;
    // The parser's definition tag when the definition began.
    const void* tag = nullptr;
    cJBString sourceName;
    // The number of the define line; 0 when there is none.
    int32_t firstLine = 0;

    // Appends one line of text with its line number, not yet run.
    void AddLine(const char* line, int32_t lineNumber);
};

// A macro instantiation in progress: the definition and its arguments.
typedef std::pair<cJBAutoRefCount<cMacroDefinition>, cArguments> tMacroCall;

class cIBaseParser : public cIYXUnknown {
public:
    // Once per initialised life; false when already initialised.
    virtual bool Init(bool caseSensitive) = 0;
    // False when not initialised.
    virtual bool Shutdown() = 0;
    virtual void SetVersionRange(int32_t minimum, int32_t maximum) = 0;
    // The state handed to later registrations instead of the parser's own.
    virtual void SetState(cState* state) = 0;
    virtual void RegisterCommand(cICommand* command) = 0;
    virtual bool UnregisterCommand(cICommand* command) = 0;
    virtual bool UnregisterCommandByName(const char* name) = 0;
    virtual void RegisterFunction(cIExpressionFunction* function) = 0;
    virtual void ResetState() = 0;
    // Forgets everything a script has built.
    virtual void Reset() = 0;
    // Forgets the nesting after an error.
    virtual void OnErrorClearParserTempState() = 0;
    // Called by the file parser after a re-parse in which no required input
    // file failed.
    virtual void OnParseComplete() = 0;
    virtual void ParseFile(const char* name, uint32_t flags) = 0;
    virtual void ParseFiles(const char* pattern, uint32_t flags) = 0;
    // Parses a writable NUL-terminated buffer, cutting it into lines in
    // place. The length is not used: the NUL ends the text.
    virtual void ParseBuffer(char* text, int32_t length, const char* sourceName) = 0;
    virtual void ExecuteLine(const char* line) = 0;
    virtual void PushBlockCommand(cIBlockCommand* command) = 0;
    virtual void PushMetaCommand(cIMetaCommand* command) = 0;
    virtual void PopMetaCommand() = 0;
    // Expands variables in a copy of the value, without parentheses, then
    // sets the variable.
    virtual void SetVariableExpanded(const char* name, const char* value) = 0;
    virtual void PushNamespace(const char* name) = 0;
    virtual cVariableScope* PopNamespace() = 0;
    virtual void PurgeNamespace(const char* path) = 0;
    virtual tFunctionTable& GetFunctionTable() = 0;
    // Null installs a stream to the debugger output.
    virtual void SetOutputStream(cIYXOStream* stream) = 0;
    virtual void SetAuxOutputStream(cIYXOStream* stream) = 0;
    // Null installs a new cFileSource.
    virtual void SetParserSource(cIParserSource* source) = 0;
    // Null when unknown.
    virtual const char* FindVariable(const char* name) = 0;
    virtual const char* GetNamespacePath() = 0;
    virtual void ExpandVariables(cIYXString& text, bool parenthesize) = 0;
    virtual bool EvaluateBool(const char* text) = 0;
    virtual float EvaluateFloat(const char* text) = 0;
    virtual int32_t EvaluateInt(const char* text) = 0;
    virtual uint32_t EvaluateUint(const char* text) = 0;
    virtual tVector2 EvaluateVector2(const char* text, uint32_t minimumCount) = 0;
    virtual tVector3 EvaluateVector3(const char* text, uint32_t minimumCount) = 0;
    virtual tVector4 EvaluateVector4(const char* text, uint32_t minimumCount) = 0;
    // r, g, b, a.
    virtual tVector4 EvaluateColorRGBA(const char* text) = 0;
    // a, r, g, b.
    virtual tVector4 EvaluateColorARGB(const char* text) = 0;
    virtual tVector3 EvaluateColorRGB(const char* text) = 0;
    virtual int32_t GetCommandCount() = 0;
    // No reference added; the index must be below GetCommandCount.
    virtual cICommand* GetCommand(int32_t index) = 0;
    virtual bool IsInitialized() = 0;
    virtual bool IsCaseSensitive() = 0;
    // Never null.
    virtual const char* GetErrorText() = 0;
    virtual int32_t GetScriptVersion() = 0;
    // Null when no file or buffer line is being parsed.
    virtual const char* GetSourceName() = 0;
    virtual int32_t GetLineNumber() = 0;
    virtual bool DefinitionExists(const char* name) = 0;
    // Compares names without letter case.
    virtual bool CommandExists(const char* name) = 0;
    // No reference added.
    virtual cIParserSource* GetParserSource() = 0;

protected:
    ~cIBaseParser() = default;
};

JB_INTERFACE_ID(cIBaseParser);

class cBaseParser : public cParserIsState, public cJBUnknownT<cJBCountPlain, cIBaseParser> {
public:
    // Orders the macro definitions: shorter names first, names of equal
    // length by their characters from the last towards the first (as signed
    // bytes). Names compare case-sensitively.
    struct cLessMacroDef {
        bool operator()(const cJBAutoRefCount<cMacroDefinition>& a,
                        const cJBAutoRefCount<cMacroDefinition>& b) const;
    };
    struct cLessMacroDefString {
        bool operator()(const cJBAutoRefCount<cMacroDefinition>& definition, const char* name) const;
        bool operator()(const char* name, const cJBAutoRefCount<cMacroDefinition>& definition) const;
    };

    // The six trace switches of the debug command.
    struct cTraceSwitches {
        bool scope = false;
        bool varAssignment = false;
        bool varLookup = false;
        bool conditionals = false;
        bool definitions = false;
        bool instantiations = false;
    };

    // Nesting of executed lines (includes, macros, evaluated lines) deeper
    // than this is refused, so a script that includes itself fails with an
    // error instead of exhausting the stack.
    static constexpr size_t kMaxLineNesting = 100;

    cBaseParser();
    cBaseParser(const cBaseParser&) = delete;
    cBaseParser& operator=(const cBaseParser&) = delete;

    bool Init(bool caseSensitive) override;
    bool Shutdown() override;
    void SetVersionRange(int32_t minimum, int32_t maximum) override;
    void SetState(cState* state) override;
    void RegisterCommand(cICommand* command) override;
    bool UnregisterCommand(cICommand* command) override;
    bool UnregisterCommandByName(const char* name) override;
    void RegisterFunction(cIExpressionFunction* function) override;
    void ResetState() override;
    void Reset() override;
    void OnErrorClearParserTempState() override;
    void OnParseComplete() override;
    void ParseFile(const char* name, uint32_t flags) override;
    void ParseFiles(const char* pattern, uint32_t flags) override;
    void ParseBuffer(char* text, int32_t length, const char* sourceName) override;
    void ExecuteLine(const char* line) override;
    void PushBlockCommand(cIBlockCommand* command) override;
    void PushMetaCommand(cIMetaCommand* command) override;
    // Throws "Not in a meta command parse block" on an empty stack.
    void PopMetaCommand() override;
    void SetVariableExpanded(const char* name, const char* value) override;
    void PushNamespace(const char* name) override;
    cVariableScope* PopNamespace() override;
    void PurgeNamespace(const char* path) override;
    tFunctionTable& GetFunctionTable() override;
    void SetOutputStream(cIYXOStream* stream) override;
    void SetAuxOutputStream(cIYXOStream* stream) override;
    void SetParserSource(cIParserSource* source) override;
    const char* FindVariable(const char* name) override;
    const char* GetNamespacePath() override;
    void ExpandVariables(cIYXString& text, bool parenthesize) override;
    bool EvaluateBool(const char* text) override;
    float EvaluateFloat(const char* text) override;
    int32_t EvaluateInt(const char* text) override;
    uint32_t EvaluateUint(const char* text) override;
    tVector2 EvaluateVector2(const char* text, uint32_t minimumCount) override;
    tVector3 EvaluateVector3(const char* text, uint32_t minimumCount) override;
    tVector4 EvaluateVector4(const char* text, uint32_t minimumCount) override;
    tVector4 EvaluateColorRGBA(const char* text) override;
    tVector4 EvaluateColorARGB(const char* text) override;
    tVector3 EvaluateColorRGB(const char* text) override;
    int32_t GetCommandCount() override;
    cICommand* GetCommand(int32_t index) override;
    bool IsInitialized() override;
    bool IsCaseSensitive() override;
    const char* GetErrorText() override;
    int32_t GetScriptVersion() override;
    const char* GetSourceName() override;
    int32_t GetLineNumber() override;
    bool DefinitionExists(const char* name) override;
    bool CommandExists(const char* name) override;
    cIParserSource* GetParserSource() override;

    // Runs Shutdown when still initialised.
    virtual ~cBaseParser();
    // Writes in the innermost entered scope; each part of the name before a
    // colon names a child scope, created when missing. A leading colon
    // starts at the root.
    virtual void SetVariable(const char* name, const char* value);
    virtual void SetDefinitionTag(const void* tag);
    virtual const void* GetDefinitionTag();
    // Removes every macro definition carrying the tag; the rest keep their
    // order.
    virtual void RemoveDefinitionsWithTag(const void* tag);

    // ---- What the built-in commands work on ----------------------------------------

    // The open blocks first from the innermost outwards, then the parser's
    // own table. No reference is added.
    cICommand* FindCommand(const char* name, int32_t length);
    // Replaces "&name" with the value of the running macro's parameter of
    // that name in parentheses, "&{name}" with the bare value, "&&" with "&".
    void SubstituteMacroParameters(cIYXString& text);

    std::vector<cConditionalBlockState>& GetConditionalStack() { return mConditionalStack; }
    std::vector<cIMetaCommand*>& GetMetaCommandStack() { return mMetaCommandStack; }
    std::vector<cIBlockCommand*>& GetBlockCommandStack() { return mBlockCommandStack; }
    // Sorted by cLessMacroDef.
    std::vector<cJBAutoRefCount<cMacroDefinition>>& GetMacroDefinitions() { return mMacroDefinitions; }
    cJBAutoRefCount<cMacroDefinition>& GetDefinitionInProgress() { return mDefinitionInProgress; }
    std::vector<tMacroCall>& GetMacroCallStack() { return mMacroCallStack; }
    cVariableScope& GetRootScope() { return mRootScope; }
    cTraceSwitches& GetTraceSwitches() { return mTrace; }
    bool GetIgnoreErrors() const { return mIgnoreErrors; }
    void SetIgnoreErrors(bool ignore) { mIgnoreErrors = ignore; }
    bool IsVersionRangeSet() const { return mVersionRangeSet; }
    int32_t GetMinimumVersion() const { return mMinimumVersion; }
    int32_t GetMaximumVersion() const { return mMaximumVersion; }
    void SetScriptVersion(int32_t version) { mScriptVersion = version; }
    // -1 before a command was found on the line being executed; then the
    // conditional depth plus the command's indent delta.
    int32_t GetLineIndent() const { return mLineIndent; }
    // The source name as it is stored, also while the line number is 0.
    const char* GetCurrentSourceName() const { return mSourceName.ToChar(); }
    void SetSourceName(const char* name) { mSourceName = name ? name : ""; }
    void SetLineNumber(int32_t line) { mLineNumber = line; }
    // The stream trace text goes to; never null while initialised.
    cIYXOStream* GetOutputStream() { return mOutputStream; }
    // Writes text to the output stream, when there is one.
    void WriteOutput(const char* text);

protected:
    // The built-in commands and functions that every parser offers, in
    // their registration order.
    void RegisterBuiltInCommands();
    void RegisterBuiltInFunctions();

private:
    class cLineBufferLease;

    // Removes comments (and the outer whitespace outside block comments)
    // from the line into out.
    void StripLine(const char* line, cJBString& out);
    void ExecuteLineBody(const char* line, cLineBuffer& buffer);
    // The key of a command table: folded into the pool, or the text itself
    // when the parser is case sensitive. False when the name is too long to
    // be folded.
    bool LookupKey(const char* name, int32_t length, char* folded, cSubString& key);
    void Trace(bool enabled, const char* text);
    cExpressionValue EvaluateCounted(const char* text, int32_t minimum, int32_t maximum,
                                     const char* message);
    void ClearScopeStack();
    void ResetConditionalStack();

    bool mInitialized = false;
    cJBAutoRefCount<cIYXOStream> mOutputStream;
    cJBAutoRefCount<cIYXOStream> mAuxOutputStream;
    cJBAutoRefCount<cIParserSource> mParserSource;
    tFunctionTable mFunctionTable;
    bool mCaseSensitive = false;
    tCommandTable mCommandTable;
    NamePool mNamePool;
    bool mVersionRangeSet = false;
    int32_t mMinimumVersion = -1;
    int32_t mMaximumVersion = -1;
    cState* mStateOverride = nullptr;
    std::vector<cJBAutoRefCount<cMacroDefinition>> mMacroDefinitions;
    cVariableScope mRootScope;
    cJBString mSourceName;
    int32_t mLineNumber = 0;
    int32_t mLineIndent = -1;
    bool mIgnoreErrors = false;
    cTraceSwitches mTrace;
    int32_t mScriptVersion = -1;
    int32_t mBlockCommentDepth = 0;
    std::vector<cIMetaCommand*> mMetaCommandStack;
    std::vector<cIBlockCommand*> mBlockCommandStack;
    std::vector<cConditionalBlockState> mConditionalStack;
    std::vector<tMacroCall> mMacroCallStack;
    std::vector<int32_t> mNamespacePathLengths;
    cJBString mNamespacePath;
    std::vector<cVariableScope*> mScopeStack;
    const void* mDefinitionTag = nullptr;
    cJBAutoRefCount<cMacroDefinition> mDefinitionInProgress;
    std::vector<cJBAutoRefCount<cICommand>> mRegisteredCommands;
    std::vector<cJBAutoRefCount<cIExpressionFunction>> mRegisteredFunctions;
    cJBString mErrorText;
    bool mErrorLocated = false;
    std::list<cLineBuffer> mLineBuffersInUse;
    std::list<cLineBuffer> mLineBuffersFree;
};

} // namespace nYXCommandParser
