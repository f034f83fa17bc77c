#include "YXFrame/Persist/YXPersistStream.h"

#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXIPersistResourceManager.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"
#include "YXFrame/Persist/YXPersistDBSegment.h"
#include "YXFrame/Persist/YXPersistSurveyor.h"

#include <algorithm>
#include <string>

namespace {

// A string's byte count takes at most five 7-bit groups.
constexpr int kMaxCountBytes = 5;
constexpr uint32_t kStringChunk = 256;

// The smallest stored sizes, to hold table counts against the bytes left.
constexpr uint32_t kTypeIdBytes = 4;

cJBAutoRefCount<cIYXPersistDBSegmentNamespace> NamespaceOf(cIYXUnknown* context)
{
    return YXCOM_Interface<cIYXUnknown, cIYXPersistDBSegmentNamespace>(context,
                                                                         kIID_cIYXPersistDBSegmentNamespace);
}

} // namespace

// ---- cYXPersistBinaryWriter --------------------------------------------------------------------------

cYXPersistBinaryWriter::cYXPersistBinaryWriter() = default;

cYXPersistBinaryWriter::~cYXPersistBinaryWriter() = default;

void cYXPersistBinaryWriter::Write(cIYXPersistResource2* root, cIYXOStream* stream, cIYXUnknown* context)
{
    if (!root || !stream) {
        return;
    }
    const uint32_t outerGroup = mNamespaceGroup;
    const cJBAutoRefCount<cIYXPersistDBSegmentNamespace> keyNamespace = NamespaceOf(context);
    mNamespaceGroup = keyNamespace ? keyNamespace->GetNamespaceGroup() : 0;

    cIYXCOM* const registry = YXCOM();
    void* made = nullptr;
    if (!registry ||
        !registry->GetClassObject(kCLSID_cYXPersistSurveyorWriter, kIID_cIYXPersistSurveyorWriter, &made)) {
        mNamespaceGroup = outerGroup;
        return;
    }
    auto* const surveyor = static_cast<cIYXPersistSurveyorWriter*>(made);
    mLevels.emplace_back(surveyor);
    surveyor->Release();

    surveyor->Write(root, stream, context);

    stream->SetUint32(kYXPersistContainerHeader);
    const uint32_t resourceCount = surveyor->GetResourceCount();
    stream->SetUint32(resourceCount);
    for (uint32_t index = 0; index < resourceCount; ++index) {
        cIYXPersistResource2* const resource = surveyor->GetResourceAt(index);
        cIYXPersistResource* const persistResource = resource->PersistResource();
        cYXPersistResourceKey key = persistResource ? persistResource->GetKey() : cYXPersistResourceKey();
        if (keyNamespace) {
            cYXPersistResourceKey stored;
            if (keyNamespace->MapKeyToStored(key, stored)) {
                key = stored;
            }
        }
        stream->SetUint32(key.mGroup);
        stream->SetUint32(key.mInstance);
        stream->SetUint32(key.mInstanceHigh);
        stream->SetUint32(key.mType);
    }

    const uint32_t objectCount = surveyor->GetObjectCount();
    stream->SetUint32(objectCount);
    for (uint32_t index = 0; index < objectCount; ++index) {
        stream->SetUint32(surveyor->GetObjectAt(index)->TypeInfo().mTypeID);
    }
    for (uint32_t index = 0; index < objectCount; ++index) {
        surveyor->GetObjectAt(index)->WriteTo(*this);
    }
    stream->Flush();

    // A dependent save may write its own container with this writer: it
    // runs on a level of its own.
    for (uint32_t index = 0; index < resourceCount; ++index) {
        surveyor->GetResourceAt(index)->SaveIfModified();
    }
    mLevels.pop_back();
    mNamespaceGroup = outerGroup;
}

cIYXOStream* cYXPersistBinaryWriter::GetStream()
{
    return mLevels.empty() ? nullptr : mLevels.back()->GetStream();
}

uint32_t cYXPersistBinaryWriter::GetNamespaceGroup()
{
    return mNamespaceGroup;
}

void cYXPersistBinaryWriter::SetBool(bool value)
{
    SetUint8(value ? 1 : 0);
}

