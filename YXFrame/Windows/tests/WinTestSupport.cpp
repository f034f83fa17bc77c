#include "YXFrame/Windows/tests/WinTestSupport.h"

#include "YXFrame/Dranny/Base/JBVariant.h"
#include "YXFrame/Graphic/Draw/YXBuffer.h"
#include "mac/include/Win32User.h"

#include <algorithm>
#include <cstring>
#include <sstream>

bool cCanvasDouble::PostWindowMessage(cIYXUnknown* object)
{
    void* face = nullptr;
    if (!object || !object->QueryInterface(kIID_cIYXVariant, &face)) {
        return false;
    }
    cIYXVariant* const variant = static_cast<cIYXVariant*>(face);
    const bool words = variant->GetType() == (cIYXVariant::kTypeArray | cIYXVariant::kTypeUint64) &&
                       variant->GetCount() > 2;
    sInputEvent input = {0, 0, 0};
    if (words) {
        const uint64_t* const values = static_cast<const uint64_t*>(variant->ValVoidPtr());
        input = {static_cast<uint32_t>(values[0]), static_cast<uintptr_t>(values[1]),
                 static_cast<uintptr_t>(values[2])};
    }
    variant->Release();
    if (!words) {
        return false;
    }
    inputEvents.push_back(input);
    // The game window is the thread's main window; none exists here, so the
    // message goes to the thread's queue.
    return PostMessage(nullptr, input.code, input.flags, static_cast<LPARAM>(input.value)) != 0;
}

bool cCanvasDouble::AddNotification(cIYXMessageTarget2* target, uint32_t type)
{
    subscribers.emplace_back(target, type);
    return true;
}

bool cCanvasDouble::RemoveNotification(cIYXMessageTarget2* target, uint32_t type)
{
    const auto entry = std::find(subscribers.begin(), subscribers.end(), std::make_pair(target, type));
    if (entry == subscribers.end()) {
        return false;
    }
    subscribers.erase(entry);
    return true;
}

void cCanvasDouble::Send(cCanvasEventDouble* event)
{
    const cJBAutoRefCount<cCanvasEventDouble> held(event);
    const auto receivers = subscribers;
    for (const auto& receiver : receivers) {
        if (receiver.second == event->GetType()) {
            receiver.first->DoMessage(event);
        }
    }
}

void cCanvasDouble::SendCanvas(uint32_t kind)
{
    cCanvasEventDouble* const event = new cCanvasEventDouble(kYXCanvasMessageType);
    event->kind = kind;
    Send(event);
}

void cCanvasDouble::SendMouse(uint32_t type, int32_t x, int32_t y, uint32_t modifiers, int32_t wheel)
{
    cCanvasEventDouble* const event = new cCanvasEventDouble(kYXCanvasMouseMessageType);
    event->kind = type;
    event->x = x;
    event->y = y;
    event->modifiers = modifiers;
    event->wheel = wheel;
    Send(event);
}

void cCanvasDouble::SendKey(uint32_t type, uint32_t key, uint32_t modifiers)
{
    cCanvasEventDouble* const event = new cCanvasEventDouble(kYXCanvasKeyMessageType);
    event->kind = type;
    event->key = key;
    event->modifiers = modifiers;
    Send(event);
}

cGraphicSystemDouble::cGraphicSystemDouble()
    : cJBUnknownT(kYXGraphicSystemServiceID, 1499998), canvas(new cCanvasDouble())
{
}

void cGraphicSystemDouble::MapColor(uint32_t* out, uint8_t red, uint8_t green, uint8_t blue)
{
    *out = (static_cast<uint32_t>(red) << 16) | (static_cast<uint32_t>(green) << 8) | blue;
}

bool cGraphicSystemDouble::UnmapColor(uint32_t colour, uint8_t* red, uint8_t* green, uint8_t* blue)
{
    PixelToRGB(colour, red, green, blue);
    return true;
}

void cGraphicSystemDouble::PixelToRGB(uint32_t pixel, uint8_t* red, uint8_t* green, uint8_t* blue)
{
    *red = static_cast<uint8_t>(pixel >> 16);
    *green = static_cast<uint8_t>(pixel >> 8);
    *blue = static_cast<uint8_t>(pixel);
}

bool cGraphicSystemDouble::CreateBuffer(cIYXBuffer** out)
{
    if (!makeBuffers || !out) {
        return false;
    }
    *out = new cYXBuffer();
    (*out)->AddRef();
    return true;
}

bool cGraphicSystemDouble::ShowCursor(bool show)
{
    cursorShows.push_back(show);
    return true;
}

