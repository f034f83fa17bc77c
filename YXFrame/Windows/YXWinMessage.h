#pragma once

// The window message: the record every event that reaches a framework window
// travels in, its types, the modifier bits, and how integers are packed into
// and read back from its parameters.
//
// Names used for the same things elsewhere (the owning definition's name is
// the one the code uses):
//
//   cYXWinMessage           the older message server's cYXMessage itself
//   FilterMessage           cIYXWinMessageFilter::FilterWinMessage
//   RunTick                 cIYXFrameWork::OnIdle (one framework pass)
//
// A parameter holds an integer or a pointer, as the type says. Pointers
// travel whole. Integers travel as their 32-bit value and are read back from
// the low 32 bits of the parameter: mouse x and y are the signed low 16 bits
// of a and b; c holds the modifier bits in its upper 16 bits and the signed
// wheel delta in its lower 16 bits. No form of the record goes to disk or
// wire, and nothing may assume its size.

#include "YXFrame/Dranny/Messaging/YXOldMessageServer.h"

#include <cstdint>

typedef cYXMessage cYXWinMessage;

enum : uint32_t {
    kWinMsgDestroyWin = 1,
    kWinMsgCommand = 3,
    kWinMsgChar = 4,
    kWinMsgKeyDown = 5,
    kWinMsgKeyUp = 6,
    kWinMsgLButtonDown = 7,
    kWinMsgRButtonDown = 8,
    kWinMsgMButtonDown = 9,
    kWinMsgLButtonUp = 10,
    kWinMsgRButtonUp = 11,
    kWinMsgMButtonUp = 12,
    kWinMsgMouseMove = 13,
    kWinMsgMouseWheel = 14,
    kWinMsgEndModal = 15,
    kWinMsgLostFocus = 16,
    kWinMsgGotFocus = 17,
    kWinMsgCaptureChanged = 18,
    kWinMsgMouseEnter = 19,
    kWinMsgMouseLeave = 20,
    kWinMsgPaint = 22,
    kWinMsgKeyPreview = 26,
    kWinMsgKeyUnhandled = 27,
    kWinMsgTick = 28,
    kWinMsgActivateApp = 0x4348b111,
};

// Modifier bits, the same in mouse messages (upper half of c) and key
// messages (b).
enum : uint32_t {
    kWinModShift = 0x01,
    kWinModControl = 0x02,
    kWinModAlt = 0x04,
    kWinModLeftButton = 0x10,
    kWinModRightButton = 0x20,
    kWinModMiddleButton = 0x40,
};

// The 32-bit value a parameter carries.
inline uint32_t YXWinParam32(uintptr_t parameter)
{
    return static_cast<uint32_t>(parameter);
}

// A signed 32-bit integer as a parameter.
inline uintptr_t YXWinParamFromInt(int32_t value)
{
    return static_cast<uintptr_t>(static_cast<uint32_t>(value));
}

// The signed low 16 bits of a parameter: a mouse coordinate.
inline int32_t YXWinParamLow16(uintptr_t parameter)
{
    return static_cast<int16_t>(static_cast<uint16_t>(parameter & 0xffff));
}

// The unsigned upper half of a parameter's 32-bit value: the modifier bits
// of a mouse message's c.
inline uint32_t YXWinParamHigh16(uintptr_t parameter)
{
    return YXWinParam32(parameter) >> 16;
}

// c of a mouse message: modifiers << 16 | (wheel delta & 0xffff).
inline uintptr_t YXWinPackMouseFlags(uint32_t modifiers, int32_t wheelDelta)
{
    return static_cast<uintptr_t>((modifiers << 16) | (static_cast<uint32_t>(wheelDelta) & 0xffff));
}

// The record's pointer parameter as a pointer, and back.
template <class T>
T* YXWinParamPointer(uintptr_t parameter)
{
    return reinterpret_cast<T*>(parameter);
}

template <class T>
uintptr_t YXWinPointerParam(T* pointer)
{
    return reinterpret_cast<uintptr_t>(pointer);
}
