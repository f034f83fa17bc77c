// The data tables' binary reader over any bytes: counts read from the data
// never size anything, map nesting stays bounded, and tables that read
// completely write back to bytes that read to the same tables.

#include "QVCommon/QVCommon/QVDataTables.h"

#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstring>
#include <vector>

using nFuzz::Require;

namespace {

class cTablesInBytes : public cJBIStream {
public:
    cTablesInBytes(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    bool Skip(uint32_t count) override
    {
        if (mSize - mPosition < count) {
            mError = true;
            return false;
        }
        mPosition += count;
        return true;
    }
    bool GetVoid(void* buffer, uint32_t size) override
    {
        if (mError || mSize - mPosition < size) {
            mError = true;
            return false;
        }
        std::memcpy(buffer, mData + mPosition, size);
        mPosition += size;
        return true;
    }
    bool HasError() const override { return mError; }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mPosition = 0;
    bool mError = false;
};

class cTablesOutBytes : public cJBOStream {
public:
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    bool Flush() override { return true; }
    bool SetVoid(const void* buffer, uint32_t size) override
    {
        const uint8_t* const bytes = static_cast<const uint8_t*>(buffer);
        mBytes.insert(mBytes.end(), bytes, bytes + size);
        return true;
    }
    bool HasError() const override { return false; }

    std::vector<uint8_t> mBytes;
};

bool SameTables(cQVDataTables& left, cQVDataTables& right)
{
    std::vector<uint32_t> ids;
    left.GetTableIds(ids);
    std::vector<uint32_t> otherIds;
    right.GetTableIds(otherIds);
    if (ids.size() != otherIds.size()) {
        return false;
    }
    for (const uint32_t id : ids) {
        const tQVDataCellMap* const cells = left.GetTableCellMap(id);
        const tQVDataCellMap* const otherCells = right.GetTableCellMap(id);
        if (!otherCells || !(*cells == *otherCells)) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cQVDataTables tables;
    cTablesInBytes input(data, size);
    if (!tables.Read(input)) {
        return 0;
    }
    cTablesOutBytes output;
    Require(tables.Write(output), "tables that were read can be written");
    cQVDataTables again;
    cTablesInBytes reread(output.mBytes.data(), output.mBytes.size());
    Require(again.Read(reread), "written tables read back");
    Require(SameTables(tables, again), "written tables read back the same");
    return 0;
}
