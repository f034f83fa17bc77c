#include "QVCommon/QVCommon/QVArchive.h"

#include "testsupport/QmTestSupport.h"
#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXDirector.h"
#include "YXFrame/Dranny/PropertySets/YXXmlWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteWhole(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

bool Exists(const std::string& path)
{
    return std::ifstream(path).good();
}

// The archive's fixed header over a description, then the bodies.
std::string ArchiveBytes(const std::string& description, const std::string& bodies, uint32_t headerSize = 0)
{
    const uint32_t size = headerSize ? headerSize : static_cast<uint32_t>(22 + description.size());
    std::string bytes(kQVArchiveMagic, kQVArchiveMagicSize);
    for (int shift = 0; shift < 32; shift += 8) {
        bytes += static_cast<char>((size >> shift) & 0xff);
    }
    return bytes + description + bodies;
}

std::string OneFileDescription(const std::string& name, const std::string& length, const std::string& offset)
{
    return "<Mirls2Package type=\"assets\"><PackagedFile><Name>" + name + "</Name><Length>" + length +
           "</Length><Type>Object</Type><Offset>" + offset + "</Offset></PackagedFile></Mirls2Package>";
}

// Makes the XML parser and writer classes reachable through the class
// registry; the archive creates both by class id.
class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static cYXCOM registry;
        // The registry is started before the directors attach: the root may
        // still point at a registry an earlier test of this program made.
        cIYXCOM& view = registry;
        view.Shutdown();
        ASSERT_TRUE(view.Init());
        static const bool attached = [] {
            YXRootCOMDirector()->AddDirector(YXExpatCOMDirector());
            YXRootCOMDirector()->AddDirector(YXXmlUtilsCOMDirector());
            return true;
        }();
        (void)attached;
        view.Shutdown();
        ASSERT_TRUE(view.Init());
        ASSERT_EQ(&view, YXCOM());
        mFolder = nQmTest::MakeTempFolder("archive") + "/";
    }

    cJBAutoRefCount<cQVArchiveReader> Reader(const std::string& path)
    {
        cJBAutoRefCount<cQVArchiveReader> reader(new cQVArchiveReader());
        reader->SetArchivePath(cJBString(path.c_str()));
        return reader;
    }

    std::string mFolder;
};

const char kOneFileDescription[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Mirls2Package type=\"assets\">\n"
    "  <ArchiveVersion>1</ArchiveVersion>\n"
    "  <CodeVersion>7</CodeVersion>\n"
    "  <PackagedFile>\n"
    "    <Name>a.txt</Name>\n"
    "    <Length>3</Length>\n"
    "    <Type>Object</Type>\n"
    "    <Identifiers>\n"
    "      <Crc>00000000000000000000000000000000</Crc>\n"
    "      <Guid>00000000000000000000000000000000</Guid>\n"
    "      <Version>0</Version>\n"
    "    </Identifiers>\n"
    "    <Offset>0</Offset>\n"
    "    <DisplayName><![CDATA[]]></DisplayName>\n"
    "    <Description><![CDATA[]]></Description>\n"
    "  </PackagedFile>\n"
    "</Mirls2Package>";

} // namespace

TEST_F(ArchiveTest, OneFileArchiveHasTheExactLayoutAndReadsBack)
{
    WriteWhole(mFolder + "a.txt", "xyz");
    const cJBAutoRefCount<cQVArchiveWriter> writer(new cQVArchiveWriter());
    ASSERT_TRUE(writer->SetArchivePath(cJBString((mFolder + "out").c_str())));
    EXPECT_STREQ((mFolder + "out.StrannPack").c_str(), writer->GetArchivePath().ToChar());
    ASSERT_TRUE(writer->AddFile(cJBString("Object"), cJBString((mFolder + "a.txt").c_str()), cQVLID(), cJBString("0"),
                                cJBString("")));
    ASSERT_TRUE(writer->Write(false));
    EXPECT_FALSE(writer->Write(false));
    EXPECT_TRUE(writer->Write(true));

    const std::string bytes = ReadWhole(mFolder + "out.StrannPack");
    ASSERT_EQ(535u, std::string(kOneFileDescription).size());
    ASSERT_EQ(560u, bytes.size());
    EXPECT_EQ(ArchiveBytes(kOneFileDescription, "xyz"), bytes);
    EXPECT_EQ(std::string("\x2d\x02\x00\x00", 4), bytes.substr(18, 4));

    const auto reader = Reader(mFolder + "out.StrannPack");
    uint32_t count = 0;
    ASSERT_TRUE(reader->GetFileCount(count));
    EXPECT_EQ(1u, count);
    cQVArchiveReaderPackageEntry entry;
    entry.mOffset = 99;
    ASSERT_TRUE(reader->GetPackageEntry(0, entry));
    EXPECT_STREQ("a.txt", entry.mName.ToChar());
    EXPECT_EQ(3, entry.mLength);
    EXPECT_EQ(99, entry.mOffset);
    cJBString name, type, description, version;
    int32_t length = 0;
    bool hasId = true;
    cQVLID id;
    ASSERT_TRUE(reader->GetFileInfo(0, name, length, type, description, hasId, id, version));
    EXPECT_STREQ("a", name.ToChar());
    EXPECT_EQ(3, length);
    EXPECT_FALSE(hasId);
    EXPECT_STREQ("0", version.ToChar());
    EXPECT_EQ(7, reader->GetCodeVersion());
    EXPECT_EQ(1, reader->GetArchiveVersion());
    EXPECT_STREQ("assets", reader->GetPackageType().ToChar());
    EXPECT_FALSE(reader->GetFileInfo(1, name, length, type, description, hasId, id, version));

    const std::string header = mFolder + "header.bin";
    ASSERT_TRUE(reader->SaveHeader(cJBString(header.c_str())));
    EXPECT_EQ(bytes.substr(0, 557), ReadWhole(header));
}

