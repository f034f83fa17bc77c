// Catalog texts: read from the older record of two texts when the package
// has one, else from the catalog string set; saving moves them into the
// string set and removes the older record.

#include "QVCommon/QVPersist/QVCatalogResource.h"

#include "QVCommon/QVPersist/QVStringSet.h"
#include "QVCommon/QVPersist/tests/QVPersistTestSupport.h"
#include "YXFrame/Dranny/Framework/tests/FrameworkTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace nQVPersistTest;
using nFrameworkTest::Trace;
using Lines = std::vector<std::string>;

namespace {

std::string CatalogTexts(cQVCatalogResource& catalog)
{
    cJBString name;
    cJBString text2;
    cJBString text3;
    catalog.CopyName(&name);
    catalog.CopyText2(&text2);
    catalog.CopyText3(&text3);
    return std::string("'") + name.ToChar() + "' '" + text2.ToChar() + "' '" + text3.ToChar() + "'";
}

// A catalog string set body: English entries 1 to 3.
std::string CatalogSetRecord(const std::string& name, const std::string& text2, const std::string& text3)
{
    std::string body = std::string("\xfd\xff\x03\x00", 4);
    for (const std::string& text : {name, text2, text3}) {
        body += std::string(1, '\x01') + text + std::string(2, '\0');
    }
    return NamedRecord("", body);
}

} // namespace

TEST(CatalogResource, TheOlderRecordWinsAndSavingMovesTheTextsIntoTheStringSet)
{
    const Lines trace = InSavingChild([](nQVCommonTest::cFrameworkScope& frame) {
        cSavingScope scope(frame);
        const uint32_t group = scope.mSystem->GetGroupIDFromName("Sofa");
        const cYXPersistResourceKey onlyText2(kQVCatalogTextRecordType, group, 1);
        const cYXPersistResourceKey both(kQVCatalogTextRecordType, group, 2);
        const cJBAutoRefCount<tQVPersistPackageSegment> package = scope.Package(
            "Sofa.package", {{onlyText2, NamedRecord("", std::string("Text", 5))},
                             {both, NamedRecord("", std::string("Soft\0Sofa\0", 10))},
                             {{kQVCatalogStringType, group, 2}, CatalogSetRecord("Set name", "Set two", "Set three")}});
        const cJBAutoRefCount<cQVObjectFileRef> file(new cQVObjectFileRef());
        file->OpenGroup(group, 0);

        const cJBAutoRefCount<cQVCatalogResource> catalog(new cQVCatalogResource());
        for (const auto& load : {std::make_pair("text only", 1), std::make_pair("both", 2), std::make_pair("neither", 3)}) {
            const int32_t result = catalog->Load(file, int16_t(load.second));
            Trace(std::string(load.first) + " " + std::to_string(result) + " " + CatalogTexts(*catalog));
        }

        catalog->Load(file, 1);
        cJBString third("Third");
        catalog->SetText3(&third);
        const int32_t saved = catalog->Save(file, 1);
        Trace("saved " + std::to_string(saved) + ", older record " + Get(*package, onlyText2));
        const cJBAutoRefCount<cQVCatalogResource> reread(new cQVCatalogResource());
        const int32_t rereadResult = reread->Load(file, 1);
        Trace("reread " + std::to_string(rereadResult) + " " + CatalogTexts(*reread));

        cIYXString* name = nullptr;
        const bool handed = reread->GetText2(&name);
        Trace(std::string("handed out ") + (handed ? name->ToChar() : "nothing") + ", to nowhere " +
              (reread->GetName(nullptr) ? "yes" : "no"));
        if (name) {
            name->Release();
        }
    });
    EXPECT_EQ((Lines{"text only 0 '' 'Text' ''", "both 0 'Sofa' 'Soft' ''", "neither -1 '' '' ''",
                     "saved 0, older record -", "reread 0 '' 'Text' 'Third'", "handed out Text, to nowhere no"}),
              trace);
}
