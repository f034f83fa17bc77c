#pragma once

// The two functions the game adds to the material descriptions of the
// scene graph: "qvIsDay" (1 while the effects manager reports day, and
// when there is no effects manager to ask) and "qvIsLightMaterial" (1 when
// its quoted argument names a lighting material).

#include "YXFrame/Script/YXCommandParser/YXCommandParserCommand.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParserExpression.h"

class cIsDayFunction : public nYXCommandParser::cFunctionT<nYXCommandParser::cNullState> {
public:
    const char* GetName() override { return "qvIsDay"; }
    const char* GetDescription() override { return "Returns whether its day or not"; }
    nYXCommandParser::cExpressionValue Evaluate(const char*& cursor,
                                                const nYXCommandParser::tFunctionTable& table) override;
};

class cIsLightMaterialFunction : public nYXCommandParser::cFunctionT<nYXCommandParser::cNullState> {
public:
    const char* GetName() override { return "qvIsLightMaterial"; }
    const char* GetDescription() override { return "Returns whether the material passed is lighting material or not"; }
    // Reads "(", a double-quoted string and ")".
    nYXCommandParser::cExpressionValue Evaluate(const char*& cursor,
                                                const nYXCommandParser::tFunctionTable& table) override;
};

// Registers "qvIsDay", then "qvIsLightMaterial", with the material parser of
// the running scene-graph system; nothing without one.
void QVRegisterMaterialFunctions();
// Removes both by name from the material parser.
void QVRemoveMaterialFunctions();
