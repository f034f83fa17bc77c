#include "YXFrame/Windows/YXWinCtrlMgr.h"
#include "YXFrame/Graphic/Draw/YXBuffer.h"
#include "YXFrame/Windows/YXWinBMP.h"
#include "YXFrame/Windows/YXWinBtn.h"
#include "YXFrame/Windows/YXWinText.h"
#include "YXFrame/Windows/YXWinProcMgr.h"

#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"
#include "YXFrame/Windows/tests/WinTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The bitmap window as the registry makes it: it answers the bitmap
// window's interface id and says which maker built it.
constexpr uint32_t kIID_cIShapeDouble = 0xc12cea13;
constexpr uint32_t kShapeClassId = 0x82fe68c4;
constexpr uint32_t kPanelClassId = 0x4386d516;

class cIShapeDouble : public cIYXUnknown {
public:
    virtual int Maker() = 0;

protected:
    ~cIShapeDouble() = default;
};

JB_INTERFACE_ID(cIShapeDouble);

class cShapeDouble : public cJBUnknownT<cJBCountPlain, cIShapeDouble> {
public:
    explicit cShapeDouble(int maker) : mMaker(maker) {}
    int Maker() override { return mMaker; }

private:
    int mMaker;
};

cIYXUnknown* MakeRegistryShape()
{
    return static_cast<cIShapeDouble*>(new cShapeDouble(1));
}

// A creator that makes the bitmap kind itself.
class cCreatorDouble : public cJBUnknownT<cJBCountPlain, cIYXCtrlCreator> {
public:
    uint32_t GetCreatorID() override { return 0x1234; }
    bool Init() override
    {
        ++starts;
        return acceptStart;
    }
    bool Shutdown() override
    {
        ++stops;
        return true;
    }
    bool CreateControl(uint32_t kind, uint32_t iid, void** out) override
    {
        if (kind != kYXCtrlBitmapWin) {
            return false;
        }
        const cJBAutoRefCount<cShapeDouble> shape(new cShapeDouble(2));
        return shape->QueryInterface(iid, out);
    }

    int starts = 0;
    int stops = 0;
    bool acceptStart = true;
};

// The generic window as far as the procedure manager uses it.
class cPanelDouble : public cJBUnknownT<cJBCountPlain, cIYXWinGen> {
public:
    cIYXWin* GetWin() override { return nullptr; }
    uint32_t GetClassID() override { return kPanelClassId; }
    bool IsGenFlagSet(uint32_t) override { return false; }
    void SetGenFlag(uint32_t, bool) override {}
    bool SetWinProc(cIYXWinProc* procedure) override
    {
        if (procedure && refuse) {
            return false;
        }
        proc = procedure;
        return true;
    }
    cIYXWinProc* GetWinProc() override { return proc; }

    static bool refuse;
    cJBAutoRefCount<cIYXWinProc> proc;
};

bool cPanelDouble::refuse = false;
cPanelDouble* sLastPanel = nullptr;

cIYXUnknown* MakePanel()
{
    sLastPanel = new cPanelDouble();
    return static_cast<cIYXWinGen*>(sLastPanel);
}

class cProcDouble : public cJBUnknownT<cJBCountPlain, cIYXWinProc> {
public:
    bool DoWinProcMessage(cIYXWin*, cYXWinMessage*) override { return false; }
};

class WinCtrlMgr : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The registry finds the window module's classes through the root
        // director, as it does once the program's directors are attached.
        static const bool attached = [] {
            YXRootCOMDirector()->AddDirector(YXWinCOMDirector());
            return true;
        }();
        (void)attached;
        scope.reset(new cWinFrameworkScope(nullptr, true));
        scope->frameWork.AddSystemService(controls);
        ASSERT_TRUE(controls->Init());
    }

    void TearDown() override
    {
        controls->Shutdown();
        scope->frameWork.RemoveSystemService(controls);
        scope.reset();
    }

    std::unique_ptr<cWinFrameworkScope> scope;
    cJBAutoRefCount<cYXWinCtrlMgr> controls{new cYXWinCtrlMgr()};
};

} // namespace

