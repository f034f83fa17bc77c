#include "YXFrame/Windows/YXKeyboard.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Keyboard, RecordsKeysInPressOrder)
{
    cJBKeyboard keyboard;
    keyboard.KeyDown('A');
    keyboard.KeyDown('B');
    keyboard.KeyDown('C');
    keyboard.KeyUp('B');
    EXPECT_EQ((std::vector<uint32_t>{'A', 'C'}), keyboard.GetKeysDown());
    EXPECT_TRUE(keyboard.IsKeyDown('A'));
    EXPECT_FALSE(keyboard.IsKeyDown('B'));

    keyboard.Reset();
    EXPECT_TRUE(keyboard.GetKeysDown().empty());
    EXPECT_FALSE(keyboard.IsKeyDown('A'));
}

TEST(Keyboard, RepeatedDownsNeedOneUpAndOutOfRangeCodesAreIgnored)
{
    cJBKeyboard keyboard;
    keyboard.KeyDown(16);
    keyboard.KeyDown(16);
    EXPECT_EQ(1u, keyboard.GetKeysDown().size());
    keyboard.KeyUp(16);
    EXPECT_FALSE(keyboard.IsKeyDown(16));
    EXPECT_TRUE(keyboard.GetKeysDown().empty());

    keyboard.KeyDown(256);
    keyboard.KeyDown(0xffffffff);
    EXPECT_FALSE(keyboard.IsKeyDown(256));
    EXPECT_TRUE(keyboard.GetKeysDown().empty());
    keyboard.KeyUp(300);
}

TEST(Keyboard, ModifiersComeFromTheRecordedShiftControlAndAltKeys)
{
    cJBKeyboard keyboard;
    keyboard.KeyDown(16);
    keyboard.KeyDown('A');
    EXPECT_EQ(kWinModShift, keyboard.GetModifiers());
    EXPECT_TRUE(keyboard.IsKeyDownWithModifiers('A', kWinModShift));
    EXPECT_FALSE(keyboard.IsKeyDownWithModifiers('A', kWinModShift | kWinModControl));
    EXPECT_FALSE(keyboard.IsKeyDownWithModifiers('B', kWinModShift));

    keyboard.KeyDown(17);
    keyboard.KeyDown(18);
    EXPECT_EQ(kWinModShift | kWinModControl | kWinModAlt, keyboard.GetModifiers());
    keyboard.KeyUp(16);
    EXPECT_TRUE(keyboard.IsKeyDownWithModifiers('A', kWinModControl | kWinModAlt));

    for (const uint32_t key : {16u, 17u, 18u}) {
        EXPECT_TRUE(keyboard.IsModifierKey(key)) << key;
    }
    for (const uint32_t key : {15u, 19u, 'A' + 0u}) {
        EXPECT_FALSE(keyboard.IsModifierKey(key)) << key;
    }
}

TEST(Keyboard, LiveQueriesAskThePlatformNotTheRecord)
{
    cJBKeyboard keyboard;
    keyboard.KeyDown('Q');
    // The platform's key state has seen no key messages.
    EXPECT_FALSE(keyboard.IsKeyDownNow('Q'));
    // Num lock always reads as on here.
    EXPECT_TRUE(keyboard.IsKeyToggled(0x90));
    EXPECT_FALSE(keyboard.IsKeyToggled('Q'));
}
