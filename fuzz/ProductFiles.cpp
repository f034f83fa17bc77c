// Product files from any text, through the parser of the kind the first byte
// picks, with the commands that read files taken away. Errors are the
// language's own exceptions; nothing else may escape or fault.

#include "QV/catalog/QVProductAwning.h"
#include "QV/catalog/QVProductFireplace.h"
#include "QV/catalog/QVProductModularStairs.h"
#include "QV/catalog/QVProductPattern.h"
#include "QV/catalog/QVProductTerrain.h"

#include "fuzz/FuzzInputs.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <vector>

namespace {

const char* const kProductFileCommands[] = {"include", "sinclude", "wildInclude"};

cQVProductParser* NewProductParser(uint8_t kind)
{
    switch (kind % 7) {
    case 0:
        return new cQVProductPatternParser();
    case 1:
        return new cQVProductAwningParser();
    case 2:
        return new cQVProductFireplaceParser();
    case 3:
        return new cQVProductModularStairsParser();
    case 4:
        return new cQVProductUserToolProxyParser();
    case 5:
        return new cQVProductTerrainPaintParser();
    default:
        return new cQVProductTerrainSculptBrushParser();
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

    cJBAutoRefCount<cQVProductParser> parser(NewProductParser(choice));
    nFuzz::Require(parser->Init(false), "a product parser starts");
    for (const char* const name : kProductFileCommands) {
        nFuzz::Require(parser->UnregisterCommandByName(name), "a file command can be taken away");
    }
    cJBAutoRefCount<cJBNullOStream> output(new cJBNullOStream());
    parser->SetOutputStream(output);
    parser->Reset();
    try {
        parser->ParseBuffer(text.data(), int32_t(text.size() - 1), "fuzz");
    } catch (const cIYXExceptionBase&) {
    }
    parser->HasDuplicateIDs();
    void* out = nullptr;
    if (parser->GetDefaultProduct(kIID_cIQVProduct, &out)) {
        static_cast<cIQVProduct*>(out)->Release();
    }
    return 0;
}
