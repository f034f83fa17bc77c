#include "YXFrame/Dranny/Base/JBString.h"

#include "YXFrame/Dranny/Base/tests/BaseTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <unordered_map>

using namespace nBaseTest;

// ---- Construction, counting and access ----------------------------------------------

TEST(JBString, ConstructorsTakeTheirText)
{
    EXPECT_EQ(Text(cJBString()), "");
    EXPECT_EQ(Text(cJBString(static_cast<const char*>(nullptr))), "");
    EXPECT_EQ(Text(cJBString("a\0b", 3)), std::string("a\0b", 3));
    EXPECT_EQ(Text(cJBString(nullptr, 5)), "");
    EXPECT_EQ(Text(cJBString(std::string("std"))), "std");
    EXPECT_EQ(Text(cJBString('x', 3)), "xxx");

    const cJBString source("abcdef");
    EXPECT_EQ(Text(cJBString(source, 2, 3)), "cde");
    EXPECT_EQ(Text(cJBString(source, 4, cIYXString::kToEnd)), "ef");
    EXPECT_EQ(Text(cJBString(source, 6, 1)), "");
    EXPECT_THROW(cJBString(source, 7, 1), std::out_of_range);

    const cIYXString& asInterface = source;
    EXPECT_EQ(Text(cJBString(asInterface)), "abcdef");
}

TEST(JBString, EmbeddedNulBytesAreKeptAndTextIsTerminated)
{
    cJBString text("ab\0cd", 5);
    EXPECT_EQ(text.Strlen(), 5u);
    EXPECT_EQ(text.ToChar(), text.Data());
    EXPECT_EQ(text.ToChar()[5], '\0');
    text.Resize(7);
    EXPECT_EQ(Text(text), std::string("ab\0cd\0\0", 7));
    text.Resize(1);
    EXPECT_EQ(Text(text), "a");
}

TEST(JBString, CountsReferencesAndCopiesNeverTheCount)
{
    cJBString* const text = new cJBString("abc");
    EXPECT_EQ(text->AddRef(), 1u);
    const cJBString copy(*text);
    cJBString assigned;
    assigned = *text;
    EXPECT_EQ(Text(assigned), "abc");

    void* out = nullptr;
    ASSERT_TRUE(text->QueryInterface(kIID_cIYXString, &out));
    EXPECT_EQ(out, static_cast<cIYXString*>(text));
    EXPECT_FALSE(text->QueryInterface(kIID_cIYXString + 1, &out));
    EXPECT_EQ(text->Release(), 1u);
    EXPECT_EQ(text->Release(), 0u);

    // A copy starts at 0: one Release destroys it.
    cJBString* const heapCopy = new cJBString(copy);
    EXPECT_EQ(heapCopy->Release(), 0u);
}

// ---- Comparison ----------------------------------------------------------------------

TEST(JBString, IsEqualComparesLengthThenBytes)
{
    const cJBString upper("ABC");
    EXPECT_TRUE(upper.IsEqual("abc", false));
    EXPECT_FALSE(upper.IsEqual("abc", true));
    EXPECT_TRUE(upper.IsEqual("ABCD", 3, true));
    EXPECT_TRUE(upper.IsEqual("ABC", cIYXString::kToEnd, true));
    EXPECT_FALSE(cJBString("abc").IsEqual(cJBString("abcd"), false));
    const cJBString other("aBc");
    EXPECT_TRUE(upper.IsEqual(&other, false));
    EXPECT_TRUE(cJBString().IsEqual(static_cast<const char*>(nullptr), true));
}

TEST(JBString, CompareToOrdersByCommonPrefixThenLength)
{
    EXPECT_EQ(cJBString("ab").CompareTo("abc", true), -1);
    EXPECT_EQ(cJBString("abcd").CompareTo("abc", false), 1);
    EXPECT_GT(cJBString("b").CompareTo("a", true), 0);
    EXPECT_LT(cJBString("B").CompareTo("a", true), 0);
    EXPECT_EQ(cJBString("B").CompareTo("a", false), 1);
    EXPECT_EQ(cJBString("ABC").CompareTo(cJBString("abc"), false), 0);
    EXPECT_EQ(cJBString("abc").CompareTo("abX", 2, true), 1);
}

TEST(JBString, EqualityAndHashUseTheBytes)
{
    EXPECT_TRUE(cJBString("a\0b", 3) == cJBString("a\0b", 3));
    EXPECT_FALSE(cJBString("a\0b", 3) == cJBString("a\0c", 3));
    std::unordered_map<cJBString, int> map;
    map[cJBString("key")] = 4;
    EXPECT_EQ(map.count(cJBString("key")), 1u);
    EXPECT_EQ(map.count(cJBString("KEY")), 0u);
}

// ---- Editing ----------------------------------------------------------------------------

