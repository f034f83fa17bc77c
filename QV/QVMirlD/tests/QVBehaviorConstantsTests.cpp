#include "QV/QVMirlD/QVBehaviorConstants.h"
#include "QV/QVMirlD/tests/QVBehaviorTestDoubles.h"
#include "QV/QVMirlD/tests/QVMirlDTestSupport.h"
#include "QVCommon/QVPersist/QVPersistDBRecord.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/JBVariant.h"

#include <gtest/gtest.h>

#include <string>

using nQVMirlTest::AppendU16;
using nQVMirlTest::AppendU32;
using nQVMirlTest::cByteIStream;
using nQVMirlTest::cByteOStream;
using nQVMirlTest::tBytes;

namespace {

std::string NameOf(cIQVTreeConstant& constant)
{
    cJBString text;
    constant.GetName(text);
    return text.ToChar();
}

std::string DescriptionOf(cIQVTreeConstant& constant)
{
    cJBString text;
    constant.GetDescription(text);
    return text.ToChar();
}

tBytes LabelFileHeader(uint32_t version, uint32_t count)
{
    tBytes bytes;
    AppendU32(bytes, kQVTreeConstantsType);
    AppendU32(bytes, version);
    AppendU32(bytes, 0);
    AppendU32(bytes, count);
    return bytes;
}

} // namespace

TEST(BehaviorConstants, TheCountWordCarriesTheFlag)
{
    tBytes bytes(64, 0);
    bytes[0] = 'k';
    AppendU16(bytes, 0x8003);
    for (const uint16_t value : {5, 0xFFFF, 300}) {
        AppendU16(bytes, value);
    }
    cJBAutoRefCount<cQVBehaviorConstants> constants(new cQVBehaviorConstants());
    constants->SetValue(9, 9);
    cByteIStream in(bytes);
    ASSERT_TRUE(constants->Read(in));
    EXPECT_TRUE(constants->GetFlag());
    EXPECT_EQ(constants->GetCount(), 3);
    EXPECT_EQ(constants->GetValue(0), 5);
    EXPECT_EQ(constants->GetValue(1), -1);
    EXPECT_EQ(constants->GetValue(2), 300);
    EXPECT_FALSE(constants->HasValue(9));
    cJBString name;
    constants->GetName(name);
    EXPECT_STREQ(name.ToChar(), "k");

    cByteOStream out;
    ASSERT_TRUE(constants->Write(out));
    EXPECT_EQ(out.mBytes, bytes);

    // Fewer values than the count: the read fails and keeps those read.
    tBytes cut(bytes.begin(), bytes.end() - 1);
    cByteIStream shortIn(cut);
    EXPECT_FALSE(constants->Read(shortIn));
    EXPECT_EQ(constants->GetCount(), 2);
}

TEST(BehaviorConstants, ALongNameStaysInsideItsField)
{
    cJBAutoRefCount<cQVBehaviorConstants> constants(new cQVBehaviorConstants());
    constants->SetName(std::string(80, 'n').c_str());
    constants->SetValue(0, 4);
    cByteOStream out;
    ASSERT_TRUE(constants->Write(out));
    ASSERT_EQ(out.mBytes.size(), 64u + 2u + 2u);
    cByteIStream in(out.mBytes);
    ASSERT_TRUE(constants->Read(in));
    cJBString name;
    constants->GetName(name);
    EXPECT_EQ(std::string(name.ToChar()), std::string(64, 'n'));
    EXPECT_EQ(constants->GetValue(0), 4);
}

TEST(TreeConstants, ALabelSetReadsBackWhatItWrote)
{
    cJBAutoRefCount<cQVTreeConstants> labels(new cQVTreeConstants());
    EXPECT_EQ(labels->AddConstant(), 0);
    EXPECT_EQ(labels->AddConstant(), 1);
    cIQVTreeConstant* const first = labels->GetConstant(0);
    first->SetName("speed");
    first->SetDescription("how fast");
    first->SetRange(-4, 12);
    first->SetHasRange(true);
    first->SetValue(77);
    cByteOStream out;
    ASSERT_TRUE(labels->Write(out));

    cJBAutoRefCount<cQVTreeConstants> again(new cQVTreeConstants());
    cByteIStream in(out.mBytes);
    ASSERT_TRUE(again->Read(in));
    EXPECT_EQ(in.Left(), 0u);
    ASSERT_EQ(again->GetCount(), 2);
    cIQVTreeConstant* const read = again->GetConstant(0);
    EXPECT_TRUE(read->IsUsed());
    EXPECT_EQ(read->GetId(), 1);
    EXPECT_EQ(NameOf(*read), "speed");
    EXPECT_EQ(DescriptionOf(*read), "how fast");
    int16_t low = 0;
    int16_t high = 0;
    EXPECT_TRUE(read->GetRange(low, high));
    EXPECT_EQ(low, -4);
    EXPECT_EQ(high, 12);
    // The value lives only in the constants resource.
    EXPECT_EQ(read->GetValue(), 0);
    EXPECT_EQ(again->GetConstant(1)->GetId(), 2);
    EXPECT_FALSE(again->GetConstant(1)->GetRange(low, high));
}

