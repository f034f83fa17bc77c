#pragma once

// The font system service: it keeps a table of registered font files (one
// face entry per file), answers requests for a font by face names, pitch,
// size and style with the best-matching face, creates the fonts and, on
// request, shares one font between every caller asking for the same file,
// size and style. It also keeps aliases of face names and the defaults new
// fonts receive: code page, renderer and anti-alias mode.

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/YXSystemService.h"
#include "YXFrame/Graphic/Font/YXFontInterfaces.h"

#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

class cYXFontSys : public cIYXFontSys, public cIYXSystemService {
public:
    struct FontEntry {
        cIYXFont* font;  // one reference held by the entry
        int32_t style;   // as requested
    };

    struct FontFixedInfo {
        std::list<FontEntry> fonts;
        cJBString familyName;
        int32_t style;
        int32_t pitch;
    };

    struct MinMax {
        uint32_t minimum;
        uint32_t maximum;
    };

    // Keys are ordered byte by byte.
    struct ByteOrder {
        bool operator()(const cJBString& a, const cJBString& b) const
        {
            return std::string(a.Data(), a.Strlen()) < std::string(b.Data(), b.Strlen());
        }
    };

    cYXFontSys();

    // cIYXUnknown
    bool QueryInterface(uint32_t iid, void** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    // cIYXFontSys (Init and Shutdown are also the service's)
    bool Init() override;
    bool Shutdown() override;
    bool SetDefaultCodePage(int32_t codePage) override;
    void SetDefaultRenderer(cIYXFontRenderer* renderer) override;
    void SetDefaultAntiAliasMode(int32_t mode) override;
    void SetNoAntiAliasSizeRange(uint32_t minimum, uint32_t maximum, const cIYXString* name) override;
    cIYXFont* GetFont(const cIYXString& names, int32_t pitch, uint32_t size, int32_t style, bool shared) override;
    cIYXFont* GetFontFromFile(const cIYXString& path, uint32_t size, int32_t style, bool shared) override;
    uint32_t ReleaseFont(cIYXFont* font) override;
    bool AddFontFile(const cIYXString& path) override;
    uint32_t AddFontFolder(const cIYXString& folder) override;
    bool AddFont(cIYXFont* font) override;
    int32_t Reserved() override;
    int32_t RemoveFace(const cIYXString& familyName) override;
    uint32_t EnumFaces(FaceDescription* out, uint32_t maximum) override;
    uint32_t GetFonts(cIYXFont** out, uint32_t maximum) override;
    bool AddAlias(const cIYXString& name, const cIYXString& alias) override;
    uint32_t GetAliases(const cIYXString& name, cIYXString** out, uint32_t maximum) override;
    bool HasFace(const cIYXString& familyName, int32_t unused, int32_t style) override;
    bool FindInstalledAlias(const cIYXString& name, cIYXString& out) override;
    cIYXFont* GetFontByFamily(int32_t pitch, uint32_t size, int32_t style, uint32_t colour, bool shared) override;

    // cIYXSystemService
    uint32_t GetServiceID() override;
    void SetServiceID(uint32_t id) override;
    int32_t GetServicePriority() override;
    bool IsServiceRunning() override;
    void SetServiceRunning(bool running) override;
    bool OnTick(uint32_t tickCount) override;
    bool OnIdle(int32_t idleCount) override;
    int32_t GetServiceTickPriority() override;

    virtual ~cYXFontSys();

private:
    // The system font folder with its trailing backslash; empty when the
    // platform reports none.
    static cJBString SystemFontFolder();
    static cJBString CompletedPath(const cIYXString& path);
    int32_t AntiAliasModeFor(uint32_t size, const cJBString& familyName) const;

    bool mInitialised = false;
    uint32_t mRefCount = 0;
    uint32_t mServiceID = kServiceID_cYXFontSys;
    int32_t mDefaultAntiAliasMode = 0;
    uint32_t mMinimumSize = 0;
    uint32_t mMaximumSize = 0;
    int32_t mDefaultCodePage;
    cIYXFontRenderer* mDefaultRenderer = nullptr;
    std::set<cJBString, ByteOrder> mFaceNames;
    std::map<cJBString, FontFixedInfo, ByteOrder> mFaces;
    std::map<cJBString, std::vector<cJBString>, ByteOrder> mAliases;
    std::vector<cJBString> mFilePatterns;
    std::map<cJBString, MinMax, ByteOrder> mFaceSizeRanges;
};
