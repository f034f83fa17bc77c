#pragma once

// The interfaces of text: a font (one face of one file at one pixel size),
// the renderers a font hands its glyphs to, and the font system service
// that registers font files and hands out fonts by face name, size and
// style.

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Graphic/Draw/YXBufferInterfaces.h"
#include "YXFrame/Graphic/Draw/YXDrawInterfaces.h"
#include "YXFrame/Graphic/Draw/YXDrawTypes.h"

#include <cstdint>

constexpr uint32_t kIID_cIYXFontRenderer = 0xA8BC2A75;
constexpr uint32_t kIID_cIYXFont = 0x10673960;
constexpr uint32_t kIID_cIYXFontSys = 0x00673960;

constexpr uint32_t kCLSID_cYXFontSys = 0x20673960;
constexpr uint32_t kCLSID_cYXFont = 0x1AA404AC;
constexpr uint32_t kCLSID_cYXBufferFontRenderer = 0x08CDA30B;
constexpr uint32_t kCLSID_cYXDrawFontRenderer = 0x8B3255F9;

constexpr uint32_t kServiceID_cYXFontSys = 0x20673960;
constexpr int32_t kServicePriority_cYXFontSys = 900000;

// Style bits of a font. Bold and italic come from the font file; the
// decoration bits can be switched on any font.
constexpr int32_t kYXFontBold = 1;
constexpr int32_t kYXFontItalic = 2;
constexpr int32_t kYXFontUnderline = 4;
constexpr int32_t kYXFontStrikeThrough = 8;
constexpr int32_t kYXFontShadow = 16;
constexpr int32_t kYXFontDecorationMask = 0x3C;

// Anti-alias modes: bitmaps of 0 and 255; a colour ramp against a known
// background; coverage blended with whatever lies below.
constexpr int32_t kYXFontAntiAliasNone = 1;
constexpr int32_t kYXFontAntiAliasRamp = 2;
constexpr int32_t kYXFontAntiAliasBlend = 3;

// A colour value that stands for "no colour given".
constexpr uint32_t kYXFontNoColor = 0x8000000;

class cIYXFont;

class cIYXFontRenderer : public cIYXUnknown {
public:
    // One glyph to draw: where it lands, and its 8-bit coverage in the
    // font's glyph cache.
    struct sGlyphInfo {
        int32_t left;
        int32_t top;
        int32_t right;
        int32_t bottom;
        const uint8_t* source;
        int32_t pitch;
        int32_t width;
        int32_t height;
        uint32_t character;
    };

    virtual bool AttachFont(cIYXFont* font) = 0;
    virtual bool DetachFont(cIYXFont* font) = 0;
    // mode is 1 (solid), 2 (colour ramp) or 3 (blend).
    virtual bool BeginDraw(cIYXFont* font, cIYXBuffer* target, int32_t mode) = 0;
    virtual bool EndDraw(cIYXFont* font, cIYXBuffer* target, int32_t mode) = 0;
    // colour points at the 32-bit colour in modes 1 and 3 and at the
    // font's 128-entry colour ramp in mode 2.
    virtual bool DrawGlyphs(cIYXFont* font, cIYXBuffer* target, const sGlyphInfo* glyphs, int32_t count,
                            int32_t mode, const uint32_t* colour, const sYXRect* clip) = 0;

protected:
    ~cIYXFontRenderer() = default;
};

JB_INTERFACE_ID(cIYXFontRenderer);

