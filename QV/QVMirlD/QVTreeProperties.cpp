#include "QV/QVMirlD/QVTreeProperties.h"

#include "QVCommon/QVPersist/QVIPersistSystem.h"
#include "QVCommon/QVPersist/QVPersistDBRecord.h"
#include "YXFrame/Dranny/Base/JBVariant.h"
#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXIPersistResourceManager.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"

#include <cstdio>

namespace {

// Label sets stay out of every resource group: they are stored inside the
// properties, never on their own.
constexpr uint32_t kLabelSetGroup = 0xFFFFFFFF;
// The first version whose labels are counted strings, and the versions from
// which each later field is present.
constexpr uint32_t kPropertiesCountedTexts = 63;
constexpr uint32_t kPropertiesDefaultLabels = 1;
constexpr uint32_t kPropertiesFlags = 2;
constexpr uint32_t kPropertiesSecondExtra = 3;
constexpr uint32_t kPropertiesExtra = 4;
// The most labels of one kind: what the counts of other behaviour resources
// hold, and far more than a tree has arguments or locals.
constexpr int32_t kMostTreeLabels = 32767;
// The answer of the persist system for an object the file does not hold.
constexpr int32_t kPropertiesNotStored = -98;
constexpr int32_t kDefaultParameterCount = 4;
// The "any language" code of a string set: language 0.
constexpr int32_t kLabelLanguage = 0;

bool IsOutsideLabels(int32_t index, int32_t count)
{
    return (index & 0x8000) != 0 || index < 0 || index >= count;
}

void ReadZeroEndedLabel(cIQVPersistDBRecord* record, cIQVStringSet* labels, int32_t index)
{
    cJBString text;
    if (record->ReadString(&text) && labels) {
        labels->SetString(text, index + 1, kLabelLanguage);
    }
}

} // namespace

cQVTreeProperties::cQVTreeProperties()
    : mId(0), mChanged(false), mDefaultLabels(false), mExtraValue(0), mSecondExtraValue(5)
{
    mKey.mType = kQVTreePropertiesType;
}

cQVTreeProperties::~cQVTreeProperties() = default;

cJBAutoRefCount<cIQVStringSet> cQVTreeProperties::NewLabelSet()
{
    cIQVStringSet* made = nullptr;
    cIYXCOM* const registry = YXCOM();
    if (registry) {
        registry->GetClassObject(kCLSID_cQVStringSet, kIID_cIQVStringSet, reinterpret_cast<void**>(&made));
    }
    cJBAutoRefCount<cIQVStringSet> labels(made);
    if (made) {
        made->Release();
    } else {
        // Tools and fuzzers run without a class registry: the registry makes
        // this same class.
        labels = static_cast<cIQVStringSet*>(new cQVStringSet());
    }
    labels->AsPersistResource()->SetGroup(kLabelSetGroup);
    return labels;
}

bool cQVTreeProperties::Init(cIQVObjectFileRef* file, int16_t id)
{
    mFile = file;
    mId = id;
    mChanged = false;
    mSecondExtraValue = 5;
    mExtraValue = 0;
    mLocalLabels = NewLabelSet();
    mParameterLabels = NewLabelSet();
    return true;
}

void cQVTreeProperties::WriteLabels(cIYXOStream& stream, cIQVStringSet* labels, int32_t count)
{
    for (int32_t index = 1; index <= count; ++index) {
        cJBString text;
        labels->GetString(&text, index, kLabelLanguage);
        stream.SetYXString(text);
    }
}

bool cQVTreeProperties::Write(cIYXOStream& stream)
{
    const int32_t parameterCount = GetLabelCount(kQVTreeLabelParameter);
    const int32_t localCount = GetLabelCount(kQVTreeLabelLocal);
    stream.SetUint32(kQVTreePropertiesType);
    stream.SetUint32(kQVTreePropertiesVersion);
    stream.SetUint32(0);
    stream.SetSint32(parameterCount);
    stream.SetSint32(localCount);
    WriteLabels(stream, mParameterLabels, parameterCount);
    WriteLabels(stream, mLocalLabels, localCount);
    stream.SetUint32(mDefaultLabels ? 1 : 0);
    for (int32_t index = 0; index < parameterCount; ++index) {
        // A parameter without a flag byte answers true: it is stored so.
        stream.SetUint8(static_cast<size_t>(index) < mParameterFlags.size() ? mParameterFlags[index] : 1);
    }
    stream.SetSint32(mSecondExtraValue);
    stream.SetSint32(mExtraValue);
    return !stream.HasError();
}

