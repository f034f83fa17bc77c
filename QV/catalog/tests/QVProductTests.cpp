// Products on their own: defaults, the id kinds, the copy between kinds, the
// catalog-text finish and each kind's fields.

#include "QV/catalog/QVCatalogClasses.h"
#include "QV/catalog/QVProductAwning.h"
#include "QV/catalog/QVProductFireplace.h"
#include "QV/catalog/QVProductModularStairs.h"
#include "QV/catalog/QVProductPattern.h"
#include "QV/catalog/QVProductTerrain.h"

#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"

#include <gtest/gtest.h>

#include <string>

namespace {

template <class T>
T* Face(cIQVProduct* product, uint32_t iid)
{
    void* out = reinterpret_cast<void*>(0x1);
    if (!product->QueryInterface(iid, &out)) {
        EXPECT_EQ(reinterpret_cast<void*>(0x1), out) << "a refused query must leave the out pointer alone";
        return nullptr;
    }
    T* const face = static_cast<T*>(out);
    face->Release();
    return face;
}

} // namespace

TEST(Product, NewProductDefaultsAndIdKinds)
{
    const cJBAutoRefCount<cQVProduct32BitGUID> numbered(new cQVProduct32BitGUID());
    EXPECT_EQ(0, numbered->GetPrice());
    EXPECT_FLOAT_EQ(1.0f, numbered->GetNicenessMultiplier());
    EXPECT_FLOAT_EQ(0.0f, numbered->GetCrapScore());
    EXPECT_TRUE(numbered->IsInCatalog());
    EXPECT_FALSE(numbered->IsDeprecated());
    int32_t group = 77;
    EXPECT_FALSE(numbered->GetResourceGroup(&group));
    EXPECT_EQ(77, group);
    EXPECT_EQ(0xFFFFFFFFu, numbered->GetGUID());
    numbered->SetGUID(0x1A2B);
    EXPECT_STREQ("1a2b", numbered->GetIDText());
    numbered->SetProxyGUID(0x99);
    EXPECT_STREQ("1a2b", numbered->GetIDText());
    EXPECT_TRUE(numbered->HasProxyGUID());
    numbered->SetResourceGroup(12);
    EXPECT_TRUE(numbered->GetResourceGroup(&group));
    EXPECT_EQ(12, group);

    const cJBAutoRefCount<cQVProductStringID> named(new cQVProductStringID());
    named->SetStringID("Brick");
    EXPECT_STREQ("Brick", named->GetIDText());
    EXPECT_STREQ("brick", named->GetStringID());
    EXPECT_FALSE(named->HasProxyStringID());
    named->SetProxyStringID("Stone");
    EXPECT_STREQ("stone", named->GetProxyStringID());

    uint32_t thumbGroup = 5;
    uint32_t thumbInstance = 6;
    EXPECT_FALSE(named->GetThumbnailKey(3, &thumbGroup, &thumbInstance));
    EXPECT_EQ(5u, thumbGroup);
    EXPECT_EQ(6u, thumbInstance);
    named->SetThumbnailKey(3, 0x10, 0x20);
    named->SetThumbnailKey(3, 0x11, 0x21);
    EXPECT_TRUE(named->GetThumbnailKey(3, &thumbGroup, nullptr));
    EXPECT_EQ(0x11u, thumbGroup);
    EXPECT_EQ(nullptr, named->GetVariantBuildTip(0));
}

