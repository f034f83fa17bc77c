#pragma once

// The expression evaluator of the command language: a recursive-descent
// reader that computes while it reads. Values are up to four floats; names
// resolve through a function table that each parser owns, so every function
// reads its own argument text.

#include "YXFrame/Script/YXCommandParser/YXCommandParserUtil.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace nYXCommandParser {

// Up to four components x, y, z, w (indices 0 to 3) and how many of them
// are meaningful. Components beyond the count are not cleared: each
// producer says what it leaves there, and component-wise operators carry
// them along.
struct cExpressionValue {
    float v[4];
    // 1 to 4; a swizzle without letters gives 0.
    int32_t count;
};

class cFunction;

// (name, function) pairs sorted by strcmp of the names. The table does not
// own the functions.
typedef std::pair<const char*, cFunction*> tFunctionEntry;
typedef std::vector<tFunctionEntry> tFunctionTable;

// A name that expressions can call. On entry the cursor points just after
// the name; the function reads and consumes its own argument text and may
// call the evaluator again with the same table.
class cFunction {
public:
    virtual cExpressionValue Evaluate(const char*& cursor, const tFunctionTable& table) = 0;

protected:
    ~cFunction() = default;
};

// Evaluates the whole text as one expression; anything but blanks after it
// throws "garbage at end of expression:'%s'".
cExpressionValue EvaluateExpression(const tFunctionTable& table, const char* text);

// Fills a new table with the built-in constants and functions, sorted.
void InitExpressionFunctions(tFunctionTable& table);

// Inserts before the first entry whose name is not less than the name, so
// the newest registration of a name is the one found.
void AddExpressionFunction(tFunctionTable& table, const char* name, cFunction* function);

// ---- Reading operations for functions ------------------------------------------
//
// Each skips blanks first (MatchKeyword excepted) and throws cError on
// failure.

// The next character must be c, which is consumed; else "expected '%c'".
void ExpectChar(const char*& cursor, char c);
// A run of letters and digits, possibly empty.
cSubString ReadIdentifier(const tFunctionTable& table, const char*& cursor);
// A double-quoted string without its quotes; there is no escape character.
cSubString ReadQuotedString(const tFunctionTable& table, const char*& cursor);
// True, and the word consumed, when the text at the cursor is exactly the
// word and no identifier character follows it. Skips no blanks.
bool MatchKeyword(const char*& cursor, const char* word);
// "(", a full expression, ")".
cExpressionValue ParseParenthesized(const tFunctionTable& table, const char*& cursor);

// ---- Values ---------------------------------------------------------------------

// (1 or 0, 0, 0, 0), count 1.
cExpressionValue MakeBoolValue(bool value);
// (value, 0, 0, 0), count 1.
cExpressionValue MakeScalarValue(float value);
// A value of exactly one component whose x is not 0 (a NaN is true); any
// other count throws "not a scalar expression".
bool IsTrue(const cExpressionValue& value);
// |value| <= 1.1920929e-10.
bool IsNearZero(float value);

} // namespace nYXCommandParser
