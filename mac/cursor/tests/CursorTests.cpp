#include "mac/cursor/CursorInternal.h"
#include "mac/cursor/tests/CursorFileBuilder.h"
#include "mac/cursor/tests/CursorTestHooks.h"

#include "mac/include/Win32Cursor.h"
#include "mac/include/Win32Kernel.h"
#include "platform/PlatformCursor.h"
#include "platform/PlatformInput.h"
#include "platform/PlatformPropertyList.h"
#include "platform/tests/PlatformTestHooks.h"
#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class Cursors : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 1); }

    void SetUp() override
    {
        nMacCursor::ResetCursorsForTesting();
        nPlatform::SetLiveInputForTesting(&mLive);
        const char* data = std::getenv("QUILLMOOR_DATA_DIR");
        mSavedDataFolder = data ? data : "";
        mHadDataFolder = data != nullptr;
    }

    void TearDown() override
    {
        nMacCursor::ResetCursorsForTesting();
        nPlatform::SetLiveInputForTesting(nullptr);
        if (mHadDataFolder)
            setenv("QUILLMOOR_DATA_DIR", mSavedDataFolder.c_str(), 1);
        else
            unsetenv("QUILLMOOR_DATA_DIR");
    }

    // A data folder whose "Cursors" folder holds cross.cur, and whose
    // overrides send 32515 to it and 32649 to a file that is not there.
    std::string MakeDataFolder()
    {
        const std::string folder = nQmTest::MakeTempFolder("data");
        const std::vector<uint8_t> file = nMacCursorTest::CursorFile({nMacCursorTest::CursorImageShape{}});
        EXPECT_TRUE(nPlatform::WriteFileSafely(folder + "/Cursors/cross.cur", std::string(file.begin(), file.end())));
        using nPlatform::PropertyValue;
        const nPlatform::PropertyPtr overrides = PropertyValue::MakeDictionary(
            {{"Cursors", PropertyValue::MakeDictionary({{"32515", PropertyValue::MakeString("cross.cur")},
                                                        {"32649", PropertyValue::MakeString("gone.cur")}})}});
        std::string xml;
        EXPECT_TRUE(nPlatform::WritePropertyList(*overrides, xml));
        EXPECT_TRUE(nPlatform::WriteFileSafely(folder + "/Win32 Resource Overrides.plist", xml));
        setenv("QUILLMOOR_DATA_DIR", folder.c_str(), 1);
        return folder;
    }

    static const HICON__* Record(HCURSOR cursor) { return static_cast<const HICON__*>(cursor); }

    nPlatform::LiveInputForTesting mLive;
    std::string mSavedDataFolder;
    bool mHadDataFolder = false;
};

TEST_F(Cursors, SystemCursorsAreCachedByIdAndShowTheirThemeCursor)
{
    unsetenv("QUILLMOOR_DATA_DIR");
    const HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(32514)), wait);
    EXPECT_EQ(Record(wait)->kind, nPlatform::kThemeWatchCursor);
    EXPECT_EQ(Record(wait)->resourceId, 32514);
    const HCURSOR starting = LoadCursorA(nullptr, IDC_APPSTARTING);
    EXPECT_NE(starting, wait);
    EXPECT_EQ(Record(starting)->kind, nPlatform::kThemeWatchCursor);

    const struct {
        LPCSTR id;
        int32_t theme;
    } cases[] = {{IDC_ARROW, 0}, {IDC_IBEAM, 4}, {IDC_CROSS, 5}, {IDC_HAND, 9}, {MAKEINTRESOURCEA(40000), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Record(LoadCursorA(nullptr, c.id))->kind, c.theme);

    SetCursor(wait);
    EXPECT_EQ(nPlatform::GetCurrentCursor().theme, nPlatform::kThemeWatchCursor);
}