void cYXPersistBinaryWriter::SetSint8(int8_t value)
{
    if (cIYXOStream* const stream = GetStream()) {
        stream->SetSint8(value);
    }
}

void cYXPersistBinaryWriter::SetUint8(uint8_t value)
{
    if (cIYXOStream* const stream = GetStream()) {
        stream->SetUint8(value);
    }
}

void cYXPersistBinaryWriter::SetSint16(int16_t value)
{
    if (cIYXOStream* const stream = GetStream()) {
        stream->SetSint16(value);
    }
}

void cYXPersistBinaryWriter::SetUint16(uint16_t value)
{
    if (cIYXOStream* const stream = GetStream()) {
        stream->SetUint16(value);
    }
}

void cYXPersistBinaryWriter::SetSint32(int32_t value)
{
    if (cIYXOStream* const stream = GetStream()) {
        stream->SetSint32(value);
    }
}

void cYXPersistBinaryWriter::SetUint32(uint32_t value)
{
    if (cIYXOStream* const stream = GetStream()) {
        stream->SetUint32(value);
    }
}

void cYXPersistBinaryWriter::SetFloat32(float value)
{
    if (cIYXOStream* const stream = GetStream()) {
        stream->SetFloat32(value);
    }
}

void cYXPersistBinaryWriter::SetFloat64(double value)
{
    if (cIYXOStream* const stream = GetStream()) {
        stream->SetFloat64(value);
    }
}

void cYXPersistBinaryWriter::SetBools(const bool* values, uint32_t count)
{
    for (uint32_t index = 0; index < count; ++index) {
        SetBool(values[index]);
    }
}

void cYXPersistBinaryWriter::SetSint8s(const int8_t* values, uint32_t count)
{
    SetVoid(values, count);
}

void cYXPersistBinaryWriter::SetUint8s(const uint8_t* values, uint32_t count)
{
    SetVoid(values, count);
}

void cYXPersistBinaryWriter::SetSint16s(const int16_t* values, uint32_t count)
{
    for (uint32_t index = 0; index < count; ++index) {
        SetSint16(values[index]);
    }
}

void cYXPersistBinaryWriter::SetUint16s(const uint16_t* values, uint32_t count)
{
    for (uint32_t index = 0; index < count; ++index) {
        SetUint16(values[index]);
    }
}

void cYXPersistBinaryWriter::SetSint32s(const int32_t* values, uint32_t count)
{
    for (uint32_t index = 0; index < count; ++index) {
        SetSint32(values[index]);
    }
}

void cYXPersistBinaryWriter::SetUint32s(const uint32_t* values, uint32_t count)
{
    for (uint32_t index = 0; index < count; ++index) {
        SetUint32(values[index]);
    }
}

void cYXPersistBinaryWriter::SetFloat32s(const float* values, uint32_t count)
{
    for (uint32_t index = 0; index < count; ++index) {
        SetFloat32(values[index]);
    }
}

void cYXPersistBinaryWriter::SetFloat64s(const double* values, uint32_t count)
{
    for (uint32_t index = 0; index < count; ++index) {
        SetFloat64(values[index]);
    }
}

void cYXPersistBinaryWriter::SetVoid(const void* data, uint32_t size)
{
    cIYXOStream* const stream = GetStream();
    if (stream && data && size > 0) {
        stream->SetVoid(data, size);
    }
}

void cYXPersistBinaryWriter::WriteCountedBytes(const char* bytes, uint32_t count)
{
    // The count is encoded here rather than by the stream: a record's own
    // string form differs, and the container's form must not depend on the
    // kind of stream it is written to.
    uint8_t encoded[kMaxCountBytes];
    uint32_t used = 0;
    uint32_t rest = count;
    do {
        uint8_t group = static_cast<uint8_t>(rest & 0x7f);
        rest >>= 7;
        if (rest != 0) {
            group |= 0x80;
        }
        encoded[used++] = group;
    } while (rest != 0);
    SetVoid(encoded, used);
    SetVoid(bytes, count);
}

void cYXPersistBinaryWriter::SetYXString(const cIYXString& text)
{
    WriteCountedBytes(text.ToChar(), text.Strlen());
}

void cYXPersistBinaryWriter::SetString(const char* text)
{
    const char* const bytes = text ? text : "";
    WriteCountedBytes(bytes, static_cast<uint32_t>(std::char_traits<char>::length(bytes)));
}

