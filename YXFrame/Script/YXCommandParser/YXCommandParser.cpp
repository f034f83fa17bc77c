#include "YXFrame/Script/YXCommandParser/YXCommandParser.h"

#include "YXFrame/Dranny/Base/JBTextStream.h"
#include "mac/include/Win32Kernel.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace nYXCommandParser {

namespace {

// Texts at least this long may not hold variable references.
constexpr uint32_t kMaxExpandedLineLength = 2048;

// Order of macro names: length first, then the characters from the last
// towards the first, as signed bytes.
int CompareMacroNames(const char* a, size_t aLength, const char* b, size_t bLength)
{
    if (aLength != bLength) {
        return aLength < bLength ? -1 : 1;
    }
    for (size_t index = aLength; index-- > 0;) {
        const signed char left = static_cast<signed char>(a[index]);
        const signed char right = static_cast<signed char>(b[index]);
        if (left != right) {
            return left < right ? -1 : 1;
        }
    }
    return 0;
}

bool IsVariableNameChar(char character)
{
    return IsLetter(character) || IsDigit(character) || character == '_' || character == ':';
}

bool IsParameterNameChar(char character)
{
    return IsLetter(character) || IsDigit(character) || character == '_';
}

} // namespace

// ---- Macro definitions ----------------------------------------------------------------

void cMacroDefinition::AddLine(const char* line, int32_t lineNumber)
{
    const char* const begin = line ? line : "";
    text.insert(text.end(), begin, begin + std::strlen(begin) + 1);
    lines.push_back(cMacroLine{lineNumber, cMacroLine::kNotRun});
}

bool cBaseParser::cLessMacroDef::operator()(const cJBAutoRefCount<cMacroDefinition>& a,
                                            const cJBAutoRefCount<cMacroDefinition>& b) const
{
    return CompareMacroNames(a->name.Data(), a->name.Strlen(), b->name.Data(), b->name.Strlen()) < 0;
}

bool cBaseParser::cLessMacroDefString::operator()(const cJBAutoRefCount<cMacroDefinition>& definition,
                                                  const char* name) const
{
    return CompareMacroNames(definition->name.Data(), definition->name.Strlen(), name, std::strlen(name)) < 0;
}

bool cBaseParser::cLessMacroDefString::operator()(const char* name,
                                                  const cJBAutoRefCount<cMacroDefinition>& definition) const
{
    return CompareMacroNames(name, std::strlen(name), definition->name.Data(), definition->name.Strlen()) < 0;
}

// ---- Line buffers ----------------------------------------------------------------------

// Takes a line buffer for one level of ExecuteLine and gives it back to the
// free list when the level ends, also when an exception leaves it.
class cBaseParser::cLineBufferLease {
public:
    explicit cLineBufferLease(cBaseParser& parser) : mParser(parser)
    {
        if (parser.mLineBuffersFree.empty()) {
            parser.mLineBuffersFree.emplace_back();
        }
        parser.mLineBuffersInUse.splice(parser.mLineBuffersInUse.begin(), parser.mLineBuffersFree,
                                        parser.mLineBuffersFree.begin());
        mBuffer = parser.mLineBuffersInUse.begin();
        mBuffer->text.Resize(0);
    }
    cLineBufferLease(const cLineBufferLease&) = delete;
    cLineBufferLease& operator=(const cLineBufferLease&) = delete;
    ~cLineBufferLease()
    {
        mParser.mLineBuffersFree.splice(mParser.mLineBuffersFree.begin(), mParser.mLineBuffersInUse, mBuffer);
    }

    cLineBuffer& Buffer() { return *mBuffer; }

private:
    cBaseParser& mParser;
    std::list<cLineBuffer>::iterator mBuffer;
};

// ---- Construction -----------------------------------------------------------------------

cBaseParser::cBaseParser()
{
    mParserSource = new cFileSource();
    InitExpressionFunctions(mFunctionTable);
    mCommandTable.reserve(kNameTableStartSize);
    ResetConditionalStack();
    mScopeStack.push_back(&mRootScope);
}

cBaseParser::~cBaseParser()
{
    if (mInitialized) {
        cBaseParser::Shutdown();
    }
}

// ---- Lifecycle ---------------------------------------------------------------------------

