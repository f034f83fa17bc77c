// The expression functions every parser offers about itself.

#include "YXFrame/Dranny/Base/JBTextUtil.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParserBuiltIns.h"

#include <string>

namespace nYXCommandParser {

namespace {

// "(" identifier ")". The identifier is a run of letters and digits, so a
// name holding "_" or ":" ends early and the closing parenthesis is missing.
std::string ReadParenthesizedName(const tFunctionTable& table, const char*& cursor)
{
    ExpectChar(cursor, '(');
    const cSubString name = ReadIdentifier(table, cursor);
    ExpectChar(cursor, ')');
    return std::string(name.text, static_cast<size_t>(name.length));
}

void ReadEmptyParentheses(const char*& cursor)
{
    ExpectChar(cursor, '(');
    ExpectChar(cursor, ')');
}

} // namespace

cExpressionValue cVarExistsFunction::Evaluate(const char*& cursor, const tFunctionTable& table)
{
    const std::string name = ReadParenthesizedName(table, cursor);
    return MakeBoolValue(mState->FindVariable(name.c_str()) != nullptr);
}

cExpressionValue cDefinitionExistsFunction::Evaluate(const char*& cursor, const tFunctionTable& table)
{
    const std::string name = ReadParenthesizedName(table, cursor);
    return MakeBoolValue(mState->DefinitionExists(name.c_str()));
}

cExpressionValue cCommandExistsFunction::Evaluate(const char*& cursor, const tFunctionTable& table)
{
    const std::string name = ReadParenthesizedName(table, cursor);
    return MakeBoolValue(mState->CommandExists(name.c_str()));
}

cExpressionValue cMinVersionFunction::Evaluate(const char*& cursor, const tFunctionTable&)
{
    ReadEmptyParentheses(cursor);
    // -1 while no range has been set.
    return MakeScalarValue(static_cast<float>(mState->GetMinimumVersion()));
}

cExpressionValue cMaxVersionFunction::Evaluate(const char*& cursor, const tFunctionTable&)
{
    ReadEmptyParentheses(cursor);
    return MakeScalarValue(static_cast<float>(mState->GetMaximumVersion()));
}

cExpressionValue cMatchFunction::Evaluate(const char*& cursor, const tFunctionTable& table)
{
    ExpectChar(cursor, '(');
    const cSubString text = ReadQuotedString(table, cursor);
    ExpectChar(cursor, ',');
    const cSubString pattern = ReadQuotedString(table, cursor);
    ExpectChar(cursor, ')');
    const cJBString textString(text.text, static_cast<uint32_t>(text.length));
    const cJBString patternString(pattern.text, static_cast<uint32_t>(pattern.length));
    return MakeBoolValue(JBWildcardMatch(textString, patternString, false));
}

} // namespace nYXCommandParser