void cYXPersistBinaryWriter::SetObject(cIYXPersistSerializable2* object)
{
    if (!object) {
        SetUint32(0);
        return;
    }
    SetUint32(object->TypeInfo().mTypeID);
    object->WriteTo(*this);
}

void cYXPersistBinaryWriter::SetReferent(cIYXPersistSerializableReferent* referent)
{
    cIYXPersistSurveyorWriter* const surveyor = mLevels.empty() ? nullptr : static_cast<cIYXPersistSurveyorWriter*>(mLevels.back());
    if (!referent || !surveyor) {
        SetUint8(0);
        return;
    }
    cIYXPersistResource2* const resource = referent->Resource();
    const bool external = resource != surveyor->GetRoot();
    const int32_t index = external ? surveyor->GetResourceIndex(resource) : surveyor->GetObjectIndex(referent);
    if (index < 0) {
        // The survey did not meet it (it belongs to no resource): no index
        // could name it, so it is stored as absent and reads back as null.
        SetUint8(0);
        return;
    }
    SetUint8(1);
    SetUint8(external ? 1 : 0);
    SetUint32(static_cast<uint32_t>(index));
}

void cYXPersistBinaryWriter::SetUnknownReferent(cIYXUnknown* object)
{
    void* face = nullptr;
    if (object && object->QueryInterface(kIID_cIYXPersistSerializableReferent, &face)) {
        auto* const referent = static_cast<cIYXPersistSerializableReferent*>(face);
        SetReferent(referent);
        referent->Release();
    } else {
        SetReferent(nullptr);
    }
}

void cYXPersistBinaryWriter::SetTypeRecord(const cYXPersistTypeInfo& info)
{
    SetYXString(info.mClassName);
    SetUint32(info.mTypeID);
    SetUint32(info.mVersion);
}

// ---- cYXPersistBinaryReader --------------------------------------------------------------------------

cYXPersistBinaryReader::cYXPersistBinaryReader() = default;

cYXPersistBinaryReader::~cYXPersistBinaryReader() = default;

void cYXPersistBinaryReader::MakeTopCurrent()
{
    if (mLevels.empty()) {
        mStream = nullptr;
        mSerialRecord = nullptr;
    } else {
        mStream = mLevels.back().mStream;
        mSerialRecord = mLevels.back().mSerialRecord;
    }
}

bool cYXPersistBinaryReader::BytesLeft(uint32_t& out)
{
    if (!mSerialRecord) {
        return false;
    }
    const uint32_t size = mSerialRecord->GetSize();
    const uint32_t position = mSerialRecord->GetPosition();
    out = position < size ? size - position : 0;
    return true;
}

bool cYXPersistBinaryReader::Read(cIYXPersistResource2* root, cIYXIStream* stream, cIYXUnknown* context)
{
    cIYXPersistResource* const rootResource = root ? root->PersistResource() : nullptr;
    if (!rootResource || !stream) {
        return false;
    }
    // A dependent resource read while this container's tables are read has
    // a flag of its own: its damage is not this container's.
    const bool outerFailed = mReadFailed;
    const bool outerDamaged = mDamaged;
    mDamaged = false;
    const cYXPersistResourceKey rootKey = rootResource->GetKey();

    const uint32_t outerGroup = mNamespaceGroup;
    const cJBAutoRefCount<cIYXPersistDBSegmentNamespace> keyNamespace = NamespaceOf(context);
    bool groupChanged = false;
    mNamespaceGroup = 0;
    if (keyNamespace) {
        mNamespaceGroup = keyNamespace->GetNamespaceGroup();
        if (mNamespaceGroup == kYXPersistNamespaceGroupUnset) {
            mNamespaceGroup = rootKey.mGroup;
            keyNamespace->SetNamespaceGroup(mNamespaceGroup);
            groupChanged = true;
        }
    }

    mLevels.emplace_back();
    cResourceInfo& level = mLevels.back();
    level.mStream = stream;
    level.mSerialRecord =
        YXCOM_Interface<cIYXIStream, cIYXPersistDBSerialRecord>(stream, kIID_cIYXPersistDBSerialRecord);
    MakeTopCurrent();

    // While the graph is read the root sits in the caches, so that a
    // dependent resource that refers back to it finds it there.
    cIYXPersistResourceManager* const manager = YXPersistResourceManager();
    bool rootCached = false;
    if (manager && !manager->IsResourceCached(rootKey)) {
        rootCached = manager->RegisterResourceWithKey(rootKey, rootResource);
    }

    bool complete = ReadTables(root, context);
    if (complete) {
        // Read through a copy: a nested read pushes levels of its own, and
        // the entries must stay alive while they read.
        const std::vector<cJBAutoRefCount<cIYXPersistSerializableReferent>> objects = level.mObjects;
        for (const auto& object : objects) {
            if (object) {
                object->ReadFrom(*this);
            }
        }
        complete = !mReadFailed && !mDamaged;
    }

    if (rootCached) {
        manager->RemoveCachedResource(rootKey);
    }
    mLevels.pop_back();
    MakeTopCurrent();
    if (groupChanged) {
        keyNamespace->SetNamespaceGroup(kYXPersistNamespaceGroupUnset);
    }
    mNamespaceGroup = outerGroup;
    mReadFailed = outerFailed;
    mDamaged = outerDamaged;
    return complete;
}

