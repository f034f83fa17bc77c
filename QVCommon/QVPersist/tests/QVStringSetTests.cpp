// String sets: decoding each stored layout one language at a time, the
// English fallback, edits, saving in the one layout written, the factories
// that make sets and single strings, and animation tables.

#include "QVCommon/QVPersist/QVStringSet.h"
#include "QVCommon/QVPersist/QVStringSetResources.h"

#include "QVCommon/QVPersist/tests/QVPersistTestSupport.h"
#include "YXFrame/Dranny/Base/JBDirectory.h"
#include "YXFrame/Dranny/Framework/tests/FrameworkTestSupport.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"
#include "YXFrame/Dranny/PropertySets/YXXmlParser.h"
#include "YXFrame/Dranny/PropertySets/YXXmlWriter.h"

#include <cstdio>
#include <fstream>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nQVPersistTest;
using nFrameworkTest::Trace;
using Lines = std::vector<std::string>;

namespace {

constexpr int32_t kEnglish = 0;
constexpr int32_t kFrench = 2;
constexpr int32_t kGerman = 3;
constexpr int32_t kThai = 18;

struct tEntry {
    uint8_t languageByte;
    std::string value;
    std::string description;
};

std::string Word(int16_t value)
{
    return std::string{char(uint16_t(value) & 0xff), char(uint16_t(value) >> 8)};
}

std::string Terminated(const std::string& text)
{
    return text + std::string(1, '\0');
}

std::string LanguagesBody(const std::vector<tEntry>& entries)
{
    std::string body = Word(kQVStringFormatLanguages) + Word(int16_t(entries.size()));
    for (const tEntry& entry : entries) {
        body += std::string(1, char(entry.languageByte)) + Terminated(entry.value) + Terminated(entry.description);
    }
    return body;
}

std::string PlainBody(int16_t format, const std::vector<std::string>& values)
{
    std::string body = Word(format) + Word(int16_t(values.size()));
    for (const std::string& value : values) {
        body += Terminated(value);
        if (format == kQVStringFormatDescribed) {
            body += Terminated("about " + value);
        }
    }
    return body;
}

std::string Counted7(const std::string& text)
{
    return std::string(1, char(text.size())) + text;
}

// One block per language code.
std::string BlocksBody(const std::vector<std::pair<uint8_t, std::vector<std::string>>>& blocks)
{
    std::string body = Word(kQVStringFormatBlocks) + Word(int16_t(blocks.size()));
    for (const auto& block : blocks) {
        body += std::string(1, char(block.first)) + Word(int16_t(block.second.size()));
        for (const std::string& value : block.second) {
            body += "??" + Counted7(value) + Counted7("");
        }
    }
    return body;
}

std::string Joined(const std::vector<std::string>& strings)
{
    std::string text;
    for (const std::string& value : strings) {
        text += (text.empty() ? "" : "|") + value;
    }
    return text;
}

std::string Decoded(const std::string& body, int32_t code)
{
    std::vector<std::string> values;
    if (!QVReadStringSetValues(reinterpret_cast<const uint8_t*>(body.data()), uint32_t(body.size()), code, values)) {
        return "absent";
    }
    return "[" + Joined(values) + "]";
}

std::string Text(const cIYXString& text)
{
    return std::string(text.Data(), text.Strlen());
}

} // namespace

