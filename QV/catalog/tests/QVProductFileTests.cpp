// Product files run through their parsers: start keywords and their
// duplicate messages, the fields each kind fills, the common keywords, and
// the catalog texts and build tips read from the game's string sets.

#include "QV/catalog/QVProductAwning.h"
#include "QV/catalog/QVProductFireplace.h"
#include "QV/catalog/QVProductModularStairs.h"
#include "QV/catalog/QVProductPattern.h"
#include "QV/catalog/QVProductTerrain.h"

#include "QVCommon/QVPersist/tests/QVPersistTestSupport.h"
#include "YXFrame/Dranny/Framework/tests/FrameworkTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using nFrameworkTest::Trace;
using testing::HasSubstr;

namespace {

// Reads one file's text the way the catalog does: reset, run, and an error
// ends the file. Answers the error text, empty when the file ran through.
std::string RunFile(cQVProductParser& parser, const std::string& text, const char* name = "products.txt")
{
    parser.Reset();
    std::string buffer = text;
    try {
        parser.ParseBuffer(buffer.data(), int32_t(buffer.size()), name);
    } catch (const nYXCommandParser::cError& error) {
        return error.GetText();
    }
    return "";
}

template <class T>
cJBAutoRefCount<T> ProductAt(cQVProductParser& parser, int32_t index, uint32_t iid)
{
    void* out = nullptr;
    if (!parser.GetProduct(index, iid, &out)) {
        return cJBAutoRefCount<T>();
    }
    cJBAutoRefCount<T> held(static_cast<T*>(out));
    static_cast<T*>(out)->Release();
    return held;
}

template <class tParser>
struct cInitialised : tParser {
    cInitialised() { tParser::Init(false); }
};

} // namespace

TEST(ProductFile, PatternsShareOneNameSpaceAcrossBothKinds)
{
    cInitialised<cQVProductPatternParser> parser;
    const std::string error = RunFile(parser, "floorPattern Tile_Blue\nwallPattern tile_blue\nmaterial X\n", "walls.txt");
    EXPECT_THAT(error, HasSubstr("walls.txt(2): error: Same pattern \"tile_blue\" used twice in the same wall "
                                 "pattern file.\n"));
    EXPECT_THAT(error, HasSubstr("in command 'wallPattern tile_blue'"));
    ASSERT_EQ(1, parser.GetProductCount());
    const auto pattern = ProductAt<cIQVProductPattern>(parser, 0, kIID_cIQVProductPattern);
    EXPECT_EQ(kQVPatternKindFloor, pattern->GetPatternKind());
    EXPECT_STREQ("walls.txt", pattern->GetSourceFile());
    EXPECT_STREQ("", pattern->GetMaterialName());
    EXPECT_TRUE(parser.HasDuplicateIDs() == false);

    EXPECT_EQ("", RunFile(parser, "floorPattern P\nroutingCost 2.5\ncrapScore -1\nsurfaceType Wood\n"
                                  "material Floor_Tile_Blue\nfloorPattern Q\n"));
    ASSERT_EQ(2, parser.GetProductCount());
    const auto first = ProductAt<cIQVProductPattern>(parser, 0, kIID_cIQVProductPattern);
    EXPECT_FLOAT_EQ(2.5f, first->GetRoutingCost());
    EXPECT_FLOAT_EQ(-1.0f, first->GetCrapScore());
    EXPECT_STREQ("wood", first->GetSurfaceType());
    EXPECT_STREQ("floor_tile_blue", first->GetMaterialName());
    EXPECT_STREQ("Floor_Tile_Blue", first->GetIDText());
    const auto second = ProductAt<cIQVProductPattern>(parser, 1, kIID_cIQVProductPattern);
    EXPECT_FLOAT_EQ(1.0f, second->GetRoutingCost());
    EXPECT_FLOAT_EQ(0.0f, second->GetCrapScore());
    EXPECT_FALSE(parser.GetProduct(2, kIID_cIQVProduct, nullptr));
    EXPECT_FALSE(parser.GetProduct(-1, kIID_cIQVProduct, nullptr));
}

