#include "QV/QVMirlD/QVTreeProperties.h"
#include "QV/QVMirlD/tests/QVBehaviorTestDoubles.h"
#include "QV/QVMirlD/tests/QVMirlDTestSupport.h"
#include "QVCommon/QVPersist/QVPersistDBRecord.h"
#include "YXFrame/Dranny/Base/JBString.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

using nQVBehaviorTest::cMemoryObjectFile;
using nQVMirlTest::AppendU32;
using nQVMirlTest::cByteIStream;
using nQVMirlTest::cByteOStream;
using nQVMirlTest::tBytes;

namespace {

cJBAutoRefCount<cQVTreeProperties> NewProperties(cIQVObjectFileRef* file = nullptr, int16_t id = 0)
{
    cJBAutoRefCount<cQVTreeProperties> properties(new cQVTreeProperties());
    properties->Init(file, id);
    return properties;
}

std::string Label(cIQVTreeProperties& properties, int32_t kind, int32_t index)
{
    cJBString text;
    properties.GetLabel(kind, index, text);
    return text.ToChar();
}

tBytes PropertiesHeader(uint32_t version, int32_t parameters, int32_t locals)
{
    tBytes bytes;
    AppendU32(bytes, kQVTreePropertiesType);
    AppendU32(bytes, version);
    AppendU32(bytes, 0);
    AppendU32(bytes, static_cast<uint32_t>(parameters));
    AppendU32(bytes, static_cast<uint32_t>(locals));
    return bytes;
}

} // namespace

TEST(TreeProperties, MissingPropertiesLoadAsTheDefaultsAndSavedOnesReadBack)
{
    nQVMirlTest::TestPersistSystem();
    cJBAutoRefCount<cMemoryObjectFile> file(new cMemoryObjectFile());
    const cJBAutoRefCount<cQVTreeProperties> properties = NewProperties(file, 0x1001);
    EXPECT_EQ(properties->Load(), 0);
    ASSERT_EQ(properties->GetLabelCount(kQVTreeLabelParameter), 4);
    for (int32_t index = 0; index < 4; ++index) {
        EXPECT_EQ(Label(*properties, kQVTreeLabelParameter, index), "param " + std::to_string(index));
        EXPECT_TRUE(properties->GetParameterFlag(index));
    }
    EXPECT_TRUE(properties->GetDefaultLabels());
    EXPECT_TRUE(properties->IsChanged());

    properties->SetParameterFlag(2, false);
    properties->SetLabel(kQVTreeLabelLocal, 0, "counter");
    properties->SetName("walk");
    properties->SetExtraValue(-9);
    properties->SetSecondExtraValue(12);
    EXPECT_EQ(properties->Save(), 0);
    EXPECT_FALSE(properties->IsChanged());
    ASSERT_EQ(file->mBodies.count({kQVTreePropertiesType, 0x1001}), 1u);

    const cJBAutoRefCount<cQVTreeProperties> loaded = NewProperties(file, 0x1001);
    EXPECT_EQ(loaded->Load(), 0);
    EXPECT_FALSE(loaded->GetDefaultLabels());
    EXPECT_FALSE(loaded->IsChanged());
    EXPECT_EQ(Label(*loaded, kQVTreeLabelParameter, 3), "param 3");
    EXPECT_EQ(Label(*loaded, kQVTreeLabelLocal, 0), "counter");
    EXPECT_FALSE(loaded->GetParameterFlag(2));
    EXPECT_TRUE(loaded->GetParameterFlag(1));
    EXPECT_EQ(loaded->GetExtraValue(), -9);
    EXPECT_EQ(loaded->GetSecondExtraValue(), 12);
    // The name is not stored in the record.
    loaded->SetName("walk");
    EXPECT_TRUE(loaded->Equals(static_cast<cIQVTreeProperties*>(properties)));
    loaded->SetLabel(kQVTreeLabelLocal, 0, "other");
    EXPECT_FALSE(loaded->Equals(static_cast<cIQVTreeProperties*>(properties)));

    // Without a file there is nothing to load or save.
    const cJBAutoRefCount<cQVTreeProperties> unbound = NewProperties();
    EXPECT_EQ(unbound->Load(), 0);
    EXPECT_EQ(unbound->GetLabelCount(kQVTreeLabelParameter), 0);
    EXPECT_EQ(unbound->Save(), 0);
}

