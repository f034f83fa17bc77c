#include "YXFrame/Dranny/PropertySets/YXPropertySet.h"

#include "YXFrame/Dranny/Base/JBHash.h"

#include <algorithm>
#include <cctype>

namespace {

// The step between the ids of key texts whose hashes collide.
constexpr uint32_t kKeyProbeStep = 37;
// Never an id of a text key.
constexpr uint32_t kNoKeyId = 0xFFFFFFFF;

unsigned char LowerByte(char character)
{
    return static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(character)));
}

bool SameTextIgnoringCase(const cJBString& registered, const ibasic_string& key)
{
    return registered.IsEqual(key.data(), static_cast<uint32_t>(key.size()), false);
}

} // namespace

bool cKeyStringTraitsT::cKeyLess::operator()(const ibasic_string& a, const ibasic_string& b) const
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return LowerByte(x) < LowerByte(y); });
}

// ---- cYXPropertyEntry ----------------------------------------------------------------------

cYXPropertyEntry::cYXPropertyEntry(uint32_t id, const cIYXAny& value) : mId(id)
{
    switch (value.GetTypeID()) {
    case AnyString::kTypeID:
        mHolder.emplace<AnyString>(static_cast<const AnyString&>(value));
        break;
    case AnySint32::kTypeID:
        mHolder.emplace<AnySint32>(static_cast<const AnySint32&>(value));
        break;
    case AnyFloat32::kTypeID:
        mHolder.emplace<AnyFloat32>(static_cast<const AnyFloat32&>(value));
        break;
    case AnyBoolean::kTypeID:
        mHolder.emplace<AnyBoolean>(static_cast<const AnyBoolean&>(value));
        break;
    case AnyUint32::kTypeID:
        mHolder.emplace<AnyUint32>(static_cast<const AnyUint32&>(value));
        break;
    default:
        mHolder.emplace<AnyAny>(value.Clone());
        break;
    }
}

cYXPropertyEntry::cYXPropertyEntry(cYXPropertyEntry&& other) noexcept
    : mId(other.mId), mHolder(std::move(other.mHolder))
{
    // The wrapper's clone now belongs to this entry.
    if (AnyAny* const wrapper = std::get_if<AnyAny>(&other.mHolder)) {
        wrapper->mValue = nullptr;
    }
}

cYXPropertyEntry& cYXPropertyEntry::operator=(cYXPropertyEntry&& other) noexcept
{
    if (&other != this) {
        ReleaseOwned();
        mId = other.mId;
        mHolder = std::move(other.mHolder);
        if (AnyAny* const wrapper = std::get_if<AnyAny>(&other.mHolder)) {
            wrapper->mValue = nullptr;
        }
    }
    return *this;
}

cYXPropertyEntry::~cYXPropertyEntry()
{
    ReleaseOwned();
}

void cYXPropertyEntry::ReleaseOwned()
{
    if (AnyAny* const wrapper = std::get_if<AnyAny>(&mHolder)) {
        delete wrapper->mValue;
        wrapper->mValue = nullptr;
    }
}

cIYXAny* cYXPropertyEntry::Value()
{
    if (AnyAny* const wrapper = std::get_if<AnyAny>(&mHolder)) {
        return wrapper->mValue;
    }
    return std::visit([](auto& holder) -> cIYXAny* { return &holder; }, mHolder);
}

// ---- cYXPropertySetT -------------------------------------------------------------------------

template <class K>
cYXPropertySetT<K>::cYXPropertySetT() = default;

template <class K>
cYXPropertySetT<K>::~cYXPropertySetT() = default;

template <class K>
typename cYXPropertySetT<K>::tEntries::iterator cYXPropertySetT<K>::LowerBound(uint32_t id)
{
    return std::lower_bound(mEntries.begin(), mEntries.end(), id,
                            [](const cYXPropertyEntry& entry, uint32_t wanted) { return entry.Id() < wanted; });
}

template <class K>
bool cYXPropertySetT<K>::StoreById(uint32_t id, const cIYXAny& value)
{
    const auto found = LowerBound(id);
    if (found != mEntries.end() && found->Id() == id) {
        return found->Value()->Assign(value);
    }
    mEntries.emplace(found, id, value);
    return true;
}

template <class K>
bool cYXPropertySetT<K>::RemoveById(uint32_t id)
{
    const auto found = LowerBound(id);
    if (found == mEntries.end() || found->Id() != id) {
        return false;
    }
    mEntries.erase(found);
    return true;
}

template <class K>
cIYXAny* cYXPropertySetT<K>::FindById(uint32_t id)
{
    const auto found = LowerBound(id);
    if (found == mEntries.end() || found->Id() != id) {
        return nullptr;
    }
    return found->Value();
}

template <class K>
bool cYXPropertySetT<K>::SetProperty(tKeyArg key, const cIYXAny& value)
{
    // The key is registered even when the store then fails.
    return StoreById(RegisterKey(key), value);
}

template <class K>
bool cYXPropertySetT<K>::SetPropertySilent(tKeyArg key, const cIYXAny& value)
{
    return StoreById(RegisterKey(key), value);
}

template <class K>
bool cYXPropertySetT<K>::RemoveProperty(tKeyArg key)
{
    uint32_t id = 0;
    return LookupKey(key, id) && RemoveById(id);
}

template <class K>
void cYXPropertySetT<K>::RemoveAllProperties()
{
    mEntries.clear();
    mCursor = 0;
}

template <class K>
bool cYXPropertySetT<K>::ReportCursor(tKey* key, cIYXAny** value)
{
    cYXPropertyEntry& entry = mEntries[mCursor];
    IdToKey(entry.Id(), key);
    *value = entry.Value();
    return true;
}