bool cBaseParser::Init(bool caseSensitive)
{
    if (mInitialized) {
        return false;
    }
    mInitialized = true;
    ResetState();
    mCaseSensitive = caseSensitive;
    SetOutputStream(nullptr);
    RegisterBuiltInCommands();
    RegisterBuiltInFunctions();
    return true;
}

bool cBaseParser::Shutdown()
{
    if (!mInitialized) {
        return false;
    }
    mInitialized = false;
    mCommandTable.clear();
    mNamePool.Clear();
    Reset();
    mOutputStream = nullptr;
    // The table must not keep pointers to the functions released below.
    InitExpressionFunctions(mFunctionTable);
    mRegisteredCommands.clear();
    mRegisteredFunctions.clear();
    return true;
}

void cBaseParser::ResetState()
{
    Reset();
}

void cBaseParser::ResetConditionalStack()
{
    mConditionalStack.clear();
    mConditionalStack.push_back(cConditionalBlockState{0, true, false});
}

void cBaseParser::ClearScopeStack()
{
    while (mScopeStack.size() > 1) {
        mScopeStack.back()->RemoveUse();
        mScopeStack.pop_back();
    }
    mNamespacePathLengths.clear();
    mNamespacePath.Resize(0);
}

void cBaseParser::Reset()
{
    mBlockCommentDepth = 0;
    mDefinitionTag = nullptr;
    mMacroDefinitions.clear();
    mMetaCommandStack.clear();
    mBlockCommandStack.clear();
    ResetConditionalStack();
    // The stack is popped first: clearing the root deletes every scope.
    ClearScopeStack();
    mRootScope.Clear(true);
    mDefinitionInProgress = nullptr;
    mMacroCallStack.clear();
    mErrorText.Resize(0);
    mErrorLocated = false;
    mIgnoreErrors = false;
    mSourceName.Resize(0);
    mLineNumber = 0;
    mTrace = cTraceSwitches();
    mScriptVersion = -1;
}

void cBaseParser::OnErrorClearParserTempState()
{
    mMetaCommandStack.clear();
    mBlockCommandStack.clear();
    mDefinitionInProgress = nullptr;
    mMacroCallStack.clear();
    ResetConditionalStack();
    ClearScopeStack();
    mBlockCommentDepth = 0;
}

void cBaseParser::OnParseComplete() {}

// ---- Registration --------------------------------------------------------------------------

void cBaseParser::SetVersionRange(int32_t minimum, int32_t maximum)
{
    mMinimumVersion = minimum;
    mMaximumVersion = maximum;
    mVersionRangeSet = true;
}

void cBaseParser::SetState(cState* state)
{
    mStateOverride = state;
}

void cBaseParser::RegisterCommand(cICommand* command)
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
    // A command registered under a name already taken replaces the table
    // entry but stays in the list of registered commands.
    mCommandTable.erase(key);
    mCommandTable.emplace(key, cRegCommandInfo{command});
    mRegisteredCommands.push_back(command);
    command->SetParser(static_cast<cIBaseParser*>(this), mStateOverride ? mStateOverride : static_cast<cState*>(this));
}

bool cBaseParser::UnregisterCommand(cICommand* command)
{
    if (!command) {
        return false;
    }
    return UnregisterCommandByName(command->GetName());
}

bool cBaseParser::LookupKey(const char* name, int32_t length, char* folded, cSubString& key)
{
    if (mCaseSensitive) {
        key = cSubString(name, length);
        return true;
    }
    if (length > kMaxFoldedNameLength) {
        return false;
    }
    std::memcpy(folded, name, static_cast<size_t>(length));
    FoldNameCase(folded, length);
    key = cSubString(folded, length);
    return true;
}

bool cBaseParser::UnregisterCommandByName(const char* name)
{
    if (!name) {
        return false;
    }
    char folded[kMaxFoldedNameLength + 1];
    cSubString key;
    if (!LookupKey(name, static_cast<int32_t>(std::strlen(name)), folded, key)) {
        return false;
    }
    const auto entry = mCommandTable.find(key);
    if (entry == mCommandTable.end()) {
        return false;
    }
    cICommand* const command = entry->second.command;
    const auto listed = std::find_if(mRegisteredCommands.begin(), mRegisteredCommands.end(),
                                     [command](const cJBAutoRefCount<cICommand>& held) { return held == command; });
    if (listed == mRegisteredCommands.end()) {
        return false;
    }
    // The name may be the command's own text: nothing reads it after this.
    mCommandTable.erase(entry);
    mRegisteredCommands.erase(listed);
    return true;
}

