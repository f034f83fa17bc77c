#include "QV/QVMirlD/QVSimulatorParserState.h"

bool cQVSimulatorParserState::Init(cIYXUnknown* newObject, cQVTreeStackElem* frame, RunScriptParam* newOperand)
{
    // The counted holders add a reference only to a pointer they do not
    // hold already.
    object = newObject;
    stackFrame = frame;
    operand = newOperand;
    errorCode = 0;
    localCount = frame ? frame->GetLocalCount() : 0;
    argumentCount = frame ? frame->GetParamCount() : 0;
    cacheable = false;
    cacheableTemps = 0;
    return true;
}

bool cQVSimulatorParserState::Reset()
{
    scriptName = nullptr;
    object = nullptr;
    stackFrame = nullptr;
    operand = nullptr;
    errorCode = 0;
    cacheable = false;
    cacheableTemps = 0;
    messages.clear();
    return true;
}