TEST(StringSetFormat, EachLayoutGivesTheLanguagesItHolds)
{
    const std::string languages = LanguagesBody({{1, "Hello", ""}, {4, "Hallo", ""}, {1, "World", ""}});
    const std::string lengthPrefixed = std::string("\x00\x03", 2) + "\x02" + "ab" + "\x01" + "\xa1" + "\x05" +
                                       "it\xd5" + "s";
    struct {
        const char* name;
        std::string body;
        int32_t code;
        const char* expected;
    } const cases[] = {
        {"languages, English", languages, kEnglish, "[Hello|World]"},
        {"languages, German", languages, kGerman, "[Hallo]"},
        {"languages, French", languages, kFrench, "[]"},
        {"plain, English", PlainBody(kQVStringFormatPlain, {"a", "b"}), kEnglish, "[a|b]"},
        {"plain, French", PlainBody(kQVStringFormatPlain, {"a", "b"}), kFrench, "absent"},
        {"described, English", PlainBody(kQVStringFormatDescribed, {"a", "b"}), kEnglish, "[a|b]"},
        {"blocks, German", BlocksBody({{0, {"x"}}, {3, {"y", "z"}}}), kGerman, "[y|z]"},
        {"blocks, French", BlocksBody({{0, {"x"}}}), kFrench, "[]"},
        // The count is the format word's bytes read big-endian; one string
        // is cut where the data ends.
        {"length-prefixed, English", lengthPrefixed, kEnglish, "[ab|o|it's]"},
        {"length-prefixed, German", lengthPrefixed, kGerman, "absent"},
        {"line ends", LanguagesBody({{1, "a\r\nb\r\r\nc", ""}}), kEnglish, "[a\rb\r\rc]"},
        {"Thai bullet", LanguagesBody({{19, "\xe2\x80\xa2x", ""}}), kThai, "[\xe2\x80\x8bx]"},
        {"bullet elsewhere", LanguagesBody({{3, "\xe2\x80\xa2x", ""}}), kFrench, "[\xe2\x80\xa2x]"},
        {"empty body", "", kEnglish, "absent"},
        // Counts come from the data and never reach past it.
        {"count past the end", Word(kQVStringFormatLanguages) + Word(30000) + "\x01" + "cut", kEnglish, "[cut]"},
        {"blocks past the end", Word(kQVStringFormatBlocks) + Word(9) + std::string(1, '\0') + Word(500) + "??" + "\x7f" + "ab",
         kEnglish, "[ab]"},
        {"negative count", Word(kQVStringFormatPlain) + Word(-5) + Terminated("a"), kEnglish, "[]"},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(entry.expected, Decoded(entry.body, entry.code)) << entry.name;
    }

    std::vector<std::string> descriptions;
    const std::string described = LanguagesBody({{1, "a", "first"}, {4, "b", "German"}, {1, "c", "third"}});
    QVReadStringSetDescriptions(reinterpret_cast<const uint8_t*>(described.data()), uint32_t(described.size()), 0,
                                descriptions);
    EXPECT_EQ("first|third", Joined(descriptions));
}

TEST(StringSet, LoadsOnDemandFallsBackToEnglishAndSavesInOneLayout)
{
    const Lines trace = InSavingChild([](nQVCommonTest::cFrameworkScope& frame) {
        cSavingScope scope(frame);
        const uint32_t group = scope.mSystem->GetGroupIDFromName("Texts");
        const cYXPersistResourceKey key(kQVStringSetType, group, 128);
        const cYXPersistResourceKey plainKey(kQVStringSetType, group, 129);
        scope.Package("Texts.package",
                      {{key, NamedRecord("Greetings", LanguagesBody({{1, "Hello", "a greeting"}, {1, "World", ""},
                                                               {1, "", ""}, {4, "Hallo", ""}, {4, "", ""}}))},
                       {plainKey, NamedRecord("Plain", PlainBody(kQVStringFormatPlain, {"one", "two"}))}});

        const cJBAutoRefCount<cQVStringSet> set(new cQVStringSet());
        set->SetKey(key);
        cJBString text;
        cJBString name;
        set->GetName(&name);
        std::string line = std::string(name.ToChar()) + ":";
        for (const int32_t index : {0, 1, 2, 3, 4}) {
            line += " " + (set->GetString(&text, index, kGerman) ? "'" + Text(text) + "'" : std::string("none"));
        }
        Trace(line + ", German count " + std::to_string(set->GetStringCount(kGerman)) + ", French count " +
              std::to_string(set->GetStringCount(kFrench)));
        set->GetDescription(&text, 1);
        const std::string description = Text(text);
        const bool exactGerman = set->GetStringExact(&text, 3, kGerman);
        Trace("description " + description + ", exact German 3 " + (exactGerman ? "found" : "none"));

        const cJBAutoRefCount<cQVStringSet> plain(new cQVStringSet());
        plain->SetKey(plainKey);
        plain->GetString(&text, 2, kFrench);
        const std::string plainFrench = Text(text);
        const bool exactFrench = plain->GetStringExact(&text, 2, kFrench);
        Trace("plain in French " + plainFrench + ", exact " + (exactFrench ? "found" : "none"));

        // A language without strings starts from English; past the end it
        // is padded.
        set->SetString(cJBString("Bonjour"), 1, kFrench);
        set->SetString(cJBString("Fin"), 6, kFrench);
        line = "French";
        for (int32_t index = 1; index <= 6; ++index) {
            set->GetStringExact(&text, index, kFrench);
            line += " '" + Text(text) + "'";
        }
        Trace(line);

        // Saved in the languages layout, and read back the same.
        Trace("saved " + std::to_string(set->Save()));
        const cJBAutoRefCount<cQVStringSet> reread(new cQVStringSet());
        reread->SetKey(key);
        line = "reread";
        for (const int32_t code : {kEnglish, kGerman, kFrench}) {
            line += " " + std::to_string(reread->GetStringCount(code)) + ":";
            for (int32_t index = 1; index <= reread->GetStringCount(code); ++index) {
                reread->GetStringExact(&text, index, code);
                line += Text(text) + ",";
            }
        }
        reread->GetName(&name);
        reread->GetDescription(&text, 1);
        Trace(line + " " + name.ToChar() + " / " + Text(text));

        // A copy keeps its strings and belongs to no file.
        const cJBAutoRefCount<cQVStringSet> copy(new cQVStringSet());
        copy->CopyFrom(static_cast<cIQVStringSet*>(set));
        copy->GetString(&text, 2, kEnglish);
        const int32_t copySaved = copy->Save();
        Trace("copy " + Text(text) + ", group " + std::to_string(copy->GetGroup()) + ", saved " +
              std::to_string(copySaved) + ", can save " + (copy->CanSave() ? "yes" : "no") + ", original " +
              (set->CanSave() ? "yes" : "no"));
    });
    EXPECT_EQ((Lines{"Greetings: none 'Hallo' 'World' '' none, German count 2, French count 0",
                     "description a greeting, exact German 3 none", "plain in French two, exact none",
                     "French 'Bonjour' 'World' '' '' '' 'Fin'", "saved 0",
                     "reread 3:Hello,World,, 2:Hallo,, 6:Bonjour,World,,,,Fin, Greetings / a greeting",
                     "copy World, group 0, saved -94, can save no, original yes"}),
              trace);
}

