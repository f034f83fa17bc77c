// The realtime debug display: entries by kind and owner, the records that
// announce changes, and the change test of graph values.

#include "YXFrame/Dranny/Messaging/tests/MessagingTestSupport.h"

#include "YXFrame/Dranny/Messaging/YXRealtimeDebug.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nMessagingTest;

namespace {

class RealtimeDebugDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(framework.mFrameWork.AddSystemService(server));
        target->AddRef();
        for (const uint32_t type : {kRTDMessageShown, kRTDMessageHidden, kRTDMessageEntriesChanged}) {
            server->AddNotification(target, type);
        }
        display->AddRef();
    }

    void TearDown() override
    {
        display->Release();
        target->Release();
    }

    // What reached the window: sent records at once, posted ones now.
    std::vector<std::string> Heard()
    {
        server->ProcessPostedMessages();
        std::vector<std::string> lines;
        lines.swap(trace);
        return lines;
    }

    cFrameworkScope framework;
    cYXMessageServer* const server = new cYXMessageServer;
    std::vector<std::string> trace;
    cTarget* const target = new cTarget("window", &trace);
    cYXRealtimeDebugDisplay* const display = new cYXRealtimeDebugDisplay;
};

const std::string kShown = "window " + std::to_string(kRTDMessageShown);
const std::string kHidden = "window " + std::to_string(kRTDMessageHidden);
const std::string kChanged = "window " + std::to_string(kRTDMessageEntriesChanged);

} // namespace

TEST_F(RealtimeDebugDisplay, ShowAndHideAreAnnounced)
{
    EXPECT_TRUE(display->Init());
    EXPECT_FALSE(display->IsShown());
    display->Hide();
    EXPECT_EQ((std::vector<std::string>{kHidden}), Heard()) << "hiding a hidden display is still announced";
    display->Show();
    EXPECT_TRUE(display->IsShown());
    EXPECT_EQ((std::vector<std::string>{kShown}), Heard());
    EXPECT_EQ(cYXMessage(kRTDMessageShown, 0, 0, 0), target->mLast);
}

TEST_F(RealtimeDebugDisplay, EntriesAreMatchedByKindAndOwner)
{
    cJBString frameRate("60 fps");
    const float values[3] = {1, 2, 3};
    // Entries can be listed before the service starts.
    EXPECT_TRUE(display->AddTextEntry(&frameRate));
    EXPECT_TRUE(display->AddTextEntry(&frameRate));
    EXPECT_TRUE(display->AddValueEntry(values, 3));
    EXPECT_EQ((std::vector<std::string>{kChanged, kChanged, kChanged}), Heard()) << "each add is posted";
    ASSERT_EQ(3u, display->GetEntryCount());
    EXPECT_EQ(&frameRate, display->GetEntry(0)->GetItem());
    EXPECT_EQ(kRTDEntryValues, display->GetEntry(2)->GetKind());

    EXPECT_FALSE(display->RemoveGraphEntry(values)) << "a value list is not a graph";
    EXPECT_TRUE(display->RemoveTextEntry(&frameRate));
    EXPECT_EQ((std::vector<std::string>{kChanged}), trace) << "a removal is sent at once";
    EXPECT_EQ(2u, display->GetEntryCount()) << "only the first of the two went";
    EXPECT_TRUE(display->RemoveValueEntry(values));
    Heard();
    EXPECT_FALSE(display->RemoveValueEntry(values));
    EXPECT_TRUE(Heard().empty()) << "a removal that finds nothing says nothing";

    EXPECT_FALSE(display->AddGraphEntry(nullptr, 2));
    EXPECT_FALSE(display->AddGraphEntry(values, -1));
    EXPECT_TRUE(display->Shutdown());
    EXPECT_EQ(0u, display->GetEntryCount());
}

TEST_F(RealtimeDebugDisplay, LabelsAreCopiedWhenTheEntryIsMade)
{
    cJBString speed("speed");
    cIYXString* const labels[2] = {&speed, nullptr};
    const float values[2] = {0, 0};
    ASSERT_TRUE(display->AddGraphEntryWithLabels(values, 2, labels, 2));
    speed = "changed later";
    const auto* const entry = static_cast<cYXRTDValueEntry*>(display->GetEntry(0));
    ASSERT_EQ(2u, entry->GetLabelTexts().size());
    EXPECT_STREQ("speed", entry->GetLabelTexts()[0]->ToChar());
    EXPECT_STREQ("", entry->GetLabelTexts()[1]->ToChar());
}

TEST(RealtimeDebugEntry, ValuesChangeOnlyByMoreThanOne)
{
    float values[3] = {10, 20, 30};
    auto* const entry = new cYXRTDValueEntry(kRTDEntryGraph, values, 3, nullptr, 0);
    entry->AddRef();
    EXPECT_TRUE(entry->UpdateValues()) << "the first look sees new values";
    values[0] = 11;
    values[2] = 29.5f;
    EXPECT_FALSE(entry->UpdateValues()) << "moves of 1 or less";
    values[1] = 21.5f;
    EXPECT_TRUE(entry->UpdateValues());
    EXPECT_EQ(21.5f, entry->GetLastValues()[1]);
    EXPECT_FALSE(entry->UpdateValues());
    EXPECT_EQ(0u, entry->Release());
}