// Text arguments are a pointer and a length in units of the font's code
// page; widths and heights are pixels.
class cIYXFont : public cIYXUnknown {
public:
    virtual bool Open() = 0;
    virtual bool Close() = 0;
    virtual void GetFamilyName(cIYXString& out) = 0;
    virtual int32_t GetStyle() = 0;
    virtual bool HasStyle(int32_t bits) = 0;
    virtual int32_t SetStyle(int32_t bits, bool on) = 0;
    virtual int32_t GetPitchKind() = 0;
    virtual uint32_t GetSize() = 0;
    virtual bool SetSize(uint32_t size) = 0;
    virtual uint32_t GetColor() = 0;
    virtual uint32_t GetBackgroundColor() = 0;
    virtual void SetColors(uint32_t colour, uint32_t background) = 0;
    virtual int32_t GetAntiAliasMode() = 0;
    virtual void SetAntiAliasMode(int32_t mode) = 0;
    virtual float GetGamma() = 0;
    virtual void SetGamma(float gamma) = 0;
    virtual float GetSharpness() = 0;
    virtual void SetSharpness(float sharpness) = 0;
    virtual void GetFileName(cIYXString& out) = 0;
    virtual void SetFileName(const cIYXString& path) = 0;
    virtual bool GetCodePage(int32_t& out) = 0;
    virtual bool SetCodePage(int32_t codePage) = 0;
    virtual bool SupportsCodePage(int32_t codePage) = 0;
    virtual bool QueryCapability(int32_t capability) = 0;
    virtual bool HasGlyphs(const void* text, uint32_t length) = 0;
    virtual bool PreloadGlyphs(const void* text, uint32_t length) = 0;
    virtual void GetScale(float& x, float& y) = 0;
    virtual void SetScale(float x, float y) = 0;
    virtual void GetAdvanceScale(float& x, float& y) = 0;
    virtual void SetAdvanceScale(float x) = 0;
    virtual void GetSpacing(int32_t& character, int32_t& line) = 0;
    virtual void SetSpacing(int32_t character, int32_t line) = 0;
    virtual int32_t GetLineHeight() = 0;
    virtual int32_t GetCharWidth(const void* text, uint32_t length) = 0;
    virtual int32_t GetHeight() = 0;
    virtual int32_t GetAscent() = 0;
    virtual int32_t GetDescent() = 0;
    virtual int32_t GetCharAdvance(const void* text, uint32_t length) = 0;
    virtual uint32_t BreakLine(const void* text, uint32_t length, uint32_t maxWidth, uint32_t* widthOut,
                               int32_t mode) = 0;
    virtual uint32_t GetCharsInWidth(const void* text, uint32_t length, uint32_t maxWidth, uint32_t* widthOut) = 0;
    virtual uint32_t CountLines(const void* text, uint32_t length, uint32_t width) = 0;
    virtual uint32_t CountLinesEx(const void* text, uint32_t length, uint32_t width, bool wrap, bool* overflow) = 0;
    virtual uint32_t GetWidthForHeight(const void* text, uint32_t length, uint32_t height) = 0;
    virtual void CalcTextRect(const void* text, uint32_t length, sYXRect& rect, bool wrap, bool keepWidth) = 0;
    virtual bool FitTextBox(const void* text, uint32_t length, sYXRect& rect, int32_t width, int32_t maxWidth,
                            int32_t maxHeight) = 0;
    virtual int32_t GetTextExtent(const void* text, uint32_t length, sYXRect* out) = 0;
    virtual int32_t GetTextWidth(const void* text, uint32_t length) = 0;
    virtual int32_t GetInkWidth(const void* text, uint32_t length, uint32_t* unitsOut) = 0;
    virtual uint32_t TruncateText(cIYXString& text, const cIYXString& suffix, const sYXRect& rect,
                                  bool multiLine) = 0;
    virtual bool DrawText(cIYXBuffer* target, int32_t x, int32_t y, const void* text, uint32_t length,
                          uint32_t colour, uint32_t background, const sYXRect* clip, sYXPoint* pen) = 0;
    virtual bool DrawTextRect(cIYXBuffer* target, const sYXRect& rect, const void* text, uint32_t length,
                              int32_t alignment, uint32_t colour, uint32_t background, const sYXRect* clip,
                              sYXPoint* pen) = 0;
    // No reference added.
    virtual cIYXFontRenderer* GetRenderer() = 0;
    virtual void SetRenderer(cIYXFontRenderer* renderer) = 0;
    virtual bool BeginDraw(cIYXBuffer* target) = 0;
    virtual bool EndDraw(cIYXBuffer* target) = 0;

protected:
    ~cIYXFont() = default;
};

JB_INTERFACE_ID(cIYXFont);

// One registered face, as the font system lists it.
struct FaceDescription {
    char familyName[128];
    int32_t style;
    int32_t pitch;
};

class cIYXFontSys : public cIYXUnknown {
public:
    virtual bool Init() = 0;
    virtual bool Shutdown() = 0;
    virtual bool SetDefaultCodePage(int32_t codePage) = 0;
    virtual void SetDefaultRenderer(cIYXFontRenderer* renderer) = 0;
    virtual void SetDefaultAntiAliasMode(int32_t mode) = 0;
    virtual void SetNoAntiAliasSizeRange(uint32_t minimum, uint32_t maximum, const cIYXString* name) = 0;
    // Each font returned carries one reference for the caller.
    virtual cIYXFont* GetFont(const cIYXString& names, int32_t pitch, uint32_t size, int32_t style, bool shared) = 0;
    virtual cIYXFont* GetFontFromFile(const cIYXString& path, uint32_t size, int32_t style, bool shared) = 0;
    virtual uint32_t ReleaseFont(cIYXFont* font) = 0;
    virtual bool AddFontFile(const cIYXString& path) = 0;
    virtual uint32_t AddFontFolder(const cIYXString& folder) = 0;
    virtual bool AddFont(cIYXFont* font) = 0;
    virtual int32_t Reserved() = 0;
    virtual int32_t RemoveFace(const cIYXString& familyName) = 0;
    virtual uint32_t EnumFaces(FaceDescription* out, uint32_t maximum) = 0;
    virtual uint32_t GetFonts(cIYXFont** out, uint32_t maximum) = 0;
    virtual bool AddAlias(const cIYXString& name, const cIYXString& alias) = 0;
    virtual uint32_t GetAliases(const cIYXString& name, cIYXString** out, uint32_t maximum) = 0;
    virtual bool HasFace(const cIYXString& familyName, int32_t unused, int32_t style) = 0;
    virtual bool FindInstalledAlias(const cIYXString& name, cIYXString& out) = 0;
    virtual cIYXFont* GetFontByFamily(int32_t pitch, uint32_t size, int32_t style, uint32_t colour, bool shared) = 0;

protected:
    ~cIYXFontSys() = default;
};

JB_INTERFACE_ID(cIYXFontSys);