TEST_F(ArchiveTest, PathsEntriesAndFieldsOfAFullArchive)
{
    WriteWhole(mFolder + "one.dat", "first body");
    WriteWhole(mFolder + "two.fam", "second");
    const cJBAutoRefCount<cQVArchiveWriter> writer(new cQVArchiveWriter());
    ASSERT_TRUE(writer->SetArchivePath(cJBString((mFolder + "pack.bin").c_str())));
    EXPECT_STREQ((mFolder + "pack.bin").c_str(), writer->GetArchivePath().ToChar());
    EXPECT_FALSE(writer->AddFile(cJBString(""), cJBString((mFolder + "one.dat").c_str()), cQVLID(), cJBString("0"),
                                 cJBString("")));
    EXPECT_FALSE(writer->AddFile(cJBString("Object"), cJBString((mFolder + "none").c_str()), cQVLID(),
                                 cJBString("0"), cJBString("")));
    cQVLID id;
    id.mWords[0] = 0x01234567;
    id.mWords[3] = 0xfedcba98;
    ASSERT_TRUE(writer->AddFile(cJBString("Object"), cJBString((mFolder + "one.dat").c_str()), id, cJBString("2"),
                                cJBString("plain & <simple> ]]> done")));
    ASSERT_TRUE(writer->AddFile(cJBString("Family"), cJBString((mFolder + "two.fam").c_str()), cQVLID(),
                                cJBString("0"), cJBString("")));
    EXPECT_TRUE(writer->SetLocaleText(id, cJBString("fr"), cJBString("texte")));
    cQVLID unknown;
    unknown.mWords[1] = 5;
    EXPECT_FALSE(writer->SetLocaleText(unknown, cJBString("fr"), cJBString("x")));
    EXPECT_FALSE(writer->AddRequiredPack(cJBString("")));
    ASSERT_TRUE(writer->AddRequiredPack(cJBString("pack one")));
    EXPECT_FALSE(writer->SetGameVersion(cJBString("")));
    ASSERT_TRUE(writer->SetGameVersion(cJBString("1.0.2,7.0.1")));
    ASSERT_TRUE(writer->SetPackageType(cJBString("lot")));
    ASSERT_TRUE(writer->Write(false));

    const auto reader = Reader(mFolder + "pack.bin");
    EXPECT_STREQ("", reader->GetPackageType().ToChar());
    uint32_t count = 0;
    ASSERT_TRUE(reader->GetFileCount(count));
    EXPECT_EQ(2u, count);
    EXPECT_STREQ("lot", reader->GetPackageType().ToChar());
    cJBString text;
    ASSERT_TRUE(reader->GetRequiredPackCount(count));
    EXPECT_EQ(1u, count);
    ASSERT_TRUE(reader->GetRequiredPack(0, text));
    EXPECT_STREQ("pack one", text.ToChar());
    ASSERT_TRUE(reader->GetGameVersionCount(count));
    EXPECT_EQ(2u, count);
    ASSERT_TRUE(reader->GetGameVersion(1, text));
    EXPECT_STREQ("7.0.1", text.ToChar());
    EXPECT_FALSE(reader->GetGameVersion(2, text));

    cQVArchiveReaderPackageEntry entry;
    ASSERT_TRUE(reader->GetPackageEntry(0, entry));
    EXPECT_TRUE(entry.mId == id);
    EXPECT_STREQ("2", entry.mVersion.ToChar());
    EXPECT_STREQ("plain & <simple> ]]> done", entry.mDescription.ToChar());

    // The language picks a localized description, on a fresh parse.
    const auto french = Reader(mFolder + "pack.bin");
    french->SetLanguage(cJBString("fr"));
    ASSERT_TRUE(french->GetPackageEntry(0, entry));
    EXPECT_STREQ("texte", entry.mDescription.ToChar());

    // Bodies land in their type's folder under the name without extension;
    // a file already there stays as it was.
    const std::string objects = nQmTest::MakeTempFolder("objects") + "/";
    const std::string families = nQmTest::MakeTempFolder("families") + "/";
    WriteWhole(families + "two", "kept");
    EXPECT_FALSE(reader->SetTypeFolder(cJBString("Object"), cJBString((mFolder + "missing/").c_str())));
    ASSERT_TRUE(reader->SetTypeFolder(cJBString("Object"), cJBString(objects.c_str())));
    ASSERT_TRUE(reader->SetTypeFolder(cJBString("Family"), cJBString(families.c_str())));
    ASSERT_TRUE(reader->ExtractAll());
    EXPECT_EQ("first body", ReadWhole(objects + "one"));
    EXPECT_EQ("kept", ReadWhole(families + "two"));
    ASSERT_TRUE(reader->ExtractFile(1, cJBString((mFolder + "copy.fam").c_str())));
    EXPECT_EQ("second", ReadWhole(mFolder + "copy.fam"));
}

