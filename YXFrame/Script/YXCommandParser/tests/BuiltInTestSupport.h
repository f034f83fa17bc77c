#pragma once

// A parser with only its built-in commands, its output captured, and helpers
// that run script text and pick the message out of an error.

#include "ParserTestSupport.h"

#include <string>

namespace nParserTest {

class BuiltInTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mParser = new cBaseParser();
        mHolder = mParser;
        ASSERT_TRUE(mParser->Init(false));
        mOutput = new cCaptureStream();
        mParser->SetOutputStream(mOutput);
    }

    // Parses the text as a buffer named "script".
    void Run(const std::string& text)
    {
        std::vector<char> buffer(text.begin(), text.end());
        buffer.push_back('\0');
        mParser->ParseBuffer(buffer.data(), static_cast<int32_t>(text.size()), "script");
    }

    // The whole error text of running the text, or "(no error)".
    std::string ErrorOf(const std::string& text)
    {
        try {
            Run(text);
        } catch (const cError& error) {
            return error.GetText();
        }
        return "(no error)";
    }

    // The innermost message: what stands between the location prefix and
    // the first "in command" line.
    std::string MessageOf(const std::string& text)
    {
        const std::string error = ErrorOf(text);
        const size_t prefix = error.find("error: ");
        const size_t begin = prefix == std::string::npos ? 0 : prefix + 7;
        const size_t end = error.find("\n      in command", begin);
        return error.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    }

    // The value of a variable, or "(unset)".
    std::string Var(const char* name)
    {
        const char* const value = mParser->FindVariable(name);
        return value ? value : "(unset)";
    }

    static void WriteFile(const std::string& path, const std::string& text)
    {
        std::ofstream file(path, std::ios::binary);
        file << text;
    }

    const std::string& Output() const { return mOutput->captured; }

    cBaseParser* mParser = nullptr;
    cJBAutoRefCount<cIBaseParser> mHolder;
    cCaptureStream* mOutput = nullptr;
};

} // namespace nParserTest
