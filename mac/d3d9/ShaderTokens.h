#pragma once

// Direct3D shader token streams: the bounded walk every reader of a stream
// uses, and the translation of version 1 streams into ARB program text.
//
// No token stream carries its own length, so every function here takes the
// tokens together with the number of words the caller's buffer holds, and
// never reads past that count: a stream whose end token or whose comment,
// instruction or operand words do not fit inside it is refused.

#include "mac/include/Win32Types.h"

#include <cstddef>
#include <cstdint>

constexpr DWORD kShaderEndToken = 0x0000FFFF;
constexpr DWORD kShaderCommentToken = 0xFFFE;
// The opcodes of the declarations, which every walk steps over by their own
// operand counts.
constexpr uint32_t kShaderOpDcl = 31;
constexpr uint32_t kShaderOpDef = 81;

// Whether token is a version token (vertex 0xFFFE...., pixel 0xFFFF....).
inline bool IsShaderVersionToken(DWORD token)
{
    return (token & 0xFFFE0000u) == 0xFFFE0000u;
}
// Whether token is a version token stored in the opposite byte order.
inline bool IsSwappedShaderVersionToken(DWORD token)
{
    return (token & 0xFEFFu) == 0xFEFFu;
}
// The number of 32-bit words following a comment token.
inline uint32_t ShaderCommentLength(DWORD token)
{
    return (token >> 16) & 0x7FFF;
}

// The index of the end token, found by stepping over comments whole, or
// count when the end token does not lie inside the count words.
size_t FindShaderEnd(const DWORD* tokens, size_t count);

// Translates a version 1 vertex or pixel shader into ARB program text
// ("!!ARBvp1.0" or "!!ARBfp1.0"), made with malloc: the caller frees it.
// Null for a stream it cannot translate: a first token that is not a
// version token in this byte order, a version above 1, an instruction or a
// register it has no ARB form for, or a stream that ends (or whose parts
// reach) beyond count words.
char* TranslateShaderToARB(const DWORD* tokens, size_t count);

// A row of the instruction table: the assembly name, the operand count
// (destination included) and the opcode.
struct ShaderInstructionName {
    const char* name;
    uint32_t operands;
    uint32_t opcode;
};
// The row of an assembly name, or null.
const ShaderInstructionName* FindShaderInstruction(const char* name);

// The register type of an assembly register name ("r", "c", "oPos", ...)
// and its fixed number (-1 for a numbered register). False for a name that
// is no register's.
bool FindShaderRegisterName(const char* name, uint32_t* type, int32_t* fixedIndex);

// The usage value of a lower-case declaration usage name ("texcoord" 5), or
// -1.
int32_t FindShaderUsageName(const char* name);
