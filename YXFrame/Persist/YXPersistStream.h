#pragma once

// Serialised-object containers: graphs of objects that refer to each other
// and to other resources (scene graphs, animations), stored one container
// per resource. A container holds the table of the other resources the
// graph depends on, the type ids of the objects of the graph (the root
// first), then every object's own body.
//
// cYXPersistBinaryWriter writes a container in two passes: a surveyor
// writer first lets the graph write itself into nothing and collects both
// tables, then the tables and the bodies are written for real.
// cYXPersistBinaryReader rebuilds a graph from a container, loading the
// dependent resources through the resource manager.
//
// Primitive encodings: bool as one byte, integers little-endian, floats as
// their little-endian IEEE bytes, strings as a 7-bit variable-length byte
// count and the bytes. Arrays carry no count: the objects' own fields do.
//
// Container layout:
//   0xFFFF0000 + version (written as 0xFFFF0001)
//   N dependent-resource keys: group, instance, instance-high (version 1 and
//     up), type
//   M type ids, entry 0 the root's
//   M bodies
// A first word below 0xFFFF0000 is version 0 and is already N.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/YXPersistDBSerialRecord.h"
#include "YXFrame/Dranny/Base/YXPersistResource.h"

#include <cstdint>
#include <deque>
#include <vector>

constexpr uint32_t kIID_cIYXPersistSerializable2 = 0x5b0aaa74;
constexpr uint32_t kIID_cIYXPersistSerializableReferent = 0xbb11a53e;
constexpr uint32_t kIID_cIYXPersistResource2 = 0x9b11bf70;
constexpr uint32_t kIID_cIYXPersistWriter = 0x1b0aab0e;
constexpr uint32_t kIID_cIYXPersistReader = 0xfb0c4344;
constexpr uint32_t kCLSID_cYXPersistBinaryWriter = 0xbb100367;
constexpr uint32_t kCLSID_cYXPersistBinaryReader = 0x5b101e6b;

// The header word of the containers written, and the mark of a versioned
// header.
constexpr uint32_t kYXPersistContainerHeader = 0xffff0001;
constexpr uint32_t kYXPersistContainerVersionMark = 0xffff0000;
// The scene graph's default resource group: the last place a dependent
// resource is looked for.
constexpr uint32_t kYXPersistDefaultResourceGroup = 0x1c0532fa;
// The namespace group that means "take the root's group for this read".
constexpr uint32_t kYXPersistNamespaceGroupUnset = 0xffffffff;

class cIYXPersistReader;
class cIYXPersistWriter;
class cIYXPersistResource2;
class cIYXPersistSurveyorWriter;

// The type record at the start of each class level of an object's body.
struct cYXPersistTypeInfo {
    cJBString mClassName;
    uint32_t mTypeID = 0;
    uint32_t mVersion = 0;

    cYXPersistTypeInfo() = default;
    cYXPersistTypeInfo(const char* className, uint32_t typeID, uint32_t version)
        : mClassName(className), mTypeID(typeID), mVersion(version)
    {
    }
};

// An object that writes its fields to a persist writer and reads them back.
// Its type id is also the class id under which the class registry makes it.
class cIYXPersistSerializable2 : public cIYXUnknown {
public:
    virtual void ReadFrom(cIYXPersistReader& reader) = 0;
    virtual cYXPersistTypeInfo TypeInfo() = 0;
    virtual void WriteTo(cIYXPersistWriter& writer) = 0;

protected:
    ~cIYXPersistSerializable2() = default;
};

// An object that others may refer to: it belongs to one resource.
class cIYXPersistSerializableReferent : public cIYXPersistSerializable2 {
public:
    // The resource the object belongs to, without a new reference.
    virtual cIYXPersistResource2* Resource() = 0;

protected:
    ~cIYXPersistSerializableReferent() = default;
};

// A referent that is a resource of its own.
class cIYXPersistResource2 : public cIYXPersistSerializableReferent {
public:
    // The resource it is, without a new reference; null when it has none.
    virtual cIYXPersistResource* PersistResource() = 0;
    // Stores the resource through the resource manager when it has unsaved
    // changes.
    virtual bool SaveIfModified() = 0;

protected:
    ~cIYXPersistResource2() = default;
};

