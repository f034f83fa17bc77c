#include "mac/user/UserInternal.h"

#include "mac/include/GameDisplay.h"
#include "mac/include/MacShellServices.h"
#include "mac/include/Win32Threads.h"
#include "platform/PlatformDisplay.h"
#include "platform/PlatformWindow.h"

#include <atomic>
#include <list>
#include <mutex>

// A thread's queue: records in arrival order, under the queue's own lock.
struct ThreadMessageQueue {
    struct Record {
        MSG msg;
        // Came through a posting call.
        bool posted;
        // Posted by another thread, or otherwise urgent.
        bool sent;
    };

    std::recursive_mutex lock;
    std::list<Record> records;
};

namespace {

void DeleteQueue(ThreadMessageQueue* queue)
{
    delete queue;
}

// The queue of a thread object, made on first use.
ThreadMessageQueue* QueueOf(ThreadHANDLE* thread)
{
    static std::mutex slotLock;
    const std::lock_guard<std::mutex> hold(slotLock);
    if (!thread->mMessageQueue)
        thread->mMessageQueue = {new ThreadMessageQueue(), &DeleteQueue};
    return thread->mMessageQueue.get();
}

ThreadHANDLE* TargetThread(DWORD threadId)
{
    ThreadHANDLE* thread = ThreadHANDLE::Find(threadId);
    return thread ? thread : ThreadHANDLE::Main();
}

std::atomic<uint64_t (*)()> gClock{nullptr};
std::atomic<nMacUser::InputEventTranslator> gInputTranslator{nullptr};

// ---- Timers ---------------------------------------------------------------------------

struct TimerSlot {
    bool active = false;
    uint64_t due = 0;
    UINT interval = 0;
    UINT_PTR id = 0;
    TIMERPROC procedure = nullptr;
    HWND window = nullptr;
    DWORD owner = 0;
};

constexpr size_t kTimerCount = 10;

struct TimerTable {
    std::recursive_mutex lock;
    TimerSlot slots[kTimerCount];
};

TimerTable& Timers()
{
    static TimerTable* const table = new TimerTable();
    return *table;
}

// Offers the most overdue timer of the calling thread. Callers hold the
// table's lock.
bool OfferTimer(LPMSG msg, UINT flags)
{
    TimerTable& table = Timers();
    const uint64_t now = nMacUser::Now();
    TimerSlot* latest = nullptr;
    for (TimerSlot& slot : table.slots) {
        // Only strictly overdue timers count.
        if (!slot.active || now <= slot.due)
            continue;
        if (!latest || now - slot.due > now - latest->due)
            latest = &slot;
    }
    if (!latest || latest->owner != ThreadHANDLE::CurrentThreadId())
        return false;
    msg->hwnd = latest->window;
    msg->message = WM_TIMER;
    msg->wParam = latest->id;
    msg->lParam = reinterpret_cast<LPARAM>(latest->procedure);
    msg->time = static_cast<DWORD>(latest->due);
    msg->pt = POINT{0, 0};
    if (flags == PM_REMOVE)
        latest->due = now + latest->interval;
    return true;
}

// ---- Queue retrieval -------------------------------------------------------------------

bool InRange(UINT message, UINT first, UINT last)
{
    return message >= first && message <= last;
}

// WM_PAINT, WM_TIMER and WM_QUIT wait for everything else, however they
// came.
bool IsLowPriority(UINT message)
{
    return message == WM_PAINT || message == WM_TIMER || message == WM_QUIT;
}

// The first record of the passes in order: sent, posted, input, WM_PAINT,
// WM_TIMER, WM_QUIT. WM_QUIT qualifies whatever the range. Callers hold the
// queue's lock.
std::list<ThreadMessageQueue::Record>::iterator FindQualifying(ThreadMessageQueue& queue, UINT first, UINT last)
{
    auto& records = queue.records;
    // A posted WM_QUIT taken in the posted pass would end the game's loop
    // ahead of input and paint still queued.
    for (auto record = records.begin(); record != records.end(); ++record) {
        if (record->sent && !IsLowPriority(record->msg.message) && InRange(record->msg.message, first, last))
            return record;
    }
    for (auto record = records.begin(); record != records.end(); ++record) {
        if (record->posted && !IsLowPriority(record->msg.message) && InRange(record->msg.message, first, last))
            return record;
    }
    for (auto record = records.begin(); record != records.end(); ++record) {
        if (!IsLowPriority(record->msg.message) && InRange(record->msg.message, first, last))
            return record;
    }
    if (InRange(WM_PAINT, first, last)) {
        for (auto record = records.begin(); record != records.end(); ++record) {
            if (record->msg.message == WM_PAINT)
                return record;
        }
    }
    if (InRange(WM_TIMER, first, last)) {
        for (auto record = records.begin(); record != records.end(); ++record) {
            if (record->msg.message == WM_TIMER)
                return record;
        }
    }
    for (auto record = records.begin(); record != records.end(); ++record) {
        if (record->msg.message == WM_QUIT)
            return record;
    }
    return records.end();
}

// ---- The pump ------------------------------------------------------------------------------

bool IsInputEvent(nPlatform::EventKind kind)
{
    switch (kind) {
    case nPlatform::EventKind::kKeyDown:
    case nPlatform::EventKind::kKeyRepeat:
    case nPlatform::EventKind::kKeyUp:
    case nPlatform::EventKind::kMouseDown:
    case nPlatform::EventKind::kMouseUp:
    case nPlatform::EventKind::kMouseMoved:
    case nPlatform::EventKind::kMouseWheel:
    case nPlatform::EventKind::kTextInput:
        return true;
    default:
        return false;
    }
}

// An event nothing handled: input becomes a message; a request to quit the
// application closes the main window (a thread message when there is none);
// an update of a window without a handle is cleared, as nobody will paint
// it; other window events give nothing.
bool TranslateEvent(const nPlatform::Event& event, MSG* msg)
{
    if (IsInputEvent(event.kind)) {
        const nMacUser::InputEventTranslator translator = gInputTranslator.load();
        return translator && translator(event, msg);
    }
    switch (event.kind) {
    case nPlatform::EventKind::kApplicationQuit:
        PostMessage(nMacUser::MainWindow(), WM_CLOSE, 0, 0);
        return false;
    case nPlatform::EventKind::kWindowUpdate:
        if (event.window && !nMacUser::WindowOfPlatformWindow(event.window)) {
            nPlatform::BeginUpdate(event.window);
            nPlatform::EndUpdate(event.window);
        }
        return false;
    default:
        return false;
    }
}

void PumpOneEvent(UINT flags)
{
    if (!(flags & PM_NOYIELD))
        YieldToAnyThread();
    nPlatform::Event event;
    if (!nPlatform::PollEvent(&event))
        return;
    // Escape goes straight to the game, before any handler can take it.
    const bool escape = event.kind == nPlatform::EventKind::kKeyDown && event.character == 27;
    if (!escape && nPlatform::DispatchEvent(event))
        return;
    MSG msg{};
    msg.time = static_cast<DWORD>(nMacUser::Now());
    if (TranslateEvent(event, &msg))
        nMacUser::AppendMessage(msg);
}

// Where the mouse is for a posted message: relative to the game display
// while it is captured, else local to the current drawing port.
POINT MousePoint()
{
    int32_t x = 0;
    int32_t y = 0;
    nPlatform::GetGlobalMouse(&x, &y);
    const CGDirectDisplayID display = GameDisplay::GetGameDisplayID();
    if (nPlatform::IsDisplayCaptured(display)) {
        nPlatform::Bounds bounds;
        if (nPlatform::GetDisplayBounds(display, &bounds)) {
            x -= bounds.left;
            y -= bounds.top;
        }
    } else if (const nPlatform::Port* port = nPlatform::GetPort()) {
        port->GlobalToLocal(&x, &y);
    }
    return POINT{x, y};
}

} // namespace

