#pragma once

// The interfaces of the window system core: the window, the window manager,
// window procedures, message filters, key accelerator tables, the keyboard
// state and the cursor manager, and the window filter that lookups take.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Graphic/Draw/YXDrawTypes.h"
#include "YXFrame/Windows/YXWinMessage.h"
#include "mac/include/Win32Types.h"

#include <cstdint>

class cIYXWin;
class cIYXWinMgr;
class cIYXCursor;
class cIYXBuffer;
class cIYXDrawContext;
class cJBString;

constexpr uint32_t kIID_cIYXWin = 0x22ba0121;
constexpr uint32_t kIID_cIYXWinMgr = 0x5a4;
constexpr uint32_t kIID_cIYXWinProc = 0x22e85d8e;
constexpr uint32_t kIID_cIYXWinMessageFilter = 0xc6ae7085;
constexpr uint32_t kIID_cIYXWinKeyAccelerator = 0xe2c1b3c4;
constexpr uint32_t kIID_cIYXCursorManager = 0xa34c498a;
constexpr uint32_t kIID_cIYXCursor = 0x834c471e;
constexpr uint32_t kIID_cIYXWinMsgBox = 0x57c;

constexpr uint32_t kCLSID_cYXWin = 0xe2ba00ee;
constexpr uint32_t kCLSID_cYXWinMsgBox = 0x593;
constexpr uint32_t kCLSID_cJBWinKeyAccelerator = 0x42e967be;
constexpr uint32_t kCLSID_cJBCursorManagerReplacement = 0x4352fef3;

// The window flags. The names are the keywords of the layout scripts.
enum : uint32_t {
    winflag_visible = 0x1,
    winflag_enabled = 0x2,
    winflag_alphablend = 0x4,
    winflag_colorkey = 0x8,
    winflag_relativeright = 0x10,
    winflag_fadeeffects = 0x20,
    winflag_premulalpha = 0x40,
    winflag_container = 0x80,
    winflag_moveable = 0x100,
    winflag_sortable = 0x800,
    winflag_modal = 0x1000,
    winflag_tick = 0x2000,
    winflag_initialized = 0x4000,
    winflag_acceptfocus = 0x8000,
    winflag_pbuff = 0x10000,
    winflag_pbufftrans = 0x20000,
    winflag_pbufferase = 0x40000,
    winflag_mousetrans = 0x80000,
    winflag_altblend = 0x100000,
    winflag_ignoremouse = 0x200000,
    winflag_bufferdrawn = 0x400000,
    winflag_relativebottom = 0x800000,
    winflag_relativeheight = 0x1000000,
    winflag_relativewidth = 0x2000000,
    winflag_delayedplot = 0x8000000,
};

// A procedure that handles window messages on behalf of a window.
class cIYXWinProc : public cIYXUnknown {
public:
    // True when the message is consumed.
    virtual bool DoWinProcMessage(cIYXWin* window, cYXWinMessage* message) = 0;

protected:
    ~cIYXWinProc() = default;
};

JB_INTERFACE_ID(cIYXWinProc);

// Asked by the window manager about key messages; the manager passes a null
// window.
class cIYXWinMessageFilter : public cIYXUnknown {
public:
    virtual bool FilterWinMessage(cIYXWin* window, cYXWinMessage* message) = 0;

protected:
    ~cIYXWinMessageFilter() = default;
};

JB_INTERFACE_ID(cIYXWinMessageFilter);

// A table that maps keys to framework messages. A window asks it about the
// key messages its own handlers leave unhandled.
class cIYXWinKeyAccelerator : public cIYXUnknown {
public:
    virtual bool Init() = 0;
    virtual bool Shutdown() = 0;
    virtual bool AddAcceleratorCode(uint32_t key, uint32_t code) = 0;
    virtual bool AddAccelerator(uint32_t key, const cYXWinMessage& message) = 0;
    virtual bool RemoveAccelerator(uint32_t key) = 0;
    virtual bool HasAccelerator(uint32_t key, bool matchModifiers, bool matchRelease) = 0;
    virtual bool GetAcceleratorCode(const cYXWinMessage* keyMessage, uint32_t* code) = 0;
    virtual bool GetAccelerator(const cYXWinMessage* keyMessage, cYXWinMessage* out) = 0;
    virtual bool LookupKeyCode(uint32_t virtualKey, uint32_t modifiers, bool pressed, uint32_t* code) = 0;
    virtual bool LookupKey(uint32_t virtualKey, uint32_t modifiers, bool pressed, cYXWinMessage* out) = 0;
    // Stores pointers to the table's own keys, up to *count of them; *count
    // becomes the number stored and the answer is the number of matches.
    virtual uint32_t FindKeysForCode(uint32_t code, const uint32_t** keys, uint32_t* count) = 0;
    // True when the key message matched an entry.
    virtual bool DoAccelerator(const cYXWinMessage* keyMessage) = 0;

protected:
    ~cIYXWinKeyAccelerator() = default;
};

