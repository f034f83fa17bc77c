// The world's records from any bytes: the grid stores of every element
// type, the two-dimensional grid, the pattern name table, the location
// index and the world database's header, chosen by the first byte. A
// record that reads is written, and what it writes reads back and writes
// the same bytes again. A failed read leaves the object as it was, and
// counts beyond what the bytes hold must fail before anything is allocated
// for them.

#include "QV/QVWorld/WorldArrays.h"
#include "QV/QVWorld/WorldDB.h"
#include "QV/QVWorld/WorldStringMap.h"
#include "QV/QVWorld/WorldVertexLayer.h"

#include "fuzz/FuzzInputs.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstring>

using nFuzz::Require;
using nFuzz::tBytes;
using namespace nQVWorld;

namespace {

class cOutBytes : public cJBOStream {
public:
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    bool Flush() override { return true; }
    bool SetVoid(const void* buffer, uint32_t size) override
    {
        const auto* const bytes = static_cast<const uint8_t*>(buffer);
        mBytes.insert(mBytes.end(), bytes, bytes + size);
        return true;
    }
    bool HasError() const override { return false; }

    tBytes mBytes;
};

class cInBytes : public cJBIStream {
public:
    explicit cInBytes(const tBytes& bytes) : mBytes(bytes) {}

    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    bool Skip(uint32_t count) override
    {
        if (mFailed || mBytes.size() - mPosition < count) {
            mFailed = true;
            return false;
        }
        mPosition += count;
        return true;
    }
    bool GetVoid(void* buffer, uint32_t size) override
    {
        if (mFailed || mBytes.size() - mPosition < size) {
            mFailed = true;
            return false;
        }
        if (size > 0) {
            std::memcpy(buffer, mBytes.data() + mPosition, size);
        }
        mPosition += size;
        return true;
    }
    bool HasError() const override { return mFailed; }

private:
    const tBytes& mBytes;
    size_t mPosition = 0;
    bool mFailed = false;
};

tBytes Written(cIYXSerializable& object)
{
    cOutBytes stream;
    Require(object.Write(stream), "a record that read writes");
    return stream.mBytes;
}

// Reads the bytes into a fresh object; when that works, what it writes
// must read into another fresh object and write the same bytes. A failed
// read must leave the object writing what it wrote before.
template <class Make>
void CheckRecord(const tBytes& bytes, Make make)
{
    const cJBAutoRefCount<cIYXSerializable> object(make());
    const tBytes before = Written(*object);
    cInBytes stream(bytes);
    if (!object->Read(stream)) {
        Require(Written(*object) == before, "a failed read leaves the object as it was");
        return;
    }
    const tBytes first = Written(*object);
    const cJBAutoRefCount<cIYXSerializable> again(make());
    cInBytes second(first);
    Require(again->Read(second), "what a record writes reads back");
    Require(Written(*again) == first, "a record read back writes the same bytes");
}

cQVStringPool& Pool()
{
    static cQVStringPool* const pool = [] {
        auto* const made = new cQVStringPool();
        made->AddRef();
        return made;
    }();
    return *pool;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::cInputReader input(data, size);
    const uint8_t choice = input.TakeByte() % nFuzz::kWorldRecordReaders;
    const tBytes bytes = input.TakeRest();
    switch (choice) {
    case nFuzz::kWorldBytes:
        CheckRecord(bytes, [] { return new c3DArray<uint8_t>(0); });
        break;
    case nFuzz::kWorldFloats:
        CheckRecord(bytes, [] { return new c3DArray<float>(0.0f); });
        break;
    case nFuzz::kWorldIdLists:
        CheckRecord(bytes, [] { return new c3DArray<std::vector<int32_t>>(); });
        break;
    case nFuzz::kWorldFloorPatterns:
        CheckRecord(bytes, [] { return new c3DArray<cWorldDB::cFloorPatternStorageTile>(); });
        break;
    case nFuzz::kWorldMarkers:
        CheckRecord(bytes, [] { return new c3DArray<cWorldDB::cDeckFoundationMarkerTile>(); });
        break;
    case nFuzz::kWorldAwnings:
        CheckRecord(bytes, [] { return new c3DArray<cAwningTile>(); });
        break;
    case nFuzz::kWorldGrid:
        CheckRecord(bytes, [] { return new c2DArray<uint8_t>(); });
        break;
    case nFuzz::kWorldNameTable: {
        CheckRecord(bytes, [] {
            auto* const names = new cStringMap<unsigned short>(&Pool(), true);
            names->AddRef("seed");
            return names;
        });
        break;
    }
    case nFuzz::kWorldLocationIndex:
        CheckRecord(bytes, [] { return new cVertexLayer(); });
        break;
    default:
        CheckRecord(bytes, [] { return static_cast<cIWorldDB*>(new cWorldDB()); });
        break;
    }
    return 0;
}
