#include "YXFrame/Persist/YXPersistRESIDtoExtensionMap.h"

#include "YXFrame/Dranny/Base/JBNumber.h"

#include <cstring>
#include <strings.h>

namespace {

constexpr uint32_t kHexTypeLength = 8;

} // namespace

bool cYXRESIDtoExtensionMap::AddMapping(uint32_t type, const cIYXString& extension)
{
    mMappings.emplace(type, cJBString(extension));
    return true;
}

bool cYXRESIDtoExtensionMap::GetTypeForExtension(const cIYXString& extension, uint32_t& type)
{
    const char* const text = extension.ToChar();
    const size_t length = std::strlen(text);
    for (const auto& mapping : mMappings) {
        const char* const mapped = mapping.second.ToChar();
        const size_t mappedLength = std::strlen(mapped);
        const bool plain = length == mappedLength && strcasecmp(text, mapped) == 0;
        const bool dotted = length == mappedLength + 1 && text[0] == '.' && strcasecmp(text + 1, mapped) == 0;
        if (plain || dotted) {
            type = mapping.first;
            return true;
        }
    }
    const char* const bare = text[0] == '.' ? text + 1 : text;
    if (std::strlen(bare) == kHexTypeLength) {
        type = JBParseHex(bare);
        return true;
    }
    return false;
}

bool cYXRESIDtoExtensionMap::GetExtensionForType(uint32_t type, cIYXString& extension)
{
    const tMappings::const_iterator found = mMappings.find(type);
    if (found == mMappings.end()) {
        return false;
    }
    extension.Copy(found->second);
    return true;
}

void cYXRESIDtoExtensionMap::Clear()
{
    mMappings.clear();
}

void cYXRESIDtoExtensionMap::CopyFrom(const cIYXPersistRESIDtoExtensionMap& other)
{
    if (&other == this) {
        return;
    }
    Clear();
    // Every map of this interface in the program is this class.
    const cYXRESIDtoExtensionMap& source = static_cast<const cYXRESIDtoExtensionMap&>(other);
    for (const auto& mapping : source.mMappings) {
        mMappings.insert(mMappings.end(), mapping);
    }
}

uint32_t cYXRESIDtoExtensionMap::GetCount() const
{
    return uint32_t(mMappings.size());
}
