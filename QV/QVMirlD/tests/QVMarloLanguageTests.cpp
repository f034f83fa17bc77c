#include "QV/QVMirlD/QVBehavior.h"
#include "QV/QVMirlD/QVBehaviorTree.h"
#include "QV/QVMirlD/QVMarloLanguage.h"
#include "QV/QVMirlD/QVObjectDefinition.h"
#include "QV/QVMirlD/QVObjectSelector.h"
#include "QV/QVMirlD/tests/QVBehaviorTestDoubles.h"
#include "QV/QVMirlD/tests/QVMirlDTestSupport.h"
#include "QVCommon/QVCommon/QVGlobals.h"
#include "QVCommon/QVPersist/QVPersistSystem.h"
#include "YXFrame/Dranny/Base/JBStringResource.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// A kind with only a GUID, a catalog name and a finder.
class cTestSelector : public cQVObjectSelector {
public:
    cTestSelector(uint32_t guid, const char* name, cIQVBehavior* finder)
    {
        const cJBAutoRefCount<cMarloObjectDefinition> definition(new cMarloObjectDefinition());
        definition->SetField(202, static_cast<int32_t>(guid));
        SetObjectDefinition(definition);
        SetCatalogName(cJBString(name));
        SetBehavior(finder);
    }
};

class cTestFolder : public cJBUnknownT<cJBCountPlain, cIQVObjectFolder> {
public:
    cIQVObjectSelector* GetObjectByGUID(uint32_t guid) override
    {
        const auto found = mKinds.find(guid);
        return found == mKinds.end() ? nullptr : static_cast<cIQVObjectSelector*>(found->second);
    }
    cIQVObjectSelector* GetMultiTileLead(cIQVObjectSelector* kind) override { return kind; }
    int32_t GetObjectCount() override { return 0; }
    cIQVObjectSelector* GetObjectAt(int32_t) override { return nullptr; }
    cIQVObjectSelector* GetMultiTilePartByIndex(cIQVObjectSelector*, int32_t) override { return nullptr; }
    cIQVObjectSelector* GetMultiTileAnchor(cIQVObjectSelector*) override { return nullptr; }

    std::map<uint32_t, cJBAutoRefCount<cTestSelector>> mKinds;
};

// Serves entry `entry` of behaviour set `set`.
void ServeBehaviorText(nQVMirlTest::cTestPersistSystem& system, int32_t set, int32_t entry, const char* text)
{
    cJBAutoRefCount<cJBStringResource> string(new cJBStringResource());
    string->FromChar(text);
    const cYXPersistResourceKey key(kQVResourceTypeString, kQVBehaviorStringGroup,
                                    static_cast<uint32_t>(set * 65536 + entry), 0);
    system.mServed[key] = static_cast<cIYXPersistResource*>(string);
}

cJBAutoRefCount<cQVBehaviorNode> NodeWith(int16_t opcode, const std::vector<int16_t>& words)
{
    cJBAutoRefCount<cQVBehaviorNode> node(new cQVBehaviorNode());
    node->SetOpcode(opcode);
    int32_t index = 0;
    for (const int16_t word : words) {
        node->SetOperand(index++, word);
    }
    return node;
}

std::string LanguageText(const cJBString& text)
{
    return text.ToChar() ? text.ToChar() : "";
}

} // namespace

TEST(MarloLanguage, PrimitiveQuestions)
{
    const cJBAutoRefCount<cMarloLanguage> language(new cMarloLanguage());
    struct {
        int16_t opcode;
        std::vector<int16_t> words;
        bool trueOnly;
    } const cases[] = {
        {2, {0, 0, 0x0500}, true},        // Expression, operator 5
        {2, {0, 0, 0x0200}, false},       // operator 2
        {1, {41}, false},                 // GenericMirlCall 41
        {1, {42}, true},
        {36, {0, 0, 0x0300}, true},       // Dialog kind 3
        {36, {0, 0, 0x0100, 0x0000}, false},
        {36, {0, 0, 0x0100, 0x0100}, true},  // byte 7 bit 0 set
        {118, {0x0A00}, false},           // ArrayOperation 10
        {118, {0x0900}, true},
        {17, {0, 0, 1}, false},           // IdleForInput, byte 4 bit 0
        {22, {2}, false},
        {22, {4}, true},
        {123, {}, false},
        {15, {}, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.opcode);
        EXPECT_EQ(language->PrimitiveHasTrueExitOnly(NodeWith(test.opcode, test.words)), test.trueOnly);
    }
    EXPECT_TRUE(language->IsBlockingPrimitive(NodeWith(28, {})));
    EXPECT_FALSE(language->IsBlockingPrimitive(NodeWith(29, {})));

    EXPECT_EQ(language->GetFlagNamesSet(3, 103), 229);
    EXPECT_EQ(language->GetFlagNamesSet(32, 158), 514);
    EXPECT_EQ(language->GetFlagNamesSet(6, 20), 137);
    EXPECT_EQ(language->GetFlagNamesSet(51, 210), 137);
    EXPECT_EQ(language->GetFlagNamesSet(4, 99), 0);
}

