#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/AnimCommon.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/SharedChannelCubicKeys.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/tests/AnimTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace nYXSceneDBAnim;
using namespace nYXSceneDBAnimTest;

namespace {

typedef cJBAutoRefCount<cISharedChannelCubicKeys> tKeys;

tKeys MakeKeys(cIChannelType* type)
{
    SetUpAnimClasses();
    void* answer = nullptr;
    EXPECT_TRUE(YXCOM()->GetClassObject(kCLSID_cSharedChannelCubicKeys, kIID_cISharedChannelCubicKeys, &answer));
    tKeys keys = AdoptReference<cISharedChannelCubicKeys>(answer);
    keys->SetChannelType(type, kChannelKindMorphWeight);
    return keys;
}

// An F1 channel with keys of (tick, data) and zero tangents.
tKeys FlatKeys(const std::vector<std::pair<float, float>>& keys)
{
    tKeys channel = MakeKeys(ChannelTypeF1());
    for (const auto& key : keys) {
        channel->AppendKey(key.first, key.second, 0.0f, 0.0f, 0, false);
    }
    return channel;
}

// The channel with a step at 100: 5 arriving, 8 leaving.
tKeys StepChannel()
{
    return FlatKeys({ { 0, 0 }, { 100, 5 }, { 100, 8 }, { 200, 8 } });
}

std::vector<float> Ticks(const cISharedChannelCubicKeys& channel, int32_t element = 0)
{
    std::vector<float> ticks;
    for (int32_t key = 0; key < channel.NumKeys(element); ++key) {
        ticks.push_back(channel.KeyTick(key, element));
    }
    return ticks;
}

tKeys RoundTrip(cISharedChannelCubicKeys* channel)
{
    const tBytes bytes = WriteBody([&](cIYXPersistWriter& writer) { writer.SetObject(channel); });
    tKeys read;
    ReadBody(bytes, [&](cIYXPersistReader& reader) {
        void* answer = nullptr;
        reader.GetObject(kIID_cISharedChannelCubicKeys, &answer);
        read = AdoptReference<cISharedChannelCubicKeys>(answer);
    });
    return read;
}

} // namespace

TEST(CubicKeys, EvaluationFollowsTheHermiteSegmentsAndTheStep)
{
    const tKeys channel = StepChannel();
    const struct {
        float tick;
        float value;
        bool inside;
        int32_t hint;
    } cases[] = {
        { 50.0f, 2.5f, true, 0 },   { 100.0f, 8.0f, true, 2 },  { 250.0f, 8.0f, false, 3 },
        { -5.0f, 0.0f, false, 0 },  { 0.0f, 0.0f, true, 0 },    { 99.999f, 5.0f, true, 0 },
        { 200.0f, 8.0f, false, 3 }, { NAN, 0.0f, false, 0 },
    };
    for (const int32_t startHint : { 0, -1, 9, 2 }) {
        for (const auto& row : cases) {
            int32_t hint = startHint;
            float value = -1.0f;
            EXPECT_EQ(channel->EvaluateValue(row.tick, hint, 0, value), row.inside) << row.tick;
            EXPECT_NEAR(value, row.value, 1e-3f) << row.tick << " hint " << startHint;
            EXPECT_EQ(hint, row.hint) << row.tick << " hint " << startHint;
        }
    }
}

TEST(CubicKeys, SlopesArePerSegmentAndTheEndsGiveTheirTangents)
{
    tKeys channel = MakeKeys(ChannelTypeF1());
    channel->AppendKey(0.0f, 0.0f, 7.0f, 10.0f, 0, false);
    channel->AppendKey(400.0f, 10.0f, 10.0f, 3.0f, 0, false);
    const struct {
        float tick;
        float value;
        float slope;
    } cases[] = { { 200.0f, 5.0f, 10.0f }, { -1.0f, 0.0f, 10.0f }, { 400.0f, 10.0f, 10.0f }, { 500.0f, 10.0f, 10.0f } };
    for (const auto& row : cases) {
        int32_t hint = 0;
        float value = 0.0f;
        float slope = 0.0f;
        channel->Evaluate(row.tick, hint, 0, value, slope);
        EXPECT_NEAR(value, row.value, 1e-5f) << row.tick;
        EXPECT_NEAR(slope, row.slope, 1e-5f) << row.tick;
    }
}