void DrainPlatformQueue()
{
    MSG message{};
    int taken = 0;
    while (taken < 10000 && PeekMessage(&message, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD)) {
        ++taken;
    }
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

cWinFrameworkScope::cWinFrameworkScope(cYXWinMgrBase* windowManager, bool startRegistry)
    : server(new cYXMessageServer()), graphicSystem(new cGraphicSystemDouble()), manager(windowManager),
      registryStarted(startRegistry)
{
    DrainPlatformQueue();
    YXSetFrameWork(&frameWork);
    if (registryStarted) {
        frameWork.GetCOM()->Init();
    }
    frameWork.AddSystemService(server);
    frameWork.AddSystemService(graphicSystem);
    if (manager) {
        frameWork.AddSystemService(manager);
    }
}

cWinFrameworkScope::~cWinFrameworkScope()
{
    if (manager) {
        frameWork.RemoveSystemService(manager);
    }
    frameWork.RemoveSystemService(graphicSystem);
    frameWork.RemoveSystemService(server);
    if (registryStarted) {
        frameWork.GetCOM()->Shutdown();
    }
    YXSetFrameWork(nullptr);
    DrainPlatformQueue();
}

uint32_t cFixedFontDouble::CountLines(const void*, uint32_t length, uint32_t width)
{
    const uint32_t perLine = std::max<uint32_t>(width / kCharWidth, 1);
    return std::max<uint32_t>((length + perLine - 1) / perLine, 1);
}

void cFixedFontDouble::CalcTextRect(const void* text, uint32_t length, sYXRect& rect, bool, bool)
{
    const uint32_t width = static_cast<uint32_t>(std::max(rect.right - rect.left, 0));
    const uint32_t lines = CountLines(text, length, width);
    const int32_t perLine = std::max<int32_t>(static_cast<int32_t>(width) / kCharWidth, 1);
    const int32_t used = lines > 1 ? perLine * kCharWidth : static_cast<int32_t>(length) * kCharWidth;
    rect.right = rect.left + used;
    rect.bottom = rect.top + static_cast<int32_t>(lines) * kLineHeight;
}

int32_t cFixedFontDouble::GetTextExtent(const void*, uint32_t length, sYXRect* out)
{
    const int32_t width = static_cast<int32_t>(length) * kCharWidth;
    if (out) {
        *out = {0, 0, width, kLineHeight};
    }
    return width;
}

int32_t cFixedFontDouble::GetTextWidth(const void*, uint32_t length)
{
    return static_cast<int32_t>(length) * kCharWidth;
}

bool cFixedFontDouble::DrawText(cIYXBuffer*, int32_t x, int32_t y, const void*, uint32_t, uint32_t colour, uint32_t,
                                const sYXRect*, sYXPoint*)
{
    std::ostringstream text;
    text << x << " " << y << " " << std::hex << colour;
    draws.push_back(text.str());
    return true;
}

bool cFixedFontDouble::DrawTextRect(cIYXBuffer*, const sYXRect& rect, const void*, uint32_t, int32_t alignment,
                                    uint32_t colour, uint32_t, const sYXRect*, sYXPoint*)
{
    std::ostringstream text;
    text << "rect " << rect.left << " " << rect.top << " " << rect.right << " " << rect.bottom << " " << alignment
         << " " << std::hex << colour;
    draws.push_back(text.str());
    return true;
}

namespace {

class cSoundEventDouble : public cJBUnknownT<cJBCountPlain, cISoundEventDouble> {
public:
    explicit cSoundEventDouble(uint32_t soundId) : mSoundId(soundId) {}
    uint32_t GetSoundId() override { return mSoundId; }

private:
    uint32_t mSoundId;
};

} // namespace

cSoundSystemDouble::cSoundSystemDouble() : cJBUnknownT(kServiceID_cYXSndSys, 1300000) {}

bool cSoundSystemDouble::CreateEvent(uint32_t command, uint32_t iid, void** out, uint32_t data1, uint32_t, uint32_t,
                                     uint32_t)
{
    if (command != kYXSndCommandPlay || iid != kIID_cISoundEventDouble || !out) {
        return false;
    }
    cISoundEventDouble* const event = new cSoundEventDouble(data1);
    event->AddRef();
    *out = event;
    return true;
}

void cSoundSystemDouble::PostEvent(cIYXUnknown* event)
{
    void* face = nullptr;
    if (event && event->QueryInterface(kIID_cISoundEventDouble, &face)) {
        posted.push_back(static_cast<cISoundEventDouble*>(face)->GetSoundId());
        static_cast<cISoundEventDouble*>(face)->Release();
    }
}

void ClearBufferPixels(cIYXBuffer* buffer)
{
    if (!buffer->Lock(0x8001)) {
        return;
    }
    auto* const bits = static_cast<uint8_t*>(buffer->GetBits());
    for (int32_t row = 0; row < buffer->GetHeight(); ++row) {
        std::memset(bits + static_cast<ptrdiff_t>(row) * buffer->GetPitch(), 0,
                    static_cast<size_t>(buffer->GetWidth()) * 4);
    }
    buffer->Unlock(0x8001);
}