void cBaseParser::RegisterFunction(cIExpressionFunction* function)
{
    if (!function) {
        return;
    }
    function->SetParser(static_cast<cIBaseParser*>(this), mStateOverride ? mStateOverride : static_cast<cState*>(this));
    mRegisteredFunctions.push_back(function);
    AddExpressionFunction(mFunctionTable, function->GetName(), function->GetFunction());
}

cICommand* cBaseParser::FindCommand(const char* name, int32_t length)
{
    for (auto block = mBlockCommandStack.rbegin(); block != mBlockCommandStack.rend(); ++block) {
        if (cICommand* const command = (*block)->FindSubCommand(name, length)) {
            return command;
        }
    }
    char folded[kMaxFoldedNameLength + 1];
    cSubString key;
    if (!LookupKey(name, length, folded, key)) {
        return nullptr;
    }
    const auto entry = mCommandTable.find(key);
    return entry == mCommandTable.end() ? nullptr : static_cast<cICommand*>(entry->second.command);
}

int32_t cBaseParser::GetCommandCount()
{
    return static_cast<int32_t>(mRegisteredCommands.size());
}

cICommand* cBaseParser::GetCommand(int32_t index)
{
    if (index < 0 || index >= GetCommandCount()) {
        return nullptr;
    }
    return mRegisteredCommands[static_cast<size_t>(index)];
}

bool cBaseParser::CommandExists(const char* name)
{
    if (!name) {
        return false;
    }
    for (const cJBAutoRefCount<cICommand>& command : mRegisteredCommands) {
        if (_stricmp(command->GetName(), name) == 0) {
            return true;
        }
    }
    return false;
}

// ---- Running lines ----------------------------------------------------------------------------

void cBaseParser::ParseBuffer(char* text, int32_t, const char* sourceName)
{
    const cJBString previousSource(mSourceName);
    mSourceName = cJBString(sourceName ? sourceName : "");
    const size_t blockDepth = mBlockCommandStack.size();
    const size_t metaDepth = mMetaCommandStack.size();

    char emptyText[1] = {'\0'};
    char* cursor = text ? text : emptyText;
    int32_t counter = 1;
    for (;;) {
        // CR LF and LF CR end one line; CR CR and LF LF end two.
        char* const line = cursor;
        char* const lineBreak = std::strpbrk(cursor, "\r\n");
        if (lineBreak) {
            const char other = (*lineBreak == '\r') ? '\n' : '\r';
            *lineBreak = '\0';
            cursor = lineBreak + 1;
            if (*cursor == other) {
                ++cursor;
            }
        }
        mLineNumber = counter;
        try {
            ExecuteLine(line);
        } catch (const cIYXExceptionBase&) {
            if (!mErrorLocated) {
                cJBString location;
                location.Sprintf("%s(%d): error: ", mSourceName.ToChar(), counter);
                mErrorText.Insert(0, location);
            }
            if (!mIgnoreErrors) {
                mErrorLocated = true;
                throw cError(cError::kComposed, mErrorText.ToChar());
            }
        }
        ++counter;
        if (!lineBreak) {
            break;
        }
    }

    if (mBlockCommandStack.size() != blockDepth) {
        throw cError("Unbalanced block command in '%s': too many or two few 'end's.\n", mSourceName.ToChar());
    }
    if (mMetaCommandStack.size() != metaDepth) {
        throw cError("Unbalanced meta command in '%s': look for missing close tag (e.g. endif/enddef)\n",
                     mSourceName.ToChar());
    }
    mSourceName = previousSource;
}

void cBaseParser::ExecuteLine(const char* line)
{
    if (!line) {
        line = "";
    }
    mLineIndent = -1;
    try {
        // Every nesting level holds one line buffer.
        if (mLineBuffersInUse.size() >= kMaxLineNesting) {
            throw cError("Script nesting deeper than %d levels", static_cast<int>(kMaxLineNesting));
        }
        cLineBufferLease lease(*this);
        ExecuteLineBody(line, lease.Buffer());
    } catch (const cError& error) {
        OnErrorClearParserTempState();
        mErrorText.Sprintf("%s\n      in command '%s'. OnErrorClearParserTempState called.", error.GetText(), line);
        throw cError(cError::kComposed, mErrorText.ToChar());
    } catch (const cIYXExceptionBase& error) {
        OnErrorClearParserTempState();
        mErrorText.Sprintf("%s (unknown exception type)\n      in command '%s'", error.GetText(), line);
        throw cError(cError::kComposed, mErrorText.ToChar());
    }
}

