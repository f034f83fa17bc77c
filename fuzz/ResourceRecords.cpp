// The resource record readers that take counts from their bytes, each over
// a record holding any bytes (the first input byte chooses the reader):
// - token records, in the form the record's first word names;
// - serialised-object containers, with a root and objects that read a type
//   record, values, references and owned objects;
// - index cache records, which also re-encode to the bytes they decode from;
// - serializable streams loaded from a record, which save the same bytes;
// - string resources, in every string form a serial record reads, which
//   read back the same text from what their factory writes.
// Counts beyond what the bytes hold must be refused before anything is
// allocated for them.

#include "YXFrame/Dranny/Base/JBStringResource.h"
#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXDirector.h"
#include "YXFrame/Persist/PackageFormat.h"
#include "YXFrame/Persist/YXPersistMemoryRecord.h"
#include "YXFrame/Persist/YXPersistSerialRecord.h"
#include "YXFrame/Persist/YXPersistStream.h"
#include "YXFrame/Persist/YXSerializableStream.h"
#include "YXFrame/Persist/YXTokenRecord.h"

#include "fuzz/FuzzInputs.h"
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using nFuzz::Require;
using nFuzz::tBytes;

namespace {

const cYXPersistResourceKey kRecordKey(0x5EED0004, 0, 1);
// References and values an object reads at most, so a count in the data
// cannot make a run slow.
constexpr uint32_t kLargestCount = 16;

cJBAutoRefCount<cRAMShadowRecord> MakeRecord(const tBytes& bytes)
{
    cJBAutoRefCount<cRAMShadowRecord> record(new cRAMShadowRecord(kRecordKey));
    record->Bytes() = bytes;
    return record;
}

// ---- Serialised objects --------------------------------------------------------------------

// What every object of a container reads: its type record, a value, a
// counted run of references, a string, an array and an owned object.
void ReadBody(cIYXPersistReader& reader, std::vector<cJBAutoRefCount<cIYXUnknown>>& held)
{
    reader.GetTypeRecord();
    reader.GetUint32();
    const uint32_t count = reader.GetUint32();
    for (uint32_t index = 0; index < count && index < kLargestCount; ++index) {
        void* out = nullptr;
        reader.GetReferent(kIID_cIYXPersistSerializableReferent, &out);
        if (out) {
            held.emplace_back(static_cast<cIYXPersistSerializableReferent*>(out));
            static_cast<cIYXPersistSerializableReferent*>(out)->Release();
        }
    }
    cJBString text;
    reader.GetYXString(text);
    float values[kLargestCount] = {};
    reader.GetFloat32s(values, reader.GetUint8() % kLargestCount);
    void* owned = nullptr;
    reader.GetObject(kIID_cIYXPersistSerializable2, &owned);
    if (owned) {
        held.emplace_back(static_cast<cIYXPersistSerializable2*>(owned));
        static_cast<cIYXPersistSerializable2*>(owned)->Release();
    }
}

class cObject;

// Every object alive, so the references among them can be let go of once a
// container has been read: objects may refer to each other in circles.
std::vector<cObject*>& LiveObjects()
{
    static std::vector<cObject*> objects;
    return objects;
}

class cObject : public cIYXPersistSerializableReferent {
public:
    cObject() { LiveObjects().push_back(this); }
    virtual ~cObject() { LiveObjects().erase(std::find(LiveObjects().begin(), LiveObjects().end(), this)); }

    bool QueryInterface(uint32_t iid, void** out) override
    {
        if (iid != kIID_cIYXUnknown && iid != kIID_cIYXPersistSerializable2 &&
            iid != kIID_cIYXPersistSerializableReferent) {
            *out = nullptr;
            return false;
        }
        *out = static_cast<cIYXPersistSerializableReferent*>(this);
        AddRef();
        return true;
    }
    uint32_t AddRef() override { return ++mCount; }
    uint32_t Release() override
    {
        if (mCount <= 1) {
            delete this;
            return 0;
        }
        return --mCount;
    }

    void ReadFrom(cIYXPersistReader& reader) override { ReadBody(reader, mHeld); }
    cYXPersistTypeInfo TypeInfo() override { return cYXPersistTypeInfo("cObject", nFuzz::kContainerObjectType, 1); }
    void WriteTo(cIYXPersistWriter&) override {}
    cIYXPersistResource2* Resource() override { return nullptr; }

    std::vector<cJBAutoRefCount<cIYXUnknown>> mHeld;

private:
    uint32_t mCount = 0;
};

class cRoot : public cYXPersistResource, public cIYXPersistResource2 {
public:
    cRoot() { SetKey(cYXPersistResourceKey(nFuzz::kContainerRootType, 1, 1)); }

    bool QueryInterface(uint32_t iid, void** out) override
    {
        if (iid == kIID_cIYXPersistSerializable2 || iid == kIID_cIYXPersistSerializableReferent ||
            iid == kIID_cIYXPersistResource2) {
            *out = static_cast<cIYXPersistResource2*>(this);
            AddRef();
            return true;
        }
        return cYXPersistResource::QueryInterface(iid, out);
    }
    uint32_t AddRef() override { return cYXPersistResource::AddRef(); }
    uint32_t Release() override { return cYXPersistResource::Release(); }

    void ReadFrom(cIYXPersistReader& reader) override { ReadBody(reader, mHeld); }
    cYXPersistTypeInfo TypeInfo() override { return cYXPersistTypeInfo("cRoot", nFuzz::kContainerRootType, 1); }
    void WriteTo(cIYXPersistWriter&) override {}
    cIYXPersistResource2* Resource() override { return this; }
    cIYXPersistResource* PersistResource() override { return this; }
    bool SaveIfModified() override { return true; }

