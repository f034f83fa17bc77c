#include "YXFrame/Dranny/Base/JBVersion.h"

#include "YXFrame/Dranny/Base/tests/BaseTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace nBaseTest;

namespace {

class JBVersionMemoryTest : public testing::Test {
protected:
    void TearDown() override { JBSetMemorySizeOverride(0, 0); }
};

} // namespace

TEST(JBVersion, ProgramPathIsTheRunningProgram)
{
    cJBVersion version;
    cJBString path;
    EXPECT_TRUE(version.GetProgramPath(path));
    EXPECT_NE(Text(path).find("DrannyTests"), std::string::npos) << Text(path);
}

TEST(JBVersion, VersionBlockTexts)
{
    cJBVersion version;
    cJBString text("old");
    ASSERT_TRUE(version.GetFileVersion(text));
    EXPECT_EQ(Text(text).rfind("Strann.", 0), 0u) << Text(text);
    EXPECT_GT(text.Strlen(), 7u);
    EXPECT_TRUE(version.GetFileDescription(text));
    EXPECT_FALSE(text.IsEmpty());

    // The system serves no debug version text.
    text = "old";
    EXPECT_FALSE(version.GetDebugVersion(text));
    EXPECT_TRUE(text.IsEmpty());
    // The block, once read, answers again.
    EXPECT_TRUE(version.GetFileVersion(text));
}

TEST(JBVersion, SystemAndProcessorTexts)
{
    cJBVersion version;
    cJBString text;
    EXPECT_TRUE(version.GetOSVersionString(text));
    EXPECT_EQ(Text(text), "Windows NT 5.1");
    EXPECT_TRUE(version.GetProcessorVendor(text));
    EXPECT_EQ(Text(text), "------------");
    EXPECT_EQ(version.GetProcessorFeatures(), 0u);

    sJBProcessorInfo info;
    for (uint32_t& word : info.words) {
        word = 0xFFFFFFFF;
    }
    EXPECT_EQ(version.GetProcessorInfo(info), 0u);
    for (const uint32_t word : info.words) {
        EXPECT_EQ(word, 0u);
    }
}

TEST(JBVersion, ComputerAndUserNames)
{
    cJBVersion version;
    const cJBString fallback("fallback");
    cJBString name;
    // Either the system's name, or the fallback with false.
    if (version.GetComputerName(name, &fallback)) {
        EXPECT_FALSE(name.IsEmpty());
    } else {
        EXPECT_EQ(Text(name), "fallback");
    }
    if (!version.GetComputerName(name, nullptr)) {
        EXPECT_EQ(Text(name), "localhost");
    }
    if (version.GetUserName(name, &fallback)) {
        EXPECT_FALSE(name.IsEmpty());
    } else {
        EXPECT_EQ(Text(name), "fallback");
    }
    if (!version.GetUserName(name, nullptr)) {
        EXPECT_EQ(Text(name), "?");
    }
}

TEST(JBVersion, MemoryRoundsUpToFourMegabytes)
{
    const struct {
        uint32_t megabytes, rounded;
    } cases[] = {{511, 512}, {512, 512}, {513, 516}, {1024, 1024}, {301, 304}, {1, 4}};
    for (const auto& c : cases) {
        EXPECT_EQ(JBRoundUpMemoryMB(c.megabytes), c.rounded) << c.megabytes;
    }
}

TEST_F(JBVersionMemoryTest, OverrideAnswersInsteadOfTheSystem)
{
    uint32_t systemTotal = 0, total = 0, available = 0;
    EXPECT_TRUE(JBGetMemorySizeMB(systemTotal, available));
    EXPECT_GT(systemTotal, 0u);
    EXPECT_EQ(systemTotal % 4, 0u);
    EXPECT_EQ(available % 4, 0u);

    JBSetMemorySizeOverride(256, 100);
    EXPECT_TRUE(JBGetMemorySizeMB(total, available));
    EXPECT_EQ(total, 256u);
    EXPECT_EQ(available, 100u);

    // A total of 0 turns the override off.
    JBSetMemorySizeOverride(0, 100);
    EXPECT_TRUE(JBGetMemorySizeMB(total, available));
    EXPECT_EQ(total, systemTotal);
}
