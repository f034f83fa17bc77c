#include "YXFrame/Windows/YXCursor.h"
#include "YXFrame/Windows/YXCursorManager.h"

#include "YXFrame/Windows/tests/WinTestSupport.h"
#include "mac/include/Win32Cursor.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class Cursors : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 1); }

    void SetUp() override
    {
        savedCount = SetCursorShowCount(0);
        ASSERT_TRUE(cursors->Init());
    }

    void TearDown() override
    {
        cursors->Shutdown();
        SetCursorShowCount(savedCount);
    }

    HANDLE HandleOf(cIYXCursor* cursor) { return static_cast<cJBCursor*>(cursor)->GetPlatformCursor(); }

    int savedCount = 0;
    cJBAutoRefCount<cJBCursorManager> cursors{new cJBCursorManager()};
};

} // namespace

TEST_F(Cursors, InitMakesTheStandardCursorsWithTheArrowCurrent)
{
    EXPECT_NE(nullptr, cursors->GetCurrentCursor());
    EXPECT_EQ(cursors->GetCursor(kYXCursorArrow), cursors->GetCurrentCursor());
    for (const uint32_t id : {1u, 3u, 15u, 16u, 17u}) {
        ASSERT_NE(nullptr, cursors->GetCursor(id)) << id;
        EXPECT_NE(nullptr, HandleOf(cursors->GetCursor(id))) << id;
    }
    EXPECT_EQ(nullptr, cursors->GetCursor(2));
    // A second start changes nothing.
    cIYXCursor* const arrow = cursors->GetCursor(kYXCursorArrow);
    EXPECT_TRUE(cursors->Init());
    EXPECT_EQ(arrow, cursors->GetCursor(kYXCursorArrow));

    // A kind outside the standard table has no handle and loads nothing.
    const cJBAutoRefCount<cJBSystemCursorW95> unknown(new cJBSystemCursorW95(4));
    EXPECT_EQ(nullptr, unknown->GetPlatformCursor());
    EXPECT_FALSE(unknown->Load("any.cur"));
}

TEST_F(Cursors, PushAndPopRestoreTheCursorsBeforeThem)
{
    cIYXCursor* const arrow = cursors->GetCurrentCursor();
    EXPECT_FALSE(cursors->PushCursor(2));
    EXPECT_EQ(arrow, cursors->GetCurrentCursor());
    EXPECT_EQ(0u, cursors->GetStackDepth());

    EXPECT_TRUE(cursors->PushCursor(3));
    EXPECT_TRUE(cursors->PushCursor(15));
    EXPECT_EQ(cursors->GetCursor(15), cursors->GetCurrentCursor());
    EXPECT_TRUE(cursors->PopCursor());
    EXPECT_EQ(cursors->GetCursor(3), cursors->GetCurrentCursor());
    // The platform shows the cursor made current.
    CURSORINFO info{};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(GetCursorInfo(&info));
    EXPECT_EQ(HandleOf(cursors->GetCursor(3)), info.hCursor);
    EXPECT_TRUE(cursors->PopCursor());
    EXPECT_EQ(arrow, cursors->GetCurrentCursor());
    EXPECT_FALSE(cursors->PopCursor());

    EXPECT_TRUE(cursors->SetCursor(nullptr));
    EXPECT_EQ(nullptr, cursors->GetCurrentCursor());
    EXPECT_FALSE(cursors->SetCursorByID(2));
}

TEST_F(Cursors, AddingNullOnlyRemovesAndAnUnreadableFileGivesTheArrow)
{
    EXPECT_TRUE(cursors->AddCursor(nullptr, 3));
    EXPECT_EQ(nullptr, cursors->GetCursor(3));
    EXPECT_FALSE(cursors->RemoveCursor(3));
    EXPECT_TRUE(cursors->RemoveCursor(16));

    // The platform answers the arrow for a file it cannot read, so the
    // cursor loads.
    EXPECT_TRUE(cursors->LoadCursorFile("C:\\nowhere\\missing.cur", 40));
    ASSERT_NE(nullptr, cursors->GetCursor(40));
    EXPECT_NE(nullptr, HandleOf(cursors->GetCursor(40)));
    EXPECT_TRUE(cursors->GetCursor(40)->UsesPlatformCursors());
}

TEST_F(Cursors, ForcingVisibilitySetsTheDisplayCountExactly)
{
    for (int show = 0; show < 3; ++show) {
        ShowCursor(TRUE);
    }
    cursors->ForceHideCursor();
    EXPECT_EQ(-1, GetCursorShowCount());
    EXPECT_FALSE(cursors->IsCursorShowing());
    for (int hide = 0; hide < 3; ++hide) {
        ShowCursor(FALSE);
    }
    cursors->ForceShowCursor();
    EXPECT_EQ(0, GetCursorShowCount());
    EXPECT_TRUE(cursors->IsCursorShowing());
}

TEST_F(Cursors, AWindowWithoutACursorShowsTheArrow)
{
    cJBAutoRefCount<cYXWinMgrW32> manager(new cYXWinMgrW32());
    ASSERT_TRUE(manager->Init());
    cIYXCursorManager* const managed = manager->GetCursorManager();
    const cJBAutoRefCount<cYXWin> window(new cYXWin(manager, manager->GetKeyboard()));
    managed->SetCursorByID(3);
    EXPECT_TRUE(window->UpdateCursor());
    EXPECT_EQ(managed->GetCursor(kYXCursorArrow), window->GetCursor());
    EXPECT_EQ(managed->GetCursor(kYXCursorArrow), managed->GetCurrentCursor());

    window->SetCursor(managed->GetCursor(kYXCursorHand), true);
    EXPECT_EQ(managed->GetCursor(kYXCursorHand), managed->GetCurrentCursor());
    manager->Shutdown();
}