namespace nMacUser {

uint64_t Now()
{
    uint64_t (*const clock)() = gClock.load();
    return clock ? clock() : GetTickCountMs();
}

// Declared for the tests in mac/user/tests/UserTestHooks.h.
void SetClockForTesting(uint64_t (*clock)())
{
    gClock.store(clock);
}

// Declared for the tests in mac/user/tests/UserTestHooks.h.
void KillAllTimersForTesting()
{
    TimerTable& table = Timers();
    const std::lock_guard<std::recursive_mutex> hold(table.lock);
    for (TimerSlot& slot : table.slots)
        slot = TimerSlot{};
}

void SetInputEventTranslator(InputEventTranslator translator)
{
    gInputTranslator.store(translator);
}

void QueueMessage(DWORD threadId, const MSG& msg, bool posted, bool sent)
{
    ThreadMessageQueue& queue = *QueueOf(TargetThread(threadId));
    const std::lock_guard<std::recursive_mutex> hold(queue.lock);
    if (msg.message == WM_PAINT) {
        for (ThreadMessageQueue::Record& record : queue.records) {
            if (record.msg.message == WM_PAINT && record.msg.hwnd == msg.hwnd) {
                record.msg = msg;
                return;
            }
        }
    }
    if (msg.message == WM_TIMER) {
        for (const ThreadMessageQueue::Record& record : queue.records) {
            if (record.msg.message == WM_TIMER && record.msg.hwnd == msg.hwnd && record.msg.wParam == msg.wParam)
                return;
        }
    }
    queue.records.push_back(ThreadMessageQueue::Record{msg, posted, sent});
    if (msg.message == WM_MOUSEMOVE) {
        MSG cursor = msg;
        cursor.message = WM_SETCURSOR;
        cursor.wParam = reinterpret_cast<WPARAM>(msg.hwnd);
        cursor.lParam = MAKELPARAM(HTCLIENT, 0);
        queue.records.push_back(ThreadMessageQueue::Record{cursor, false, false});
    }
}

void AppendMessage(const MSG& msg)
{
    ThreadMessageQueue& queue = *QueueOf(ThreadHANDLE::Current());
    const std::lock_guard<std::recursive_mutex> hold(queue.lock);
    queue.records.push_back(ThreadMessageQueue::Record{msg, false, false});
}

BOOL PostMessageToThread(DWORD threadId, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG msg{};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = static_cast<DWORD>(Now());
    msg.pt = MousePoint();
    ThreadHANDLE* const target = TargetThread(threadId);
    QueueMessage(target->ThreadId(), msg, true, target != ThreadHANDLE::Current());
    return 1;
}

void RemoveWindowMessages(HWND window)
{
    ThreadMessageQueue& queue = *QueueOf(ThreadHANDLE::Current());
    const std::lock_guard<std::recursive_mutex> hold(queue.lock);
    queue.records.remove_if(
        [window](const ThreadMessageQueue::Record& record) { return !window || record.msg.hwnd == window; });
}

} // namespace nMacUser

