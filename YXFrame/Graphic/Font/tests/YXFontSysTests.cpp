#include "YXFrame/Graphic/Font/YXFontSys.h"

#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"
#include "YXFrame/Graphic/Font/YXFontClasses.h"
#include "YXFrame/Graphic/Font/tests/FontTestFiles.h"
#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace nFontTest;

namespace {

// A font system over a folder of two DejaVu faces, an upper-case copy of
// the monospaced face and a text file that only looks like a font.
struct cFontFolder {
    cFontFolder()
    {
        folder = nQmTest::MakeTempFolder("fonts") + "/";
        WriteWholeFile(folder + "DejaVuSans.ttf", ReadWholeFile(DejaVu("DejaVuSans.ttf")));
        WriteWholeFile(folder + "DejaVuSans-Bold.ttf", ReadWholeFile(DejaVu("DejaVuSans-Bold.ttf")));
        WriteWholeFile(folder + "Mono.TTF", ReadWholeFile(DejaVu("DejaVuSansMono.ttf")));
        const std::string notes = "not a font at all";
        WriteWholeFile(folder + "notes.PFB", std::vector<uint8_t>(notes.begin(), notes.end()));
        system->AddRef();
        system->Init();
    }

    ~cFontFolder() { system->Release(); }

    // The file a font was opened from, without the folder.
    static std::string FileOf(cIYXFont* font)
    {
        cJBString path;
        font->GetFileName(path);
        const std::string text(path.Data(), path.Strlen());
        return text.substr(text.find_last_of("/\\") + 1);
    }

    static std::string FamilyOf(cIYXFont* font)
    {
        cJBString family;
        font->GetFamilyName(family);
        return std::string(family.Data(), family.Strlen());
    }

    std::string folder;
    cYXFontSys* system = new cYXFontSys();
};

} // namespace

TEST(YXFontSys, FolderRegistersTheFilesThatOpen)
{
    cFontFolder f;
    // The folder without its separator: a backslash is added.
    const std::string bare = f.folder.substr(0, f.folder.size() - 1);
    EXPECT_EQ(f.system->AddFontFolder(cJBString(bare)), 3u);
    ASSERT_EQ(f.system->EnumFaces(nullptr, 0), 3u);
    FaceDescription faces[3] = {};
    EXPECT_EQ(f.system->EnumFaces(faces, 3), 3u);
    // Path order: the bold file, the regular file, the upper-case copy.
    EXPECT_STREQ(faces[0].familyName, "DejaVu Sans");
    EXPECT_EQ(faces[0].style, 1);
    EXPECT_EQ(faces[1].style, 0);
    EXPECT_STREQ(faces[2].familyName, "DejaVu Sans Mono");
    EXPECT_EQ(faces[2].pitch, 2);
    // Registered once; files that are missing or no font are refused.
    EXPECT_FALSE(f.system->AddFontFile(cJBString(bare + "\\DejaVuSans.ttf")));
    EXPECT_FALSE(f.system->AddFontFile(cJBString(f.folder + "notes.PFB")));
    EXPECT_FALSE(f.system->AddFontFile(cJBString(f.folder + "absent.ttf")));
    EXPECT_EQ(f.system->AddFontFolder(cJBString(bare)), 0u);
    EXPECT_TRUE(f.system->HasFace(cJBString("dejavu sans"), 0, 1));
    EXPECT_FALSE(f.system->HasFace(cJBString("DejaVu Sans Mono"), 0, 1));
}

