#pragma once

// The state of one running object script: what the script reports back
// (its answer, whether the answer may be kept for reuse, an error code,
// messages) and what it runs against (the object, the behaviour frame, the
// run-script operand, the frame's local and argument counts, the
// primitive's parameters). The script runner keeps these records by value
// in a stack, the innermost last.

#include "QV/QVMirlD/QVPrimParams.h"
#include "QV/QVMirlD/QVTreeStack.h"
#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBString.h"

#include <cstdint>
#include <vector>

class cQVSimulatorParserState {
public:
    cQVSimulatorParserState() = default;
    // Copies hold their own references to the object and the frame; the
    // script name and the operand are shared as plain pointers.
    cQVSimulatorParserState(const cQVSimulatorParserState&) = default;
    cQVSimulatorParserState& operator=(const cQVSimulatorParserState&) = default;

    // Takes the object, the frame (each referenced once, however often it
    // is given) and the operand; clears the error and the cacheable state
    // and reads the frame's local and argument counts. The answer, the
    // messages, the script name and the primitive parameters stay. True.
    bool Init(cIYXUnknown* object, cQVTreeStackElem* frame, RunScriptParam* operand);
    // Drops the name, the object, the frame and the operand, clears the
    // error, the cacheable state and the messages. The answer, the counts
    // and the primitive parameters stay. True.
    bool Reset();

    // The script's answer; the runner sets it to true before a run.
    bool returnValue = false;
    // Whether the runner may keep the answer for reuse.
    bool cacheable = false;
    // Bit i: temp i is restored when a kept answer is reused.
    uint8_t cacheableTemps = 0;
    std::vector<cJBString> messages;
    // The interpreter's error code a failing script function left; 0 for
    // none.
    int16_t errorCode = 0;
    // Not owned; null when none.
    const char* scriptName = nullptr;
    cJBAutoRefCount<cIYXUnknown> object;
    // Declared after the object: a record going away releases the frame
    // first.
    cJBAutoRefCount<cQVTreeStackElem> stackFrame;
    // Not owned.
    RunScriptParam* operand = nullptr;
    uint32_t localCount = 0;
    uint32_t argumentCount = 0;
    // Filled by the runner only when the operand's flag 0x08 is set.
    int16_t primitiveParameters[3] = {0, 0, 0};
};
