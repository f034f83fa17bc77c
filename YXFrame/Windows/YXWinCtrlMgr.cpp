#include "YXFrame/Windows/YXWinCtrlMgr.h"

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Graphic/Draw/YXBufferInterfaces.h"
#include "YXFrame/Graphic/Draw/YXGraphicSystemInterfaces.h"
#include "YXFrame/Graphic/Font/YXFontInterfaces.h"
#include "YXFrame/Windows/YXWinBMP.h"
#include "YXFrame/Windows/YXWinBtn.h"
#include "YXFrame/Windows/YXWinText.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr uint32_t kCtrlMgrSoundServiceID = 0x1af85bfb;
constexpr uint32_t kCtrlMgrSoundIID = 0x3af85bb7;

struct sDefaultColor {
    uint32_t id;
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

constexpr sDefaultColor kCtrlMgrDefaultColors[] = {
    {0x68963f7d, 0, 0, 0},       {0x28963fc5, 128, 0, 0},     {0xa8963f82, 0, 128, 0},
    {0x48963f84, 128, 128, 64},  {0x68963f8a, 0, 0, 128},     {0xa8963f8c, 128, 0, 128},
    {0x68963f8f, 0, 128, 128},   {0x08963f91, 128, 128, 128}, {0x28963f93, 192, 192, 192},
    {0xe8963f95, 255, 0, 0},     {0x28963f98, 0, 255, 0},     {0xe8963f9a, 255, 255, 0},
    {0xc8963fa2, 0, 0, 255},     {0x08963fa5, 0, 255, 255},   {0x28963fa8, 255, 255, 255},
    {0x88963fab, 64, 64, 64},    {0xa8963fad, 64, 64, 64},    {0x08963faf, 192, 192, 192},
    {0xa8963fb2, 255, 255, 255}, {0x88963fb4, 192, 192, 192}, {0x08963fb9, 160, 160, 160},
    {0x28963fbc, 255, 255, 255},
};

// The class and interface each built-in kind is made of.
struct sBuiltInKind {
    uint32_t kind;
    uint32_t classId;
    uint32_t classIid;
};

constexpr uint32_t kClassScrollbar = 0x61325a2e;
constexpr uint32_t kIIDScrollbar = 0x61325a2d;
constexpr uint32_t kClassButton = 0x22ecfc47;
constexpr uint32_t kIIDButton = 0x8810;
constexpr uint32_t kClassTextEdit = 0x231a1c58;
constexpr uint32_t kIIDTextEdit = 0x231a1c57;

// The standard look of buttons and check buttons.
constexpr uint32_t kCtrlMgrButtonFill = 0x28963f93;
constexpr uint32_t kCtrlMgrButtonFont = 0x68963c54;
constexpr uint32_t kCtrlMgrButtonImage = 0xe8963ef1;
constexpr uint32_t kCtrlMgrCheckImage = 0xa8963ef3;
constexpr uint32_t kCtrlMgrCheckImageToo = 0xc8963ef6;
constexpr uint32_t kCtrlMgrCheckFont = 0xc8963c5c;
constexpr uint32_t kCtrlMgrCheckColors[] = {0x08963fb9, 0x28963fbc, 0x08963fb7};

// The framework's own control classes, made directly when the class
// registry has none under their ids.
cIYXUnknown* CtrlMgrMakeOwnControl(uint32_t classId)
{
    switch (classId) {
    case kCLSID_cYXWinBtn:
        return static_cast<cIYXWin*>(new cYXWinBtn());
    case kCLSID_cYXWinText:
        return static_cast<cIYXWin*>(new cYXWinText());
    case kCLSID_cYXWinBMP:
        return static_cast<cIYXWin*>(new cYXWinBMP());
    default:
        return nullptr;
    }
}

constexpr sBuiltInKind kCtrlMgrBuiltInKinds[] = {
    {kYXCtrlVScrollbar, kClassScrollbar, kIIDScrollbar},
    {kYXCtrlHScrollbar, kClassScrollbar, kIIDScrollbar},
    {kYXCtrlListBox, 0x598, 0x4132242b},
    {kYXCtrlLineInput, 0x21335c5a, 0x21335c59},
    {kYXCtrlText, 0x592, 0x212cdc1f},
    {kYXCtrlButtonKind3, kClassButton, kIIDButton},
    {kYXCtrlButtonKind3Too, kClassButton, kIIDButton},
    {kYXCtrlButtonKind2, kClassButton, kIIDButton},
    {kYXCtrlButtonKind2Too, kClassButton, kIIDButton},
    {kYXCtrlCheckButton, kClassButton, kIIDButton},
    {kYXCtrlCheckButtonToo, kClassButton, kIIDButton},
    {kYXCtrlGenericWin, 0x4386d516, kIID_cIYXWinGen},
    {kYXCtrlOptionGroup, 0xa1336cc1, 0xa1336cc0},
    {kYXCtrlTextEdit, kClassTextEdit, kIIDTextEdit},
    {kYXCtrlBitmapWin, 0x82fe68c4, 0xc12cea13},
};

bool CtrlMgrSameTextIgnoringCase(const char* first, const char* second)
{
    for (;; ++first, ++second) {
        const int left = std::tolower(static_cast<unsigned char>(*first));
        const int right = std::tolower(static_cast<unsigned char>(*second));
        if (left != right) {
            return false;
        }
        if (left == 0) {
            return true;
        }
    }
}

template <class Table, class Object>
void CtrlMgrStore(Table& table, uint32_t id, Object* object)
{
    table.erase(id);
    if (object) {
        table.emplace(id, object);
    }
}

template <class Object>
Object* CtrlMgrFind(const std::unordered_map<uint32_t, cJBAutoRefCount<Object>>& table, uint32_t id)
{
    const auto entry = table.find(id);
    return entry == table.end() ? nullptr : static_cast<Object*>(entry->second);
}

} // namespace