TEST(YXFontSys, RequestsFindTheBestMatchingFace)
{
    cFontFolder f;
    f.system->AddFontFolder(cJBString(f.folder));
    const struct {
        const char* names;
        int32_t pitch;
        int32_t style;
        const char* file;
    } cases[] = {
        {"Foo,DejaVu Sans", 1, 0, "DejaVuSans.ttf"},      // the later name scores 2
        {"Foo,DejaVu Sans", 1, 1, "DejaVuSans-Bold.ttf"},
        {"dejavu sans mono", 1, 1, "Mono.TTF"},           // bold asked, only regular there
        {"Foo", 1, 0, "DejaVuSans.ttf"},                  // nothing matches: style decides
        {"", 2, 0, "Mono.TTF"},                           // no names: pitch and style
        {"", 1, 1, "DejaVuSans-Bold.ttf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names);
        cIYXFont* const font = f.system->GetFont(cJBString(c.names), c.pitch, 12, c.style, false);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(cFontFolder::FileOf(font), c.file);
        font->Release();
    }
    // An alias stands in for a name no face has.
    f.system->AddAlias(cJBString("DejaVu Sans"), cJBString("DebugFont"));
    cIYXFont* const aliased = f.system->GetFont(cJBString("DebugFont"), 1, 12, 0, false);
    ASSERT_NE(aliased, nullptr);
    EXPECT_EQ(cFontFolder::FamilyOf(aliased), "DejaVu Sans");
    aliased->Release();
    cJBString installed;
    EXPECT_FALSE(f.system->FindInstalledAlias(cJBString("DejaVu Sans"), installed));
    f.system->AddAlias(cJBString("Body"), cJBString("Nothing"));
    f.system->AddAlias(cJBString("Body"), cJBString("DejaVu Sans Mono"));
    EXPECT_TRUE(f.system->FindInstalledAlias(cJBString("Body"), installed));
    EXPECT_STREQ(installed.Data(), "DejaVu Sans Mono");
    cJBString first;
    cIYXString* outs[] = {&first, nullptr};
    EXPECT_EQ(f.system->GetAliases(cJBString("Body"), outs, 2), 2u);
    EXPECT_STREQ(first.Data(), "Nothing");
    // By family: pitch 2 gives the monospaced face, with the colour set.
    cIYXFont* const mono = f.system->GetFontByFamily(2, 12, 0, 0x1234, false);
    ASSERT_NE(mono, nullptr);
    EXPECT_EQ(cFontFolder::FamilyOf(mono), "DejaVu Sans Mono");
    EXPECT_EQ(mono->GetColor(), 0x1234u);
    EXPECT_EQ(mono->GetBackgroundColor(), kYXFontNoColor);
    mono->Release();
}

TEST(YXFontSys, SharedFontsAreHandedOutOnce)
{
    cFontFolder f;
    f.system->AddFontFolder(cJBString(f.folder));
    const cJBString names("DejaVu Sans");
    cIYXFont* const first = f.system->GetFont(names, 1, 12, 0, true);
    cIYXFont* const second = f.system->GetFont(names, 1, 12, 0, true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    // The face entry, and two callers.
    EXPECT_EQ(first->AddRef(), 4u);
    first->Release();
    cIYXFont* const underlined = f.system->GetFont(names, 1, 12, kYXFontUnderline, true);
    EXPECT_NE(underlined, first);
    EXPECT_TRUE(underlined->HasStyle(kYXFontUnderline));
    cIYXFont* fonts[4] = {};
    EXPECT_EQ(f.system->GetFonts(fonts, 4), 2u);
    // Releasing through the system: the cache lets go with the last caller.
    EXPECT_EQ(f.system->ReleaseFont(first), 2u);
    EXPECT_EQ(f.system->ReleaseFont(second), 0u);
    EXPECT_EQ(f.system->GetFonts(nullptr, 0), 1u);
    EXPECT_EQ(f.system->ReleaseFont(underlined), 0u);
    EXPECT_EQ(f.system->GetFonts(nullptr, 0), 0u);
    // Unshared fonts are the caller's alone.
    cIYXFont* const own = f.system->GetFont(names, 1, 12, 0, false);
    EXPECT_EQ(f.system->GetFonts(nullptr, 0), 0u);
    EXPECT_EQ(f.system->ReleaseFont(own), 0u);
    own->Release();
}

TEST(YXFontSys, NoAntiAliasRangesFollowTheOpenedFamily)
{
    cFontFolder f;
    f.system->AddFontFolder(cJBString(f.folder));
    f.system->SetDefaultAntiAliasMode(kYXFontAntiAliasBlend);
    const cJBString family("DejaVu Sans");
    f.system->SetNoAntiAliasSizeRange(8, 14, &family);
    const struct {
        const char* names;
        uint32_t size;
        int32_t mode;
    } cases[] = {
        {"DejaVu Sans", 12, kYXFontAntiAliasNone},
        {"DejaVu Sans", 16, kYXFontAntiAliasBlend},
        {"DejaVu Sans Mono", 12, kYXFontAntiAliasBlend},
    };
    for (const auto& c : cases) {
        cIYXFont* const font = f.system->GetFont(cJBString(c.names), 1, c.size, 0, false);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->GetAntiAliasMode(), c.mode) << c.names << " " << c.size;
        font->Release();
    }
    // The global range holds for every face; a named range with min = max
    // is removed.
    f.system->SetNoAntiAliasSizeRange(10, 10, &family);
    f.system->SetNoAntiAliasSizeRange(16, 20, nullptr);
    for (const auto& c : {std::make_pair(12u, kYXFontAntiAliasBlend), std::make_pair(16u, kYXFontAntiAliasNone)}) {
        cIYXFont* const font = f.system->GetFont(family, 1, c.first, 0, false);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->GetAntiAliasMode(), c.second) << c.first;
        font->Release();
    }
}

