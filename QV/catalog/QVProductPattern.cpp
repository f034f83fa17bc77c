#include "QV/catalog/QVProductPattern.h"

using nYXCommandParser::cError;
using nYXCommandParser::cIArguments;

void* cQVProductPattern::FaceFor(uint32_t iid)
{
    if (iid == kIID_cIQVProductPattern) {
        return static_cast<cIQVProductPattern*>(this);
    }
    return cQVProductStringID::FaceFor(iid);
}

void cQVProductPattern::SetPatternKind(int32_t kind)
{
    mPatternKind = kind;
}

void cQVProductPattern::SetPatternName(const char* name)
{
    SetStringID(name);
}

void cQVProductPattern::SetMaterialName(const char* name)
{
    mMaterialName = QVLowerCopy(name);
    SetIDText(name ? name : "");
}

void cQVProductPattern::SetSurfaceType(const char* type)
{
    mSurfaceType = QVLowerCopy(type);
}

void cQVProductPattern::SetRoutingCost(float cost)
{
    mRoutingCost = cost;
}

void cQVProductPattern::SetFileName(const char* name)
{
    mFileName = QVLowerCopy(name);
}

int32_t cQVProductPattern::GetPatternKind()
{
    return mPatternKind;
}

const char* cQVProductPattern::GetPatternName()
{
    return GetStringID();
}

const char* cQVProductPattern::GetMaterialName()
{
    return mMaterialName.ToChar();
}

const char* cQVProductPattern::GetSurfaceType()
{
    return mSurfaceType.ToChar();
}

float cQVProductPattern::GetRoutingCost()
{
    return mRoutingCost;
}

const char* cQVProductPattern::GetFileName()
{
    return mFileName.ToChar();
}

bool cQVProductPatternParser::Init(bool caseSensitive)
{
    const bool initialised = cQVProductStringIDParser::Init(caseSensitive);
    using namespace nQVProductKeywords;
    RegisterCommand(new cFloorPatternNameCommand());
    RegisterCommand(new cWallPatternNameCommand());
    RegisterCommand(new cMaterialNameCommand());
    RegisterCommand(new cSurfaceTypeCommand());
    RegisterCommand(new cRoutingCostCommand());
    RegisterCommand(new cCrapScoreCommand());
    return initialised;
}

namespace nQVProductKeywords {
namespace {

void StartPattern(cQVProductPatternParser& parser, cIArguments& arguments, int32_t kind, const char* fileKind)
{
    const char* const name = arguments.GetArgsExact(1)[0];
    const cJBAutoRefCount<cQVProductPattern> pattern(new cQVProductPattern());
    pattern->SetPatternName(name);
    pattern->SetPatternKind(kind);
    if (!parser.AddProduct(static_cast<cIQVProductPattern*>(pattern))) {
        throw cError("Same pattern \"%s\" used twice in the same %s pattern file.\n", name, fileKind);
    }
}

cJBAutoRefCount<cIQVProductPattern> CurrentPattern(cQVProductPatternParser& parser)
{
    return parser.CurrentProductAs<cIQVProductPattern>(kIID_cIQVProductPattern);
}

} // namespace

void cFloorPatternNameCommand::Execute(cIArguments& arguments)
{
    StartPattern(*mState, arguments, kQVPatternKindFloor, "floor");
}

void cWallPatternNameCommand::Execute(cIArguments& arguments)
{
    StartPattern(*mState, arguments, kQVPatternKindWall, "wall");
}

void cMaterialNameCommand::Execute(cIArguments& arguments)
{
    const char* const name = arguments.GetArgsExact(1)[0];
    CurrentPattern(*mState)->SetMaterialName(name);
}

void cSurfaceTypeCommand::Execute(cIArguments& arguments)
{
    const char* const type = arguments.GetArgsExact(1)[0];
    CurrentPattern(*mState)->SetSurfaceType(type);
}

void cRoutingCostCommand::Execute(cIArguments& arguments)
{
    const float cost = mState->EvaluateFloat(arguments.GetArgsExact(1)[0]);
    CurrentPattern(*mState)->SetRoutingCost(cost);
}

void cCrapScoreCommand::Execute(cIArguments& arguments)
{
    const float score = mState->EvaluateFloat(arguments.GetArgsExact(1)[0]);
    CurrentPattern(*mState)->SetCrapScore(score);
}

} // namespace nQVProductKeywords
