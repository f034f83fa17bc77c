#pragma once

// cYXWinBMP: the picture control. It draws one image into its area, at its
// natural size from a chosen source rectangle or stretched by the
// nine-slice method, over an optional background fill; it can hand its
// input on to its parent and tells its owner about clicks.

#include "YXFrame/Windows/YXWin.h"

constexpr uint32_t kIID_cIYXWinBMP = 0xc12cea13;
constexpr uint32_t kCLSID_cYXWinBMP = 0x82fe68c4;

// Owner notifications of a bitmap window: {type, x, y, window id}.
constexpr uint32_t kWinMsgBmpButtonDown = 0x68915615;
constexpr uint32_t kWinMsgBmpButtonUp = 0x28916985;
constexpr uint32_t kWinMsgBmpMouseMove = 0xc89155e3;

enum : uint32_t {
    // Messages go on to the parent window.
    kBmpFlagForwardToParent = 0x1,
    // Draw does not fill the client area.
    kBmpFlagNoBackground = 0x2,
    // The window is never under the pointer.
    kBmpFlagNeverUnderPointer = 0x4,
    // The image is stretched over the client area as nine slices.
    kBmpFlagNineSlice = 0x8,
    // The stored source rectangle is drawn instead of the whole image.
    kBmpFlagSourceRect = 0x10,
    // As the source rectangle flag, with the destination moved by its left
    // and top.
    kBmpFlagSourceRectPlaced = 0x20,
};

class cIYXWinBMP : public cIYXUnknown {
public:
    virtual cIYXWin* GetWin() = 0;
    virtual void SetImage(cIYXBuffer* image) = 0;
    virtual bool GetImageAs(uint32_t iid, void** out) = 0;
    virtual void SetDrawOption(bool flag, float value) = 0;
    virtual void GetDrawOption(bool* flag, float* value) = 0;
    virtual void SetSourceRect(const sYXRect& rect) = 0;
    virtual void GetSourceRect(sYXRect* out) = 0;
    virtual bool IsBmpFlagSet(uint32_t mask) = 0;
    virtual void SetBmpFlag(uint32_t mask, bool on) = 0;

protected:
    ~cIYXWinBMP() = default;
};

JB_INTERFACE_ID(cIYXWinBMP);

class cYXWinBMP : public cYXWin, public cIYXWinBMP {
public:
    cYXWinBMP();
    cYXWinBMP(cIYXWinMgr* manager, cIYXKeyboard* keyboard);
    ~cYXWinBMP() override;

    bool QueryInterface(uint32_t iid, void** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    cIYXWin* GetWin() override;
    void SetImage(cIYXBuffer* image) override;
    bool GetImageAs(uint32_t iid, void** out) override;
    void SetDrawOption(bool flag, float value) override;
    void GetDrawOption(bool* flag, float* value) override;
    void SetSourceRect(const sYXRect& rect) override;
    void GetSourceRect(sYXRect* out) override;
    bool IsBmpFlagSet(uint32_t mask) override;
    void SetBmpFlag(uint32_t mask, bool on) override;
    cIYXBuffer* GetImage() const { return mImage; }

    bool DoMessage(cYXMessage* message) override;
    bool Init() override;
    bool Shutdown() override;
    bool SetArea(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    bool ContainsScreenPoint(int32_t x, int32_t y) override;
    bool Draw() override;
    bool OnKeyDown(uint32_t key, uint32_t modifiers) override;
    bool OnKeyUp(uint32_t key, uint32_t modifiers) override;
    bool OnLButtonDown(int32_t x, int32_t y, uint32_t modifiers) override;
    bool OnLButtonUp(int32_t x, int32_t y, uint32_t modifiers) override;
    bool OnMouseMove(int32_t x, int32_t y, uint32_t modifiers) override;

private:
    // Source rect = (0, 0, width, height) cut to the image.
    void FitSourceRect(int32_t width, int32_t height);

    cJBAutoRefCount<cIYXBuffer> mImage;
    bool mDrawOptionFlag = false;
    float mDrawOptionValue = 0.5f;
    sYXRect mSourceRect = {0, 0, 0, 0};
    uint32_t mBmpFlags = kBmpFlagNoBackground | kBmpFlagSourceRect;
};