// What objects write their fields to. Every Set operation writes through
// GetStream.
class cIYXPersistWriter : public cIYXUnknown {
public:
    // Writes the root's whole container into the stream. The context may
    // answer the segment namespace interface, which maps the keys.
    virtual void Write(cIYXPersistResource2* root, cIYXOStream* stream, cIYXUnknown* context) = 0;
    virtual void SetBool(bool value) = 0;
    virtual void SetSint8(int8_t value) = 0;
    virtual void SetUint8(uint8_t value) = 0;
    virtual void SetSint16(int16_t value) = 0;
    virtual void SetUint16(uint16_t value) = 0;
    virtual void SetSint32(int32_t value) = 0;
    virtual void SetUint32(uint32_t value) = 0;
    virtual void SetFloat32(float value) = 0;
    virtual void SetFloat64(double value) = 0;
    virtual void SetBools(const bool* values, uint32_t count) = 0;
    virtual void SetSint8s(const int8_t* values, uint32_t count) = 0;
    virtual void SetUint8s(const uint8_t* values, uint32_t count) = 0;
    virtual void SetSint16s(const int16_t* values, uint32_t count) = 0;
    virtual void SetUint16s(const uint16_t* values, uint32_t count) = 0;
    virtual void SetSint32s(const int32_t* values, uint32_t count) = 0;
    virtual void SetUint32s(const uint32_t* values, uint32_t count) = 0;
    virtual void SetFloat32s(const float* values, uint32_t count) = 0;
    virtual void SetFloat64s(const double* values, uint32_t count) = 0;
    virtual void SetVoid(const void* data, uint32_t size) = 0;
    virtual void SetYXString(const cIYXString& text) = 0;
    virtual void SetString(const char* text) = 0;
    // An owned object inline: its type id (0 for none), then its body.
    virtual void SetObject(cIYXPersistSerializable2* object) = 0;
    // A reference: a presence byte, then an external flag byte and an index
    // into the dependent-resource table (external) or the object table.
    virtual void SetReferent(cIYXPersistSerializableReferent* referent) = 0;
    virtual void SetUnknownReferent(cIYXUnknown* object) = 0;
    virtual void SetTypeRecord(const cYXPersistTypeInfo& info) = 0;
    virtual cIYXOStream* GetStream() = 0;
    virtual uint32_t GetNamespaceGroup() = 0;

protected:
    ~cIYXPersistWriter() = default;
};

// What objects read their fields from, in the order they were written.
// Values read past the end of the data come back as 0.
class cIYXPersistReader : public cIYXUnknown {
public:
    // False when the container was damaged: its tables did not fit the data,
    // an object's read ran past the end, or an object marked it damaged.
    virtual bool Read(cIYXPersistResource2* root, cIYXIStream* stream, cIYXUnknown* context) = 0;
    virtual bool GetBool() = 0;
    virtual int8_t GetSint8() = 0;
    virtual uint8_t GetUint8() = 0;
    virtual int16_t GetSint16() = 0;
    virtual uint16_t GetUint16() = 0;
    virtual int32_t GetSint32() = 0;
    virtual uint32_t GetUint32() = 0;
    virtual float GetFloat32() = 0;
    virtual double GetFloat64() = 0;
    virtual void GetBools(bool* values, uint32_t count) = 0;
    virtual void GetSint8s(int8_t* values, uint32_t count) = 0;
    virtual void GetUint8s(uint8_t* values, uint32_t count) = 0;
    virtual void GetSint16s(int16_t* values, uint32_t count) = 0;
    virtual void GetUint16s(uint16_t* values, uint32_t count) = 0;
    virtual void GetSint32s(int32_t* values, uint32_t count) = 0;
    virtual void GetUint32s(uint32_t* values, uint32_t count) = 0;
    virtual void GetFloat32s(float* values, uint32_t count) = 0;
    virtual void GetFloat64s(double* values, uint32_t count) = 0;
    virtual void GetYXString(cIYXString& text) = 0;
    virtual void Skip(uint32_t size) = 0;
    // An owned object asked for iid; null for none. An object whose class
    // does not answer iid is released unread and marks the container damaged.
    virtual void GetObject(uint32_t iid, void** out) = 0;
    // A reference asked for iid; null when absent or unresolved.
    virtual void GetReferent(uint32_t iid, void** out) = 0;
    virtual cYXPersistTypeInfo GetTypeRecord() = 0;
    virtual cIYXIStream* GetStream() = 0;
    virtual uint32_t GetNamespaceGroup() = 0;
    // Whether a read of the container being read has run past the end of
    // its data, so an object can stop reading counted entries.
    virtual bool ReadFailed() = 0;
    // Called by an object whose record holds something it cannot accept; the
    // reading goes on, but the container's Read fails, so the half-read
    // resource is not kept.
    virtual void MarkDamaged() = 0;

protected:
    ~cIYXPersistReader() = default;
};