void cBaseParser::ExecuteLineBody(const char* line, cLineBuffer& buffer)
{
    // Macro lines were stripped when they were recorded.
    if (mMacroCallStack.empty()) {
        StripLine(line, buffer.text);
    } else {
        buffer.text.FromChar(line);
    }
    if (buffer.text.IsEmpty()) {
        return;
    }
    if (!mMetaCommandStack.empty() &&
        !mMetaCommandStack.back()->FilterLine(buffer, mConditionalStack.back().active)) {
        return;
    }
    ExpandVariables(buffer.text, true);
    buffer.arguments.Parse(buffer.text.ToChar(), true, mCaseSensitive);
    if (buffer.arguments.GetArgCount() < 1) {
        return;
    }
    // Held for the call: a command may replace or unregister itself.
    const cJBAutoRefCount<cICommand> command =
        FindCommand(buffer.arguments.GetArg(0), buffer.arguments.GetArgLength(0));
    Verify(command, "Unknown command");
    mLineIndent = static_cast<int32_t>(mConditionalStack.size()) + command->GetIndentDelta();
    command->Execute(buffer.arguments);
    if (command->RejectsUnhandledSwitches()) {
        buffer.arguments.CheckSwitchesHandled();
    }
}

void cBaseParser::StripLine(const char* line, cJBString& out)
{
    out.Resize(0);
    const char* begin = line;
    const char* end = line + std::strlen(line);
    if (mBlockCommentDepth == 0) {
        while (begin < end && IsWhitespace(*begin)) {
            ++begin;
        }
        while (end > begin && IsWhitespace(end[-1])) {
            --end;
        }
    }
    // Start of the text being kept; null inside a block comment.
    const char* kept = (mBlockCommentDepth == 0) ? begin : nullptr;
    const char* scan = begin;
    while (scan < end) {
        if (*scan != '#') {
            ++scan;
            continue;
        }
        const char next = (scan + 1 < end) ? scan[1] : '\0';
        if (next == '<') {
            if (mBlockCommentDepth == 0) {
                out.Append(kept, static_cast<uint32_t>(scan - kept));
                kept = nullptr;
            }
            ++mBlockCommentDepth;
            scan += 2;
        } else if (next == '>') {
            if (mBlockCommentDepth == 0) {
                throw cError("'#>' without matching '#<'");
            }
            --mBlockCommentDepth;
            scan += 2;
            if (mBlockCommentDepth == 0) {
                kept = scan;
            }
        } else {
            // Any other "#" makes the rest of the line a comment.
            end = scan;
            break;
        }
    }
    if (mBlockCommentDepth == 0 && kept) {
        out.Append(kept, static_cast<uint32_t>(end - kept));
    }
}

void cBaseParser::PushBlockCommand(cIBlockCommand* command)
{
    mBlockCommandStack.push_back(command);
}

void cBaseParser::PushMetaCommand(cIMetaCommand* command)
{
    mMetaCommandStack.push_back(command);
}

void cBaseParser::PopMetaCommand()
{
    if (mMetaCommandStack.empty()) {
        throw cError("Not in a meta command parse block");
    }
    mMetaCommandStack.pop_back();
}

// ---- Variables in lines --------------------------------------------------------------------------

void cBaseParser::ExpandVariables(cIYXString& text, bool parenthesize)
{
    const char* const source = text.ToChar();
    const uint32_t length = text.Strlen();
    if (!std::memchr(source, '$', length)) {
        return;
    }
    if (length >= kMaxExpandedLineLength) {
        throw cError("INTERNAL BUFFER OVERFLOW");
    }
    std::string result;
    uint32_t at = 0;
    while (at < length) {
        if (source[at] != '$') {
            result += source[at++];
            continue;
        }
        if (source[at + 1] == '$') {
            result += '$';
            at += 2;
            continue;
        }
        uint32_t nameStart = at + 1;
        const bool braced = source[nameStart] == '{';
        if (braced) {
            ++nameStart;
        }
        const char first = source[nameStart];
        if (first == '\0') {
            throw cError("missing variable name");
        }
        if (!(IsLetter(first) || first == '_' || first == ':')) {
            throw cError("bad variable name");
        }
        uint32_t nameEnd = nameStart;
        while (IsVariableNameChar(source[nameEnd])) {
            ++nameEnd;
        }
        if (braced && source[nameEnd] != '}') {
            throw cError("missing '}'");
        }
        const std::string name(source + nameStart, nameEnd - nameStart);
        const char* const value = FindVariable(name.c_str());
        if (!value) {
            throw cError("Unknown variable: '%s'", name.c_str());
        }
        if (braced) {
            result += value;
            at = nameEnd + 1;
        } else {
            if (parenthesize) {
                result += '(';
                result += value;
                result += ')';
            } else {
                result += value;
            }
            at = nameEnd;
        }
    }
    text.FromChar(result.data(), static_cast<uint32_t>(result.size()));
}

