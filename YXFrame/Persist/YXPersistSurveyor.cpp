#include "YXFrame/Persist/YXPersistSurveyor.h"

namespace {

// One stream that swallows everything, shared by all surveyors and kept for
// the life of the process.
cIYXOStream* SharedNullStream()
{
    static cIYXOStream* const stream = [] {
        cJBNullOStream* const made = new cJBNullOStream();
        made->AddRef();
        return static_cast<cIYXOStream*>(made);
    }();
    return stream;
}

} // namespace

cYXPersistSurveyorWriter::cYXPersistSurveyorWriter() = default;

cYXPersistSurveyorWriter::~cYXPersistSurveyorWriter() = default;

void cYXPersistSurveyorWriter::Write(cIYXPersistResource2* root, cIYXOStream* stream, cIYXUnknown*)
{
    Reset();
    mRoot = root;
    if (root) {
        AddObject(root);
    }
    // The table grows while its entries write themselves: every object met
    // is visited once, level by level.
    for (uint32_t index = 0; index < mObjects.size(); ++index) {
        const cJBAutoRefCount<cIYXPersistSerializableReferent> object = mObjects[index];
        object->WriteTo(*this);
    }
    mStream = stream;
}

void cYXPersistSurveyorWriter::SetBool(bool) {}
void cYXPersistSurveyorWriter::SetSint8(int8_t) {}
void cYXPersistSurveyorWriter::SetUint8(uint8_t) {}
void cYXPersistSurveyorWriter::SetSint16(int16_t) {}
void cYXPersistSurveyorWriter::SetUint16(uint16_t) {}
void cYXPersistSurveyorWriter::SetSint32(int32_t) {}
void cYXPersistSurveyorWriter::SetUint32(uint32_t) {}
void cYXPersistSurveyorWriter::SetFloat32(float) {}
void cYXPersistSurveyorWriter::SetFloat64(double) {}
void cYXPersistSurveyorWriter::SetBools(const bool*, uint32_t) {}
void cYXPersistSurveyorWriter::SetSint8s(const int8_t*, uint32_t) {}
void cYXPersistSurveyorWriter::SetUint8s(const uint8_t*, uint32_t) {}
void cYXPersistSurveyorWriter::SetSint16s(const int16_t*, uint32_t) {}
void cYXPersistSurveyorWriter::SetUint16s(const uint16_t*, uint32_t) {}
void cYXPersistSurveyorWriter::SetSint32s(const int32_t*, uint32_t) {}
void cYXPersistSurveyorWriter::SetUint32s(const uint32_t*, uint32_t) {}
void cYXPersistSurveyorWriter::SetFloat32s(const float*, uint32_t) {}
void cYXPersistSurveyorWriter::SetFloat64s(const double*, uint32_t) {}
void cYXPersistSurveyorWriter::SetVoid(const void*, uint32_t) {}
void cYXPersistSurveyorWriter::SetYXString(const cIYXString&) {}
void cYXPersistSurveyorWriter::SetString(const char*) {}
void cYXPersistSurveyorWriter::SetTypeRecord(const cYXPersistTypeInfo&) {}

void cYXPersistSurveyorWriter::SetObject(cIYXPersistSerializable2* object)
{
    if (object) {
        object->WriteTo(*this);
    }
}

void cYXPersistSurveyorWriter::SetReferent(cIYXPersistSerializableReferent* referent)
{
    if (!referent) {
        return;
    }
    cIYXPersistResource2* const resource = referent->Resource();
    if (!resource) {
        // No key could name it in the container.
        return;
    }
    if (resource == static_cast<cIYXPersistResource2*>(mRoot)) {
        AddObject(referent);
    } else {
        AddResource(resource);
    }
}

void cYXPersistSurveyorWriter::SetUnknownReferent(cIYXUnknown* object)
{
    void* face = nullptr;
    if (object && object->QueryInterface(kIID_cIYXPersistSerializableReferent, &face)) {
        auto* const referent = static_cast<cIYXPersistSerializableReferent*>(face);
        SetReferent(referent);
        referent->Release();
    }
}

cIYXOStream* cYXPersistSurveyorWriter::GetStream()
{
    return mStream ? static_cast<cIYXOStream*>(mStream) : SharedNullStream();
}

uint32_t cYXPersistSurveyorWriter::GetNamespaceGroup()
{
    return 0;
}

void cYXPersistSurveyorWriter::Reset()
{
    mRoot = nullptr;
    mObjects.clear();
    mObjectIndexes.clear();
    mResources.clear();
    mResourceIndexes.clear();
}

cIYXPersistResource2* cYXPersistSurveyorWriter::GetRoot()
{
    return mRoot;
}

uint32_t cYXPersistSurveyorWriter::GetObjectCount()
{
    return static_cast<uint32_t>(mObjects.size());
}

cIYXPersistSerializableReferent* cYXPersistSurveyorWriter::GetObjectAt(uint32_t index)
{
    return index < mObjects.size() ? static_cast<cIYXPersistSerializableReferent*>(mObjects[index]) : nullptr;
}

int32_t cYXPersistSurveyorWriter::GetObjectIndex(cIYXPersistSerializableReferent* referent)
{
    const auto found = mObjectIndexes.find(referent);
    return found == mObjectIndexes.end() ? -1 : found->second;
}

uint32_t cYXPersistSurveyorWriter::GetResourceCount()
{
    return static_cast<uint32_t>(mResources.size());
}

cIYXPersistResource2* cYXPersistSurveyorWriter::GetResourceAt(uint32_t index)
{
    return index < mResources.size() ? static_cast<cIYXPersistResource2*>(mResources[index]) : nullptr;
}

int32_t cYXPersistSurveyorWriter::GetResourceIndex(cIYXPersistResource2* resource)
{
    const auto found = mResourceIndexes.find(resource);
    return found == mResourceIndexes.end() ? -1 : found->second;
}

void cYXPersistSurveyorWriter::AddObject(cIYXPersistSerializableReferent* referent)
{
    if (!referent || mObjectIndexes.count(referent)) {
        return;
    }
    mObjectIndexes[referent] = static_cast<int32_t>(mObjects.size());
    mObjects.emplace_back(referent);
}

void cYXPersistSurveyorWriter::AddResource(cIYXPersistResource2* resource)
{
    if (!resource || mResourceIndexes.count(resource)) {
        return;
    }
    mResourceIndexes[resource] = static_cast<int32_t>(mResources.size());
    mResources.emplace_back(resource);
}
