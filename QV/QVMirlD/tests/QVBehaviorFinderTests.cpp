#include "QV/QVMirlD/QVBehavior.h"
#include "QV/QVMirlD/QVBehaviorConstants.h"
#include "QV/QVMirlD/QVBehaviorTree.h"
#include "QV/QVMirlD/QVMarloLanguage.h"
#include "QV/QVMirlD/tests/QVBehaviorTestDoubles.h"
#include "QV/QVMirlD/tests/QVMirlDTestSupport.h"
#include "YXFrame/Dranny/Base/JBTextStream.h"
#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

using nQVBehaviorTest::cMemoryObjectFile;

namespace {

constexpr uint32_t kFinderTestPrivateGroup = 0x7f001111;
constexpr uint32_t kFinderTestSemiGlobalGroup = 0x7f002222;
constexpr uint32_t kFinderTestGlobalGroup = 0x7f003333;

// An object file with a group, a base name and tree ids by name.
class cNamedObjectFile : public cMemoryObjectFile {
public:
    cNamedObjectFile(uint32_t group, const char* name) : mGroup(group), mName(name) {}

    uint32_t GetGroup() override { return mGroup; }
    int8_t GetBaseName(cIYXString& out) override
    {
        out.FromChar(mName.c_str());
        return 0;
    }
    bool FindResourceID(uint32_t, const char* name, uint16_t& outID) override
    {
        ++mLookups;
        const auto found = mIds.find(name ? name : "");
        if (found == mIds.end()) {
            return false;
        }
        outID = found->second;
        return true;
    }

    uint32_t mGroup;
    std::string mName;
    std::map<std::string, uint16_t> mIds;
    int mLookups = 0;
};

// A describer without string sets that describes no node itself.
class cSilentDescriber : public cMarloLanguage {
public:
    void DescribeNode(cIQVBehavior*, int16_t, cIQVBehaviorNode*, cIYXString& out) override { out.FromChar(""); }
};

class cDumpCapture : public cJBTextOStream {
public:
    bool Flush() override { return true; }
    bool SetString(const char* text) override
    {
        mText += text ? text : "";
        return true;
    }
    std::string mText;
};

struct sFinderFixture {
    cJBAutoRefCount<cNamedObjectFile> privateFile{new cNamedObjectFile(kFinderTestPrivateGroup, "Lamp")};
    cJBAutoRefCount<cNamedObjectFile> semiGlobalFile{new cNamedObjectFile(kFinderTestSemiGlobalGroup, "Lights")};
    cJBAutoRefCount<cNamedObjectFile> globalFile{new cNamedObjectFile(kFinderTestGlobalGroup, "Global")};
    cJBAutoRefCount<cQVBehavior> finder{new cQVBehavior()};
    nQVBehaviorTest::cTestMirlSystem& system = nQVBehaviorTest::TestMirlSystem();

    explicit sFinderFixture(cIMarloLanguage* describer = nullptr)
    {
        QVBreakpoints().entries.clear();
        finder->Init(0x1234, describer, globalFile, privateFile, semiGlobalFile);
    }

    ~sFinderFixture() { QVBreakpoints().entries.clear(); }

    // A tree served under its key, with nodes calling the ids given (0:
    // a primitive node).
    cJBAutoRefCount<cQVBehaviorTree> AddTree(int16_t id, int32_t version, std::vector<int16_t> opcodes)
    {
        cJBAutoRefCount<cQVBehaviorTree> tree(new cQVBehaviorTree());
        tree->SetVersion(version);
        for (const int16_t opcode : opcodes) {
            tree->AddNode(opcode, kQVTargetTrue, kQVTargetFalse, XPrimParam());
        }
        const cYXPersistResourceKey key(kQVBehaviorTreeType, static_cast<uint32_t>(finder->GetGroupOfTree(id)),
                                        static_cast<uint32_t>(id), 0);
        system.mResources[key] = static_cast<cIQVBehaviorTree*>(tree);
        return tree;
    }
};

std::string FinderTestText(const cJBString& text)
{
    return text.ToChar() ? text.ToChar() : "";
}

} // namespace

