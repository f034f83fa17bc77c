#include "QVCommon/QVCommon/QVMaterialFunctions.h"

#include "QVCommon/QVCommon/QVAppFWInternal.h"
#include "QVCommon/QVCommon/QVCommonSystem.h"
#include "YXFrame/SceneDB/YXSceneGraph/source/SceneGraphSystem.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParser.h"

#include <string>

using namespace nYXCommandParser;

namespace {

cIBaseParser* MaterialFunctionsParser(cJBAutoRefCount<nYXSceneGraph::cISceneGraphSystem>& holder)
{
    holder = nYXSceneGraph::GetSceneGraphSystem();
    return holder ? holder->MaterialParser() : nullptr;
}

} // namespace

cExpressionValue cIsDayFunction::Evaluate(const char*& /*cursor*/, const tFunctionTable& /*table*/)
{
    const cJBAutoRefCount<cIQVCommonSystem> system =
        QVFindService<cIQVCommonSystem>(kServiceID_cQVCommonSystem, kIID_cIQVCommonSystem);
    cIQVEffectsManager* const effects = system ? system->GetEffectsManager() : nullptr;
    // Without an effects manager to ask, it is day.
    return MakeScalarValue(!effects || effects->TestConditionFlag(0) ? 1.0f : 0.0f);
}

cExpressionValue cIsLightMaterialFunction::Evaluate(const char*& cursor, const tFunctionTable& table)
{
    ExpectChar(cursor, '(');
    const cSubString text = ReadQuotedString(table, cursor);
    ExpectChar(cursor, ')');
    const std::string name(text.text, static_cast<size_t>(text.length));
    return MakeScalarValue(name.find("lighting") != std::string::npos ? 1.0f : 0.0f);
}

void QVRegisterMaterialFunctions()
{
    cJBAutoRefCount<nYXSceneGraph::cISceneGraphSystem> system;
    cIBaseParser* const parser = MaterialFunctionsParser(system);
    if (!parser) {
        return;
    }
    const cJBAutoRefCount<cIExpressionFunction> isDay(new cIsDayFunction());
    parser->RegisterFunction(isDay);
    const cJBAutoRefCount<cIExpressionFunction> isLight(new cIsLightMaterialFunction());
    parser->RegisterFunction(isLight);
}

void QVRemoveMaterialFunctions()
{
    cJBAutoRefCount<nYXSceneGraph::cISceneGraphSystem> system;
    cIBaseParser* const parser = MaterialFunctionsParser(system);
    if (!parser) {
        return;
    }
    // Removal by name reaches commands only: the parser keeps the functions
    // until it goes.
    parser->UnregisterCommandByName("qvIsDay");
    parser->UnregisterCommandByName("qvIsLightMaterial");
}
