#pragma once

// The interfaces of control creation: the window control manager, the
// control creators other modules register with it, the window-procedure
// manager and the generic window's interface as far as these need it.

#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Windows/YXWinInterfaces.h"

#include <cstdint>

class cIYXBuffer;
class cIYXFont;
class cIYXString;
class cIYXWinBtn;
class cIYXWinText;
class cIYXWinBMP;

constexpr uint32_t kIID_cIYXWinCtrlMgr = 0x22c2eb1f;
constexpr uint32_t kIID_cIYXCtrlCreator = 0xa2ed067f;
constexpr uint32_t kIID_cIYXWinProcMgr = 0x47aa34da;
constexpr uint32_t kIID_cIYXWinGen = 0x5386d516;

constexpr uint32_t kServiceID_cYXWinCtrlMgr = 0xc2c2eb0f;
constexpr uint32_t kCLSID_cYXWinCtrlMgr = 0xc2c2eb0f;
constexpr uint32_t kServiceID_cYXWinProcMgr = 0x17aa3541;
constexpr uint32_t kCLSID_cYXWinProcMgr = 0x77aa34e6;

// The control kinds the manager builds itself.
enum : uint32_t {
    kYXCtrlVScrollbar = 0x28963e2c,
    kYXCtrlHScrollbar = 0x48963e30,
    kYXCtrlListBox = 0x28963e36,
    kYXCtrlLineInput = 0x48963e28,
    kYXCtrlText = 0x48963e33,
    kYXCtrlButtonKind3 = 0x68963e21,
    kYXCtrlButtonKind3Too = 0xe8963e24,
    kYXCtrlButtonKind2 = 0x88963e15,
    kYXCtrlButtonKind2Too = 0xc8963e1d,
    kYXCtrlCheckButton = 0x68963e48,
    kYXCtrlCheckButtonToo = 0xa8963e4b,
    kYXCtrlTextEditSized = 0x68963e45,
    kYXCtrlGenericWin = 0x88963e39,
    kYXCtrlOptionGroup = 0xc8963e3c,
    kYXCtrlTextEdit = 0xe8963e41,
    kYXCtrlBitmapWin = 0xe8963e4d,
};

// Makes controls of the kinds it knows; the control manager asks each
// registered creator before its own factory.
class cIYXCtrlCreator : public cIYXUnknown {
public:
    virtual uint32_t GetCreatorID() = 0;
    // Called on registration, which fails when it answers false.
    virtual bool Init() = 0;
    virtual bool Shutdown() = 0;
    // False for kinds the creator leaves to others.
    virtual bool CreateControl(uint32_t kind, uint32_t iid, void** out) = 0;

protected:
    ~cIYXCtrlCreator() = default;
};

JB_INTERFACE_ID(cIYXCtrlCreator);