bool cYXPersistBinaryReader::ReadFailed()
{
    return mReadFailed;
}

void cYXPersistBinaryReader::MarkDamaged()
{
    mDamaged = true;
}

bool cYXPersistBinaryReader::ReadTables(cIYXPersistResource2* root, cIYXUnknown* context)
{
    mReadFailed = false;
    cResourceInfo& level = mLevels.back();
    const cJBAutoRefCount<cIYXPersistDBSegmentNamespace> keyNamespace = NamespaceOf(context);

    const uint32_t first = GetUint32();
    uint32_t version = 0;
    uint32_t resourceCount = first;
    if ((first & kYXPersistContainerVersionMark) == kYXPersistContainerVersionMark) {
        version = first & 0xffff;
        resourceCount = GetUint32();
    }
    if (mReadFailed) {
        return false;
    }
    // The counts come from the data: they are believed only as far as the
    // bytes that are there. When the stream can tell how many are left a
    // count that cannot fit refuses the container at once; otherwise the
    // tables grow entry by entry and stop where the data ends.
    const uint32_t keyBytes = version != 0 ? 16 : 12;
    uint32_t left = 0;
    const bool knowsLeft = BytesLeft(left);
    if (knowsLeft && uint64_t(resourceCount) * keyBytes + kTypeIdBytes > left) {
        return false;
    }

    for (uint32_t index = 0; index < resourceCount; ++index) {
        cYXPersistResourceKey key;
        key.mGroup = GetUint32();
        key.mInstance = GetUint32();
        key.mInstanceHigh = version != 0 ? GetUint32() : 0;
        key.mType = GetUint32();
        if (mReadFailed) {
            return false;
        }
        if (keyNamespace) {
            cYXPersistResourceKey mapped;
            if (keyNamespace->MapKeyFromStored(key, mapped)) {
                key = mapped;
            }
        }
        cIYXPersistResource2* const resource = key.mType == 0 ? nullptr : FindDependentResource(key, context != nullptr);
        // Every entry takes its place, found or not, so indexes stay aligned.
        level.mResources.emplace_back(resource);
        if (resource) {
            resource->Release();
        }
    }

    const uint32_t objectCount = GetUint32();
    if (mReadFailed || objectCount == 0) {
        return false;
    }
    if (BytesLeft(left) && uint64_t(objectCount) * kTypeIdBytes > left) {
        return false;
    }
    level.mObjects.emplace_back(static_cast<cIYXPersistSerializableReferent*>(root));
    // The root's own type id: the root exists already.
    GetUint32();
    cIYXCOM* const registry = YXCOM();
    for (uint32_t index = 1; index < objectCount; ++index) {
        const uint32_t typeId = GetUint32();
        if (mReadFailed) {
            return false;
        }
        void* made = nullptr;
        if (typeId != 0 && registry &&
            registry->GetClassObject(typeId, kIID_cIYXPersistSerializableReferent, &made)) {
            auto* const object = static_cast<cIYXPersistSerializableReferent*>(made);
            level.mObjects.emplace_back(object);
            object->Release();
        } else {
            level.mObjects.emplace_back();
        }
    }
    return !mReadFailed;
}