TEST(CubicKeys, AnElementWithoutKeysIsZeroAndLeavesTheHint)
{
    const tKeys channel = MakeKeys(ChannelTypeXYZ());
    int32_t hint = 7;
    float value = 3.0f;
    float slope = 3.0f;
    EXPECT_FALSE(channel->Evaluate(10.0f, hint, 1, value, slope));
    EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(slope, 0.0f);
    EXPECT_EQ(hint, 7);
    float valueA = 1.0f;
    float valueB = 1.0f;
    channel->EvaluateBracket(0.0f, 33.0f, 10, hint, 2, valueA, valueB);
    EXPECT_EQ(valueA, 0.0f);
    EXPECT_EQ(valueB, 0.0f);
    channel->Optimize(true, true, nullptr);
    EXPECT_EQ(channel->NumKeys(0), 0);
    EXPECT_EQ(MakeKeys(nullptr)->NumKeys(0), 0);
    EXPECT_EQ(MakeKeys(nullptr)->KeyCapacity(0), 0);
}

TEST(CubicKeys, AOneKeyElementHoldsItsDataAndIsNeverInside)
{
    const tKeys channel = FlatKeys({ { 40, 6 } });
    for (const float tick : { -100.0f, 40.0f, 1000.0f }) {
        int32_t hint = 5;
        float value = 0.0f;
        EXPECT_FALSE(channel->EvaluateValue(tick, hint, 0, value)) << tick;
        EXPECT_EQ(value, 6.0f) << tick;
        EXPECT_EQ(hint, 0) << tick;
    }
}

TEST(CubicKeys, BracketsNeverStraddleAStepThatTheReferenceDoesNot)
{
    const tKeys channel = StepChannel();
    const struct {
        float tickA;
        float tickB;
        int32_t tickRef;
        float valueA;
        float valueB;
    } cases[] = {
        { 66.0f, 133.0f, 99, 3.65904f, 5.0f },  // B held on the arriving value
        { 66.0f, 133.0f, 100, 8.0f, 8.0f },     // A moved to the leaving value
        { 300.0f, 333.0f, 310, 8.0f, 8.0f },    // beyond the last key
        { -66.0f, -33.0f, -50, 0.0f, 0.0f },    // before the first key
    };
    for (const auto& row : cases) {
        int32_t hint = 0;
        float valueA = 0.0f;
        float valueB = 0.0f;
        channel->EvaluateBracket(row.tickA, row.tickB, row.tickRef, hint, 0, valueA, valueB);
        EXPECT_NEAR(valueA, row.valueA, 1e-3f) << row.tickA << " ref " << row.tickRef;
        EXPECT_NEAR(valueB, row.valueB, 1e-3f) << row.tickB << " ref " << row.tickRef;
    }
}

TEST(CubicKeys, SearchesGiveTheLastKeyAtOrBeforeTheTickWhateverTheHint)
{
    const tKeys channel = StepChannel();
    for (const uint32_t hint : { 0u, 1u, 3u, 9u, 0xffffffffu }) {
        EXPECT_EQ(channel->FindKey(-1.0f, hint, 0), -1);
        EXPECT_EQ(channel->FindKey(0.0f, hint, 0), 0);
        EXPECT_EQ(channel->FindKey(100.0f, hint, 0), 2);
        EXPECT_EQ(channel->FindKey(150.0f, hint, 0), 2);
        EXPECT_EQ(channel->FindKey(1e9f, hint, 0), 3);
        int32_t indexA = 0;
        int32_t indexB = 0;
        EXPECT_TRUE(channel->FindKeyRange(50.0f, 150.0f, hint, 0, indexA, indexB));
        EXPECT_EQ(indexA, 0);
        EXPECT_EQ(indexB, 2);
    }
    int32_t indexA = 0;
    int32_t indexB = 0;
    EXPECT_FALSE(FlatKeys({})->FindKeyRange(0.0f, 10.0f, 0, 0, indexA, indexB));
    EXPECT_EQ(indexA, -1);
    EXPECT_EQ(indexB, -1);
}