TEST(JBString, AppendInsertReplaceErase)
{
    cJBString text("abc");
    text.Append("de").Append(static_cast<const char*>(nullptr)).Append("fgh", 1);
    EXPECT_EQ(Text(text), "abcdef");
    text.Append(text);
    EXPECT_EQ(Text(text), "abcdefabcdef");

    text = "abc";
    text.Insert(1, "XY", 2);
    EXPECT_EQ(Text(text), "aXYbc");
    text.Insert(5, cJBString("!"));
    EXPECT_EQ(Text(text), "aXYbc!");

    struct {
        const char* before;
        uint32_t position;
        const char* inserted;
        uint32_t count;
        const char* after;
    } const replaces[] = {
        {"abc", 0, "xyz", 1, "xyzbc"},
        {"a\r\nb", 1, "\r", 2, "a\rb"},
        {"abc", 2, "XY", 100, "abXY"},
        {"abc", 3, "d", 0, "abcd"},
    };
    for (const auto& replace : replaces) {
        cJBString edited(replace.before);
        edited.Replace(replace.position, replace.inserted, replace.count);
        EXPECT_EQ(Text(edited), replace.after) << replace.before;
    }

    text = "abcdef";
    text.Replace(1, cJBString("XY"));
    EXPECT_EQ(Text(text), "aXYdef");

    text.Erase(1, 2);
    EXPECT_EQ(Text(text), "adef");
    text.Erase(2, cIYXString::kToEnd);
    EXPECT_EQ(Text(text), "ad");
    text.Erase(1, 50);
    EXPECT_EQ(Text(text), "a");
}

TEST(JBString, PositionsPastTheEndThrowAndChangeNothing)
{
    cJBString text("abc");
    EXPECT_THROW(text.Insert(4, "x", 1), std::out_of_range);
    EXPECT_THROW(text.Replace(4, "x", 1), std::out_of_range);
    EXPECT_THROW(text.Replace(4, cJBString("x")), std::out_of_range);
    EXPECT_THROW(text.Erase(4, 1), std::out_of_range);
    EXPECT_EQ(Text(text), "abc");
}

// ---- Searching -------------------------------------------------------------------------

TEST(JBString, FindAndRFind)
{
    const uint32_t none = cIYXString::kNotFound;
    struct {
        const char* text;
        const char* pattern;
        uint32_t start;
        bool caseSensitive;
        uint32_t found;
        uint32_t foundBackwards;
    } const searches[] = {
        {"ABC", "b", 0, false, 1, none},
        {"ABC", "b", 2, false, none, 1},
        {"ABC", "b", 0, true, none, none},
        {"", "a", 0, true, none, none},
        {"", "", 0, true, 0, 0},
        {"", "", 1, true, none, 0},
        {"abcabc", "bc", 2, true, 4, 1},
        {"abcabc", "BC", none, false, none, 4},
        {"abc", "abc", 0, true, 0, 0},
    };
    for (const auto& search : searches) {
        const cJBString text(search.text);
        EXPECT_EQ(text.Find(search.pattern, search.start, search.caseSensitive), search.found)
            << search.text << " / " << search.pattern;
        EXPECT_EQ(text.RFind(search.pattern, search.start, search.caseSensitive),
                  search.foundBackwards)
            << search.text << " / " << search.pattern;
        EXPECT_EQ(text.Find(cJBString(search.pattern), search.start, search.caseSensitive),
                  search.found);
        EXPECT_EQ(text.RFind(cJBString(search.pattern), search.start, search.caseSensitive),
                  search.foundBackwards);
    }
}

// ---- Formatting -----------------------------------------------------------------------

TEST(JBString, SprintfFormatsShortAndLongTexts)
{
    cJBString text("old");
    text.Sprintf("%d-%s", 42, "x");
    EXPECT_EQ(Text(text), "42-x");

    for (const int length : {255, 256, 5000}) {
        text.Sprintf("%0*d", length, 7);
        ASSERT_EQ(text.Strlen(), static_cast<uint32_t>(length));
        EXPECT_EQ(text.ToChar()[length - 1], '7');
        EXPECT_EQ(text.ToChar()[0], '0');
    }
}

TEST(JBString, SprintfThatCannotFormatLeavesTheText)
{
    // Under the "C" locale a wide character above 0xFF cannot be converted,
    // and the C library answers a negative result for every buffer size.
    cJBString text("unchanged");
    const wchar_t unconvertible[] = {0x4E2D, 0};
    text.Sprintf("%ls", unconvertible);
    EXPECT_EQ(Text(text), "unchanged");
}

// ---- Non-virtual helpers -------------------------------------------------------------

TEST(JBString, TrimRemovesOnlyBlanksAndTabs)
{
    struct {
        const char* before;
        const char* trimmed;
        const char* left;
        const char* right;
    } const trims[] = {
        {" \ta b \t", "a b", "a b \t", " \ta b"},
        {"   ", "", "", ""},
        {"\nx\n", "\nx\n", "\nx\n", "\nx\n"},
        {"", "", "", ""},
    };
    for (const auto& trim : trims) {
        cJBString both(trim.before);
        both.Trim();
        cJBString left(trim.before);
        left.TrimLeft();
        cJBString right(trim.before);
        right.TrimRight();
        EXPECT_EQ(Text(both), trim.trimmed);
        EXPECT_EQ(Text(left), trim.left);
        EXPECT_EQ(Text(right), trim.right);
    }
}

