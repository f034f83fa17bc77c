#include "YXFrame/Script/YXCommandParser/YXCommandParserExpression.h"

#include "YXFrame/Dranny/Base/JBNumber.h"
#include "YXFrame/Dranny/Base/JBRandom.h"
#include "YXFrame/Dranny/Base/JBTextUtil.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParserError.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace nYXCommandParser {

namespace {

// ---- The grammar, lowest precedence first ------------------------------------------

cExpressionValue ParseExpression(const char*& cursor, const tFunctionTable& table);

void SkipBlanks(const char*& cursor)
{
    while (IsWhitespace(*cursor)) {
        ++cursor;
    }
}

cExpressionValue ZeroValue(int32_t count)
{
    cExpressionValue value;
    value.v[0] = value.v[1] = value.v[2] = value.v[3] = 0.0f;
    value.count = count;
    return value;
}

cExpressionValue ParsePrimary(const char*& cursor, const tFunctionTable& table)
{
    SkipBlanks(cursor);
    if (IsDigit(*cursor) || *cursor == '.') {
        // Never signed here: "-2" is unary minus applied to 2.
        char* end = nullptr;
        const double number = JBParseDouble(cursor, &end);
        cursor = end;
        return MakeScalarValue(static_cast<float>(number));
    }
    const cSubString name = ReadIdentifier(table, cursor);
    if (name.length == 0) {
        return ParseParenthesized(table, cursor);
    }
    // The first entry whose name begins with the run: an exact name wins
    // over longer names that begin with it, and a shorter run selects the
    // first name it begins.
    const size_t length = static_cast<size_t>(name.length);
    auto entry = std::lower_bound(table.begin(), table.end(), name,
                                  [length](const tFunctionEntry& candidate, const cSubString& key) {
                                      return std::strncmp(candidate.first, key.text, length) < 0;
                                  });
    if (entry == table.end() || std::strncmp(entry->first, name.text, length) != 0) {
        throw cError("Unknown operand: %.*s", static_cast<int>(name.length), name.text);
    }
    return entry->second->Evaluate(cursor, table);
}

cExpressionValue ParsePostfix(const char*& cursor, const tFunctionTable& table)
{
    const cExpressionValue primary = ParsePrimary(cursor, table);
    SkipBlanks(cursor);
    if (*cursor != '.') {
        return primary;
    }
    ++cursor;
    cExpressionValue result = ZeroValue(0);
    for (;;) {
        int32_t component;
        switch (*cursor) {
        case 'x': component = 0; break;
        case 'y': component = 1; break;
        case 'z': component = 2; break;
        case 'w': component = 3; break;
        default: return result;
        }
        if (result.count == 4) {
            throw cError("too many elements in sequence");
        }
        result.v[result.count++] = primary.v[component];
        ++cursor;
    }
}

cExpressionValue ParseUnary(const char*& cursor, const tFunctionTable& table)
{
    SkipBlanks(cursor);
    if (*cursor == '+') {
        ++cursor;
        return ParseUnary(cursor, table);
    }
    if (*cursor == '-') {
        ++cursor;
        cExpressionValue value = ParseUnary(cursor, table);
        for (float& component : value.v) {
            component = -component;
        }
        return value;
    }
    if (MatchKeyword(cursor, "not")) {
        return MakeBoolValue(!IsTrue(ParseUnary(cursor, table)));
    }
    return ParsePostfix(cursor, table);
}

// Division and remainder refuse a near-zero divisor in any of the first n
// components, n being the larger count.
int32_t CheckDivisor(const cExpressionValue& left, const cExpressionValue& right)
{
    const int32_t count = std::max(left.count, right.count);
    for (int32_t index = 0; index < count && index < 4; ++index) {
        if (IsNearZero(right.v[index])) {
            throw cError("division by zero");
        }
    }
    return count;
}

cExpressionValue ParseProduct(const char*& cursor, const tFunctionTable& table)
{
    cExpressionValue left = ParseUnary(cursor, table);
    for (;;) {
        SkipBlanks(cursor);
        const char op = *cursor;
        if (op != '*' && op != '/' && op != '%') {
            return left;
        }
        ++cursor;
        const cExpressionValue right = ParseUnary(cursor, table);
        if (op == '*') {
            for (int index = 0; index < 4; ++index) {
                left.v[index] *= right.v[index];
            }
            left.count = std::max(left.count, right.count);
            continue;
        }
        const int32_t count = CheckDivisor(left, right);
        for (int32_t index = 0; index < count && index < 4; ++index) {
            if (op == '/') {
                left.v[index] /= right.v[index];
            } else {
                left.v[index] = static_cast<float>(std::fmod(static_cast<double>(left.v[index]),
                                                             static_cast<double>(right.v[index])));
            }
        }
        left.count = count;
    }
}

cExpressionValue ParseSum(const char*& cursor, const tFunctionTable& table)
{
    cExpressionValue left = ParseProduct(cursor, table);
    for (;;) {
        SkipBlanks(cursor);
        const char op = *cursor;
        if (op != '+' && op != '-') {
            return left;
        }
        ++cursor;
        const cExpressionValue right = ParseProduct(cursor, table);
        for (int index = 0; index < 4; ++index) {
            left.v[index] = (op == '+') ? left.v[index] + right.v[index] : left.v[index] - right.v[index];
        }
        left.count = std::max(left.count, right.count);
    }
}

// -1, 0 or 1: the first counted components walked in step, a NaN comparing
// equal; a sequence that ends first is the lesser.
int CompareValues(const cExpressionValue& left, const cExpressionValue& right)
{
    const int32_t common = std::min(left.count, right.count);
    for (int32_t index = 0; index < common && index < 4; ++index) {
        if (left.v[index] < right.v[index]) {
            return -1;
        }
        if (left.v[index] > right.v[index]) {
            return 1;
        }
    }
    if (left.count < right.count) {
        return -1;
    }
    if (left.count > right.count) {
        return 1;
    }
    return 0;
}

cExpressionValue ParseComparison(const char*& cursor, const tFunctionTable& table)
{
    enum eOperator { kLess, kLessEqual, kGreater, kGreaterEqual, kEqual, kNotEqual };
    cExpressionValue left = ParseSum(cursor, table);
    for (;;) {
        SkipBlanks(cursor);
        eOperator op;
        switch (*cursor) {
        case '<':
            ++cursor;
            op = kLess;
            if (*cursor == '=') {
                ++cursor;
                op = kLessEqual;
            }
            break;
        case '>':
            ++cursor;
            op = kGreater;
            if (*cursor == '=') {
                ++cursor;
                op = kGreaterEqual;
            }
            break;
        case '=':
            ++cursor;
            op = kEqual;
            break;
        case '!':
            ++cursor;
            if (*cursor != '=') {
                throw cError("expected '='");
            }
            ++cursor;
            op = kNotEqual;
            break;
        default:
            return left;
        }
        const cExpressionValue right = ParseSum(cursor, table);
        const int order = CompareValues(left, right);
        bool result = false;
        switch (op) {
        case kLess: result = order < 0; break;
        case kLessEqual: result = order <= 0; break;
        case kGreater: result = order > 0; break;
        case kGreaterEqual: result = order >= 0; break;
        case kEqual: result = order == 0; break;
        case kNotEqual: result = order != 0; break;
        }
        left = MakeBoolValue(result);
    }
}

cExpressionValue ParseLogical(const char*& cursor, const tFunctionTable& table)
{
    cExpressionValue left = ParseComparison(cursor, table);
    for (;;) {
        SkipBlanks(cursor);
        bool isAnd;
        if (MatchKeyword(cursor, "and")) {
            isAnd = true;
        } else if (MatchKeyword(cursor, "or")) {
            isAnd = false;
        } else {
            return left;
        }
        // Both operands are always evaluated: there is no short-circuit.
        const bool leftTrue = IsTrue(left);
        const bool rightTrue = IsTrue(ParseComparison(cursor, table));
        left = MakeBoolValue(isAnd ? (leftTrue && rightTrue) : (leftTrue || rightTrue));
    }
}

cExpressionValue ParseSequence(const char*& cursor, const tFunctionTable& table)
{
    cExpressionValue sequence = ParseLogical(cursor, table);
    for (;;) {
        SkipBlanks(cursor);
        if (*cursor != ',') {
            return sequence;
        }
        ++cursor;
        const cExpressionValue next = ParseLogical(cursor, table);
        if (sequence.count + next.count > 4) {
            throw cError("too many elements in sequence");
        }
        for (int32_t index = 0; index < next.count; ++index) {
            sequence.v[sequence.count + index] = next.v[index];
        }
        sequence.count += next.count;
    }
}

cExpressionValue ParseConditional(const char*& cursor, const tFunctionTable& table)
{
    const cExpressionValue condition = ParseSequence(cursor, table);
    SkipBlanks(cursor);
    if (*cursor != '?') {
        return condition;
    }
    ++cursor;
    // Both branches are read and evaluated before the condition picks one.
    const cExpressionValue whenTrue = ParseExpression(cursor, table);
    ExpectChar(cursor, ':');
    const cExpressionValue whenFalse = ParseExpression(cursor, table);
    return IsTrue(condition) ? whenTrue : whenFalse;
}

cExpressionValue ParseExpression(const char*& cursor, const tFunctionTable& table)
{
    SkipBlanks(cursor);
    const char first = *cursor;
    if (!(IsLetter(first) || IsDigit(first) || first == '.' || first == '-' || first == '+' ||
          first == '(')) {
        throw cError("bad numerical expression '%s'", cursor);
    }
    return ParseConditional(cursor, table);
}

// ---- Built-in entries ------------------------------------------------------------------

class cEvalTrue : public cFunction {
public:
    cExpressionValue Evaluate(const char*&, const tFunctionTable&) override { return MakeBoolValue(true); }
};

class cEvalFalse : public cFunction {
public:
    cExpressionValue Evaluate(const char*&, const tFunctionTable&) override { return MakeBoolValue(false); }
};

class cEvalPI : public cFunction {
public:
    cExpressionValue Evaluate(const char*&, const tFunctionTable&) override
    {
        cExpressionValue value;
        value.v[0] = value.v[1] = value.v[2] = value.v[3] = 3.1415927f;
        value.count = 1;
        return value;
    }
};

// The generator of rnd: shared by every parser, seeded from the clocks on
// first use.
cJBRandom& SharedRandom()
{
    static cJBRandom generator(-1);
    return generator;
}

class cEvalRnd : public cFunction {
public:
    cExpressionValue Evaluate(const char*& cursor, const tFunctionTable& table) override
    {
        const cExpressionValue range = ParseParenthesized(table, cursor);
        return MakeScalarValue(static_cast<float>(SharedRandom().RandomDouble(range.v[0], range.v[1])));
    }
};

// A function applied to each counted component of its parenthesised
// argument; the other components are kept.
template <float (*tOperation)(float)>
class cComponentFunction : public cFunction {
public:
    cExpressionValue Evaluate(const char*& cursor, const tFunctionTable& table) override
    {
        cExpressionValue value = ParseParenthesized(table, cursor);
        for (int32_t index = 0; index < value.count && index < 4; ++index) {
            value.v[index] = tOperation(value.v[index]);
        }
        return value;
    }
};

// The C library functions compute in double precision.
template <double (*tLibrary)(double)>
float InDouble(float value)
{
    return static_cast<float>(tLibrary(static_cast<double>(value)));
}

double LibraryExp(double value) { return std::exp(value); }
double LibraryLog(double value) { return std::log(value); }
double LibraryAbs(double value) { return std::fabs(value); }
double LibrarySin(double value) { return std::sin(value); }
double LibraryCos(double value) { return std::cos(value); }
double LibraryTan(double value) { return std::tan(value); }
double LibrarySqrt(double value) { return std::sqrt(value); }
double LibraryCeil(double value) { return std::ceil(value); }
double LibraryFloor(double value) { return std::floor(value); }
double LibraryAsin(double value) { return std::asin(value); }
double LibraryAcos(double value) { return std::acos(value); }
double LibraryAtan(double value) { return std::atan(value); }

// Squares and unit conversions multiply in single precision.
float Square(float value) { return value * value; }
float RadiansToTurns(float value)
{
    const float fullTurn = 6.2831855f;
    return value * (1.0f / fullTurn);
}
float DegreesToTurns(float value) { return value * 0.0027777778f; }
float RadiansToDegrees(float value) { return value * 57.295776f; }
float DegreesToRadians(float value) { return value * 0.017453292f; }

typedef cComponentFunction<InDouble<LibraryExp>> cEvalExp;
typedef cComponentFunction<InDouble<LibraryLog>> cEvalLog;
typedef cComponentFunction<InDouble<LibraryAbs>> cEvalAbs;
typedef cComponentFunction<InDouble<LibrarySin>> cEvalSin;
typedef cComponentFunction<InDouble<LibraryCos>> cEvalCos;
typedef cComponentFunction<InDouble<LibraryTan>> cEvalTan;
typedef cComponentFunction<Square> cEvalSqr;
typedef cComponentFunction<InDouble<LibrarySqrt>> cEvalSqrt;
typedef cComponentFunction<InDouble<LibraryCeil>> cEvalCeil;
typedef cComponentFunction<InDouble<LibraryAsin>> cEvalAsin;
typedef cComponentFunction<InDouble<LibraryAcos>> cEvalAcos;
typedef cComponentFunction<InDouble<LibraryAtan>> cEvalAtan;
typedef cComponentFunction<InDouble<LibraryFloor>> cEvalFloor;
typedef cComponentFunction<RadiansToTurns> cEvalRadiansToTurns;
typedef cComponentFunction<DegreesToTurns> cEvalDegreesToTurns;
typedef cComponentFunction<RadiansToDegrees> cEvalRadiansToDegrees;
typedef cComponentFunction<DegreesToRadians> cEvalDegreesToRadians;

// Two-operand functions read components 0 and 1 of their argument without
// testing its count.
class cEvalPow : public cFunction {
public:
    cExpressionValue Evaluate(const char*& cursor, const tFunctionTable& table) override
    {
        const cExpressionValue operands = ParseParenthesized(table, cursor);
        return MakeScalarValue(static_cast<float>(std::pow(static_cast<double>(operands.v[0]),
                                                           static_cast<double>(operands.v[1]))));
    }
};

class cEvalAtan2 : public cFunction {
public:
    cExpressionValue Evaluate(const char*& cursor, const tFunctionTable& table) override
    {
        const cExpressionValue operands = ParseParenthesized(table, cursor);
        return MakeScalarValue(static_cast<float>(std::atan2(static_cast<double>(operands.v[0]),
                                                             static_cast<double>(operands.v[1]))));
    }
};

// "(", a quoted string, ",", a quoted string, ")".
void ReadStringPair(const char*& cursor, const tFunctionTable& table, cSubString& first, cSubString& second)
{
    ExpectChar(cursor, '(');
    first = ReadQuotedString(table, cursor);
    ExpectChar(cursor, ',');
    second = ReadQuotedString(table, cursor);
    ExpectChar(cursor, ')');
}

class cEvalStrcmp : public cFunction {
public:
    cExpressionValue Evaluate(const char*& cursor, const tFunctionTable& table) override
    {
        cSubString first, second;
        ReadStringPair(cursor, table, first, second);
        const int32_t common = std::min(first.length, second.length);
        const int order = std::strncmp(first.text, second.text, static_cast<size_t>(common));
        if (order != 0) {
            return MakeScalarValue(static_cast<float>(order));
        }
        if (first.length == second.length) {
            return MakeScalarValue(0.0f);
        }
        return MakeScalarValue(first.length < second.length ? -1.0f : 1.0f);
    }
};

class cEvalStrstr : public cFunction {
public:
    cExpressionValue Evaluate(const char*& cursor, const tFunctionTable& table) override
    {
        cSubString text, part;
        ReadStringPair(cursor, table, text, part);
        const std::string textCopy(text.text, static_cast<size_t>(text.length));
        const std::string partCopy(part.text, static_cast<size_t>(part.length));
        return MakeBoolValue(JBStrIStr(textCopy.c_str(), partCopy.c_str()) != nullptr);
    }
};

const tFunctionTable& BuiltInEntries()
{
    // One object of each class, made on first use so that parsers built
    // during static initialisation find them constructed; true and false are
    // each entered under two names.
    static cEvalTrue evalTrue;
    static cEvalFalse evalFalse;
    static cEvalPI evalPI;
    static cEvalRnd evalRnd;
    static cEvalExp evalExp;
    static cEvalLog evalLog;
    static cEvalAbs evalAbs;
    static cEvalSin evalSin;
    static cEvalCos evalCos;
    static cEvalTan evalTan;
    static cEvalSqr evalSqr;
    static cEvalPow evalPow;
    static cEvalSqrt evalSqrt;
    static cEvalCeil evalCeil;
    static cEvalAsin evalAsin;
    static cEvalAcos evalAcos;
    static cEvalAtan evalAtan;
    static cEvalFloor evalFloor;
    static cEvalAtan2 evalAtan2;
    static cEvalStrcmp evalStrcmp;
    static cEvalStrstr evalStrstr;
    static cEvalRadiansToTurns evalRadiansToTurns;
    static cEvalDegreesToTurns evalDegreesToTurns;
    static cEvalRadiansToDegrees evalRadiansToDegrees;
    static cEvalDegreesToRadians evalDegreesToRadians;
    static const tFunctionTable entries = {
        {"true", &evalTrue},
        {"on", &evalTrue},
        {"false", &evalFalse},
        {"off", &evalFalse},
        {"pi", &evalPI},
        {"rnd", &evalRnd},
        {"exp", &evalExp},
        {"log", &evalLog},
        {"abs", &evalAbs},
        {"sin", &evalSin},
        {"cos", &evalCos},
        {"tan", &evalTan},
        {"sqr", &evalSqr},
        {"pow", &evalPow},
        {"sqrt", &evalSqrt},
        {"ceil", &evalCeil},
        {"asin", &evalAsin},
        {"acos", &evalAcos},
        {"atan", &evalAtan},
        {"floor", &evalFloor},
        {"atan2", &evalAtan2},
        {"strcmp", &evalStrcmp},
        {"strstr", &evalStrstr},
        {"rad2turn", &evalRadiansToTurns},
        {"deg2turn", &evalDegreesToTurns},
        {"rad2deg", &evalRadiansToDegrees},
        {"deg2rad", &evalDegreesToRadians},
    };
    return entries;
}

bool LessEntryName(const tFunctionEntry& a, const tFunctionEntry& b)
{
    return std::strcmp(a.first, b.first) < 0;
}

} // namespace

