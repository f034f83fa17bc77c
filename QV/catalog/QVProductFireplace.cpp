#include "QV/catalog/QVProductFireplace.h"

#include <cstdio>

using nYXCommandParser::cError;
using nYXCommandParser::cIArguments;

void* cQVProductFireplace::FaceFor(uint32_t iid)
{
    if (iid == kIID_cIQVProductFireplace) {
        return static_cast<cIQVProductFireplace*>(this);
    }
    return cQVProduct32BitGUID::FaceFor(iid);
}

void cQVProductFireplace::SetFireplaceID(uint32_t id)
{
    SetGUID(id);
    char text[16];
    std::snprintf(text, sizeof(text), "%d", int32_t(id));
    SetIDText(text);
}

namespace nQVProductKeywords {

class cFireplaceCommand : public nYXCommandParser::cCommandT<cQVProductFireplaceParser> {
public:
    const char* GetName() override { return "fireplace"; }
    void Execute(cIArguments& arguments) override
    {
        const char* const text = arguments.GetArgsExact(1)[0];
        const int32_t id = mState->EvaluateInt(text);
        const cJBAutoRefCount<cQVProductFireplace> fireplace(new cQVProductFireplace());
        fireplace->SetFireplaceID(uint32_t(id));
        if (!mState->AddProduct(fireplace.operator->())) {
            throw cError("Same fire place ID \"%s\" used twice in the same fireplace product file.\n", text);
        }
    }
};

// One name keyword: the setter it calls on the current fireplace.
class cFireplaceNameCommand : public nYXCommandParser::cCommandT<cQVProductFireplaceParser> {
public:
    typedef void (cIQVProductFireplace::*tSetter)(const char*);

    cFireplaceNameCommand(const char* keyword, tSetter setter) : mKeyword(keyword), mSetter(setter) {}

    const char* GetName() override { return mKeyword; }
    void Execute(cIArguments& arguments) override
    {
        const char* const name = arguments.GetArgsExact(1)[0];
        const cJBAutoRefCount<cIQVProductFireplace> fireplace =
            mState->CurrentProductAs<cIQVProductFireplace>(kIID_cIQVProductFireplace);
        ((*fireplace).*mSetter)(name);
    }

private:
    const char* mKeyword;
    tSetter mSetter;
};

} // namespace nQVProductKeywords

bool cQVProductFireplaceParser::Init(bool caseSensitive)
{
    const bool initialised = cQVProduct32BitGUIDParser::Init(caseSensitive);
    using nQVProductKeywords::cFireplaceNameCommand;
    RegisterCommand(new nQVProductKeywords::cFireplaceCommand());
    RegisterCommand(new cFireplaceNameCommand("mantle", &cIQVProductFireplace::SetMantleName));
    RegisterCommand(new cFireplaceNameCommand("chimneyhearth", &cIQVProductFireplace::SetChimneyHearthName));
    RegisterCommand(new cFireplaceNameCommand("chimneytop", &cIQVProductFireplace::SetChimneyTopName));
    RegisterCommand(new cFireplaceNameCommand("chimneytopfp", &cIQVProductFireplace::SetChimneyTopFPName));
    RegisterCommand(new cFireplaceNameCommand("chimneyfoundation", &cIQVProductFireplace::SetChimneyFoundationName));
    return initialised;
}
