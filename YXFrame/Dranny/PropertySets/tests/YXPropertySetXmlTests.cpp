#include "YXFrame/Dranny/PropertySets/YXPropertySetSerializer.h"
#include "YXFrame/Dranny/PropertySets/YXPropertySetXml.h"

#include "PropertySetTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace nPropertySetTest;

typedef cYXPropertySetSerializerXmlT<cKeyUint32TraitsT> tNumericXml;
typedef cYXPropertySetSerializerXmlT<cKeyStringTraitsT> tTextXml;

class PropertySetXml : public cRegistryFixture {
protected:
    template <class TSerializer, class TSet>
    bool ReadText(const std::string& document, TSet& set)
    {
        cJBAutoRefCount<TSerializer> serializer(new TSerializer());
        cMemoryIStream stream(document);
        return serializer->Read(stream, set);
    }

    template <class TSerializer, class TSet>
    std::string WriteText(TSet& set, bool* written = nullptr)
    {
        cJBAutoRefCount<TSerializer> serializer(new TSerializer());
        cMemoryOStream stream;
        const bool result = serializer->Write(stream, set, false);
        if (written) {
            *written = result;
        } else {
            EXPECT_TRUE(result);
        }
        return Text(stream.mBytes);
    }

    std::string Numeric(const std::string& body)
    {
        return "<?xml version=\"1.0\"?><cYXPropertySetUint32>" + body + "</cYXPropertySetUint32>";
    }
};

TEST_F(PropertySetXml, OnlyTheTypeAttributeDecidesAndBareKeysAreHexadecimal)
{
    cYXPropertySetUint32 set;
    ASSERT_TRUE(ReadText<tNumericXml>(Numeric("<Foo key=\"12\" type=\"0xeb61e4f7\">5</Foo>"
                                              "<AnySint32 key=\"0x1\" type=\"c264712\">-3</AnySint32>"),
                                      set));
    cIYXAny* const value = set.GetPropertyValue(0x12);
    ASSERT_NE(nullptr, value);
    ASSERT_EQ(AnyUint32::kTypeID, value->GetTypeID());
    EXPECT_EQ(5u, static_cast<AnyUint32*>(value)->mValue);
    EXPECT_EQ(-3, static_cast<AnySint32*>(set.GetPropertyValue(1))->mValue);
}

TEST_F(PropertySetXml, DocumentLayoutOfANumericSet)
{
    cYXPropertySetUint32 set;
    set.SetProperty(1, AnyUint32(5));
    AnyStringSet members;
    members.mValue.insert("a");
    set.SetProperty(2, members);
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<cYXPropertySetUint32>\n"
              "  <AnyUint32 key=\"0x00000001\" type=\"0xeb61e4f7\">5</AnyUint32>\n"
              "  <AnyStringSet key=\"0x00000002\" type=\"0xad9a861e\">\n"
              "    <Element>a</Element>\n"
              "  </AnyStringSet>\n"
              "</cYXPropertySetUint32>",
              WriteText<tNumericXml>(set));
}

