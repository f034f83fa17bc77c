#pragma once

// cYXWinDragAndDropManager: lets the user drag a window, or a picture of
// it, onto another window. Windows registered as drag sources get the
// manager as a window procedure: a left press arms a drag, a move of more
// than 3 pixels starts it. While it runs the manager's own window shows the
// picture under the pointer and holds the mouse capture; the windows under
// the pointer are told when the drag enters, moves over and leaves them,
// and releasing the button drops.

#include "YXFrame/Dranny/Base/JBVariant.h"
#include "YXFrame/Dranny/Base/YXSystemService.h"
#include "YXFrame/Windows/YXWin.h"

#include <vector>

constexpr uint32_t kIID_cIYXWinDragAndDropManager = 0x4c0874d7;
constexpr uint32_t kServiceID_cYXWinDragAndDropManager = 0x0c0874c6;
constexpr int32_t kServicePriority_cYXWinDragAndDropManager = 1249999;
constexpr uint32_t kCLSID_cYXWinDragAndDropManager = 0xac0874d8;

// The kind of the drags this manager starts, and the buttons that drag.
constexpr uint32_t kYXDragKindWindow = 0xcc0cae33;
constexpr uint32_t kYXDragButtonLeft = 0xac0c7f4a;
constexpr uint32_t kYXDragButtonRight = 0x0c0c7f51;

// Notifications {type, address of the drag record, pointer x, pointer y}.
constexpr uint32_t kWinMsgDragStarted = 0xac0fe76d;
constexpr uint32_t kWinMsgDragEntered = 0xac085f43;
constexpr uint32_t kWinMsgDragMoved = 0xac085f47;
constexpr uint32_t kWinMsgDragLeft = 0x6c085f45;
constexpr uint32_t kWinMsgDragDropped = 0x8c085f48;
constexpr uint32_t kWinMsgDragCancelled = 0x8c0a1fcc;

// One drag: what is dragged, from where, over what, and its pictures.
struct cYXWinDragInfo {
    // 0 = no drag.
    uint32_t kind = 0;
    cJBVariant data;
    cJBAutoRefCount<cIYXWin> source;
    // Where the source was pressed, in the source's coordinates.
    int32_t grabX = 0;
    int32_t grabY = 0;
    cJBAutoRefCount<cIYXWin> target;
    // The last pointer position, screen coordinates.
    int32_t pointerX = 0;
    int32_t pointerY = 0;
    cJBAutoRefCount<cIYXBuffer> image1;
    cJBAutoRefCount<cIYXBuffer> image2;
    // 1 shows image 2, anything else image 1.
    uint32_t imageIndex = 0;
    // Armed but not yet started.
    bool pending = false;
    uint32_t button = 0;

    // Back to no drag, with source, target and pictures released.
    void Clear();
};

class cIYXWinDragAndDropManager : public cIYXUnknown {
public:
    virtual bool Init() = 0;
    virtual bool Shutdown() = 0;
    virtual bool StartDrag(const cYXWinDragInfo* record, bool pending) = 0;
    virtual bool CancelDrag() = 0;
    virtual bool Drop() = 0;
    virtual bool IsDragging() = 0;
    virtual cYXWinDragInfo* GetDragInfo() = 0;
    virtual bool CopyDragInfo(cYXWinDragInfo* out) = 0;
    virtual bool MakeDragInfo(cYXWinDragInfo* out, uint32_t kind, const cIYXVariant* data, cIYXWin* source,
                              uint32_t button, int32_t grabX, int32_t grabY, cIYXBuffer* image1,
                              cIYXBuffer* image2) = 0;
    virtual bool RegisterDragSource(cIYXWin* window, bool on) = 0;
    // root null means the main window.
    virtual bool RegisterDragSourceByID(uint32_t id, cIYXWin* root, bool on) = 0;

protected:
    ~cIYXWinDragAndDropManager() = default;
};

JB_INTERFACE_ID(cIYXWinDragAndDropManager);