TEST(TreeConstants, OlderLabelFilesAndDamage)
{
    // Version 0 from a plain stream: no texts, no range (first bound 100).
    tBytes old = LabelFileHeader(0, 1);
    AppendU32(old, 1);
    AppendU32(old, 6);
    cJBAutoRefCount<cQVTreeConstants> labels(new cQVTreeConstants());
    cByteIStream in(old);
    ASSERT_TRUE(labels->Read(in));
    ASSERT_EQ(labels->GetCount(), 1);
    EXPECT_EQ(labels->GetConstant(0)->GetId(), 6);
    EXPECT_EQ(NameOf(*labels->GetConstant(0)), "");

    // Version 1 from a game record: zero-ended texts padded to even offsets.
    tBytes texts = LabelFileHeader(1, 1);
    AppendU32(texts, 1);
    AppendU32(texts, 3);
    for (const char byte : std::string("ab")) {
        texts.push_back(static_cast<uint8_t>(byte));
    }
    texts.insert(texts.end(), {0, 0}); // "ab", then padding to an even offset
    for (const char byte : std::string("xyz")) {
        texts.push_back(static_cast<uint8_t>(byte));
    }
    texts.push_back(0); // "xyz" ends at an even offset
    texts.push_back(1);
    AppendU16(texts, 2);
    AppendU16(texts, 9);
    cJBAutoRefCount<cQVPersistDBRecord> record(new cQVPersistDBRecord());
    record->Write(texts.data(), static_cast<uint32_t>(texts.size()));
    ASSERT_TRUE(labels->Read(*record->AsIStream()));
    ASSERT_EQ(labels->GetCount(), 1);
    EXPECT_EQ(NameOf(*labels->GetConstant(0)), "ab");
    EXPECT_EQ(DescriptionOf(*labels->GetConstant(0)), "xyz");
    int16_t low = 0;
    int16_t high = 0;
    EXPECT_TRUE(labels->GetConstant(0)->GetRange(low, high));
    EXPECT_EQ(high, 9);

    // A count a set cannot hold fails before anything is made; a label cut
    // short ends the read with the labels before it.
    for (const uint32_t count : {0x8000u, 0xFFFFFFFFu}) {
        cByteIStream huge(LabelFileHeader(86, count));
        EXPECT_FALSE(labels->Read(huge));
        EXPECT_EQ(labels->GetCount(), 0);
    }
    tBytes cut = LabelFileHeader(86, 3);
    AppendU32(cut, 1);
    AppendU32(cut, 1);
    cut.insert(cut.end(), {0, 0, 0, 0, 0, 0, 0});
    AppendU32(cut, 1);
    cByteIStream shortIn(cut);
    EXPECT_FALSE(labels->Read(shortIn));
    EXPECT_EQ(labels->GetCount(), 1);
}

TEST(TreeConstants, AddingRemovingAndOrderingLabels)
{
    cJBAutoRefCount<cQVTreeConstants> labels(new cQVTreeConstants());
    EXPECT_EQ(labels->AddConstant(), 0);
    cIQVTreeConstant* const first = labels->GetConstant(0);
    EXPECT_EQ(first->GetId(), 1);
    EXPECT_EQ(first->GetIndex(), 0);
    EXPECT_EQ(NameOf(*first), "new constant 0");
    int16_t low = 0;
    int16_t high = 0;
    EXPECT_FALSE(first->GetRange(low, high));
    first->SetHasRange(true);
    EXPECT_TRUE(first->GetRange(low, high));
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 100);

    labels->AddConstant();
    labels->AddConstant();
    // Removing a middle label leaves it in place, unused; the next label
    // added takes its index and a new id.
    labels->RemoveConstant(1);
    ASSERT_EQ(labels->GetCount(), 3);
    EXPECT_FALSE(labels->GetConstant(1)->IsUsed());
    EXPECT_EQ(NameOf(*labels->GetConstant(1)), "unused");
    EXPECT_EQ(labels->GetUsedConstants().size(), 2u);
    EXPECT_EQ(labels->AddConstant(), 1);
    EXPECT_EQ(labels->GetConstant(1)->GetId(), 4);
    EXPECT_EQ(labels->GetConstant(1)->GetValue(), 2);
    // Removing the last label shortens the list.
    labels->RemoveConstant(2);
    EXPECT_EQ(labels->GetCount(), 2);
    labels->RemoveConstant(7);
    EXPECT_EQ(labels->GetConstant(7), nullptr);

    // Used labels come by id, also after two ids were exchanged.
    EXPECT_EQ(labels->GetUsedConstants().front()->GetIndex(), 0);
    labels->SwapIds(0, 1);
    labels->SwapIds(0, 9);
    const tQVTreeConstantList& used = labels->GetUsedConstants();
    ASSERT_EQ(used.size(), 2u);
    EXPECT_EQ(used[0]->GetIndex(), 1);
    EXPECT_EQ(used[0]->GetId(), 1);
    EXPECT_EQ(used[1]->GetId(), 4);

    // A copy takes the name and every label's texts, value and range.
    labels->SetName("moods");
    labels->GetConstant(1)->SetName("calm");
    labels->GetConstant(1)->SetValue(-3);
    cJBAutoRefCount<cQVTreeConstants> copy(new cQVTreeConstants());
    copy->AddConstant();
    copy->AddConstant();
    copy->AddConstant();
    copy->CopyFrom(labels);
    cJBString name;
    copy->GetName(name);
    EXPECT_STREQ(name.ToChar(), "moods");
    ASSERT_EQ(copy->GetCount(), 2);
    EXPECT_EQ(NameOf(*copy->GetConstant(1)), "calm");
    EXPECT_EQ(copy->GetConstant(1)->GetValue(), -3);
    EXPECT_TRUE(copy->GetConstant(0)->GetRange(low, high));
    EXPECT_FALSE(copy->GetConstant(1)->GetRange(low, high));
}