TEST_F(PropertySetXml, ValuesAreWrittenInTheirTextForms)
{
    const struct {
        const char* name;
        std::function<void(cYXPropertySetUint32&)> store;
        const char* text;
    } cases[] = {
        {"nearest float to 0.1", [](cYXPropertySetUint32& s) { s.SetProperty(1, AnyFloat32(0.1f)); },
         ">0.1000000014<"},
        {"2.5", [](cYXPropertySetUint32& s) { s.SetProperty(1, AnyFloat32(2.5f)); }, ">2.5<"},
        {"100", [](cYXPropertySetUint32& s) { s.SetProperty(1, AnyFloat32(100.0f)); }, ">100<"},
        {"-0.5", [](cYXPropertySetUint32& s) { s.SetProperty(1, AnyFloat32(-0.5f)); }, ">-0.5<"},
        {"true", [](cYXPropertySetUint32& s) { s.SetProperty(1, AnyBoolean(true)); }, ">true<"},
        {"false", [](cYXPropertySetUint32& s) { s.SetProperty(1, AnyBoolean(false)); }, ">false<"},
        {"unsigned", [](cYXPropertySetUint32& s) { s.SetProperty(1, AnyUint32(4000000000u)); }, ">4000000000<"},
        {"signed", [](cYXPropertySetUint32& s) { s.SetProperty(1, AnySint32(-12)); }, ">-12<"},
        {"string", [](cYXPropertySetUint32& s) { s.SetProperty(1, AnyString("a<b")); }, ">a&lt;b<"},
    };
    for (const auto& entry : cases) {
        cYXPropertySetUint32 set;
        entry.store(set);
        EXPECT_NE(std::string::npos, WriteText<tNumericXml>(set).find(entry.text)) << entry.name;
    }
    cJBString text;
    YXFormatFloat32(0.1f, text);
    EXPECT_STREQ("0.1000000014", text.ToChar());
}

TEST_F(PropertySetXml, ValueTextsAreReadAsTheFormSays)
{
    cYXPropertySetUint32 set;
    ASSERT_TRUE(ReadText<tNumericXml>(
        Numeric("<AnyString key=\"1\" type=\"0x0b8bea18\">\n  padded text\t\n</AnyString>"
                "<AnyString key=\"2\" type=\"0x0b8bea18\">   lead</AnyString>"
                "<AnySint32 key=\"3\" type=\"0x0c264712\">abc</AnySint32>"
                "<AnyBoolean key=\"4\" type=\"0xcba908e1\"> TRUE </AnyBoolean>"
                "<AnyBoolean key=\"5\" type=\"0xcba908e1\">yes</AnyBoolean>"
                "<AnyUint32 key=\"6\" type=\"0xeb61e4f7\">0x1F</AnyUint32>"
                "<AnyFloat32 key=\"7\" type=\"0xabc78708\"> -2.5e1x</AnyFloat32>"
                "<AnySint32 key=\"8\" type=\"0x0c264712\"> -42 </AnySint32>"
                "<AnyStringSet key=\"9\" type=\"0xad9a861e\"><Element> spaced </Element><Element>b</Element>"
                "</AnyStringSet>"
                "<AnyUnknown key=\"10\" type=\"0x12345678\">1</AnyUnknown>"),
        set));
    // Only blanks and tabs are trimmed: the line breaks stay.
    EXPECT_STREQ("\n  padded text\t\n", static_cast<AnyString*>(set.GetPropertyValue(1))->Text());
    EXPECT_STREQ("lead", static_cast<AnyString*>(set.GetPropertyValue(2))->Text());
    EXPECT_FALSE(set.HasProperty(3));
    EXPECT_TRUE(static_cast<AnyBoolean*>(set.GetPropertyValue(4))->mValue);
    EXPECT_FALSE(static_cast<AnyBoolean*>(set.GetPropertyValue(5))->mValue);
    EXPECT_EQ(0x1Fu, static_cast<AnyUint32*>(set.GetPropertyValue(6))->mValue);
    EXPECT_EQ(-25.0f, static_cast<AnyFloat32*>(set.GetPropertyValue(7))->mValue);
    EXPECT_EQ(-42, static_cast<AnySint32*>(set.GetPropertyValue(8))->mValue);
    const auto& members = static_cast<AnyStringSet*>(set.GetPropertyValue(9))->mValue;
    EXPECT_EQ(2u, members.size());
    EXPECT_EQ(1u, members.count(" spaced "));
    EXPECT_FALSE(set.HasProperty(0x10));
    EXPECT_EQ(8u, set.GetPropertyCount());
}

