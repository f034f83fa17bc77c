#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/EventKeys.h"

#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/AnimCommon.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/NamedValueText.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace nYXSceneDBAnim {

namespace {

constexpr uint32_t kEventKeyVersion = 5;
constexpr uint32_t kEventKeyListVersion = 1;
constexpr uint32_t kEventChannelVersion = 1;

bool EventTextEqualNoCase(const std::string& left, const char* right)
{
    const std::string other = right ? right : "";
    return left.size() == other.size() &&
           std::equal(left.begin(), left.end(), other.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

} // namespace

int32_t ParameterToInt(const char* text)
{
    if (!text) {
        return 0;
    }
    errno = 0;
    const long long value = std::strtoll(text, nullptr, 10);
    return static_cast<int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

// ---- cEventKey ----------------------------------------------------------------------------------

void cEventKey::ReadFrom(cIYXPersistReader& reader)
{
    // Every version of the record holds the same three fields.
    reader.GetTypeRecord();
    mTime = reader.GetFloat32();
    mType = reader.GetSint32();
    reader.GetYXString(mText);
}

cYXPersistTypeInfo cEventKey::TypeInfo()
{
    return cYXPersistTypeInfo("cEventKey", kCLSID_cEventKey, kEventKeyVersion);
}

void cEventKey::WriteTo(cIYXPersistWriter& writer)
{
    writer.SetTypeRecord(TypeInfo());
    writer.SetFloat32(mTime);
    writer.SetSint32(mType);
    writer.SetYXString(mText);
}

cIEventKey* cEventKey::Clone()
{
    cEventKey* const copy = new cEventKey();
    copy->mTime = mTime;
    copy->mType = mType;
    copy->mText = mText;
    return copy;
}

void cEventKey::SetParameter(const char* name, const char* value)
{
    mText.FromChar(SetNamedValue(mText.ToChar(), name, value, true).c_str());
}

void cEventKey::GetParameter(const char* name, cIYXString& out) const
{
    out.FromChar(GetNamedValue(mText.ToChar(), name).c_str());
}

// ---- Lists --------------------------------------------------------------------------------------

template <class Interface>
int32_t cEventKeyListBase<Interface>::FindKey(const cIEventKey* key, int32_t start) const
{
    for (int32_t index = std::max(start, 0); index < GetNumKeys(); ++index) {
        if (mKeys[static_cast<size_t>(index)] == key) {
            return index;
        }
    }
    return -1;
}

template <class Interface>
void cEventKeyListBase<Interface>::ReadListRecord(cIYXPersistReader& reader)
{
    reader.GetTypeRecord();
    const uint32_t count = reader.GetUint32();
    ReadCountedEntries(reader, count, [&] {
        // An entry of type id 0 or of a class that is no key gives no key:
        // it is skipped and the record counts as damaged.
        const cJBAutoRefCount<cIEventKey> key = ReadRequiredObject<cIEventKey>(reader, kIID_cIEventKey);
        if (key) {
            this->AddKey(key);
        }
    });
}

template <class Interface>
void cEventKeyListBase<Interface>::WriteListRecord(cIYXPersistWriter& writer)
{
    writer.SetTypeRecord(cYXPersistTypeInfo("cEventKeyList", kCLSID_cEventKeyList, kEventKeyListVersion));
    writer.SetUint32(static_cast<uint32_t>(mKeys.size()));
    for (const auto& key : mKeys) {
        writer.SetObject(key);
    }
}

template class cEventKeyListBase<cIEventKeyList>;
template class cEventKeyListBase<cIEventChannel>;

cYXPersistTypeInfo cEventKeyList::TypeInfo()
{
    return cYXPersistTypeInfo("cEventKeyList", kCLSID_cEventKeyList, kEventKeyListVersion);
}

// ---- cEventChannel ------------------------------------------------------------------------------

void cEventChannel::ReadFrom(cIYXPersistReader& reader)
{
    reader.GetTypeRecord();
    ReadListRecord(reader);
}

cYXPersistTypeInfo cEventChannel::TypeInfo()
{
    return cYXPersistTypeInfo("cEventChannel", kCLSID_cEventChannel, kEventChannelVersion);
}

void cEventChannel::WriteTo(cIYXPersistWriter& writer)
{
    writer.SetTypeRecord(TypeInfo());
    WriteListRecord(writer);
}

cIYXPersistResource2* cEventChannel::Resource()
{
    return mOwner ? mOwner->Resource() : nullptr;
}

void cEventChannel::AddKey(cIEventKey* key)
{
    if (mKeys.empty() || !(key->GetTime() < mKeys.back()->GetTime())) {
        AppendKey(key);
        return;
    }
    for (int32_t index = 0; index < GetNumKeys(); ++index) {
        if (mKeys[static_cast<size_t>(index)]->GetTime() > key->GetTime()) {
            InsertKey(key, index);
            return;
        }
    }
    AppendKey(key);
}

int32_t cEventChannel::FindKeyAfterTime(float time, int32_t start) const
{
    const int32_t count = GetNumKeys();
    if (count == 0) {
        return 0;
    }
    if (time >= mKeys.back()->GetTime()) {
        return count;
    }
    for (int32_t index = std::max(start, 0); index < count; ++index) {
        if (mKeys[static_cast<size_t>(index)]->GetTime() > time) {
            return index;
        }
    }
    return count;
}

int32_t cEventChannel::FindKeyAtOrAfterTime(float time, int32_t start) const
{
    const int32_t count = GetNumKeys();
    if (count == 0) {
        return 0;
    }
    if (time > mKeys.back()->GetTime()) {
        return count;
    }
    for (int32_t index = std::max(start, 0); index < count; ++index) {
        if (mKeys[static_cast<size_t>(index)]->GetTime() >= time) {
            return index;
        }
    }
    return count;
}

template <class Matches>
int32_t cEventChannel::FindKeyMatching(int32_t start, bool backwards, Matches&& matches) const
{
    const int32_t count = GetNumKeys();
    if (backwards) {
        for (int32_t index = std::min(start, count - 1); index >= 0; --index) {
            if (matches(*mKeys[static_cast<size_t>(index)])) {
                return index;
            }
        }
        return -1;
    }
    for (int32_t index = std::max(start, 0); index < count; ++index) {
        if (matches(*mKeys[static_cast<size_t>(index)])) {
            return index;
        }
    }
    return -1;
}

int32_t cEventChannel::FindKeyOfType(int32_t type, int32_t start, bool backwards) const
{
    return FindKeyMatching(start, backwards, [type](const cIEventKey& key) { return key.GetType() == type; });
}

int32_t cEventChannel::FindKeyWithParameter(int32_t type, const char* name, const char* value, int32_t start,
                                            bool backwards) const
{
    return FindKeyMatching(start, backwards, [&](const cIEventKey& key) {
        return key.GetType() == type && EventTextEqualNoCase(GetNamedValue(key.GetText(), name), value);
    });
}

int32_t cEventChannel::FindKeyWithIntParameter(int32_t type, const char* name, int32_t value, int32_t start,
                                               bool backwards) const
{
    return FindKeyMatching(start, backwards, [&](const cIEventKey& key) {
        return key.GetType() == type && ParameterToInt(GetNamedValue(key.GetText(), name).c_str()) == value;
    });
}

// ---- cEventHandler ------------------------------------------------------------------------------

void cEventHandler::HandleEvents(int32_t, int32_t, float, float, float, bool, cIEventKeyList* keys,
                                 int32_t firstIndex, cIChoreoRequest*)
{
    if (!keys) {
        return;
    }
    for (int32_t index = std::max(firstIndex, 0); index < keys->GetNumKeys(); ++index) {
        keys->GetKey(index);
    }
}

} // namespace nYXSceneDBAnim
