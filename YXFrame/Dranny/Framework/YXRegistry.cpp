#include "YXFrame/Dranny/Framework/YXRegistry.h"

#include <vector>

namespace {

const char* const kKeySeparator = "://";

std::string TextOf(const cIYXString& text)
{
    return std::string(text.Data(), text.Strlen());
}

} // namespace

cYXRegistry::cYXRegistry() : cJBUnknownT(kServiceID_cYXRegistry, kServicePriority_cYXRegistry)
{
}

cYXRegistry::~cYXRegistry()
{
    mEntries.clear();
}

bool cYXRegistry::AddEntry(const cIYXString& entry)
{
    const std::string text = TextOf(entry);
    const size_t keyEnd = text.find(kKeySeparator);
    if (keyEnd == std::string::npos) {
        return false;
    }
    const size_t nameStart = keyEnd + std::char_traits<char>::length(kKeySeparator);
    const size_t nameEnd = text.find('/', nameStart);
    if (nameEnd == std::string::npos) {
        return false;
    }
    // The value is everything after the name's "/": a value that is a path
    // keeps its separators.
    mEntries.emplace(text.substr(0, keyEnd),
                     tNamedValue(text.substr(nameStart, nameEnd - nameStart), text.substr(nameEnd + 1)));
    return true;
}

bool cYXRegistry::RemoveUnkeyedEntry(const cIYXString*)
{
    const auto found = mEntries.find(std::string());
    if (found != mEntries.end()) {
        mEntries.erase(found);
    }
    return true;
}

bool cYXRegistry::GetValue(const char* key, const cIYXString& name, cIYXString& value)
{
    if (!key) {
        return false;
    }
    const std::string wanted = TextOf(name);
    const auto range = mEntries.equal_range(key);
    for (auto entry = range.first; entry != range.second; ++entry) {
        if (entry->second.first == wanted) {
            const std::string& found = entry->second.second;
            value.FromChar(found.data(), static_cast<uint32_t>(found.size()));
            return true;
        }
    }
    return false;
}

bool cYXRegistry::MakeEntry(const char* key, const cIYXString& name, const cIYXString& value, cIYXString& out)
{
    if (!key) {
        return false;
    }
    std::string text(key);
    text.append(kKeySeparator);
    text.append(TextOf(name));
    text.push_back('/');
    text.append(TextOf(value));
    out.FromChar(text.data(), static_cast<uint32_t>(text.size()));
    return true;
}

bool cYXRegistry::EnumEntries(const char* key, tYXRegistryEnumCallback callback, void* context)
{
    if (!callback || !context) {
        return false;
    }
    if (!key) {
        return true;
    }
    // A callback may add entries; it sees the key's entries as they were
    // when the enumeration began.
    std::vector<tNamedValue> entries;
    const auto range = mEntries.equal_range(key);
    for (auto entry = range.first; entry != range.second; ++entry) {
        entries.push_back(entry->second);
    }
    for (const tNamedValue& entry : entries) {
        cJBString name(entry.first);
        cJBString value(entry.second);
        callback(name, value, context);
    }
    return true;
}
