// Settings files from any bytes: every section and key line is read, typed
// and binary values are decoded, then one value is changed. The change reads
// back, and every other value reads as it did before.

#include "YXFrame/Dranny/Base/JBIniFile.h"

#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using nFuzz::Require;

namespace {

// Sections and keys beyond these are not read, to keep a run fast.
constexpr size_t kSectionsRead = 64;
constexpr size_t kKeysRead = 256;

const char kChangedValue[] = "changed value";

struct cSetting {
    cJBString mSection;
    cJBString mKey;
    cJBString mValue;
};

void CollectSection(const cJBString& name, const cJBString&, void* user)
{
    auto* const sections = static_cast<std::vector<cJBString>*>(user);
    if (sections->size() < kSectionsRead) {
        sections->push_back(name);
    }
}

void CollectKey(const cJBString& key, const cJBString&, void* user)
{
    auto* const keys = static_cast<std::vector<cJBString>*>(user);
    if (keys->size() < kKeysRead) {
        keys->push_back(key);
    }
}

// Every value as GetValue answers it, decoding each the other ways too.
std::vector<cSetting> ReadSettings(cJBIniFile& ini)
{
    std::vector<cJBString> sections;
    ini.EnumSections(&CollectSection, &sections);
    std::vector<cSetting> settings;
    for (const cJBString& section : sections) {
        std::vector<cJBString> keys;
        ini.EnumSection(section, &CollectKey, &keys);
        for (const cJBString& key : keys) {
            cSetting setting{section, key, cJBString()};
            Require(ini.GetValue(section, key, setting.mValue), "an enumerated key has a value");
            int32_t number = 0;
            ini.GetValueLong(section, key, &number);
            void* decoded = nullptr;
            ini.GetBinary(section, key, &decoded);
            std::free(decoded);
            uint8_t buffer[16];
            ini.GetBinary(section, key, buffer, sizeof(buffer));
            settings.push_back(setting);
        }
    }
    return settings;
}

// Section names and keys compare without case, as the file's reader
// compares them: ASCII letters only.
bool SameName(const cJBString& left, const cJBString& right)
{
    const std::string leftText = left.ToChar();
    const std::string rightText = right.ToChar();
    const auto lower = [](char byte) { return byte >= 'A' && byte <= 'Z' ? char(byte - 'A' + 'a') : byte; };
    if (leftText.size() != rightText.size()) {
        return false;
    }
    for (size_t index = 0; index < leftText.size(); ++index) {
        if (lower(leftText[index]) != lower(rightText[index])) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::ClearScratchFolder();
    const std::string path = nFuzz::ScratchFolder() + "/input.ini";
    Require(nFuzz::WriteWholeFile(path, data, size), "the input can be written to a file");

    std::vector<cSetting> before;
    cSetting changed{cJBString("fuzz section"), cJBString("fuzz key"), cJBString(kChangedValue)};
    {
        cJBIniFile ini{cJBString(path.c_str())};
        before = ReadSettings(ini);
        if (!before.empty()) {
            changed.mSection = before.front().mSection;
            changed.mKey = before.front().mKey;
        }
        Require(ini.SetValue(changed.mSection, changed.mKey, changed.mValue), "a value can be changed");
    }

    cJBIniFile ini{cJBString(path.c_str())};
    cJBString value;
    Require(ini.GetValue(changed.mSection, changed.mKey, value) && value.IsEqual(kChangedValue, true),
            "a changed value reads back");
    for (const cSetting& setting : before) {
        if (SameName(setting.mSection, changed.mSection) && SameName(setting.mKey, changed.mKey)) {
            continue;
        }
        Require(ini.GetValue(setting.mSection, setting.mKey, value) && value.IsEqual(setting.mValue, true),
                "a change leaves every other value as it was");
    }
    return 0;
}