class cYXWinDragAndDropManager;

// The manager's window: it shows the picture while a drag runs and hands
// the input it captures to the manager.
class cYXWinDragWin : public cYXWin {
public:
    explicit cYXWinDragWin(cYXWinDragAndDropManager* manager);
    // The manager is going: nothing is handed on any more.
    void Detach() { mManager = nullptr; }

    bool Draw() override;
    bool OnMouseMove(int32_t x, int32_t y, uint32_t modifiers) override;
    bool OnLButtonDown(int32_t x, int32_t y, uint32_t modifiers) override;
    bool OnRButtonDown(int32_t x, int32_t y, uint32_t modifiers) override;
    bool OnLButtonUp(int32_t x, int32_t y, uint32_t modifiers) override;
    bool OnRButtonUp(int32_t x, int32_t y, uint32_t modifiers) override;
    bool OnKeyDown(uint32_t key, uint32_t modifiers) override;
    bool OnCaptureChanged(cIYXWin* previous, cIYXWin* next) override;
    bool OnMouseWheel(int32_t x, int32_t y, uint32_t modifiers, int32_t delta) override;

private:
    cYXWinDragAndDropManager* mManager;
};

class cYXWinDragAndDropManager
    : public cJBUnknownT<cJBCountOf<cJBSystemService>, cIYXWinDragAndDropManager, cIYXWinProc, cIYXWinMessageFilter> {
public:
    cYXWinDragAndDropManager();
    ~cYXWinDragAndDropManager() override;

    // Also answers the window interface with the manager's window.
    bool QueryInterface(uint32_t iid, void** out) override;

    bool Init() override;
    bool Shutdown() override;
    bool StartDrag(const cYXWinDragInfo* record, bool pending) override;
    bool CancelDrag() override;
    bool Drop() override;
    bool IsDragging() override;
    cYXWinDragInfo* GetDragInfo() override;
    bool CopyDragInfo(cYXWinDragInfo* out) override;
    bool MakeDragInfo(cYXWinDragInfo* out, uint32_t kind, const cIYXVariant* data, cIYXWin* source, uint32_t button,
                      int32_t grabX, int32_t grabY, cIYXBuffer* image1, cIYXBuffer* image2) override;
    bool RegisterDragSource(cIYXWin* window, bool on) override;
    bool RegisterDragSourceByID(uint32_t id, cIYXWin* root, bool on) override;

    // The filter on the source windows; false lets the message go on.
    bool DoWinProcMessage(cIYXWin* window, cYXWinMessage* message) override;
    bool FilterWinMessage(cIYXWin* window, cYXWinMessage* message) override;

    cYXWinDragWin* GetDragWin() { return mDragWin; }

    // The drag window's input while it holds the capture.
    bool OnDragWinMouseMove(int32_t x, int32_t y);
    bool OnDragWinButtonDown();
    bool OnDragWinButtonUp(uint32_t button);
    bool OnDragWinKeyDown(uint32_t key);
    bool OnDragWinCaptureChanged(cIYXWin* next);
    bool OnDragWinDraw();

private:
    bool IsSource(cIYXWin* window);
    // Sends {type, record, pointer} to window's DoMessage when the window
    // manager knows it.
    void NotifyWin(cIYXWin* window, uint32_t type);
    // To the given target, then to the source.
    void Notify(uint32_t type, cIYXWin* target);
    void ShowDragWin();
    void MakeMissingImages();
    cIYXWin* FindTargetBelow(cIYXWin* parent, int32_t x, int32_t y);
    cIYXWin* FindTarget(int32_t x, int32_t y);
    bool StartPendingDrag(cIYXWin* window, cYXWinMessage* message);

    bool mInitialized = false;
    bool mSavedSourcePBuff = false;
    cYXWinDragInfo* mDrag = nullptr;
    std::vector<cJBAutoRefCount<cIYXWin>> mSources;
    cJBAutoRefCount<cYXWinDragWin> mDragWin;
};