TEST(YXFontSys, RequestsThatCannotBeMetGiveNull)
{
    cFontFolder f;
    EXPECT_EQ(f.system->GetFont(cJBString("DejaVu Sans"), 1, 12, 0, false), nullptr);
    f.system->AddFontFile(cJBString(f.folder + "DejaVuSans.ttf"));
    EXPECT_EQ(f.system->GetFontFromFile(cJBString(f.folder + "DejaVuSans.ttf"), 0, 0, false), nullptr);
    EXPECT_EQ(f.system->GetFontFromFile(cJBString(f.folder + "notes.PFB"), 12, 0, true), nullptr);
    EXPECT_EQ(f.system->EnumFaces(nullptr, 0), 1u);
    // Removing the face forgets it and its fonts.
    cIYXFont* const font = f.system->GetFont(cJBString("DejaVu Sans"), 1, 12, 0, true);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(f.system->RemoveFace(cJBString("dejavu SANS")), 0);
    EXPECT_EQ(f.system->EnumFaces(nullptr, 0), 0u);
    EXPECT_FALSE(f.system->HasFace(cJBString("DejaVu Sans"), 0, 0));
    EXPECT_EQ(font->Release(), 0u);
}

TEST(YXFontSys, AddedFontsAndServiceFaces)
{
    cFontFolder f;
    auto font = OpenFont(f.folder + "Mono.TTF", 12);
    EXPECT_FALSE(f.system->AddFont(nullptr));
    EXPECT_TRUE(f.system->AddFont(font));
    EXPECT_FALSE(f.system->AddFont(font));  // same size already there
    EXPECT_TRUE(f.system->HasFace(cJBString("DejaVu Sans Mono"), 0, 0));
    // The service answers as the font system and as a system service.
    void* answer = nullptr;
    ASSERT_TRUE(f.system->QueryInterface(kIID_cIYXSystemService, &answer));
    cIYXSystemService* const service = static_cast<cIYXSystemService*>(answer);
    EXPECT_EQ(service->GetServiceID(), kServiceID_cYXFontSys);
    EXPECT_EQ(service->GetServicePriority(), 900000);
    EXPECT_TRUE(service->IsServiceRunning());
    EXPECT_FALSE(service->OnIdle(0));
    service->Release();
    EXPECT_FALSE(f.system->QueryInterface(kIID_cIYXFont, &answer));
    // Shutting down lets every held font go.
    EXPECT_TRUE(f.system->Shutdown());
    EXPECT_EQ(f.system->EnumFaces(nullptr, 0), 0u);
}

TEST(YXFontSys, ClassesAreMadeByTheirDirectors)
{
    ASSERT_TRUE(YXBindFontClasses());
    const struct {
        cYXTableCOMDirector* director;
        uint32_t classId;
        uint32_t iid;
    } cases[] = {
        {FontCOMDirector(), kCLSID_cYXFontSys, kIID_cIYXFontSys},
        {FontCOMDirector(), kCLSID_cYXFontSys, kIID_cIYXSystemService},
        {FontCOMDirector(), kCLSID_cYXFont, kIID_cIYXFont},
        {FontCOMDirector(), kCLSID_cYXBufferFontRenderer, kIID_cIYXFontRenderer},
        {YXDrawCOMDirector(), kCLSID_cYXDrawFontRenderer, kIID_cIYXFontRenderer},
    };
    for (const auto& c : cases) {
        void* answer = nullptr;
        ASSERT_TRUE(c.director->GetClassObject(c.classId, c.iid, &answer)) << std::hex << c.classId;
        static_cast<cIYXUnknown*>(answer)->Release();
    }
}
