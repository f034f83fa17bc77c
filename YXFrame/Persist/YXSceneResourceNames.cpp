#include "YXFrame/Persist/YXSceneResourceNames.h"

#include "YXFrame/Dranny/Base/JBHash.h"
#include "YXFrame/Dranny/Base/JBNumber.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Dranny/Framework/YXIPersistResourceManager.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>
#include <string>

namespace {

struct cSuffixType {
    const char* suffix;
    uint32_t type;
};

// Tested in this order against the end of the resource name, case-sensitively.
// Several light types share "_lght", so that suffix gives no type.
const cSuffixType kSuffixTypes[] = {
    {"_scen", 0x25232b11}, {"_cres", 0xe519c933}, {"_shpe", 0xfc6eb1f7}, {"_lght", 0},
    {"_view", 0xbca76ddc}, {"_gmnd", 0x7ba3838c}, {"_gmdc", 0xac4f8687}, {"_txmt", 0x49596978},
    {"_txtr", 0x1c4a276c}, {"_anim", 0xfb00791e}, {"_ansc", 0x499743e5}, {"_lifo", 0xed534136},
};

struct cLegacyName {
    uint32_t instance;
    const char* name;
};

// Resources stored before the instance got its top byte: for these names the
// stored instance is the bare 24-bit hash. Sorted by the instance the rule
// computes, for the binary search.
const cLegacyName kLegacyNames[] = {
    {0xff099215, "paintinghorizontallandscape_canvasback_txmt"},
    {0xff1780dc, "aftophalter-dots0_lifo"},
    {0xff216be1, "aftophalter-dots1_lifo"},
    {0xff287e4f, "afhairmeg_black_txmt"},
    {0xff3529ce, "ambodysuperchef_japanblack_reflected_txmt"},
    {0xff3ac8a6, "a-teach-see_anim"},
    {0xff44b838, "o2a-counter-sandwich2tray-door-counter-animation_anim"},
    {0xff633703, "o-accessorytoolswrench-maintain-stop-lhand_anim"},
    {0xff795b54, "afhairhatfirefighter_kinky_red_txmt"},
    {0xff879a2f, "wall-wallpaperwcoffer-bump_txtr"},
    {0xff952348, "afhairmeg_blond_txmt"},
    {0xffa7c99f, "amhairpgskater_black_alpha3_txmt"},
    {0xffcd70b3, "wall-wallpaperwcoffer-bump0_lifo"},
    {0xfffb9b8e, "wall-wallpaperwcoffer-bump1_lifo"},
};

constexpr uint32_t kInstanceTopByte = 0xff000000;
constexpr uint32_t kNamedGroupBits = 0x7f000000;

// The provider once a service has offered it. Written at most once, by
// whichever thread fetched it first; a thread that loses the race uses the
// winner's pointer.
std::atomic<nJBSceneGraph::cGroupNameTranslationProvider*> gProvider{nullptr};

nJBSceneGraph::cGroupNameTranslationProvider* GroupNameProvider()
{
    nJBSceneGraph::cGroupNameTranslationProvider* provider = gProvider.load(std::memory_order_acquire);
    if (provider) {
        return provider;
    }
    cIYXFrameWork* const frameWork = YXFrameWork();
    void* answer = nullptr;
    if (!frameWork ||
        !frameWork->GetSystemService(kServiceID_cYXPersistResourceManager,
                                     nJBSceneGraph::kIID_cGroupNameTranslationProvider, &answer) ||
        !answer) {
        return nullptr;
    }
    provider = static_cast<nJBSceneGraph::cGroupNameTranslationProvider*>(answer);
    // The framework keeps its services until the process ends: the pointer
    // is kept without a reference.
    provider->Release();
    nJBSceneGraph::cGroupNameTranslationProvider* expected = nullptr;
    if (!gProvider.compare_exchange_strong(expected, provider, std::memory_order_acq_rel)) {
        provider = expected;
    }
    return provider;
}

uint32_t GroupIDOfName(const char* groupName)
{
    if (nJBSceneGraph::cGroupNameTranslationProvider* const provider = GroupNameProvider()) {
        return provider->GetGroupIDFromName(groupName);
    }
    return kNamedGroupBits | JBHashStringCRC24(groupName, true);
}

uint32_t TypeOfSuffix(const std::string& resourceName)
{
    for (const cSuffixType& entry : kSuffixTypes) {
        const size_t length = std::strlen(entry.suffix);
        if (resourceName.size() >= length &&
            resourceName.compare(resourceName.size() - length, length, entry.suffix) == 0) {
            return entry.type;
        }
    }
    return 0;
}

bool IsLegacyName(uint32_t instance, const std::string& resourceName)
{
    const cLegacyName* const end = std::end(kLegacyNames);
    const cLegacyName* const found =
        std::lower_bound(std::begin(kLegacyNames), end, instance,
                         [](const cLegacyName& entry, uint32_t value) { return entry.instance < value; });
    for (const cLegacyName* entry = found; entry != end && entry->instance == instance; ++entry) {
        if (cJBString(entry->name).IsEqual(resourceName.c_str(), false)) {
            return true;
        }
    }
    return false;
}

// The name without its group part: the text up to and including the first
// '!' goes, unless a "##" comes before that '!', in which case the name is
// kept whole.
const char* StripGroupPrefix(const char* name)
{
    const char* const bang = std::strchr(name, '!');
    if (!bang) {
        return name;
    }
    const char* const hashes = std::strstr(name, "##");
    if (!hashes || bang < hashes) {
        return bang + 1;
    }
    return name;
}

} // namespace