TEST(CubicKeys, AThirdKeyAtAStepReplacesItsSecondOnlyWhenAsked)
{
    for (const bool insert : { false, true }) {
        tKeys channel = StepChannel();
        if (insert) {
            channel->InsertKey(100.0f, 9.0f, 0.0f, 0.0f, 0, true);
            EXPECT_EQ(Ticks(*channel), (std::vector<float>{ 0, 100, 100, 200 }));
            EXPECT_EQ(channel->KeyData(2, 0), 9.0f);
            channel->InsertKey(100.0f, 7.0f, 0.0f, 0.0f, 0, false);
            EXPECT_EQ(Ticks(*channel), (std::vector<float>{ 0, 100, 100, 100, 200 }));
            EXPECT_EQ(channel->KeyData(3, 0), 7.0f) << "after the keys of equal tick";
        } else {
            channel = FlatKeys({ { 0, 0 }, { 100, 5 }, { 100, 8 } });
            channel->AppendKey(100.0f, 9.0f, 0.0f, 0.0f, 0, true);
            EXPECT_EQ(Ticks(*channel), (std::vector<float>{ 0, 100, 100 }));
            EXPECT_EQ(channel->KeyData(2, 0), 9.0f);
            channel->AppendKey(100.0f, 7.0f, 0.0f, 0.0f, 0, false);
            EXPECT_EQ(channel->NumKeys(0), 4);
        }
    }
}

TEST(CubicKeys, RemovingTheLastKeyLowersTheEndTick)
{
    tKeys channel = MakeKeys(ChannelTypeF2());
    channel->AppendKey(-50.0f, 1.0f, 0.0f, 0.0f, 0, false);
    channel->AppendKey(300.0f, 1.0f, 0.0f, 0.0f, 0, false);
    channel->AppendKey(120.0f, 1.0f, 0.0f, 0.0f, 1, false);
    EXPECT_EQ(channel->EndTick(), 300.0f);
    channel->RemoveKey(1, 0);
    EXPECT_EQ(channel->EndTick(), 120.0f);
    channel->ClearKeys(1);
    EXPECT_EQ(channel->EndTick(), 0.0f) << "never below 0";
    channel->SetKeyTick(500.0f, 0, 0);
    EXPECT_EQ(channel->EndTick(), 0.0f) << "overwriting a field leaves the end tick";
}

TEST(CubicKeys, SnappingMovesKeysOntoTheFrameGrid)
{
    const struct {
        int32_t frameTicks;
        std::vector<float> ticks;
        std::vector<float> expected;
    } cases[] = {
        { 33, { 0, 33, 67, 100 }, { 0, 33, 66, 100 } },
        { 34, { 0, 34, 67 }, { 0, 33, 66 } },
        { 33, { 0, 34, 67 }, { 0, 34, 66 } },
        { 33, { 0, 66, 67 }, { 0, 66, 67 } },
        { 33, { 0, 167, 1e10f }, { 0, 166, 1e10f } },
    };
    for (const auto& row : cases) {
        tKeys channel = MakeKeys(ChannelTypeF1());
        for (const float tick : row.ticks) {
            channel->AppendKey(tick, 0.0f, 0.0f, 0.0f, 0, false);
        }
        channel->SnapTicks(row.frameTicks);
        EXPECT_EQ(Ticks(*channel), row.expected);
    }
}

TEST(CubicKeys, AFittedSpanReproducesTheCubicThroughFourKeys)
{
    // y = u^3 over u = t / 300, sampled at four ticks.
    tKeys channel = MakeKeys(ChannelTypeF1());
    for (const float tick : { 0.0f, 100.0f, 200.0f, 300.0f }) {
        const float u = tick / 300.0f;
        channel->AppendKey(tick, u * u * u, 0.0f, 0.0f, 0, false);
    }
    channel->FitCubicSpan(0, 0);
    EXPECT_NEAR(channel->KeyOutTangent(0, 0), 0.0f, 1e-5f);
    EXPECT_NEAR(channel->KeyInTangent(3, 0), 3.0f, 1e-5f);
}