TEST_F(ArchiveTest, ExtractAllWithAnUnmappedTypeCopiesNothing)
{
    WriteWhole(mFolder + "a.txt", "abc");
    WriteWhole(mFolder + "b.txt", "def");
    const cJBAutoRefCount<cQVArchiveWriter> writer(new cQVArchiveWriter());
    writer->SetArchivePath(cJBString((mFolder + "two.pk").c_str()));
    writer->AddFile(cJBString("Object"), cJBString((mFolder + "a.txt").c_str()), cQVLID(), cJBString("0"),
                    cJBString(""));
    writer->AddFile(cJBString("Wall"), cJBString((mFolder + "b.txt").c_str()), cQVLID(), cJBString("0"),
                    cJBString(""));
    ASSERT_TRUE(writer->Write(false));
    const std::string out = nQmTest::MakeTempFolder("out") + "/";
    const auto reader = Reader(mFolder + "two.pk");
    ASSERT_TRUE(reader->SetTypeFolder(cJBString("Object"), cJBString(out.c_str())));
    EXPECT_FALSE(reader->ExtractAll());
    EXPECT_FALSE(Exists(out + "a"));
}

TEST_F(ArchiveTest, IdsReadFromTheEndOfTheirText)
{
    const struct {
        const char* text;
        cQVLID expected;
    } cases[] = {
        {"0123456789abcdef0123456789ABCDEF", {{0x01234567, 0x89abcdef, 0x01234567, 0x89abcdef}}},
        {"ff", {{0, 0, 0, 0xff}}},
        {"zz0000000100000002", {{0, 0, 1, 2}}},
        {"1111111122222222333333334444444455555555", {{0x22222222, 0x33333333, 0x44444444, 0x55555555}}},
        {"", {{0, 0, 0, 0}}},
    };
    for (const auto& item : cases) {
        EXPECT_TRUE(QVIdFromText(item.text) == item.expected) << item.text;
    }
    EXPECT_EQ("0123456789abcdef0123456789abcdef", QVIdToText(QVIdFromText(cases[0].text)));
}

TEST_F(ArchiveTest, IdentifierElementsChooseTheId)
{
    const struct {
        const char* identifiers;
        uint32_t lastWord;
    } cases[] = {
        {"<Crc>1</Crc><Guid>2</Guid>", 2},
        {"<Crc>1</Crc>", 1},
        {"<Crc>3</Crc><Crc>4</Crc>", 3},
    };
    for (const auto& item : cases) {
        const std::string description = std::string("<Mirls2Package><PackagedFile><Name>n.x</Name><Length>1</Length>") +
                                        "<Identifiers>" + item.identifiers +
                                        "</Identifiers><Offset>0</Offset></PackagedFile></Mirls2Package>";
        const std::string path = mFolder + "ids.pk";
        WriteWhole(path, ArchiveBytes(description, "b"));
        const auto reader = Reader(path);
        cQVArchiveReaderPackageEntry entry;
        ASSERT_TRUE(reader->GetPackageEntry(0, entry)) << item.identifiers;
        EXPECT_EQ(item.lastWord, entry.mId.mWords[3]) << item.identifiers;
    }
}