TEST_F(WinCtrlMgr, ColoursStartFromTheDefaultTableAndConvertThroughTheGraphicSystem)
{
    EXPECT_EQ(kServiceID_cYXWinCtrlMgr, controls->GetServiceID());
    uint8_t red = 1;
    uint8_t green = 1;
    uint8_t blue = 1;
    controls->GetColorRGB(0x48963f84, &red, &green, &blue);
    EXPECT_EQ((std::vector<int>{128, 128, 64}), (std::vector<int>{red, green, blue}));
    controls->SetColorRGB(0x48963f84, 1, 2, 3);
    controls->GetColorRGB(0x48963f84, &red, &green, &blue);
    EXPECT_EQ((std::vector<int>{1, 2, 3}), (std::vector<int>{red, green, blue}));
    controls->GetColorRGB(0x12345, &red, &green, &blue);
    EXPECT_EQ((std::vector<int>{0, 0, 0}), (std::vector<int>{red, green, blue}));

    EXPECT_EQ(0xa0a0a0u, controls->GetColorPixel(0x08963fb9));
    EXPECT_EQ(0u, controls->GetColorPixel(0x12345));
    controls->SetColorFromPixel(0x12345, 0x102030);
    controls->GetColorRGB(0x12345, &red, &green, &blue);
    EXPECT_EQ((std::vector<int>{0x10, 0x20, 0x30}), (std::vector<int>{red, green, blue}));

    EXPECT_EQ(750u, controls->GetSetting());
    EXPECT_TRUE(controls->Shutdown());
    EXPECT_EQ(0u, controls->GetColorPixel(0x08963fb9));
}

TEST_F(WinCtrlMgr, StringsAreFoundWithoutRegardToCase)
{
    const cJBAutoRefCount<cJBString> text(new cJBString("Ready"));
    controls->SetStringB(7, text);
    controls->SetStringA(8, text);
    EXPECT_EQ(static_cast<cIYXString*>(text), controls->GetStringB(7));
    EXPECT_EQ(7u, controls->FindStringB("rEADY"));
    EXPECT_EQ(0u, controls->FindStringB("Read"));
    controls->SetStringB(7, nullptr);
    EXPECT_EQ(nullptr, controls->GetStringB(7));
    EXPECT_EQ(0u, controls->FindStringB("ready"));
    EXPECT_EQ(static_cast<cIYXString*>(text), controls->GetStringA(8));
}

TEST_F(WinCtrlMgr, ACreatorHidesTheBuiltInKindUntilItIsRemoved)
{
    void* out = nullptr;
    EXPECT_FALSE(controls->CreateBuiltInControl(0, kIID_cIShapeDouble, &out));
    // Without a bound class the framework's own bitmap window is made.
    ASSERT_TRUE(controls->CreateControl(kYXCtrlBitmapWin, kIID_cIYXWinBMP, &out));
    EXPECT_NE(nullptr, dynamic_cast<cYXWinBMP*>(static_cast<cIYXWinBMP*>(out)));
    static_cast<cIYXWinBMP*>(out)->Release();

    ASSERT_TRUE(YXWinCOMDirector()->BindCls(kShapeClassId, MakeRegistryShape));
    ASSERT_TRUE(controls->CreateControl(kYXCtrlBitmapWin, kIID_cIShapeDouble, &out));
    EXPECT_EQ(1, static_cast<cIShapeDouble*>(out)->Maker());
    static_cast<cIShapeDouble*>(out)->Release();

    const cJBAutoRefCount<cCreatorDouble> creator(new cCreatorDouble());
    ASSERT_TRUE(controls->AddCtrlCreator(creator));
    ASSERT_TRUE(controls->AddCtrlCreator(creator));
    EXPECT_EQ(1u, controls->GetCreatorCount());
    EXPECT_EQ(2, creator->starts);
    EXPECT_EQ(1, creator->stops);
    ASSERT_TRUE(controls->CreateControl(kYXCtrlBitmapWin, kIID_cIShapeDouble, &out));
    EXPECT_EQ(2, static_cast<cIShapeDouble*>(out)->Maker());
    static_cast<cIShapeDouble*>(out)->Release();

    EXPECT_TRUE(controls->RemoveCtrlCreator(creator));
    EXPECT_FALSE(controls->RemoveCtrlCreator(creator));
    ASSERT_TRUE(controls->CreateControl(kYXCtrlBitmapWin, kIID_cIShapeDouble, &out));
    EXPECT_EQ(1, static_cast<cIShapeDouble*>(out)->Maker());
    static_cast<cIShapeDouble*>(out)->Release();

    // A creator whose start fails is not registered.
    const cJBAutoRefCount<cCreatorDouble> refusing(new cCreatorDouble());
    refusing->acceptStart = false;
    EXPECT_FALSE(controls->AddCtrlCreator(refusing));
    EXPECT_FALSE(controls->AddCtrlCreator(nullptr));
    EXPECT_EQ(0u, controls->GetCreatorCount());
}

