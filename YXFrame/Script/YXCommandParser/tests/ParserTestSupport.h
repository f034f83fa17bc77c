#pragma once

// Commands, a capturing output stream and a parser fixture shared by the
// interpreter tests.

#include "YXFrame/Dranny/Base/JBTextStream.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParser.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace nParserTest {

using namespace nYXCommandParser;

// Collects everything written to it as text.
class cCaptureStream : public cJBTextOStream {
public:
    bool Flush() override { return true; }
    bool SetString(const char* text) override
    {
        captured += text;
        return true;
    }

    std::string captured;
};

// Records its positional arguments joined with "|", and the parser's line
// number when it ran.
class cEchoCommand : public cCommandT<cNullState> {
public:
    explicit cEchoCommand(std::vector<std::string>* log, const char* name = "echo") : mLog(log), mName(name) {}

    void Execute(cIArguments& arguments) override
    {
        uint32_t count = 0;
        const char* const* args = arguments.GetArgs(&count, 0, 100);
        std::string line;
        for (uint32_t index = 0; index < count; ++index) {
            line += (index ? "|" : "") + std::string(args[index]);
        }
        mLog->push_back(line);
        lineNumbers.push_back(mParser->GetLineNumber());
    }
    const char* GetName() override { return mName; }

    std::vector<int32_t> lineNumbers;

private:
    std::vector<std::string>* mLog;
    const char* mName;
};

// "include name": the file relative to the current script's folder.
class cIncludeTestCommand : public cCommandT<cBaseParser> {
public:
    void Execute(cIArguments& arguments) override { mState->ParseFile(arguments.GetArgsExact(1)[0], kParseRelativeToSource); }
    const char* GetName() override { return "include"; }
};

// "set name value".
class cSetTestCommand : public cCommandT<cBaseParser> {
public:
    void Execute(cIArguments& arguments) override
    {
        const char* const* args = arguments.GetArgsExact(2);
        mState->SetVariable(args[0], args[1]);
    }
    const char* GetName() override { return "set"; }
};

// "group name" opens a namespace block; its sub-command "inner" echoes.
class cGroupCommand : public cBlockCommandT<cBaseParser> {
public:
    void Execute(cIArguments& arguments) override
    {
        mState->PushBlockCommand(this);
        mState->PushNamespace(arguments.GetArgsExact(1)[0]);
    }
    void EndBlock(cIArguments&) override { mState->PopNamespace(); }
    const char* GetName() override { return "group"; }
};

// "end" closes the innermost block.
class cEndTestCommand : public cCommandT<cBaseParser> {
public:
    void Execute(cIArguments& arguments) override
    {
        std::vector<cIBlockCommand*>& blocks = mState->GetBlockCommandStack();
        Verify(!blocks.empty(), "Not inside a block");
        cIBlockCommand* const block = blocks.back();
        blocks.pop_back();
        block->EndBlock(arguments);
    }
    const char* GetName() override { return "end"; }
};

// "skip" consumes every following line up to "endskip".
class cSkipCommand : public cMetaCommandT<cNullState> {
public:
    explicit cSkipCommand(std::vector<std::string>* skipped) : mSkipped(skipped) {}
    void Execute(cIArguments&) override { mParser->PushMetaCommand(this); }
    void BeginSkipped(const char*) override { mParser->PushMetaCommand(this); }
    bool FilterLine(cLineBuffer& line, bool) override
    {
        if (line.text.IsEqual("endskip", true)) {
            mParser->PopMetaCommand();
        } else {
            mSkipped->push_back(line.text.ToChar());
        }
        return false;
    }
    void SetParser(cIBaseParser* parser, cState* state) override
    {
        cMetaCommandT<cNullState>::SetParser(parser, state);
        mParser = parser;
    }
    const char* GetName() override { return "skip"; }

private:
    cIBaseParser* mParser = nullptr;
    std::vector<std::string>* mSkipped;
};

// A parser with the test commands registered.
class ParserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mParser = new cBaseParser();
        mHolder = mParser;
        ASSERT_TRUE(mParser->Init(false));
        mOutput = new cCaptureStream();
        mParser->SetOutputStream(mOutput);
        mEcho = new cEchoCommand(&mLog);
        mParser->RegisterCommand(mEcho);
        mParser->RegisterCommand(new cIncludeTestCommand());
        mParser->RegisterCommand(new cSetTestCommand());
        mParser->RegisterCommand(new cGroupCommand());
        mParser->RegisterCommand(new cEndTestCommand());
        mParser->RegisterCommand(new cSkipCommand(&mSkipped));
    }

    // Parses the text as a buffer named "test".
    void Run(const std::string& text, const char* sourceName = "test")
    {
        std::vector<char> buffer(text.begin(), text.end());
        buffer.push_back('\0');
        mParser->ParseBuffer(buffer.data(), static_cast<int32_t>(text.size()), sourceName);
    }

    std::string ErrorOf(const std::string& text)
    {
        try {
            Run(text);
        } catch (const cError& error) {
            return error.GetText();
        }
        return "(no error)";
    }

    static void WriteFile(const std::string& path, const std::string& text)
    {
        std::ofstream file(path, std::ios::binary);
        file << text;
    }

    cBaseParser* mParser = nullptr;
    cJBAutoRefCount<cIBaseParser> mHolder;
    cCaptureStream* mOutput = nullptr;
    cEchoCommand* mEcho = nullptr;
    std::vector<std::string> mLog;
    std::vector<std::string> mSkipped;
};

} // namespace nParserTest