TEST(TreeProperties, EditingLabelsAndFlags)
{
    const cJBAutoRefCount<cQVTreeProperties> properties = NewProperties();
    properties->SetDefaults();
    EXPECT_TRUE(properties->GetParameterFlag(10));
    EXPECT_TRUE(properties->GetParameterFlag(-1));

    properties->SetLabel(kQVTreeLabelParameter, 4, "");
    EXPECT_EQ(Label(*properties, kQVTreeLabelParameter, 4), "4");
    EXPECT_EQ(properties->GetLabelCount(kQVTreeLabelParameter), 5);
    properties->SetParameterFlag(4, false);
    EXPECT_FALSE(properties->GetParameterFlag(4));
    EXPECT_FALSE(properties->GetDefaultLabels());

    // Removing a middle label empties it; removing the last one drops it
    // with its flag.
    properties->RemoveLabel(kQVTreeLabelParameter, 1);
    EXPECT_EQ(Label(*properties, kQVTreeLabelParameter, 1), "");
    EXPECT_EQ(properties->GetLabelCount(kQVTreeLabelParameter), 5);
    properties->RemoveLabel(kQVTreeLabelParameter, 4);
    EXPECT_EQ(properties->GetLabelCount(kQVTreeLabelParameter), 4);
    EXPECT_TRUE(properties->GetParameterFlag(4));
    properties->RemoveLabel(kQVTreeLabelParameter, 9);
    properties->RemoveLabel(kQVTreeLabelParameter, 0x8001);
    EXPECT_EQ(properties->GetLabelCount(kQVTreeLabelParameter), 4);

    cJBString kind;
    const std::pair<int32_t, const char*> kindNames[] = {{0, "parameter"}, {1, "local"}, {2, "???"}};
    for (const auto& expected : kindNames) {
        properties->GetKindName(expected.first, kind);
        EXPECT_STREQ(kind.ToChar(), expected.second);
    }
    EXPECT_EQ(properties->GetLabelSet(2), nullptr);
    EXPECT_EQ(properties->GetLabelCount(2), 0);

    const cJBAutoRefCount<cQVTreeProperties> copy = NewProperties();
    copy->CopyFrom(static_cast<cIQVTreeProperties*>(properties));
    EXPECT_TRUE(copy->IsChanged());
    EXPECT_EQ(copy->GetLabelCount(kQVTreeLabelParameter), 4);
    EXPECT_EQ(Label(*copy, kQVTreeLabelParameter, 2), "param 2");
    EXPECT_FALSE(copy->GetDefaultLabels());
    EXPECT_TRUE(copy->Equals(static_cast<cIQVTreeProperties*>(properties)));
    EXPECT_EQ(copy->GetLabelSet(0)->GetKey().mGroup, 0xFFFFFFFFu);
}

TEST(TreeProperties, OlderVersionsKeepWhatTheyDoNotStore)
{
    // Version 2 from a game record: zero-ended labels, the default mark and
    // flags; both extra values stay as Init left them.
    tBytes bytes = PropertiesHeader(2, 1, 0);
    bytes.insert(bytes.end(), {'a', 'r', 'g', 0});
    AppendU32(bytes, 1);
    bytes.push_back(0);
    const cJBAutoRefCount<cQVTreeProperties> properties = NewProperties();
    cJBAutoRefCount<cQVPersistDBRecord> record(new cQVPersistDBRecord());
    record->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ASSERT_TRUE(properties->Read(*record->AsIStream()));
    EXPECT_EQ(Label(*properties, kQVTreeLabelParameter, 0), "arg");
    EXPECT_TRUE(properties->GetDefaultLabels());
    EXPECT_FALSE(properties->GetParameterFlag(0));
    EXPECT_EQ(properties->GetSecondExtraValue(), 5);
    EXPECT_EQ(properties->GetExtraValue(), 0);

    // The same from a plain stream: no labels.
    cByteIStream plain(bytes);
    properties->Read(plain);
    EXPECT_EQ(Label(*properties, kQVTreeLabelParameter, 0), "");

    tBytes counted = PropertiesHeader(86, 1, 1);
    counted.insert(counted.end(), {3, 'a', 'r', 'g', 1, 'x'});
    AppendU32(counted, 0);
    counted.push_back(0);
    AppendU32(counted, 7);
    AppendU32(counted, 8);
    cByteIStream in(counted);
    ASSERT_TRUE(properties->Read(in));
    EXPECT_EQ(Label(*properties, kQVTreeLabelParameter, 0), "arg");
    EXPECT_EQ(Label(*properties, kQVTreeLabelLocal, 0), "x");
    EXPECT_FALSE(properties->GetParameterFlag(0));
    EXPECT_EQ(properties->GetSecondExtraValue(), 7);
    EXPECT_EQ(properties->GetExtraValue(), 8);
    cByteOStream out;
    ASSERT_TRUE(properties->Write(out));
    EXPECT_EQ(out.mBytes, counted);
}

TEST(TreeProperties, CountsOutsideTheirRangeFailTheReadAtOnce)
{
    struct {
        int32_t parameters;
        int32_t locals;
    } const cases[] = {{-1, 0}, {0x7FFFFFFF, 0}, {0, -1}, {32768, 0}, {0, 0x7FFFFFFF}};
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.parameters);
        const cJBAutoRefCount<cQVTreeProperties> properties = NewProperties();
        cByteIStream in(PropertiesHeader(86, testCase.parameters, testCase.locals));
        EXPECT_FALSE(properties->Read(in));
        EXPECT_EQ(properties->GetLabelCount(kQVTreeLabelParameter), 0);
    }
    // A cut file stops at the first field that fails.
    tBytes cut = PropertiesHeader(86, 30000, 0);
    cut.insert(cut.end(), {1, 'a', 1});
    const cJBAutoRefCount<cQVTreeProperties> properties = NewProperties();
    cByteIStream in(cut);
    EXPECT_FALSE(properties->Read(in));
    EXPECT_EQ(properties->GetLabelCount(kQVTreeLabelParameter), 1);
}