TEST_F(WinCtrlMgr, TheProcedureManagerAttachesThePrimaryProcedure)
{
    ASSERT_TRUE(YXWinCOMDirector()->BindCls(kPanelClassId, MakePanel));
    cJBAutoRefCount<cYXWinProcMgr> procedures(new cYXWinProcMgr());
    void* face = nullptr;
    ASSERT_TRUE(procedures->QueryInterface(kIID_cIYXWinProcMgr, &face));
    static_cast<cIYXWinProcMgr*>(face)->Release();
    EXPECT_TRUE(procedures->UnregisterWinProcClass(0x1234));
    EXPECT_TRUE(procedures->RegisterWinProcClass(0x1234));

    const cJBAutoRefCount<cProcDouble> procedure(new cProcDouble());
    void* out = nullptr;
    ASSERT_TRUE(procedures->CreateDefaultWinWithProc(procedure, kIID_cIYXWinGen, &out));
    cIYXWinGen* const panel = static_cast<cIYXWinGen*>(out);
    EXPECT_EQ(static_cast<cIYXWinProc*>(procedure), panel->GetWinProc());
    panel->Release();

    // An object that is no window procedure is refused and nothing is left
    // in the out parameter.
    const cJBAutoRefCount<cShapeDouble> notAProcedure(new cShapeDouble(3));
    out = nullptr;
    EXPECT_FALSE(procedures->CreateDefaultWinWithProc(notAProcedure, kIID_cIYXWinGen, &out));
    EXPECT_EQ(nullptr, out);

    // A refused attachment leaves the window without a primary procedure.
    cPanelDouble::refuse = true;
    EXPECT_FALSE(procedures->CreateDefaultWinWithProc(procedure, kIID_cIYXWinGen, &out));
    cPanelDouble::refuse = false;
    EXPECT_EQ(nullptr, out);

    // Without a control manager no window can be made.
    controls->Shutdown();
    scope->frameWork.RemoveSystemService(controls);
    EXPECT_FALSE(procedures->CreateDefaultWinWithProc(procedure, kIID_cIYXWinGen, &out));
    scope->frameWork.AddSystemService(controls);
}

namespace {

TEST_F(WinCtrlMgr, ButtonsAndTextsAreMadeWithTheirStandardLook)
{
    const cJBAutoRefCount<cFixedFontDouble> font(new cFixedFontDouble());
    controls->SetFont(0x68963c54, font);
    controls->SetFont(kYXFontDefault, font);
    cJBAutoRefCount<cIYXBuffer> strip(static_cast<cIYXBuffer*>(new cYXBuffer()));
    ASSERT_TRUE(strip->Init(80, 20, kYXColorTypeARGB8888, 32));
    controls->SetImage(0xe8963ef1, strip);

    cIYXWinBtn* const button = controls->CreateButtonKind3(0x33, "Go", nullptr, nullptr, 0);
    ASSERT_NE(nullptr, button);
    EXPECT_EQ(0x33u, button->GetWin()->GetID());
    EXPECT_STREQ("Go", button->GetWin()->GetCaption()->ToChar());
    EXPECT_EQ(kBtnImageToggle, button->GetImageKind());
    EXPECT_EQ(static_cast<cIYXBuffer*>(strip), button->GetImage()) << "the standard image";
    EXPECT_EQ(20, button->GetStateImageWidth());
    EXPECT_EQ(0xc0c0c0u, button->GetWin()->GetFillColorValue());
    button->Release();

    void* made = nullptr;
    ASSERT_TRUE(controls->CreateBuiltInControl(kYXCtrlButtonKind2, kIID_cIYXWinBtn, &made));
    EXPECT_EQ(kBtnImagePush, static_cast<cIYXWinBtn*>(made)->GetImageKind());
    static_cast<cIYXWinBtn*>(made)->Release();
    ASSERT_TRUE(controls->CreateBuiltInControl(kYXCtrlCheckButton, kIID_cIYXWinBtn, &made));
    EXPECT_EQ(kBtnImageCheck, static_cast<cIYXWinBtn*>(made)->GetImageKind());
    static_cast<cIYXWinBtn*>(made)->Release();

    cIYXWinText* const text = controls->CreateText(0x34, "Label");
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(0x34u, text->GetWin()->GetID());
    EXPECT_TRUE(text->IsTextFlagSet(kTextFlagFontColors)) << "the default font and its colours";
    text->Release();
    ASSERT_TRUE(controls->CreateBuiltInControl(kYXCtrlText, kIID_cIYXWinText, &made));
    static_cast<cIYXWinText*>(made)->Release();
    controls->SetImage(0xe8963ef1, nullptr);
}

} // namespace
