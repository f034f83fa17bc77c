#pragma once

// cYXWin: the node of the framework's window tree and the base class of every
// window and control. A window has a rectangle in its parent, flag bits, an
// id, a caption, an ordered list of children (front to back), an owner,
// attached window procedures and objects, a key accelerator table and, with
// the drawing code, its own pixel buffer.
//
// The child list is shared between the window and the walks over it: every
// walk takes it with LockChildList and ends with UnlockChildList, and every
// change first asks for a writable list, which is a copy while a walk is
// under way. A walk therefore always finishes on the list it started with.
//
// Counting: a window starts at 0; the last Release raises the count by one
// before deleting, so references taken and dropped while the window is being
// destroyed cannot delete it a second time.

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Graphic/Draw/YXDrawInterfaces.h"
#include "YXFrame/Windows/YXWinInterfaces.h"

#include <cstdint>
#include <list>
#include <map>
#include <vector>

class cYXWinDrawRequest;

// Attachment keys of the fade state: the start alpha, the start time in
// milliseconds and the signed duration; the last marks a fading copy.
constexpr uint32_t kYXWinFadeAlphaKey = 0xe6e998fb;
constexpr uint32_t kYXWinFadeStartKey = 0xe6e998fc;
constexpr uint32_t kYXWinFadeDurationKey = 0xe6e998fd;
constexpr uint32_t kYXWinFadeCopyKey = 0xe6e998fe;

// The millisecond clock the fades read. Null restores the process clock.
typedef uint32_t (*tYXWinFadeClock)();
void YXWinSetFadeClock(tYXWinFadeClock clock);
uint32_t YXWinFadeNow();

// The children of a window, front first, each holding one reference, and the
// number of walks under way over this list.
struct sYXWinChildList {
    std::list<cIYXWin*> children;
    uint32_t iterationCount = 0;
};

class cYXWin : public cJBUnknownT<cJBCountPlain, cJBFace<cIYXWin, kIID_cIYXUnknown, kIID_cIYXWin, kIID_cIYXMessageTarget>> {
public:
    static constexpr uint32_t kInitialFlags = winflag_visible | winflag_enabled | winflag_moveable |
                                              winflag_sortable | winflag_acceptfocus;

    // Fetches the window manager service and registers with it.
    cYXWin();
    // Registers with the given manager when it is not null.
    cYXWin(cIYXWinMgr* manager, cIYXKeyboard* keyboard);
    cYXWin(const cYXWin&) = delete;
    cYXWin& operator=(const cYXWin&) = delete;
    ~cYXWin() override;

    // ---- Message entry -------------------------------------------------------
    bool DoMessage(cYXMessage* message) override;

    // ---- Life cycle and tree -------------------------------------------------
    bool Init() override;
    bool Shutdown() override;
    cIYXWinMgr* GetWinMgr() override;
    bool SetWinMgr(cIYXWinMgr* manager) override;
    cIYXKeyboard* GetKeyboard() override;
    bool SetKeyboard(cIYXKeyboard* keyboard) override;
    cIYXWin* GetMainWin() override;
    cIYXWin* GetParentWin() override;
    bool SetParentWin(cIYXWin* parent) override;
    uint32_t GetChildCount() override;
    uint32_t GetChildCountByID(uint32_t id) override;
    uint32_t GetChildCountByFilter(cIYXWinFilter* filter) override;
    uint32_t GetDescendantCount() override;
    uint32_t GetDescendantCountByID(uint32_t id) override;
    uint32_t GetDescendantCountByFilter(cIYXWinFilter* filter) override;
    bool AddChild(cIYXWin* child) override;
    bool RemoveChild(cIYXWin* child) override;
    bool DestroyWin(cIYXWin* window) override;
    bool DestroyChild(cIYXWin* child) override;
    bool DestroyAllChildren() override;
    bool IsChild(cIYXWin* window) override;
    bool HasChildWithID(uint32_t id) override;
    bool IsDescendantOf(cIYXWin* window) override;
    bool IsAncestorOf(cIYXWin* window) override;
    bool BringToFront() override;
    bool SendToBack() override;
    bool BringChildToFront(cIYXWin* child) override;
    bool BringChildToFrontByID(uint32_t id) override;
    bool SendChildToBack(cIYXWin* child) override;
    bool MoveChildForward(cIYXWin* child) override;
    bool MoveChildBackward(cIYXWin* child) override;
    bool MoveRelativeTo(cIYXWin* other, bool before) override;
    bool MoveChildRelativeTo(cIYXWin* child, cIYXWin* other, bool before) override;
    bool EnumChildren(uint32_t iid, tYXEnumChildrenCallback callback, void* context) override;
    cIYXWin* GetChildByID(uint32_t id) override;
    cIYXWin* GetDescendantByID(uint32_t id) override;
    cIYXWin* GetChildByFilter(cIYXWinFilter* filter) override;
    cIYXWin* GetDescendantByFilter(cIYXWinFilter* filter) override;
    bool GetChildAsByID(uint32_t id, uint32_t iid, void** out) override;
    bool GetChildAsByFilter(cIYXWinFilter* filter, uint32_t iid, void** out) override;
    bool GetDescendantAsByID(uint32_t id, uint32_t iid, void** out) override;
    bool GetDescendantAsByFilter(cIYXWinFilter* filter, uint32_t iid, void** out) override;