TEST_F(PropertySetXml, EverySixTypesRoundTripUnderTextKeys)
{
    cYXPropertySetString set;
    set.SetProperty("Flag", AnyBoolean(true));
    set.SetProperty("Count", AnyUint32(7));
    set.SetProperty("Offset", AnySint32(-7));
    set.SetProperty("Ratio", AnyFloat32(0.75f));
    set.SetProperty("Name & <title>", AnyString("\"quoted\" & 'single'"));
    AnyStringSet members;
    members.mValue.insert("x");
    members.mValue.insert("y<z");
    set.SetProperty("Members", members);
    set.SetProperty("Nobody", AnyStringSet());

    const std::string document = WriteText<tTextXml>(set);
    cYXPropertySetString readBack;
    ASSERT_TRUE(ReadText<tTextXml>(document, readBack));
    ASSERT_EQ(set.GetPropertyCount(), readBack.GetPropertyCount());
    ibasic_string key;
    cIYXAny* value = nullptr;
    for (bool more = set.GetFirstProperty(&key, &value); more; more = set.GetNextProperty(&key, &value)) {
        cIYXAny* const copy = readBack.GetPropertyValue(key);
        ASSERT_NE(nullptr, copy) << key;
        ASSERT_EQ(value->GetTypeID(), copy->GetTypeID()) << key;
        EXPECT_EQ(value->GetTypeID() == AnyStringSet::kTypeID ? 1 : 0, value->Compare(*copy)) << key;
    }
}

TEST_F(PropertySetXml, TextKeysDifferingInCaseCollapseIntoOneProperty)
{
    cYXPropertySetString set;
    ASSERT_TRUE(ReadText<tTextXml>("<cYXPropertySetString>"
                                   "<AnyUint32 key=\"Volume\" type=\"0xeb61e4f7\">1</AnyUint32>"
                                   "<AnyUint32 key=\"VOLUME\" type=\"0xeb61e4f7\">2</AnyUint32>"
                                   "</cYXPropertySetString>",
                                   set));
    EXPECT_EQ(1u, set.GetPropertyCount());
    EXPECT_EQ(2u, static_cast<AnyUint32*>(set.GetPropertyValue("volume"))->mValue);
}

TEST_F(PropertySetXml, NamesAreMatchedIgnoringCaseAndOtherRootsAreSkipped)
{
    cYXPropertySetUint32 set;
    ASSERT_TRUE(ReadText<tNumericXml>("<cypropertysetuint32><x KEY=\"1\" TYPE=\"0xeb61e4f7\">4</x>"
                                      "</cypropertysetuint32>",
                                      set));
    EXPECT_EQ(0u, set.GetPropertyCount());
    ASSERT_TRUE(ReadText<tNumericXml>("<cyxpropertysetuint32><x KEY=\"1\" TYPE=\"0xeb61e4f7\">4</x>"
                                      "</cyxpropertysetuint32>",
                                      set));
    EXPECT_EQ(4u, static_cast<AnyUint32*>(set.GetPropertyValue(1))->mValue);
    // A text-key document is not a numeric one.
    cYXPropertySetUint32 other;
    ASSERT_TRUE(ReadText<tNumericXml>("<cYXPropertySetString><AnyUint32 key=\"1\" type=\"0xeb61e4f7\">4"
                                      "</AnyUint32></cYXPropertySetString>",
                                      other));
    EXPECT_EQ(0u, other.GetPropertyCount());
}

TEST_F(PropertySetXml, ElementsWithoutKeyOrTypeAndMishapsInsideAProperty)
{
    cYXPropertySetUint32 set;
    ASSERT_TRUE(ReadText<tNumericXml>(Numeric("<AnyUint32 type=\"0xeb61e4f7\">1</AnyUint32>"
                                              "<AnyUint32 key=\"0x2\" type=\"0\">2</AnyUint32>"),
                                      set));
    EXPECT_EQ(0u, set.GetPropertyCount());

    // An unexpected child ends the property at its end tag; what follows is
    // outside the root for the reader and is not read.
    ASSERT_TRUE(ReadText<tNumericXml>(Numeric("<AnyUint32 key=\"3\" type=\"0xeb61e4f7\">3<x/>9</AnyUint32>"
                                              "<AnyUint32 key=\"4\" type=\"0xeb61e4f7\">4</AnyUint32>"),
                                      set));
    EXPECT_EQ(3u, static_cast<AnyUint32*>(set.GetPropertyValue(3))->mValue);
    EXPECT_FALSE(set.HasProperty(4));
}

