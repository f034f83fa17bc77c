#include "YXFrame/Script/YXCommandParser/YXCommandParserError.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParserExpression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace nYXCommandParser;

namespace {

class ExpressionTest : public ::testing::Test {
protected:
    void SetUp() override { InitExpressionFunctions(mTable); }

    cExpressionValue Evaluate(const char* text) { return EvaluateExpression(mTable, text); }

    std::string ErrorOf(const char* text)
    {
        try {
            Evaluate(text);
        } catch (const cError& error) {
            return error.GetText();
        }
        return "(no error)";
    }

    // The counted components.
    std::vector<float> Components(const char* text)
    {
        const cExpressionValue value = Evaluate(text);
        return std::vector<float>(value.v, value.v + value.count);
    }

    tFunctionTable mTable;
};

// Doubles its argument; stands in for a function a parser registers.
class cTwice : public cFunction {
public:
    cExpressionValue Evaluate(const char*& cursor, const tFunctionTable& table) override
    {
        cExpressionValue value = ParseParenthesized(table, cursor);
        value.v[0] *= 2.0f;
        return value;
    }
};

} // namespace

TEST_F(ExpressionTest, OperatorsAndPrecedence)
{
    struct {
        const char* text;
        std::vector<float> expected;
    } const cases[] = {
        {"1 + 2 * 3", {7}},
        {"2 * 3 % 4", {2}},
        {"-2 * -3", {6}},
        {"+-+4", {-4}},
        {"10 - 4 - 3", {3}},
        {"not 0", {1}},
        {"not(2)", {0}},
        {"1 = 1", {1}},
        {"1 != 1", {0}},
        {"2 >= 2 and 3 < 2", {0}},
        {"0 or 1 and 1", {1}},
        {"(1, 2) + 10", {11, 2}},
        {"(1, 2, 3) * 2", {2, 0, 0}},
        {"-(1, 2)", {-1, -2}},
        {"(1, 2) < (1, 2, 0)", {1}},
        {"(1, 2) = (1, 2)", {1}},
        {"2 > (1, 5)", {1}},
        {"(1, 2).yxx", {2, 1, 1}},
        {"(1, 2) .yx", {2, 1}},
        {"1 ? 2 : 3 ? 4 : 5", {2}},
        {"0 ? 2 : 0 ? 4 : 5", {5}},
        {".5 + 1e1", {10.5f}},
        {"7 % 4", {3}},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(Components(test.text), test.expected) << test.text;
    }
}

TEST_F(ExpressionTest, EmptySwizzleHasNoComponents)
{
    const cExpressionValue value = Evaluate("(1).");
    EXPECT_EQ(value.count, 0);
}

TEST_F(ExpressionTest, ComponentsBeyondTheCountAreCarried)
{
    // A sequence keeps what its first operand held past the total, and a
    // component-wise function leaves the uncounted components alone.
    const cExpressionValue pi = Evaluate("pi");
    EXPECT_EQ(pi.count, 1);
    EXPECT_FLOAT_EQ(pi.v[3], 3.1415927f);
    const cExpressionValue sequence = Evaluate("pi, 1");
    EXPECT_EQ(sequence.count, 2);
    EXPECT_FLOAT_EQ(sequence.v[2], 3.1415927f);
    const cExpressionValue negated = Evaluate("abs(-pi)");
    EXPECT_FLOAT_EQ(negated.v[0], 3.1415927f);
    EXPECT_FLOAT_EQ(negated.v[1], -3.1415927f);
}

TEST_F(ExpressionTest, Errors)
{
    struct {
        const char* text;
        const char* message;
    } const cases[] = {
        {"", "bad numerical expression ''"},
        {"  * 2", "bad numerical expression '* 2'"},
        {"\"a\"", "bad numerical expression '\"a\"'"},
        {"1 ? * : 2", "bad numerical expression '* : 2'"},
        {"1 == 1", "expected '('"},
        {"1 ! 2", "expected '='"},
        {"1 ? 2", "expected ':'"},
        {"(1, 2", "expected ')'"},
        {"not (1, 2)", "not a scalar expression"},
        {"1, 0 ? 2 : 3", "not a scalar expression"},
        {"(1, 2) and 1", "not a scalar expression"},
        {"(1, 2, 3) / 2", "division by zero"},
        {"4/0.0000000001", "division by zero"},
        {"4 % 0", "division by zero"},
        {"(1, 2), (3, 4), 5", "too many elements in sequence"},
        {"(1, 2).xyzwx", "too many elements in sequence"},
        {"xyz", "Unknown operand: xyz"},
        {"pi()", "garbage at end of expression:'()'"},
        {"1 2", "garbage at end of expression:'2'"},
        {"andx", "Unknown operand: andx"},
        {"strcmp(\"abc, \"d\")", "expected ','"},
        {"strcmp(\"abc\", \"d)", "missing '\"'"},
        {"strstr(abc, \"d\")", "expected '\"'"},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(ErrorOf(test.text), test.message) << test.text;
    }
}