bool cQVTreeProperties::Read(cIYXIStream& stream)
{
    uint32_t type = 0;
    uint32_t version = 0;
    uint32_t reserved = 0;
    int32_t parameterCount = 0;
    int32_t localCount = 0;
    stream.GetUint32(type);
    stream.GetUint32(version);
    stream.GetUint32(reserved);
    stream.GetSint32(parameterCount);
    stream.GetSint32(localCount);
    if (stream.HasError() || parameterCount < 0 || parameterCount > kMostTreeLabels || localCount < 0 ||
        localCount > kMostTreeLabels) {
        return false;
    }
    const cJBAutoRefCount<cIYXUnknown> callerData(stream.GetUserData());
    stream.SetUserData(new cJBVariant(version));
    mParameterLabels = NewLabelSet();
    mLocalLabels = NewLabelSet();
    if (version >= kPropertiesCountedTexts) {
        for (int32_t index = 0; index < parameterCount + localCount && !stream.HasError(); ++index) {
            cJBString text;
            if (stream.GetYXString(text)) {
                cIQVStringSet* const labels = index < parameterCount ? mParameterLabels : mLocalLabels;
                labels->SetString(text, (index < parameterCount ? index : index - parameterCount) + 1,
                                  kLabelLanguage);
            }
        }
    } else {
        // Older labels are zero-ended texts only a game database record can
        // read; from any other stream they stay empty.
        const cJBAutoRefCount<cIQVPersistDBRecord> record =
            YXCOM_Interface<cIYXIStream, cIQVPersistDBRecord>(&stream, kIID_cIQVPersistDBRecord);
        for (int32_t index = 0; record && index < parameterCount + localCount && !stream.HasError(); ++index) {
            if (index < parameterCount) {
                ReadZeroEndedLabel(record, mParameterLabels, index);
            } else {
                ReadZeroEndedLabel(record, mLocalLabels, index - parameterCount);
            }
        }
    }
    mParameterFlags.assign(static_cast<size_t>(parameterCount), 0);
    if (version >= kPropertiesDefaultLabels && !stream.HasError()) {
        uint32_t defaultLabels = 0;
        stream.GetUint32(defaultLabels);
        mDefaultLabels = defaultLabels != 0;
    }
    if (version >= kPropertiesFlags) {
        for (uint8_t& flag : mParameterFlags) {
            if (stream.HasError()) {
                break;
            }
            stream.GetUint8(flag);
        }
    }
    if (version >= kPropertiesSecondExtra && !stream.HasError()) {
        stream.GetSint32(mSecondExtraValue);
    }
    if (version >= kPropertiesExtra && !stream.HasError()) {
        stream.GetSint32(mExtraValue);
    }
    stream.SetUserData(callerData);
    return !stream.HasError();
}

void cQVTreeProperties::CopyFrom(cIYXUnknown* other)
{
    const cJBAutoRefCount<cIQVTreeProperties> source =
        YXCOM_Interface<cIYXUnknown, cIQVTreeProperties>(other, kIID_cIQVTreeProperties);
    if (!source) {
        mChanged = false;
        return;
    }
    if (source == static_cast<cIQVTreeProperties*>(this)) {
        mChanged = true;
        return;
    }
    mLocalLabels = NewLabelSet();
    mParameterLabels = NewLabelSet();
    for (const int32_t kind : {kQVTreeLabelParameter, kQVTreeLabelLocal}) {
        cIQVStringSet* const labels = GetLabelSet(kind);
        labels->CopyFrom(source->GetLabelSet(kind));
        // Only the group changes: a new key would unload the copied strings.
        labels->AsPersistResource()->SetGroup(kLabelSetGroup);
    }
    cJBString name;
    source->GetName(name);
    mName = name.ToChar();
    mParameterFlags.clear();
    for (int32_t index = 0; index < source->GetLabelCount(kQVTreeLabelParameter); ++index) {
        mParameterFlags.push_back(source->GetParameterFlag(index) ? 1 : 0);
    }
    mDefaultLabels = source->GetDefaultLabels();
    mExtraValue = source->GetExtraValue();
    mSecondExtraValue = source->GetSecondExtraValue();
    mChanged = true;
}

bool cQVTreeProperties::Equals(cIYXUnknown* other)
{
    const cJBAutoRefCount<cIQVTreeProperties> source =
        YXCOM_Interface<cIYXUnknown, cIQVTreeProperties>(other, kIID_cIQVTreeProperties);
    if (!source) {
        return false;
    }
    cJBString name;
    source->GetName(name);
    if (source->GetDefaultLabels() != mDefaultLabels || source->GetExtraValue() != mExtraValue ||
        mName != name.ToChar()) {
        return false;
    }
    for (const int32_t kind : {kQVTreeLabelParameter, kQVTreeLabelLocal}) {
        const int32_t count = GetLabelCount(kind);
        if (source->GetLabelCount(kind) != count) {
            return false;
        }
        for (int32_t index = 0; index < count; ++index) {
            cJBString mine;
            cJBString theirs;
            GetLabel(kind, index, mine);
            source->GetLabel(kind, index, theirs);
            if (!mine.IsEqual(theirs, true)) {
                return false;
            }
        }
    }
    for (size_t index = 0; index < mParameterFlags.size(); ++index) {
        if (source->GetParameterFlag(static_cast<int32_t>(index)) != (mParameterFlags[index] != 0)) {
            return false;
        }
    }
    return true;
}

