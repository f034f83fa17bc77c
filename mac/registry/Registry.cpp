#include "mac/include/Win32Registry.h"

#include "platform/PlatformPreferences.h"
#include "platform/PlatformText.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using nPlatform::PropertyPtr;
using nPlatform::PropertyValue;

const char kRegistryKey[] = "_Registry";
const char kMachineRoot[] = "HKEY_LOCAL_MACHINE";
const char kUserRoot[] = "HKEY_CURRENT_USER";
const char kDefaultValueName[] = "(default)";
const LONG kNoTreeErr = -43;
const LONG kParamErr = -50;

struct RegistryKey;

// One entry of a key: a subkey or a value. Subkeys and values share one
// name space.
struct Entry {
    std::string name; // as first written
    std::unique_ptr<RegistryKey> key;
    PropertyPtr value;
};

struct RegistryKey {
    // By lower-cased name: names compare without regard to case.
    std::map<std::string, Entry> entries;
};

struct Registry {
    std::string domain;
    std::unique_ptr<RegistryKey> root;
    RegistryKey* machine = nullptr;
    RegistryKey* user = nullptr;
    bool loaded = false;
};

std::recursive_mutex gLock;
Registry gRegistry;

std::string Folded(const std::string& name)
{
    std::string folded = name;
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

std::unique_ptr<RegistryKey> CopyKey(const PropertyValue& dictionary)
{
    auto key = std::make_unique<RegistryKey>();
    for (const auto& stored : dictionary.Entries()) {
        Entry entry;
        entry.name = stored.first;
        if (stored.second->Is(PropertyValue::Kind::kDictionary))
            entry.key = CopyKey(*stored.second);
        else
            entry.value = stored.second;
        // Of two stored names that differ only in case the first is kept.
        key->entries.emplace(Folded(stored.first), std::move(entry));
    }
    return key;
}

PropertyPtr StoredForm(const RegistryKey& key)
{
    PropertyValue::Dictionary entries;
    for (const auto& item : key.entries) {
        const Entry& entry = item.second;
        entries[entry.name] = entry.key ? StoredForm(*entry.key) : entry.value;
    }
    return PropertyValue::MakeDictionary(std::move(entries));
}

// Puts the tree into the preferences without writing them.
void StageTree()
{
    nPlatform::PreferencesSetValue(gRegistry.domain, kRegistryKey, StoredForm(*gRegistry.root));
}

// Writes the tree to the preferences file at once.
bool SaveTree()
{
    StageTree();
    return nPlatform::PreferencesSynchronize(gRegistry.domain);
}

// The key dictionary of a root entry, replacing an entry of that name that
// is not a key.
RegistryKey* RootKey(const char* name)
{
    Entry& entry = gRegistry.root->entries[Folded(name)];
    if (!entry.key) {
        entry.name = name;
        entry.key = std::make_unique<RegistryKey>();
        entry.value = nullptr;
    }
    return entry.key.get();
}

LONG Load(const std::string& domain)
{
    gRegistry.domain = domain;
    const PropertyPtr stored = nPlatform::PreferencesCopyValue(domain, kRegistryKey);
    if (stored && stored->Is(PropertyValue::Kind::kDictionary))
        gRegistry.root = CopyKey(*stored);
    else
        gRegistry.root = std::make_unique<RegistryKey>();
    if (!gRegistry.root)
        return kNoTreeErr;
    gRegistry.machine = RootKey(kMachineRoot);
    gRegistry.user = RootKey(kUserRoot);
    // A tree that cannot be written now is still usable; each change reports
    // its own failure to reach the disk.
    SaveTree();
    gRegistry.loaded = true;
    return 0;
}

bool EnsureLoaded()
{
    if (!gRegistry.loaded)
        Load(nPlatform::CurrentApplicationId());
    return gRegistry.loaded;
}

bool IsPredefinedRoot(HKEY key)
{
    const auto value = reinterpret_cast<uintptr_t>(key);
    const auto first = reinterpret_cast<uintptr_t>(HKEY_CLASSES_ROOT);
    return (value >= first && value <= reinterpret_cast<uintptr_t>(HKEY_DYN_DATA)) ||
           key == HKEY_PERFORMANCE_TEXT || key == HKEY_PERFORMANCE_NLSTEXT;
}

// The key a handle stands for; null for a null handle and for the roots
// that hold nothing.
RegistryKey* MapHandle(HKEY key)
{
    if (key == HKEY_CURRENT_USER)
        return gRegistry.user;
    if (key == HKEY_LOCAL_MACHINE)
        return gRegistry.machine;
    if (IsPredefinedRoot(key))
        return nullptr;
    return reinterpret_cast<RegistryKey*>(key);
}

std::vector<std::string> SplitPath(const char* path)
{
    std::vector<std::string> components;
    std::string current;
    for (const char* c = path; *c; ++c) {
        if (*c == '\\') {
            if (!current.empty())
                components.push_back(current);
            current.clear();
        } else {
            current += *c;
        }
    }
    if (!current.empty())
        components.push_back(current);
    return components;
}

// What creating keys changed, so a failed save can undo it.
struct Creation {
    RegistryKey* parent = nullptr;
    std::string foldedName;
    PropertyPtr replacedValue;
};

struct Resolved {
    RegistryKey* key = nullptr;
    RegistryKey* parent = nullptr;
    std::string lastFoldedName;
};

// Walks a backslash-separated path from a handle. With a creation record,
// missing keys (and values in their way) become new empty keys.
Resolved ResolvePath(HKEY handle, const char* path, Creation* creation)
{
    Resolved resolved;
    RegistryKey* current = MapHandle(handle);
    if (!current || !path) {
        resolved.key = current;
        return resolved;
    }
    for (const std::string& component : SplitPath(path)) {
        const std::string folded = Folded(component);
        resolved.parent = current;
        resolved.lastFoldedName = folded;
        const auto found = current->entries.find(folded);
        if (found != current->entries.end() && found->second.key) {
            current = found->second.key.get();
            continue;
        }
        if (!creation)
            return Resolved();
        Entry& entry = current->entries[folded];
        if (!creation->parent) {
            creation->parent = current;
            creation->foldedName = folded;
            creation->replacedValue = entry.value;
        }
        if (entry.name.empty())
            entry.name = component;
        entry.value = nullptr;
        entry.key = std::make_unique<RegistryKey>();
        current = entry.key.get();
    }
    resolved.key = current;
    return resolved;
}

void UndoCreation(const Creation& creation)
{
    if (!creation.parent)
        return;
    if (creation.replacedValue) {
        Entry& entry = creation.parent->entries[creation.foldedName];
        entry.key.reset();
        entry.value = creation.replacedValue;
    } else {
        creation.parent->entries.erase(creation.foldedName);
    }
}

// Replaces or removes an entry and saves; when the save fails the old entry
// is put back and the failure reported.
LONG ChangeEntry(RegistryKey* key, const std::string& folded, Entry* replacement)
{
    const auto found = key->entries.find(folded);
    const bool existed = found != key->entries.end();
    Entry old;
    if (existed)
        old = std::move(found->second);
    if (replacement) {
        Entry& slot = key->entries[folded];
        // The name keeps the spelling in which it was first written.
        slot.name = existed ? old.name : replacement->name;
        slot.key = std::move(replacement->key);
        slot.value = std::move(replacement->value);
    } else {
        key->entries.erase(folded);
    }
    if (SaveTree())
        return ERROR_SUCCESS;
    if (existed)
        key->entries[folded] = std::move(old);
    else
        key->entries.erase(folded);
    StageTree();
    return ERROR_REGISTRY_IO_FAILED;
}

std::string ValueName(LPCSTR name)
{
    return name ? name : kDefaultValueName;
}

DWORD TypeOf(const Entry& entry)
{
    if (entry.key)
        return REG_TYPE_SUBKEY;
    switch (entry.value->GetKind()) {
    case PropertyValue::Kind::kString: return REG_SZ;
    case PropertyValue::Kind::kData: return REG_BINARY;
    case PropertyValue::Kind::kInteger:
    case PropertyValue::Kind::kReal: return REG_DWORD;
    case PropertyValue::Kind::kArray: return REG_MULTI_SZ;
    default: return REG_NONE;
    }
}

bool NumberAsInt32(const PropertyValue& number, int32_t& value)
{
    if (number.Is(PropertyValue::Kind::kInteger)) {
        const int64_t stored = number.IntegerValue();
        if (stored < INT32_MIN || stored > INT32_MAX)
            return false;
        value = static_cast<int32_t>(stored);
        return true;
    }
    const double stored = number.RealValue();
    if (!(stored >= INT32_MIN && stored <= INT32_MAX) || static_cast<double>(static_cast<int32_t>(stored)) != stored)
        return false;
    value = static_cast<int32_t>(stored);
    return true;
}

// Copies bytes out when a buffer is given; 234 when it is too small.
LONG CopyOut(const void* bytes, DWORD size, LPBYTE data, DWORD available)
{
    if (!data)
        return ERROR_SUCCESS;
    if (available < size)
        return ERROR_MORE_DATA;
    std::memcpy(data, bytes, size);
    return ERROR_SUCCESS;
}

} // namespace

