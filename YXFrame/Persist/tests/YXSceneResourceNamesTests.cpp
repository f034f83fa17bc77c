// Scene resource names without a group-name table: group names are hashed
// directly. The table itself is the game resource system's and is tested
// with it.

#include "YXFrame/Persist/YXSceneResourceNames.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

constexpr uint32_t kTextureType = 0x1c4a276c;
constexpr uint32_t kUiTextGroup = 0x7fa7dc7c;

cYXPersistResourceKey KeyOf(const char* name, uint32_t type = 0, const char* groupName = nullptr)
{
    cYXPersistResourceKey key(1, 2, 3, 4);
    EXPECT_TRUE(ResourceNameToKey(&key, name, type, groupName));
    return key;
}

std::string NameOf(const char* name, uint32_t group, const char* groupName = nullptr)
{
    cJBString out("left over");
    EXPECT_TRUE(MakeResourceName(out, name, group, groupName));
    return out.ToChar();
}

} // namespace

static std::ostream& operator<<(std::ostream& stream, const cYXPersistResourceKey& key)
{
    return stream << std::hex << "(" << key.mType << ", " << key.mGroup << ", " << key.mInstance << ", "
                  << key.mInstanceHigh << ")";
}

TEST(SceneResourceNames, NameGivesTypeGroupAndHashedInstances)
{
    const struct {
        const char* name;
        uint32_t type;
        cYXPersistResourceKey expected;
    } cases[] = {
        {"photoBoothBackdrop_cres", 0, {0xe519c933, 0x1c0532fa, 0xff0d3259, 0xd33885d8}},
        // The suffix is tested as written; the hashes take the name in lower case.
        {"photoBoothBackdrop_CRES", 0, {0, 0x1c0532fa, 0xff0d3259, 0xd33885d8}},
        {"!photoBoothBackdrop_cres", 0, {0xe519c933, 0x1c0532fa, 0xff0d3259, 0xd33885d8}},
        // A type given wins over the suffix.
        {"photoBoothBackdrop_cres", 0x1234, {0x1234, 0x1c0532fa, 0xff0d3259, 0xd33885d8}},
        // The legacy names keep the bare 24-bit hash, in any case.
        {"wall-wallpaperwcoffer-bump_txtr", 0, {kTextureType, 0x1c0532fa, 0x00879a2f, 0x320a4fd2}},
        {"A-Teach-See_ANIM", 0, {0, 0x1c0532fa, 0x003ac8a6, 0xe5d8a6c2}},
        // An empty resource name has no instance.
        {"uitext!", 0, {0, kUiTextGroup, 0, 0}},
        {nullptr, 0, {0, 0x1c0532fa, 0, 0}},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(entry.expected, KeyOf(entry.name, entry.type)) << (entry.name ? entry.name : "(null)");
    }
    // Several light types share "_lght": the suffix gives no type.
    EXPECT_EQ(0u, KeyOf("lamp_lght").mType);
    EXPECT_EQ(9u, KeyOf("lamp_lght", 9).mType);
}

TEST(SceneResourceNames, GroupPrefixesAllNameTheGroup)
{
    const struct {
        const char* name;
        const char* groupName;
        uint32_t group;
    } cases[] = {
        {"#0x7fa7dc7c!a_txtr", nullptr, kUiTextGroup},
        {"#0X7FA7DC7C!a_txtr", nullptr, kUiTextGroup},
        {"##0x7fa7dc7c!a_txtr", nullptr, kUiTextGroup},
        {"uitext!a_txtr", nullptr, kUiTextGroup},
        {"UIText!a_txtr", nullptr, kUiTextGroup},
        // Without "0x" the number is decimal.
        {"#123!a_txtr", nullptr, 123},
        // "*!" takes the caller's group name; without one, '*' is the name.
        {"*!a_txtr", "uitext", kUiTextGroup},
        {"*!a_txtr", "", 0x7f46ec0e},
        {"*!a_txtr", nullptr, 0x7f46ec0e},
    };
    const cYXPersistResourceKey plain = KeyOf("a_txtr");
    for (const auto& entry : cases) {
        const cYXPersistResourceKey key = KeyOf(entry.name, 0, entry.groupName);
        EXPECT_EQ(cYXPersistResourceKey(kTextureType, entry.group, plain.mInstance, plain.mInstanceHigh), key)
            << entry.name << " " << (entry.groupName ? entry.groupName : "(null)");
    }
}

TEST(SceneResourceNames, CreateKeyFromNameIsTheConversionWithoutAGroupName)
{
    cYXPersistResourceKey key;
    EXPECT_TRUE(nJBSceneGraph::CreateKeyFromName(&key, cJBString("*!a_txtr"), 0));
    EXPECT_EQ(KeyOf("*!a_txtr"), key);
    EXPECT_EQ(KeyOf("*!a_txtr", 7, "uitext"), nJBSceneGraph::CreateKeyFromName("*!a_txtr", 7, "uitext"));
}

TEST(SceneResourceNames, MakeResourceNameWritesTheGroupOnlyWhenItIsNotTheDefault)
{
    const struct {
        const char* name;
        uint32_t group;
        const char* groupName;
        const char* expected;
    } cases[] = {
        {"a_txtr", kUiTextGroup, nullptr, "#0x7fa7dc7c!a_txtr"},
        {"imposter_cres", 5, nullptr, "#0x00000005!imposter_cres"},
        // An older group part gives way to the new one.
        {"global!a_txtr", 5, nullptr, "#0x00000005!a_txtr"},
        {"global!a_txtr", 0x1c0532fa, nullptr, "a_txtr"},
        {"global!a_txtr", 0, nullptr, "a_txtr"},
        {"a_txtr", 0, "uitext", "#0x7fa7dc7c!a_txtr"},
        // A name that carries its group as "##" is left as it is.
        {"##0x5!a_txtr", kUiTextGroup, nullptr, "##0x5!a_txtr"},
        {"x##y!a_txtr", 0, nullptr, "x##y!a_txtr"},
        {nullptr, 5, nullptr, "#0x00000005!"},
        {nullptr, 0, nullptr, ""},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(entry.expected, NameOf(entry.name, entry.group, entry.groupName))
            << (entry.name ? entry.name : "(null)") << " " << std::hex << entry.group;
    }
}

TEST(SceneResourceNames, AWrittenNameReadsBackAsTheSameKey)
{
    for (const uint32_t group : {5u, kUiTextGroup, 0x1c0532fau}) {
        const std::string name = NameOf("photoBoothBackdrop_cres", group);
        const cYXPersistResourceKey key = KeyOf(name.c_str());
        EXPECT_EQ(group, key.mGroup) << name;
        EXPECT_EQ(KeyOf("photoBoothBackdrop_cres").mInstance, key.mInstance) << name;
    }
}
