#include "YXFrame/Windows/YXWinKeyAccelerator.h"

#include "YXFrame/Windows/tests/WinTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const cYXWinMessage kAccelF1Message(0x100, 1, 2, 3);

struct sLookupCase {
    uint32_t tableKey;
    uint32_t virtualKey;
    uint32_t modifiers;
    bool pressed;
    bool found;
};

TEST(KeyAccelerator, LookupPacksModifiersAndDirection)
{
    const sLookupCase cases[] = {
        {0x00030070, 0x70, 0x3, true, true},
        // Auto-repeat and the left button fall off the packed key.
        {0x00030070, 0x70, 0x40000003, true, true},
        {0x00030070, 0x70, 0x13, true, true},
        {0x00030070, 0x70, 0x1, true, false},
        {0x00030070, 0x70, 0x3, false, false},
        // A release entry answers the release only.
        {0x1000001b, 27, 0, false, true},
        {0x1000001b, 27, 0, true, false},
        // Modifier keys themselves and the "no modifiers known" word never
        // match.
        {16, 16, 0, true, false},
        {0xffff0041, 0x41, 0xffffffff, true, false},
    };
    for (const sLookupCase& test : cases) {
        cJBWinKeyAccelerator table;
        table.AddAccelerator(test.tableKey, kAccelF1Message);
        cYXWinMessage out;
        EXPECT_EQ(test.found, table.LookupKey(test.virtualKey, test.modifiers, test.pressed, &out))
            << std::hex << test.tableKey << " " << test.virtualKey << " " << test.modifiers;
        if (test.found) {
            EXPECT_EQ(kAccelF1Message, out);
        }
    }
}

TEST(KeyAccelerator, TheFirstEntryStaysAndDeleteAlsoAnswersBackspace)
{
    cJBWinKeyAccelerator table;
    EXPECT_TRUE(table.AddAcceleratorCode(0x41, 5));
    EXPECT_TRUE(table.AddAcceleratorCode(0x41, 6));
    uint32_t code = 0;
    ASSERT_TRUE(table.LookupKeyCode(0x41, 0, true, &code));
    EXPECT_EQ(5u, code);

    const cYXWinMessage deletion(0xecb3fb43, 0, 0, 0);
    table.AddAccelerator(46, deletion);
    cYXWinMessage out;
    ASSERT_TRUE(table.LookupKey(8, 0, true, &out));
    EXPECT_EQ(deletion, out);

    cJBWinKeyAccelerator other;
    other.AddAcceleratorCode(46, 0x1234);
    EXPECT_FALSE(other.LookupKey(8, 0, true, &out));

    EXPECT_TRUE(table.RemoveAccelerator(0x41));
    EXPECT_FALSE(table.RemoveAccelerator(0x41));
    EXPECT_FALSE(table.LookupKeyCode(0x41, 0, true, &code));
}

TEST(KeyAccelerator, HasAcceleratorMasksOnlyTheEntriesKeys)
{
    cJBWinKeyAccelerator table;
    table.AddAcceleratorCode(0x10020041, 9);
    EXPECT_TRUE(table.HasAccelerator(0x41, false, false));
    EXPECT_FALSE(table.HasAccelerator(0x41, true, false));
    EXPECT_FALSE(table.HasAccelerator(0x41, false, true));
    EXPECT_TRUE(table.HasAccelerator(0x10020041, true, true));
    EXPECT_FALSE(table.HasAccelerator(0x10020041, false, false));
}

TEST(KeyAccelerator, FindKeysForCodeCountsEveryMatchAndStoresWhatFits)
{
    cJBWinKeyAccelerator table;
    table.AddAcceleratorCode(0x43, 7);
    table.AddAcceleratorCode(0x41, 7);
    table.AddAcceleratorCode(0x42, 8);
    table.AddAcceleratorCode(0x10000041, 7);
    const uint32_t* keys[2] = {nullptr, nullptr};
    uint32_t count = 1;
    EXPECT_EQ(3u, table.FindKeysForCode(7, keys, &count));
    EXPECT_EQ(1u, count);
    ASSERT_NE(nullptr, keys[0]);
    EXPECT_EQ(0x41u, *keys[0]);
    EXPECT_EQ(nullptr, keys[1]);

    count = 0;
    EXPECT_EQ(0u, table.FindKeysForCode(99, keys, &count));
}

TEST(KeyAccelerator, KeyMessagesSendTheStoredMessageThroughTheOlderServer)
{
    cWinFrameworkScope scope(nullptr);
    std::vector<cYXMessage> sent;
    cFunctionTarget target([&](cYXMessage* message) { sent.push_back(*message); });
    scope.server->AddNotification(&target, 0x100);

    cJBWinKeyAccelerator table;
    EXPECT_TRUE(table.Init());
    table.AddAccelerator(YXPackAcceleratorKey(0x70, kWinModControl, true), kAccelF1Message);

    const cYXWinMessage press(kWinMsgKeyDown, 0x70, kWinModControl, 0);
    const cYXWinMessage release(kWinMsgKeyUp, 0x70, kWinModControl, 0);
    const cYXWinMessage character(kWinMsgChar, 0x70, kWinModControl, 0);
    EXPECT_TRUE(table.DoAccelerator(&press));
    EXPECT_FALSE(table.DoAccelerator(&release));
    EXPECT_FALSE(table.DoAccelerator(&character));
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(kAccelF1Message, sent[0]);
    uint32_t code = 0;
    EXPECT_TRUE(table.GetAcceleratorCode(&press, &code));
    EXPECT_EQ(0x100u, code);

    scope.server->RemoveNotification(&target, 0x100);
    table.Shutdown();
    EXPECT_TRUE(table.DoAccelerator(&press));
    EXPECT_EQ(1u, sent.size());
}

} // namespace