JB_INTERFACE_ID(cIYXWinKeyAccelerator);

// Which keys are down, as the routed key messages report them. Not counted:
// the window manager embeds the one instance.
class cIYXKeyboard {
public:
    virtual void Reset() = 0;
    // Codes outside 0 to 255 are never down.
    virtual bool IsKeyDown(uint32_t key) = 0;
    // The key is down and the modifier keys down are exactly modifiers.
    virtual bool IsKeyDownWithModifiers(uint32_t key, uint32_t modifiers) = 0;
    // The platform's state of the key now, not the record.
    virtual bool IsKeyDownNow(uint32_t key) = 0;
    virtual bool IsModifierKey(uint32_t key) = 0;
    // kWinModShift, kWinModControl and kWinModAlt of the recorded keys.
    virtual uint32_t GetModifiers() = 0;
    virtual bool IsKeyToggled(uint32_t key) = 0;
    virtual void KeyDown(uint32_t key) = 0;
    virtual void KeyUp(uint32_t key) = 0;

protected:
    ~cIYXKeyboard() = default;
};

// A cursor: a platform cursor (a standard one or one loaded from a file by
// the platform) or a 32-bit image with alpha that the graphic system draws.
class cIYXCursor : public cIYXUnknown {
public:
    virtual bool Init() = 0;
    virtual bool Shutdown() = 0;
    // Makes this the pointer; nothing when on is false.
    virtual void Apply(bool on) = 0;
    virtual void ShowCursor(bool show) = 0;
    virtual void GetHotSpot(int16_t* x, int16_t* y) = 0;
    virtual void SetHotSpot(int16_t x, int16_t y) = 0;
    virtual bool Load(const char* fileName) = 0;
    // A platform cursor handle (HCURSOR).
    virtual void SetPlatformCursor(HANDLE handle) = 0;
    virtual void SetBuffer(cIYXBuffer* buffer) = 0;
    virtual bool UsesPlatformCursors() = 0;
    virtual cIYXBuffer* GetBuffer() = 0;

protected:
    ~cIYXCursor() = default;
};

JB_INTERFACE_ID(cIYXCursor);

// The owner of the program's cursors: cursors by id, the current one and a
// stack of temporary ones.
class cIYXCursorManager : public cIYXUnknown {
public:
    virtual bool Init() = 0;
    virtual bool Shutdown() = 0;
    // Replaces the cursor under id; a null cursor only removes it.
    virtual bool AddCursor(cIYXCursor* cursor, uint32_t id) = 0;
    virtual bool RemoveCursor(uint32_t id) = 0;
    // No reference added.
    virtual cIYXCursor* GetCursor(uint32_t id) = 0;
    virtual cIYXCursor* GetCurrentCursor() = 0;
    virtual bool SetCursorByID(uint32_t id) = 0;
    virtual bool SetCursor(cIYXCursor* cursor) = 0;
    // Keeps the current cursor on the stack and applies the one under id.
    virtual bool PushCursor(uint32_t id) = 0;
    virtual bool PopCursor() = 0;
    virtual bool LoadCursorFile(const char* fileName, uint32_t id) = 0;
    // Brings the platform's display count to exactly 0 (shown) or -1
    // (hidden), whatever it was.
    virtual void ForceShowCursor() = 0;
    virtual void ForceHideCursor() = 0;
    virtual bool IsCursorShowing() = 0;

protected:
    ~cIYXCursorManager() = default;
};

JB_INTERFACE_ID(cIYXCursorManager);

// Chooses windows for the lookups and counts that take a filter.
class cIYXWinFilter {
public:
    virtual bool Accept(cIYXWin* window) = 0;

protected:
    ~cIYXWinFilter() = default;
};

// Called by EnumChildren with (parent, child id, child or its interface,
// context); false stops nothing but makes EnumChildren answer false.
typedef bool (*tYXEnumChildrenCallback)(cIYXWin* parent, uint32_t childId, void* child, void* context);

