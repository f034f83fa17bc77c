#pragma once

// cYXWinBtn: the framework's button: push button, toggle button, check box
// or radio button, drawn from a strip of state images or, without one, as a
// bevelled box, with an optional caption. It posts its notifications to its
// owner, plays its press, release and click sounds, asks for its tool tip
// and can flash.

#include "YXFrame/Dranny/Base/JBCallbackTimer.h"
#include "YXFrame/Graphic/Font/YXFontInterfaces.h"
#include "YXFrame/Windows/YXWin.h"

#include <memory>

constexpr uint32_t kIID_cIYXWinBtn = 0x8810;
constexpr uint32_t kCLSID_cYXWinBtn = 0x22ecfc47;

// Codes of the type-3 notifications a button posts to its owner:
// {3, code, button id, value}.
constexpr uint32_t kYXBtnNotifyClicked = 0x287259f6;
constexpr uint32_t kYXBtnNotifyRightClicked = 0x287259f0;
constexpr uint32_t kYXBtnNotifyChecked = 0x287259f7;
constexpr uint32_t kYXBtnNotifyPressed = 0x287259f8;
constexpr uint32_t kYXBtnNotifyHighlighted = 0x287259f9;
// The flash tick the timer posts to the button.
constexpr uint32_t kWinMsgBtnFlashTick = 0xc7ec278e;

// A caption colour that was never set: the font's own.
constexpr uint32_t kYXBtnColorUnset = 0x8000000;

enum : uint32_t {
    kBtnFlagChecked = 0x1,
    kBtnFlagActOnPress = 0x2,
    kBtnFlagHasCaption = 0x4,
    kBtnFlagNoBevel = 0x10,
    kBtnFlagAutoSize = 0x20,
    kBtnFlagMultiLine = 0x40,
    kBtnFlagCaptionShift = 0x80,
    kBtnFlagHasTip = 0x100,
    kBtnFlagTipAtOnce = 0x200,
    kBtnFlagTipStays = 0x400,
    kBtnFlagRightClicks = 0x800,
    kBtnFlagPressed = 0x1000,
    kBtnFlagHighlighted = 0x2000,
    kBtnFlagSpaceHeld = 0x4000,
    kBtnFlagRedrawOnly = 0x1000000,
    kBtnFlagPressedWhileInside = 0x10000000,
};

// Image kinds.
enum : int32_t {
    kBtnImageUnset = 0,
    kBtnImageNone = 1,
    kBtnImagePush = 2,
    kBtnImageToggle = 3,
    kBtnImageCheck = 4,
};

// Sound indices.
enum : uint32_t {
    kBtnSoundPress = 0,
    kBtnSoundRelease = 1,
    kBtnSoundClick = 2,
};

