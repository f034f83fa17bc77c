#pragma once

// cYXWinCtrlMgr: the service through which windows and controls are made by
// kind and given the user interface's shared colours, fonts, images and
// strings. Creators registered by other modules are asked before the
// manager's own factory.

#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Dranny/Base/YXSystemService.h"
#include "YXFrame/Windows/YXWinCtrlInterfaces.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class cIYXGraphicSystem;

constexpr int32_t kServicePriority_cYXWinCtrlMgr = 0;

// The colour whose pixel marks transparent pixels of window buffers.
constexpr uint32_t kYXColorBufferTransparency = 0x08963f6c;
// The font the factory falls back to.
constexpr uint32_t kYXFontDefault = 0x68963c4c;

class cYXWinCtrlMgr : public cJBUnknownT<cJBCountOf<cJBSystemService>, cIYXWinCtrlMgr> {
public:
    cYXWinCtrlMgr();
    ~cYXWinCtrlMgr() override;

    // Once: holds the graphic system and the sound manager, when there are
    // any, and stores the default colours.
    bool Init() override;
    // Empties every table and unregisters every creator.
    bool Shutdown() override;
    cIYXFont* GetFont(uint32_t id) override;
    void SetFont(uint32_t id, cIYXFont* font) override;
    cIYXBuffer* GetImage(uint32_t id) override;
    void SetImage(uint32_t id, cIYXBuffer* image) override;
    cIYXWinBtn* CreateButton(int32_t imageKind, uint32_t id, const char* caption, cIYXBuffer* image,
                             const sYXRect* imageRect, uint32_t hotKey) override;
    cIYXWinBtn* CreateButtonKind2(uint32_t id, const char* caption, cIYXBuffer* image, const sYXRect* imageRect,
                                  uint32_t hotKey) override;
    cIYXWinBtn* CreateButtonKind3(uint32_t id, const char* caption, cIYXBuffer* image, const sYXRect* imageRect,
                                  uint32_t hotKey) override;
    cIYXWinBtn* CreateButtonKind4(uint32_t id, const char* caption, cIYXBuffer* image, const sYXRect* imageRect,
                                  uint32_t hotKey) override;
    cIYXWinText* CreateText(uint32_t id, const char* caption) override;
    cIYXWinBMP* CreateBMP(uint32_t id, cIYXBuffer* image, bool sizeToImage) override;
    // False for a creator without the creator interface or whose Init
    // fails; a creator registered before is registered again at the end.
    bool AddCtrlCreator(cIYXCtrlCreator* creator) override;
    bool RemoveCtrlCreator(cIYXCtrlCreator* creator) override;
    bool CreateControl(uint32_t kind, uint32_t iid, void** out) override;
    uint32_t GetColorPixel(uint32_t id) override;
    void SetColorFromPixel(uint32_t id, uint32_t pixel) override;
    void SetColorRGB(uint32_t id, uint8_t red, uint8_t green, uint8_t blue) override;
    void GetColorRGB(uint32_t id, uint8_t* red, uint8_t* green, uint8_t* blue) override;
    cIYXString* GetStringA(uint32_t id) override;
    void SetStringA(uint32_t id, cIYXString* text) override;
    cIYXString* GetStringB(uint32_t id) override;
    uint32_t FindStringB(const char* text) override;
    void SetStringB(uint32_t id, cIYXString* text) override;
    uint32_t GetSetting() override;
    void SetSetting(uint32_t value) override;
    // Any kind outside the built-in table answers false.
    bool CreateBuiltInControl(uint32_t kind, uint32_t iid, void** out) override;

    size_t GetCreatorCount() const { return mCreators.size(); }

private:
    // Makes a framework control: the class registry's class, else the
    // framework's own class, and answers its interface iid.
    bool CreateFrameworkControl(uint32_t classId, uint32_t classIid, uint32_t iid, void** out);
    // The text edit sized to one line of the default font.
    bool CreateSizedTextEdit(uint32_t iid, void** out);
    // The built-in kinds that have a standard look, given it.
    bool CreateStyledBuiltIn(uint32_t kind, uint32_t iid, void** out, bool* handled);
    // The check button of kind, given its image, font and colours.
    cIYXWinBtn* CreateCheckButton(uint32_t kind);

    bool mInitialized = false;
    cJBAutoRefCount<cIYXGraphicSystem> mGraphicSystem;
    cJBAutoRefCount<cIYXUnknown> mSoundManager;
    std::unordered_map<uint32_t, uint32_t> mColors;
    std::unordered_map<uint32_t, cJBAutoRefCount<cIYXFont>> mFonts;
    std::unordered_map<uint32_t, cJBAutoRefCount<cIYXBuffer>> mImages;
    std::unordered_map<uint32_t, cJBAutoRefCount<cIYXString>> mStringsA;
    std::unordered_map<uint32_t, cJBAutoRefCount<cIYXString>> mStringsB;
    std::vector<cJBAutoRefCount<cIYXCtrlCreator>> mCreators;
    uint32_t mSetting = 750;
};