void cBaseParser::SetVariableExpanded(const char* name, const char* value)
{
    cJBString expanded(value ? value : "");
    ExpandVariables(expanded, false);
    SetVariable(name, expanded.ToChar());
}

void cBaseParser::SubstituteMacroParameters(cIYXString& text)
{
    if (mMacroCallStack.empty()) {
        return;
    }
    const char* const source = text.ToChar();
    const uint32_t length = text.Strlen();
    if (!std::memchr(source, '&', length)) {
        return;
    }
    cArguments& parameters = mMacroCallStack.back().first->parameters;
    cArguments& values = mMacroCallStack.back().second;

    std::string result;
    uint32_t at = 0;
    while (at < length) {
        if (source[at] != '&') {
            result += source[at++];
            continue;
        }
        if (source[at + 1] == '&') {
            result += '&';
            at += 2;
            continue;
        }
        uint32_t nameStart = at + 1;
        const bool braced = source[nameStart] == '{';
        if (braced) {
            ++nameStart;
        }
        const char first = source[nameStart];
        if (first == '\0') {
            throw cError("missing parameter name");
        }
        if (!(IsLetter(first) || first == '_')) {
            throw cError("bad parameter name");
        }
        uint32_t nameEnd = nameStart;
        while (IsParameterNameChar(source[nameEnd])) {
            ++nameEnd;
        }
        if (braced && source[nameEnd] != '}') {
            throw cError("missing '}'");
        }
        const std::string name(source + nameStart, nameEnd - nameStart);
        int32_t index = 0;
        while (index < parameters.GetArgCount() && name != parameters.GetArg(index)) {
            ++index;
        }
        if (index == parameters.GetArgCount()) {
            throw cError("Unknown parameter: %s", name.c_str());
        }
        const char* const value = values.GetArg(index);
        if (braced) {
            result += value ? value : "";
            at = nameEnd + 1;
        } else {
            result += '(';
            result += value ? value : "";
            result += ')';
            at = nameEnd;
        }
    }
    text.FromChar(result.data(), static_cast<uint32_t>(result.size()));
}

// ---- Macro definitions ------------------------------------------------------------------------------

bool cBaseParser::DefinitionExists(const char* name)
{
    if (!name) {
        return false;
    }
    return std::binary_search(mMacroDefinitions.begin(), mMacroDefinitions.end(), name, cLessMacroDefString());
}

void cBaseParser::SetDefinitionTag(const void* tag)
{
    mDefinitionTag = tag;
}

const void* cBaseParser::GetDefinitionTag()
{
    return mDefinitionTag;
}

void cBaseParser::RemoveDefinitionsWithTag(const void* tag)
{
    mMacroDefinitions.erase(std::remove_if(mMacroDefinitions.begin(), mMacroDefinitions.end(),
                                           [tag](const cJBAutoRefCount<cMacroDefinition>& definition) {
                                               return definition->tag == tag;
                                           }),
                            mMacroDefinitions.end());
}

// ---- Typed evaluation ----------------------------------------------------------------------------------

cExpressionValue cBaseParser::EvaluateCounted(const char* text, int32_t minimum, int32_t maximum,
                                              const char* message)
{
    const cExpressionValue value = EvaluateExpression(mFunctionTable, text);
    if (value.count < minimum || value.count > maximum) {
        throw cError(cError::kComposed, message);
    }
    return value;
}

bool cBaseParser::EvaluateBool(const char* text)
{
    return EvaluateCounted(text, 1, 1, "not a scalar expression").v[0] != 0.0f;
}

float cBaseParser::EvaluateFloat(const char* text)
{
    return EvaluateCounted(text, 1, 1, "not a scalar expression").v[0];
}

