#pragma once

// Cursors: cJBCursor, a platform cursor loaded from a file or a software
// image, and cJBSystemCursorW95, one of the platform's standard cursors.

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Graphic/Draw/YXBufferInterfaces.h"
#include "YXFrame/Windows/YXWinInterfaces.h"

#include <cstdint>

class cIYXGraphicSystem;

// The kinds of standard cursors.
enum : uint32_t {
    kYXCursorArrow = 1,
    kYXCursorCross = 2,
    kYXCursorText = 3,
    kYXCursorNoEntry = 5,
    kYXCursorSizeAll = 6,
    kYXCursorSizeNESW = 7,
    kYXCursorSizeNS = 8,
    kYXCursorSizeNWSE = 9,
    kYXCursorSizeWE = 10,
    kYXCursorUpArrow = 11,
    kYXCursorWait = 15,
    kYXCursorHelp = 16,
    kYXCursorHand = 17,
};

class cJBCursor : public cJBUnknownT<cJBCountPlain, cIYXCursor> {
public:
    // An empty cursor.
    cJBCursor();
    // A cursor loaded from the file at once.
    explicit cJBCursor(const char* fileName);
    ~cJBCursor() override;

    bool Init() override { return true; }
    bool Shutdown() override { return true; }
    // A platform cursor becomes the pointer; an image goes to the graphic
    // system.
    void Apply(bool on) override;
    void ShowCursor(bool show) override;
    void GetHotSpot(int16_t* x, int16_t* y) override;
    void SetHotSpot(int16_t x, int16_t y) override;
    // A platform cursor while the platform's cursors are shown, else a
    // software image. False when neither could be made.
    bool Load(const char* fileName) override;
    // Destroys the handle held before when it differs.
    void SetPlatformCursor(HANDLE handle) override;
    void SetBuffer(cIYXBuffer* buffer) override;
    bool UsesPlatformCursors() override { return mUsesPlatformCursors; }
    cIYXBuffer* GetBuffer() override { return mBuffer; }

    HANDLE GetPlatformCursor() const { return mPlatformCursor; }

protected:
    // The software image of the file; false when the platform gives none.
    bool LoadImageFile();

    // What the graphic system answered when the cursor was made: true while
    // it shows the platform's cursors (and without a graphic system).
    bool mUsesPlatformCursors = true;
    // Not counted: the graphic system outlives every cursor.
    cIYXGraphicSystem* mGraphicSystem = nullptr;
    cJBString mFileName;
    cJBAutoRefCount<cIYXBuffer> mBuffer;
    int16_t mHotX = 0;
    int16_t mHotY = 0;
    HANDLE mPlatformCursor = nullptr;
};

// One of the platform's standard cursors, which the platform keeps: the
// cursor never destroys its handle and loads no file.
class cJBSystemCursorW95 : public cJBCursor {
public:
    // A kind outside the table of standard cursors leaves it without a
    // handle.
    explicit cJBSystemCursorW95(uint32_t kind);
    ~cJBSystemCursorW95() override;

    bool Load(const char* fileName) override;
    void SetPlatformCursor(HANDLE handle) override;
};