// Called by EnumAttachments in ascending key order; false stops the walk.
typedef bool (*tYXEnumAttachmentsCallback)(cIYXWin* window, uint32_t key, cIYXUnknown* object, void* context);

// A node of the window tree. Every window and control derives from cYXWin,
// which implements this.
class cIYXWin : public cIYXMessageTarget {
public:
    virtual bool Init() = 0;
    virtual bool Shutdown() = 0;
    virtual cIYXWinMgr* GetWinMgr() = 0;
    virtual bool SetWinMgr(cIYXWinMgr* manager) = 0;
    virtual cIYXKeyboard* GetKeyboard() = 0;
    virtual bool SetKeyboard(cIYXKeyboard* keyboard) = 0;
    virtual cIYXWin* GetMainWin() = 0;
    virtual cIYXWin* GetParentWin() = 0;
    virtual bool SetParentWin(cIYXWin* parent) = 0;
    virtual uint32_t GetChildCount() = 0;
    virtual uint32_t GetChildCountByID(uint32_t id) = 0;
    virtual uint32_t GetChildCountByFilter(cIYXWinFilter* filter) = 0;
    virtual uint32_t GetDescendantCount() = 0;
    virtual uint32_t GetDescendantCountByID(uint32_t id) = 0;
    virtual uint32_t GetDescendantCountByFilter(cIYXWinFilter* filter) = 0;
    virtual bool AddChild(cIYXWin* child) = 0;
    virtual bool RemoveChild(cIYXWin* child) = 0;
    virtual bool DestroyWin(cIYXWin* window) = 0;
    virtual bool DestroyChild(cIYXWin* child) = 0;
    virtual bool DestroyAllChildren() = 0;
    virtual bool IsChild(cIYXWin* window) = 0;
    virtual bool HasChildWithID(uint32_t id) = 0;
    virtual bool IsDescendantOf(cIYXWin* window) = 0;
    virtual bool IsAncestorOf(cIYXWin* window) = 0;
    virtual bool BringToFront() = 0;
    virtual bool SendToBack() = 0;
    virtual bool BringChildToFront(cIYXWin* child) = 0;
    virtual bool BringChildToFrontByID(uint32_t id) = 0;
    virtual bool SendChildToBack(cIYXWin* child) = 0;
    virtual bool MoveChildForward(cIYXWin* child) = 0;
    virtual bool MoveChildBackward(cIYXWin* child) = 0;
    virtual bool MoveRelativeTo(cIYXWin* other, bool before) = 0;
    virtual bool MoveChildRelativeTo(cIYXWin* child, cIYXWin* other, bool before) = 0;
    virtual bool EnumChildren(uint32_t iid, tYXEnumChildrenCallback callback, void* context) = 0;
    virtual cIYXWin* GetChildByID(uint32_t id) = 0;
    virtual cIYXWin* GetDescendantByID(uint32_t id) = 0;
    virtual cIYXWin* GetChildByFilter(cIYXWinFilter* filter) = 0;
    virtual cIYXWin* GetDescendantByFilter(cIYXWinFilter* filter) = 0;
    virtual bool GetChildAsByID(uint32_t id, uint32_t iid, void** out) = 0;
    virtual bool GetChildAsByFilter(cIYXWinFilter* filter, uint32_t iid, void** out) = 0;
    virtual bool GetDescendantAsByID(uint32_t id, uint32_t iid, void** out) = 0;
    virtual bool GetDescendantAsByFilter(cIYXWinFilter* filter, uint32_t iid, void** out) = 0;

