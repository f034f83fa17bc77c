#pragma once

// Device contexts and GDI objects: the little of GDI the game uses. Device
// contexts draw into the platform's in-memory ports; FillRect and the bitmap
// transfers really reach pixels, fonts, pens and the other brushes are
// bookkeeping. Every object is reference counted: it starts with one
// reference and is destroyed when its last one is released.

#include "mac/include/Win32Types.h"

namespace nPlatform {
struct Port;
class Surface;
} // namespace nPlatform

typedef DWORD COLORREF;

typedef struct tagRECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECT, *LPRECT;
typedef const RECT* LPCRECT;

// A colour of three 16-bit components.
struct RGBColour_Mac {
    uint16_t red;
    uint16_t green;
    uint16_t blue;
};

class HDC_Mac;

// The base of the GDI objects.
class HGDIOBJ_Mac {
public:
    HGDIOBJ_Mac() = default;
    HGDIOBJ_Mac(const HGDIOBJ_Mac&) = delete;
    HGDIOBJ_Mac& operator=(const HGDIOBJ_Mac&) = delete;

    // Makes this object the DC's current object of its kind and returns the
    // one that was current before.
    virtual HGDIOBJ_Mac* SelectInto(HDC_Mac* dc) = 0;
    virtual ~HGDIOBJ_Mac();

    // Counted here rather than by the base library's cJBUnknownT, which this
    // layer sits below: a GDI object is born with its creator's reference.
    void AddRef() { ++mRefCount; }
    // Destroys the object when this was its last reference.
    void Release();
    int32_t RefCount() const { return mRefCount; }

private:
    int32_t mRefCount = 1;
};

class HBRUSH_Mac : public HGDIOBJ_Mac {
public:
    HGDIOBJ_Mac* SelectInto(HDC_Mac* dc) override;

    // 8 x 8 one-bit pattern, a byte per row; set bits take the colour.
    uint8_t pattern[8] = {};
    RGBColour_Mac colour = {};
};

class HPEN_Mac : public HGDIOBJ_Mac {
public:
    HGDIOBJ_Mac* SelectInto(HDC_Mac* dc) override;

    int16_t width = 1;
    RGBColour_Mac colour = {};
    uint8_t pattern[8] = {};
};

// Font style bits.
#define FONT_STYLE_BOLD 1
#define FONT_STYLE_ITALIC 2
#define FONT_STYLE_UNDERLINE 4

class HFONT_Mac : public HGDIOBJ_Mac {
public:
    HGDIOBJ_Mac* SelectInto(HDC_Mac* dc) override;

    int16_t family = 0;
    uint8_t style = 0;
    int16_t size = 0;
    uint8_t charSet = 0;
};

class HBITMAP_Mac : public HGDIOBJ_Mac {
public:
    ~HBITMAP_Mac() override;
    // Bitmaps are never selected: no DC draws into one. Returns null.
    HGDIOBJ_Mac* SelectInto(HDC_Mac* dc) override;

    // The pixels; null when they could not be had.
    nPlatform::Surface* pixels = nullptr;
};

class HDC_Mac {
public:
    // A DC over port; null means the screen's port.
    explicit HDC_Mac(nPlatform::Port* port);
    HDC_Mac(const HDC_Mac&) = delete;
    HDC_Mac& operator=(const HDC_Mac&) = delete;
    // Releases the DC's own default font, brush and pen.
    virtual ~HDC_Mac();

    // Counted like the GDI objects, from a count of 1.
    void AddRef() { ++mRefCount; }
    void Release();
    int32_t RefCount() const { return mRefCount; }

    nPlatform::Port* port = nullptr;
    HFONT_Mac* selectedFont = nullptr;
    HFONT_Mac* ownFont = nullptr;
    HBRUSH_Mac* selectedBrush = nullptr;
    HBRUSH_Mac* ownBrush = nullptr;
    HPEN_Mac* selectedPen = nullptr;
    HPEN_Mac* ownPen = nullptr;

private:
    int32_t mRefCount = 1;
};

typedef HDC_Mac* HDC;
typedef HGDIOBJ_Mac* HGDIOBJ;
typedef HBRUSH_Mac* HBRUSH;
typedef HPEN_Mac* HPEN;
typedef HFONT_Mac* HFONT;
typedef HBITMAP_Mac* HBITMAP;
typedef HANDLE HICON;
typedef HANDLE HINSTANCE;

// ---- Device contexts ------------------------------------------------------------

// The shared display DC, with one more reference, for the driver "DISPLAY" or
// a driver string equal to the device string; null for anything else.
HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData);
// Gives up one reference: 0 for null, else 1.
BOOL DeleteDC(HDC dc);

#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define LOGPIXELSX 88
#define LOGPIXELSY 90

// Measured on the DC's port, or on the game window's when the DC is over the
// screen and the game window exists. Unknown indexes answer 0.
int GetDeviceCaps(HDC dc, int index);

// ---- Objects ------------------------------------------------------------------------

#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17

// Shared stock objects, made on the first request; each request takes one
// more reference. Null for 9, 15 and above 17.
HGDIOBJ GetStockObject(int index);

// A solid brush of the colour 0x00BBGGRR.
HBRUSH CreateSolidBrush(COLORREF colour);

// The object's SelectInto; null for a null DC or object.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Gives up one reference: 0 for null, else 1.
BOOL DeleteObject(HGDIOBJ object);

// Fills the rectangle on the DC's port with the brush. 1, or 0 for a null
// DC, rectangle or brush.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);

// ---- Bitmaps -------------------------------------------------------------------------

typedef struct tagBITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER;
static_assert(sizeof(BITMAPINFOHEADER) == 40, "a bitmap information header is 40 bytes");

typedef struct tagRGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD;

typedef struct tagBITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
} BITMAPINFO;

// One entry of a 256-colour palette.
typedef struct tagPALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
} PALETTEENTRY;
static_assert(sizeof(PALETTEENTRY) == 4, "a palette entry is 4 bytes");

// A region's rectangles; passed by pointer only.
struct _RGNDATA;
typedef struct _RGNDATA RGNDATA;

typedef struct tagBITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
} BITMAP;

#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1
#define CBM_INIT 4

// A bitmap of the depth of the DC's port; null when its pixels cannot be had.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// A zero-filled bitmap shaped by info; bits receives the address of its
// pixels, rows top first, each padded to whole 4-byte words.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
// Only init CBM_INIT is supported (else null): makes the bitmap shaped by
// info and copies bits into it.
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage);
// Copies lines source rows into the bitmap from line start on; the first
// source row lands in the bottom row. Source rows hold no filler bytes.
// Returns lines.
int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
              UINT usage);
// Copies rows start .. start + lines - 1 (top row first, no filler bytes)
// when the bitmap's depth is info's; 1, or 0 when nothing could be copied.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage);
// Fills a BITMAP for a bitmap and returns the bytes stored; 0 for other
// objects and for a buffer too small.
int GetObjectA(HGDIOBJ object, int size, void* buffer);

// ---- Icons and images: not supported ------------------------------------------------

typedef struct _ICONINFO {
    BOOL fIcon;
    DWORD xHotspot;
    DWORD yHotspot;
    HBITMAP hbmMask;
    HBITMAP hbmColor;
} ICONINFO;

// Always null.
HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int width, int height, UINT flags);
// Always FALSE.
BOOL GetIconInfo(HICON icon, ICONINFO* info);
// Always null.
HICON CreateIconIndirect(ICONINFO* info);