LONG RegInitialize(const char* applicationId)
{
    const std::lock_guard<std::recursive_mutex> hold(gLock);
    if (gRegistry.loaded)
        return 0;
    const std::string domain = applicationId ? applicationId : nPlatform::CurrentApplicationId();
    if (!nPlatform::IsValidApplicationId(domain))
        return kParamErr;
    return Load(domain);
}

void RegShutdown()
{
    const std::lock_guard<std::recursive_mutex> hold(gLock);
    if (!gRegistry.loaded)
        return;
    SaveTree();
    gRegistry = Registry();
}

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD /*options*/, REGSAM /*access*/, PHKEY result)
{
    const std::lock_guard<std::recursive_mutex> hold(gLock);
    if (!EnsureLoaded())
        return ERROR_CANTOPEN;
    if (!result)
        return ERROR_INVALID_ADDRESS;
    *result = nullptr;
    const Resolved resolved = ResolvePath(key, subKey, nullptr);
    if (!resolved.key)
        return ERROR_CANTOPEN;
    *result = reinterpret_cast<HKEY>(resolved.key);
    return ERROR_SUCCESS;
}

LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD /*reserved*/, LPSTR /*keyClass*/, DWORD /*options*/,
                     REGSAM /*access*/, void* /*securityAttributes*/, PHKEY result, LPDWORD disposition)
{
    const std::lock_guard<std::recursive_mutex> hold(gLock);
    if (!EnsureLoaded())
        return ERROR_CANTOPEN;
    if (!result)
        return ERROR_INVALID_ADDRESS;
    if (disposition)
        *disposition = REG_OPENED_EXISTING_KEY;
    Resolved resolved = ResolvePath(key, subKey, nullptr);
    if (!resolved.key && MapHandle(key)) {
        Creation creation;
        resolved = ResolvePath(key, subKey, &creation);
        if (!SaveTree()) {
            UndoCreation(creation);
            StageTree();
            *result = nullptr;
            return ERROR_REGISTRY_IO_FAILED;
        }
        if (disposition)
            *disposition = REG_CREATED_NEW_KEY;
    }
    // A root that holds nothing gives a null key.
    *result = reinterpret_cast<HKEY>(resolved.key);
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY /*key*/)
{
    const std::lock_guard<std::recursive_mutex> hold(gLock);
    return EnsureLoaded() ? ERROR_SUCCESS : 1;
}

