#include "platform/PlatformSystemInfo.h"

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
