#include "ParserTestSupport.h"

using namespace nParserTest;

namespace {

std::string ValueOf(cBaseParser* parser, const char* name)
{
    const char* const value = parser->FindVariable(name);
    return value ? value : "(none)";
}

} // namespace

TEST_F(ParserTest, InnerScopesHideOuterVariables)
{
    mParser->SetVariable("x", "1");
    mParser->PushNamespace("n");
    mParser->SetVariable("x", "2");
    EXPECT_EQ(ValueOf(mParser, "x"), "2");
    EXPECT_EQ(ValueOf(mParser, ":x"), "1");
    EXPECT_STREQ(mParser->GetNamespacePath(), "n:");
    EXPECT_NE(mParser->PopNamespace(), nullptr);
    EXPECT_EQ(ValueOf(mParser, "x"), "1");
    EXPECT_EQ(ValueOf(mParser, "n:x"), "2");
    EXPECT_STREQ(mParser->GetNamespacePath(), "");
}

TEST_F(ParserTest, PathsCreateNamespacesWithoutEnteringThem)
{
    mParser->SetVariable("a:b:c", "deep");
    EXPECT_STREQ(mParser->GetNamespacePath(), "");
    EXPECT_EQ(ValueOf(mParser, "a:b:c"), "deep");
    mParser->PushNamespace("a");
    mParser->PushNamespace("b");
    EXPECT_EQ(ValueOf(mParser, "c"), "deep");
    // Neither path exists from the innermost scope; outer scopes find them.
    EXPECT_EQ(ValueOf(mParser, "a:b:c"), "deep");
    EXPECT_EQ(ValueOf(mParser, "b:c"), "deep");
    EXPECT_EQ(ValueOf(mParser, "q:c"), "(none)");
    mParser->SetVariable(":top", "root");
    EXPECT_EQ(ValueOf(mParser, "top"), "root");
}

TEST_F(ParserTest, PurgingEmptiesEnteredNamespacesAndRemovesOthers)
{
    mParser->SetVariable("keep:v", "1");
    mParser->SetVariable("keep:sub:w", "2");
    mParser->SetVariable("gone:v", "3");
    mParser->PushNamespace("keep");
    mParser->PurgeNamespace("keep:");
    mParser->PurgeNamespace("gone");
    mParser->PurgeNamespace("unknown:path:");
    EXPECT_EQ(ValueOf(mParser, ":keep:v"), "(none)");
    EXPECT_EQ(ValueOf(mParser, ":keep:sub:w"), "(none)");
    EXPECT_EQ(ValueOf(mParser, ":gone:v"), "(none)");
    mParser->SetVariable("v", "again");
    EXPECT_EQ(ValueOf(mParser, "v"), "again");
    EXPECT_EQ(ValueOf(mParser, ":keep:v"), "again");
    EXPECT_TRUE(mParser->GetRootScope().FindChild("keep", 4) != nullptr);
    EXPECT_TRUE(mParser->GetRootScope().FindChild("gone", 4) == nullptr);
}

TEST_F(ParserTest, NamespaceNamesWithColonsAreOneChild)
{
    mParser->PushNamespace("a:b");
    mParser->SetVariable("v", "1");
    mParser->PopNamespace();
    EXPECT_EQ(ValueOf(mParser, "a:b:v"), "(none)");
    EXPECT_NE(mParser->GetRootScope().FindChild("a:b", 3), nullptr);
}

TEST_F(ParserTest, ScopeTracesGoToTheOutputStream)
{
    mParser->GetTraceSwitches().scope = true;
    mParser->GetTraceSwitches().varAssignment = true;
    mParser->GetTraceSwitches().varLookup = true;
    mParser->PushNamespace("n");
    mParser->SetVariable("x", "5");
    mParser->FindVariable("x");
    mParser->FindVariable("y");
    mParser->PopNamespace();
    mParser->PurgeNamespace("n:");
    EXPECT_EQ(mOutput->captured,
              "entering namespace 'n'\n"
              "'n:x' = '5'\n"
              "checking for var 'x' -- found, value = '5'\n"
              "checking for var 'y' -- not found!\n"
              "leaving namespace 'n:'\n"
              "purging namespace 'n:'\n");
}

TEST(VariableScope, ClearKeepsChildrenInUseUnlessDeletingAll)
{
    cVariableScope root;
    cVariableScope* const used = root.GetOrCreateChild("used", 4);
    used->GetOrCreateChild("inner", 5)->SetVariable("v", 1, "1");
    used->AddUse();
    root.GetOrCreateChild("idle", 4);
    root.SetVariable("x", 1, "x");
    root.Clear(false);
    EXPECT_EQ(root.FindVariable("x", 1), nullptr);
    EXPECT_EQ(root.FindChild("used", 4), used);
    EXPECT_EQ(used->FindChild("inner", 5), nullptr);
    EXPECT_EQ(root.FindChild("idle", 4), nullptr);
    root.Clear(true);
    EXPECT_TRUE(root.Children().empty());

    cVariableScope* parent = nullptr;
    cSubString key;
    root.GetOrCreateChild("p", 1)->GetOrCreateChild("q", 1);
    ASSERT_TRUE(root.FindPath("p:q:", &parent, &key));
    EXPECT_EQ(parent, root.FindChild("p", 1));
    EXPECT_EQ(std::string(key.text, static_cast<size_t>(key.length)), "q");
    ASSERT_TRUE(root.FindPath("p", &parent, &key));
    EXPECT_EQ(parent, &root);
    EXPECT_FALSE(root.FindPath("p:r", &parent, &key));
}
