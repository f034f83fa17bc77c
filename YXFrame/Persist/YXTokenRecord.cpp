#include "YXFrame/Persist/YXTokenRecord.h"

#include "YXFrame/Dranny/Base/YXPersistDBRecord.h"
#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Persist/YXSerialFieldTypes.h"
#include "YXFrame/Persist/YXTokenSerialRecordIO.h"

#include <type_traits>
#include <vector>

namespace {

// The element operations of the serialisers, chosen by element type.
#define YX_TOKEN_ELEMENT_TYPED(name, type)                                                             \
    bool ReadElement(cWQTokenSerialRecordIO& io, type* value) { return io.Read##name(value); }         \
    bool WriteElement(cWQTokenSerialRecordIO& io, const type* value) { return io.Write##name(value); }

YX_SERIAL_NUMERIC_FIELDS(YX_TOKEN_ELEMENT_TYPED)
#undef YX_TOKEN_ELEMENT_TYPED

bool ReadElement(cWQTokenSerialRecordIO& io, cJBString* value) { return io.ReadString(value); }
bool ReadElement(cWQTokenSerialRecordIO& io, cYXPersistResourceKey* value) { return io.ReadResKey(value); }
bool WriteElement(cWQTokenSerialRecordIO& io, const cJBString* value) { return io.WriteString(value); }
bool WriteElement(cWQTokenSerialRecordIO& io, const cYXPersistResourceKey* value)
{
    return io.WriteResKey(value);
}

// The accessor kind each element type answers; void for the types that
// answer none (signed 8-bit, signed 16-bit, unsigned 64-bit and double
// tokens are loaded and stored but not reachable through the accessors).
template <class T> struct cAccessorKind { typedef void tKind; };
template <> struct cAccessorKind<uint8_t> { typedef uint8_t tKind; };
template <> struct cAccessorKind<uint16_t> { typedef uint16_t tKind; };
template <> struct cAccessorKind<uint32_t> { typedef uint32_t tKind; };
template <> struct cAccessorKind<int32_t> { typedef int32_t tKind; };
template <> struct cAccessorKind<int64_t> { typedef uint64_t tKind; };
template <> struct cAccessorKind<float> { typedef float tKind; };
template <> struct cAccessorKind<cJBString> { typedef cIYXString tKind; };
template <> struct cAccessorKind<cYXPersistResourceKey> { typedef cYXPersistResourceKey tKind; };

template <class T>
void Assign(T& target, const T& source)
{
    target = source;
}

void Assign(cIYXString& target, const cJBString& source)
{
    target.Copy(source);
}

void Assign(cJBString& target, const cIYXString& source)
{
    target = source;
}

void Assign(uint64_t& target, const int64_t& source)
{
    target = static_cast<uint64_t>(source);
}

void Assign(int64_t& target, const uint64_t& source)
{
    target = static_cast<int64_t>(source);
}

// One field class per element type; the values start zeroed (strings
// empty, keys all zero).
template <class T>
class cWQTokenField : public cWQTokenFieldBase {
public:
    explicit cWQTokenField(const cYXPersistTokenDef& definition) : cWQTokenFieldBase(definition), mValues(mCount) {}

    bool ReadValues(cWQTokenSerialRecordIO& io) override
    {
        for (T& value : mValues) {
            if (!ReadElement(io, &value)) {
                return false;
            }
        }
        return true;
    }

    bool WriteValues(cWQTokenSerialRecordIO& io) override
    {
        for (const T& value : mValues) {
            if (!WriteElement(io, &value)) {
                return false;
            }
        }
        return true;
    }

    bool GetValue(uint8_t& out, uint32_t index) const override { return Get(out, index); }
    bool GetValue(uint16_t& out, uint32_t index) const override { return Get(out, index); }
    bool GetValue(uint32_t& out, uint32_t index) const override { return Get(out, index); }
    bool GetValue(int32_t& out, uint32_t index) const override { return Get(out, index); }
    bool GetValue(uint64_t& out, uint32_t index) const override { return Get(out, index); }
    bool GetValue(float& out, uint32_t index) const override { return Get(out, index); }
    bool GetValue(double& out, uint32_t index) const override { return Get(out, index); }
    bool GetValue(cIYXString& out, uint32_t index) const override { return Get(out, index); }
    bool GetValue(cYXPersistResourceKey& out, uint32_t index) const override { return Get(out, index); }
    bool SetValue(uint8_t value, uint32_t index) override { return Set(value, index); }
    bool SetValue(uint16_t value, uint32_t index) override { return Set(value, index); }
    bool SetValue(uint32_t value, uint32_t index) override { return Set(value, index); }
    bool SetValue(int32_t value, uint32_t index) override { return Set(value, index); }
    bool SetValue(uint64_t value, uint32_t index) override { return Set(value, index); }
    bool SetValue(float value, uint32_t index) override { return Set(value, index); }
    bool SetValue(double value, uint32_t index) override { return Set(value, index); }
    bool SetValue(const cIYXString& value, uint32_t index) override { return Set(value, index); }
    bool SetValue(const cYXPersistResourceKey& value, uint32_t index) override { return Set(value, index); }

private:
    template <class tKind>
    bool Get(tKind& out, uint32_t index) const
    {
        if constexpr (std::is_same<tKind, typename cAccessorKind<T>::tKind>::value) {
            if (index < mValues.size()) {
                Assign(out, mValues[index]);
                return true;
            }
        }
        (void)out;
        (void)index;
        return false;
    }

    template <class tKind>
    bool Set(const tKind& value, uint32_t index)
    {
        if constexpr (std::is_same<tKind, typename cAccessorKind<T>::tKind>::value) {
            if (index < mValues.size()) {
                Assign(mValues[index], value);
                return true;
            }
        }
        (void)value;
        (void)index;
        return false;
    }

    std::vector<T> mValues;
};

} // namespace

// ---- Fields -------------------------------------------------------------------------------------

cWQTokenFieldBase::cWQTokenFieldBase(const cYXPersistTokenDef& definition) : cYXPersistTokenDef(definition) {}

cWQTokenFieldBase::~cWQTokenFieldBase() = default;

std::unique_ptr<cWQTokenFieldBase> cWQTokenFieldBase::Create(const cYXPersistTokenDef& definition)
{
    switch (definition.mType) {
    case kWQTokenUint8:
        return std::make_unique<cWQTokenField<uint8_t>>(definition);
    case kWQTokenUint16:
        return std::make_unique<cWQTokenField<uint16_t>>(definition);
    case kWQTokenUint32:
        return std::make_unique<cWQTokenField<uint32_t>>(definition);
    case kWQTokenSint32:
        return std::make_unique<cWQTokenField<int32_t>>(definition);
    case kWQTokenFloat32:
        return std::make_unique<cWQTokenField<float>>(definition);
    case kWQTokenSint64:
        return std::make_unique<cWQTokenField<int64_t>>(definition);
    case kWQTokenString:
        return std::make_unique<cWQTokenField<cJBString>>(definition);
    case kWQTokenResKey:
        return std::make_unique<cWQTokenField<cYXPersistResourceKey>>(definition);
    case kWQTokenSint8:
        return std::make_unique<cWQTokenField<int8_t>>(definition);
    case kWQTokenSint16:
        return std::make_unique<cWQTokenField<int16_t>>(definition);
    case kWQTokenUint64:
        return std::make_unique<cWQTokenField<uint64_t>>(definition);
    case kWQTokenFloat64:
        return std::make_unique<cWQTokenField<double>>(definition);
    default:
        return nullptr;
    }
}

// ---- The token record --------------------------------------------------------------------------

cWQTokenRecord::cWQTokenRecord() = default;

cWQTokenRecord::~cWQTokenRecord()
{
    CloseTokenRecord();
}

bool cWQTokenRecord::OpenForRead(cIYXPersistDBSerialRecord* record, uint32_t formatTag)
{
    if (mOpen || !record) {
        return false;
    }
    record->AddRef();
    mRecord = record;
    mWriteMode = false;
    bool read = false;
    if (formatTag == kWQTokenFormatText) {
        mText = true;
        cWQTokenSerialRecordIO_Text io(record);
        read = ReadAllTokens(io);
    } else if (formatTag == kWQTokenFormatBinary) {
        mText = false;
        cWQTokenSerialRecordIO io(record);
        read = ReadAllTokens(io);
    }
    if (!read) {
        CloseTokenRecord();
        return false;
    }
    mFormat = formatTag;
    mOpen = true;
    return true;
}

bool cWQTokenRecord::OpenForRead(cIYXPersistDBSerialRecord* record)
{
    return OpenForRead(record, cWQTokenResourceFactory::ReadFormatTag(record));
}

bool cWQTokenRecord::OpenForWrite(cIYXPersistDBSerialRecord* record, bool text)
{
    if (mOpen || !record) {
        return false;
    }
    record->AddRef();
    mRecord = record;
    mOpen = true;
    mWriteMode = true;
    mText = text;
    mFormat = text ? kWQTokenFormatText : kWQTokenFormatBinary;
    return true;
}

bool cWQTokenRecord::OpenForWriteText(cIYXPersistDBSerialRecord* record)
{
    return OpenForWrite(record, true);
}

bool cWQTokenRecord::OpenForWriteBinary(cIYXPersistDBSerialRecord* record)
{
    return OpenForWrite(record, false);
}

bool cWQTokenRecord::ReadAllTokens(cWQTokenSerialRecordIO& io)
{
    for (;;) {
        cYXPersistTokenDef definition;
        if (!io.ReadTokenHeader(definition)) {
            return false;
        }
        if (definition.mID == kWQTokenEndID) {
            return true;
        }
        cWQTokenFieldBase* const field = GetOrCreateToken(definition);
        if (!field || !field->ReadValues(io)) {
            return false;
        }
    }
}

bool cWQTokenRecord::WriteAllTokens(cWQTokenSerialRecordIO& io)
{
    for (const auto& entry : mTokens) {
        const cWQTokenFieldBase& field = *entry.second;
        if (!io.WriteTokenHeader(field.GetName(), field.Definition()) || !entry.second->WriteValues(io)) {
            return false;
        }
    }
    const cJBString endName("TK_TKR_End");
    const uint32_t endValue = 0;
    return io.WriteTokenHeader(endName, cYXPersistTokenDef(kWQTokenEndID, kWQTokenUint32, 1)) &&
           io.WriteUint32(&endValue);
}

void cWQTokenRecord::CloseTokenRecord()
{
    if (mRecord && mWriteMode) {
        // Nobody is left to hear about a failure here: the outcome is the
        // record's to show.
        if (mRecord->WriteUint32(mFormat)) {
            if (mText) {
                cWQTokenSerialRecordIO_Text io(mRecord);
                WriteAllTokens(io);
            } else {
                cWQTokenSerialRecordIO io(mRecord);
                WriteAllTokens(io);
            }
        }
    }
    if (mRecord) {
        mRecord->Release();
        mRecord = nullptr;
    }
    mTokens.clear();
    mOpen = false;
}

cWQTokenFieldBase* cWQTokenRecord::GetOrCreateToken(const cYXPersistTokenDef& definition)
{
    if (definition.mCount == 0) {
        return nullptr;
    }
    const auto found = mTokens.find(definition.mID);
    if (found != mTokens.end() && found->second->Definition() == definition) {
        return found->second.get();
    }
    std::unique_ptr<cWQTokenFieldBase> field = cWQTokenFieldBase::Create(definition);
    if (!field) {
        return nullptr;
    }
    cWQTokenFieldBase* const made = field.get();
    mTokens[definition.mID] = std::move(field);
    return made;
}

cWQTokenFieldBase* cWQTokenRecord::FindToken(const cYXPersistTokenDef& definition)
{
    const auto found = mTokens.find(definition.mID);
    if (found == mTokens.end() || found->second->Definition() != definition) {
        return nullptr;
    }
    return found->second.get();
}

bool cWQTokenRecord::GetKey(cYXPersistResourceKey& out)
{
    if (!mRecord) {
        return false;
    }
    cIYXPersistDBRecord* const record = mRecord->GetDBRecord();
    if (!record) {
        return false;
    }
    out = record->GetKey();
    return true;
}

uint32_t cWQTokenRecord::GetFormat()
{
    return mOpen ? mFormat : 0;
}

bool cWQTokenRecord::IsText()
{
    return mText;
}

bool cWQTokenRecord::HasToken(const cYXPersistTokenDef& definition)
{
    return FindToken(definition) != nullptr;
}

bool cWQTokenRecord::SetTokenName(const cYXPersistTokenDef& definition, const cIYXString& name)
{
    cWQTokenFieldBase* const field = FindToken(definition);
    if (!field) {
        return false;
    }
    field->SetName(name);
    return true;
}

template <class tKind, class tValue>
bool cWQTokenRecord::GetAs(const cYXPersistTokenDef& definition, tValue& out, uint32_t index)
{
    const cWQTokenFieldBase* const field = FindToken(definition);
    tKind value{};
    if (!field || !field->GetValue(value, index)) {
        return false;
    }
    out = static_cast<tValue>(value);
    return true;
}

template <class tKind, class tValue>
bool cWQTokenRecord::SetAs(const cYXPersistTokenDef& definition, tValue value, uint32_t index)
{
    cWQTokenFieldBase* const field = GetOrCreateToken(definition);
    return field && field->SetValue(static_cast<tKind>(value), index);
}

// Each accessor goes through the field kind that answers it: the signed
// 8-, 16- and 64-bit accessors share the unsigned kind of their width.
#define YX_TOKEN_RECORD_TYPED(name, type, kind)                                                      \
    bool cWQTokenRecord::Get##name(const cYXPersistTokenDef& definition, type& out, uint32_t index)  \
    {                                                                                                \
        return GetAs<kind>(definition, out, index);                                                  \
    }                                                                                                \
    bool cWQTokenRecord::Set##name(const cYXPersistTokenDef& definition, type value, uint32_t index) \
    {                                                                                                \
        return SetAs<kind>(definition, value, index);                                                \
    }

YX_TOKEN_RECORD_TYPED(Uint8, uint8_t, uint8_t)
YX_TOKEN_RECORD_TYPED(Sint8, int8_t, uint8_t)
YX_TOKEN_RECORD_TYPED(Uint16, uint16_t, uint16_t)
YX_TOKEN_RECORD_TYPED(Sint16, int16_t, uint16_t)
YX_TOKEN_RECORD_TYPED(Uint32, uint32_t, uint32_t)
YX_TOKEN_RECORD_TYPED(Sint32, int32_t, int32_t)
YX_TOKEN_RECORD_TYPED(Uint64, uint64_t, uint64_t)
YX_TOKEN_RECORD_TYPED(Sint64, int64_t, uint64_t)
YX_TOKEN_RECORD_TYPED(Float32, float, float)
YX_TOKEN_RECORD_TYPED(Float64, double, double)
#undef YX_TOKEN_RECORD_TYPED

bool cWQTokenRecord::GetString(const cYXPersistTokenDef& definition, cIYXString& out, uint32_t index)
{
    const cWQTokenFieldBase* const field = FindToken(definition);
    return field && field->GetValue(out, index);
}

bool cWQTokenRecord::GetResKey(const cYXPersistTokenDef& definition, cYXPersistResourceKey& out, uint32_t index)
{
    const cWQTokenFieldBase* const field = FindToken(definition);
    return field && field->GetValue(out, index);
}

bool cWQTokenRecord::SetString(const cYXPersistTokenDef& definition, const cIYXString& value, uint32_t index)
{
    cWQTokenFieldBase* const field = GetOrCreateToken(definition);
    return field && field->SetValue(value, index);
}

bool cWQTokenRecord::SetResKey(const cYXPersistTokenDef& definition, const cYXPersistResourceKey& value,
                               uint32_t index)
{
    cWQTokenFieldBase* const field = GetOrCreateToken(definition);
    return field && field->SetValue(value, index);
}

// ---- The token resource factory ---------------------------------------------------------------

cWQTokenResourceFactory::cWQTokenResourceFactory() = default;

uint32_t cWQTokenResourceFactory::ReadFormatTag(cIYXPersistDBSerialRecord* record)
{
    uint32_t tag = 0;
    if (!record || !record->ReadUint32(tag)) {
        return 0;
    }
    return tag;
}

bool cWQTokenResourceFactory::NewResource(uint32_t type, uint32_t iid, void** out)
{
    cIYXCOM* const registry = YXCOM();
    return registry && registry->GetClassObject(type, iid, out);
}

bool cWQTokenResourceFactory::ReadFromRecord(cIYXPersistResource* resource, cIYXPersistDBSerialRecord* record)
{
    void* face = nullptr;
    if (!resource || !resource->QueryInterface(kIID_cIYXPersistTokenResource, &face)) {
        return false;
    }
    auto* const tokenResource = static_cast<cIYXPersistTokenResource*>(face);
    bool result = false;
    const uint32_t tag = ReadFormatTag(record);
    if (tag == 0) {
        result = true;
    } else {
        cWQTokenRecord* const tokens = new cWQTokenRecord();
        tokens->AddRef();
        if (tokens->OpenForRead(record, tag)) {
            result = tokenResource->LoadFromTokenRecord(tokens);
        }
        tokens->Release();
    }
    tokenResource->Release();
    return result;
}

bool cWQTokenResourceFactory::WriteToRecord(cIYXPersistResource* resource, cIYXPersistDBSerialRecord* record)
{
    void* face = nullptr;
    if (!resource || !resource->QueryInterface(kIID_cIYXPersistTokenResource, &face)) {
        return false;
    }
    auto* const tokenResource = static_cast<cIYXPersistTokenResource*>(face);
    bool result = false;
    cWQTokenRecord* const tokens = new cWQTokenRecord();
    tokens->AddRef();
    const bool opened = tokenResource->WantsTextForm() ? tokens->OpenForWriteText(record)
                                                       : tokens->OpenForWriteBinary(record);
    if (opened) {
        result = tokenResource->SaveToTokenRecord(tokens);
    }
    // The last reference writes every token out.
    tokens->Release();
    tokenResource->Release();
    return result;
}