TEST_F(ArchiveTest, DamagedOrHostileArchivesAreRefused)
{
    const std::string valid = OneFileDescription("a.txt", "3", "0");
    const struct {
        const char* what;
        std::string bytes;
    } unreadable[] = {
        {"header size 21", ArchiveBytes(valid, "abc", 21)},
        {"header size past the end", ArchiveBytes(valid, "abc", 5000)},
        {"negative length", ArchiveBytes(OneFileDescription("a.txt", "-3", "0"), "abc")},
        {"negative offset", ArchiveBytes(OneFileDescription("a.txt", "3", "-1"), "abc")},
        {"body past the end", ArchiveBytes(OneFileDescription("a.txt", "3", "1"), "abc")},
        {"huge length", ArchiveBytes(OneFileDescription("a.txt", "2147483647", "2147483647"), "abc")},
        {"no packaged file", ArchiveBytes("<Mirls2Package/>", "")},
        {"not XML", ArchiveBytes("<Mirls2Package>", "")},
        {"wrong magic", "Mirl2 Packager 0.9" + ArchiveBytes(valid, "abc").substr(18)},
        {"shorter than the magic", "Mirl2"},
    };
    for (const auto& item : unreadable) {
        const std::string path = mFolder + "bad.pk";
        WriteWhole(path, item.bytes);
        const auto reader = Reader(path);
        uint32_t count = 0;
        cQVArchiveReaderPackageEntry entry;
        EXPECT_FALSE(reader->GetFileCount(count)) << item.what;
        EXPECT_FALSE(reader->GetPackageEntry(0, entry)) << item.what;
        EXPECT_EQ(0, reader->GetCodeVersion()) << item.what;
        EXPECT_FALSE(reader->ExtractFile(0, cJBString((mFolder + "x").c_str()))) << item.what;
    }

    // Names that would leave the destination folder are listed but never
    // extracted.
    const std::string out = nQmTest::MakeTempFolder("hostile") + "/";
    for (const char* name : {"../x", "..", ".hidden", "a\\b", "c:d", "sub/e"}) {
        const std::string path = mFolder + "names.pk";
        WriteWhole(path, ArchiveBytes(OneFileDescription(name, "3", "0"), "abc"));
        const auto reader = Reader(path);
        uint32_t count = 0;
        EXPECT_TRUE(reader->GetFileCount(count)) << name;
        ASSERT_TRUE(reader->SetTypeFolder(cJBString("Object"), cJBString(out.c_str())));
        EXPECT_FALSE(reader->ExtractAll()) << name;
        EXPECT_FALSE(reader->ExtractFile(0, cJBString(out.c_str()))) << name;
    }
    EXPECT_FALSE(Exists(mFolder + "x"));
    EXPECT_FALSE(Exists(out + "e"));
    EXPECT_FALSE(Exists(out + "x"));
}

TEST_F(ArchiveTest, AFailedCopyLeavesNoFileBehind)
{
    WriteWhole(mFolder + "a.txt", "abc");
    const cJBAutoRefCount<cQVArchiveWriter> writer(new cQVArchiveWriter());
    writer->SetArchivePath(cJBString((mFolder + "one.pk").c_str()));
    writer->AddFile(cJBString("Object"), cJBString((mFolder + "a.txt").c_str()), cQVLID(), cJBString("0"),
                    cJBString(""));
    ASSERT_TRUE(writer->Write(false));
    const std::string out = nQmTest::MakeTempFolder("cut") + "/";
    const auto reader = Reader(mFolder + "one.pk");
    uint32_t count = 0;
    ASSERT_TRUE(reader->GetFileCount(count));
    // The archive loses its body after it was parsed: the copy fails, and
    // neither the destination nor a partial file stays.
    const std::string bytes = ReadWhole(mFolder + "one.pk");
    ASSERT_TRUE(reader->SetTypeFolder(cJBString("Object"), cJBString(out.c_str())));
    WriteWhole(mFolder + "one.pk", bytes.substr(0, bytes.size() - 2));
    EXPECT_FALSE(reader->ExtractFile(0, cJBString(out.c_str())));
    EXPECT_FALSE(Exists(out + "a"));
    EXPECT_FALSE(Exists(out + "a.partial"));
}