TEST(MarloLanguage, PackedConstantReferences)
{
    nQVBehaviorTest::TestMirlSystem();
    const cJBAutoRefCount<cMarloLanguage> language(new cMarloLanguage());
    uint16_t packed = 0;
    EXPECT_TRUE(language->EncodeConstantRef(4223, 127, packed));
    EXPECT_EQ(packed, 0x9FFF);
    EXPECT_FALSE(language->EncodeConstantRef(4224, 0, packed));
    EXPECT_FALSE(language->EncodeConstantRef(100, 0, packed));
    int16_t treeId = 0;
    int32_t index = 0;
    EXPECT_TRUE(language->DecodeConstantRef(0x4085, treeId, index));
    EXPECT_EQ(treeId, 257);
    EXPECT_EQ(index, 5);
    EXPECT_FALSE(language->DecodeConstantRef(0x6000, treeId, index));
    EXPECT_TRUE(language->DecodeConstantRef(0x9FFF, treeId, index));
    EXPECT_EQ(treeId, 4223);
    EXPECT_EQ(index, 127);

    EXPECT_TRUE(language->DecodeTempConstantRef(0x2013, treeId, index));
    EXPECT_EQ(treeId, 8194);
    EXPECT_EQ(index, 3);
    EXPECT_FALSE(language->DecodeTempConstantRef(0x6000, treeId, index));
    EXPECT_TRUE(language->EncodeTempConstantRef(8194, 3, packed));
    EXPECT_EQ(packed, 0x2013);
    EXPECT_FALSE(language->EncodeTempConstantRef(4096 + 1024, 0, packed));
}

TEST(MarloLanguage, NamesAndStringsFromTheBehaviourSets)
{
    nQVMirlTest::cTestPersistSystem& system = nQVMirlTest::TestPersistSystem();
    const cJBAutoRefCount<cMarloLanguage> language(new cMarloLanguage());
    cJBString text;
    language->GetPrimitiveName(60, text);
    EXPECT_EQ(LanguageText(text), "unknown");
    ServeBehaviorText(system, 139, 61, "Refresh");
    language->GetPrimitiveName(60, text);
    EXPECT_EQ(LanguageText(text), "Refresh");
    language->GetString157(4, text);
    EXPECT_EQ(LanguageText(text), "unknown");

    text.FromChar("x ");
    CatBehStr(200, 5, text);
    EXPECT_EQ(LanguageText(text), "x \"4\"");
    CatBehStr(139, 61, text);
    EXPECT_EQ(LanguageText(text), "x \"4\"Refresh");
}

