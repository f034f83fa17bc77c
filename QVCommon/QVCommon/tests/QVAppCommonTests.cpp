// The directory registry: resolution through parents and product masks,
// the override map, removal, the override-folder tests, and registration
// while other threads resolve.

#include "QVCommon/QVCommon/QVAppCommon.h"

#include "QVCommon/QVCommon/tests/QVCommonTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace nQVCommonTest;

namespace {

// The registry alone, on the stack.
class cTestRegistry : public cQVAppCommonImpl {
public:
    bool QueryInterface(uint32_t, void**) override { return false; }
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    bool RegisterProductFolders() override { return true; }
};

constexpr uint32_t kProduct0 = 0x1;
constexpr uint32_t kProduct7 = 0x80;

// Products 0 and 7 with their data folders, "Res/" below both and "Text/"
// below that; the child is registered before its parents.
void RegisterTwoProducts(cTestRegistry& registry)
{
    registry.RegisterDirectory(kQVDirText, kQVDirRes, "Text/", false, kQVAllProducts);
    registry.RegisterDirectory(kQVDirRes, kQVDirProductData, "Res/", false, kQVAllProducts);
    registry.RegisterDirectory(kQVDirProductData, 0, "/a/QVData/", false, kProduct0);
    registry.RegisterDirectory(kQVDirProductData, 0, "/b/QVData/", false, kProduct7);
}

} // namespace

TEST(DirectoryRegistry, ResolvesThroughParentsForTheProductsAsked)
{
    cTestRegistry registry;
    RegisterTwoProducts(registry);
    const struct {
        uint32_t mask;
        const char* expected;
    } cases[] = {
        {kQVAllProducts, "/a/QVData/Res/Text/"},
        {kProduct7, "/b/QVData/Res/Text/"},
        {kProduct0 | kProduct7, "/a/QVData/Res/Text/"},
        // A product without a data folder resolves nothing.
        {0x4, "-"},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(entry.expected, Folder(registry, kQVDirText, entry.mask)) << std::hex << entry.mask;
    }
    EXPECT_EQ((std::vector<std::string>{"/a/QVData/Res/Text/", "/b/QVData/Res/Text/"}),
              Folders(registry, kQVDirText));
    EXPECT_EQ((std::vector<std::string>{"/b/QVData/Res/Text/"}), Folders(registry, kQVDirText, kProduct7));
}

TEST(DirectoryRegistry, SamePathAndMaskTwiceKeepsOneEntryAndTheFirstParent)
{
    cTestRegistry registry;
    registry.RegisterDirectory(0x100, 0, "/x/", false, kQVAllProducts);
    registry.RegisterDirectory(0x101, 0, "/y/", false, kQVAllProducts);
    registry.RegisterDirectory(0x200, 0x100, "z/", false, kQVAllProducts);
    registry.RegisterDirectory(0x200, 0x101, "z/", false, kQVAllProducts);
    registry.RegisterDirectory(0x200, 0x100, "z/", false, kProduct7);

    EXPECT_EQ((std::vector<std::string>{"/x/z/", "/x/z/"}), Folders(registry, 0x200));
    EXPECT_EQ((std::vector<std::string>{"/x/z/"}), Folders(registry, 0x200, kProduct0));
}

TEST(DirectoryRegistry, OverrideMapWinsUnlessThePrimaryMapIsAsked)
{
    cTestRegistry registry;
    registry.RegisterDirectory(0x100, 0, "/data/UI/Fonts/", false, kQVAllProducts);
    registry.RegisterDirectory(0x100, 0x200, "UI/Fonts/", true, kQVAllProducts);
    EXPECT_EQ("-", Folder(registry, 0x100));

    registry.RegisterDirectory(0x200, 0, "/data/Locale/French/", false, kQVAllProducts);
    EXPECT_EQ("/data/Locale/French/UI/Fonts/", Folder(registry, 0x100));
    EXPECT_EQ("/data/UI/Fonts/", Folder(registry, 0x100, kQVAllProducts, true));
}

TEST(DirectoryRegistry, NullPathRemovesTheIdFromTheChosenMapOnly)
{
    cTestRegistry registry;
    registry.RegisterDirectory(0x100, 0, "/primary/", false, kQVAllProducts);
    registry.RegisterDirectory(0x100, 0, "/override/", true, kQVAllProducts);

    registry.RegisterDirectory(0x100, 0, nullptr, true, kQVAllProducts);
    EXPECT_EQ("/primary/", Folder(registry, 0x100));
    EXPECT_TRUE(registry.HasDirectory(0x100));

    registry.RegisterDirectory(0x100, 0, nullptr, false, kQVAllProducts);
    EXPECT_EQ("-", Folder(registry, 0x100));
    EXPECT_FALSE(registry.HasDirectory(0x100));
}

