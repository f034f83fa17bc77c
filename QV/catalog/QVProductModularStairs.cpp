#include "QV/catalog/QVProductModularStairs.h"

#include <algorithm>
#include <cstdio>

using nYXCommandParser::cError;
using nYXCommandParser::cIArguments;

namespace {

int HexDigitValue(char character)
{
    if (character >= '0' && character <= '9') {
        return character - '0';
    }
    if (character >= 'a' && character <= 'f') {
        return character - 'a' + 10;
    }
    if (character >= 'A' && character <= 'F') {
        return character - 'A' + 10;
    }
    return -1;
}

// The class id of a listed product that is a proxy.
bool ProxyClassID(cIQVProduct* product, uint32_t& classID)
{
    void* out = nullptr;
    if (!product || !product->QueryInterface(kIID_cIQVProductUserToolProxy, &out)) {
        return false;
    }
    cIQVProductUserToolProxy* const proxy = static_cast<cIQVProductUserToolProxy*>(out);
    classID = proxy->GetToolClassID();
    proxy->Release();
    return true;
}

} // namespace

uint32_t QVReadToolClassID(const char* text)
{
    if (!text) {
        return 0;
    }
    while (*text == ' ' || *text == '\t') {
        ++text;
    }
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text += 2;
    }
    uint32_t value = 0;
    for (int digits = 0; digits < 8; ++digits, ++text) {
        const int digit = HexDigitValue(*text);
        if (digit < 0) {
            break;
        }
        value = (value << 4) | uint32_t(digit);
    }
    return value;
}

// ---- Modular stairs ---------------------------------------------------------------------------

void* cQVProductModularStairs::FaceFor(uint32_t iid)
{
    if (iid == kIID_cIQVProductModularStairs) {
        return static_cast<cIQVProductModularStairs*>(this);
    }
    return cQVProduct32BitGUID::FaceFor(iid);
}

void cQVProductModularStairs::SetPieceObjectID(uint32_t objectID, uint32_t piece)
{
    if (piece < kQVStairsPieceCount) {
        mPieceObjectIDs[piece] = objectID;
    }
}

uint32_t cQVProductModularStairs::GetPieceObjectID(uint32_t piece)
{
    return piece < kQVStairsPieceCount ? mPieceObjectIDs[piece] : 0;
}

cQVProductModularStairsParser::cQVProductModularStairsParser()
{
    static const nYXCommandParser::cEnumValuePair kStairsPieces[] = {
        {"landing", 0}, {"placeholder", 1}, {"step", 2}, {"topstep", 3}, {"bottomstep", 4}, {nullptr, 0},
    };
    nYXCommandParser::BuildEnumTable(mPieces, kStairsPieces);
}

uint32_t cQVProductModularStairsParser::LookupStairsPiece(const char* word)
{
    return nYXCommandParser::LookupEnumValue(mPieces, word ? word : "");
}

namespace nQVProductKeywords {

class cModularStairsCommand : public nYXCommandParser::cCommandT<cQVProductModularStairsParser> {
public:
    const char* GetName() override { return "modularStairs"; }
    void Execute(cIArguments& arguments) override
    {
        const char* const text = arguments.GetArgsExact(1)[0];
        const int32_t id = mState->EvaluateInt(text);
        const cJBAutoRefCount<cQVProductModularStairs> stairs(new cQVProductModularStairs());
        stairs->SetGUID(uint32_t(id));
        if (!mState->AddProduct(stairs.operator->())) {
            throw cError("Same modular stairs ID \"%s\" used twice in the same modular stairs product file.\n", text);
        }
    }
};

class cStairsObjectIDCommand : public nYXCommandParser::cCommandT<cQVProductModularStairsParser> {
public:
    const char* GetName() override { return "objectID"; }
    void Execute(cIArguments& arguments) override
    {
        const char* const* const values = arguments.GetArgsExact(2);
        const uint32_t piece = mState->LookupStairsPiece(QVLowerCopy(values[0]).ToChar());
        const uint32_t objectID = QVReadProductNumber(values[1]);
        const cJBAutoRefCount<cIQVProductModularStairs> stairs =
            mState->CurrentProductAs<cIQVProductModularStairs>(kIID_cIQVProductModularStairs);
        stairs->SetPieceObjectID(objectID, piece);
    }
};

class cUserToolProxyCommand : public nYXCommandParser::cCommandT<cQVProductUserToolProxyParser> {
public:
    const char* GetName() override { return "userToolProxy"; }
    void Execute(cIArguments& arguments) override
    {
        const char* const text = arguments.GetArgsExact(1)[0];
        const cJBAutoRefCount<cQVProductUserToolProxy> proxy(new cQVProductUserToolProxy());
        proxy->SetToolClassID(QVReadToolClassID(text));
        if (!mState->AddProduct(proxy.operator->())) {
            throw cError("Same user tool class ID \"%s\" used twice in the same user tool proxy product file.\n",
                         text);
        }
    }
};

} // namespace nQVProductKeywords

bool cQVProductModularStairsParser::Init(bool caseSensitive)
{
    const bool initialised = cQVProduct32BitGUIDParser::Init(caseSensitive);
    RegisterCommand(new nQVProductKeywords::cModularStairsCommand());
    RegisterCommand(new nQVProductKeywords::cStairsObjectIDCommand());
    SetVersionRange(1, 1);
    return initialised;
}

// ---- User-tool proxies ------------------------------------------------------------------------

void* cQVProductUserToolProxy::FaceFor(uint32_t iid)
{
    if (iid == kIID_cIQVProductUserToolProxy) {
        return static_cast<cIQVProductUserToolProxy*>(this);
    }
    return cQVProduct::FaceFor(iid);
}

void cQVProductUserToolProxy::SetToolClassID(uint32_t classID)
{
    mToolClassID = classID;
    char text[16];
    std::snprintf(text, sizeof(text), "%x", classID);
    SetIDText(text);
}

uint32_t cQVProductUserToolProxy::GetToolClassID()
{
    return mToolClassID;
}

bool cQVProductUserToolProxyParser::Init(bool caseSensitive)
{
    const bool initialised = cQVProductParser::Init(caseSensitive);
    RegisterCommand(new nQVProductKeywords::cUserToolProxyCommand());
    return initialised;
}

bool cQVProductUserToolProxyParser::IsIDInFile(cIQVProduct* product)
{
    uint32_t wanted = 0;
    if (!ProxyClassID(product, wanted)) {
        return false;
    }
    for (int32_t index = 0; index < GetProductCount(); ++index) {
        void* out = nullptr;
        if (!GetProduct(index, kIID_cIQVProduct, &out)) {
            continue;
        }
        cIQVProduct* const listed = static_cast<cIQVProduct*>(out);
        uint32_t classID = 0;
        const bool same = listed != product && ProxyClassID(listed, classID) && classID == wanted;
        listed->Release();
        if (same) {
            return true;
        }
    }
    return false;
}

bool cQVProductUserToolProxyParser::HasDuplicateIDs()
{
    std::vector<uint32_t> classIDs;
    for (int32_t index = 0; index < GetProductCount(); ++index) {
        void* out = nullptr;
        if (!GetProduct(index, kIID_cIQVProduct, &out)) {
            continue;
        }
        cIQVProduct* const listed = static_cast<cIQVProduct*>(out);
        uint32_t classID = 0;
        if (ProxyClassID(listed, classID)) {
            classIDs.push_back(classID);
        }
        listed->Release();
    }
    std::sort(classIDs.begin(), classIDs.end());
    return std::adjacent_find(classIDs.begin(), classIDs.end()) != classIDs.end();
}
