#include "BuiltInTestSupport.h"

#include "YXFrame/Script/YXCommandParser/YXCommandParserArgumentSpec.h"

#include <string>
#include <vector>

using namespace nParserTest;

namespace {

// Checks lines against specifications. The argument list lives as long as
// the fixture, as a command's does while it runs: string destinations point
// into it.
class ArgumentSpec : public ::testing::Test {
protected:
    // The error text, or "(no error)".
    std::string CheckLine(cArgSpec& argSpec, const char* line, cIBaseParser* parser = nullptr)
    {
        mArguments.Parse(line, true, false);
        try {
            argSpec.Check(mArguments, parser);
        } catch (const cError& error) {
            return error.GetText();
        }
        return "(no error)";
    }

    cArguments mArguments;
};

const cEnumValuePair kSizes[] = {{"small", 1}, {"large", 3}, {"medium", 2}, {nullptr, 0}};

} // namespace

TEST_F(ArgumentSpec, OptionalPositionalArgumentSetsItsFlag)
{
    cArgSpec argSpec(false);
    cJBString name;
    const char* destination = nullptr;
    ASSERT_EQ(argSpec.Define("Names a thing", "<name:string> [<dst:cstr>^]", &name, &destination, 0, "the thing",
                          nullptr),
              0);
    EXPECT_STREQ(argSpec.GetMessage(), "no error");

    EXPECT_EQ(CheckLine(argSpec, "cmd alpha"), "(no error)");
    EXPECT_STREQ(name.ToChar(), "alpha");
    EXPECT_EQ(argSpec.GetFlags(), 0u);
    EXPECT_EQ(destination, nullptr);

    EXPECT_EQ(CheckLine(argSpec, "cmd beta gamma"), "(no error)");
    EXPECT_STREQ(name.ToChar(), "beta");
    EXPECT_STREQ(destination, "gamma");
    EXPECT_EQ(argSpec.GetFlags(), 1u);

    EXPECT_EQ(CheckLine(argSpec, "cmd a b c"), "Too many default arguments (expecting at most 2)\n");
    EXPECT_EQ(CheckLine(argSpec, "cmd"), "Not enough arguments");
}

TEST_F(ArgumentSpec, OptionGroupsMakeLaterArgumentsRequired)
{
    cArgSpec argSpec(false);
    float latitude = 0.0f;
    float longitude = 0.0f;
    int32_t first = 0;
    int32_t second = 0;
    int32_t third = 0;
    ASSERT_EQ(argSpec.Define("Places", "-latlong <latitude:float> <long:float> [<int>^ [<int>^ <int>]]", &latitude,
                          &longitude, &first, 3, &second, 4, &third, "where", nullptr),
              0);
    const std::vector<cArgInfo>& arguments = argSpec.GetOptions()[0].arguments;
    ASSERT_EQ(arguments.size(), 5u);
    const bool expectedRequired[] = {true, true, false, false, true};
    for (size_t index = 0; index < arguments.size(); ++index) {
        EXPECT_EQ(arguments[index].required, expectedRequired[index]) << index;
    }

    EXPECT_EQ(CheckLine(argSpec, "cmd -latlong 1.5 -2"), "(no error)");
    EXPECT_EQ(latitude, 1.5f);
    EXPECT_EQ(longitude, -2.0f);
    EXPECT_EQ(argSpec.GetFlags(), 0u);

    EXPECT_EQ(CheckLine(argSpec, "cmd -LatLong 1 2 7"), "(no error)");
    EXPECT_EQ(first, 7);
    EXPECT_EQ(argSpec.GetFlags(), 1u << 3);

    EXPECT_EQ(CheckLine(argSpec, "cmd -latlong 1 2 3 4"), "Not enough arguments: expecting at least 1 more in -latlong");
    EXPECT_EQ(CheckLine(argSpec, "cmd -latlong 1 2 3 4 5"), "(no error)");
    EXPECT_EQ(third, 5);
    EXPECT_EQ(argSpec.GetFlags(), (1u << 3) | (1u << 4));
    EXPECT_EQ(CheckLine(argSpec, "cmd -latlong 1"), "Not enough arguments: expecting at least 2 more in -latlong");
    EXPECT_EQ(CheckLine(argSpec, "cmd -north 1"), "Unknown option 'north'");
}