TEST(CubicKeys, ResamplingKeepsEveryThirdFrameAsFittedSpans)
{
    tKeys channel = FlatKeys({ { 0, 0 }, { 150, 3 }, { 300, 0 } });
    channel->MarkDiscontinuous();
    channel->Optimize(false, true, nullptr);
    EXPECT_EQ(Ticks(*channel), (std::vector<float>{ 0, 100, 200, 300 }));
    EXPECT_FALSE(channel->IsDiscontinuous());

    // Too few frames, or too few keys for the frames: left alone.
    tKeys short_ = FlatKeys({ { 0, 0 }, { 30, 1 }, { 66, 0 } });
    short_->Optimize(false, true, nullptr);
    EXPECT_EQ(Ticks(*short_), (std::vector<float>{ 0, 30, 66 }));
    tKeys sparse = FlatKeys({ { 0, 0 }, { 500, 1 }, { 1000, 0 } });
    sparse->Optimize(false, true, nullptr);
    EXPECT_EQ(Ticks(*sparse), (std::vector<float>{ 0, 500, 1000 }));
}

TEST(CubicKeys, FlatKeysAreRemovedOnlyInsideFlatRuns)
{
    const struct {
        std::vector<std::pair<float, float>> keys;
        std::vector<float> expected;
    } cases[] = {
        { { { 0, 2 }, { 100, 2 }, { 200, 2 } }, { 0 } },
        { { { 0, 1 }, { 100, 2 }, { 200, 2 }, { 300, 2 }, { 400, 5 } }, { 0, 100, 300, 400 } },
        { { { 0, 2 }, { 100, 2 }, { 200, 5 } }, { 100, 200 } },
    };
    for (const auto& row : cases) {
        tKeys channel = FlatKeys(row.keys);
        channel->Optimize(true, false, nullptr);
        EXPECT_EQ(Ticks(*channel), row.expected);
    }
}

TEST(CubicKeys, ADiscontinuityHoldsTheOldValueAndStepsAtTheJump)
{
    // A ramp from 0 at tick 0 to 10 at tick 1000.
    tKeys channel = MakeKeys(ChannelTypeF1());
    for (int frame = 0; frame <= 10; ++frame) {
        channel->AppendKey(frame * 100.0f, frame * 1.0f, 1.0f, 1.0f, 0, false);
    }
    tKeys jumps = MakeKeys(ChannelTypeF1());
    jumps->AppendKey(500.0f, 0.0f, 466.0f, 0.0f, 0, false);
    channel->Optimize(false, false, jumps);
    EXPECT_TRUE(channel->IsDiscontinuous());
    EXPECT_EQ(Ticks(*channel), (std::vector<float>{ 0, 100, 200, 300, 400, 466, 500, 500, 600, 700, 800, 900, 1000 }));
    int32_t hint = 0;
    float value = 0.0f;
    channel->EvaluateValue(480.0f, hint, 0, value);
    EXPECT_NEAR(value, jumps->KeyOutTangent(0, 0), 1e-5f) << "held flat from the hold tick";
    channel->EvaluateValue(500.0f, hint, 0, value);
    EXPECT_NEAR(value, 5.0f, 1e-5f);

    channel->Optimize(false, true, nullptr);
    EXPECT_FALSE(channel->IsDiscontinuous());
}

TEST(CubicKeys, ConstantElementsCollapseToTheirFirstKey)
{
    tKeys channel = MakeKeys(ChannelTypeF2());
    for (const float tick : { 0.0f, 100.0f, 200.0f }) {
        channel->AppendKey(tick, 4.0f, 0.0f, 0.0f, 0, false);
        channel->AppendKey(tick, tick, 0.0f, 0.0f, 1, false);
    }
    EXPECT_FALSE(channel->TestConstant());
    channel->CollapseConstant();
    EXPECT_EQ(channel->NumKeys(0), 1);
    EXPECT_EQ(channel->NumKeys(1), 3);
    EXPECT_FALSE(channel->IsConstant());
    EXPECT_TRUE(FlatKeys({ { 0, NAN } })->TestConstant());
    EXPECT_FALSE(FlatKeys({ { 0, NAN }, { 1, NAN } })->TestConstant());
}

