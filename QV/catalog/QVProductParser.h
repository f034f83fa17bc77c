#pragma once

// Product files: command-language scripts with one keyword a line. A start
// keyword of a kind makes a new product and appends it to the parser's list;
// the keywords after it fill that product in. Every product file knows the
// ten common keywords registered here; each kind's parser adds its own.
// A keyword reports a failure by raising the command parser's error, which
// ends the reading of the file; the products added before stay.

#include "QV/catalog/QVProduct.h"

#include "QVCommon/QVPersist/QVStringSet.h"
#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParser.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParserCommand.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParserError.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParserUtil.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The message every keyword that fills the current product raises when the
// file has started none yet.
constexpr const char* kQVNoProductStartedText = "No product started before this keyword";

class cQVProductParser : public nYXCommandParser::cBaseParser {
public:
    cQVProductParser() = default;
    cQVProductParser(const cQVProductParser&) = delete;
    cQVProductParser& operator=(const cQVProductParser&) = delete;
    ~cQVProductParser() override;

    // The built-in commands, then the ten common keywords.
    bool Init(bool caseSensitive) override;
    // Also empties the product list and drops the catalog text resource;
    // build-tip indices, the default index and the text instance stay.
    void Reset() override;

    // False outside 0 to count - 1, or when the product lacks the interface.
    virtual bool GetProduct(int32_t index, uint32_t iid, void** out);
    virtual int32_t GetProductCount();
    virtual bool IsIDInFile(cIQVProduct* product);
    virtual bool HasDuplicateIDs();
    virtual bool GetDefaultProduct(uint32_t iid, void** out);
    // -1 when none is stored for the key.
    virtual int32_t GetBuildTipIndex(uint32_t key);
    // Refuses a product whose id the file has already; otherwise records the
    // file's path on it and appends it.
    virtual bool AddProduct(cIQVProduct* product);
    virtual bool SetCatalogTextResource(const char* groupName, int32_t instance);
    // Strings 3n+1 (price), 3n+2 (name) and 3n+3 (description) of the
    // catalog text resource.
    virtual bool ApplyCatalogText(cIQVProduct* product, int32_t index);
    virtual bool ApplyVariantCatalogText(uint32_t variant, cIQVProduct* product, int32_t index);
    virtual void SetDefaultProductIndex(int32_t index);
    // Stores the index when localized string 145:index exists.
    virtual bool SetBuildTipIndex(uint32_t key, int32_t index);

    // The last product of the list through the interface iid; raises the
    // parser's error when the file has started no product yet.
    template <class T>
    cJBAutoRefCount<T> CurrentProductAs(uint32_t iid)
    {
        void* out = nullptr;
        if (mProducts.empty() || !GetProduct(GetProductCount() - 1, iid, &out)) {
            throw nYXCommandParser::cError("%s", kQVNoProductStartedText);
        }
        T* const face = static_cast<T*>(out);
        cJBAutoRefCount<T> held(face);
        face->Release();
        return held;
    }
    cJBAutoRefCount<cIQVProduct> CurrentProduct() { return CurrentProductAs<cIQVProduct>(kIID_cIQVProduct); }

protected:
    // The three strings of catalog text n.
    bool ReadCatalogText(int32_t index, cJBString& name, cJBString& description, int32_t& price);

private:
    int32_t mCatalogTextInstance = -1;
    std::vector<cJBAutoRefCount<cIQVProduct>> mProducts;
    int32_t mDefaultProductIndex = -1;
    cJBAutoRefCount<cIQVStringSet> mCatalogTexts;
    std::map<uint32_t, int32_t> mBuildTipIndices;
};

// Kinds with a 32-bit id: a second product with the same id is refused.
class cQVProduct32BitGUIDParser : public cQVProductParser {
public:
    bool IsIDInFile(cIQVProduct* product) override;
    bool HasDuplicateIDs() override;
};

// Kinds with a name id: a second product whose name differs only in case is
// refused.
class cQVProductStringIDParser : public cQVProductParser {
public:
    bool IsIDInFile(cIQVProduct* product) override;
    bool HasDuplicateIDs() override;
};

// The partition kinds, with their two word tables.
class cQVProductPartitionParser : public cQVProduct32BitGUIDParser {
public:
    cQVProductPartitionParser();

    // The table's value for the word; an unknown word raises
    // "Unknown enum '<word>'".
    int32_t LookupVerticalSpan(const char* word);
    int32_t LookupDeleteTool(const char* word);

private:
    nYXCommandParser::tEnumTable mVerticalSpans;
    nYXCommandParser::tEnumTable mDeleteTools;
};

// An unsigned number as product files write them: hexadecimal after 0x or
// 0X, decimal otherwise.
uint32_t QVReadProductNumber(const char* text);

// The common keywords, each over the product parser.
namespace nQVProductKeywords {

class cCatalogTextResourceCommand : public nYXCommandParser::cCommandT<cQVProductParser> {
public:
    const char* GetName() override { return "catalogTextResource"; }
    void Execute(nYXCommandParser::cIArguments& arguments) override;
};

class cCatalogTextIndexCommand : public nYXCommandParser::cCommandT<cQVProductParser> {
public:
    const char* GetName() override { return "catalogTextIndex"; }
    void Execute(nYXCommandParser::cIArguments& arguments) override;
};

class cCatalogTextIndicesCommand : public nYXCommandParser::cCommandT<cQVProductParser> {
public:
    const char* GetName() override { return "catalogTextIndices"; }
    void Execute(nYXCommandParser::cIArguments& arguments) override;
};

class cBuildTipIndexCommand : public nYXCommandParser::cCommandT<cQVProductParser> {
public:
    const char* GetName() override { return "buildTipIndex"; }
    void Execute(nYXCommandParser::cIArguments& arguments) override;
};

class cBuildTipIndicesCommand : public nYXCommandParser::cCommandT<cQVProductParser> {
public:
    const char* GetName() override { return "buildTipIndices"; }
    void Execute(nYXCommandParser::cIArguments& arguments) override;
};

class cNotInCatalogCommand : public nYXCommandParser::cCommandT<cQVProductParser> {
public:
    const char* GetName() override { return "notInCatalog"; }
    void Execute(nYXCommandParser::cIArguments& arguments) override;
};

class cSubsortCommand : public nYXCommandParser::cCommandT<cQVProductParser> {
public:
    const char* GetName() override { return "subsort"; }
    void Execute(nYXCommandParser::cIArguments& arguments) override;
};

class cThumbnailResourceCommand : public nYXCommandParser::cCommandT<cQVProductParser> {
public:
    const char* GetName() override { return "thumbnailResource"; }
    void Execute(nYXCommandParser::cIArguments& arguments) override;
};

class cDeprecatedCommand : public nYXCommandParser::cCommandT<cQVProductParser> {
public:
    const char* GetName() override { return "deprecated"; }
    void Execute(nYXCommandParser::cIArguments& arguments) override;
};

class cDefaultProxyCommand : public nYXCommandParser::cCommandT<cQVProductParser> {
public:
    const char* GetName() override { return "default"; }
    void Execute(nYXCommandParser::cIArguments& arguments) override;
};

} // namespace nQVProductKeywords