TEST_F(ArgumentSpec, RepeatedLastOptionArgumentTakesTheRest)
{
    cArgSpec argSpec(false);
    std::vector<int32_t> values;
    bool verbose = false;
    ASSERT_EQ(argSpec.Define("Sums", "-values^ <n:int> ...", 2, &values, "numbers", "-verbose %b", &verbose, "talk",
                          nullptr),
              0);
    EXPECT_EQ(CheckLine(argSpec, "cmd -values 4 5 6 -verbose 1"), "(no error)");
    EXPECT_EQ(values, (std::vector<int32_t>{4, 5, 6}));
    EXPECT_TRUE(verbose);
    EXPECT_EQ(argSpec.GetFlags(), 1u << 2);
    EXPECT_EQ(CheckLine(argSpec, "cmd -values -verbose 0"), "Not enough arguments: expecting at least 1 more in -values");
}

TEST_F(ArgumentSpec, EnumValuesMatchExactly)
{
    cArgSpec argSpec(false);
    int32_t size = 0;
    ASSERT_EQ(argSpec.Define("Sizes", ":size", kSizes, "<size>", &size, "how big", nullptr), 0);
    EXPECT_EQ(argSpec.GetPositionalArguments()[0].type, cArgInfo::kFirstEnum);
    EXPECT_EQ(CheckLine(argSpec, "cmd medium"), "(no error)");
    EXPECT_EQ(size, 2);
    EXPECT_EQ(CheckLine(argSpec, "cmd Large"), "Unknown enum 'Large' of type size");
}

TEST_F(ArgumentSpec, MissingDestinationStillSetsTheFlag)
{
    cArgSpec argSpec(false);
    ASSERT_EQ(argSpec.Define("Flags", "-fast^ %d", 5, nullptr, "go fast", nullptr), 0);
    EXPECT_EQ(CheckLine(argSpec, "cmd -fast 3"), "(no error)");
    EXPECT_EQ(argSpec.GetFlags(), 1u << 5);
}

TEST_F(ArgumentSpec, ConversionsWithAndWithoutTheEvaluator)
{
    cArgSpec argSpec(false);
    int32_t count = 0;
    double scale = 0.0;
    tVector3 position(9.0f, 9.0f, 9.0f);
    tVector4 color(0.0f, 0.0f, 0.0f, 0.0f);
    ASSERT_EQ(argSpec.Define("Mixed", "<count:int> <scale:double> <at:vector3> <tint:colorARGB>", &count, &scale,
                          &position, &color, "", nullptr),
              0);
    EXPECT_EQ(CheckLine(argSpec, "cmd 7.9 0.25 (1,2,3) (1,0.5,0)"), "(no error)");
    EXPECT_EQ(count, 7);
    EXPECT_EQ(scale, 0.25);
    // Vectors need the evaluator.
    EXPECT_EQ(position[0], 9.0f);

    cBaseParser* const parser = new cBaseParser();
    cJBAutoRefCount<cIBaseParser> holder(parser);
    ASSERT_TRUE(parser->Init(false));
    EXPECT_EQ(CheckLine(argSpec, "cmd (2*3.6) 0.5 (1,2,3) (1,0.5,0)", parser), "(no error)");
    EXPECT_EQ(count, 7);
    EXPECT_EQ(scale, 0.5);
    EXPECT_EQ(position[2], 3.0f);
    EXPECT_EQ(color[0], 1.0f);
    EXPECT_EQ(color[1], 1.0f);
    EXPECT_EQ(color[2], 0.5f);
    EXPECT_NE(CheckLine(argSpec, "cmd 1 1 (1,2,3,4,5) 0", parser).find("too many elements"), std::string::npos);
}