cYXWinCtrlMgr::cYXWinCtrlMgr() : cJBUnknownT(kServiceID_cYXWinCtrlMgr, kServicePriority_cYXWinCtrlMgr) {}

cYXWinCtrlMgr::~cYXWinCtrlMgr()
{
    Shutdown();
}

bool cYXWinCtrlMgr::Init()
{
    if (mInitialized) {
        return true;
    }
    mInitialized = true;
    if (cIYXFrameWork* const frameWork = YXFrameWork()) {
        void* service = nullptr;
        if (frameWork->GetSystemService(kYXGraphicSystemServiceID, kIID_cIYXGraphicSystem, &service)) {
            mGraphicSystem = static_cast<cIYXGraphicSystem*>(service);
            mGraphicSystem->Release();
        }
        service = nullptr;
        if (frameWork->GetSystemService(kCtrlMgrSoundServiceID, kCtrlMgrSoundIID, &service)) {
            mSoundManager = static_cast<cIYXUnknown*>(service);
            mSoundManager->Release();
        }
    }
    for (const sDefaultColor& colour : kCtrlMgrDefaultColors) {
        SetColorRGB(colour.id, colour.red, colour.green, colour.blue);
    }
    return true;
}

bool cYXWinCtrlMgr::Shutdown()
{
    mColors.clear();
    mFonts.clear();
    mImages.clear();
    mStringsA.clear();
    mStringsB.clear();
    while (!mCreators.empty()) {
        RemoveCtrlCreator(mCreators.front());
    }
    mGraphicSystem = nullptr;
    mSoundManager = nullptr;
    mInitialized = false;
    return true;
}

// ---- Shared resources ------------------------------------------------------------------------

cIYXFont* cYXWinCtrlMgr::GetFont(uint32_t id)
{
    return CtrlMgrFind(mFonts, id);
}

void cYXWinCtrlMgr::SetFont(uint32_t id, cIYXFont* font)
{
    CtrlMgrStore(mFonts, id, font);
}

cIYXBuffer* cYXWinCtrlMgr::GetImage(uint32_t id)
{
    return CtrlMgrFind(mImages, id);
}