cIYXPersistResource2* cYXPersistBinaryReader::FindDependentResource(const cYXPersistResourceKey& key, bool hasContext)
{
    cIYXPersistResourceManager* const manager = YXPersistResourceManager();
    if (!manager) {
        return nullptr;
    }
    std::vector<cYXPersistResourceKey> tries;
    if (mNamespaceGroup != 0 && mNamespaceGroup != key.mGroup && hasContext) {
        cYXPersistResourceKey grouped = key;
        grouped.mGroup = mNamespaceGroup;
        tries.push_back(grouped);
    }
    if (key.mGroup != kYXPersistDefaultResourceGroup) {
        tries.push_back(key);
    }
    cYXPersistResourceKey fallback = key;
    fallback.mGroup = kYXPersistDefaultResourceGroup;
    tries.push_back(fallback);

    for (const cYXPersistResourceKey& attempt : tries) {
        void* found = nullptr;
        if (manager->GetResource(attempt, kIID_cIYXPersistResource2, &found, 0, 0) && found) {
            return static_cast<cIYXPersistResource2*>(found);
        }
    }
    return nullptr;
}

bool cYXPersistBinaryReader::GetBool()
{
    return GetUint8() != 0;
}

int8_t cYXPersistBinaryReader::GetSint8()
{
    return static_cast<int8_t>(GetUint8());
}

uint8_t cYXPersistBinaryReader::GetUint8()
{
    uint8_t value = 0;
    if (mStream && !mStream->GetUint8(value)) {
        value = 0;
        mReadFailed = true;
    }
    return value;
}

int16_t cYXPersistBinaryReader::GetSint16()
{
    return static_cast<int16_t>(GetUint16());
}

uint16_t cYXPersistBinaryReader::GetUint16()
{
    uint16_t value = 0;
    if (mStream && !mStream->GetUint16(value)) {
        value = 0;
        mReadFailed = true;
    }
    return value;
}

int32_t cYXPersistBinaryReader::GetSint32()
{
    return static_cast<int32_t>(GetUint32());
}

uint32_t cYXPersistBinaryReader::GetUint32()
{
    uint32_t value = 0;
    if (mStream && !mStream->GetUint32(value)) {
        value = 0;
        mReadFailed = true;
    }
    return value;
}

float cYXPersistBinaryReader::GetFloat32()
{
    float value = 0;
    if (mStream && !mStream->GetFloat32(value)) {
        value = 0;
        mReadFailed = true;
    }
    return value;
}

double cYXPersistBinaryReader::GetFloat64()
{
    double value = 0;
    if (mStream && !mStream->GetFloat64(value)) {
        value = 0;
        mReadFailed = true;
    }
    return value;
}

void cYXPersistBinaryReader::GetBools(bool* values, uint32_t count)
{
    for (uint32_t index = 0; index < count; ++index) {
        values[index] = GetBool();
    }
}

void cYXPersistBinaryReader::GetSint8s(int8_t* values, uint32_t count)
{
    if (mStream && count > 0 && !mStream->GetVoid(values, count)) {
        mReadFailed = true;
    }
}

void cYXPersistBinaryReader::GetUint8s(uint8_t* values, uint32_t count)
{
    if (mStream && count > 0 && !mStream->GetVoid(values, count)) {
        mReadFailed = true;
    }
}

void cYXPersistBinaryReader::GetSint16s(int16_t* values, uint32_t count)
{
    if (mSerialRecord) {
        mSerialRecord->ReadSint16Array(values, count);
        return;
    }
    for (uint32_t index = 0; index < count; ++index) {
        values[index] = GetSint16();
    }
}

void cYXPersistBinaryReader::GetUint16s(uint16_t* values, uint32_t count)
{
    if (mSerialRecord) {
        mSerialRecord->ReadUint16Array(values, count);
        return;
    }
    for (uint32_t index = 0; index < count; ++index) {
        values[index] = GetUint16();
    }
}

void cYXPersistBinaryReader::GetSint32s(int32_t* values, uint32_t count)
{
    if (mSerialRecord) {
        mSerialRecord->ReadSint32Array(values, count);
        return;
    }
    for (uint32_t index = 0; index < count; ++index) {
        values[index] = GetSint32();
    }
}