TEST_F(PropertySetXml, ReadingMergesAndAStringSetReplacesItsMembers)
{
    cYXPropertySetUint32 set;
    set.SetProperty(1, AnyUint32(1));
    AnyStringSet old;
    old.mValue.insert("old");
    set.SetProperty(2, old);
    set.SetProperty(3, AnyUint32(3));
    ASSERT_TRUE(ReadText<tNumericXml>(
        Numeric("<AnyStringSet key=\"2\" type=\"0xad9a861e\"><Element>new</Element></AnyStringSet>"
                "<AnyStringSet key=\"3\" type=\"0xad9a861e\"><Element>dropped</Element></AnyStringSet>"
                "<AnySint32 key=\"1\" type=\"0x0c264712\">5</AnySint32>"),
        set));
    EXPECT_EQ(1u, static_cast<AnyUint32*>(set.GetPropertyValue(1))->mValue);
    const auto& members = static_cast<AnyStringSet*>(set.GetPropertyValue(2))->mValue;
    EXPECT_EQ(1u, members.size());
    EXPECT_EQ(1u, members.count("new"));
    EXPECT_EQ(3u, static_cast<AnyUint32*>(set.GetPropertyValue(3))->mValue);
}

TEST_F(PropertySetXml, MalformedOrEmptyInputFailsKeepingWhatWasReadAndTheNextReadWorks)
{
    cJBAutoRefCount<tTextXml> serializer(new tTextXml());
    cYXPropertySetString set;
    cMemoryIStream broken("<cYXPropertySetString><AnyUint32 key=\"a\" type=\"0xeb61e4f7\">1</AnyUint32>"
                          "<AnyUint32 key=\"b\" type=\"0xeb61e4f7\">2</Mismatch></cYXPropertySetString>");
    EXPECT_FALSE(serializer->Read(broken, set));
    EXPECT_TRUE(set.HasProperty("a"));
    EXPECT_FALSE(set.HasProperty("b"));

    cMemoryIStream good("<cYXPropertySetString><AnyUint32 key=\"c\" type=\"0xeb61e4f7\">3</AnyUint32>"
                        "</cYXPropertySetString>");
    EXPECT_TRUE(serializer->Read(good, set));
    EXPECT_TRUE(set.HasProperty("c"));

    cMemoryIStream empty("");
    EXPECT_FALSE(serializer->Read(empty, set));
    cMemoryRecord emptyRecord;
    EXPECT_FALSE(serializer->Read(emptyRecord.In(), set));
}

TEST_F(PropertySetXml, EmptySetIsWrittenAsAnEmptyRootThatReplacesOlderContent)
{
    cYXPropertySetUint32 set;
    set.SetProperty(1, AnyString("a long value that the empty document must not leave behind"));
    cJBAutoRefCount<tNumericXml> serializer(new tNumericXml());
    cMemoryRecord record;
    ASSERT_TRUE(serializer->Write(record.Out(), set, false));

    set.RemoveAllProperties();
    ASSERT_TRUE(record.SeekAbsolute(0));
    ASSERT_TRUE(serializer->Write(record.Out(), set, false));
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cYXPropertySetUint32/>", Text(record.mBytes));

    ASSERT_TRUE(record.SeekAbsolute(0));
    cYXPropertySetUint32 readBack;
    EXPECT_TRUE(serializer->Read(record.In(), readBack));
    EXPECT_EQ(0u, readBack.GetPropertyCount());
}