class cIYXWinBtn : public cIYXUnknown {
public:
    virtual cIYXWin* GetWin() = 0;
    virtual bool IsBtnFlagSet(uint32_t mask) = 0;
    virtual bool SetBtnFlag(uint32_t mask, bool on) = 0;
    virtual void Check() = 0;
    virtual void Uncheck() = 0;
    virtual bool IsChecked() = 0;
    virtual void SetChecked(bool on) = 0;
    virtual bool GetCheckState() = 0;
    virtual int32_t GetImageKind() = 0;
    // rect null means the whole image.
    virtual bool SetStateImage(int32_t kind, cIYXBuffer* image, const sYXRect* rect) = 0;
    virtual void SetImageKind(int32_t kind) = 0;
    virtual int32_t GetStateImageWidth() = 0;
    virtual int32_t GetStateImageHeight() = 0;
    virtual void GetImageRect(sYXRect* out) = 0;
    virtual void SetImage(cIYXBuffer* image) = 0;
    // No reference added.
    virtual cIYXBuffer* GetImage() = 0;
    virtual void SetFont(cIYXFont* font) = 0;
    virtual void SetFontID(uint32_t id) = 0;
    virtual bool GetFontID(uint32_t* out) = 0;
    // Caption colours 0 to 5: text and second colour for normal,
    // highlighted and disabled.
    virtual void SetColorPixel(uint32_t index, uint32_t pixel) = 0;
    virtual bool GetColorPixel(uint32_t index, uint32_t* out) = 0;
    virtual void SetColorRGB(uint32_t index, uint32_t colour) = 0;
    virtual bool GetColorRGB(uint32_t index, uint32_t* out) = 0;
    virtual void ResetColor(uint32_t index) = 0;
    virtual void SetCaptionAlign(int32_t alignment) = 0;
    virtual int32_t GetCaptionAlign() = 0;
    virtual void SetCaptionGutters(uint8_t horizontal, uint8_t vertical) = 0;
    virtual void GetCaptionGutters(uint8_t* horizontal, uint8_t* vertical) = 0;
    virtual void SetCaptionMargins(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) = 0;
    virtual void GetCaptionMargins(uint8_t* left, uint8_t* top, uint8_t* right, uint8_t* bottom) = 0;
    virtual void AutoSize() = 0;
    // {min width, min height, max width, max height}.
    virtual bool GetMinSize(int32_t out[4]) = 0;
    virtual void SetTipText(const char* text) = 0;
    virtual void GetTipText(cIYXString* out) = 0;
    virtual void ClearTipText() = 0;
    virtual void SetTipFlags(uint32_t flags) = 0;
    virtual uint32_t GetTipFlags() = 0;
    virtual void SetTipOffsets(int16_t x, int16_t y) = 0;
    virtual void GetTipOffsets(int16_t* x, int16_t* y) = 0;
    virtual void SetTipColorRGB(uint32_t index, uint8_t red, uint8_t green, uint8_t blue) = 0;
    virtual void GetTipColorRGB(uint32_t index, uint8_t* red, uint8_t* green, uint8_t* blue) = 0;
    virtual void SetFlash(int32_t count, uint32_t periodMs) = 0;
    virtual void SetSound(uint32_t index, uint32_t soundId) = 0;
    virtual uint32_t GetSound(uint32_t index) = 0;

protected:
    ~cIYXWinBtn() = default;
};

JB_INTERFACE_ID(cIYXWinBtn);

class cYXWinBtn : public cYXWin, public cIYXWinBtn {
public:
    cYXWinBtn();
    cYXWinBtn(cIYXWinMgr* manager, cIYXKeyboard* keyboard);
    ~cYXWinBtn() override;

