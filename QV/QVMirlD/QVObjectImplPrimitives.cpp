// The game object's primitive handlers and the table that finds the
// handler of an opcode.

#include "QV/QVMirlD/QVObject.h"

#include <array>

int32_t QVDebugPrimitive(cQVObject&, cQVTreeStackElem&, XPrimParam&)
{
    return kQVPrimTrue;
}

namespace {

struct sObjectPrimitiveEntry {
    int16_t opcode;
    tQVPrimitiveHandler handler;
};

// The opcodes the game object executes itself, with their handlers.
const sObjectPrimitiveEntry kObjectPrimitiveEntries[] = {
    {kQVOpcodeDebug, QVDebugPrimitive},
    {kQVOpcodeExpression, QVExpressionPrimitive},
};

std::array<tQVPrimitiveHandler, 256> BuildObjectPrimitiveTable()
{
    std::array<tQVPrimitiveHandler, 256> table{};
    for (const sObjectPrimitiveEntry& entry : kObjectPrimitiveEntries) {
        table[static_cast<size_t>(entry.opcode)] = entry.handler;
    }
    return table;
}

} // namespace

tQVPrimitiveHandler QVObjectPrimitiveHandler(int32_t opcode)
{
    static const std::array<tQVPrimitiveHandler, 256> table = BuildObjectPrimitiveTable();
    return opcode >= 0 && opcode < 256 ? table[static_cast<size_t>(opcode)] : nullptr;
}
