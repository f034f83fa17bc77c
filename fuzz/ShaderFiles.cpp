// Shader data from files and game data: the first byte picks the reader.
//   0: a compiled shader stream, read for its constant table, every
//      constant described;
//   1: a fragment file, added to a linker whose fragments are then linked
//      and the linked stream read for its constant table;
//   2: shader assembly text.
// Nothing may read outside the input, and the linked stream must always
// carry a readable table.

#include "mac/include/D3DX9Shader.h"

#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstring>
#include <vector>

using nFuzz::Require;

namespace {

void DescribeTable(ID3DXConstantTable* table)
{
    D3DXCONSTANTTABLE_DESC desc{};
    if (FAILED(table->GetDesc(&desc)))
        return;
    Require(desc.Creator != nullptr, "a described table has a creator text");
    for (UINT index = 0; index < desc.Constants && index < 64; ++index) {
        const D3DXHANDLE constant = table->GetConstant(nullptr, index);
        D3DXCONSTANT_DESC constantDesc{};
        UINT count = 1;
        if (constant && SUCCEEDED(table->GetConstantDesc(constant, &constantDesc, &count)))
            Require(constantDesc.Name != nullptr, "a described constant has a name");
    }
}

void ReadTable(const std::vector<DWORD>& words, size_t bytes)
{
    ID3DXConstantTable* table = nullptr;
    if (SUCCEEDED(D3DXGetShaderConstantTableSized(words.data(), static_cast<UINT>(bytes), &table))) {
        DescribeTable(table);
        table->Release();
    }
}

void LinkFragments(const std::vector<DWORD>& words, size_t bytes)
{
    ID3DXFragmentLinker* linker = nullptr;
    Require(SUCCEEDED(D3DXCreateFragmentLinker(nullptr, 0, &linker)), "a linker can be made");
    linker->AddFragments(words.data(), static_cast<DWORD>(bytes));
    std::vector<D3DXHANDLE> handles;
    for (UINT index = 0; index < linker->GetNumberOfFragments() && index < 8; ++index)
        handles.push_back(linker->GetFragmentHandleByIndex(index));
    if (!handles.empty()) {
        ID3DXBuffer* linked = nullptr;
        Require(SUCCEEDED(linker->LinkShader(nullptr, 0, handles.data(), static_cast<UINT>(handles.size()), &linked,
                                             nullptr)),
                "listed fragments link");
        std::vector<DWORD> stream(linked->GetBufferSize() / 4);
        std::memcpy(stream.data(), linked->GetBufferPointer(), stream.size() * 4);
        ID3DXConstantTable* table = nullptr;
        Require(SUCCEEDED(D3DXGetShaderConstantTableSized(stream.data(), linked->GetBufferSize(), &table)),
                "a linked shader carries its constant table");
        DescribeTable(table);
        table->Release();
        linked->Release();
    }
    linker->Release();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::cInputReader reader(data, size);
    const uint8_t choice = reader.TakeByte() % 3;
    const nFuzz::tBytes rest = reader.TakeRest();
    if (choice == 2) {
        if (!rest.empty()) {
            ID3DXBuffer* shader = nullptr;
            if (SUCCEEDED(D3DXAssembleShader(reinterpret_cast<const char*>(rest.data()),
                                             static_cast<UINT>(rest.size()), nullptr, nullptr, 0, &shader, nullptr)))
                shader->Release();
        }
        return 0;
    }
    // Words copied out so that they are aligned; only rest.size() bytes of
    // them are handed over.
    std::vector<DWORD> words((rest.size() + 3) / 4 + 1, 0);
    if (!rest.empty())
        std::memcpy(words.data(), rest.data(), rest.size());
    if (choice == 0)
        ReadTable(words, rest.size());
    else
        LinkFragments(words, rest.size());
    return 0;
}