TEST_F(Cursors, OverridesAndNamesLoadFilesOfTheCursorsFolder)
{
    const std::string folder = MakeDataFolder();
    const HCURSOR cross = LoadCursorA(nullptr, IDC_CROSS);
    EXPECT_EQ(Record(cross)->kind, kCursorKindNamed);
    EXPECT_EQ(Record(cross)->resourceId, 32515);
    std::string expectedName = folder + "/Cursors/cross.cur";
    std::replace(expectedName.begin(), expectedName.end(), '/', '\\');
    EXPECT_EQ(Record(cross)->name, nPlatform::CursorNameKey(expectedName));
    EXPECT_TRUE(nPlatform::IsNamedCursorRegistered(Record(cross)->name));
    EXPECT_EQ(LoadCursorA(nullptr, IDC_CROSS), cross);

    // An override whose file is missing gives the arrow.
    const HCURSOR hand = LoadCursorA(nullptr, IDC_HAND);
    EXPECT_EQ(hand, LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(Record(hand)->kind, nPlatform::kThemeArrowCursor);

    // Loaded by name: a record of its own each time, not cached.
    const HCURSOR byName = LoadCursorA(nullptr, "cross.cur");
    const HCURSOR again = LoadCursorA(nullptr, "cross.cur");
    EXPECT_NE(byName, again);
    EXPECT_EQ(Record(byName)->resourceId, -1);
    EXPECT_EQ(Record(byName)->name, Record(cross)->name);
    // Destroying one record leaves the registration the others share.
    EXPECT_EQ(DestroyCursor(byName), 1);
    EXPECT_TRUE(nPlatform::IsNamedCursorRegistered(Record(cross)->name));
    EXPECT_EQ(DestroyCursor(again), 1);

    // A name cannot leave the folder.
    EXPECT_EQ(LoadCursorA(nullptr, "../Cursors/cross.cur"), LoadCursorA(nullptr, IDC_ARROW));
}

TEST_F(Cursors, FileCursorsRegisterUnderTheirPath)
{
    const std::string folder = nQmTest::MakeTempFolder("files");
    const std::vector<uint8_t> file = nMacCursorTest::CursorFile({nMacCursorTest::CursorImageShape{}});
    ASSERT_TRUE(nPlatform::WriteFileSafely(folder + "/Busy.cur", std::string(file.begin(), file.end())));
    const std::string path = folder + "/busy.cur";
    const HCURSOR cursor = LoadCursorFromFileA(path.c_str());
    EXPECT_EQ(Record(cursor)->kind, kCursorKindNamed);
    EXPECT_EQ(Record(cursor)->name, path);
    EXPECT_EQ(DestroyCursor(cursor), 1);
    EXPECT_FALSE(nPlatform::IsNamedCursorRegistered(path));

    const std::string broken = folder + "/broken.cur";
    ASSERT_TRUE(nPlatform::WriteFileSafely(broken, "not a cursor"));
    EXPECT_EQ(LoadCursorFromFileA(broken.c_str()), LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(LoadCursorFromFileA(nullptr), LoadCursorA(nullptr, IDC_ARROW));
}

TEST_F(Cursors, DisplayCounterHidesAndShows)
{
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_FALSE(nPlatform::IsCursorVisible());
    EXPECT_FALSE(nPlatform::IsMouseCoupled());
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_FALSE(nPlatform::IsCursorVisible());
    CURSORINFO info{};
    ASSERT_EQ(GetCursorInfo(&info), 1);
    EXPECT_EQ(info.flags, 0u);

    // While hidden, a new cursor is recorded but not shown.
    const HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
    SetCursor(wait);
    EXPECT_NE(nPlatform::GetCurrentCursor().theme, nPlatform::kThemeWatchCursor);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_TRUE(nPlatform::IsCursorVisible());
    EXPECT_TRUE(nPlatform::IsMouseCoupled());
    EXPECT_EQ(nPlatform::GetCurrentCursor().theme, nPlatform::kThemeWatchCursor);
}

TEST_F(Cursors, SetCursorReturnsThePreviousAndNullIsInvisible)
{
    const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    const HCURSOR beam = LoadCursorA(nullptr, IDC_IBEAM);
    EXPECT_EQ(SetCursor(arrow), nullptr);
    EXPECT_EQ(SetCursor(beam), arrow);
    EXPECT_EQ(nPlatform::GetCurrentCursor().theme, nPlatform::kThemeIBeamCursor);
    EXPECT_EQ(SetCursor(nullptr), beam);
    EXPECT_TRUE(nPlatform::GetCurrentCursor().named);
    EXPECT_EQ(nPlatform::GetCurrentCursor().name, "Vrel_InvisibleCursor");
    // A handle that is no cursor changes nothing.
    int notACursor = 0;
    EXPECT_EQ(SetCursor(&notACursor), nullptr);
    EXPECT_EQ(nPlatform::GetCurrentCursor().name, "Vrel_InvisibleCursor");
}

TEST_F(Cursors, DestroyingTheCurrentCursorLeavesNoneUntilInfoLoadsTheArrow)
{
    const HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
    SetCursor(wait);
    EXPECT_EQ(DestroyCursor(wait), 1);
    // The cache forgot it: a new record comes next time.
    mLive.mouseX = 12;
    mLive.mouseY = 34;
    nPlatform::SetLiveInputForTesting(&mLive);
    CURSORINFO info{};
    ASSERT_EQ(GetCursorInfo(&info), 1);
    EXPECT_EQ(info.flags, static_cast<DWORD>(CURSOR_SHOWING));
    EXPECT_EQ(info.hCursor, LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(info.ptScreenPos.x, 12);
    EXPECT_EQ(info.ptScreenPos.y, 34);

    SetLastError(0);
    EXPECT_EQ(DestroyCursor(nullptr), 0);
    EXPECT_EQ(GetLastError(), 87u);
    EXPECT_EQ(GetCursorInfo(nullptr), 0);
    EXPECT_EQ(CreateIconFromResourceEx(nullptr, 0, FALSE, 0x30000, 32, 32, 0), nullptr);
}

TEST_F(Cursors, ShowCountIsSetAndRestored)
{
    // Without a cursor of the game's own, the arrow stays after a restore.
    InitCursor();
    RestoreCursorShowCount(0);
    EXPECT_FALSE(nPlatform::GetCurrentCursor().named);
    EXPECT_EQ(nPlatform::GetCurrentCursor().theme, nPlatform::kThemeArrowCursor);

    const HCURSOR beam = LoadCursorA(nullptr, IDC_IBEAM);
    SetCursor(beam);
    EXPECT_EQ(SetCursorShowCount(-2), 0);
    EXPECT_EQ(GetCursorShowCount(), -2);
    EXPECT_EQ(SetCursorShowCount(0), -2);
    InitCursor();
    EXPECT_EQ(nPlatform::GetCurrentCursor().theme, nPlatform::kThemeArrowCursor);
    RestoreCursorShowCount(0);
    EXPECT_EQ(nPlatform::GetCurrentCursor().theme, nPlatform::kThemeIBeamCursor);
}

} // namespace