TEST(CubicKeys, SamplingGoesThroughTheStrategyWithTheSampleFlag)
{
    tKeys channel = MakeKeys(ChannelTypeF2());
    channel->AppendKey(0.0f, 1.0f, 0.0f, 0.0f, 0, false);
    channel->AppendKey(100.0f, 3.0f, 0.0f, 0.0f, 0, false);
    channel->AppendKey(0.0f, 7.0f, 0.0f, 0.0f, 1, false);
    channel->SetSampleFlag(false);
    void* answer = nullptr;
    ASSERT_TRUE(YXCOM()->GetClassObject(kCLSID_cChannelData, kIID_cIChannelData, &answer));
    const cJBAutoRefCount<cIChannelData> out = AdoptReference<cIChannelData>(answer);
    out->SetType(ChannelTypeF2());
    int32_t hints[2] = { 0, 0 };
    ASSERT_TRUE(channel->Sample(50.0f, hints, out));
    EXPECT_EQ(out->GetComponent(0), 2.0f);
    EXPECT_EQ(out->GetComponent(1), 7.0f);
    EXPECT_FALSE(out->GetFlag());
    EXPECT_FALSE(MakeKeys(nullptr)->Sample(0.0f, hints, out));
}

TEST(CubicKeys, TheRecordReadsBackKeysAndFlags)
{
    tKeys channel = MakeKeys(ChannelTypeXYZ());
    channel->SetName("r_hand");
    channel->AppendKey(0.0f, 1.0f, 2.0f, 3.0f, 1, false);
    channel->AppendKey(40.0f, 5.0f, 6.0f, 7.0f, 1, false);
    channel->AppendKey(10.0f, 9.0f, 0.0f, 0.0f, 2, false);
    channel->SetSampleFlag(false);
    channel->MarkDiscontinuous();
    const tKeys read = RoundTrip(channel);
    ASSERT_TRUE(read);
    EXPECT_STREQ(read->GetName(), "r_hand");
    EXPECT_EQ(read->GetChannelType(), ChannelTypeXYZ());
    EXPECT_EQ(read->NumKeys(0), 0);
    EXPECT_EQ(Ticks(*read, 1), (std::vector<float>{ 0, 40 }));
    float data = 0.0f;
    float in = 0.0f;
    float out = 0.0f;
    EXPECT_EQ(read->GetKey(1, 1, data, in, out), 40.0f);
    EXPECT_EQ(data, 5.0f);
    EXPECT_EQ(in, 6.0f);
    EXPECT_EQ(out, 7.0f);
    EXPECT_EQ(read->KeyData(0, 2), 9.0f);
    EXPECT_EQ(read->EndTick(), 40.0f);
    EXPECT_FALSE(read->SampleFlag());
    EXPECT_TRUE(read->IsDiscontinuous());
}

TEST(CubicKeys, OlderRecordsAndDamagedCountsRead)
{
    tKeys channel = FlatKeys({ { 0, 1 }, { 5, 5 }, { 5, 6 }, { 5, 7 } });
    channel->MarkDiscontinuous();
    const tBytes bytes = WriteBody([&](cIYXPersistWriter& writer) { writer.SetObject(channel); });
    const tBytes name = Counted("cSharedChannelCubicKeys");
    const size_t versionAt = 4 + name.size() + 4;
    // Key count: after the two flag bytes, before four keys.
    const size_t countAt = bytes.size() - 4 * 16 - 4;
    ASSERT_EQ(bytes[countAt], 4);

    const auto read = [](const tBytes& record) {
        tKeys result;
        ReadBody(record, [&](cIYXPersistReader& reader) {
            void* answer = nullptr;
            reader.GetObject(kIID_cISharedChannelCubicKeys, &answer);
            result = AdoptReference<cISharedChannelCubicKeys>(answer);
        });
        return result;
    };
    const tKeys whole = read(bytes);
    ASSERT_TRUE(whole);
    EXPECT_EQ(Ticks(*whole), (std::vector<float>{ 0, 5, 5 })) << "a run of three keeps its first and last";
    EXPECT_EQ(whole->KeyData(2, 0), 7.0f);

    tBytes version2 = bytes;
    version2[versionAt] = 2;
    version2.erase(version2.begin() + long(countAt) - 1);
    const tKeys older = read(version2);
    ASSERT_TRUE(older);
    EXPECT_FALSE(older->IsDiscontinuous());
    EXPECT_EQ(older->NumKeys(0), 3);

    for (const uint32_t count : { 5u, 0x10000000u, 0xffffffffu }) {
        tBytes damaged = bytes;
        for (int shift = 0; shift < 4; ++shift) {
            damaged[countAt + size_t(shift)] = uint8_t(count >> (8 * shift));
        }
        const tKeys result = read(damaged);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->NumKeys(0), 0) << count;
        EXPECT_EQ(result->EndTick(), 0.0f);
    }
}