TEST(MarloLanguage, NodeTextsWithScopeNameOperandsAndCacheNote)
{
    nQVMirlTest::cTestPersistSystem& persist = nQVMirlTest::TestPersistSystem();
    nQVBehaviorTest::cTestMirlSystem& system = nQVBehaviorTest::TestMirlSystem();
    ServeBehaviorText(persist, 128, 1, "Private: ");
    const cJBAutoRefCount<cMarloLanguage> language(new cMarloLanguage());
    const cJBAutoRefCount<cQVBehavior> finder(new cQVBehavior());
    const cJBAutoRefCount<nQVBehaviorTest::cMemoryObjectFile> privateFile(new nQVBehaviorTest::cMemoryObjectFile());
    finder->Init(0x55, language, nullptr, privateFile, nullptr);

    cJBAutoRefCount<cQVBehaviorTree> walk(new cQVBehaviorTree());
    walk->SetName("Walk");
    walk->SetFlags(0x18);
    walk->SetCacheMask(0x05);
    system.mResources[cYXPersistResourceKey(kQVBehaviorTreeType, privateFile->GetGroup(), 4100, 0)] =
        static_cast<cIQVBehaviorTree*>(walk);

    cJBString text;
    language->DescribeNode(finder, 4096, NodeWith(4100, {-1, -1, -1, -1}), text);
    EXPECT_EQ(LanguageText(text), "Private: Walk  [Cacheable. Ignore stack object in cache key. Temps: 0 2]");
    finder->DescribeNode(4096, NodeWith(4100, {}), text);
    EXPECT_EQ(LanguageText(text), "Private: Walk  [Cacheable. Ignore stack object in cache key. Temps: 0 2]");

    // A primitive shows its parameters once the kind has a finder.
    language->DescribeNode(finder, 4096, NodeWith(60, {1, -2, 3, 4}), text);
    EXPECT_EQ(LanguageText(text), "unknown ");
    const cJBAutoRefCount<cTestSelector> kind(new cTestSelector(0x55, "lamp", finder));
    EXPECT_TRUE(language->SetSelector(kind));
    language->DescribeNode(finder, 4096, NodeWith(60, {1, -2, 3, 4}), text);
    EXPECT_EQ(LanguageText(text), "unknown (params 1, -2, 3, 4)");
    language->DescribeNode(finder, 4096, NodeWith(60, {-1, -1, -1, -1, 9}), text);
    EXPECT_EQ(LanguageText(text), "unknown ");
    // An Expression keeps what the text held.
    text.FromChar("held ");
    language->DescribeNode(finder, 4096, NodeWith(2, {1, 2, 3, 4}), text);
    EXPECT_EQ(LanguageText(text), "held (params 1, 2, 3, 4)");

    language->DescribeNodeTitle(finder, 4096, NodeWith(4100, {}), text);
    EXPECT_EQ(LanguageText(text), "Private: ");
    language->DescribeNodeTitle(finder, 4096, NodeWith(126, {0, 0, 4}), text);
    EXPECT_EQ(LanguageText(text), "Semi-Global unknown:");
    language->DescribeNodeTitle(finder, 4096, NodeWith(60, {}), text);
    EXPECT_EQ(LanguageText(text), "unknown");
    language->SetSelector(nullptr);
}

TEST(MarloLanguage, CurrentKindsAndObjectNamesComeFromTheFolder)
{
    nQVMirlTest::sTestGame& game = nQVMirlTest::TestGame();
    const cJBAutoRefCount<cTestFolder> folder(new cTestFolder());
    folder->mKinds[0x1234] = new cTestSelector(0x1234, "armchair", nullptr);
    folder->mKinds[0x5678] = new cTestSelector(0x5678, "sofa", nullptr);
    game.globals->SetObjectFolder(static_cast<cIQVObjectFolder*>(folder));

    cJBString text;
    CatObjectName(0x1234, text);
    CatObjectName(0xABCD, text);
    EXPECT_EQ(LanguageText(text), "armchairunknown[0000ABCD]");

    const cJBAutoRefCount<cMarloLanguage> language(new cMarloLanguage());
    language->SetCurrentObjectKind(0x1234);
    EXPECT_EQ(cMarloLanguage::CurrentObjectKind(), static_cast<cIQVObjectSelector*>(folder->mKinds[0x1234]));
    language->SetCurrentObjectKind(0x1234);
    EXPECT_EQ(cMarloLanguage::CurrentObjectKind(), static_cast<cIQVObjectSelector*>(folder->mKinds[0x1234]));
    language->SetCurrentStackObjectKind(0x5678);
    EXPECT_EQ(cMarloLanguage::CurrentStackObjectKind(), static_cast<cIQVObjectSelector*>(folder->mKinds[0x5678]));
    language->SetCurrentObjectKind(0);
    EXPECT_EQ(cMarloLanguage::CurrentObjectKind(), nullptr);
    language->SetCurrentStackObjectKind(0x9999);
    EXPECT_EQ(cMarloLanguage::CurrentStackObjectKind(), nullptr);
    game.globals->SetObjectFolder(nullptr);
}