TEST_F(PropertySetXml, UnknownHolderTypeFailsWithNothingWritten)
{
    cYXPropertySetUint32 set;
    set.SetProperty(1, AnyUint32(1));
    set.SetProperty(2, AnyVector());
    bool written = true;
    EXPECT_EQ("", WriteText<tNumericXml>(set, &written));
    EXPECT_FALSE(written);
}

TEST_F(PropertySetXml, SerializerAnswersItsTwoInterfaces)
{
    cJBAutoRefCount<tTextXml> serializer(new tTextXml());
    void* out = nullptr;
    ASSERT_TRUE(serializer->QueryInterface(kIID_cIYXExpatContentHandler, &out));
    EXPECT_EQ(static_cast<cIYXExpatContentHandler*>(serializer), out);
    serializer->Release();
    ASSERT_TRUE(serializer->QueryInterface(kIID_cIYXPropertySetSerializer, &out));
    EXPECT_EQ(static_cast<cIYXPropertySetSerializerT<cKeyStringTraitsT>*>(serializer), out);
    serializer->Release();
    EXPECT_FALSE(serializer->QueryInterface(kIID_cIYXExpatXmlParser, &out));
}

// ---- The front serializer ------------------------------------------------------------------

TEST_F(PropertySetXml, FrontSerializerPicksTheFormByTheRecordsMagic)
{
    cYXPropertySetUint32 set;
    set.SetProperty(1, AnyUint32(5));
    cJBAutoRefCount<cYXPropertySetSerializerT<cKeyUint32TraitsT>> front(
        new cYXPropertySetSerializerT<cKeyUint32TraitsT>());

    cMemoryRecord binary;
    ASSERT_TRUE(front->Write(binary.Out(), set, true));
    EXPECT_EQ(22u, binary.mBytes.size());
    cMemoryRecord xml;
    ASSERT_TRUE(front->Write(xml.Out(), set, false));
    EXPECT_EQ('<', xml.mBytes.at(0));

    for (cMemoryRecord* record : {&binary, &xml}) {
        // Left somewhere in the middle: detection reads from the start.
        record->mPosition = 3;
        ASSERT_TRUE(record->SeekAbsolute(0));
        cYXPropertySetUint32 readBack;
        ASSERT_TRUE(front->Read(record->In(), readBack));
        EXPECT_EQ(5u, static_cast<AnyUint32*>(readBack.GetPropertyValue(1))->mValue);
    }

    // A plain stream is always XML.
    cMemoryIStream plain(Text(xml.mBytes));
    cYXPropertySetUint32 fromPlain;
    EXPECT_TRUE(front->Read(plain, fromPlain));
    cMemoryIStream plainBinary(binary.mBytes);
    EXPECT_FALSE(front->Read(plainBinary, fromPlain));
}

TEST_F(PropertySetXml, FrontSerializerHandsEitherMagicToTheBinaryReader)
{
    cYXPropertySetUint32 numeric;
    numeric.SetProperty(1, AnyUint32(5));
    cMemoryRecord record;
    cYXPropertySetSerializerBinaryT<cKeyUint32TraitsT> binary;
    ASSERT_TRUE(binary.Write(record.Out(), numeric, true));
    ASSERT_TRUE(record.SeekAbsolute(0));

    // Detected as binary, then refused by the text-key reader's magic.
    cJBAutoRefCount<cYXPropertySetSerializerT<cKeyStringTraitsT>> front(
        new cYXPropertySetSerializerT<cKeyStringTraitsT>());
    cYXPropertySetString text;
    EXPECT_FALSE(front->Read(record.In(), text));

    // A record too short to hold a magic is refused.
    cMemoryRecord tiny(std::string("<a"));
    EXPECT_FALSE(front->Read(tiny.In(), text));
}

} // namespace