TEST(StringSet, EditsSortingAndThePlaceholderOfSetsThatNeedText)
{
    const cJBAutoRefCount<cQVStringSet> set(new cQVStringSet());
    set->SetID(147);
    for (const char* const text : {"pear", "apple", "fig"}) {
        set->AppendString(cJBString(text), kEnglish);
    }
    set->InsertString(cJBString("cherry"), 2);
    set->DeleteString(4);
    cJBString text;
    std::string line;
    for (int32_t index = 1; index <= set->GetStringCount(kEnglish); ++index) {
        set->GetString(&text, index, kEnglish);
        line += Text(text) + " ";
    }
    EXPECT_EQ("pear cherry apple ", line);
    ASSERT_TRUE(set->GetDescription(&text, 2));
    EXPECT_EQ("Quillmoor: Needs Text", Text(text));

    set->Sort();
    EXPECT_EQ(0, set->GetSortedIndex(0));
    EXPECT_EQ(3, set->GetSortedIndex(1));
    EXPECT_EQ(2, set->GetSortedIndex(2));
    EXPECT_EQ(1, set->GetSortedIndex(3));
    EXPECT_EQ(9, set->GetSortedIndex(9));

    // Type 0 becomes the string-set type; a new key unloads the strings.
    set->SetKey(cYXPersistResourceKey(0, 0, 5));
    EXPECT_EQ(kQVStringSetType, set->GetKey().mType);
    EXPECT_EQ(0, set->GetStringCount(kEnglish));
    EXPECT_FALSE(set->GetString(&text, 1, kEnglish));
}

