#include "QV/catalog/QVProductAwning.h"

using nYXCommandParser::cError;
using nYXCommandParser::cIArguments;

void* cQVProductAwning::FaceFor(uint32_t iid)
{
    if (iid == kIID_cIQVProductAwning) {
        return static_cast<cIQVProductAwning*>(this);
    }
    return cQVProduct32BitGUID::FaceFor(iid);
}

void cQVProductAwning::SetAwningID(int32_t id)
{
    mAwningID = id;
}

int32_t cQVProductAwning::GetAwningID()
{
    return mAwningID;
}

void cQVProductAwning::SetPiece(int32_t piece, const char* name)
{
    mModels[piece] = name ? name : "";
}

const char* cQVProductAwning::GetModel(int32_t piece)
{
    if (piece < 0 || piece >= kQVAwningModelCount || mModels[piece].IsEmpty()) {
        return nullptr;
    }
    return mModels[piece].ToChar();
}

namespace nQVProductKeywords {

class cAwningCommand : public nYXCommandParser::cCommandT<cQVProductAwningParser> {
public:
    const char* GetName() override { return "awning"; }
    void Execute(cIArguments& arguments) override
    {
        const char* const text = arguments.GetArgsExact(1)[0];
        const int32_t id = mState->EvaluateInt(text);
        const cJBAutoRefCount<cQVProductAwning> awning(new cQVProductAwning());
        awning->SetGUID(uint32_t(id));
        awning->SetAwningID(id);
        if (!mState->AddProduct(awning.operator->())) {
            throw cError("Same Awning ID \"%s\" used twice in the same awning product file.\n", text);
        }
    }
};

// One model keyword: the setter it calls on the current awning.
class cAwningModelCommand : public nYXCommandParser::cCommandT<cQVProductAwningParser> {
public:
    typedef void (cIQVProductAwning::*tSetter)(const char*);

    cAwningModelCommand(const char* keyword, tSetter setter) : mKeyword(keyword), mSetter(setter) {}

    const char* GetName() override { return mKeyword; }
    void Execute(cIArguments& arguments) override
    {
        const char* const name = arguments.GetArgsExact(1)[0];
        const cJBAutoRefCount<cIQVProductAwning> awning =
            mState->CurrentProductAs<cIQVProductAwning>(kIID_cIQVProductAwning);
        ((*awning).*mSetter)(name);
    }

private:
    const char* mKeyword;
    tSetter mSetter;
};

} // namespace nQVProductKeywords

bool cQVProductAwningParser::Init(bool caseSensitive)
{
    const bool initialised = cQVProduct32BitGUIDParser::Init(caseSensitive);
    using nQVProductKeywords::cAwningModelCommand;
    RegisterCommand(new nQVProductKeywords::cAwningCommand());
    RegisterCommand(new cAwningModelCommand("QCrossModel", &cIQVProductAwning::SetQCrossModel));
    RegisterCommand(new cAwningModelCommand("QExtModel", &cIQVProductAwning::SetQExtModel));
    RegisterCommand(new cAwningModelCommand("QTModel", &cIQVProductAwning::SetQTModel));
    RegisterCommand(new cAwningModelCommand("QCapModel", &cIQVProductAwning::SetQCapModel));
    RegisterCommand(new cAwningModelCommand("HCrossModel", &cIQVProductAwning::SetHCrossModel));
    RegisterCommand(new cAwningModelCommand("HExtModel", &cIQVProductAwning::SetHExtModel));
    RegisterCommand(new cAwningModelCommand("HTModel", &cIQVProductAwning::SetHTModel));
    RegisterCommand(new cAwningModelCommand("HCapModel", &cIQVProductAwning::SetHCapModel));
    RegisterCommand(new cAwningModelCommand("HCapPoleModel", &cIQVProductAwning::SetHCapPoleModel));
    RegisterCommand(new cAwningModelCommand("HCornerModel", &cIQVProductAwning::SetHCornerModel));
    RegisterCommand(new cAwningModelCommand("TileModel", &cIQVProductAwning::SetTileModel));
    RegisterCommand(new cAwningModelCommand("PoleModel", &cIQVProductAwning::SetPoleModel));
    return initialised;
}
