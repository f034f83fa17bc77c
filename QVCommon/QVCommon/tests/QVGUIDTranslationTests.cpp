#include "QVCommon/QVCommon/QVGUIDTranslation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

typedef std::vector<uint8_t> tTranslationBytes;

class cTranslationOStream : public cJBOStream {
public:
    bool Flush() override { return true; }
    bool SetVoid(const void* buffer, uint32_t size) override
    {
        const uint8_t* const bytes = static_cast<const uint8_t*>(buffer);
        mBytes.insert(mBytes.end(), bytes, bytes + size);
        return true;
    }
    bool HasError() const override { return false; }

    tTranslationBytes mBytes;
};

class cTranslationIStream : public cJBIStream {
public:
    explicit cTranslationIStream(tTranslationBytes bytes) : mBytes(std::move(bytes)) {}
    bool Skip(uint32_t count) override { return Take(nullptr, count); }
    bool GetVoid(void* buffer, uint32_t size) override { return Take(buffer, size); }
    bool HasError() const override { return mError; }

private:
    bool Take(void* buffer, uint32_t size)
    {
        if (size > mBytes.size() - mPosition) {
            mError = true;
            mPosition = mBytes.size();
            return false;
        }
        if (buffer && size != 0) {
            std::memcpy(buffer, mBytes.data() + mPosition, size);
        }
        mPosition += size;
        return true;
    }

    tTranslationBytes mBytes;
    size_t mPosition = 0;
    bool mError = false;
};

} // namespace

TEST(GUIDTranslation, ChainsAreFollowedAndEachPairIsUsedOncePerLookup)
{
    struct sCase {
        std::vector<std::pair<uint32_t, uint32_t>> pairs;
        uint32_t asked;
        uint32_t expected;
    };
    const sCase cases[] = {
        {{{1, 2}, {2, 3}}, 1, 3},
        {{{1, 2}, {2, 3}}, 4, 4},
        {{{1, 2}, {2, 1}}, 1, 1},
        {{{5, 6}, {5, 7}}, 5, 6},
        {{{0x80000000u, 0xfffffffeu}}, 0x80000000u, 0xfffffffeu},
    };
    for (const sCase& entry : cases) {
        const cJBAutoRefCount<GUIDTranslation> table(new GUIDTranslation());
        for (const auto& pair : entry.pairs) {
            table->AddTranslation(pair.first, pair.second);
        }
        EXPECT_EQ(table->Translate(entry.asked), entry.expected) << entry.asked;
        // A second lookup starts with every pair unused again.
        EXPECT_EQ(table->Translate(entry.asked), entry.expected) << entry.asked;
    }
}

TEST(GUIDTranslation, StoredFormReadsBackAndAShortRecordFails)
{
    const cJBAutoRefCount<GUIDTranslation> table(new GUIDTranslation());
    table->AddTranslation(1, 2);
    table->AddTranslation(0xdeadbeef, 3);
    table->AddTranslation(4, 5);
    cTranslationOStream out;
    ASSERT_TRUE(table->Write(out));
    ASSERT_EQ(out.mBytes.size(), 16u + 3 * 8);
    const tTranslationBytes header(out.mBytes.begin(), out.mBytes.begin() + 16);
    EXPECT_EQ(header, (tTranslationBytes{0x62, 0x61, 0x74, 0x47, 86, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0}));

    const cJBAutoRefCount<GUIDTranslation> copy(new GUIDTranslation());
    cTranslationIStream in(out.mBytes);
    ASSERT_TRUE(copy->Read(in));
    ASSERT_EQ(copy->GetPairs().size(), 3u);
    EXPECT_EQ(static_cast<uint32_t>(copy->GetPairs()[1].from), 0xdeadbeefu);
    EXPECT_EQ(copy->GetPairs()[2].to, 5);

    // A huge count over a short record allocates nothing and fails.
    tTranslationBytes damaged(out.mBytes.begin(), out.mBytes.end() - 4);
    damaged[12] = 0xff;
    damaged[13] = 0xff;
    damaged[14] = 0xff;
    damaged[15] = 0x7f;
    cTranslationIStream shortIn(damaged);
    EXPECT_FALSE(copy->Read(shortIn));
    EXPECT_EQ(copy->GetPairs().size(), 2u);
}
