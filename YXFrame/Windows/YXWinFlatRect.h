#pragma once

// cYXWinFlatRect: a plain rectangle: a fill in the window's fill colour and
// up to four one-pixel edges, each in its own colour, optionally coloured
// as a raised or sunken edge from the control manager's colour scheme. It
// can adopt edges of another rectangle when its parent is resized, and
// hands the input it leaves unhandled to its parent.

#include "YXFrame/Windows/YXWin.h"

constexpr uint32_t kIID_cIYXWinFlatRect = 0xc2afa76f;
constexpr uint32_t kCLSID_cYXWinFlatRect = 0xc2afa76e;

enum : uint8_t {
    kFlatEdgeLeft = 0x1,
    kFlatEdgeTop = 0x2,
    kFlatEdgeRight = 0x4,
    kFlatEdgeBottom = 0x8,
    kFlatEdgeRaised = 0x10,
    kFlatEdgeSunken = 0x20,
    kFlatEdgeNoFill = 0x40,
};

class cIYXWinFlatRect : public cIYXUnknown {
public:
    virtual cIYXWin* GetWin() = 0;
    virtual void SetFillColorRGB(uint8_t red, uint8_t green, uint8_t blue) = 0;
    virtual void GetFillColorRGB(uint8_t* red, uint8_t* green, uint8_t* blue) = 0;
    // Edges 0 to 3: left, top, right, bottom.
    virtual void SetEdgeColorRGB(uint32_t index, uint8_t red, uint8_t green, uint8_t blue) = 0;
    virtual void GetEdgeColorRGB(uint32_t index, uint8_t* red, uint8_t* green, uint8_t* blue) = 0;
    virtual void SetAllEdgeColorsRGB(uint8_t red, uint8_t green, uint8_t blue) = 0;
    virtual void SetEdgeFlags(uint8_t flags) = 0;
    virtual uint8_t GetEdgeFlags() = 0;
    virtual bool IsEdgeFlagSet(uint8_t mask) = 0;
    virtual void SetFillColorPixel(uint32_t pixel) = 0;
    virtual uint32_t GetFillColorPixel() = 0;
    virtual void SetAllEdgeColorsPixel(uint32_t pixel) = 0;
    virtual void SetEdgeColorsPixel(uint32_t left, uint32_t top, uint32_t right, uint32_t bottom) = 0;
    virtual void GetEdgeColorPixels(uint32_t* left, uint32_t* top, uint32_t* right, uint32_t* bottom) = 0;
    virtual bool FitTo(const sYXRect& rect) = 0;
    virtual void SetFitMode(uint8_t mode) = 0;
    virtual uint8_t GetFitMode() = 0;

protected:
    ~cIYXWinFlatRect() = default;
};

JB_INTERFACE_ID(cIYXWinFlatRect);

class cYXWinFlatRect : public cYXWin, public cIYXWinFlatRect {
public:
    cYXWinFlatRect();
    cYXWinFlatRect(cIYXWinMgr* manager, cIYXKeyboard* keyboard);

    bool QueryInterface(uint32_t iid, void** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    cIYXWin* GetWin() override;
    void SetFillColorRGB(uint8_t red, uint8_t green, uint8_t blue) override;
    void GetFillColorRGB(uint8_t* red, uint8_t* green, uint8_t* blue) override;
    void SetEdgeColorRGB(uint32_t index, uint8_t red, uint8_t green, uint8_t blue) override;
    void GetEdgeColorRGB(uint32_t index, uint8_t* red, uint8_t* green, uint8_t* blue) override;
    void SetAllEdgeColorsRGB(uint8_t red, uint8_t green, uint8_t blue) override;
    void SetEdgeFlags(uint8_t flags) override;
    uint8_t GetEdgeFlags() override;
    bool IsEdgeFlagSet(uint8_t mask) override;
    void SetFillColorPixel(uint32_t pixel) override;
    uint32_t GetFillColorPixel() override;
    void SetAllEdgeColorsPixel(uint32_t pixel) override;
    void SetEdgeColorsPixel(uint32_t left, uint32_t top, uint32_t right, uint32_t bottom) override;
    void GetEdgeColorPixels(uint32_t* left, uint32_t* top, uint32_t* right, uint32_t* bottom) override;
    bool FitTo(const sYXRect& rect) override;
    void SetFitMode(uint8_t mode) override;
    uint8_t GetFitMode() override;

    bool DoMessage(cYXMessage* message) override;
    bool Draw() override;

    // 0xAARRGGBB.
    uint32_t GetEdgeColor(uint32_t index) const { return index < 4 ? mEdgeColors[index] : 0; }

private:
    uint8_t mFitMode = 0;
    uint8_t mEdgeFlags = 0;
    uint32_t mEdgeColors[4] = {0, 0, 0, 0};
};
