#pragma once

// What the property-set and XML tests share: byte streams over memory, an
// in-memory database record, a value type no stored form knows, and a fixture
// that makes the XML parser and writer classes reachable through the class
// registry.

#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Dranny/Base/YXPersistDBRecord.h"
#include "YXFrame/Dranny/PropertySets/YXTypedValue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace nPropertySetTest {

typedef std::vector<uint8_t> tBytes;

// Test objects live on the stack or in fixtures: their counts never delete.

// Collects what is written; with a limit, writes past it fail.
class cMemoryOStream : public cJBOStream {
public:
    cMemoryOStream() = default;
    explicit cMemoryOStream(size_t limit) : mLimit(limit) {}

    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    bool Flush() override { return true; }
    bool SetVoid(const void* buffer, uint32_t size) override;
    bool HasError() const override { return mError; }

    tBytes mBytes;

private:
    size_t mLimit = SIZE_MAX;
    bool mError = false;
};

// Yields the given bytes, then fails.
class cMemoryIStream : public cJBIStream {
public:
    explicit cMemoryIStream(tBytes bytes) : mBytes(std::move(bytes)) {}
    explicit cMemoryIStream(const std::string& text) : mBytes(text.begin(), text.end()) {}

    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    bool Skip(uint32_t count) override;
    bool GetVoid(void* buffer, uint32_t size) override;
    bool HasError() const override { return mError; }

    // Bytes that were handed out so far.
    size_t mPosition = 0;

private:
    tBytes mBytes;
    bool mError = false;
};

// A database record over memory that is its own input and output stream.
class cMemoryRecord : public cJBIStream, public cJBOStream, public cIYXPersistDBRecord {
public:
    cMemoryRecord() = default;
    explicit cMemoryRecord(tBytes bytes) : mBytes(std::move(bytes)) {}
    explicit cMemoryRecord(const std::string& text) : mBytes(text.begin(), text.end()) {}

    bool QueryInterface(uint32_t iid, void** out) override;
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }

    bool Skip(uint32_t count) override;
    bool GetVoid(void* buffer, uint32_t size) override;
    bool Flush() override { return true; }
    bool SetVoid(const void* buffer, uint32_t size) override;
    bool HasError() const override { return false; }

    const cYXPersistResourceKey& GetKey() override { return mKey; }
    void SetKey(const cYXPersistResourceKey& key) override { mKey = key; }
    uint8_t GetOpenMode() override { return 3; }
    bool Close() override { return true; }
    bool Abort() override { return true; }
    bool ReadBytes(void* buffer, uint32_t size) override { return GetVoid(buffer, size); }
    bool WriteBytes(const void* buffer, uint32_t size) override { return SetVoid(buffer, size); }
    uint32_t GetSize() override { return static_cast<uint32_t>(mBytes.size()); }
    bool SetSize(uint32_t size) override;
    uint32_t GetPosition() override { return static_cast<uint32_t>(mPosition); }
    bool SeekAbsolute(uint32_t position) override;
    bool SeekRelative(int32_t delta) override;
    bool GetDBSegment(uint32_t, void**) override { return false; }
    void SetDBSegment(cIYXPersistDBSegment*) override {}
    bool TestStateFlags(uint8_t) override { return false; }
    void SetStateFlags(uint8_t, bool) override {}

    cIYXIStream& In() { return *this; }
    cIYXOStream& Out() { return *this; }

    tBytes mBytes;
    size_t mPosition = 0;
    // A scratch record that only grows refuses SetSize.
    bool mResizable = true;

private:
    cYXPersistResourceKey mKey;
};

// A value of the numerics library's vector holder, a type that neither the
// binary nor the XML form knows.
class AnyVector : public cYXAny<AnyVector> {
public:
    static constexpr uint32_t kTypeID = 0x2BCB870C;
    int32_t Compare(const cIYXAny&) const override { return 0; }
    cIYXAny* Clone() const override { return new AnyVector(*this); }
    const char* GetTypeName() const override { return "AnyVector"; }
    void AssignFrom(const AnyVector&) {}
};

// Little-endian byte builders for expected file images.
void PutU8(tBytes& bytes, uint8_t value);
void PutU16(tBytes& bytes, uint16_t value);
void PutU32(tBytes& bytes, uint32_t value);
void PutText(tBytes& bytes, const std::string& text);
tBytes Bytes(std::initializer_list<uint8_t> values);
std::string Text(const tBytes& bytes);

// Attaches the XML parser and XML writer directors to the root director
// (once per process) and points the root at a registry of this fixture's,
// so that the class registry makes their classes.
class cRegistryFixture : public ::testing::Test {
protected:
    void SetUp() override;
};

} // namespace nPropertySetTest