int32_t cBaseParser::EvaluateInt(const char* text)
{
    return RoundToInt32(EvaluateCounted(text, 1, 1, "not a scalar expression").v[0]);
}

uint32_t cBaseParser::EvaluateUint(const char* text)
{
    return RoundToUint32(EvaluateCounted(text, 1, 1, "not a scalar expression").v[0]);
}

namespace {

// The checks of the vector forms: at most the vector's size, at least the
// caller's minimum.
cExpressionValue CheckVectorCount(const cExpressionValue& value, int32_t size, uint32_t minimumCount)
{
    if (value.count > size) {
        throw cError("too many elements in expression");
    }
    if (static_cast<int64_t>(value.count) < static_cast<int64_t>(minimumCount)) {
        throw cError("too few elements in expression");
    }
    return value;
}

} // namespace

tVector2 cBaseParser::EvaluateVector2(const char* text, uint32_t minimumCount)
{
    const cExpressionValue value = CheckVectorCount(EvaluateExpression(mFunctionTable, text), 2, minimumCount);
    return tVector2(value.v[0], value.v[1]);
}

tVector3 cBaseParser::EvaluateVector3(const char* text, uint32_t minimumCount)
{
    const cExpressionValue value = CheckVectorCount(EvaluateExpression(mFunctionTable, text), 3, minimumCount);
    return tVector3(value.v[0], value.v[1], value.v[2]);
}

tVector4 cBaseParser::EvaluateVector4(const char* text, uint32_t minimumCount)
{
    const cExpressionValue value = CheckVectorCount(EvaluateExpression(mFunctionTable, text), 4, minimumCount);
    return tVector4(value.v[0], value.v[1], value.v[2], value.v[3]);
}

tVector4 cBaseParser::EvaluateColorRGBA(const char* text)
{
    const cExpressionValue value = EvaluateCounted(text, 3, 4, "not a 3 or 4 element float expression");
    return tVector4(value.v[0], value.v[1], value.v[2], value.count == 3 ? 1.0f : value.v[3]);
}

tVector4 cBaseParser::EvaluateColorARGB(const char* text)
{
    const tVector4 rgba = EvaluateColorRGBA(text);
    return tVector4(rgba[3], rgba[0], rgba[1], rgba[2]);
}

tVector3 cBaseParser::EvaluateColorRGB(const char* text)
{
    const cExpressionValue value = EvaluateCounted(text, 3, 4, "not a 3 or 4 element float expression");
    return tVector3(value.v[0], value.v[1], value.v[2]);
}

tFunctionTable& cBaseParser::GetFunctionTable()
{
    return mFunctionTable;
}

// ---- Streams, source and plain queries ------------------------------------------------------------------

void cBaseParser::SetOutputStream(cIYXOStream* stream)
{
    if (!stream) {
        mOutputStream = new cJBTextODSStream();
        return;
    }
    mOutputStream = stream;
}

void cBaseParser::SetAuxOutputStream(cIYXOStream* stream)
{
    mAuxOutputStream = stream;
}

void cBaseParser::SetParserSource(cIParserSource* source)
{
    if (!source) {
        mParserSource = new cFileSource();
        return;
    }
    mParserSource = source;
}

cIParserSource* cBaseParser::GetParserSource()
{
    return mParserSource;
}

void cBaseParser::WriteOutput(const char* text)
{
    if (mOutputStream) {
        mOutputStream->SetString(text);
    }
}

void cBaseParser::Trace(bool enabled, const char* text)
{
    if (enabled) {
        WriteOutput(text);
    }
}

bool cBaseParser::IsInitialized()
{
    return mInitialized;
}

bool cBaseParser::IsCaseSensitive()
{
    return mCaseSensitive;
}

const char* cBaseParser::GetErrorText()
{
    return mErrorText.ToChar();
}

int32_t cBaseParser::GetScriptVersion()
{
    return mScriptVersion;
}

const char* cBaseParser::GetSourceName()
{
    if (mSourceName.IsEmpty() || mLineNumber == 0) {
        return nullptr;
    }
    return mSourceName.ToChar();
}

int32_t cBaseParser::GetLineNumber()
{
    return mLineNumber;
}

const char* cBaseParser::GetNamespacePath()
{
    return mNamespacePath.ToChar();
}

} // namespace nYXCommandParser
