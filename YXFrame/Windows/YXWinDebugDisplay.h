#pragma once

// The run-time debug display: a window over the game that shows the text
// lines and small bar graphs the realtime debug display service collects,
// one child window per entry, green text on black. It follows the
// service's list whenever the service announces a change, and is shown and
// hidden by the service's messages.

#include "YXFrame/Dranny/Messaging/YXRealtimeDebug.h"
#include "YXFrame/Graphic/Font/YXFontInterfaces.h"
#include "YXFrame/Windows/YXWin.h"

#include <vector>

constexpr uint32_t kCLSID_cYXWinDebugDisplay = 0xc414bae9;

// Window ids of the display and its entries.
constexpr uint32_t kYXDebugDisplayID = 0x4aab9145;
constexpr uint32_t kYXDebugTextEntryInitID = 0x4aab911c;
constexpr uint32_t kYXDebugTextEntryID = 0x8a0af5a2;
constexpr uint32_t kYXDebugGraphEntryID = 0x4aab912c;

// The values every display and entry share: the colours, the text width
// given to new text entries, the line height, the graph size, and the
// shown and frames switches.
struct sYXDebugDisplayShared {
    uint32_t black = 0;
    uint32_t textGreen = 0;
    int32_t textWidth = 384;
    int32_t lineHeight = 15;
    int32_t graphWidth = 384;
    int32_t graphHeight = 4;
    bool shown = false;
    bool frames = false;
    bool computed = false;
};

sYXDebugDisplayShared& YXDebugDisplayShared();
// Back to the values before any entry (for tests).
void YXResetDebugDisplayShared();

// A text line of the display.
class cYXWinRTDEntry : public cYXWin {
public:
    explicit cYXWinRTDEntry(cYXRTDEntry* record);
    ~cYXWinRTDEntry() override;

    bool Init() override;
    bool Shutdown() override;
    bool Draw() override;
    bool OnKeyDown(uint32_t key, uint32_t modifiers) override;
    bool OnMouseMove(int32_t x, int32_t y, uint32_t modifiers) override;

    cYXRTDEntry* GetRecord() const { return mRecord; }
    void SetMaxWidth(int32_t width) { mMaxWidth = width; }
    int32_t GetCurrentWidth() const { return mCurrentWidth; }
    void SetFontName(const char* name) { mFontName = cJBString(name); }
    void SetFont(cIYXFont* font) { mFont = font; }

protected:
    // Drops the record, the buffer and the font.
    void ReleaseHeld();

    cYXRTDEntry* mRecord = nullptr;
    cJBAutoRefCount<cIYXBuffer> mBuffer;
    int32_t mMaxWidth = 0;
    int32_t mCurrentWidth = 0;
    cJBAutoRefCount<cIYXFont> mFont;
    cJBString mFontName;
};

// A bar graph of the display.
class cYXWinRTDGraphEntry : public cYXWinRTDEntry {
public:
    explicit cYXWinRTDGraphEntry(cYXRTDValueEntry* record);
    ~cYXWinRTDGraphEntry() override;

    bool Init() override;
    bool Shutdown() override;
    bool Draw() override;

    // How many times the bars were drawn into the buffer.
    int32_t GetRedrawCount() const { return mRedraws; }
    cIYXBuffer* GetGraphBuffer() const { return mBuffer; }

private:
    // Whether the values moved since they were last drawn: their number
    // changed or one moved by more than 1. The values drawn are kept.
    bool ValuesChangedSinceDrawn();
    void DrawBars();

    cYXRTDValueEntry* mGraphRecord = nullptr;
    std::vector<float> mDrawnValues;
    bool mEverDrawn = false;
    int32_t mRedraws = 0;
};

class cYXWinDebugDisplay : public cYXWin {
public:
    cYXWinDebugDisplay();
    ~cYXWinDebugDisplay() override;

    bool DoMessage(cYXMessage* message) override;
    bool Init() override;
    bool Shutdown() override;
    uint32_t Show(bool on) override;
    bool Draw() override;
    bool OnKeyDown(uint32_t key, uint32_t modifiers) override;
    bool OnMouseMove(int32_t x, int32_t y, uint32_t modifiers) override;
    virtual void SetLabel(const char* label);
    virtual void SetGrowUpward(bool upward);
    void SetEntryWidth(int32_t width) { mEntryWidth = width; }
    void SetFontName(const char* name) { mFontName = cJBString(name); }

    bool IsDisplayShown() const { return mShown; }
    const std::vector<cJBAutoRefCount<cYXWinRTDEntry>>& GetEntries() const { return mEntries; }

    // Brings the entry windows in step with the service's list.
    void UpdateEntries();

private:
    void Resize(int32_t newHeight);

    bool mShown = false;
    bool mGrowUpward = true;
    cJBAutoRefCount<cIYXRealtimeDebugDisplay> mService;
    cJBString mLabel;
    int32_t mEntryWidth;
    cJBString mFontName;
    std::vector<cJBAutoRefCount<cYXWinRTDEntry>> mEntries;
};