// The shared look of the user interface (colours, fonts, images and two
// string tables by id) and the creation of controls by kind.
class cIYXWinCtrlMgr : public cIYXUnknown {
public:
    virtual bool Init() = 0;
    virtual bool Shutdown() = 0;
    // Lookups add no reference; setting null removes the entry.
    virtual cIYXFont* GetFont(uint32_t id) = 0;
    virtual void SetFont(uint32_t id, cIYXFont* font) = 0;
    virtual cIYXBuffer* GetImage(uint32_t id) = 0;
    virtual void SetImage(uint32_t id, cIYXBuffer* image) = 0;
    // Controls made with their standard look, each with one reference for
    // the caller; null when the control cannot be made. imageRect is the
    // part of the image that holds the state strip (null: the whole image);
    // a null image takes the standard button image.
    virtual cIYXWinBtn* CreateButton(int32_t imageKind, uint32_t id, const char* caption, cIYXBuffer* image,
                                     const sYXRect* imageRect, uint32_t hotKey) = 0;
    virtual cIYXWinBtn* CreateButtonKind2(uint32_t id, const char* caption, cIYXBuffer* image,
                                          const sYXRect* imageRect, uint32_t hotKey) = 0;
    virtual cIYXWinBtn* CreateButtonKind3(uint32_t id, const char* caption, cIYXBuffer* image,
                                          const sYXRect* imageRect, uint32_t hotKey) = 0;
    virtual cIYXWinBtn* CreateButtonKind4(uint32_t id, const char* caption, cIYXBuffer* image,
                                          const sYXRect* imageRect, uint32_t hotKey) = 0;
    virtual cIYXWinText* CreateText(uint32_t id, const char* caption) = 0;
    virtual cIYXWinBMP* CreateBMP(uint32_t id, cIYXBuffer* image, bool sizeToImage) = 0;
    virtual bool AddCtrlCreator(cIYXCtrlCreator* creator) = 0;
    virtual bool RemoveCtrlCreator(cIYXCtrlCreator* creator) = 0;
    // The registered creators in order, then the built-in factory.
    virtual bool CreateControl(uint32_t kind, uint32_t iid, void** out) = 0;
    // A colour as a pixel of the screen's format; 0 when absent.
    virtual uint32_t GetColorPixel(uint32_t id) = 0;
    virtual void SetColorFromPixel(uint32_t id, uint32_t pixel) = 0;
    virtual void SetColorRGB(uint32_t id, uint8_t red, uint8_t green, uint8_t blue) = 0;
    // Zeros for an absent id.
    virtual void GetColorRGB(uint32_t id, uint8_t* red, uint8_t* green, uint8_t* blue) = 0;
    virtual cIYXString* GetStringA(uint32_t id) = 0;
    virtual void SetStringA(uint32_t id, cIYXString* text) = 0;
    virtual cIYXString* GetStringB(uint32_t id) = 0;
    // The id of the first entry equal to text without regard to case; 0
    // when none is.
    virtual uint32_t FindStringB(const char* text) = 0;
    virtual void SetStringB(uint32_t id, cIYXString* text) = 0;
    virtual uint32_t GetSetting() = 0;
    virtual void SetSetting(uint32_t value) = 0;
    virtual bool CreateBuiltInControl(uint32_t kind, uint32_t iid, void** out) = 0;

protected:
    ~cIYXWinCtrlMgr() = default;
};

JB_INTERFACE_ID(cIYXWinCtrlMgr);

// Creates window procedures by class id and windows together with their
// primary procedure.
class cIYXWinProcMgr : public cIYXUnknown {
public:
    // The manager keeps no registry of its own: both answer true.
    virtual bool RegisterWinProcClass(uint32_t classId) = 0;
    virtual bool UnregisterWinProcClass(uint32_t classId) = 0;
    virtual bool CreateWinProc(uint32_t procClassId, uint32_t iid, void** out) = 0;
    virtual bool CreateWinWithProc(cIYXUnknown* procedure, uint32_t winClassId, uint32_t iid, void** out) = 0;
    virtual bool CreateDefaultWinWithProc(cIYXUnknown* procedure, uint32_t iid, void** out) = 0;
    virtual bool CreateWinWithProcClass(uint32_t procClassId, uint32_t winClassId, uint32_t iid, void** out) = 0;
    virtual bool CreateDefaultWinWithProcClass(uint32_t procClassId, uint32_t iid, void** out) = 0;

protected:
    ~cIYXWinProcMgr() = default;
};

JB_INTERFACE_ID(cIYXWinProcMgr);

// The generic window, as far as the procedure manager uses it.
class cIYXWinGen : public cIYXUnknown {
public:
    virtual cIYXWin* GetWin() = 0;
    virtual uint32_t GetClassID() = 0;
    virtual bool IsGenFlagSet(uint32_t mask) = 0;
    virtual void SetGenFlag(uint32_t mask, bool on) = 0;
    // The primary procedure; false when the window refuses it.
    virtual bool SetWinProc(cIYXWinProc* procedure) = 0;
    virtual cIYXWinProc* GetWinProc() = 0;

protected:
    ~cIYXWinGen() = default;
};

JB_INTERFACE_ID(cIYXWinGen);