TEST(ProductFile, KeywordsBeforeTheFirstProductStopTheFile)
{
    cInitialised<cQVProductPatternParser> patterns;
    EXPECT_THAT(RunFile(patterns, "material Foo\nfloorPattern A\n"), HasSubstr(kQVNoProductStartedText));
    EXPECT_EQ(0, patterns.GetProductCount());

    // Every keyword that fills the current product refuses an empty list.
    const char* const commonLines[] = {"notInCatalog", "subsort chairs", "thumbnailResource 1 2", "deprecated",
                                       "catalogTextIndex 0"};
    for (const char* line : commonLines) {
        EXPECT_THAT(RunFile(patterns, line), HasSubstr(kQVNoProductStartedText)) << line;
    }
    cInitialised<cQVProductAwningParser> awnings;
    EXPECT_THAT(RunFile(awnings, "TileModel x\n"), HasSubstr(kQVNoProductStartedText));
    cInitialised<cQVProductFireplaceParser> fireplaces;
    EXPECT_THAT(RunFile(fireplaces, "mantle m\n"), HasSubstr(kQVNoProductStartedText));
    cInitialised<cQVProductModularStairsParser> stairs;
    EXPECT_THAT(RunFile(stairs, "objectID step 1\n"), HasSubstr(kQVNoProductStartedText));
    cInitialised<cQVProductTerrainPaintParser> paints;
    EXPECT_THAT(RunFile(paints, "isWildSurfaceType\n"), HasSubstr(kQVNoProductStartedText));
    cInitialised<cQVProductTerrainSculptBrushParser> brushes;
    EXPECT_THAT(RunFile(brushes, "cursorName c\n"), HasSubstr(kQVNoProductStartedText));

    // "default" before any product leaves the file without a default.
    EXPECT_EQ("", RunFile(patterns, "default\nfloorPattern A\n"));
    void* out = nullptr;
    EXPECT_FALSE(patterns.GetDefaultProduct(kIID_cIQVProduct, &out));
}

TEST(ProductFile, AwningsAndFireplaces)
{
    cInitialised<cQVProductAwningParser> awnings;
    const std::string error = RunFile(awnings, "awning 7\nawning 7\nTileModel x\n");
    EXPECT_THAT(error, HasSubstr("Same Awning ID \"7\" used twice in the same awning product file.\n"));
    ASSERT_EQ(1, awnings.GetProductCount());
    EXPECT_EQ(nullptr, ProductAt<cIQVProductAwning>(awnings, 0, kIID_cIQVProductAwning)->GetModel(kQVAwningTile));

    EXPECT_EQ("", RunFile(awnings, "awning 26\nPoleModel Tall_Pole\nHCapPoleModel CapPole\n"));
    const auto awning = ProductAt<cIQVProductAwning>(awnings, 0, kIID_cIQVProductAwning);
    EXPECT_STREQ("1a", awning->GetIDText());
    EXPECT_EQ(26, awning->GetAwningID());
    EXPECT_STREQ("Tall_Pole", awning->GetModel(kQVAwningPole));
    EXPECT_STREQ("CapPole", awning->GetHCapPoleModel());

    cInitialised<cQVProductFireplaceParser> fireplaces;
    EXPECT_EQ("", RunFile(fireplaces, "fireplace 26\nmantle Big_M\nchimneytopfp Top_FP\n"));
    const auto fireplace = ProductAt<cIQVProductFireplace>(fireplaces, 0, kIID_cIQVProductFireplace);
    EXPECT_STREQ("26", fireplace->GetIDText());
    EXPECT_STREQ("big_m", fireplace->GetMantleName());
    EXPECT_STREQ("top_fp", fireplace->GetChimneyTopFPName());
    EXPECT_THAT(RunFile(fireplaces, "fireplace 1+1\nfireplace 2\n"),
                HasSubstr("Same fire place ID \"2\" used twice in the same fireplace product file.\n"));
}

TEST(ProductFile, StairsAndToolProxies)
{
    cInitialised<cQVProductModularStairsParser> stairs;
    EXPECT_EQ("", RunFile(stairs, "modularStairs 1\nobjectID TopStep 0x10\nobjectID landing 12\n"));
    const auto flight = ProductAt<cIQVProductModularStairs>(stairs, 0, kIID_cIQVProductModularStairs);
    EXPECT_EQ(16u, flight->GetPieceObjectID(3));
    EXPECT_EQ(12u, flight->GetPieceObjectID(0));
    EXPECT_EQ(0u, flight->GetPieceObjectID(7));
    EXPECT_THAT(RunFile(stairs, "modularStairs 1\nobjectID stair 1\n"), HasSubstr("Unknown enum 'stair'"));
    EXPECT_THAT(RunFile(stairs, "version 2\nmodularStairs 1\n"),
                HasSubstr("Script version more recent than code: have 2, can only handle up to 1"));
    EXPECT_THAT(RunFile(stairs, "modularStairs 4\nmodularStairs 4\n"),
                HasSubstr("Same modular stairs ID \"4\" used twice in the same modular stairs product file.\n"));

    cInitialised<cQVProductUserToolProxyParser> proxies;
    EXPECT_THAT(RunFile(proxies, "userToolProxy ABCDEF12\nuserToolProxy 0xabcdef12\n"),
                HasSubstr("Same user tool class ID \"0xabcdef12\" used twice in the same user tool proxy product "
                          "file.\n"));
    EXPECT_EQ(1, proxies.GetProductCount());
    EXPECT_EQ("", RunFile(proxies, "userToolProxy 123456789\nuserToolProxy 1\n"));
    EXPECT_EQ(0x12345678u,
              ProductAt<cIQVProductUserToolProxy>(proxies, 0, kIID_cIQVProductUserToolProxy)->GetToolClassID());
    EXPECT_FALSE(proxies.HasDuplicateIDs());
}