    virtual cIYXWin* GetWinAtPoint(int32_t x, int32_t y) = 0;
    virtual cIYXWin* GetChildAtPoint(int32_t x, int32_t y) = 0;
    virtual cIYXWin* GetMouseChildAtPoint(int32_t x, int32_t y) = 0;
    virtual int32_t GetW() = 0;
    virtual int32_t GetH() = 0;
    virtual int32_t GetL() = 0;
    virtual int32_t GetT() = 0;
    virtual int32_t GetR() = 0;
    virtual int32_t GetB() = 0;
    virtual const sYXRect* GetArea() = 0;
    virtual void GetAreaRect(sYXRect* out) = 0;
    virtual const sYXRect* GetRelativeArea() = 0;
    virtual const sYXRect* GetScreenArea() = 0;
    virtual void GetScreenAreaRect(sYXRect* out) = 0;
    virtual bool SetW(int32_t width) = 0;
    virtual bool SetH(int32_t height) = 0;
    virtual bool SetSize(int32_t width, int32_t height) = 0;
    virtual bool SetArea(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
    virtual bool SetAreaRect(const sYXRect& rect) = 0;
    virtual bool SetRelativeArea(const sYXRect& rect) = 0;
    virtual bool MoveTo(int32_t x, int32_t y) = 0;
    virtual bool OffsetBy(int32_t dx, int32_t dy) = 0;
    virtual bool FitRectInside(sYXRect* rect, int32_t margin) = 0;
    virtual bool UpdateRelativeArea() = 0;
    virtual bool AlignWith(cIYXWin* other, uint32_t bits, int32_t dx, int32_t dy) = 0;
    virtual bool IsAlignedWith(cIYXWin* other, uint32_t bits) = 0;
    virtual uint32_t GetAlignmentWith(cIYXWin* other) = 0;
    virtual bool FitToChildren(bool recursive, bool allowShrink) = 0;
    virtual bool ScreenToLocal(int32_t* x, int32_t* y) = 0;
    virtual bool LocalToScreen(int32_t* x, int32_t* y) = 0;
    virtual bool LocalToWin(cIYXWin* other, int32_t* x, int32_t* y) = 0;
    virtual bool ContainsScreenPoint(int32_t x, int32_t y) = 0;

    virtual uint32_t GetID() = 0;
    virtual void SetID(uint32_t id) = 0;
    virtual uint32_t GetSerial() = 0;
    virtual bool SetSerial(uint32_t serial) = 0;
    virtual bool IsFlagSet(uint32_t mask) = 0;
    virtual uint32_t SetFlag(uint32_t mask, bool on) = 0;
    virtual uint32_t Show(bool on) = 0;
    virtual uint32_t Hide() = 0;
    virtual bool IsVisible() = 0;
    virtual bool IsShownInTree() = 0;
    virtual bool IsEnabled() = 0;
    virtual cJBString* GetCaption() = 0;
    virtual void SetCaption(const char* text) = 0;
    virtual uint32_t GetHotKey() = 0;
    virtual void SetHotKey(uint32_t hotKey) = 0;
    virtual bool IsHotKey(uint32_t key, uint32_t modifiers) = 0;
    virtual uint32_t MakeHotKey(uint32_t key, uint32_t modifiers) = 0;
    virtual cIYXWin* GetChildByHotKey(uint32_t key, uint32_t modifiers) = 0;

    virtual bool DoMouseMessage(cYXWinMessage* message) = 0;

    virtual bool UpdateCursor() = 0;
    // The cursor shown while the mouse is over the window; not counted, so
    // it must be one the cursor manager keeps.
    virtual void SetCursor(cIYXCursor* cursor, bool applyNow) = 0;

    virtual void SetOwnerWin(cIYXWin* owner) = 0;
    virtual cIYXWin* GetOwnerWin() = 0;

    virtual bool Draw() = 0;
    virtual bool DrawNow() = 0;

    virtual void UpdateScreenArea() = 0;

    virtual void InvalidateSelf() = 0;
    virtual void Invalidate() = 0;

    virtual bool UpdateDrawTarget() = 0;
    virtual bool UpdateDrawTargetTree() = 0;
    virtual bool UpdateDrawArea() = 0;
    virtual bool UpdateDrawAreaTree() = 0;
    virtual const sYXRect* GetClientArea() = 0;
    virtual bool SetPBuffer(bool on) = 0;

    virtual bool GetAttachment(uint32_t key, cIYXUnknown** out) = 0;
    virtual bool SetAttachment(uint32_t key, cIYXUnknown* object) = 0;
    virtual bool EnumAttachments(tYXEnumAttachmentsCallback callback, void* context) = 0;
    virtual bool AddWinProc(cIYXWinProc* procedure) = 0;
    virtual bool RemoveWinProc(cIYXWinProc* procedure) = 0;

    virtual bool SetSizePoint(int32_t width, int32_t height) = 0;
    virtual bool CenterInRect(const sYXRect* rect) = 0;
    virtual bool CenterIn(const sYXRect& rect) = 0;
    virtual bool ContainsLocalPoint(int32_t x, int32_t y) = 0;
    virtual bool ContainsParentPoint(int32_t x, int32_t y) = 0;

    virtual bool IsDirty() = 0;

    virtual cIYXWinKeyAccelerator* GetKeyAccelerator() = 0;
    virtual void SetKeyAccelerator(cIYXWinKeyAccelerator* table) = 0;

    virtual bool DoKeyAccelerator(cYXWinMessage* message) = 0;
    virtual bool DoWinProcs(cYXWinMessage* message) = 0;
    virtual bool DispatchMessage(cYXWinMessage* message) = 0;
    virtual bool OnChar(int8_t character) = 0;
    virtual bool OnKeyDown(uint32_t key, uint32_t modifiers) = 0;
    virtual bool OnKeyUp(uint32_t key, uint32_t modifiers) = 0;
    virtual bool OnGotFocus(cIYXWin* previous) = 0;
    virtual bool OnLostFocus(cIYXWin* next) = 0;
    virtual bool OnLButtonDown(int32_t x, int32_t y, uint32_t modifiers) = 0;
    virtual bool OnRButtonDown(int32_t x, int32_t y, uint32_t modifiers) = 0;
    virtual bool OnLButtonUp(int32_t x, int32_t y, uint32_t modifiers) = 0;
    virtual bool OnRButtonUp(int32_t x, int32_t y, uint32_t modifiers) = 0;
    virtual bool OnMouseMove(int32_t x, int32_t y, uint32_t modifiers) = 0;
    virtual bool OnMouseWheel(int32_t x, int32_t y, uint32_t modifiers, int32_t delta) = 0;
    virtual bool OnCaptureChanged(cIYXWin* previous, cIYXWin* next) = 0;
    virtual bool OnMouseEnter(cIYXWin* previous) = 0;
    virtual bool OnMouseLeave(cIYXWin* next) = 0;
    virtual bool OnTick(uint32_t milliseconds) = 0;
    virtual bool OnCommand(uint32_t code, uint32_t senderId) = 0;
    virtual bool SendWinMessage(cIYXWin* target, cYXWinMessage* message) = 0;
    virtual bool SendWinMessageArgs(cIYXWin* target, uint32_t type, uintptr_t a, uintptr_t b, uintptr_t c) = 0;
    virtual bool PostWinMessage(cIYXWin* target, const cYXWinMessage* message) = 0;
    virtual bool PostWinMessageArgs(cIYXWin* target, uint32_t type, uintptr_t a, uintptr_t b, uintptr_t c) = 0;

    virtual bool IsPixelTransparent(int32_t x, int32_t y) = 0;

    // The window's own pixel buffer, the surface it draws into and that
    // surface's draw context; none carries a reference.
    virtual cIYXBuffer* GetPBuffer() = 0;
    virtual cIYXBuffer* GetDrawSurface() = 0;
    virtual cIYXDrawContext* GetDrawContext() = 0;
    virtual bool CreatePBuffer(int32_t width, int32_t height) = 0;
    virtual const sYXRect* GetDrawArea() = 0;
    virtual const sYXRect* GetSurfaceRect() = 0;

    // Colours are 0x00RRGGBB unless a name says otherwise.
    virtual void SetFillColor(const uint32_t* colour) = 0;
    virtual void SetFillColorValue(uint32_t colour) = 0;
    virtual bool GetFillColor(uint32_t* out) = 0;
    virtual uint32_t GetFillColorValue() = 0;
    virtual uint32_t GetFillColorARGB() = 0;
    virtual void SetFillColorRGB(uint8_t red, uint8_t green, uint8_t blue) = 0;
    virtual void GetFillColorRGB(uint8_t* red, uint8_t* green, uint8_t* blue) = 0;
    virtual uint32_t GetFillColorPixel() = 0;
    virtual void SetFillColorPixel(uint32_t pixel) = 0;
    virtual uint32_t RGBToPixel(uint8_t red, uint8_t green, uint8_t blue) = 0;
    virtual uint32_t ColorToPixel(uint32_t colour) = 0;
    // 0xFFRRGGBB.
    virtual uint32_t PixelToColor(uint32_t pixel) = 0;
    // 0xffffffff means no transparent colour.
    virtual void SetTransparentColor(uint32_t colour) = 0;
    virtual void GetTransparentColor(uint32_t* out) = 0;
    virtual void SetFadeTimes(int32_t fadeIn, int32_t fadeOut) = 0;
    virtual void GetFadeTimes(int32_t* fadeIn, int32_t* fadeOut) = 0;
    virtual bool IsFading() = 0;

protected:
    ~cIYXWin() = default;
};

JB_INTERFACE_ID(cIYXWin);

class cIYXWinMsgBox : public cIYXUnknown {
public:
    virtual cIYXWin* GetWin() = 0;
    virtual bool Setup(const char* text, const char* caption, uint32_t style) = 0;

protected:
    ~cIYXWinMsgBox() = default;
};

JB_INTERFACE_ID(cIYXWinMsgBox);

// The window manager: the live windows, the main, modal, capture, focus and
// mouse-over windows, the posted messages, ticks, deferred destruction and
// the modal loop.
class cIYXWinMgr : public cIYXUnknown {
public:
    virtual cIYXWin* GetMainWin() = 0;
    virtual bool SetMainWin(cIYXWin* window) = 0;
    virtual bool GetMainWinAs(uint32_t iid, void** out) = 0;
    virtual void DrawMainWinNow() = 0;
    virtual bool SendInputEvent(uint32_t type, uintptr_t a, uintptr_t b) = 0;
    virtual bool SendMouseEvent(uint32_t type, int32_t x, int32_t y, uint32_t flags) = 0;
    virtual bool SendKeyEvent(uint32_t type, uintptr_t a, uintptr_t b) = 0;
    virtual bool SendWinMessage(cIYXWin* window, cYXWinMessage* message) = 0;
    virtual bool SendWinMessageArgs(cIYXWin* window, uint32_t type, uintptr_t a, uintptr_t b, uintptr_t c) = 0;
    // May be called from any thread.
    virtual void PostWinMessage(cIYXWin* window, const cYXWinMessage* message) = 0;
    virtual void PostWinMessageArgs(cIYXWin* window, uint32_t type, uintptr_t a, uintptr_t b, uintptr_t c) = 0;
    virtual void DispatchPostedMessages() = 0;
    virtual bool DoMouseMessage(cYXWinMessage* message) = 0;
    virtual bool DoKeyMessage(cYXWinMessage* message) = 0;
    virtual uint32_t QueryCanvas() = 0;
    virtual bool RegisterWin(cIYXWin* window) = 0;
    virtual bool UnregisterWin(cIYXWin* window) = 0;
    virtual void ForgetWin(cIYXWin* window) = 0;
    virtual bool DestroyWin(cIYXWin* window) = 0;
    virtual bool IsWinValid(cIYXWin* window) = 0;
    virtual cIYXWin* GetWinAtPoint(int32_t x, int32_t y) = 0;
    virtual bool SetMouseOverWin(cIYXWin* window) = 0;
    virtual cIYXWin* GetMouseOverWin() = 0;
    virtual cIYXUnknown* GetCanvas() = 0;
    virtual void AddTickWin(cIYXWin* window) = 0;
    virtual void RemoveTickWin(cIYXWin* window) = 0;
    virtual cIYXWin* GetCaptureWin() = 0;
    virtual bool SetCaptureWin(cIYXWin* window) = 0;
    virtual bool ReleaseCaptureWin(cIYXWin* window) = 0;
    virtual bool ShowCursor(bool show) = 0;
    virtual cIYXCursorManager* GetCursorManager() = 0;
    virtual void GetCursorPos(int32_t* x, int32_t* y) = 0;
    virtual bool GetCursorPosInWin(cIYXWin* window, int32_t* x, int32_t* y) = 0;
    virtual void SetCursorPos(int32_t x, int32_t y) = 0;
    virtual cIYXWin* GetFocusWin() = 0;
    virtual cIYXWin* SetFocusWin(cIYXWin* window) = 0;
    virtual cIYXKeyboard* GetKeyboard() = 0;
    virtual void AddMessageFilter(cIYXWinMessageFilter* filter) = 0;
    virtual void RemoveMessageFilter(cIYXWinMessageFilter* filter) = 0;
    virtual uint32_t DoModal(cIYXWin* window) = 0;
    virtual bool IsInModal() = 0;
    virtual int32_t GetModalDepth() = 0;
    virtual int32_t MessageBox(const char* text, const char* caption, uint32_t style) = 0;
    virtual bool Reserved1() = 0;
    virtual bool Reserved2() = 0;
    virtual bool Reserved3() = 0;
    virtual void Reserved4() = 0;
    virtual bool Reserved5() = 0;
    virtual void Reserved6() = 0;
    virtual bool Reserved7() = 0;
    virtual void Reserved8() = 0;
    virtual void Reserved9() = 0;

protected:
    ~cIYXWinMgr() = default;
};

JB_INTERFACE_ID(cIYXWinMgr);