    bool QueryInterface(uint32_t iid, void** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    // ---- cIYXWinBtn ------------------------------------------------------------
    cIYXWin* GetWin() override;
    bool IsBtnFlagSet(uint32_t mask) override;
    bool SetBtnFlag(uint32_t mask, bool on) override;
    void Check() override;
    void Uncheck() override;
    bool IsChecked() override;
    void SetChecked(bool on) override;
    bool GetCheckState() override;
    int32_t GetImageKind() override;
    bool SetStateImage(int32_t kind, cIYXBuffer* image, const sYXRect* rect) override;
    void SetImageKind(int32_t kind) override;
    int32_t GetStateImageWidth() override;
    int32_t GetStateImageHeight() override;
    void GetImageRect(sYXRect* out) override;
    void SetImage(cIYXBuffer* image) override;
    cIYXBuffer* GetImage() override;
    void SetFont(cIYXFont* font) override;
    void SetFontID(uint32_t id) override;
    bool GetFontID(uint32_t* out) override;
    void SetColorPixel(uint32_t index, uint32_t pixel) override;
    bool GetColorPixel(uint32_t index, uint32_t* out) override;
    void SetColorRGB(uint32_t index, uint32_t colour) override;
    bool GetColorRGB(uint32_t index, uint32_t* out) override;
    void ResetColor(uint32_t index) override;
    void SetCaptionAlign(int32_t alignment) override;
    int32_t GetCaptionAlign() override;
    void SetCaptionGutters(uint8_t horizontal, uint8_t vertical) override;
    void GetCaptionGutters(uint8_t* horizontal, uint8_t* vertical) override;
    void SetCaptionMargins(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) override;
    void GetCaptionMargins(uint8_t* left, uint8_t* top, uint8_t* right, uint8_t* bottom) override;
    void AutoSize() override;
    bool GetMinSize(int32_t out[4]) override;
    void SetTipText(const char* text) override;
    void GetTipText(cIYXString* out) override;
    void ClearTipText() override;
    void SetTipFlags(uint32_t flags) override;
    uint32_t GetTipFlags() override;
    void SetTipOffsets(int16_t x, int16_t y) override;
    void GetTipOffsets(int16_t* x, int16_t* y) override;
    void SetTipColorRGB(uint32_t index, uint8_t red, uint8_t green, uint8_t blue) override;
    void GetTipColorRGB(uint32_t index, uint8_t* red, uint8_t* green, uint8_t* blue) override;
    void SetFlash(int32_t count, uint32_t periodMs) override;
    void SetSound(uint32_t index, uint32_t soundId) override;
    uint32_t GetSound(uint32_t index) override;

    // ---- Window operations -----------------------------------------------------
    void SetCaption(const char* text) override;
    void SetHotKey(uint32_t hotKey) override;
    bool SetArea(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    uint32_t SetFlag(uint32_t mask, bool on) override;
    bool Init() override;
    bool Shutdown() override;
    bool Draw() override;
    bool DoMessage(cYXMessage* message) override;
    bool OnKeyDown(uint32_t key, uint32_t modifiers) override;
    bool OnKeyUp(uint32_t key, uint32_t modifiers) override;
    bool OnLButtonDown(int32_t x, int32_t y, uint32_t modifiers) override;
    bool OnRButtonDown(int32_t x, int32_t y, uint32_t modifiers) override;
    bool OnLButtonUp(int32_t x, int32_t y, uint32_t modifiers) override;
    bool OnRButtonUp(int32_t x, int32_t y, uint32_t modifiers) override;
    bool OnMouseMove(int32_t x, int32_t y, uint32_t modifiers) override;
    bool OnMouseEnter(cIYXWin* previous) override;
    bool OnMouseLeave(cIYXWin* next) override;
    bool OnCaptureChanged(cIYXWin* previous, cIYXWin* next) override;
    virtual void NotifyClicked();
    virtual void NotifyRightClicked();

    // The left edge of the current state in the image, the state cell's
    // rectangle, where the image and caption go, and the flash counter.
    int32_t GetStateX() const { return mStateX; }
    int32_t GetCaptionX() const { return mCaptionX; }
    int32_t GetCaptionY() const { return mCaptionY; }
    int32_t GetFlashCounter() const { return mFlashCounter; }
    bool IsFlashTimerRunning();

private:
    void ConstructButton();
    void PostNotification(uint32_t code, uint32_t value);
    void PlaySound(uint32_t index);
    void MeasureCaption();
    int32_t ChooseStateCell();
    void Layout(int32_t width, int32_t height);
    void LayoutNow() { Layout(GetW(), GetH()); }
    void PlaceCaption(const sYXRect& box);
    void ShowTip();
    void HideTip();
    void OnFlashTick();
    void ButtonUp(int32_t x, int32_t y, bool clicks);
    cIYXFont* ControlManagerFont(uint32_t id);
    static void FlashTimerCallback(uintptr_t data);

    uint32_t mBtnFlags = kBtnFlagAutoSize | kBtnFlagCaptionShift | kBtnFlagTipAtOnce | kBtnFlagTipStays;
    int32_t mCaptionX = 0;
    int32_t mCaptionY = 0;
    int32_t mCaptionW = 0;
    int32_t mCaptionH = 0;
    int32_t mCaptionAlign = 0;
    int32_t mFontAlign = 0;
    uint8_t mMargins[4] = {0, 0, 0, 0};
    cJBAutoRefCount<cIYXFont> mFont;
    uint32_t mFontID = 0;
    uint32_t mColors[6] = {kYXBtnColorUnset, kYXBtnColorUnset, kYXBtnColorUnset,
                           kYXBtnColorUnset, kYXBtnColorUnset, kYXBtnColorUnset};
    uint32_t mSounds[3] = {0, 0, 0};
    int32_t mImageKind = kBtnImageUnset;
    int32_t mImageLayout = 0;
    sYXRect mStateRect = {0, 0, 0, 0};
    int32_t mStateX = 0;
    int32_t mImageX = 0;
    int32_t mImageY = 0;
    cJBAutoRefCount<cIYXBuffer> mImage;
    cJBString mTipText;
    uint32_t mTipID = 0;
    uint32_t mTipFlags = 0;
    int16_t mTipOffsetX = 0;
    int16_t mTipOffsetY = 0;
    uint32_t mTipColors[3] = {0, 0xffffe0, 0};
    int32_t mFlashCounter = 0;
    // Destroyed first by the destructor, so no tick can arrive afterwards.
    std::unique_ptr<cJBCallbackTimer> mFlashTimer;
};