class cYXPersistBinaryWriter
    : public cJBUnknownT<cJBCountPlain,
                         cJBFace<cIYXPersistWriter, kIID_cIYXUnknown, kIID_cIYXPersistWriter,
                                 kCLSID_cYXPersistBinaryWriter>> {
public:
    cYXPersistBinaryWriter();
    cYXPersistBinaryWriter(const cYXPersistBinaryWriter&) = delete;
    cYXPersistBinaryWriter& operator=(const cYXPersistBinaryWriter&) = delete;
    virtual ~cYXPersistBinaryWriter();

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
    void SetObject(cIYXPersistSerializable2* object) override;
    void SetReferent(cIYXPersistSerializableReferent* referent) override;
    void SetUnknownReferent(cIYXUnknown* object) override;
    void SetTypeRecord(const cYXPersistTypeInfo& info) override;
    cIYXOStream* GetStream() override;
    uint32_t GetNamespaceGroup() override;

private:
    void WriteCountedBytes(const char* bytes, uint32_t count);

    // One surveyor per container being written; the top one is current.
    std::vector<cJBAutoRefCount<cIYXPersistSurveyorWriter>> mLevels;
    uint32_t mNamespaceGroup = 0;
};

class cYXPersistBinaryReader
    : public cJBUnknownT<cJBCountPlain,
                         cJBFace<cIYXPersistReader, kIID_cIYXUnknown, kIID_cIYXPersistReader,
                                 kCLSID_cYXPersistBinaryReader>> {
public:
    // One container being read.
    struct cResourceInfo {
        std::vector<cJBAutoRefCount<cIYXPersistResource2>> mResources;
        std::vector<cJBAutoRefCount<cIYXPersistSerializableReferent>> mObjects;
        cJBAutoRefCount<cIYXIStream> mStream;
        cJBAutoRefCount<cIYXPersistDBSerialRecord> mSerialRecord;
    };

    cYXPersistBinaryReader();
    cYXPersistBinaryReader(const cYXPersistBinaryReader&) = delete;
    cYXPersistBinaryReader& operator=(const cYXPersistBinaryReader&) = delete;
    virtual ~cYXPersistBinaryReader();

    bool Read(cIYXPersistResource2* root, cIYXIStream* stream, cIYXUnknown* context) override;
    bool GetBool() override;
    int8_t GetSint8() override;
    uint8_t GetUint8() override;
    int16_t GetSint16() override;
    uint16_t GetUint16() override;
    int32_t GetSint32() override;
    uint32_t GetUint32() override;
    float GetFloat32() override;
    double GetFloat64() override;
    void GetBools(bool* values, uint32_t count) override;
    void GetSint8s(int8_t* values, uint32_t count) override;
    void GetUint8s(uint8_t* values, uint32_t count) override;
    void GetSint16s(int16_t* values, uint32_t count) override;
    void GetUint16s(uint16_t* values, uint32_t count) override;
    void GetSint32s(int32_t* values, uint32_t count) override;
    void GetUint32s(uint32_t* values, uint32_t count) override;
    void GetFloat32s(float* values, uint32_t count) override;
    void GetFloat64s(double* values, uint32_t count) override;
    void GetYXString(cIYXString& text) override;
    void Skip(uint32_t size) override;
    void GetObject(uint32_t iid, void** out) override;
    void GetReferent(uint32_t iid, void** out) override;
    cYXPersistTypeInfo GetTypeRecord() override;
    cIYXIStream* GetStream() override;
    uint32_t GetNamespaceGroup() override;
    bool ReadFailed() override;
    void MarkDamaged() override;

private:
    // Reads the dependent-resource table and the object table of the top
    // level; false when the container is damaged (its counts promise more
    // than the data holds, or the data ends inside the tables).
    bool ReadTables(cIYXPersistResource2* root, cIYXUnknown* context);
    // The dependent resource of a stored key, tried under the namespace
    // group, as it stands and under the default group; null when none.
    cIYXPersistResource2* FindDependentResource(const cYXPersistResourceKey& key, bool hasContext);
    // Bytes left in the current stream when the stream can tell; false when
    // it cannot.
    bool BytesLeft(uint32_t& out);
    void MakeTopCurrent();

    // A deque: nested reads push levels while outer ones are in use.
    std::deque<cResourceInfo> mLevels;
    cIYXIStream* mStream = nullptr;
    cIYXPersistDBSerialRecord* mSerialRecord = nullptr;
    uint32_t mNamespaceGroup = 0;
    // Set by a read that ran out of data, and by MarkDamaged, for the
    // container being read; a nested Read keeps its own and gives the outer
    // ones back.
    bool mReadFailed = false;
    bool mDamaged = false;
};