template <class K>
bool cYXPropertySetT<K>::GetFirstProperty(tKey* key, cIYXAny** value)
{
    if (!key || !value || mEntries.empty()) {
        return false;
    }
    mCursor = 0;
    return ReportCursor(key, value);
}

template <class K>
bool cYXPropertySetT<K>::GetNextProperty(tKey* key, cIYXAny** value)
{
    if (!key || !value) {
        return false;
    }
    // Past the end the cursor stays at the end, so every later call answers
    // false too; a set that shrank meanwhile is caught the same way.
    if (mCursor >= mEntries.size() || mCursor + 1 >= mEntries.size()) {
        mCursor = mEntries.size();
        return false;
    }
    ++mCursor;
    return ReportCursor(key, value);
}

template <class K>
bool cYXPropertySetT<K>::GetProperty(tKeyArg key, cIYXAny& value)
{
    cIYXAny* const stored = GetPropertyValue(key);
    return stored && value.Assign(*stored);
}

template <class K>
cIYXAny* cYXPropertySetT<K>::GetPropertyValue(tKeyArg key)
{
    uint32_t id = 0;
    return LookupKey(key, id) ? FindById(id) : nullptr;
}

template <class K>
bool cYXPropertySetT<K>::HasProperty(tKeyArg key)
{
    return GetPropertyValue(key) != nullptr;
}

template <class K>
uint32_t cYXPropertySetT<K>::GetPropertyCount()
{
    return static_cast<uint32_t>(mEntries.size());
}

template <class K>
void cYXPropertySetT<K>::CopyFrom(cIYXPropertySetT<K>& other)
{
    if (&other == static_cast<cIYXPropertySetT<K>*>(this)) {
        return;
    }
    RemoveAllProperties();
    tKey key{};
    cIYXAny* value = nullptr;
    for (bool more = other.GetFirstProperty(&key, &value); more; more = other.GetNextProperty(&key, &value)) {
        // The virtual store, so that a property manager tells its listeners.
        this->SetProperty(key, *value);
    }
}

// Numeric keys are their own ids.

template <>
uint32_t cYXPropertySetT<cKeyUint32TraitsT>::RegisterKey(uint32_t key)
{
    return key;
}

template <>
bool cYXPropertySetT<cKeyUint32TraitsT>::LookupKey(uint32_t key, uint32_t& id)
{
    id = key;
    return true;
}

template <>
void cYXPropertySetT<cKeyUint32TraitsT>::IdToKey(uint32_t id, uint32_t* key)
{
    *key = id;
}

template <>
const char* cYXPropertySetT<cKeyUint32TraitsT>::KeyToString(uint32_t key, cIYXString& out)
{
    out.Sprintf("0x%08x", key);
    return out.ToChar();
}

// The text flavour without a key-text table: ids are the plain hashes and
// no text can be given back.

template <>
uint32_t cYXPropertySetT<cKeyStringTraitsT>::RegisterKey(const ibasic_string& key)
{
    return cYXPropertySetString::KeyHash(key);
}

template <>
bool cYXPropertySetT<cKeyStringTraitsT>::LookupKey(const ibasic_string& key, uint32_t& id)
{
    id = cYXPropertySetString::KeyHash(key);
    return true;
}

template <>
void cYXPropertySetT<cKeyStringTraitsT>::IdToKey(uint32_t, ibasic_string*)
{
}

template <>
const char* cYXPropertySetT<cKeyStringTraitsT>::KeyToString(const ibasic_string&, cIYXString& out)
{
    out.FromChar("");
    return out.ToChar();
}

template class cYXPropertySetT<cKeyUint32TraitsT>;
template class cYXPropertySetT<cKeyStringTraitsT>;

// ---- cYXPropertySetString ------------------------------------------------------------------

cYXPropertySetString::cYXPropertySetString() = default;

cYXPropertySetString::~cYXPropertySetString() = default;

uint32_t cYXPropertySetString::KeyHash(const ibasic_string& key)
{
    const uint32_t hash = JBHashStringCRC32(key.c_str(), true);
    return hash == kNoKeyId ? kKeyProbeStep : hash;
}

bool cYXPropertySetString::Probe(const ibasic_string& key, uint32_t& id) const
{
    uint32_t slot = KeyHash(key);
    for (;;) {
        const auto found = mKeyTexts.find(slot);
        if (found == mKeyTexts.end()) {
            id = slot;
            return false;
        }
        if (SameTextIgnoringCase(found->second, key)) {
            id = slot;
            return true;
        }
        slot += kKeyProbeStep;
        if (slot == kNoKeyId) {
            slot += kKeyProbeStep;
        }
    }
}

uint32_t cYXPropertySetString::RegisterKey(const ibasic_string& key)
{
    uint32_t id = 0;
    if (!Probe(key, id)) {
        mKeyTexts.emplace(id, cJBString(key.data(), static_cast<uint32_t>(key.size())));
    }
    return id;
}

bool cYXPropertySetString::LookupKey(const ibasic_string& key, uint32_t& id)
{
    return Probe(key, id);
}

void cYXPropertySetString::IdToKey(uint32_t id, ibasic_string* key)
{
    const auto found = mKeyTexts.find(id);
    if (found != mKeyTexts.end()) {
        key->assign(found->second.Data(), found->second.Strlen());
    }
}

const char* cYXPropertySetString::KeyToString(const ibasic_string& key, cIYXString& out)
{
    uint32_t id = 0;
    if (Probe(key, id)) {
        out.Copy(mKeyTexts.find(id)->second);
    } else {
        out.FromChar("");
    }
    return out.ToChar();
}
