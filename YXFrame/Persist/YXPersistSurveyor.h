#pragma once

// The first pass of writing a serialised-object container: a persist writer
// whose primitive writes go nowhere. The graph writes itself into it, and it
// notes, in the order it meets them, the objects of the root's own resource
// (the object table, the root first) and the other resources the graph
// refers to (the dependent-resource table).

#include "YXFrame/Persist/YXPersistStream.h"

#include <cstdint>
#include <map>
#include <vector>

constexpr uint32_t kIID_cIYXPersistSurveyorWriter = 0x9b194c66;
constexpr uint32_t kCLSID_cYXPersistSurveyorWriter = 0xbb194c78;

class cIYXPersistSurveyorWriter : public cIYXPersistWriter {
public:
    // Drops the root and both tables; the kept stream stays.
    virtual void Reset() = 0;
    virtual cIYXPersistResource2* GetRoot() = 0;
    virtual uint32_t GetObjectCount() = 0;
    // Null past the end; no reference is added.
    virtual cIYXPersistSerializableReferent* GetObjectAt(uint32_t index) = 0;
    // The index, or -1 when the referent was never met.
    virtual int32_t GetObjectIndex(cIYXPersistSerializableReferent* referent) = 0;
    virtual uint32_t GetResourceCount() = 0;
    virtual cIYXPersistResource2* GetResourceAt(uint32_t index) = 0;
    virtual int32_t GetResourceIndex(cIYXPersistResource2* resource) = 0;

protected:
    ~cIYXPersistSurveyorWriter() = default;
};

class cYXPersistSurveyorWriter
    : public cJBUnknownT<cJBCountPlain, cJBFace<cIYXPersistSurveyorWriter, kIID_cIYXUnknown, kIID_cIYXPersistWriter,
                                                kIID_cIYXPersistSurveyorWriter>> {
public:
    cYXPersistSurveyorWriter();
    cYXPersistSurveyorWriter(const cYXPersistSurveyorWriter&) = delete;
    cYXPersistSurveyorWriter& operator=(const cYXPersistSurveyorWriter&) = delete;
    virtual ~cYXPersistSurveyorWriter();

    // The survey: the root is entry 0, then every object of the table writes
    // itself in turn while the table grows (breadth first). The stream is
    // kept afterwards; the context is not used.
    void Write(cIYXPersistResource2* root, cIYXOStream* stream, cIYXUnknown* context) override;
    void SetBool(bool value) override;
    void SetSint8(int8_t value) override;
    void SetUint8(uint8_t value) override;
    void SetSint16(int16_t value) override;
    void SetUint16(uint16_t value) override;
    void SetSint32(int32_t value) override;
    void SetUint32(uint32_t value) override;
    void SetFloat32(float value) override;
    void SetFloat64(double value) override;
    void SetBools(const bool* values, uint32_t count) override;
    void SetSint8s(const int8_t* values, uint32_t count) override;
    void SetUint8s(const uint8_t* values, uint32_t count) override;
    void SetSint16s(const int16_t* values, uint32_t count) override;
    void SetUint16s(const uint16_t* values, uint32_t count) override;
    void SetSint32s(const int32_t* values, uint32_t count) override;
    void SetUint32s(const uint32_t* values, uint32_t count) override;
    void SetFloat32s(const float* values, uint32_t count) override;
    void SetFloat64s(const double* values, uint32_t count) override;
    void SetVoid(const void* data, uint32_t size) override;
    void SetYXString(const cIYXString& text) override;
    void SetString(const char* text) override;
    // The owned object writes itself here so that its references are met;
    // it enters no table.
    void SetObject(cIYXPersistSerializable2* object) override;
    // A referent of the root's resource enters the object table, any other
    // its resource the dependent-resource table. A referent that belongs to
    // no resource cannot be stored and enters neither.
    void SetReferent(cIYXPersistSerializableReferent* referent) override;
    void SetUnknownReferent(cIYXUnknown* object) override;
    void SetTypeRecord(const cYXPersistTypeInfo& info) override;
    // The kept stream; before a survey has finished, a shared stream that
    // swallows everything.
    cIYXOStream* GetStream() override;
    uint32_t GetNamespaceGroup() override;

    void Reset() override;
    cIYXPersistResource2* GetRoot() override;
    uint32_t GetObjectCount() override;
    cIYXPersistSerializableReferent* GetObjectAt(uint32_t index) override;
    int32_t GetObjectIndex(cIYXPersistSerializableReferent* referent) override;
    uint32_t GetResourceCount() override;
    cIYXPersistResource2* GetResourceAt(uint32_t index) override;
    int32_t GetResourceIndex(cIYXPersistResource2* resource) override;

    // Append with a new reference unless already recorded.
    void AddObject(cIYXPersistSerializableReferent* referent);
    void AddResource(cIYXPersistResource2* resource);

private:
    cJBAutoRefCount<cIYXOStream> mStream;
    cJBAutoRefCount<cIYXPersistResource2> mRoot;
    std::vector<cJBAutoRefCount<cIYXPersistSerializableReferent>> mObjects;
    std::map<cIYXPersistSerializableReferent*, int32_t> mObjectIndexes;
    std::vector<cJBAutoRefCount<cIYXPersistResource2>> mResources;
    std::map<cIYXPersistResource2*, int32_t> mResourceIndexes;
};
