#include "mac/include/MacShellServices.h"

#include "platform/PlatformBundle.h"
#include "platform/PlatformText.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <list>
#include <mutex>

namespace {

const char kBuiltInGameName[] = "Quillmoor";
const size_t kLanguageNameLimit = 64;

std::recursive_mutex gStringLock;
std::list<std::string> gStringTables;

bool EqualIgnoringCase(const std::string& a, const char* b)
{
    const size_t length = std::strlen(b);
    if (a.size() != length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

} // namespace

void AddStringTable(const char* name)
{
    if (!name)
        return;
    const std::lock_guard<std::recursive_mutex> hold(gStringLock);
    gStringTables.emplace_front(name);
}

void RemoveStringTable(const char* name)
{
    if (!name)
        return;
    const std::lock_guard<std::recursive_mutex> hold(gStringLock);
    const auto found = std::find(gStringTables.begin(), gStringTables.end(), name);
    if (found != gStringTables.end())
        gStringTables.erase(found);
}

std::string CopyLocalizedString(const char* key)
{
    if (!key)
        return std::string();
    std::list<std::string> tables;
    {
        const std::lock_guard<std::recursive_mutex> hold(gStringLock);
        tables = gStringTables;
    }
    std::string text;
    for (const std::string& table : tables) {
        if (nPlatform::LookupLocalizedString(table, key, text))
            return text;
    }
    return std::string();
}

void GetLocalizedCString(const char* key, char* buffer, size_t size)
{
    if (!buffer || size == 0)
        return;
    const std::string text = CopyLocalizedString(key);
    const size_t length = nPlatform::UTF8PrefixLength(text.data(), text.size(), size - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

const char* GetGameNameUTF8()
{
    static const std::string name = [] {
        std::string found = nPlatform::BundleInfoString("CFBundleDisplayName");
        if (found.empty())
            found = nPlatform::BundleInfoString("CFBundleName");
        return found.empty() ? std::string(kBuiltInGameName) : found;
    }();
    return name.c_str();
}

void ReplaceGameName(std::string& text)
{
    const std::string marker = kGameNameMarker;
    const std::string name = GetGameNameUTF8();
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + name.size()))
        text.replace(at, marker.size(), name);
}

int GetInterfaceLanguage()
{
    static const int language = [] {
        std::string name = CopyLocalizedString("LANGUAGE");
        name.resize(nPlatform::UTF8PrefixLength(name.data(), name.size(), kLanguageNameLimit));
        static const struct {
            const char* name;
            int language;
        } kLanguages[] = {
            {"English", kInterfaceLanguageEnglish}, {"German", kInterfaceLanguageGerman},
            {"French", kInterfaceLanguageFrench},   {"Japanese", kInterfaceLanguageJapanese},
            {"Italian", kInterfaceLanguageItalian}, {"Spanish", kInterfaceLanguageSpanish},
        };
        for (const auto& entry : kLanguages) {
            if (EqualIgnoringCase(name, entry.name))
                return entry.language;
        }
        return static_cast<int>(kInterfaceLanguageEnglish);
    }();
    return language;
}