TEST(BehaviorFinder, RangesKindsAndGroups)
{
    nQVMirlTest::TestPersistSystem();
    sFinderFixture fixture;
    cQVBehavior& finder = *fixture.finder;
    struct {
        int16_t id;
        int32_t kind;
        uint32_t group;
    } const cases[] = {
        {255, 0, 0},
        {256, 1, kFinderTestGlobalGroup},
        {4095, 1, kFinderTestGlobalGroup},
        {4096, 2, kFinderTestPrivateGroup},
        {8191, 2, kFinderTestPrivateGroup},
        {8192, 3, kFinderTestSemiGlobalGroup},
        {10000, 3, kFinderTestSemiGlobalGroup},
        {10001, 0, 0},
        {-1, 0, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.id);
        EXPECT_EQ(finder.GetKindOfTree(test.id), test.kind);
        EXPECT_EQ(static_cast<uint32_t>(finder.GetGroupOfTree(test.id)), test.group);
    }
    EXPECT_EQ(finder.GetFileOfTree(10001), nullptr);
    EXPECT_EQ(finder.GetFileOfTree(8191), static_cast<cIQVObjectFileRef*>(fixture.privateFile));
    EXPECT_EQ(finder.GetFirstIdOfKind(3), 8192);
    EXPECT_EQ(finder.GetLastIdOfKind(2), 8191);
    EXPECT_EQ(finder.GetFirstIdOfKind(0), 0);
    EXPECT_EQ(finder.GetGUID(), 0x1234u);

    cJBString text;
    finder.GetKindName(4, text);
    EXPECT_EQ(FinderTestText(text), "unknown");
    finder.GetKindName(3, text);
    EXPECT_EQ(FinderTestText(text), "Semi-global");
    finder.GetTreeName(32767, text);
    EXPECT_EQ(FinderTestText(text), "***error***");
    EXPECT_TRUE(finder.GetSemiGlobalFileName(text));
    EXPECT_EQ(FinderTestText(text), "Lights");
    EXPECT_FALSE(finder.GetFileNameOfTree(10001, text));
    EXPECT_EQ(finder.GetPrimitiveCount(), 0);
}

TEST(BehaviorFinder, FindsTreesAndNamesByTheirFiles)
{
    nQVMirlTest::TestPersistSystem();
    sFinderFixture fixture;
    const cJBAutoRefCount<cQVBehaviorTree> walk = fixture.AddTree(4100, 1, {0});
    walk->SetName("Walk");
    EXPECT_EQ(fixture.finder->FindTree(4100), static_cast<cIQVBehaviorTree*>(walk));
    EXPECT_EQ(fixture.finder->FindTree(4101), nullptr);
    cJBString name;
    fixture.finder->GetTreeName(4100, name);
    EXPECT_EQ(FinderTestText(name), "Walk");
    fixture.finder->GetTreeName(4101, name);
    EXPECT_EQ(FinderTestText(name), "");

    fixture.privateFile->mIds["sit"] = 0;
    fixture.semiGlobalFile->mIds["sit"] = 8200;
    fixture.globalFile->mIds["sit"] = 300;
    EXPECT_EQ(fixture.finder->FindTreeIdByName("sit", false, false), 8200);
    EXPECT_EQ(fixture.finder->FindTreeIdByName("sit", false, true), 300);
    EXPECT_EQ(fixture.finder->FindTreeIdByName("sit", true, true), 0);
    EXPECT_EQ(fixture.semiGlobalFile->mLookups, 1);
    EXPECT_EQ(fixture.globalFile->mLookups, 1);
}

TEST(BehaviorFinder, CombinedVersionCountsEachCalledTreeOnce)
{
    nQVMirlTest::TestPersistSystem();
    sFinderFixture fixture;
    fixture.AddTree(4096, 10, {4097, 0, 4097});
    fixture.AddTree(4097, 20, {4096, 300});
    EXPECT_EQ(fixture.finder->GetCombinedVersion(4096), (10u << 16) + 30u);
    EXPECT_EQ(fixture.finder->GetCombinedVersion(4097), (20u << 16) + 30u);
    EXPECT_EQ(fixture.finder->GetCombinedVersion(4098), 0u);
}