bool ResourceNameToKey(cYXPersistResourceKey* key, const char* name, uint32_t type, const char* groupName)
{
    if (!key) {
        return true;
    }
    const char* const text = name ? name : "";
    const char* const bang = std::strchr(text, '!');
    uint32_t group = kSceneResourceDefaultGroup;
    std::string resourceName;
    if (!bang) {
        resourceName = text;
    } else {
        resourceName = bang + 1;
        if (bang == text) {
            // "!name": the default group.
        } else if (text[0] == '*' && text[1] == '!' && groupName && groupName[0] != '\0') {
            group = GroupIDOfName(groupName);
        } else if (text[0] != '#') {
            group = GroupIDOfName(std::string(text, bang).c_str());
        } else {
            // The number ends at the first character that is not a digit of
            // its base, normally the '!'.
            group = JBStrToUint32(text + (text[1] == '#' ? 2 : 1));
        }
    }

    uint32_t instance = 0;
    uint32_t instanceHigh = 0;
    if (!resourceName.empty()) {
        instance = kInstanceTopByte | JBHashStringCRC24(resourceName.c_str(), true);
        instanceHigh = JBHashStringCRC32(resourceName.c_str(), true);
    }
    if (type == 0) {
        type = TypeOfSuffix(resourceName);
    }
    if (IsLegacyName(instance, resourceName)) {
        instance &= ~kInstanceTopByte;
    }
    *key = cYXPersistResourceKey(type, group, instance, instanceHigh);
    return true;
}

bool MakeResourceName(cIYXString& out, const char* name, uint32_t group, const char* groupName)
{
    if (name && name[0] == '#' && name[1] == '#') {
        out.FromChar(name);
        return true;
    }
    if (groupName) {
        group = GroupIDOfName(groupName);
    }
    if (group != 0 && group != kSceneResourceDefaultGroup) {
        if (name) {
            out.Sprintf("%c0x%08x%c%s", '#', group, '!', StripGroupPrefix(name));
        } else {
            out.Sprintf("%c0x%08x%c", '#', group, '!');
        }
        return true;
    }
    if (!name) {
        out.FromChar("");
        return true;
    }
    out.FromChar(StripGroupPrefix(name));
    return true;
}

namespace nJBSceneGraph {

bool CreateKeyFromName(cYXPersistResourceKey* key, const cIYXString& name, uint32_t type)
{
    return ResourceNameToKey(key, name.ToChar(), type, nullptr);
}

cYXPersistResourceKey CreateKeyFromName(const char* name, uint32_t type, const char* groupName)
{
    cYXPersistResourceKey key;
    ResourceNameToKey(&key, name, type, groupName);
    return key;
}

} // namespace nJBSceneGraph