    // ---- Geometry ------------------------------------------------------------
    cIYXWin* GetWinAtPoint(int32_t x, int32_t y) override;
    cIYXWin* GetChildAtPoint(int32_t x, int32_t y) override;
    cIYXWin* GetMouseChildAtPoint(int32_t x, int32_t y) override;
    int32_t GetW() override;
    int32_t GetH() override;
    int32_t GetL() override;
    int32_t GetT() override;
    int32_t GetR() override;
    int32_t GetB() override;
    const sYXRect* GetArea() override;
    void GetAreaRect(sYXRect* out) override;
    const sYXRect* GetRelativeArea() override;
    const sYXRect* GetScreenArea() override;
    void GetScreenAreaRect(sYXRect* out) override;
    bool SetW(int32_t width) override;
    bool SetH(int32_t height) override;
    bool SetSize(int32_t width, int32_t height) override;
    bool SetArea(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    bool SetAreaRect(const sYXRect& rect) override;
    bool SetRelativeArea(const sYXRect& rect) override;
    bool MoveTo(int32_t x, int32_t y) override;
    bool OffsetBy(int32_t dx, int32_t dy) override;
    bool FitRectInside(sYXRect* rect, int32_t margin) override;
    bool UpdateRelativeArea() override;
    bool AlignWith(cIYXWin* other, uint32_t bits, int32_t dx, int32_t dy) override;
    bool IsAlignedWith(cIYXWin* other, uint32_t bits) override;
    uint32_t GetAlignmentWith(cIYXWin* other) override;
    bool FitToChildren(bool recursive, bool allowShrink) override;
    bool ScreenToLocal(int32_t* x, int32_t* y) override;
    bool LocalToScreen(int32_t* x, int32_t* y) override;
    bool LocalToWin(cIYXWin* other, int32_t* x, int32_t* y) override;
    bool ContainsScreenPoint(int32_t x, int32_t y) override;

    // ---- Identity, flags, caption, hot key -----------------------------------
    uint32_t GetID() override;
    void SetID(uint32_t id) override;
    uint32_t GetSerial() override;
    bool SetSerial(uint32_t serial) override;
    bool IsFlagSet(uint32_t mask) override;
    uint32_t SetFlag(uint32_t mask, bool on) override;
    uint32_t Show(bool on) override;
    uint32_t Hide() override;
    bool IsVisible() override;
    bool IsShownInTree() override;
    bool IsEnabled() override;
    cJBString* GetCaption() override;
    void SetCaption(const char* text) override;
    uint32_t GetHotKey() override;
    void SetHotKey(uint32_t hotKey) override;
    bool IsHotKey(uint32_t key, uint32_t modifiers) override;
    uint32_t MakeHotKey(uint32_t key, uint32_t modifiers) override;
    cIYXWin* GetChildByHotKey(uint32_t key, uint32_t modifiers) override;

    bool DoMouseMessage(cYXWinMessage* message) override;

    // Applies the window's cursor through the cursor manager; a window
    // without one takes the manager's arrow.
    bool UpdateCursor() override;
    void SetCursor(cIYXCursor* cursor, bool applyNow) override;
    cIYXCursor* GetCursor() const { return mCursor; }

    void SetOwnerWin(cIYXWin* owner) override;
    cIYXWin* GetOwnerWin() override;

    // ---- Drawing ---------------------------------------------------------------
    // Paints the window's own content with its draw context; the base class
    // draws nothing.
    bool Draw() override;
    // One frame of the window and its subtree.
    bool DrawNow() override;
    // The three steps of a frame: the subtree into its surfaces, the own
    // buffer into the parent's surface, then the delayed windows collected.
    virtual bool DrawAll(cYXWinDrawRequest* request);
    virtual bool DrawTree(cYXWinDrawRequest* request);
    virtual bool BlitToParent(cYXWinDrawRequest* request);

    cIYXBuffer* GetPBuffer() override;
    cIYXBuffer* GetDrawSurface() override;
    cIYXDrawContext* GetDrawContext() override;
    bool CreatePBuffer(int32_t width, int32_t height) override;
    const sYXRect* GetDrawArea() override;
    const sYXRect* GetSurfaceRect() override;
    void SetFillColor(const uint32_t* colour) override;
    void SetFillColorValue(uint32_t colour) override;
    bool GetFillColor(uint32_t* out) override;
    uint32_t GetFillColorValue() override;
    uint32_t GetFillColorARGB() override;
    void SetFillColorRGB(uint8_t red, uint8_t green, uint8_t blue) override;
    void GetFillColorRGB(uint8_t* red, uint8_t* green, uint8_t* blue) override;
    uint32_t GetFillColorPixel() override;
    void SetFillColorPixel(uint32_t pixel) override;
    uint32_t RGBToPixel(uint8_t red, uint8_t green, uint8_t blue) override;
    uint32_t ColorToPixel(uint32_t colour) override;
    uint32_t PixelToColor(uint32_t pixel) override;
    void SetTransparentColor(uint32_t colour) override;
    void GetTransparentColor(uint32_t* out) override;
    void SetFadeTimes(int32_t fadeIn, int32_t fadeOut) override;
    void GetFadeTimes(int32_t* fadeIn, int32_t* fadeOut) override;
    bool IsFading() override;
    // Moves the fade on to the current time and tints the buffer with it.
    void StepFade();

    void UpdateScreenArea() override;

    void InvalidateSelf() override;
    void Invalidate() override;

    bool UpdateDrawTarget() override;
    bool UpdateDrawTargetTree() override;
    bool UpdateDrawArea() override;
    bool UpdateDrawAreaTree() override;
    const sYXRect* GetClientArea() override;
    bool SetPBuffer(bool on) override;

    // ---- Attachments and procedures ------------------------------------------
    bool GetAttachment(uint32_t key, cIYXUnknown** out) override;
    bool SetAttachment(uint32_t key, cIYXUnknown* object) override;
    bool EnumAttachments(tYXEnumAttachmentsCallback callback, void* context) override;
    bool AddWinProc(cIYXWinProc* procedure) override;
    bool RemoveWinProc(cIYXWinProc* procedure) override;

    bool SetSizePoint(int32_t width, int32_t height) override;
    bool CenterInRect(const sYXRect* rect) override;
    bool CenterIn(const sYXRect& rect) override;
    bool ContainsLocalPoint(int32_t x, int32_t y) override;
    bool ContainsParentPoint(int32_t x, int32_t y) override;

    bool IsDirty() override;

    cIYXWinKeyAccelerator* GetKeyAccelerator() override;
    void SetKeyAccelerator(cIYXWinKeyAccelerator* table) override;

    // ---- Messages ------------------------------------------------------------
    bool DoKeyAccelerator(cYXWinMessage* message) override;
    bool DoWinProcs(cYXWinMessage* message) override;
    bool DispatchMessage(cYXWinMessage* message) override;
    bool OnChar(int8_t character) override;
    bool OnKeyDown(uint32_t key, uint32_t modifiers) override;
    bool OnKeyUp(uint32_t key, uint32_t modifiers) override;
    bool OnGotFocus(cIYXWin* previous) override;
    bool OnLostFocus(cIYXWin* next) override;
    bool OnLButtonDown(int32_t x, int32_t y, uint32_t modifiers) override;
    bool OnRButtonDown(int32_t x, int32_t y, uint32_t modifiers) override;
    bool OnLButtonUp(int32_t x, int32_t y, uint32_t modifiers) override;
    bool OnRButtonUp(int32_t x, int32_t y, uint32_t modifiers) override;
    bool OnMouseMove(int32_t x, int32_t y, uint32_t modifiers) override;
    bool OnMouseWheel(int32_t x, int32_t y, uint32_t modifiers, int32_t delta) override;
    bool OnCaptureChanged(cIYXWin* previous, cIYXWin* next) override;
    bool OnMouseEnter(cIYXWin* previous) override;
    bool OnMouseLeave(cIYXWin* next) override;
    bool OnTick(uint32_t milliseconds) override;
    bool OnCommand(uint32_t code, uint32_t senderId) override;
    bool SendWinMessage(cIYXWin* target, cYXWinMessage* message) override;
    bool SendWinMessageArgs(cIYXWin* target, uint32_t type, uintptr_t a, uintptr_t b, uintptr_t c) override;
    bool PostWinMessage(cIYXWin* target, const cYXWinMessage* message) override;
    bool PostWinMessageArgs(cIYXWin* target, uint32_t type, uintptr_t a, uintptr_t b, uintptr_t c) override;

    bool IsPixelTransparent(int32_t x, int32_t y) override;

    // ---- Helpers that derived windows call -----------------------------------
    bool IsInitialized() { return IsFlagSet(winflag_initialized); }
    bool HasCapture();
    bool SetCapture();
    bool ReleaseCapture();
    cIYXWin* GetFocusWin();
    cIYXWin* SetFocus();
    bool SetFocusTo(cIYXWin* window);
    cIYXCursorManager* GetCursorManager();
    bool IsWinValid(cIYXWin* window);
    void SetDragOrigin(int32_t x, int32_t y);
    // The current child list with its walk count raised; every walk ends with
    // UnlockChildList on the same list.
    sYXWinChildList* LockChildList();
    void UnlockChildList(sYXWinChildList* list);

protected:
    // The object as its window interface.
    cIYXWin* AsWin() { return static_cast<cIYXWin*>(this); }

    // Starts a fade of the window's buffer from alpha over duration
    // milliseconds (negative fades down, 0 sets the alpha at once).
    virtual void StartFade(uint32_t alpha, int32_t duration);
    // Makes the buffers of the subtree follow the window's visibility and
    // the transparency key of the window's buffer follow winflag_pbufftrans.
    virtual void UpdateSubtreeBuffers();
    virtual void UpdateBufferTransparency();
    // Sets and clears flag bits without their side effects.
    void SetFlagBitsQuietly(uint32_t set, uint32_t clear) { mFlags = (mFlags | set) & ~clear; }
    // Takes a buffer another window gave up, with a reference.
    void AdoptPBuffer(cIYXBuffer* buffer);

    void FinalRelease() override;

private:
    void Construct(cIYXWinMgr* manager, cIYXKeyboard* keyboard);
    sYXWinChildList* GetWritableChildList();
    void FreeChildList(sYXWinChildList* list);
    // The list's entry for child, or end().
    std::list<cIYXWin*>::iterator FindChild(sYXWinChildList* list, cIYXWin* child);
    void RunFlagSideEffects(uint32_t mask, bool on);
    void MarkAncestorsMayHoldDelayed();
    // The layout area applied to the parent's size.
    sYXRect ApplyRelativeArea(const sYXRect& layout);
    // The child that takes a routed mouse message, if any, gets it; *taken
    // says whether one did.
    bool RouteMouseToChildren(cYXWinMessage* message, bool* taken);
    // Drawing helpers.
    void ComputeSurfaceRect();
    void EraseBuffer();
    void ReleaseOwnBuffer();
    bool HandBufferToFadingCopy();
    bool IsFadingCopy();
    bool AreAncestorsVisible();
    void CollectDelayedWindows(cYXWinDrawRequest* request, bool* foundAny);
    void PrepareContextForDraw(cYXWinDrawRequest* request);
    void ApplyPendingProcRemovals();
    bool ReadFadeState(uint32_t* alpha, uint32_t* start, int32_t* duration);
    void SetBufferTint(uint32_t alpha);

    cIYXWinMgr* mWinMgr = nullptr;
    cIYXKeyboard* mKeyboard = nullptr;
    uint32_t mID = 0;
    sYXRect mRelativeArea = {0, 0, 0, 0};
    sYXRect mScreenArea = {0, 0, 0, 0};
    sYXRect mClientArea = {0, 0, 0, 0};
    sYXWinChildList* mChildList = nullptr;
    cIYXWin* mParent = nullptr;
    cIYXWin* mOwner = nullptr;
    cJBString mCaption;
    bool mDirty = true;
    bool mMayHoldDelayed = true;
    cJBAutoRefCount<cIYXWinKeyAccelerator> mKeyAccelerator;
    std::map<uint32_t, cJBAutoRefCount<cIYXUnknown>> mAttachments;
    std::vector<cJBAutoRefCount<cIYXWinProc>> mWinProcs;
    std::vector<cJBAutoRefCount<cIYXWinProc>> mPendingRemovals;
    bool mDispatchingProcs = false;
    int32_t mFadeInTime = 500;
    int32_t mFadeOutTime = 500;
    cJBAutoRefCount<cIYXBuffer> mPBuffer;
    cJBAutoRefCount<cIYXBuffer> mDrawSurface;
    cJBAutoRefCount<cIYXDrawContext> mDrawContext;
    bool mSurfaceIsWinBuffer = false;
    sYXRect mDrawArea = {0, 0, 0, 0};
    sYXRect mSurfaceRect = {0, 0, 0, 0};
    uint32_t mFillColor = 0;
    uint32_t mTransparentColor = 0xffffffff;
    uint32_t mHotKey = 0;
    int32_t mDragOriginX = 0;
    int32_t mDragOriginY = 0;
    sYXRect mArea = {0, 0, 0, 0};
    uint32_t mFlags = kInitialFlags;
    uint32_t mSerial = 0;
    cIYXCursor* mCursor = nullptr;
};