void cYXPersistBinaryReader::GetUint32s(uint32_t* values, uint32_t count)
{
    if (mSerialRecord) {
        mSerialRecord->ReadUint32Array(values, count);
        return;
    }
    for (uint32_t index = 0; index < count; ++index) {
        values[index] = GetUint32();
    }
}

void cYXPersistBinaryReader::GetFloat32s(float* values, uint32_t count)
{
    if (mSerialRecord) {
        mSerialRecord->ReadFloat32Array(values, count);
        return;
    }
    for (uint32_t index = 0; index < count; ++index) {
        values[index] = GetFloat32();
    }
}

void cYXPersistBinaryReader::GetFloat64s(double* values, uint32_t count)
{
    if (mSerialRecord) {
        mSerialRecord->ReadFloat64Array(values, count);
        return;
    }
    for (uint32_t index = 0; index < count; ++index) {
        values[index] = GetFloat64();
    }
}

void cYXPersistBinaryReader::GetYXString(cIYXString& text)
{
    text.FromChar("");
    if (!mStream) {
        return;
    }
    uint32_t count = 0;
    for (int group = 0;; ++group) {
        uint8_t byte = 0;
        if (group == kMaxCountBytes || !mStream->GetUint8(byte)) {
            mReadFailed = true;
            return;
        }
        count |= static_cast<uint32_t>(byte & 0x7f) << (7 * group);
        if ((byte & 0x80) == 0) {
            break;
        }
    }
    // Small pieces: the text grows only by bytes that really arrived.
    char chunk[kStringChunk];
    while (count > 0) {
        const uint32_t taken = std::min(count, kStringChunk);
        if (!mStream->GetVoid(chunk, taken)) {
            mReadFailed = true;
            return;
        }
        text.Append(chunk, taken);
        count -= taken;
    }
}

void cYXPersistBinaryReader::Skip(uint32_t size)
{
    if (mStream) {
        mStream->Skip(size);
    }
}

void cYXPersistBinaryReader::GetObject(uint32_t iid, void** out)
{
    *out = nullptr;
    const uint32_t typeId = GetUint32();
    cIYXCOM* const registry = YXCOM();
    void* made = nullptr;
    if (typeId == 0 || !registry || !registry->GetClassObject(typeId, kIID_cIYXPersistSerializable2, &made)) {
        return;
    }
    auto* const object = static_cast<cIYXPersistSerializable2*>(made);
    // The stored type id may name any class the registry makes: one that
    // does not answer the wanted interface is not let read the bytes meant
    // for another, and the record holding it is damaged.
    void* wanted = nullptr;
    if (!object->QueryInterface(iid, &wanted) || !wanted) {
        object->Release();
        MarkDamaged();
        return;
    }
    object->ReadFrom(*this);
    *out = wanted;
    object->Release();
}

void cYXPersistBinaryReader::GetReferent(uint32_t iid, void** out)
{
    *out = nullptr;
    if (!GetBool()) {
        return;
    }
    const bool external = GetBool();
    const uint32_t index = GetUint32();
    if (mLevels.empty()) {
        return;
    }
    const cResourceInfo& level = mLevels.back();
    cIYXUnknown* entry = nullptr;
    if (external) {
        entry = index < level.mResources.size() ? static_cast<cIYXPersistResource2*>(level.mResources[index])
                                                : nullptr;
    } else {
        entry = index < level.mObjects.size()
                    ? static_cast<cIYXPersistSerializableReferent*>(level.mObjects[index])
                    : nullptr;
    }
    if (entry && !entry->QueryInterface(iid, out)) {
        *out = nullptr;
    }
}

cYXPersistTypeInfo cYXPersistBinaryReader::GetTypeRecord()
{
    cYXPersistTypeInfo info;
    GetYXString(info.mClassName);
    info.mTypeID = GetUint32();
    info.mVersion = GetUint32();
    return info;
}

cIYXIStream* cYXPersistBinaryReader::GetStream()
{
    return mStream;
}

uint32_t cYXPersistBinaryReader::GetNamespaceGroup()
{
    return mNamespaceGroup;
}