    std::vector<cJBAutoRefCount<cIYXUnknown>> mHeld;
};

// Breaks every circle among the objects and the root, then lets them go.
void LetGoOfObjects(cRoot& root)
{
    std::vector<cJBAutoRefCount<cObject>> alive(LiveObjects().begin(), LiveObjects().end());
    for (cObject* const object : alive) {
        object->mHeld.clear();
    }
    root.mHeld.clear();
}

cIYXUnknown* MakeObject()
{
    return static_cast<cIYXPersistSerializableReferent*>(new cObject());
}

class cObjectDirector : public cJBCOMDllDirector {
public:
    cObjectDirector() { AddCls(nFuzz::kContainerObjectType, MakeObject); }
    uint32_t GetDirectorID() override { return 0x5EED0007; }
};

// The container's objects are made through the class registry.
void SetUpRegistry()
{
    static cObjectDirector director;
    static cYXCOM* const registry = [] {
        cYXCOM* const made = new cYXCOM();
        made->AddRef();
        YXRootCOMDirector()->AddDirector(&director);
        Require(static_cast<cIYXCOM&>(*made).Init(), "the class registry starts");
        return made;
    }();
    (void)registry;
}

void ReadContainer(const tBytes& bytes)
{
    SetUpRegistry();
    cJBAutoRefCount<cRAMShadowRecord> record = MakeRecord(bytes);
    cRAMShadowRecord* const stream = record;
    cJBAutoRefCount<cRoot> root(new cRoot());
    cJBAutoRefCount<cYXPersistBinaryReader> reader(new cYXPersistBinaryReader());
    reader->Read(root, stream, nullptr);
    LetGoOfObjects(*root);
}

// ---- The other records ---------------------------------------------------------------------

void ReadTokens(const tBytes& bytes)
{
    cJBAutoRefCount<cRAMShadowRecord> record = MakeRecord(bytes);
    cJBAutoRefCount<cWQTokenRecord> tokens(new cWQTokenRecord());
    if (tokens->OpenForRead(record)) {
        tokens->GetTokenCount();
    }
}

void DecodeIndexCache(const tBytes& bytes)
{
    cYXDBPFIndexCacheRecord cache;
    if (!cache.Decode(bytes.data(), uint32_t(bytes.size()))) {
        return;
    }
    cache.IsTrusted(cache.mSignature, 0x10000);
    tBytes encoded;
    cache.Encode(encoded);
    cYXDBPFIndexCacheRecord again;
    Require(again.Decode(encoded.data(), uint32_t(encoded.size())), "an encoded index cache record decodes");
    tBytes reencoded;
    again.Encode(reencoded);
    Require(reencoded == encoded, "an index cache record encodes the same after a trip");
}

void LoadStream(const tBytes& bytes)
{
    cJBAutoRefCount<cRAMShadowRecord> record = MakeRecord(bytes);
    cJBAutoRefCount<cJBSerializableStream> stream(new cJBSerializableStream());
    if (!stream->LoadFrom(*record)) {
        return;
    }
    cJBAutoRefCount<cRAMWriteRecord> saved(new cRAMWriteRecord(kRecordKey));
    Require(stream->SaveTo(*saved), "a loaded stream saves");
    const tBytes& written = saved->Bytes();
    Require(written.size() <= bytes.size() && std::equal(written.begin(), written.end(), bytes.begin()),
            "a loaded stream saves the bytes it was loaded from");
}

cJBString ReadString(cJBStringResourceFactory& factory, cYXPersistDBSerialRecord& record, bool& read)
{
    cJBAutoRefCount<cJBStringResource> text(new cJBStringResource());
    read = factory.ReadFromRecord(text, &record);
    return cJBString(*text);
}

void ReadStringResource(const tBytes& bytes)
{
    cJBAutoRefCount<cJBStringResourceFactory> factory(new cJBStringResourceFactory());
    cJBAutoRefCount<cRAMShadowRecord> record = MakeRecord(bytes);
    bool read = false;
    const cJBString text = ReadString(*factory, *record, read);
    // A text holding a zero byte may come back another way (an 8-bit text
    // whose second byte is zero reads as UTF-16), and one longer than a count
    // may state does not come back at all: neither is checked.
    const std::string bytesRead(text.Data(), text.Strlen());
    if (!read || bytesRead.find('\0') != std::string::npos || text.Strlen() > kYXRecordMaxStringCharacters) {
        return;
    }
    cJBAutoRefCount<cJBStringResource> resource(new cJBStringResource());
    static_cast<cJBString&>(*resource) = text;
    cJBAutoRefCount<cRAMWriteRecord> written(new cRAMWriteRecord(kRecordKey));
    Require(factory->WriteToRecord(resource, written), "a string that was read can be written");
    const cJBAutoRefCount<cRAMShadowRecord> again = MakeRecord(written->Bytes());
    const cJBString readBack = ReadString(*factory, *again, read);
    Require(read && readBack.IsEqual(text, true), "a string written reads back the same");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::cInputReader input(data, size);
    const uint8_t choice = input.TakeByte();
    const tBytes bytes = input.TakeRest();
    switch (choice % nFuzz::kRecordReaders) {
    case nFuzz::kTokenRecord:
        ReadTokens(bytes);
        break;
    case nFuzz::kSerialisedObjects:
        ReadContainer(bytes);
        break;
    case nFuzz::kIndexCacheRecord:
        DecodeIndexCache(bytes);
        break;
    case nFuzz::kSerializableStream:
        LoadStream(bytes);
        break;
    case nFuzz::kStringResource:
        ReadStringResource(bytes);
        break;
    }
    return 0;
}