TEST(JBString, CaseConversionWorksOnTheCString)
{
    cJBString text("MiXeD 1\xC3\x89");
    text.MakeLower();
    EXPECT_EQ(Text(text), "mixed 1\xC3\x89");
    text.MakeUpper();
    EXPECT_EQ(Text(text), "MIXED 1\xC3\x89");

    cJBString embedded("Ab\0Cd", 5);
    embedded.MakeUpper();
    EXPECT_EQ(Text(embedded), "AB");
}

TEST(JBString, CountBeginsWithEndsWith)
{
    const cJBString text("Hello.txt");
    EXPECT_EQ(text.Count('l'), 2u);
    EXPECT_TRUE(text.BeginsWith("Hel", 3, true));
    EXPECT_TRUE(text.BeginsWith("hEL", 3, false));
    EXPECT_FALSE(text.BeginsWith("hEL", 3, true));
    EXPECT_TRUE(text.EndsWith(cJBString(".TXT"), false));
    EXPECT_FALSE(text.EndsWith(".TXT", 4, true));
    EXPECT_FALSE(text.EndsWith("xHello.txt", 10, false));
    EXPECT_TRUE(text.EndsWith("", 0, true));
}

TEST(JBString, LeftRightMid)
{
    const cJBString text("abc");
    EXPECT_EQ(Text(text.Left(10)), "abc");
    EXPECT_EQ(Text(text.Left(2)), "ab");
    EXPECT_EQ(Text(text.Right(2)), "bc");
    EXPECT_EQ(Text(text.Right(3)), "abc");
    EXPECT_EQ(Text(text.Mid(5, 2)), "");
    EXPECT_EQ(Text(text.Mid(1, 1)), "b");
    EXPECT_EQ(Text(text.Mid(1, cIYXString::kToEnd)), "bc");
}

TEST(JBString, SplitOffAndSkipPast)
{
    cJBString text("a::b::c");
    EXPECT_EQ(Text(text.SplitOff("::")), "a");
    EXPECT_EQ(Text(text), "b::c");
    EXPECT_EQ(Text(text.SplitOff("")), "b::c");
    EXPECT_EQ(Text(text.SplitOff(nullptr)), "b::c");
    EXPECT_EQ(Text(text), "b::c");

    cJBString absent("abc");
    EXPECT_EQ(Text(absent.SplitOff("::")), "");
    EXPECT_EQ(Text(absent), "abc");

    cJBString path("dir/file");
    EXPECT_TRUE(path.SkipPast('/'));
    EXPECT_EQ(Text(path), "file");
    EXPECT_FALSE(path.SkipPast('/'));
    EXPECT_EQ(Text(path), "");
}

TEST(JBString, TokensAreTakenOffTheFront)
{
    cJBString text("a,,b");
    cJBString token;
    EXPECT_TRUE(text.NextToken(',', token));
    EXPECT_EQ(Text(token), "a");
    EXPECT_TRUE(text.NextToken(',', token));
    EXPECT_EQ(Text(token), "");
    EXPECT_FALSE(text.NextToken(',', token));
    EXPECT_EQ(Text(token), "b");
    EXPECT_EQ(Text(text), "");

    cJBString runs(",,a,,b");
    EXPECT_TRUE(runs.NextNonEmptyToken(',', token));
    EXPECT_EQ(Text(token), "a");
    EXPECT_EQ(Text(runs), "b");
    EXPECT_TRUE(runs.NextNonEmptyToken(',', token));
    EXPECT_EQ(Text(token), "b");
    EXPECT_FALSE(runs.NextNonEmptyToken(',', token));
    EXPECT_EQ(Text(token), "b");

    cJBString separatorsOnly(",,,");
    EXPECT_FALSE(separatorsOnly.NextNonEmptyToken(',', token));
    EXPECT_EQ(Text(token), "b");
}

TEST(JBString, WideConversions)
{
    std::u16string wide;
    cJBString("A\xE9").ToWide(wide);
    EXPECT_EQ(wide, (std::u16string{0x41, 0xFFE9}));

    cJBString narrow("old");
    narrow.FromWide(std::u16string{0x41, 0x00E9, 0x7F, 0x80});
    EXPECT_EQ(Text(narrow), "A?\x7F?");
}

TEST(JBString, StandardStringCopies)
{
    std::string standard;
    JBStringToStd(cJBString("a\0b", 3), standard);
    EXPECT_EQ(standard, std::string("a\0b", 3));
    cJBString text;
    JBStringFromStd(std::string("x\0y", 3), text);
    EXPECT_EQ(Text(text), std::string("x\0y", 3));
}
