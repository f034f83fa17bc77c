// The counted pool of names: one copy per text, counted references, texts
// that leave at a count of 0 or stay until a purge.

#include "QVCommon/QVCommon/QVStringPool.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(StringPool, OneStableCopyPerTextWithCountedReferences)
{
    const cJBAutoRefCount<cQVStringPool> pool(new cQVStringPool());
    char text[] = "Wood";
    const char* const first = pool->Intern(text);
    const char* const second = pool->Intern("Wood");
    EXPECT_EQ(first, second);
    EXPECT_NE(static_cast<const char*>(text), first);
    std::strcpy(text, "Gone");
    EXPECT_STREQ("Wood", first);
    EXPECT_NE(first, pool->Intern("wood")) << "texts compare as exact bytes";
    EXPECT_EQ(nullptr, pool->Intern(nullptr));
    EXPECT_EQ(2u, pool->CountOf("Wood"));

    // Only the pool's own copy gives a reference back.
    char same[] = "Wood";
    pool->ReleaseText(same);
    pool->ReleaseText(nullptr);
    EXPECT_EQ(2u, pool->CountOf("Wood"));
    pool->ReleaseText(first);
    pool->ReleaseText(first);
    EXPECT_EQ(0u, pool->CountOf("Wood"));
    EXPECT_EQ(1u, pool->Size());

    const cIQVStringPool::sHandle handle = pool->InternHandle("tile");
    EXPECT_STREQ("tile", handle.text);
    ASSERT_NE(nullptr, handle.count);
    EXPECT_EQ(1u, *handle.count);
}

TEST(StringPool, KeptTextsWaitForThePurge)
{
    const cJBAutoRefCount<cQVStringPool> pool(new cQVStringPool());
    EXPECT_EQ(1u, pool->SetFlags(cIQVStringPool::kKeepUnreferenced));
    EXPECT_TRUE(pool->HasFlags(cIQVStringPool::kKeepUnreferenced));
    const char* const kept = pool->Intern("kept");
    pool->Intern("held");
    pool->ReleaseText(kept);
    pool->ReleaseText(kept);
    EXPECT_EQ(2u, pool->Size());
    EXPECT_EQ(kept, pool->Intern("kept"));
    pool->ReleaseText(kept);
    EXPECT_EQ(1u, pool->Purge());
    EXPECT_EQ(1u, pool->Size());
    EXPECT_EQ(1u, pool->CountOf("held"));
}