cExpressionValue EvaluateExpression(const tFunctionTable& table, const char* text)
{
    const char* cursor = text ? text : "";
    const cExpressionValue value = ParseExpression(cursor, table);
    SkipBlanks(cursor);
    if (*cursor != '\0') {
        throw cError("garbage at end of expression:'%s'", cursor);
    }
    return value;
}

void InitExpressionFunctions(tFunctionTable& table)
{
    table = BuiltInEntries();
    std::sort(table.begin(), table.end(), LessEntryName);
}

void AddExpressionFunction(tFunctionTable& table, const char* name, cFunction* function)
{
    const tFunctionEntry entry(name, function);
    table.insert(std::lower_bound(table.begin(), table.end(), entry, LessEntryName), entry);
}

void ExpectChar(const char*& cursor, char c)
{
    SkipBlanks(cursor);
    if (*cursor != c) {
        throw cError("expected '%c'", c);
    }
    ++cursor;
}

cSubString ReadIdentifier(const tFunctionTable&, const char*& cursor)
{
    SkipBlanks(cursor);
    const char* const start = cursor;
    while (IsIdentifierChar(*cursor)) {
        ++cursor;
    }
    return cSubString(start, static_cast<int32_t>(cursor - start));
}

cSubString ReadQuotedString(const tFunctionTable&, const char*& cursor)
{
    ExpectChar(cursor, '"');
    const char* const close = std::strchr(cursor, '"');
    if (!close) {
        throw cError("missing '\"'");
    }
    const cSubString text(cursor, static_cast<int32_t>(close - cursor));
    cursor = close + 1;
    return text;
}

bool MatchKeyword(const char*& cursor, const char* word)
{
    const size_t length = std::strlen(word);
    if (std::strncmp(cursor, word, length) != 0 || IsIdentifierChar(cursor[length])) {
        return false;
    }
    cursor += length;
    return true;
}

cExpressionValue ParseParenthesized(const tFunctionTable& table, const char*& cursor)
{
    ExpectChar(cursor, '(');
    const cExpressionValue value = ParseExpression(cursor, table);
    ExpectChar(cursor, ')');
    return value;
}

cExpressionValue MakeBoolValue(bool value)
{
    return MakeScalarValue(value ? 1.0f : 0.0f);
}

cExpressionValue MakeScalarValue(float value)
{
    cExpressionValue result = ZeroValue(1);
    result.v[0] = value;
    return result;
}

bool IsTrue(const cExpressionValue& value)
{
    if (value.count != 1) {
        throw cError("not a scalar expression");
    }
    return value.v[0] != 0.0f;
}

bool IsNearZero(float value)
{
    return std::fabs(value) <= 1.1920929e-10f;
}

} // namespace nYXCommandParser