TEST_F(ExpressionTest, BuiltInFunctions)
{
    struct {
        const char* text;
        float expected;
    } const cases[] = {
        {"s(0)", 0.0f},
        {"sqr(3)", 9.0f},
        {"sqrt(16)", 4.0f},
        {"pow(2)", 1.0f},
        {"pow(2, 10)", 1024.0f},
        {"atan2(1, 0)", 1.5707964f},
        {"rad2turn(pi)", 0.5f},
        {"deg2rad(180)", 3.1415927f},
        {"rad2deg(pi)", 180.0f},
        {"deg2turn(90)", 0.25f},
        {"floor(-1.5) + ceil(1.2)", 0.0f},
        {"exp(0) + log(1)", 1.0f},
        {"cos(0) + acos(1) + asin(0) + atan(0) + tan(0)", 1.0f},
        {"true + on + false + off", 2.0f},
        {"strcmp(\"ab\", \"abc\")", -1.0f},
        {"strcmp(\"abc\", \"ab\")", 1.0f},
        {"strcmp(\"abc\", \"abc\")", 0.0f},
        {"strstr(\"Hello\", \"ELL\")", 1.0f},
        {"strstr(\"abc\", \"\")", 1.0f},
        {"strstr(\"abc\", \"x\")", 0.0f},
    };
    for (const auto& test : cases) {
        const cExpressionValue value = Evaluate(test.text);
        EXPECT_EQ(value.count, 1) << test.text;
        EXPECT_FLOAT_EQ(value.v[0], test.expected) << test.text;
    }
    EXPECT_LT(Evaluate("strcmp(\"abc\", \"abd\")").v[0], 0.0f);
    EXPECT_TRUE(std::isnan(Evaluate("sqrt(-1)").v[0]));
    EXPECT_TRUE(std::isinf(Evaluate("log(0)").v[0]));
    const std::vector<float> sines = Components("sin((0, pi / 2))");
    ASSERT_EQ(sines.size(), 2u);
    EXPECT_FLOAT_EQ(sines[1], 1.0f);
}

TEST_F(ExpressionTest, RandomNumbersStayInTheirRange)
{
    for (int draw = 0; draw < 50; ++draw) {
        const float value = Evaluate("rnd(2, 3)").v[0];
        EXPECT_GE(value, 2.0f);
        EXPECT_LE(value, 3.0f);
    }
}

TEST_F(ExpressionTest, NewestRegistrationOfANameIsFound)
{
    cTwice twice;
    AddExpressionFunction(mTable, "log", &twice);
    EXPECT_FLOAT_EQ(Evaluate("log(4)").v[0], 8.0f);
    // The table stays sorted: prefixes still pick the first name in order.
    AddExpressionFunction(mTable, "aaa", &twice);
    EXPECT_FLOAT_EQ(Evaluate("a(1)").v[0], 2.0f);
    EXPECT_FLOAT_EQ(Evaluate("at(1)").v[0], std::atan(1.0f));
}

TEST_F(ExpressionTest, ReadingOperations)
{
    const char* cursor = "  abc12_x";
    const cSubString identifier = ReadIdentifier(mTable, cursor);
    EXPECT_EQ(std::string(identifier.text, static_cast<size_t>(identifier.length)), "abc12");
    EXPECT_STREQ(cursor, "_x");

    const char* keyword = "and(";
    EXPECT_TRUE(MatchKeyword(keyword, "and"));
    EXPECT_STREQ(keyword, "(");
    const char* notKeyword = " and";
    EXPECT_FALSE(MatchKeyword(notKeyword, "and"));

    const char* quoted = " \"a b\" rest";
    const cSubString text = ReadQuotedString(mTable, quoted);
    EXPECT_EQ(std::string(text.text, static_cast<size_t>(text.length)), "a b");
    EXPECT_STREQ(quoted, " rest");
}
