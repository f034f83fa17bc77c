#include "platform/PlatformSystemInfo.h"

#include "platform/PlatformGestalt.h"
#include "platform/tests/PlatformTestHooks.h"
#include "testsupport/QmTestSupport.h"

#include <cstring>

#include <gtest/gtest.h>

using namespace nPlatform;

TEST(PlatformSystemInfo, MachineFactsAreSensible)
{
    std::string name;
    EXPECT_TRUE(ComputerName(name));
    EXPECT_FALSE(name.empty());
    EXPECT_TRUE(UserShortName(name));
    EXPECT_GT(PhysicalMemoryBytes(), 0u);
    EXPECT_GE(LogicalMemoryBytes(), PhysicalMemoryBytes());
    EXPECT_GE(ProcessorCount(), 1u);
    EXPECT_NE(ProcessId(), 0u);
}

TEST(PlatformSystemInfo, FreeSpaceIsReadForExistingFoldersOnly)
{
    uint64_t bytes = 0;
    EXPECT_TRUE(FreeBytesOnVolume(nQmTest::SandboxFolder(), bytes));
    EXPECT_FALSE(FreeBytesOnVolume(nQmTest::SandboxFolder() + "/missing/folder", bytes));
}

TEST(PlatformSystemInfo, UUIDsAreVersionFourAndDiffer)
{
    uint8_t first[16];
    uint8_t second[16];
    ASSERT_TRUE(NewUUID(first));
    ASSERT_TRUE(NewUUID(second));
    EXPECT_EQ(first[6] >> 4, 4);
    EXPECT_EQ(first[8] & 0xC0, 0x80);
    EXPECT_NE(std::memcmp(first, second, 16), 0);
}

TEST(PlatformSystemInfo, SymbolsOfLoadedLibrariesAreFound)
{
    EXPECT_TRUE(FindLoadedSymbol("malloc"));
    EXPECT_FALSE(FindLoadedSymbol("NoSuchFunctionAnywhere"));
    EXPECT_FALSE(FindLoadedSymbol(nullptr));
}

TEST(PlatformGestalt, HostAnswersPassTheGamesThresholdsAndTestsReplaceThem)
{
    const struct {
        uint32_t selector;
        int32_t value;
    } answers[] = {
        {kGestaltSystemVersion, 0x1040},    {kGestaltSystemVersionMajor, 10}, {kGestaltSystemVersionMinor, 4},
        {kGestaltSystemVersionBugFix, 0},   {kGestaltProcessorType, 0x10d},   {kGestaltMediaVersion, 0x07000000},
    };
    for (const auto& answer : answers) {
        int32_t value = -1;
        EXPECT_EQ(Gestalt(answer.selector, &value), 0) << std::hex << answer.selector;
        EXPECT_EQ(value, answer.value) << std::hex << answer.selector;
    }
    int32_t value = 0;
    EXPECT_EQ(Gestalt(0x78787878, &value), kGestaltUndefinedSelector);
    EXPECT_TRUE(HasMediaComponent(kComponentSoundDecoder, kComponentMP3));
    EXPECT_TRUE(HasMediaComponent(kComponentImageImporter, kComponentJPEG));
    EXPECT_TRUE(HasMediaComponent(kComponentImageExporter, kComponentJPEG));
    EXPECT_FALSE(HasMediaComponent(kComponentSoundDecoder, kComponentJPEG));
    EXPECT_FALSE(GraphicsCardIds(1, nullptr, nullptr));

    SetGestaltAnswerForTesting(kGestaltSystemVersion, false, 0);
    SetMediaComponentForTesting(kComponentSoundDecoder, kComponentMP3, false);
    const uint32_t megahertz = 499;
    SetProcessorClockForTesting(&megahertz);
    const uint64_t freeBytes = 0x100080000ull;
    SetFreeBytesForTesting(&freeBytes);
    EXPECT_EQ(Gestalt(kGestaltSystemVersion, &value), kGestaltUndefinedSelector);
    EXPECT_FALSE(HasMediaComponent(kComponentSoundDecoder, kComponentMP3));
    uint32_t clock = 0;
    EXPECT_TRUE(ReadProcessorClockMHz(&clock));
    EXPECT_EQ(clock, 499u);
    uint64_t bytes = 0;
    EXPECT_TRUE(FreeBytesOnVolume("/", bytes));
    EXPECT_EQ(bytes, 0x100080000ull);

    ResetMachineAnswersForTesting();
    EXPECT_EQ(Gestalt(kGestaltSystemVersion, &value), 0);
    EXPECT_TRUE(HasMediaComponent(kComponentSoundDecoder, kComponentMP3));
}
