// Texts loaded from the string tables through the resource manager.

#include "QVCommon/QVCommon/QVString.h"

#include "QVCommon/QVCommon/tests/QVCommonTestSupport.h"
#include "YXFrame/Persist/YXPersistResourceManager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>

using namespace nQVCommonTest;

namespace {

// Serves texts by key, and remembers the last lookup flag it was given.
class cStringTableResources : public cYXPersistResourceManager {
public:
    bool GetResource(const cYXPersistResourceKey& key, uint32_t iid, void** out, uint32_t param1,
                     uint32_t param2) override
    {
        mLastFlag = param1;
        const auto found = mTexts.find(std::make_tuple(key.mType, key.mGroup, key.mInstance));
        if (iid != kIID_cIYXString || found == mTexts.end()) {
            return cYXPersistResourceManager::GetResource(key, iid, out, param1, param2);
        }
        cJBString* const text = new cJBString(found->second.c_str());
        text->AddRef();
        *out = static_cast<cIYXString*>(text);
        return true;
    }

    std::map<std::tuple<uint32_t, uint32_t, uint32_t>, std::string> mTexts;
    uint32_t mLastFlag = 0;
};

} // namespace

TEST(LocalizedString, LoadsByTableAndIndexAndTurnsBulletsIntoZeroWidthSpaces)
{
    cFrameworkScope scope;
    cStringTableResources* const resources = new cStringTableResources();
    resources->mTexts[std::make_tuple(kQVStringTableType, kQVStringGroupGame, (205u << 16) | 3u)] =
        "a\xE2\x80\xA2" "b\xE2\x80\xA2";
    resources->mTexts[std::make_tuple(0x1234u, 0x7f000001u, 0x42u)] = "plain";
    scope.Add(resources);

    const cQVString bullets(205, 3, kQVStringGroupGame, kQVStringTableType);
    EXPECT_TRUE(bullets.IsLoaded());
    EXPECT_EQ(std::string("a\xE2\x80\x8B" "b\xE2\x80\x8B"), bullets.ToChar());
    EXPECT_EQ(8u, bullets.Strlen());

    const cQVString byKey(cYXPersistResourceKey(0x1234, 0x7f000001, 0x42));
    EXPECT_TRUE(byKey.IsLoaded());
    EXPECT_STREQ("plain", byKey.ToChar());
    const cQVString byInstance(0x7f000001u, 0x42u, 0x1234u);
    EXPECT_STREQ("plain", byInstance.ToChar());

    const cQVString flagged(205, 3, kQVStringGroupGame, true, kQVStringTableType);
    EXPECT_EQ(1u, resources->mLastFlag);

    const cQVString missing(205, 4, kQVStringGroupGame, kQVStringTableType);
    EXPECT_FALSE(missing.IsLoaded());
    EXPECT_STREQ("", missing.ToChar());
    cJBString text("kept");
    EXPECT_FALSE(QVLoadLocalizedText(205, 4, kQVStringGroupGame, text));
    EXPECT_TRUE(QVLoadLocalizedText(205, 3, kQVStringGroupGame, text));
    EXPECT_EQ(8u, text.Strlen());
}

TEST(LocalizedString, WithoutAResourceManagerNothingLoads)
{
    const cQVString text(1, 1, kQVStringGroupGame, kQVStringTableType);
    EXPECT_FALSE(text.IsLoaded());
    EXPECT_TRUE(text.IsEmpty());
}