TEST(DirectoryRegistry, HasDirectoryAsksThePrimaryMapOnly)
{
    cTestRegistry registry;
    registry.RegisterDirectory(0x100, 0, "/override/", true, kQVAllProducts);
    EXPECT_FALSE(registry.HasDirectory(0x100));
    EXPECT_EQ("/override/", Folder(registry, 0x100));
}

TEST(DirectoryRegistry, AlternatesAreTheOverrideMapsFoldersOfAnId)
{
    cTestRegistry registry;
    registry.RegisterDirectory(0x100, 0, "/primary/", false, kQVAllProducts);
    EXPECT_FALSE(registry.HasAlternateDirectories(0x100));
    registry.RegisterDirectory(0x100, 0, "/localized/", true, kQVAllProducts);
    EXPECT_TRUE(registry.HasAlternateDirectories(0x100));
    EXPECT_FALSE(registry.HasAlternateDirectories(0x101));
    registry.RegisterDirectory(0x100, 0, nullptr, true, kQVAllProducts);
    EXPECT_FALSE(registry.HasAlternateDirectories(0x100));
}

TEST(DirectoryRegistry, PathsInsideAnOverrideFolderAreNotOutsideTheOverrides)
{
    cTestRegistry registry;
    registry.RegisterDirectory(0x200, 0, "/data/Locale/French/", false, kQVAllProducts);
    registry.RegisterDirectory(0x100, 0x200, "UI/Fonts/", true, kQVAllProducts);
    registry.RegisterDirectory(0x300, 0, "/data/Movies/", false, kQVAllProducts);
    registry.RegisterDirectory(0x400, 0, "/data/Locale/", false, kQVAllProducts);

    const struct {
        const char* path;
        bool outside;
    } cases[] = {
        {"/data/Locale/French/UI/Fonts/", false},
        {"\\DATA\\locale\\french", false},
        {"/data/Locale", false},
        {"/data/Locale/Fr", true},
        {"/data/Movies/", true},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(entry.outside, registry.IsPathOutsideOverrides(entry.path)) << entry.path;
    }
    EXPECT_FALSE(registry.IsOutsideOverrides(0x400));
    EXPECT_TRUE(registry.IsOutsideOverrides(0x300));
    // An id the primary map cannot resolve is outside by definition.
    EXPECT_TRUE(registry.IsOutsideOverrides(0x100));
}

// The game state controller registers the current neighbourhood's folder on
// the main thread while the resource system's threads resolve ids below it.
TEST(DirectoryRegistry, ResolvingWhileAnotherThreadRegistersSeesWholeFolders)
{
    cTestRegistry registry;
    registry.RegisterDirectory(kQVDirUserData, 0, "/user/", false, kQVAllProducts);
    registry.RegisterDirectory(0x6ced477c, kQVDirCurrentNeighborhood, "Lots/", false, kQVAllProducts);

    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::thread resolver([&] {
        while (!done.load()) {
            cJBString folder;
            if (registry.GetDirectory(0x6ced477c, folder, true, false, kQVAllProducts) &&
                !folder.IsEqual("/user/N001/Lots/", true) && !folder.IsEqual("/user/N002/Lots/", true)) {
                ++torn;
            }
        }
    });
    for (int round = 0; round < 2000; ++round) {
        registry.RegisterDirectory(kQVDirCurrentNeighborhood, 0, nullptr, false, kQVAllProducts);
        registry.RegisterDirectory(kQVDirCurrentNeighborhood, kQVDirUserData, round % 2 ? "N001/" : "N002/", false,
                                   kQVAllProducts);
    }
    done = true;
    resolver.join();
    EXPECT_EQ(0, torn.load());
}

TEST(DirectoryRegistry, FolderPathsAreNormalisedToForwardSlashes)
{
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"C:\\Games\\Quillmoor", "C:/Games/Quillmoor/"},
        {"/a/b/", "/a/b/"},
        {"/a/b\\", "/a/b/"},
        {"", ""},
    };
    for (const auto& entry : cases) {
        cJBString path(entry.path);
        QVNormalizeFolderPath(path);
        EXPECT_STREQ(entry.expected, path.ToChar()) << entry.path;
    }
}
