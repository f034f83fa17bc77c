// The command-script language from any text: run as a script, with the
// commands that read files taken away, or evaluated as an expression. Errors
// are the language's own exceptions; nothing else may escape or fault.

#include "YXFrame/Script/YXCommandParser/YXCommandParser.h"

#include "fuzz/FuzzInputs.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <vector>

namespace {

using nYXCommandParser::cBaseParser;

// The file commands; with them gone no script reaches the file system.
const char* const kFileCommands[] = {"include", "sinclude", "wildInclude"};

void RunScript(cBaseParser& parser, std::vector<char>& text)
{
    try {
        parser.ParseBuffer(text.data(), int32_t(text.size() - 1), "fuzz");
    } catch (const cIYXExceptionBase&) {
    }
}

void Evaluate(cBaseParser& parser, const char* text)
{
    try {
        parser.EvaluateVector4(text, 1);
    } catch (const cIYXExceptionBase&) {
    }
    try {
        parser.EvaluateBool(text);
    } catch (const cIYXExceptionBase&) {
    }
    try {
        parser.EvaluateColorARGB(text);
    } catch (const cIYXExceptionBase&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::cInputReader input(data, size);
    const uint8_t choice = input.TakeByte();
    const nFuzz::tBytes bytes = input.TakeRest();
    std::vector<char> text(bytes.begin(), bytes.end());
    text.push_back('\0');

    cJBAutoRefCount<cBaseParser> parser(new cBaseParser());
    nFuzz::Require(parser->Init((choice & nFuzz::kCaseSensitive) != 0), "a parser starts");
    for (const char* const name : kFileCommands) {
        nFuzz::Require(parser->UnregisterCommandByName(name), "a file command can be taken away");
    }
    cJBAutoRefCount<cJBNullOStream> output(new cJBNullOStream());
    parser->SetOutputStream(output);
    if ((choice & nFuzz::kExpression) == 0) {
        RunScript(*parser, text);
    } else {
        Evaluate(*parser, text.data());
    }
    parser->Shutdown();
    return 0;
}
