#include "YXFrame/Script/YXCommandParser/YXCommandParserFormatNumbers.h"

#include <gtest/gtest.h>

#include <string>

using nYXCommandParser::FormatNumbers;

TEST(FormatNumbers, FillsTheTemplateWithSixDigitNumbers)
{
    char buffer[85];
    ASSERT_TRUE(FormatNumbers(buffer, sizeof(buffer), "(%g,%g,%g,%g)", 1, 2.5, -3, 4));
    EXPECT_STREQ(buffer, "(1,2.5,-3,4)");
    ASSERT_TRUE(FormatNumbers(buffer, sizeof(buffer), "%g %g %g", 1.0 / 3.0, 1234567.0, 0.00001));
    EXPECT_STREQ(buffer, "0.333333 1.23456e+6 1e-5");
    ASSERT_TRUE(FormatNumbers(buffer, sizeof(buffer), "no numbers"));
    EXPECT_STREQ(buffer, "no numbers");
}

TEST(FormatNumbers, NeverReadsPastTheTemplateOrTheValues)
{
    char buffer[85];
    // A "%" that ends the template takes a value and the text stops there.
    ASSERT_TRUE(FormatNumbers(buffer, sizeof(buffer), "x=%", 7));
    EXPECT_STREQ(buffer, "x=7");
    // Beyond the last value the template is copied as it stands.
    ASSERT_TRUE(FormatNumbers(buffer, sizeof(buffer), "(%g,%g,%g)", 1, 2));
    EXPECT_STREQ(buffer, "(1,2,%g)");
    ASSERT_TRUE(FormatNumbers(buffer, sizeof(buffer), "%g%%", 5));
    EXPECT_STREQ(buffer, "5%%");
}

TEST(FormatNumbers, FailsWhenTheBufferIsTooSmall)
{
    char buffer[8];
    EXPECT_TRUE(FormatNumbers(buffer, 4, "abc"));
    EXPECT_STREQ(buffer, "abc");
    // Exactly filled, with no room for the terminator.
    EXPECT_FALSE(FormatNumbers(buffer, 3, "abc"));
    EXPECT_FALSE(FormatNumbers(buffer, sizeof(buffer), "(%g)", 123456.0));
    EXPECT_TRUE(FormatNumbers(buffer, sizeof(buffer), "(%g)", 12345.0));
    EXPECT_STREQ(buffer, "(12345)");
    EXPECT_FALSE(FormatNumbers(buffer, 0, "x"));
}