BOOL PeekMessage(LPMSG msg, HWND, UINT first, UINT last, UINT flags)
{
    PumpOneEvent(flags);
    if (!msg)
        return 0;
    const bool everything = first == 0 && last == 0;
    if (everything) {
        first = 1;
        last = 0xFFFF;
    } else if (first == 0) {
        // Message 0 never qualifies.
        first = 1;
    }
    {
        ThreadMessageQueue& queue = *QueueOf(ThreadHANDLE::Current());
        const std::lock_guard<std::recursive_mutex> hold(queue.lock);
        const auto found = FindQualifying(queue, first, last);
        if (found != queue.records.end()) {
            *msg = found->msg;
            if (flags & PM_REMOVE)
                queue.records.erase(found);
            return 1;
        }
    }
    // Timers come due whether or not anything else is queued: an idle loop
    // on an empty queue must still see them.
    if (everything || InRange(WM_TIMER, first, last)) {
        TimerTable& table = Timers();
        const std::lock_guard<std::recursive_mutex> hold(table.lock);
        if (OfferTimer(msg, flags))
            return 1;
    }
    return 0;
}

BOOL WaitMessage()
{
    MSG msg{};
    while (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    }
    return 1;
}

BOOL TranslateMessage(const MSG* msg)
{
    if (!msg)
        return 0;
    switch (msg->message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        return 1;
    default:
        return 0;
    }
}

LRESULT DispatchMessage(const MSG* msg)
{
    if (!msg)
        return 0;
    HWND_Mac* target = msg->hwnd ? static_cast<HWND_Mac*>(msg->hwnd) : nMacUser::MainWindow();
    if (!target || !nMacUser::IsLiveWindow(target))
        return 0;
    const WNDPROC procedure = reinterpret_cast<WNDPROC>(GetWindowLongA(target, GWL_WNDPROC));
    if (!procedure)
        return 0;
    return procedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A handle that is no longer live points at freed memory: it is refused
    // rather than read.
    if (!window || !nMacUser::IsLiveWindow(static_cast<HWND_Mac*>(window)))
        return 0;
    const WNDPROC procedure = reinterpret_cast<WNDPROC>(GetWindowLongA(window, GWL_WNDPROC));
    if (!procedure)
        return 0;
    return procedure(window, message, wParam, lParam);
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return nMacUser::PostMessageToThread(1, window, message, wParam, lParam);
}

void PostQuitMessage(int)
{
    nMacUser::PostMessageToThread(1, nullptr, WM_QUIT, 0, 0);
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT interval, TIMERPROC procedure)
{
    TimerTable& table = Timers();
    const std::lock_guard<std::recursive_mutex> hold(table.lock);
    if (window) {
        for (TimerSlot& slot : table.slots) {
            if (slot.active && slot.window == window && slot.id == id) {
                slot = TimerSlot{};
                break;
            }
        }
    }
    for (size_t index = 0; index < kTimerCount; ++index) {
        TimerSlot& slot = table.slots[index];
        if (slot.active)
            continue;
        slot.active = true;
        slot.interval = interval;
        slot.id = id;
        slot.procedure = procedure;
        slot.window = window;
        slot.owner = ThreadHANDLE::CurrentThreadId();
        slot.due = nMacUser::Now() + interval;
        if (window)
            return id != 0 ? id : 1;
        return index + 1;
    }
    return 0;
}

BOOL KillTimer(HWND window, UINT_PTR id)
{
    TimerTable& table = Timers();
    const std::lock_guard<std::recursive_mutex> hold(table.lock);
    if (window) {
        for (TimerSlot& slot : table.slots) {
            if (slot.active && slot.window == window && slot.id == id) {
                slot = TimerSlot{};
                return TRUE;
            }
        }
        return FALSE;
    }
    if (id < 1 || id > kTimerCount)
        return FALSE;
    TimerSlot& slot = table.slots[id - 1];
    if (!slot.active || slot.window)
        return FALSE;
    slot = TimerSlot{};
    return TRUE;
}

DWORD GetCurrentThreadId()
{
    return ThreadHANDLE::CurrentThreadId();
}