TEST(Product, FinishCatalogTextAppendsTipsEveryTime)
{
    const cJBAutoRefCount<cQVProduct> product(new cQVProduct());
    product->SetCatalogText("Chair", "Nice", 12);
    product->FinishCatalogText();
    EXPECT_STREQ("Nice", product->GetDescription());
    product->SetBuildTip("Tip");
    product->FinishCatalogText();
    EXPECT_STREQ("Nice\n\nTip", product->GetDescription());
    product->FinishCatalogText();
    EXPECT_STREQ("Nice\n\nTip\n\nTip", product->GetDescription());

    // Variant texts get their own variant's tip only.
    product->SetVariantCatalogText(0, "A", "first", 1);
    product->SetVariantCatalogText(1, "B", "second", 2);
    product->SetVariantBuildTip(1, "Hint");
    product->SetBuildTip("");
    product->FinishCatalogText();
    cJBString name;
    cJBString description;
    int32_t price = 0;
    ASSERT_TRUE(product->GetVariantCatalogText(1, &name, &description, &price));
    EXPECT_STREQ("second\n\nHint", description.ToChar());
    EXPECT_EQ(2, price);
    ASSERT_TRUE(product->GetVariantCatalogText(0, nullptr, &description, nullptr));
    EXPECT_STREQ("first", description.ToChar());
    EXPECT_FALSE(product->GetVariantCatalogText(2, &name, nullptr, nullptr));
}

TEST(Product, CopyToCarriesCommonFieldsAndIdsButNotTheGroupOrAMissingProxy)
{
    const cJBAutoRefCount<cQVProductAwning> source(new cQVProductAwning());
    source->SetGUID(0x30);
    source->SetCatalogText("Shade", "Striped", 40);
    source->SetCrapScore(2.0f);
    source->SetInCatalog(false);
    source->SetThumbnailKey(1, 7, 8);
    source->SetBuildTip("Tip");
    source->SetSourceFile("awnings.txt");
    source->SetResourceGroup(3);
    source->SetAuxFlag(true);

    const cJBAutoRefCount<cQVProductFireplace> target(new cQVProductFireplace());
    target->SetProxyGUID(0x55);
    source->CopyTo(target);
    EXPECT_STREQ("Shade", target->GetName());
    EXPECT_EQ(40, target->GetPrice());
    EXPECT_FLOAT_EQ(2.0f, target->GetCrapScore());
    EXPECT_FALSE(target->IsInCatalog());
    EXPECT_TRUE(target->GetThumbnailKey(1, nullptr, nullptr));
    EXPECT_STREQ("Tip", target->GetBuildTip());
    EXPECT_STREQ("awnings.txt", target->GetSourceFile());
    EXPECT_TRUE(target->GetAuxFlag());
    EXPECT_FALSE(target->GetResourceGroup(nullptr));
    EXPECT_EQ(0x30u, target->GetGUID());
    EXPECT_STREQ("30", target->GetIDText());
    // The source has no proxy: the target keeps its own.
    EXPECT_TRUE(target->HasProxyGUID());
    EXPECT_EQ(0x55u, target->GetProxyGUID());

    // Between id families only the common part is copied.
    const cJBAutoRefCount<cQVProductPattern> pattern(new cQVProductPattern());
    pattern->SetPatternName("Tile");
    source->CopyTo(pattern);
    EXPECT_STREQ("tile", pattern->GetStringID());
    EXPECT_STREQ("30", pattern->GetIDText());
}

TEST(Product, PatternFacesAndNames)
{
    const cJBAutoRefCount<cQVProductPattern> pattern(new cQVProductPattern());
    EXPECT_EQ(0, pattern->GetPatternKind());
    EXPECT_FLOAT_EQ(1.0f, pattern->GetRoutingCost());
    EXPECT_STREQ("", pattern->GetPatternName());
    pattern->SetPatternName("Tile_Blue");
    pattern->SetMaterialName("Brick_Red");
    EXPECT_STREQ("brick_red", pattern->GetMaterialName());
    EXPECT_STREQ("Brick_Red", pattern->GetIDText());
    EXPECT_STREQ("tile_blue", pattern->GetPatternName());

    cIQVProduct* const product = static_cast<cIQVProductPattern*>(pattern);
    EXPECT_EQ(static_cast<cIQVProductPattern*>(pattern), Face<cIQVProductPattern>(product, kIID_cIQVProductPattern));
    EXPECT_NE(nullptr, Face<cIQVProductStringID>(product, kIID_cIQVProductStringID));
    EXPECT_EQ(product, Face<cIQVProduct>(product, kIID_cIQVProduct));
    EXPECT_NE(nullptr, Face<cIYXUnknown>(product, kIID_cIYXUnknown));
    EXPECT_EQ(nullptr, Face<cIQVProduct32BitGUID>(product, kIID_cIQVProduct32BitGUID));
}