TEST(BehaviorFinder, BreakpointsMarkNodesAndDropThoseBeyondTheTree)
{
    nQVMirlTest::TestPersistSystem();
    sFinderFixture fixture;
    const cJBAutoRefCount<cQVBehaviorTree> tree = fixture.AddTree(4096, 1, {0, 0, 0, 0, 0});
    fixture.finder->SetBreakpoint(4096, 2, true);
    EXPECT_TRUE(tree->GetNode(2)->IsBreakpoint());
    EXPECT_EQ(*tree->GetNode(2)->GetOpcodeAddress() & 0x8000, 0x8000);
    EXPECT_FALSE(tree->GetNode(1)->IsBreakpoint());

    QVBreakpoints().entries.push_back(sQVBreakpoint{"LAMP", 4096, 7});
    EXPECT_TRUE(fixture.finder->ApplyBreakpoints(4096));
    ASSERT_EQ(QVBreakpoints().entries.size(), 1u);
    EXPECT_EQ(QVBreakpoints().entries[0].nodeIndex, 2);
    EXPECT_FALSE(fixture.finder->ApplyBreakpoints(4096));
    EXPECT_FALSE(fixture.finder->ApplyBreakpoints(4097)) << "no such tree";

    fixture.finder->SetBreakpoint(4096, 2, false);
    EXPECT_FALSE(tree->GetNode(2)->IsBreakpoint());
    EXPECT_TRUE(QVBreakpoints().entries.empty());

    // A new finder over the same file applies the list when it starts.
    QVBreakpoints().entries.push_back(sQVBreakpoint{"lamp", 4096, 4});
    const cJBAutoRefCount<cQVBehavior> another(new cQVBehavior());
    another->Init(0, nullptr, nullptr, fixture.privateFile, nullptr);
    EXPECT_TRUE(tree->GetNode(4)->IsBreakpoint());
}

TEST(BehaviorFinder, BreakpointFilesStopAtTheirEnd)
{
    nQVMirlTest::TestPersistSystem();
    sFinderFixture fixture;
    const std::string folder = nQmTest::MakeTempFolder("breakpoints");
    struct {
        const char* text;
        size_t entries;
    } const cases[] = {
        {"2000000000\nLamp\n4096\n2\n", 1},
        {"2\nLamp\n4096\n2\nLamp\nfour\n3\n", 1},
        {"x\nLamp\n4096\n2\n", 0},
        {"1\nLamp\n4096\n", 0},
    };
    int fileNumber = 0;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.text);
        const std::string path = folder + "/points" + std::to_string(++fileNumber) + ".txt";
        FILE* const file = std::fopen(path.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs(test.text, file);
        std::fclose(file);
        EXPECT_TRUE(fixture.finder->LoadBreakpoints(path.c_str()));
        EXPECT_EQ(QVBreakpoints().path, path);
        ASSERT_EQ(QVBreakpoints().entries.size(), test.entries);
        if (test.entries == 1) {
            EXPECT_EQ(QVBreakpoints().entries[0].fileName, "Lamp");
            EXPECT_EQ(QVBreakpoints().entries[0].treeId, 4096);
            EXPECT_EQ(QVBreakpoints().entries[0].nodeIndex, 2);
        }
    }
    EXPECT_FALSE(fixture.finder->LoadBreakpoints((folder + "/missing.txt").c_str()));
}

TEST(BehaviorFinder, NodeTextsWithoutADescriber)
{
    nQVMirlTest::TestPersistSystem();
    sFinderFixture fixture;
    const cJBAutoRefCount<cQVBehaviorNode> node(new cQVBehaviorNode());
    node->SetOpcode(60);
    const int16_t words[] = {1, -2, 3, 4, 5, 6, 7, 8};
    for (int32_t word = 0; word < 8; ++word) {
        node->SetOperand(word, words[word]);
    }
    cJBString text;
    fixture.finder->DescribeNode(4096, node, text);
    EXPECT_EQ(FinderTestText(text), "Prim #60( 1,-2,3,4,5,6,7,8)");
    for (int32_t word = 0; word < 4; ++word) {
        node->SetOperand(word, -1);
    }
    fixture.finder->DescribeNode(4096, node, text);
    EXPECT_EQ(FinderTestText(text), "Prim #60(default)");
    fixture.finder->DescribeNodeTitle(4096, node, text);
    EXPECT_EQ(FinderTestText(text), "");

    const cJBAutoRefCount<cQVBehaviorTree> called = fixture.AddTree(4100, 1, {0});
    called->SetName("Walk");
    node->SetOpcode(4100);  // a fresh operand record of zeros
    fixture.finder->DescribeNode(4096, node, text);
    EXPECT_EQ(FinderTestText(text), "Walk( 0,0,0,0,0,0,0,0)");
    for (int32_t word = 0; word < 4; ++word) {
        node->SetOperand(word, -1);
    }
    fixture.finder->DescribeNode(4096, node, text);
    EXPECT_EQ(FinderTestText(text), "Walk(default)");
}

