#pragma once

// cYXWinText: a read-only text (the window's caption) drawn with a font in
// one of nine alignments, with margins, an optional background fill and an
// optional frame; it can wrap the text to its width and size itself to the
// text.

#include "YXFrame/Graphic/Font/YXFontInterfaces.h"
#include "YXFrame/Windows/YXWin.h"

constexpr uint32_t kIID_cIYXWinText = 0x212cdc1f;
constexpr uint32_t kCLSID_cYXWinText = 0x00000592;

// A text colour that was never set.
constexpr uint32_t kYXTextColorUnset = 0xdeadbeef;

enum : uint32_t {
    // Messages go on to the parent window.
    kTextFlagForwardToParent = 0x1,
    kTextFlagWrap = 0x2,
    kTextFlagBackground = 0x4,
    kTextFlagFrame = 0x8,
    // Both colours are the font's own.
    kTextFlagFontColors = 0x10000000,
};

class cIYXWinText : public cIYXUnknown {
public:
    virtual cIYXWin* GetWin() = 0;
    virtual void SetText(const char* text) = 0;
    virtual bool SizeToText(bool fit, bool useLineBreaks) = 0;
    virtual bool IsTextFlagSet(uint32_t mask) = 0;
    virtual void SetTextFlag(uint32_t mask, bool on) = 0;
    virtual bool SetTextColorPixel(uint32_t pixel) = 0;
    virtual bool GetTextColorPixel(uint32_t* out) = 0;
    virtual bool ResetTextColor() = 0;
    virtual bool SetColorPixel(uint32_t index, uint32_t pixel) = 0;
    virtual bool GetColorPixel(uint32_t index, uint32_t* out) = 0;
    // 0x00RRGGBB; index 0 the text colour, 1 the second colour.
    virtual bool SetColor(uint32_t index, uint32_t colour) = 0;
    virtual bool GetColor(uint32_t index, uint32_t* out) = 0;
    virtual bool ResetColor(uint32_t index) = 0;
    virtual void SetBackgroundFill(bool on) = 0;
    virtual bool IsBackgroundFill() = 0;
    virtual void SetFont(cIYXFont* font) = 0;
    virtual void SetFontID(uint32_t id) = 0;
    virtual bool GetFontID(uint32_t* out) = 0;
    virtual bool SetAlign(uint32_t alignment) = 0;
    virtual void GetAlign(uint32_t* out) = 0;
    virtual void SetMargins(uint8_t x, uint8_t y) = 0;
    virtual void GetMargins(uint8_t* x, uint8_t* y) = 0;
    virtual void SetSparePair(uint8_t first, uint8_t second) = 0;
    virtual void GetSparePair(uint8_t* first, uint8_t* second) = 0;
    virtual void SetFrame(bool on, uint32_t colour) = 0;
    virtual void GetFrame(bool* on, uint32_t* colour) = 0;

protected:
    ~cIYXWinText() = default;
};

JB_INTERFACE_ID(cIYXWinText);

class cYXWinText : public cYXWin, public cIYXWinText {
public:
    cYXWinText();
    cYXWinText(cIYXWinMgr* manager, cIYXKeyboard* keyboard);
    ~cYXWinText() override;

    bool QueryInterface(uint32_t iid, void** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    cIYXWin* GetWin() override;
    void SetText(const char* text) override;
    bool SizeToText(bool fit, bool useLineBreaks) override;
    bool IsTextFlagSet(uint32_t mask) override;
    void SetTextFlag(uint32_t mask, bool on) override;
    bool SetTextColorPixel(uint32_t pixel) override;
    bool GetTextColorPixel(uint32_t* out) override;
    bool ResetTextColor() override;
    bool SetColorPixel(uint32_t index, uint32_t pixel) override;
    bool GetColorPixel(uint32_t index, uint32_t* out) override;
    bool SetColor(uint32_t index, uint32_t colour) override;
    bool GetColor(uint32_t index, uint32_t* out) override;
    bool ResetColor(uint32_t index) override;
    void SetBackgroundFill(bool on) override;
    bool IsBackgroundFill() override;
    void SetFont(cIYXFont* font) override;
    void SetFontID(uint32_t id) override;
    bool GetFontID(uint32_t* out) override;
    bool SetAlign(uint32_t alignment) override;
    void GetAlign(uint32_t* out) override;
    void SetMargins(uint8_t x, uint8_t y) override;
    void GetMargins(uint8_t* x, uint8_t* y) override;
    void SetSparePair(uint8_t first, uint8_t second) override;
    void GetSparePair(uint8_t* first, uint8_t* second) override;
    void SetFrame(bool on, uint32_t colour) override;
    void GetFrame(bool* on, uint32_t* colour) override;

    bool DoMessage(cYXMessage* message) override;
    bool Init() override;
    bool Shutdown() override;
    bool SetArea(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    void SetCaption(const char* text) override;
    bool Draw() override;
    void SetFillColorPixel(uint32_t pixel) override;
    bool OnKeyDown(uint32_t key, uint32_t modifiers) override;
    bool OnKeyUp(uint32_t key, uint32_t modifiers) override;

    // Where the text is drawn, in client coordinates.
    const sYXRect& GetTextRect() const { return mTextRect; }
    cIYXFont* GetFont() const { return mFont; }

private:
    void ConstructText();
    // The text's size: (0, 0, w, h).
    sYXRect MeasureText(bool fit, bool useLineBreaks);
    void Layout();

    cJBAutoRefCount<cIYXFont> mFont;
    uint32_t mFontID = 0;
    uint8_t mMarginX = 2;
    uint8_t mMarginY = 2;
    uint8_t mSpare[2] = {0, 0};
    sYXRect mTextRect = {0, 0, 8, 8};
    uint32_t mTextFlags = kTextFlagWrap | kTextFlagBackground;
    uint32_t mFrameColor = 0;
    uint32_t mAlign = 0;
    uint32_t mColors[2] = {kYXTextColorUnset, kYXTextColorUnset};
    int32_t mFontAlign = 0;
};
