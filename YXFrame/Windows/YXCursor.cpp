#include "YXFrame/Windows/YXCursor.h"

#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Graphic/Draw/YXGraphicSystemInterfaces.h"
#include "mac/include/Win32Cursor.h"
#include "mac/include/Win32Gdi.h"

namespace {

// The graphic system, without a reference: it lives as long as the
// framework, which outlives every cursor.
cIYXGraphicSystem* CursorGraphicSystem()
{
    cIYXFrameWork* const frameWork = YXFrameWork();
    void* service = nullptr;
    if (!frameWork || !frameWork->GetSystemService(kYXGraphicSystemServiceID, kIID_cIYXGraphicSystem, &service)) {
        return nullptr;
    }
    cIYXGraphicSystem* const graphicSystem = static_cast<cIYXGraphicSystem*>(service);
    graphicSystem->Release();
    return graphicSystem;
}

struct sStandardCursor {
    uint32_t kind;
    uint16_t resourceId;
};

constexpr sStandardCursor kStandardCursors[] = {
    {kYXCursorArrow, 32512},     {kYXCursorCross, 32515},    {kYXCursorText, 32513},   {kYXCursorNoEntry, 32648},
    {kYXCursorSizeAll, 32646},   {kYXCursorSizeNESW, 32643}, {kYXCursorSizeNS, 32645}, {kYXCursorSizeNWSE, 32642},
    {kYXCursorSizeWE, 32644},    {kYXCursorUpArrow, 32516},  {kYXCursorWait, 32514},   {kYXCursorHelp, 32651},
    {kYXCursorHand, 32649},
};

} // namespace

cJBCursor::cJBCursor() : mGraphicSystem(CursorGraphicSystem())
{
    mUsesPlatformCursors = mGraphicSystem ? mGraphicSystem->UsesPlatformCursors() : true;
}

cJBCursor::cJBCursor(const char* fileName) : cJBCursor()
{
    Load(fileName);
}

cJBCursor::~cJBCursor()
{
    if (mPlatformCursor) {
        DestroyCursor(static_cast<HCURSOR>(mPlatformCursor));
    }
}

void cJBCursor::Apply(bool on)
{
    if (!on) {
        return;
    }
    if (mPlatformCursor) {
        if (!mUsesPlatformCursors && mGraphicSystem && !mGraphicSystem->UsesPlatformCursors()) {
            mGraphicSystem->SetCursorImage(mBuffer, 0, 0);
        } else {
            ::SetCursor(static_cast<HCURSOR>(mPlatformCursor));
        }
    } else if (mGraphicSystem) {
        mGraphicSystem->SetCursorImage(mBuffer, mHotX, mHotY);
    }
}

void cJBCursor::ShowCursor(bool show)
{
    ::ShowCursor(show ? TRUE : FALSE);
}

void cJBCursor::GetHotSpot(int16_t* x, int16_t* y)
{
    if (x) {
        *x = mHotX;
    }
    if (y) {
        *y = mHotY;
    }
}

void cJBCursor::SetHotSpot(int16_t x, int16_t y)
{
    mHotX = x;
    mHotY = y;
}

bool cJBCursor::Load(const char* fileName)
{
    mFileName = fileName ? fileName : "";
    SetPlatformCursor(nullptr);
    if (mUsesPlatformCursors) {
        SetPlatformCursor(LoadCursorFromFileA(mFileName.ToChar()));
        return mPlatformCursor != nullptr;
    }
    return LoadImageFile();
}

bool cJBCursor::LoadImageFile()
{
    // The software image starts from the platform's cursor image of the
    // file and its icon record; this platform loads neither, so no image is
    // made and the cursor stays empty.
    constexpr UINT kImageTypeCursor = 2;
    constexpr UINT kImageFromFileDefaultSize = 0x10 | 0x40;
    const HANDLE image = LoadImageA(nullptr, mFileName.ToChar(), kImageTypeCursor, 0, 0, kImageFromFileDefaultSize);
    ICONINFO icon{};
    const bool described = image && GetIconInfo(static_cast<HICON>(image), &icon);
    if (described) {
        mHotX = static_cast<int16_t>(icon.xHotspot);
        mHotY = static_cast<int16_t>(icon.yHotspot);
        DeleteObject(icon.hbmMask);
        DeleteObject(icon.hbmColor);
    }
    if (image) {
        DestroyCursor(static_cast<HCURSOR>(image));
    }
    return mBuffer != nullptr;
}

void cJBCursor::SetPlatformCursor(HANDLE handle)
{
    if (mPlatformCursor && mPlatformCursor != handle) {
        DestroyCursor(static_cast<HCURSOR>(mPlatformCursor));
    }
    mPlatformCursor = handle;
}

void cJBCursor::SetBuffer(cIYXBuffer* buffer)
{
    mBuffer = buffer;
}

cJBSystemCursorW95::cJBSystemCursorW95(uint32_t kind)
{
    for (const sStandardCursor& standard : kStandardCursors) {
        if (standard.kind == kind) {
            mPlatformCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(standard.resourceId));
            break;
        }
    }
}

cJBSystemCursorW95::~cJBSystemCursorW95()
{
    // The platform keeps its standard cursors.
    mPlatformCursor = nullptr;
}

bool cJBSystemCursorW95::Load(const char*)
{
    return false;
}

void cJBSystemCursorW95::SetPlatformCursor(HANDLE handle)
{
    mPlatformCursor = handle;
}