LONG RegDeleteKeyA(HKEY key, LPCSTR subKey)
{
    const std::lock_guard<std::recursive_mutex> hold(gLock);
    if (!EnsureLoaded() || !subKey)
        return ERROR_CANTOPEN;
    const Resolved resolved = ResolvePath(key, subKey, nullptr);
    if (!resolved.key || !resolved.parent)
        return ERROR_CANTOPEN;
    return ChangeEntry(resolved.parent, resolved.lastFoldedName, nullptr);
}

LONG RegDeleteValueA(HKEY key, LPCSTR valueName)
{
    const std::lock_guard<std::recursive_mutex> hold(gLock);
    if (!EnsureLoaded())
        return ERROR_CANTOPEN;
    RegistryKey* mapped = MapHandle(key);
    if (!mapped || !valueName)
        return ERROR_CANTOPEN;
    const std::string folded = Folded(valueName);
    const auto found = mapped->entries.find(folded);
    // Only values are deleted here: a subkey of that name is not a value, and
    // removing it would throw away its whole tree.
    if (found == mapped->entries.end() || found->second.key)
        return ERROR_SUCCESS;
    return ChangeEntry(mapped, folded, nullptr);
}

LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD /*reserved*/, LPDWORD type, LPBYTE data,
                      LPDWORD dataSize)
{
    const std::lock_guard<std::recursive_mutex> hold(gLock);
    if (!EnsureLoaded())
        return ERROR_CANTOPEN;
    const RegistryKey* mapped = MapHandle(key);
    if (!mapped)
        return ERROR_CANTOPEN;
    const auto found = mapped->entries.find(Folded(ValueName(valueName)));
    if (found == mapped->entries.end())
        return ERROR_CANTOPEN;
    const Entry& entry = found->second;
    const DWORD available = dataSize ? *dataSize : 0;
    const DWORD entryType = TypeOf(entry);
    if (type)
        *type = entryType;
    switch (entryType) {
    case REG_SZ: {
        const std::string& text = entry.value->Text();
        if (text.size() >= UINT32_MAX)
            return ERROR_CANTOPEN;
        const DWORD size = static_cast<DWORD>(text.size() + 1);
        if (dataSize)
            *dataSize = size;
        return CopyOut(text.c_str(), size, data, available);
    }
    case REG_BINARY: {
        const std::string& bytes = entry.value->Text();
        if (bytes.size() > UINT32_MAX)
            return ERROR_CANTOPEN;
        const DWORD size = static_cast<DWORD>(bytes.size());
        if (dataSize)
            *dataSize = size;
        return CopyOut(bytes.data(), size, data, available);
    }
    case REG_DWORD: {
        if (dataSize)
            *dataSize = sizeof(int32_t);
        if (!data)
            return ERROR_SUCCESS;
        if (available < sizeof(int32_t))
            return ERROR_MORE_DATA;
        int32_t number = 0;
        if (!NumberAsInt32(*entry.value, number))
            return ERROR_CANTOPEN;
        std::memcpy(data, &number, sizeof(number));
        return ERROR_SUCCESS;
    }
    case REG_MULTI_SZ:
        if (dataSize)
            *dataSize = 0;
        return ERROR_CANTOPEN;
    default:
        return ERROR_CANTOPEN;
    }
}

LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD /*reserved*/, DWORD type, const BYTE* data, DWORD dataSize)
{
    const std::lock_guard<std::recursive_mutex> hold(gLock);
    if (!EnsureLoaded())
        return ERROR_CANTOPEN;
    RegistryKey* mapped = MapHandle(key);
    if (!mapped || !data)
        return ERROR_CANTOPEN;
    Entry entry;
    entry.name = ValueName(valueName);
    switch (type) {
    case REG_SZ: {
        // The text ends at its terminator or at the given size, whichever
        // comes first: nothing beyond the caller's bytes is read.
        const auto* text = reinterpret_cast<const char*>(data);
        const void* terminator = std::memchr(text, '\0', dataSize);
        const size_t length = terminator ? static_cast<const char*>(terminator) - text : dataSize;
        if (!nPlatform::IsValidUTF8(text, length))
            return ERROR_CANTOPEN;
        entry.value = PropertyValue::MakeString(std::string(text, length));
        break;
    }
    case REG_BINARY:
        entry.value = PropertyValue::MakeData(std::string(reinterpret_cast<const char*>(data), dataSize));
        break;
    case REG_DWORD: {
        if (dataSize < sizeof(int32_t))
            return ERROR_INVALID_PARAMETER;
        int32_t number = 0;
        std::memcpy(&number, data, sizeof(number));
        entry.value = PropertyValue::MakeInteger(number);
        break;
    }
    default:
        return ERROR_CANTOPEN;
    }
    return ChangeEntry(mapped, Folded(entry.name), &entry);
}