TEST(StringSet, SingleStringsAnimationTablesAndTheFactoryWriter)
{
    const Lines trace = InSavingChild([](nQVCommonTest::cFrameworkScope& frame) {
        cSavingScope scope(frame);
        const uint32_t group = scope.mSystem->GetGroupIDFromName("Moves");
        scope.Package("Moves.package",
                      {{{kQVStringSetType, group, 128}, NamedRecord("", LanguagesBody({{1, "Walk", "slow"}, {1, "Run", "fast"}}))},
                       {{kQVStringSetType, group, 40}, NamedRecord("", LanguagesBody({{1, "Sit-Down", ""}, {1, "Stand", ""}}))}});

        // A single-string key: the set's instance in the high half, the index
        // in the low one.
        std::string line = "strings";
        for (const uint32_t instance : {0x00800002u, 0x00800000u, 0x00800009u}) {
            void* out = nullptr;
            if (scope.mSystem->GetResource({kQVResourceTypeString, group, instance, 0}, kIID_cIYXString, &out, 1, 0)) {
                line += " " + Text(*static_cast<cIYXString*>(out));
                static_cast<cIYXString*>(out)->Release();
            } else {
                line += " none";
            }
        }
        void* out = nullptr;
        if (scope.mSystem->GetResource({kQVResourceTypeStringDescription, group, 0x00800001, 0}, kIID_cIYXString, &out, 0,
                                       0)) {
            line += ", description " + Text(*static_cast<cIYXString*>(out));
            static_cast<cIYXString*>(out)->Release();
        }
        Trace(line);

        cIQVAnimTable* found = nullptr;
        const cYXPersistResourceKey tableKey(kCLSID_cQVAnimTable, group, 40);
        if (scope.mSystem->GetAnimTable(tableKey, kIID_cIQVAnimTable, reinterpret_cast<void**>(&found))) {
            const cJBAutoRefCount<cIQVAnimTable> table(found);
            found->Release();
            cJBString name;
            table->GetAnimName(&name, 0);
            line = "table " + std::to_string(table->GetAnimCount()) + " " + Text(name);
            table->LowerCaseNames();
            table->GetAnimName(&name, 0);
            line += ", lowered " + Text(name) + (table->IsLowerCased() ? " flagged" : "");
            const cJBAutoRefCount<cQVObjectFileRef> file(new cQVObjectFileRef());
            file->OpenGroup(group, 0);
            table->LoadFromFileRef(file, 40);
            line += std::string(", reloaded ") + (table->IsLowerCased() ? "flagged" : "unflagged");
            table->LowerCaseNames();
            line += std::string(", again ") + (table->IsLowerCased() ? "flagged" : "unflagged") + ", cached " +
                    (scope.mSystem->IsResourceCached(tableKey) ? "yes" : "no") + ", key instance " +
                    std::to_string(table->AsPersistResource()->GetInstance());
            Trace(line);
        }

        // The factory writes the name field cut to its size, then the body.
        const cJBAutoRefCount<cQVStringSet> set(new cQVStringSet());
        set->SetName(cJBString(std::string(70, 'n')));
        set->AppendString(cJBString("x"), kEnglish);
        const cJBAutoRefCount<cQVPersistDBRecord> record(new cQVPersistDBRecord());
        const cJBAutoRefCount<cQVResourceFactoryStringSet> factory(new cQVResourceFactoryStringSet());
        const bool written = factory->Write(set->AsPersistResource(), record);
        const std::string bytes(reinterpret_cast<const char*>(record->GetData()), record->GetDataSize());
        const bool read = factory->Read(set->AsPersistResource(), record);
        Trace(std::string("factory ") + (written ? "wrote" : "refused") + " " +
              (bytes == NamedRecord(std::string(70, 'n'), LanguagesBody({{1, "x", ""}})) ? "the record" : "other bytes") +
              ", read " + (read ? "yes" : "no"));
    });
    EXPECT_EQ((Lines{"strings Run none none, description slow",
                     "table 2 Sit-Down, lowered sit-down flagged, reloaded unflagged, again flagged, cached yes, key "
                     "instance 40",
                     "factory wrote the record, read no"}),
              trace);
}

TEST(StringSet, DecorationNamesTheSourceAndTheTagComesFromTheConfigurationFolder)
{
    const Lines trace = InSavingChild([](nQVCommonTest::cFrameworkScope& frame) {
        YXRootCOMDirector()->AddDirector(YXExpatCOMDirector());
        YXRootCOMDirector()->AddDirector(YXXmlUtilsCOMDirector());
        cSavingScope scope(frame);
        const uint32_t group = scope.mSystem->GetGroupIDFromName("Labels");
        const cYXPersistResourceKey key(kQVStringSetType, group, 7);
        scope.Package("Labels.en.package", {{key, NamedRecord("", LanguagesBody({{1, "Open", ""}}))}});

        const cJBAutoRefCount<cQVStringSet> set(new cQVStringSet());
        set->SetKey(key);
        set->SetDebugDecoration(true);
        cJBString text;
        set->GetString(&text, 1, kQVCurrentLanguage);
        std::string line = "decorated " + Text(text);
        set->GetString(&text, 1, kEnglish);
        line += ", named language " + Text(text);
        set->SetDebugDecoration(false);
        set->GetString(&text, 1, kQVCurrentLanguage);
        Trace(line + ", off " + Text(text));

        const std::string config = scope.mFolder + "Config/";
        cJBDirectory::Create(cJBString(config.c_str()));
        std::ofstream(config + "Localization.xml")
            << "<?xml version=\"1.0\"?><cYXPropertySetString><AnyString key=\"LocalizationTag\" "
               "type=\"0x0b8bea18\">Harbour</AnyString></cYXPropertySetString>";
        scope.mApplication->RegisterDirectory(kQVDirDataConfig, 0, config.c_str(), false, kQVAllProducts);
        std::string tags = "tag before " + QVStringSetLocalizationTag();
        set->RefreshLocalizationTag();
        tags += ", read " + QVStringSetLocalizationTag();
        // The file is read at most once a minute.
        std::remove((config + "Localization.xml").c_str());
        set->RefreshLocalizationTag();
        Trace(tags + ", within the minute " + QVStringSetLocalizationTag());
    });
    EXPECT_EQ((Lines{"decorated Open(Labels:7:1), named language Open, off Open", "tag before Pelkin, read Harbour, within the minute Harbour"}),
              trace);
}