void cYXWinCtrlMgr::SetImage(uint32_t id, cIYXBuffer* image)
{
    CtrlMgrStore(mImages, id, image);
}

cIYXString* cYXWinCtrlMgr::GetStringA(uint32_t id)
{
    return CtrlMgrFind(mStringsA, id);
}

void cYXWinCtrlMgr::SetStringA(uint32_t id, cIYXString* text)
{
    CtrlMgrStore(mStringsA, id, text);
}

cIYXString* cYXWinCtrlMgr::GetStringB(uint32_t id)
{
    return CtrlMgrFind(mStringsB, id);
}

void cYXWinCtrlMgr::SetStringB(uint32_t id, cIYXString* text)
{
    CtrlMgrStore(mStringsB, id, text);
}

uint32_t cYXWinCtrlMgr::FindStringB(const char* text)
{
    if (!text) {
        return 0;
    }
    for (const auto& entry : mStringsB) {
        if (CtrlMgrSameTextIgnoringCase(entry.second->ToChar(), text)) {
            return entry.first;
        }
    }
    return 0;
}

uint32_t cYXWinCtrlMgr::GetSetting()
{
    return mSetting;
}

void cYXWinCtrlMgr::SetSetting(uint32_t value)
{
    mSetting = value;
}

// ---- Colours ---------------------------------------------------------------------------------

void cYXWinCtrlMgr::SetColorRGB(uint32_t id, uint8_t red, uint8_t green, uint8_t blue)
{
    mColors[id] = (static_cast<uint32_t>(red) << 16) | (static_cast<uint32_t>(green) << 8) | blue;
}

void cYXWinCtrlMgr::GetColorRGB(uint32_t id, uint8_t* red, uint8_t* green, uint8_t* blue)
{
    const auto entry = mColors.find(id);
    const uint32_t colour = entry == mColors.end() ? 0 : entry->second;
    if (red) {
        *red = static_cast<uint8_t>(colour >> 16);
    }
    if (green) {
        *green = static_cast<uint8_t>(colour >> 8);
    }
    if (blue) {
        *blue = static_cast<uint8_t>(colour);
    }
}

uint32_t cYXWinCtrlMgr::GetColorPixel(uint32_t id)
{
    if (!mGraphicSystem || mColors.count(id) == 0) {
        return 0;
    }
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    GetColorRGB(id, &red, &green, &blue);
    uint32_t pixel = 0;
    mGraphicSystem->MapColor(&pixel, red, green, blue);
    return pixel;
}

void cYXWinCtrlMgr::SetColorFromPixel(uint32_t id, uint32_t pixel)
{
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    if (mGraphicSystem) {
        mGraphicSystem->PixelToRGB(pixel, &red, &green, &blue);
    }
    SetColorRGB(id, red, green, blue);
}

// ---- Creators and creation -------------------------------------------------------------------

bool cYXWinCtrlMgr::AddCtrlCreator(cIYXCtrlCreator* creator)
{
    if (!creator) {
        return false;
    }
    void* face = nullptr;
    if (!creator->QueryInterface(kIID_cIYXCtrlCreator, &face)) {
        return false;
    }
    const cJBAutoRefCount<cIYXCtrlCreator> held(static_cast<cIYXCtrlCreator*>(face));
    held->Release();
    RemoveCtrlCreator(held);
    if (!held->Init()) {
        return false;
    }
    mCreators.push_back(held);
    return true;
}

bool cYXWinCtrlMgr::RemoveCtrlCreator(cIYXCtrlCreator* creator)
{
    const auto entry = std::find(mCreators.begin(), mCreators.end(), creator);
    if (!creator || entry == mCreators.end()) {
        return false;
    }
    const cJBAutoRefCount<cIYXCtrlCreator> removed = *entry;
    mCreators.erase(entry);
    removed->Shutdown();
    return true;
}