TEST(BehaviorFinder, DumpWritesEachNodeAsALine)
{
    nQVMirlTest::TestPersistSystem();
    const cJBAutoRefCount<cSilentDescriber> describer(new cSilentDescriber());
    sFinderFixture fixture(describer);
    const cJBAutoRefCount<cQVBehaviorTree> tree = fixture.AddTree(4096, 1, {});
    XPrimParam operands;
    operands.SetWord(0, -2);
    operands.SetWord(1, 1);
    tree->AddNode(2, 1, kQVTargetError, operands);
    XPrimParam defaults;
    for (int16_t word = 0; word < 4; ++word) {
        defaults.SetWord(word, -1);
    }
    tree->AddNode(300, kQVTargetTrue, kQVTargetFalse, defaults);
    tree->AddNode(4097, kQVTargetTrue, kQVTargetFalse, defaults);
    const cJBAutoRefCount<cQVBehaviorTree> called = fixture.AddTree(4097, 1, {0});
    called->SetName("Walk");

    cDumpCapture out;
    fixture.finder->DumpTree(out, 4096, false);
    EXPECT_EQ(out.mText, "04096.000  prim 2 (FFFFFFFE 0001 0000 0000) true:1 false:undefined (unknown)\n"
                         "04096.001  call 00300.000 (default) true:true false:false (Global::)\n"
                         "04096.002  call 04097.000 (default) true:true false:false (Walk)\n");

    tree->SetName("Main");
    cDumpCapture named;
    fixture.finder->DumpTree(named, 4096, true);
    EXPECT_EQ(named.mText.substr(0, named.mText.find('\n')), "(Main).000 Prim #2( -2,1,0,0,0,0,0,0) true:1 false:undefined");
}

TEST(BehaviorFinder, DumpTreesWritesTheFilesTheOptionsAskFor)
{
    nQVMirlTest::TestPersistSystem();
    sFinderFixture fixture;
    const std::string folder = nQmTest::MakeTempFolder("dump") + "/";
    auto readWhole = [](const std::string& path) {
        std::string text;
        FILE* const file = std::fopen(path.c_str(), "r");
        if (!file) {
            return std::string("<missing>");
        }
        char buffer[256];
        size_t read = 0;
        while ((read = std::fread(buffer, 1, sizeof(buffer), file)) > 0) {
            text.append(buffer, read);
        }
        std::fclose(file);
        return text;
    };

    sQVTreeDumpOptions options;
    options.filePerObjectFile = true;
    options.privateOnly = true;
    options.path = folder;
    fixture.finder->DumpTrees(options);
    EXPECT_EQ(readWhole(folder + "Lamp.txt"), "Lamp\n\n");
    EXPECT_EQ(readWhole(folder + "Lights.txt"), "<missing>");
    EXPECT_EQ(options.dumpedFiles, std::vector<std::string>{"Lamp"});

    // One file for all, files already dumped left out.
    sQVTreeDumpOptions together;
    together.skipDumped = true;
    together.dumpedFiles = {"Lights"};
    together.path = folder + "all.txt";
    fixture.finder->DumpTrees(together);
    EXPECT_EQ(readWhole(together.path), "Lamp\n\nGlobal\n\n");
    EXPECT_EQ(together.dumpedFiles, (std::vector<std::string>{"Lights", "Lamp", "Global"}));
}

TEST(BehaviorFinder, ConstantsComeFromTheRangesGroup)
{
    nQVMirlTest::TestPersistSystem();
    sFinderFixture fixture;
    const cJBAutoRefCount<cQVBehaviorConstants> constants(new cQVBehaviorConstants());
    constants->SetName("sizes");
    fixture.system.mResources[cYXPersistResourceKey(kQVBehaviorConstantsType, kFinderTestSemiGlobalGroup, 8300, 0)] =
        static_cast<cIQVBehaviorConstants*>(constants);
    cJBString name;
    fixture.finder->GetConstantsName(8300, name);
    EXPECT_EQ(FinderTestText(name), "sizes");
    fixture.finder->GetConstantsName(4300, name);
    EXPECT_EQ(FinderTestText(name), "");
}