TEST_F(ArgumentSpec, ListsSplitTheirTokenAndKeepTheirPieces)
{
    cArgSpec argSpec(false);
    std::vector<float> weights;
    std::vector<const char*> names;
    ASSERT_EQ(argSpec.Define("Lists", "<weights:float[]> <names:cstr[]>", &weights, &names, "", nullptr), 0);
    EXPECT_EQ(CheckLine(argSpec, "cmd (1 2.5 -3) \"a b\""), "(no error)");
    EXPECT_EQ(weights, (std::vector<float>{1.0f, 2.5f, -3.0f}));
    ASSERT_EQ(names.size(), 2u);
    EXPECT_STREQ(names[0], "a");
    EXPECT_STREQ(names[1], "b");

    cArgSpec enumList(false);
    std::vector<int32_t> sizes;
    ASSERT_EQ(enumList.Define("Bad", ":size", kSizes, "<sizes:size[]>", &sizes, "", nullptr), 0);
    EXPECT_EQ(CheckLine(enumList, "cmd small"), "Unknown vector arg type 13");
}

TEST_F(ArgumentSpec, MalformedSpecificationsAreReported)
{
    cArgSpec argSpec(false);
    int32_t value = 0;
    EXPECT_EQ(argSpec.Define("Open", "[<a:int>", &value, "never read", nullptr), 1);
    EXPECT_EQ(argSpec.Define("Dots", "... <a:int>", "x", nullptr), 2);
    EXPECT_EQ(argSpec.Define("Dots", "<a:int> ... <b:int>", &value, &value, "x", nullptr), 2);
    EXPECT_EQ(argSpec.Define("Fine", "<a:int> ...", &value, "x", nullptr), 0);
    EXPECT_EQ(argSpec.GetPositionalArguments()[0].type, cArgInfo::kInt | cArgInfo::kRepeated);

    cArgSpec unknown(false);
    ASSERT_EQ(unknown.Define("Odd", "<a:blob>", &value, "", nullptr), 0);
    EXPECT_EQ(CheckLine(unknown, "cmd 1"), "Unknown arg type 0");
}

TEST_F(ArgumentSpec, HelpOptionThrowsThePlainUsage)
{
    cArgSpec argSpec(true);
    float speed = 0.0f;
    int32_t size = 0;
    ASSERT_EQ(argSpec.Define("Moves things", ":size", kSizes, "<speed:float> [<size>]", &speed, &size,
                          "Moves the selected things.\nSlowly.", "-far %d <n:int[]> ...", nullptr, nullptr,
                          "How far", nullptr),
              0);
    const std::string plain = "move <speed:float> [<size>]\n"
                              "    Moves the selected things.\n"
                              "    Slowly.\n"
                              "\n    Options:\n"
                              "    -far <int> <n:int> ...\n"
                              "        How far\n"
                              "\n"
                              "    size:\n"
                              "       small\n"
                              "       large\n"
                              "       medium\n";
    EXPECT_EQ(CheckLine(argSpec, "move -HELP"), plain);
    EXPECT_EQ(CheckLine(argSpec, "move 1 -h"), plain);
    EXPECT_STREQ(argSpec.GetUsage("move", 0), "move, Moves things");
    EXPECT_STREQ(argSpec.GetUsage("move", 2),
                 "<tr><td><a name=\"move\"></a><b>move</b> <i>&lt;speed:float&gt; [&lt;size&gt;]</i>\n"
                 "<br><blockquote><p>Moves the selected things.\nSlowly.\n Options:</p>"
                 "<b>-far</b> <i>&lt;int&gt; &lt;n:int&gt; ...</i>\n<br><blockquote>How far\n</blockquote>"
                 "\n<p>Types:</p>\n<p><b>size</b></p><blockquote><i>small</br>\nlarge</br>\nmedium</br>\n"
                 "</i></blockquote></blockquote></td></tr>");

    cArgSpec noHelp(false);
    ASSERT_EQ(noHelp.Define("Plain", "", "", nullptr), 0);
    EXPECT_EQ(CheckLine(noHelp, "cmd -help"), "Unknown option 'help'");
}