bool cYXWinCtrlMgr::CreateControl(uint32_t kind, uint32_t iid, void** out)
{
    // A creator may register or remove creators: the walk goes over a copy.
    const std::vector<cJBAutoRefCount<cIYXCtrlCreator>> creators = mCreators;
    for (const cJBAutoRefCount<cIYXCtrlCreator>& creator : creators) {
        if (creator->CreateControl(kind, iid, out)) {
            return true;
        }
    }
    return CreateBuiltInControl(kind, iid, out);
}

bool cYXWinCtrlMgr::CreateBuiltInControl(uint32_t kind, uint32_t iid, void** out)
{
    if (!out) {
        return false;
    }
    if (kind == kYXCtrlTextEditSized) {
        return CreateSizedTextEdit(iid, out);
    }
    bool handled = false;
    const bool styled = CreateStyledBuiltIn(kind, iid, out, &handled);
    if (handled) {
        return styled;
    }
    for (const sBuiltInKind& builtIn : kCtrlMgrBuiltInKinds) {
        if (builtIn.kind == kind) {
            return CreateFrameworkControl(builtIn.classId, builtIn.classIid, iid, out);
        }
    }
    return false;
}

bool cYXWinCtrlMgr::CreateFrameworkControl(uint32_t classId, uint32_t classIid, uint32_t iid, void** out)
{
    cIYXFrameWork* const frameWork = YXFrameWork();
    cIYXCOM* const registry = frameWork ? frameWork->GetCOM() : nullptr;
    void* made = nullptr;
    cIYXUnknown* control = nullptr;
    if (registry && registry->GetClassObject(classId, classIid, &made) && made) {
        control = static_cast<cIYXUnknown*>(made);
    } else if (cIYXUnknown* const own = CtrlMgrMakeOwnControl(classId)) {
        // The window classes start uncounted: the creation reference.
        own->AddRef();
        control = own;
    } else {
        return false;
    }
    const bool answered = control->QueryInterface(iid, out);
    control->Release();
    return answered;
}

bool cYXWinCtrlMgr::CreateStyledBuiltIn(uint32_t kind, uint32_t iid, void** out, bool* handled)
{
    cIYXUnknown* made = nullptr;
    *handled = true;
    switch (kind) {
    case kYXCtrlText:
        made = CreateText(0, "");
        break;
    case kYXCtrlButtonKind3:
    case kYXCtrlButtonKind3Too:
        made = CreateButton(kBtnImageToggle, 0, "", nullptr, nullptr, 0);
        break;
    case kYXCtrlButtonKind2:
    case kYXCtrlButtonKind2Too:
        made = CreateButton(kBtnImagePush, 0, "", nullptr, nullptr, 0);
        break;
    case kYXCtrlCheckButton:
    case kYXCtrlCheckButtonToo:
        made = CreateCheckButton(kind);
        break;
    default:
        *handled = false;
        return false;
    }
    if (!made) {
        return false;
    }
    const bool answered = made->QueryInterface(iid, out);
    made->Release();
    return answered;
}

cIYXWinBtn* cYXWinCtrlMgr::CreateCheckButton(uint32_t kind)
{
    void* made = nullptr;
    if (!CreateFrameworkControl(kClassButton, kIIDButton, kIID_cIYXWinBtn, &made)) {
        return nullptr;
    }
    cIYXWinBtn* const button = static_cast<cIYXWinBtn*>(made);
    cIYXBuffer* const image = GetImage(kind == kYXCtrlCheckButton ? kCtrlMgrCheckImage : kCtrlMgrCheckImageToo);
    button->SetStateImage(kBtnImageCheck, image, nullptr);
    cIYXFont* font = GetFont(kCtrlMgrCheckFont);
    if (!font) {
        font = GetFont(kYXFontDefault);
    }
    if (font) {
        button->SetFont(font);
    }
    // Text colours of the normal, highlighted and disabled states.
    for (uint32_t index = 0; index < 3; ++index) {
        button->SetColorPixel(index * 2, GetColorPixel(kCtrlMgrCheckColors[index]));
    }
    return button;
}