TEST(Product, KindFieldsAndTheirLimits)
{
    const cJBAutoRefCount<cQVProductAwning> awning(new cQVProductAwning());
    EXPECT_EQ(-1, awning->GetAwningID());
    awning->SetTileModel("Awning_Tile");
    EXPECT_STREQ("Awning_Tile", awning->GetModel(kQVAwningTile));
    EXPECT_EQ(nullptr, awning->GetModel(kQVAwningPole));
    EXPECT_STREQ("", awning->GetPoleModel());
    EXPECT_EQ(nullptr, awning->GetModel(12));
    EXPECT_EQ(nullptr, awning->GetModel(-1));

    const cJBAutoRefCount<cQVProductFireplace> fireplace(new cQVProductFireplace());
    fireplace->SetFireplaceID(26);
    EXPECT_STREQ("26", fireplace->GetIDText());
    fireplace->SetFireplaceID(0xFFFFFFFE);
    EXPECT_STREQ("-2", fireplace->GetIDText());
    fireplace->SetMantleName("Big_Mantle");
    EXPECT_STREQ("big_mantle", fireplace->GetMantleName());

    const cJBAutoRefCount<cQVProductModularStairs> stairs(new cQVProductModularStairs());
    stairs->SetPieceObjectID(16, 3);
    stairs->SetPieceObjectID(99, 5);
    stairs->SetPieceObjectID(99, 0xFFFFFFFF);
    EXPECT_EQ(16u, stairs->GetPieceObjectID(3));
    EXPECT_EQ(0u, stairs->GetPieceObjectID(7));

    const cJBAutoRefCount<cQVProductUserToolProxy> proxy(new cQVProductUserToolProxy());
    proxy->SetToolClassID(0xABCDEF12);
    EXPECT_STREQ("abcdef12", proxy->GetIDText());
    EXPECT_EQ(nullptr, Face<cIQVProduct32BitGUID>(static_cast<cIQVProductUserToolProxy*>(proxy),
                                                  kIID_cIQVProduct32BitGUID));

    const cJBAutoRefCount<cQVProductTerrainPaint> paint(new cQVProductTerrainPaint());
    EXPECT_FLOAT_EQ(0.5f, paint->GetBrushWidth());
    paint->AddFlags(kQVPaintWildSurface);
    EXPECT_TRUE(paint->HasFlag(3));
    EXPECT_FALSE(paint->HasFlag(kQVPaintHasSoundSuffix));
    EXPECT_EQ(nullptr, paint->GetSoundSuffix());

    const cJBAutoRefCount<cQVProductTerrainSculptBrush> brush(new cQVProductTerrainSculptBrush());
    EXPECT_FLOAT_EQ(0.5f, brush->GetBrushWidth());
    EXPECT_FLOAT_EQ(1.0f, brush->GetBrushStrength());
    EXPECT_EQ(0u, brush->GetProfileTextureID());
}

TEST(Product, ToolClassIdsReadAsHexadecimal)
{
    struct tCase {
        const char* text;
        uint32_t expected;
    };
    const tCase cases[] = {
        {"ABCDEF12", 0xABCDEF12}, {"0xabcdef12", 0xABCDEF12}, {"  0X1f", 0x1F},
        {"123456789", 0x12345678}, {"12zz", 0x12},             {"", 0},
    };
    for (const tCase& entry : cases) {
        EXPECT_EQ(entry.expected, QVReadToolClassID(entry.text)) << entry.text;
    }
}

TEST(Product, PatternIsMadeByItsClassId)
{
    ASSERT_TRUE(BindCatalogClasses());
    void* out = nullptr;
    ASSERT_TRUE(nQVMetaData::GetCOMDirector()->GetClassObject(kCLSID_cQVProductPattern, kIID_cIQVProductPattern, &out));
    cIQVProductPattern* const pattern = static_cast<cIQVProductPattern*>(out);
    EXPECT_EQ(0, pattern->GetPatternKind());
    pattern->Release();
}
