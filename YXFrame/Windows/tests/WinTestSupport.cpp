#include "YXFrame/Windows/tests/WinTestSupport.h"

#include <sstream>

bool cTestWinMgr::SetMainWin(cIYXWin* window)
{
    if (IsInitialized() && GetCaptureWin()) {
        ReleaseCaptureWin(GetCaptureWin());
    }
    StoreMainWin(window);
    if (window) {
        window->Init();
        SetFocusWin(window);
    }
    return true;
}

bool cTestWinMgr::SendInputEvent(uint32_t type, uintptr_t a, uintptr_t b)
{
    inputEvents.push_back({type, a, b});
    if (type == kWinMsgEndModal) {
        loopInput.push_back(sLoopEvent::End(YXWinParamPointer<cIYXWin>(a), static_cast<uint32_t>(b)));
    }
    return true;
}

uint32_t cTestWinMgr::RunModalLoop(cIYXWin* window, cIYXFrameWork*, uint32_t failResult, uint32_t quitResult)
{
    while (!loopInput.empty()) {
        sLoopEvent event = loopInput.front();
        loopInput.pop_front();
        switch (event.kind) {
        case sLoopEvent::kAction:
            event.action();
            break;
        case sLoopEvent::kQuit:
            loopInput.push_front(event);
            return quitResult;
        case sLoopEvent::kEnd:
            if (event.window == window) {
                return event.result;
            }
            SetModalResult(event.window, event.result);
            break;
        }
    }
    return failResult;
}

cTraceWin::cTraceWin(cIYXWinMgr* manager, std::string windowName, std::vector<std::string>* traceOut)
    : cYXWin(manager, manager ? manager->GetKeyboard() : nullptr), name(std::move(windowName)), trace(traceOut)
{
}

cTraceWin::~cTraceWin()
{
    if (destroyed) {
        *destroyed = true;
    }
}

std::string cTraceWin::NameOf(cIYXWin* window)
{
    if (!window) {
        return "null";
    }
    const cTraceWin* const traced = dynamic_cast<cTraceWin*>(window);
    return traced ? traced->name : "?";
}

bool cTraceWin::Record(uint32_t type, const std::string& text)
{
    if (trace) {
        trace->push_back(name + " " + text);
    }
    return consume.count(type) != 0;
}

bool cTraceWin::DoMessage(cYXMessage* message)
{
    if (onMessage) {
        onMessage(message);
    }
    if (message && swallow.count(message->type) != 0) {
        return Record(message->type, "swallow " + std::to_string(message->type)) || true;
    }
    return cYXWin::DoMessage(message);
}

bool cTraceWin::UpdateCursor()
{
    Record(0, "Cursor");
    return false;
}

namespace {

std::string TraceArgs(int64_t first, int64_t second, int64_t third)
{
    std::ostringstream text;
    text << first << " " << second << " " << std::hex << "0x" << third;
    return text.str();
}

} // namespace

bool cTraceWin::OnChar(int8_t character)
{
    return Record(kWinMsgChar, "Char " + std::to_string(character));
}

bool cTraceWin::OnKeyDown(uint32_t key, uint32_t modifiers)
{
    return Record(kWinMsgKeyDown, "KeyDown " + std::to_string(key) + " " + std::to_string(modifiers));
}

bool cTraceWin::OnKeyUp(uint32_t key, uint32_t modifiers)
{
    return Record(kWinMsgKeyUp, "KeyUp " + std::to_string(key) + " " + std::to_string(modifiers));
}

bool cTraceWin::OnGotFocus(cIYXWin* previous)
{
    return Record(kWinMsgGotFocus, "GotFocus " + NameOf(previous));
}

bool cTraceWin::OnLostFocus(cIYXWin* next)
{
    return Record(kWinMsgLostFocus, "LostFocus " + NameOf(next));
}

bool cTraceWin::OnLButtonDown(int32_t x, int32_t y, uint32_t modifiers)
{
    return Record(kWinMsgLButtonDown, "LDown " + TraceArgs(x, y, modifiers));
}

bool cTraceWin::OnRButtonDown(int32_t x, int32_t y, uint32_t modifiers)
{
    return Record(kWinMsgRButtonDown, "RDown " + TraceArgs(x, y, modifiers));
}

bool cTraceWin::OnLButtonUp(int32_t x, int32_t y, uint32_t modifiers)
{
    return Record(kWinMsgLButtonUp, "LUp " + TraceArgs(x, y, modifiers));
}

bool cTraceWin::OnMouseMove(int32_t x, int32_t y, uint32_t modifiers)
{
    return Record(kWinMsgMouseMove, "Move " + TraceArgs(x, y, modifiers));
}

bool cTraceWin::OnMouseWheel(int32_t x, int32_t y, uint32_t modifiers, int32_t delta)
{
    return Record(kWinMsgMouseWheel, "Wheel " + TraceArgs(x, y, modifiers) + " " + std::to_string(delta));
}

bool cTraceWin::OnCaptureChanged(cIYXWin* previous, cIYXWin* next)
{
    return Record(kWinMsgCaptureChanged, "Capture " + NameOf(previous) + " " + NameOf(next));
}

bool cTraceWin::OnMouseEnter(cIYXWin* previous)
{
    return Record(kWinMsgMouseEnter, "Enter " + NameOf(previous));
}

bool cTraceWin::OnMouseLeave(cIYXWin* next)
{
    return Record(kWinMsgMouseLeave, "Leave " + NameOf(next));
}

bool cTraceWin::OnTick(uint32_t milliseconds)
{
    return Record(kWinMsgTick, "Tick " + std::to_string(milliseconds));
}

bool cTraceWin::OnCommand(uint32_t code, uint32_t senderId)
{
    return Record(kWinMsgCommand, "Command " + std::to_string(code) + " " + std::to_string(senderId));
}

cWinFrameworkScope::cWinFrameworkScope(cYXWinMgrBase* windowManager)
    : server(new cYXMessageServer()), manager(windowManager)
{
    YXSetFrameWork(&frameWork);
    frameWork.AddSystemService(server);
    if (manager) {
        frameWork.AddSystemService(manager);
    }
}

cWinFrameworkScope::~cWinFrameworkScope()
{
    if (manager) {
        frameWork.RemoveSystemService(manager);
    }
    frameWork.RemoveSystemService(server);
    YXSetFrameWork(nullptr);
}