cIYXWinBtn* cYXWinCtrlMgr::CreateButton(int32_t imageKind, uint32_t id, const char* caption, cIYXBuffer* image,
                                        const sYXRect* imageRect, uint32_t hotKey)
{
    void* made = nullptr;
    if (!CreateFrameworkControl(kClassButton, kIIDButton, kIID_cIYXWinBtn, &made)) {
        return nullptr;
    }
    cIYXWinBtn* const button = static_cast<cIYXWinBtn*>(made);
    cIYXWin* const window = button->GetWin();
    window->SetID(id);
    window->SetCaption(caption);
    window->SetFillColorPixel(GetColorPixel(kCtrlMgrButtonFill));
    if (cIYXFont* const font = GetFont(kCtrlMgrButtonFont)) {
        button->SetFont(font);
    }
    button->SetStateImage(imageKind, image ? image : GetImage(kCtrlMgrButtonImage), imageRect);
    window->SetHotKey(hotKey);
    return button;
}

cIYXWinBtn* cYXWinCtrlMgr::CreateButtonKind2(uint32_t id, const char* caption, cIYXBuffer* image,
                                             const sYXRect* imageRect, uint32_t hotKey)
{
    return CreateButton(kBtnImagePush, id, caption, image, imageRect, hotKey);
}

cIYXWinBtn* cYXWinCtrlMgr::CreateButtonKind3(uint32_t id, const char* caption, cIYXBuffer* image,
                                             const sYXRect* imageRect, uint32_t hotKey)
{
    return CreateButton(kBtnImageToggle, id, caption, image, imageRect, hotKey);
}

cIYXWinBtn* cYXWinCtrlMgr::CreateButtonKind4(uint32_t id, const char* caption, cIYXBuffer* image,
                                             const sYXRect* imageRect, uint32_t hotKey)
{
    return CreateButton(kBtnImageCheck, id, caption, image, imageRect, hotKey);
}

cIYXWinText* cYXWinCtrlMgr::CreateText(uint32_t id, const char* caption)
{
    void* made = nullptr;
    if (!CreateFrameworkControl(kCLSID_cYXWinText, kIID_cIYXWinText, kIID_cIYXWinText, &made)) {
        return nullptr;
    }
    cIYXWinText* const text = static_cast<cIYXWinText*>(made);
    text->GetWin()->SetID(id);
    text->SetText(caption);
    if (cIYXFont* const font = GetFont(kYXFontDefault)) {
        text->SetFont(font);
    }
    return text;
}

cIYXWinBMP* cYXWinCtrlMgr::CreateBMP(uint32_t id, cIYXBuffer* image, bool sizeToImage)
{
    void* made = nullptr;
    if (!CreateFrameworkControl(kCLSID_cYXWinBMP, kIID_cIYXWinBMP, kIID_cIYXWinBMP, &made)) {
        return nullptr;
    }
    cIYXWinBMP* const bitmap = static_cast<cIYXWinBMP*>(made);
    bitmap->GetWin()->SetID(id);
    bitmap->SetImage(image);
    if (sizeToImage && image) {
        bitmap->GetWin()->SetSize(image->GetWidth(), image->GetHeight());
    }
    return bitmap;
}

bool cYXWinCtrlMgr::CreateSizedTextEdit(uint32_t iid, void** out)
{
    void* made = nullptr;
    if (!CreateControl(kYXCtrlTextEdit, kIIDTextEdit, &made)) {
        return false;
    }
    cIYXUnknown* const control = static_cast<cIYXUnknown*>(made);
    constexpr int32_t kSizedTextEditWidth = 16;
    int32_t height = 16;
    if (cIYXFont* const font = GetFont(kYXFontDefault)) {
        height = font->GetHeight() * 3 / 2;
    }
    void* windowFace = nullptr;
    if (control->QueryInterface(kIID_cIYXWin, &windowFace)) {
        cIYXWin* const window = static_cast<cIYXWin*>(windowFace);
        window->SetArea(0, 0, kSizedTextEditWidth, height);
        window->Release();
    }
    const bool answered = control->QueryInterface(iid, out);
    control->Release();
    return answered;
}