TEST(ProductFile, TerrainPaintsAndBrushes)
{
    cInitialised<cQVProductTerrainPaintParser> paints;
    EXPECT_THAT(RunFile(paints, "terrainPaint Sand\nterrainPaint SAND\n"),
                HasSubstr("Paint name SAND used twice in the terrain paint catalog file.\n"));
    EXPECT_EQ("", RunFile(paints, "terrainPaint T\nisWildSurfaceType\nbrushWidth 2*1.5\nterrainPaint U\n"
                                  "terrainTypeSoundSuffix Gravel\n"));
    const auto wild = ProductAt<cIQVProductTerrainPaint>(paints, 0, kIID_cIQVProductTerrainPaint);
    EXPECT_TRUE(wild->HasFlag(3));
    EXPECT_EQ(nullptr, wild->GetSoundSuffix());
    EXPECT_FLOAT_EQ(3.0f, wild->GetBrushWidth());
    const auto sounding = ProductAt<cIQVProductTerrainPaint>(paints, 1, kIID_cIQVProductTerrainPaint);
    EXPECT_TRUE(sounding->HasFlag(kQVPaintHasSoundSuffix));
    EXPECT_STREQ("Gravel", sounding->GetSoundSuffix());

    cInitialised<cQVProductTerrainSculptBrushParser> brushes;
    EXPECT_EQ("", RunFile(brushes, "sculptBrush B\nsculptBrush C\nprofileTextureID 0x20\noperationName Raise\n"
                                   "cursorName Hand\nsculptBrushWidth 4\nsculptBrushStrength 0.25\n"));
    const auto plain = ProductAt<cIQVProductTerrainSculptBrush>(brushes, 0, kIID_cIQVProductTerrainSculptBrush);
    EXPECT_FLOAT_EQ(0.5f, plain->GetBrushWidth());
    EXPECT_FLOAT_EQ(1.0f, plain->GetBrushStrength());
    EXPECT_EQ(0u, plain->GetProfileTextureID());
    const auto shaped = ProductAt<cIQVProductTerrainSculptBrush>(brushes, 1, kIID_cIQVProductTerrainSculptBrush);
    EXPECT_EQ(0x20u, shaped->GetProfileTextureID());
    EXPECT_STREQ("Raise", shaped->GetOperationName());
    EXPECT_STREQ("Hand", shaped->GetCursorName());
    EXPECT_FLOAT_EQ(4.0f, shaped->GetBrushWidth());
    EXPECT_FLOAT_EQ(0.25f, shaped->GetBrushStrength());
    EXPECT_THAT(RunFile(brushes, "sculptBrush b\nsculptBrush B\n"),
                HasSubstr("SculptBrush name B used twice in the terrain paint catalog file.\n"));
}

TEST(ProductFile, CommonKeywordsThumbnailsDefaultsAndFlags)
{
    cInitialised<cQVProductPatternParser> parser;
    EXPECT_EQ("", RunFile(parser, "floorPattern A\nthumbnailResource 0x1000 0x2000\nthumbnailResource 1 4096 8192\n"
                                  "floorPattern B\nnotInCatalog\ndeprecated\nsubsort tiles\nfloorPattern C\ndefault\n"));
    const auto first = ProductAt<cIQVProduct>(parser, 0, kIID_cIQVProduct);
    uint32_t group = 0;
    uint32_t instance = 0;
    ASSERT_TRUE(first->GetThumbnailKey(0, &group, &instance));
    EXPECT_EQ(0x1000u, group);
    EXPECT_EQ(0x2000u, instance);
    ASSERT_TRUE(first->GetThumbnailKey(1, &group, &instance));
    EXPECT_EQ(4096u, group);
    EXPECT_EQ(8192u, instance);
    const auto second = ProductAt<cIQVProduct>(parser, 1, kIID_cIQVProduct);
    EXPECT_FALSE(second->IsInCatalog());
    EXPECT_TRUE(second->IsDeprecated());
    EXPECT_STREQ("tiles", second->GetSubsort());
    void* out = nullptr;
    ASSERT_TRUE(parser.GetDefaultProduct(kIID_cIQVProductPattern, &out));
    EXPECT_STREQ("c", static_cast<cIQVProductPattern*>(out)->GetPatternName());
    static_cast<cIQVProductPattern*>(out)->Release();
    EXPECT_THAT(RunFile(parser, "floorPattern A\nthumbnailResource 1\n"), HasSubstr("Expecting at least 2 arguments"));
}