TEST(TreeConstants, SavingStoresTheLabelsAndTheirValuesAndLoadingJoinsThem)
{
    nQVBehaviorTest::cTestMirlSystem& simulation = nQVBehaviorTest::TestMirlSystem();
    cJBAutoRefCount<nQVBehaviorTest::cMemoryObjectFile> file(new nQVBehaviorTest::cMemoryObjectFile());
    cJBAutoRefCount<cQVTreeConstants> labels(new cQVTreeConstants());
    EXPECT_EQ(labels->Resave(), -1);
    EXPECT_EQ(labels->Save(nullptr, 3), -1);
    labels->SetName("moods");
    labels->SetFlag(true);
    labels->AddConstant();
    labels->AddConstant();
    labels->GetConstant(0)->SetValue(5);
    labels->GetConstant(1)->SetValue(-2);
    labels->GetConstant(1)->SetName("gloom");
    ASSERT_EQ(labels->Save(file, 0x1003), 0);
    EXPECT_EQ(labels->GetFile(), static_cast<cIQVObjectFileRef*>(file));
    EXPECT_EQ(labels->GetId(), 0x1003);
    const std::pair<uint32_t, uint16_t> constantsKey(kQVBehaviorConstantsType, 0x1003);
    EXPECT_EQ(file->mBodies[constantsKey], (tBytes{0x02, 0x80, 0x05, 0x00, 0xFE, 0xFF}));
    EXPECT_EQ(file->mNames[constantsKey], "moods");
    ASSERT_EQ(file->mBodies.count({kQVTreeConstantsType, 0x1003}), 1u);
    // Saving again rewrites the constants record it finds.
    labels->RemoveConstant(1);
    EXPECT_EQ(labels->Resave(), 0);
    EXPECT_EQ(file->mBodies[constantsKey], (tBytes{0x01, 0x80, 0x05, 0x00}));
    labels->AddConstant();
    labels->GetConstant(1)->SetValue(-2);
    labels->GetConstant(1)->SetName("gloom");
    ASSERT_EQ(labels->Resave(), 0);

    // Loading takes the values, name and flag from the constants resource.
    cJBAutoRefCount<cQVBehaviorConstants> constants(new cQVBehaviorConstants());
    cByteIStream constantsIn([&] {
        tBytes record(64, 0);
        record[0] = 'm';
        const tBytes& body = file->mBodies[constantsKey];
        record.insert(record.end(), body.begin(), body.end());
        return record;
    }());
    ASSERT_TRUE(constants->Read(constantsIn));
    simulation.mResources[cYXPersistResourceKey(kQVBehaviorConstantsType, file->GetGroup(), 0x1003, 0)] =
        static_cast<cIQVBehaviorConstants*>(constants);
    cJBAutoRefCount<cQVTreeConstants> loaded(new cQVTreeConstants());
    ASSERT_EQ(loaded->Load(file, 0x1003), 0);
    ASSERT_EQ(loaded->GetCount(), 2);
    EXPECT_EQ(NameOf(*loaded->GetConstant(1)), "gloom");
    EXPECT_EQ(loaded->GetConstant(0)->GetValue(), 5);
    EXPECT_EQ(loaded->GetConstant(1)->GetValue(), -2);
    EXPECT_EQ(loaded->GetConstant(1)->GetIndex(), 1);
    EXPECT_TRUE(loaded->GetFlag());
    cJBString name;
    loaded->GetName(name);
    EXPECT_STREQ(name.ToChar(), "m");

    // Without the constants resource the name is empty; without the labels
    // the list is emptied and the error answered.
    simulation.mResources.clear();
    ASSERT_EQ(loaded->Load(file, 0x1003), 0);
    loaded->GetName(name);
    EXPECT_STREQ(name.ToChar(), "");
    EXPECT_EQ(loaded->Load(file, 0x1004), -98);
    EXPECT_EQ(loaded->GetCount(), 0);
    EXPECT_EQ(loaded->Load(nullptr, 0x1003), -1);
}
