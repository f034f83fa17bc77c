#include "ParserTestSupport.h"

using namespace nParserTest;

namespace {

class cPlainCommand : public cCommand {
public:
    void Execute(cIArguments&) override {}
    const char* GetName() override { return "plain"; }
};

class cPlainBlock : public cBlockCommand {
public:
    void Execute(cIArguments&) override {}
    const char* GetName() override { return "block"; }
};

class cPlainMeta : public cMetaCommand {
public:
    void Execute(cIArguments&) override {}
    void BeginSkipped(const char*) override {}
    bool FilterLine(cLineBuffer&, bool) override { return true; }
    const char* GetName() override { return "meta"; }
};

class cPlainFunction : public cExpressionFunction {
public:
    cExpressionValue Evaluate(const char*&, const tFunctionTable&) override { return MakeScalarValue(1.0f); }
    const char* GetName() override { return "one"; }
};

// Asks the object for each id; answers which ones it gave.
std::vector<uint32_t> AnsweredIds(cIYXUnknown* object)
{
    std::vector<uint32_t> answered;
    for (uint32_t iid : {kIID_cIYXUnknown, kIID_cICommand, kIID_cIBlockCommand, kIID_cIMetaCommand,
                         kIID_cIExpressionFunction, 0x12345678u}) {
        void* out = reinterpret_cast<void*>(0x1);
        if (object->QueryInterface(iid, &out)) {
            answered.push_back(iid);
            static_cast<cIYXUnknown*>(out)->Release();
        } else {
            EXPECT_EQ(out, reinterpret_cast<void*>(0x1)) << "iid " << iid;
        }
        EXPECT_FALSE(object->QueryInterface(iid, nullptr));
    }
    return answered;
}

// Tells when it is destroyed.
template <class tObject>
class cTracked : public tObject {
public:
    explicit cTracked(bool* destroyed) : mDestroyed(destroyed) {}
    ~cTracked() override { *mDestroyed = true; }

private:
    bool* mDestroyed;
};

} // namespace

TEST(CommandObjects, AnswerTheirInterfacesOnly)
{
    cJBAutoRefCount<cICommand> command = new cPlainCommand();
    EXPECT_EQ(AnsweredIds(command), (std::vector<uint32_t>{kIID_cIYXUnknown, kIID_cICommand}));
    cJBAutoRefCount<cIBlockCommand> block = new cPlainBlock();
    EXPECT_EQ(AnsweredIds(block), (std::vector<uint32_t>{kIID_cIYXUnknown, kIID_cICommand, kIID_cIBlockCommand}));
    cJBAutoRefCount<cIMetaCommand> meta = new cPlainMeta();
    EXPECT_EQ(AnsweredIds(meta), (std::vector<uint32_t>{kIID_cIYXUnknown, kIID_cICommand, kIID_cIMetaCommand}));
    cJBAutoRefCount<cIExpressionFunction> function = new cPlainFunction();
    EXPECT_EQ(AnsweredIds(function), (std::vector<uint32_t>{kIID_cIYXUnknown, kIID_cIExpressionFunction}));

    EXPECT_EQ(command->GetUsage(0), nullptr);
    EXPECT_FALSE(command->RejectsUnhandledSwitches());
    EXPECT_EQ(block->GetIndentDelta(), 0);
    EXPECT_EQ(function->GetDescription(), nullptr);
    EXPECT_EQ(function->GetFunction(), static_cast<cFunction*>(static_cast<cPlainFunction*>(
                                           static_cast<cIExpressionFunction*>(function))));
}

TEST(CommandObjects, CountStartsAtZero)
{
    cPlainCommand* const command = new cPlainCommand();
    EXPECT_EQ(command->AddRef(), 1u);
    EXPECT_EQ(command->AddRef(), 2u);
    EXPECT_EQ(command->Release(), 1u);
    EXPECT_EQ(command->Release(), 0u);
}

// The interpreter's counted objects follow the base library's rule: a
// Release that finds a count of 1 or less destroys, so an object released
// before anyone held it goes instead of wrapping its count and leaking.
TEST(CommandObjects, ReleaseAtACountOfZeroDestroys)
{
    const struct {
        const char* name;
        cIYXUnknown* (*make)(bool* destroyed);
    } cases[] = {
        {"command", [](bool* destroyed) -> cIYXUnknown* { return new cTracked<cPlainCommand>(destroyed); }},
        {"block", [](bool* destroyed) -> cIYXUnknown* { return new cTracked<cPlainBlock>(destroyed); }},
        {"meta", [](bool* destroyed) -> cIYXUnknown* { return new cTracked<cPlainMeta>(destroyed); }},
        {"function", [](bool* destroyed) -> cIYXUnknown* { return new cTracked<cPlainFunction>(destroyed); }},
        {"parser", [](bool* destroyed) -> cIYXUnknown* { return new cTracked<cBaseParser>(destroyed); }},
    };
    for (const auto& entry : cases) {
        bool destroyed = false;
        cIYXUnknown* const object = entry.make(&destroyed);
        EXPECT_EQ(object->Release(), 0u) << entry.name;
        EXPECT_TRUE(destroyed) << entry.name;
    }
}

TEST_F(ParserTest, LaterSubCommandOfANameIsFound)
{
    std::vector<std::string> first;
    std::vector<std::string> second;
    cGroupCommand* const group = new cGroupCommand();
    mParser->RegisterCommand(group);
    group->RegisterSubCommand(new cEchoCommand(&first, "sub"));
    group->RegisterSubCommand(new cEchoCommand(&second, "SUB"));
    EXPECT_EQ(group->FindSubCommand("Sub", 3), group->FindSubCommand("sub", 3));
    EXPECT_EQ(group->FindSubCommand(std::string(128, 's').c_str(), 128), nullptr);
    Run("group g\nsub 1\nend");
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, (std::vector<std::string>{"1"}));
}

TEST_F(ParserTest, CaseSensitiveBlocksCompareExactly)
{
    cJBAutoRefCount<cIBaseParser> strict = new cBaseParser();
    strict->Init(true);
    std::vector<std::string> log;
    cGroupCommand* const group = new cGroupCommand();
    strict->RegisterCommand(group);
    group->RegisterSubCommand(new cEchoCommand(&log, "sub"));
    EXPECT_EQ(group->FindSubCommand("SUB", 3), nullptr);
    EXPECT_NE(group->FindSubCommand("sub", 3), nullptr);
}
