// Key translations, the cache key filters and the scene-graph folders'
// file names.

#include "QVCommon/QVPersist/QVPersistKeyFilters.h"
#include "QVCommon/QVPersist/QVPersistKeyTranslation.h"

#include "QVCommon/QVPersist/tests/QVPersistTestSupport.h"
#include "YXFrame/Persist/YXSceneResourceNames.h"

#include <gtest/gtest.h>

namespace {

struct cTranslationCase {
    const char* what;
    cYXPersistResourceKey in;
    bool applies;
    cYXPersistResourceKey expected;
};

void Check(cIQVPersistKeyTranslation& translation, const cTranslationCase& entry)
{
    cYXPersistResourceKey out(9, 9, 9, 9);
    EXPECT_EQ(entry.applies, translation.TranslateKey(entry.in, &out)) << entry.what;
    EXPECT_EQ(entry.expected, out) << entry.what;
    // The same key may be both.
    cYXPersistResourceKey inPlace = entry.in;
    EXPECT_EQ(entry.applies, translation.TranslateKey(inPlace, &inPlace)) << entry.what;
    EXPECT_EQ(entry.expected, inPlace) << entry.what;
}

} // namespace

TEST(KeyTranslation, OneGroupToAnother)
{
    const cJBAutoRefCount<cQVKeyXlate> translation(new cQVKeyXlate(0xffffffff, 0x12345678));
    const cTranslationCase cases[] = {
        {"the group", {1, 0xffffffff, 2, 3}, true, {1, 0x12345678, 2, 3}},
        {"another group", {1, 0xfffffffe, 2, 3}, false, {1, 0xfffffffe, 2, 3}},
    };
    for (const cTranslationCase& entry : cases) {
        Check(*translation, entry);
    }
    void* face = nullptr;
    ASSERT_TRUE(translation->QueryInterface(kIID_cIYXUnknown, &face));
    EXPECT_EQ(static_cast<cIQVPersistKeyTranslation*>(translation), face);
    static_cast<cIYXUnknown*>(face)->Release();
}

TEST(KeyTranslation, GroupTableWithAndWithoutADefault)
{
    const cJBAutoRefCount<cQVPersistGroupIDTranslation> translation(new cQVPersistGroupIDTranslation());
    cIQVPersistKeyTranslation& face = *translation->GetKeyTranslation();
    Check(face, {"no mapping, no default", {1, 0xa, 2, 3}, false, {1, 0xa, 2, 3}});

    translation->AddGroupMapping(0xa, 0xc);
    translation->AddGroupMapping(0xa, 0xb);
    translation->SetDefaultGroup(0xd);
    const cTranslationCase cases[] = {
        {"mapped, the later mapping", {1, 0xa, 2, 3}, true, {1, 0xb, 2, 3}},
        {"unmapped takes the default", {1, 0xe, 2, 3}, true, {1, 0xd, 2, 3}},
    };
    for (const cTranslationCase& entry : cases) {
        Check(face, entry);
    }

    for (const uint32_t iid : {kIID_cIQVPersistGroupIDTranslation, kIID_cIQVPersistKeyTranslation, kIID_cIYXUnknown}) {
        void* answer = nullptr;
        ASSERT_TRUE(translation->QueryInterface(iid, &answer)) << std::hex << iid;
        static_cast<cIYXUnknown*>(answer)->Release();
    }
}

TEST(CacheKeyFilters, EachCacheKeepsItsTypes)
{
    const cJBAutoRefCount<cIYXPersistResourceKeyFilter> smallObjects(new cQVPersistSmallObjectKeyFilter());
    const cJBAutoRefCount<cIYXPersistResourceKeyFilter> longTerm(new cQVPersistLongTermObjectKeyFilter());
    const cJBAutoRefCount<cIYXPersistResourceKeyFilter> persons(new cQVPersistMirlKeyFilter());
    const struct {
        uint32_t type;
        bool small;
        bool kept;
        bool person;
    } cases[] = {
        {0x53545223, true, false, false},  // 'STR#'
        {0x43545353, false, false, false}, // 'CTSS'
        {0x54544173, false, false, false}, // 'TTAs'
        {0x4f424a44, false, true, false},  // 'OBJD'
        {0x5b12bf90, false, true, false},  {0x4c697e5a, false, true, false},
        {0xebcf3e27, false, true, false},  {0xfba4da51, false, true, false},
        {0x42434f4e, false, false, true},  // 'BCON'
        {0x42484156, false, false, true},  // 'BHAV'
        {0x54544142, false, false, true},  // 'TTAB'
        {0x54524545, false, false, false}, // 'TREE'
    };
    for (const auto& entry : cases) {
        const cYXPersistResourceKey key(entry.type, 0x7f000001, 5, 6);
        EXPECT_EQ(entry.small, smallObjects->IsKeyIncluded(key)) << std::hex << entry.type;
        EXPECT_EQ(entry.kept, longTerm->IsKeyIncluded(key)) << std::hex << entry.type;
        EXPECT_EQ(entry.person, persons->IsKeyIncluded(key)) << std::hex << entry.type;
    }
}

TEST(SceneGraphFileNames, TheExtensionGivesTheTypeAndTheNameTheRest)
{
    constexpr uint32_t kTextureType = 0x1c4a276c;
    const cJBAutoRefCount<cYXDBSegmentDirectoryFiles> folder(new cYXDBSegmentDirectoryFiles());
    folder->AddExtensionMapping(kTextureType, cJBString("6tx"));
    const cJBAutoRefCount<cQVSceneGraphFileNameToResKeyConverter> converter(
        new cQVSceneGraphFileNameToResKeyConverter());

    EXPECT_TRUE(converter->AcceptsFileName(cJBString("anything"), folder));
    EXPECT_FALSE(converter->AcceptsFileName(cJBString("anything"), nullptr));

    cYXPersistResourceKey key;
    ASSERT_TRUE(converter->FileNameToResKey(cJBString("Wall-Bump_txtr.6tx"), key, folder));
    EXPECT_EQ(nJBSceneGraph::CreateKeyFromName("Wall-Bump_txtr", kTextureType, nullptr), key);

    const cYXPersistResourceKey untouched(1, 2, 3, 4);
    key = untouched;
    EXPECT_FALSE(converter->FileNameToResKey(cJBString("Wall-Bump_txtr.zzz"), key, folder));
    EXPECT_EQ(untouched, key);

    // The extension is known, but no scene resource can be read for its name.
    cJBString name;
    cJBString extension;
    EXPECT_FALSE(converter->ResKeyToFileName({kTextureType, 1, 2, 3}, name, extension, folder));
    EXPECT_EQ("6tx", std::string(extension.ToChar()));

    void* face = nullptr;
    ASSERT_TRUE(converter->QueryInterface(kIID_cIYXFileNameToResKeyConverter, &face));
    static_cast<cIYXFileNameToResKeyConverter*>(face)->Release();
}
