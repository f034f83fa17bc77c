#include "mac/uimisc/UIMiscInternal.h"

#include "mac/cursor/tests/CursorTestHooks.h"
#include "mac/include/Win32Cursor.h"
#include "mac/input/tests/InputTestSupport.h"
#include "platform/PlatformButtonAlert.h"
#include "platform/PlatformCursor.h"

namespace {

using nMacInputTest::InputTest;

class MessageBoxes : public InputTest {
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        nMacCursor::ResetCursorsForTesting();
        nPlatform::SetButtonAlertHook([this](const nPlatform::ButtonAlert& alert) {
            mShown.push_back(alert);
            mCursorShownDuring = nPlatform::IsCursorVisible() && GetCursorShowCount() == 0;
            return mAnswer;
        });
    }

    void TearDown() override
    {
        nPlatform::SetButtonAlertHook(nullptr);
        nMacCursor::ResetCursorsForTesting();
        InputTest::TearDown();
    }

    std::vector<nPlatform::ButtonAlert> mShown;
    int mAnswer = 1;
    bool mCursorShownDuring = false;
};

TEST_F(MessageBoxes, AnswersByTheButtonChosen)
{
    const struct {
        UINT type;
        int answer;
        int result;
    } cases[] = {
        {MB_OK, 1, IDOK},          {MB_OKCANCEL, 2, IDCANCEL}, {MB_OKCANCEL | MB_ICONERROR, 1, IDOK},
        {MB_YESNO, 2, IDNO},       {MB_YESNO, 1, IDYES},       {MB_YESNO, 0, 5},
        {MB_OK, 0, 0},
    };
    for (const auto& c : cases) {
        mAnswer = c.answer;
        EXPECT_EQ(MessageBoxA(mMain, "text", "caption", c.type), c.result) << c.type << " " << c.answer;
    }
    ASSERT_EQ(mShown.size(), 7u);
    EXPECT_FALSE(mShown[0].hasCancel);
    EXPECT_TRUE(mShown[1].hasCancel);
    // OK and Cancel keep the desktop's own titles.
    EXPECT_TRUE(mShown[1].defaultTitle.empty());
    EXPECT_TRUE(mShown[1].cancelTitle.empty());
    EXPECT_FALSE(mShown[3].defaultTitle.empty());
    EXPECT_FALSE(mShown[3].cancelTitle.empty());
}

TEST_F(MessageBoxes, TextsHaveTheirLineBreaksSwappedAndACaptionAlways)
{
    MessageBoxA(nullptr, "one\ntwo\rthree", nullptr, MB_OK);
    MessageBoxA(nullptr, nullptr, "", MB_OK);
    ASSERT_EQ(mShown.size(), 2u);
    EXPECT_EQ(mShown[0].informative, "one\rtwo\nthree");
    EXPECT_FALSE(mShown[0].message.empty());
    EXPECT_EQ(mShown[1].message, mShown[0].message);
    EXPECT_EQ(mShown[1].informative, "");
}

TEST_F(MessageBoxes, HiddenCursorShowsDuringTheAlertAndHidesAfter)
{
    const HCURSOR beam = LoadCursorA(nullptr, IDC_IBEAM);
    SetCursor(beam);
    ShowCursor(FALSE);
    ASSERT_FALSE(nPlatform::IsMouseCoupled());
    MessageBoxA(mMain, "text", "caption", MB_OK);
    EXPECT_TRUE(mCursorShownDuring);
    EXPECT_EQ(GetCursorShowCount(), -1);
    EXPECT_FALSE(nPlatform::IsCursorVisible());
    EXPECT_FALSE(nPlatform::IsMouseCoupled());

    // Shown before: the game's own cursor comes back, not the arrow.
    ShowCursor(TRUE);
    MessageBoxA(mMain, "text", "caption", MB_OK);
    EXPECT_EQ(nPlatform::GetCurrentCursor().theme, nPlatform::kThemeIBeamCursor);
}

} // namespace