int32_t cQVTreeProperties::Load()
{
    cIQVPersistSystem* const system = QVPersistSystem();
    if (!mFile || !system) {
        return 0;
    }
    const int32_t result = system->LoadObject(this, mFile, static_cast<uint16_t>(mId), nullptr);
    mDefaultLabels = false;
    mChanged = false;
    if (result == kPropertiesNotStored) {
        // Properties the file does not hold are the generated defaults.
        SetDefaults();
        return 0;
    }
    return result;
}

int32_t cQVTreeProperties::Save()
{
    cIQVPersistSystem* const system = QVPersistSystem();
    if (!mFile || !system) {
        return 0;
    }
    const int32_t result = system->SaveObject(this, mFile, static_cast<uint16_t>(mId));
    if (result == 0) {
        const cYXPersistResourceKey key(mKey.mType, mFile->GetGroup(), static_cast<uint16_t>(mId), 0);
        system->GetResourceManager()->RemoveCachedResource(key);
    }
    mChanged = false;
    return result;
}

bool cQVTreeProperties::IsFileOpen()
{
    return mFile && mFile->IsOpen();
}

void cQVTreeProperties::GetKindName(int32_t kind, cIYXString& out)
{
    out.FromChar(kind == kQVTreeLabelParameter ? "parameter" : kind == kQVTreeLabelLocal ? "local" : "???");
}

cIQVStringSet* cQVTreeProperties::GetLabelSet(int32_t kind)
{
    if (kind == kQVTreeLabelParameter) {
        return mParameterLabels;
    }
    if (kind == kQVTreeLabelLocal) {
        return mLocalLabels;
    }
    return nullptr;
}

int32_t cQVTreeProperties::GetLabelCount(int32_t kind)
{
    cIQVStringSet* const labels = GetLabelSet(kind);
    return labels ? labels->GetStringCount(kLabelLanguage) : 0;
}

void cQVTreeProperties::GetLabel(int32_t kind, int32_t index, cIYXString& out)
{
    out.FromChar("");
    cIQVStringSet* const labels = GetLabelSet(kind);
    if (labels && !labels->GetString(&out, index + 1, kLabelLanguage)) {
        out.FromChar("");
    }
}

void cQVTreeProperties::SetLabel(int32_t kind, int32_t index, const char* text)
{
    cIQVStringSet* const labels = GetLabelSet(kind);
    // The sets grow to the index given: an index beyond what a stored
    // count can hold is not a label.
    if (labels && index >= 0 && index < kMostTreeLabels) {
        char number[16];
        std::snprintf(number, sizeof(number), "%d", index);
        const cJBString label(text && *text ? text : number);
        labels->SetString(label, index + 1, kLabelLanguage);
        if (kind == kQVTreeLabelParameter && static_cast<size_t>(index) == mParameterFlags.size()) {
            mParameterFlags.push_back(1);
        }
        mChanged = true;
    }
    mDefaultLabels = false;
}

void cQVTreeProperties::RemoveLabel(int32_t kind, int32_t index)
{
    const int32_t count = GetLabelCount(kind);
    if (IsOutsideLabels(index, count)) {
        return;
    }
    cIQVStringSet* const labels = GetLabelSet(kind);
    if (index == count - 1) {
        labels->DeleteString(index + 1);
        if (kind == kQVTreeLabelParameter && !mParameterFlags.empty()) {
            mParameterFlags.pop_back();
        }
    } else {
        labels->SetString(cJBString(""), index + 1, kLabelLanguage);
    }
    mChanged = true;
    mDefaultLabels = false;
}

bool cQVTreeProperties::GetParameterFlag(int32_t index)
{
    if (IsOutsideLabels(index, static_cast<int32_t>(mParameterFlags.size()))) {
        return true;
    }
    return mParameterFlags[static_cast<size_t>(index)] != 0;
}

void cQVTreeProperties::SetParameterFlag(int32_t index, bool value)
{
    if (!IsOutsideLabels(index, static_cast<int32_t>(mParameterFlags.size()))) {
        mParameterFlags[static_cast<size_t>(index)] = value ? 1 : 0;
    }
}

void cQVTreeProperties::SetDefaults()
{
    if (!mParameterLabels) {
        mParameterLabels = NewLabelSet();
    }
    for (int32_t index = 0; index < kDefaultParameterCount; ++index) {
        char label[16];
        std::snprintf(label, sizeof(label), "param %d", index);
        mParameterLabels->SetString(cJBString(label), index + 1, kLabelLanguage);
    }
    mParameterFlags.insert(mParameterFlags.begin(), kDefaultParameterCount, 1);
    mDefaultLabels = true;
    mChanged = true;
}

void cQVTreeProperties::SetName(const char* name)
{
    mName = name ? name : "";
    mChanged = true;
}

bool cQVTreeProperties::SetKey(const cYXPersistResourceKey& key)
{
    mKey = key;
    return true;
}

bool cQVTreeProperties::SetType(uint32_t type)
{
    mKey.mType = type;
    return true;
}

bool cQVTreeProperties::SetGroup(uint32_t group)
{
    mKey.mGroup = group;
    return true;
}

bool cQVTreeProperties::SetInstance(uint32_t instance)
{
    mKey.mInstance = instance;
    return true;
}
