#include "QV/catalog/QVProductParser.h"

#include "QVCommon/QVPersist/QVIPersistSystem.h"
#include "YXFrame/Dranny/Base/YXPersistResourceKey.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

using nYXCommandParser::cError;
using nYXCommandParser::cIArguments;

namespace {

// The leading decimal integer of a price text, saturated to 32 bits; an
// empty text or one without digits is 0.
int32_t ReadPriceText(const char* text)
{
    const char* at = text;
    while (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r' || *at == '\f' || *at == '\v') {
        ++at;
    }
    bool negative = false;
    if (*at == '+' || *at == '-') {
        negative = *at == '-';
        ++at;
    }
    int64_t value = 0;
    for (; *at >= '0' && *at <= '9'; ++at) {
        value = value * 10 + (*at - '0');
        if (value > int64_t(INT32_MAX) + 1) {
            value = int64_t(INT32_MAX) + 1;
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    return int32_t(value);
}

bool ProductsShareGUID(cIQVProduct* first, cIQVProduct* second)
{
    void* a = nullptr;
    void* b = nullptr;
    if (!first->QueryInterface(kIID_cIQVProduct32BitGUID, &a)) {
        return false;
    }
    cJBAutoRefCount<cIQVProduct32BitGUID> left(static_cast<cIQVProduct32BitGUID*>(a));
    static_cast<cIQVProduct32BitGUID*>(a)->Release();
    if (!second->QueryInterface(kIID_cIQVProduct32BitGUID, &b)) {
        return false;
    }
    cJBAutoRefCount<cIQVProduct32BitGUID> right(static_cast<cIQVProduct32BitGUID*>(b));
    static_cast<cIQVProduct32BitGUID*>(b)->Release();
    return left->GetGUID() == right->GetGUID();
}

bool ProductsShareName(cIQVProduct* first, cIQVProduct* second)
{
    void* a = nullptr;
    void* b = nullptr;
    if (!first->QueryInterface(kIID_cIQVProductStringID, &a)) {
        return false;
    }
    cJBAutoRefCount<cIQVProductStringID> left(static_cast<cIQVProductStringID*>(a));
    static_cast<cIQVProductStringID*>(a)->Release();
    if (!second->QueryInterface(kIID_cIQVProductStringID, &b)) {
        return false;
    }
    cJBAutoRefCount<cIQVProductStringID> right(static_cast<cIQVProductStringID*>(b));
    static_cast<cIQVProductStringID*>(b)->Release();
    return strcasecmp(left->GetStringID(), right->GetStringID()) == 0;
}

// Whether a product of the parser's list has the product's id.
bool ListHoldsID(cQVProductParser& parser, cIQVProduct* product, bool (*sameID)(cIQVProduct*, cIQVProduct*))
{
    for (int32_t index = 0; index < parser.GetProductCount(); ++index) {
        void* out = nullptr;
        if (!parser.GetProduct(index, kIID_cIQVProduct, &out)) {
            continue;
        }
        cIQVProduct* const listed = static_cast<cIQVProduct*>(out);
        const bool same = sameID(listed, product);
        listed->Release();
        if (same) {
            return true;
        }
    }
    return false;
}

// Whether two products of the parser's list share an id.
bool ListHoldsTwinIDs(cQVProductParser& parser, bool (*sameID)(cIQVProduct*, cIQVProduct*))
{
    const int32_t count = parser.GetProductCount();
    for (int32_t first = 0; first + 1 < count; ++first) {
        void* out = nullptr;
        if (!parser.GetProduct(first, kIID_cIQVProduct, &out)) {
            continue;
        }
        const cJBAutoRefCount<cIQVProduct> left(static_cast<cIQVProduct*>(out));
        static_cast<cIQVProduct*>(out)->Release();
        for (int32_t second = first + 1; second < count; ++second) {
            void* other = nullptr;
            if (!parser.GetProduct(second, kIID_cIQVProduct, &other)) {
                continue;
            }
            cIQVProduct* const right = static_cast<cIQVProduct*>(other);
            const bool same = sameID(left, right);
            right->Release();
            if (same) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

uint32_t QVReadProductNumber(const char* text)
{
    if (!text) {
        return 0;
    }
    const bool hexadecimal = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    return uint32_t(std::strtoul(text, nullptr, hexadecimal ? 16 : 10));
}

// ---- cQVProductParser -------------------------------------------------------------------------

cQVProductParser::~cQVProductParser() = default;

bool cQVProductParser::Init(bool caseSensitive)
{
    const bool initialised = cBaseParser::Init(caseSensitive);
    using namespace nQVProductKeywords;
    RegisterCommand(new cCatalogTextResourceCommand());
    RegisterCommand(new cCatalogTextIndexCommand());
    RegisterCommand(new cCatalogTextIndicesCommand());
    RegisterCommand(new cBuildTipIndexCommand());
    RegisterCommand(new cBuildTipIndicesCommand());
    RegisterCommand(new cNotInCatalogCommand());
    RegisterCommand(new cSubsortCommand());
    RegisterCommand(new cThumbnailResourceCommand());
    RegisterCommand(new cDeprecatedCommand());
    RegisterCommand(new cDefaultProxyCommand());
    return initialised;
}

void cQVProductParser::Reset()
{
    cBaseParser::Reset();
    mProducts.clear();
    mCatalogTexts = nullptr;
}

bool cQVProductParser::GetProduct(int32_t index, uint32_t iid, void** out)
{
    if (index < 0 || index >= GetProductCount()) {
        return false;
    }
    return mProducts[size_t(index)]->QueryInterface(iid, out);
}

int32_t cQVProductParser::GetProductCount()
{
    return int32_t(mProducts.size());
}

bool cQVProductParser::IsIDInFile(cIQVProduct*)
{
    return false;
}

bool cQVProductParser::HasDuplicateIDs()
{
    return false;
}

bool cQVProductParser::GetDefaultProduct(uint32_t iid, void** out)
{
    if (mDefaultProductIndex < 0 || mDefaultProductIndex >= GetProductCount()) {
        return false;
    }
    return mProducts[size_t(mDefaultProductIndex)]->QueryInterface(iid, out);
}

int32_t cQVProductParser::GetBuildTipIndex(uint32_t key)
{
    const auto found = mBuildTipIndices.find(key);
    return found == mBuildTipIndices.end() ? -1 : found->second;
}

bool cQVProductParser::AddProduct(cIQVProduct* product)
{
    if (!product || IsIDInFile(product)) {
        return false;
    }
    if (const char* const path = GetSourceName()) {
        product->SetSourceFile(path);
    }
    mProducts.emplace_back(product);
    return true;
}

bool cQVProductParser::SetCatalogTextResource(const char* groupName, int32_t instance)
{
    if (instance >= 0) {
        mCatalogTextInstance = instance;
    }
    cIQVPersistSystem* const system = QVPersistSystem();
    mCatalogTexts = nullptr;
    if (!system) {
        return false;
    }
    const uint32_t group = system->GetGroupIDFromName(groupName ? groupName : "");
    const cYXPersistResourceKey key(kQVStringSetType, group, uint32_t(mCatalogTextInstance));
    void* out = nullptr;
    if (!system->GetResource(key, kIID_cIQVStringSet, &out, 0, 0) || !out) {
        return false;
    }
    cIQVStringSet* const texts = static_cast<cIQVStringSet*>(out);
    mCatalogTexts = texts;
    texts->Release();
    return true;
}

bool cQVProductParser::ReadCatalogText(int32_t index, cJBString& name, cJBString& description, int32_t& price)
{
    if (!mCatalogTexts || index < 0) {
        return false;
    }
    // Three strings a product; computed wide, since a file can name any
    // 32-bit index.
    const int64_t first = int64_t(index) * 3 + 1;
    if (first + 2 > INT32_MAX) {
        return false;
    }
    cJBString priceText;
    if (!mCatalogTexts->GetString(&priceText, int32_t(first), kQVCurrentLanguage)) {
        return false;
    }
    if (!mCatalogTexts->GetString(&name, int32_t(first + 1), kQVCurrentLanguage) ||
        !mCatalogTexts->GetString(&description, int32_t(first + 2), kQVCurrentLanguage)) {
        return false;
    }
    price = ReadPriceText(priceText.ToChar());
    return true;
}

bool cQVProductParser::ApplyCatalogText(cIQVProduct* product, int32_t index)
{
    cJBString name;
    cJBString description;
    int32_t price = 0;
    if (!product || !ReadCatalogText(index, name, description, price)) {
        return false;
    }
    product->SetCatalogText(name.ToChar(), description.ToChar(), price);
    return true;
}

bool cQVProductParser::ApplyVariantCatalogText(uint32_t variant, cIQVProduct* product, int32_t index)
{
    cJBString name;
    cJBString description;
    int32_t price = 0;
    if (!product || !ReadCatalogText(index, name, description, price)) {
        return false;
    }
    product->SetVariantCatalogText(variant, name.ToChar(), description.ToChar(), price);
    return true;
}

void cQVProductParser::SetDefaultProductIndex(int32_t index)
{
    mDefaultProductIndex = index;
}

bool cQVProductParser::SetBuildTipIndex(uint32_t key, int32_t index)
{
    const cJBAutoRefCount<cQVProduct> probe(new cQVProduct());
    if (!probe->HasBuildTipIndex(index)) {
        return false;
    }
    mBuildTipIndices[key] = index;
    return true;
}

// ---- The id families --------------------------------------------------------------------------

bool cQVProduct32BitGUIDParser::IsIDInFile(cIQVProduct* product)
{
    return ListHoldsID(*this, product, ProductsShareGUID);
}

bool cQVProduct32BitGUIDParser::HasDuplicateIDs()
{
    return ListHoldsTwinIDs(*this, ProductsShareGUID);
}

bool cQVProductStringIDParser::IsIDInFile(cIQVProduct* product)
{
    return ListHoldsID(*this, product, ProductsShareName);
}

bool cQVProductStringIDParser::HasDuplicateIDs()
{
    return ListHoldsTwinIDs(*this, ProductsShareName);
}

cQVProductPartitionParser::cQVProductPartitionParser()
{
    static const nYXCommandParser::cEnumValuePair kVerticalSpans[] = {
        {"floortofloor", 1}, {"floortoroof", 2}, {"fixedheight", 0}, {"floortostairs", 3},
        {"floortofloorbasedceiling", 4}, {nullptr, 0},
    };
    static const nYXCommandParser::cEnumValuePair kDeleteTools[] = {
        {"partition", 1}, {"roof", 2}, {"levelroom", 4}, {"modularstairs", 8}, {nullptr, 0},
    };
    nYXCommandParser::BuildEnumTable(mVerticalSpans, kVerticalSpans);
    nYXCommandParser::BuildEnumTable(mDeleteTools, kDeleteTools);
}

int32_t cQVProductPartitionParser::LookupVerticalSpan(const char* word)
{
    return int32_t(nYXCommandParser::LookupEnumValue(mVerticalSpans, word ? word : ""));
}

int32_t cQVProductPartitionParser::LookupDeleteTool(const char* word)
{
    return int32_t(nYXCommandParser::LookupEnumValue(mDeleteTools, word ? word : ""));
}

// ---- The common keywords ----------------------------------------------------------------------

namespace nQVProductKeywords {

void cCatalogTextResourceCommand::Execute(cIArguments& arguments)
{
    const char* const* const values = arguments.GetArgsExact(2);
    const int32_t instance = mState->EvaluateInt(values[1]);
    if (!mState->SetCatalogTextResource(values[0], instance)) {
        throw cError("Failed to set catalog text");
    }
}

void cCatalogTextIndexCommand::Execute(cIArguments& arguments)
{
    const char* const* const values = arguments.GetArgsExact(1);
    const int32_t index = mState->EvaluateInt(values[0]);
    const cJBAutoRefCount<cIQVProduct> product = mState->CurrentProduct();
    if (!mState->ApplyCatalogText(product, index)) {
        throw cError("Failed to parse catalog text");
    }
    product->SetBuildTipIndex(mState->GetBuildTipIndex(0));
    product->FinishCatalogText();
}

void cCatalogTextIndicesCommand::Execute(cIArguments& arguments)
{
    uint32_t count = 0;
    const char* const* const values = arguments.GetArgs(&count, 0, UINT32_MAX);
    const cJBAutoRefCount<cIQVProduct> product = mState->CurrentProduct();
    for (uint32_t variant = 0; variant < count; ++variant) {
        const int32_t index = mState->EvaluateInt(values[variant]);
        if (!mState->ApplyVariantCatalogText(variant, product, index)) {
            throw cError("Failed to parse catalog text");
        }
        product->SetVariantBuildTipIndex(variant, mState->GetBuildTipIndex(variant));
    }
    product->FinishCatalogText();
}

void cBuildTipIndexCommand::Execute(cIArguments& arguments)
{
    const char* const* const values = arguments.GetArgsExact(1);
    if (!mState->SetBuildTipIndex(0, mState->EvaluateInt(values[0]))) {
        throw cError("Failed to set build tip text index");
    }
}

void cBuildTipIndicesCommand::Execute(cIArguments& arguments)
{
    uint32_t count = 0;
    const char* const* const values = arguments.GetArgs(&count, 0, UINT32_MAX);
    for (uint32_t key = 0; key < count; ++key) {
        if (!mState->SetBuildTipIndex(key, mState->EvaluateInt(values[key]))) {
            throw cError("Failed to set build tip text index");
        }
    }
}

void cNotInCatalogCommand::Execute(cIArguments& arguments)
{
    arguments.GetArgsExact(0);
    mState->CurrentProduct()->SetInCatalog(false);
}

void cSubsortCommand::Execute(cIArguments& arguments)
{
    const char* const* const values = arguments.GetArgsExact(1);
    mState->CurrentProduct()->SetSubsort(values[0]);
}

void cThumbnailResourceCommand::Execute(cIArguments& arguments)
{
    uint32_t count = 0;
    const char* const* const values = arguments.GetArgs(&count, 2, 3);
    const uint32_t variant = count == 3 ? uint32_t(mState->EvaluateInt(values[0])) : 0;
    const uint32_t group = QVReadProductNumber(values[count - 2]);
    const uint32_t instance = QVReadProductNumber(values[count - 1]);
    mState->CurrentProduct()->SetThumbnailKey(variant, group, instance);
}

void cDeprecatedCommand::Execute(cIArguments& arguments)
{
    arguments.GetArgsExact(0);
    mState->CurrentProduct()->SetDeprecated(true);
}

void cDefaultProxyCommand::Execute(cIArguments& arguments)
{
    arguments.GetArgsExact(0);
    mState->SetDefaultProductIndex(mState->GetProductCount() - 1);
}

} // namespace nQVProductKeywords
