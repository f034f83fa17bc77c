#pragma once

// One entry of an inventory: an object definition named by its GUID with a
// few small values and an ordered list of 16-bit properties. In a counted
// list a token stands for a number of objects of one GUID (property 0 the
// count, property 1 the category); in a singular list it is one item whose
// properties the behaviour language, the memories, the shopping carts and
// the person and family records give their own meanings. Flag value 4 marks
// a token for deletion.
//
// The token stores no version of its own: Read takes it from the stream's
// user data, a variant the enclosing record sets.

#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"

#include <cstdint>
#include <vector>

constexpr uint32_t kCLSID_cQVInventoryToken = 0x4aba86f3;
constexpr uint32_t kIID_cIQVInventoryToken = 0x4aba86dd;
// The token flag the inventory acts on.
constexpr int16_t kQVInventoryTokenMarkedForDelete = 4;

typedef std::vector<int16_t> tQVTokenProperties;

class cIQVInventoryToken : public cIYXSerializable {
public:
    typedef tQVTokenProperties::iterator tPosition;

    virtual uint32_t GetGUID() = 0;
    virtual void SetGUID(uint32_t guid) = 0;
    virtual int16_t GetFlags() = 0;
    virtual void SetFlags(int16_t flags) = 0;
    // True when flags AND mask is not 0.
    virtual bool TestFlags(int16_t mask) = 0;
    // Answers the new flags.
    virtual uint16_t SetFlagBits(int16_t mask) = 0;
    virtual void ClearFlagBits(int16_t mask) = 0;
    virtual int16_t GetAuxValue() = 0;
    virtual void SetAuxValue(int16_t value) = 0;
    virtual uint16_t GetCategory() = 0;
    virtual void SetCategory(uint16_t category) = 0;
    virtual void ClearProperties() = 0;
    virtual int16_t GetPropertyCount() = 0;
    // False, out untouched, on an empty list; else takes the last property.
    virtual bool PopProperty(int16_t& out) = 0;
    virtual void PushProperty(int16_t value) = 0;
    // 0 for an index outside the list.
    virtual int16_t GetProperty(int16_t index) = 0;
    // A negative index fails; an index past the end grows the list with 0s.
    virtual bool SetProperty(int16_t index, int16_t value) = 0;
    // Removes the property at a valid index; always answers false.
    virtual bool RemoveProperty(int16_t index) = 0;
    // The end position for an index outside the list.
    virtual tPosition PropertyAt(int16_t index) = 0;
    virtual tPosition PropertiesBegin() = 0;
    virtual tPosition PropertiesEnd() = 0;
    virtual uint32_t GetDataID() = 0;
    virtual void SetDataID(uint32_t id) = 0;
    // GUID, flags, category, the properties and the data id of the other
    // token; the aux value stays this token's own.
    virtual cIQVInventoryToken* CopyFrom(cIQVInventoryToken* other) = 0;

protected:
    ~cIQVInventoryToken() = default;
};

JB_INTERFACE_ID(cIQVInventoryToken);

// The stream versions from which a token carries each optional field.
constexpr uint32_t kQVTokenVersionDataID = 180;
constexpr uint32_t kQVTokenVersionAuxValue = 194;
constexpr uint32_t kQVTokenVersionCategory = 203;

class cQVInventoryToken
    : public cJBUnknownT<cJBCountPlain,
                         cJBFace<cIQVInventoryToken, kIID_cIYXUnknown, kIID_cIQVInventoryToken, kIID_cIYXSerializable>> {
public:
    cQVInventoryToken();
    ~cQVInventoryToken() override;

    // Every field, whatever version the stream carries.
    bool Write(cIYXOStream& stream) override;
    // The fields of the stream's version; the others keep their values. A
    // property count outside 0..32767 or longer than the stream fails.
    bool Read(cIYXIStream& stream) override;
    uint32_t GetClassID() override;

    uint32_t GetGUID() override;
    void SetGUID(uint32_t guid) override;
    int16_t GetFlags() override;
    void SetFlags(int16_t flags) override;
    bool TestFlags(int16_t mask) override;
    uint16_t SetFlagBits(int16_t mask) override;
    void ClearFlagBits(int16_t mask) override;
    int16_t GetAuxValue() override;
    void SetAuxValue(int16_t value) override;
    uint16_t GetCategory() override;
    void SetCategory(uint16_t category) override;
    void ClearProperties() override;
    int16_t GetPropertyCount() override;
    bool PopProperty(int16_t& out) override;
    void PushProperty(int16_t value) override;
    int16_t GetProperty(int16_t index) override;
    bool SetProperty(int16_t index, int16_t value) override;
    bool RemoveProperty(int16_t index) override;
    tPosition PropertyAt(int16_t index) override;
    tPosition PropertiesBegin() override;
    tPosition PropertiesEnd() override;
    uint32_t GetDataID() override;
    void SetDataID(uint32_t id) override;
    cIQVInventoryToken* CopyFrom(cIQVInventoryToken* other) override;

private:
    bool IsValidIndex(int16_t index) const;

    uint32_t mGUID = 0;
    int16_t mFlags = 0;
    int16_t mAuxValue = 0;
    tQVTokenProperties mProperties;
    uint16_t mCategory = 0;
    uint32_t mDataID = 0;
};

// The version a nested reader takes from the stream's user data: the low 32
// bits of the variant the enclosing record set, 0 when there is none.
uint32_t QVStreamVersion(const cIYXIStream& stream);
