#pragma once

// The request a control sends, by address, with the show-tool-tip message
// (0x22c010d0) on the older message server. It lives on the sender's stack
// for the duration of the send; the tool-tip manager writes the id of the
// tip it shows into tipId.

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Graphic/Draw/YXDrawTypes.h"

#include <cstdint>

constexpr uint32_t kYXMessageShowToolTip = 0x22c010d0;
constexpr uint32_t kYXMessageHideToolTip = 0x22c010d8;

// Tip flags: show at once, stay shown, anchor at a point.
constexpr uint32_t kYXToolTipShowAtOnce = 0x1;
constexpr uint32_t kYXToolTipStayShown = 0x2;
constexpr uint32_t kYXToolTipAtPoint = 0x10000;

struct sYXToolTipRequest {
    uint32_t kind = 1;
    uint32_t flags = 0;
    // Not counted: the sender keeps the text alive during the send.
    cIYXString* text = nullptr;
    // Screen coordinates.
    sYXRect anchor = {0, 0, 0, 0};
    // Text, background and border, 0x00RRGGBB.
    uint32_t colours[3] = {0, 0, 0};
    uint32_t tipId = 0;
};