TEST(ProductFile, CatalogTextsAndBuildTipsComeFromStringSets)
{
    using namespace nQVPersistTest;
    const std::vector<std::string> trace = InSavingChild([](nQVCommonTest::cFrameworkScope& frame) {
        cSavingScope scope(frame);
        const auto Strings = [](const std::vector<std::string>& values) {
            std::string body;
            body += char(int16_t(kQVStringFormatLanguages) & 0xff);
            body += char(uint16_t(kQVStringFormatLanguages) >> 8);
            body += char(values.size() & 0xff);
            body += char(values.size() >> 8);
            for (const std::string& value : values) {
                body += char(1) + value + std::string(1, '\0') + std::string(1, '\0');
            }
            return NamedRecord("", body);
        };
        const uint32_t texts = scope.mSystem->GetGroupIDFromName("MyTexts");
        scope.Package("Texts.package",
                      {{{kQVStringSetType, texts, 5}, Strings({"1", "a", "b", "2", "c", "d", "12abc", "Chair", "Nice",
                                                              "", "Empty", "Priced"})},
                       {{kQVStringSetType, kQVLocalizedStringGroup, kQVBuildTipTable}, Strings({"t1", "t2", "Tip"})}});

        cInitialised<cQVProductPatternParser> parser;
        std::string error = RunFile(parser, "catalogTextResource MyTexts 5\nbuildTipIndex 3\nfloorPattern A\n"
                                            "catalogTextIndex 2\nfloorPattern B\ncatalogTextIndex 3\n");
        const auto first = ProductAt<cIQVProduct>(parser, 0, kIID_cIQVProduct);
        const auto second = ProductAt<cIQVProduct>(parser, 1, kIID_cIQVProduct);
        // The trace is line based: line breaks are shown as '/'.
        const auto Flat = [](std::string text) {
            std::replace(text.begin(), text.end(), '\n', '/');
            return text;
        };
        Trace("error '" + error + "'; " + std::to_string(first->GetPrice()) + " " + first->GetName() + " [" +
              Flat(first->GetDescription()) + "]; " + std::to_string(second->GetPrice()) + " [" +
              Flat(second->GetDescription()) + "]");

        error = RunFile(parser, "catalogTextResource MyTexts 5\nfloorPattern A\nbuildTipIndex 4\n");
        Trace(error.substr(0, error.find('\n')));
        error = RunFile(parser, "floorPattern A\ncatalogTextResource Gone 1\nfloorPattern B\n");
        Trace(error.substr(0, error.find('\n')) + "; kept " + std::to_string(parser.GetProductCount()));
        for (const char* index : {"2147483647", "-1", "4"}) {
            error = RunFile(parser, std::string("catalogTextResource MyTexts 5\nfloorPattern A\ncatalogTextIndex ") +
                                        index + "\n");
            Trace(std::string(index) + ": " + error.substr(0, error.find('\n')));
        }
        // A resource line with a negative instance keeps the last instance.
        error = RunFile(parser, "catalogTextResource MyTexts -1\nfloorPattern A\ncatalogTextIndices 0 1\n");
        const auto variants = ProductAt<cIQVProduct>(parser, 0, kIID_cIQVProduct);
        cJBString name;
        int32_t price = 0;
        variants->GetVariantCatalogText(1, &name, nullptr, &price);
        Trace("variants '" + error + "' " + name.ToChar() + " " + std::to_string(price));
    });
    EXPECT_EQ((std::vector<std::string>{
                  "error ''; 12 Chair [Nice//Tip]; 0 [Priced//Tip]",
                  "products.txt(3): error: Failed to set build tip text index",
                  "products.txt(2): error: Failed to set catalog text; kept 1",
                  "2147483647: products.txt(3): error: Failed to parse catalog text",
                  "-1: products.txt(3): error: Failed to parse catalog text",
                  "4: products.txt(3): error: Failed to parse catalog text",
                  "variants '' c 2",
              }),
              trace);
}

TEST(ProductFile, PartitionWordTables)
{
    cQVProductPartitionParser parser;
    EXPECT_EQ(2, parser.LookupVerticalSpan("floortoroof"));
    EXPECT_EQ(4, parser.LookupVerticalSpan("floortofloorbasedceiling"));
    EXPECT_EQ(0, parser.LookupVerticalSpan("fixedheight"));
    EXPECT_EQ(8, parser.LookupDeleteTool("modularstairs"));
    try {
        parser.LookupDeleteTool("wall");
        ADD_FAILURE() << "an unknown word must be refused";
    } catch (const nYXCommandParser::cError& error) {
        EXPECT_STREQ("Unknown enum 'wall'", error.GetText());
    }
}
