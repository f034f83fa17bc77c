#include "QV/QVMirlD/QVInventoryToken.h"

#include "YXFrame/Dranny/Base/JBVariant.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"

#include <limits>

uint32_t QVStreamVersion(const cIYXIStream& stream)
{
    const cJBAutoRefCount<cIYXVariant> version =
        YXCOM_Interface<cIYXUnknown, cIYXVariant>(stream.GetUserData(), kIID_cIYXVariant);
    if (!version) {
        return 0;
    }
    // The payload's low word, whatever integer kind the record stored.
    return static_cast<uint32_t>(version->GetValUint64());
}

cQVInventoryToken::cQVInventoryToken() = default;
cQVInventoryToken::~cQVInventoryToken() = default;

bool cQVInventoryToken::Write(cIYXOStream& stream)
{
    stream.SetUint32(mGUID);
    stream.SetSint16(mFlags);
    stream.SetSint16(mAuxValue);
    stream.SetUint32(mDataID);
    stream.SetUint16(mCategory);
    stream.SetSint32(static_cast<int32_t>(mProperties.size()));
    for (const int16_t property : mProperties) {
        stream.SetSint16(property);
    }
    return !stream.HasError();
}

bool cQVInventoryToken::Read(cIYXIStream& stream)
{
    const uint32_t version = QVStreamVersion(stream);
    stream.GetUint32(mGUID);
    stream.GetSint16(mFlags);
    if (version >= kQVTokenVersionAuxValue) {
        stream.GetSint16(mAuxValue);
    }
    if (version >= kQVTokenVersionDataID) {
        stream.GetUint32(mDataID);
    }
    if (version >= kQVTokenVersionCategory) {
        stream.GetUint16(mCategory);
    }
    mProperties.clear();
    int32_t count = 0;
    if (!stream.GetSint32(count)) {
        return false;
    }
    // The count is the stream's word: one the list could not report back
    // through its 16-bit count is damage.
    if (count < 0 || count > std::numeric_limits<int16_t>::max()) {
        return false;
    }
    for (int32_t index = 0; index < count; ++index) {
        int16_t property = 0;
        if (!stream.GetSint16(property) || stream.HasError()) {
            return false;
        }
        mProperties.push_back(property);
    }
    return !stream.HasError();
}

uint32_t cQVInventoryToken::GetClassID()
{
    return kCLSID_cQVInventoryToken;
}

uint32_t cQVInventoryToken::GetGUID()
{
    return mGUID;
}

void cQVInventoryToken::SetGUID(uint32_t guid)
{
    mGUID = guid;
}

int16_t cQVInventoryToken::GetFlags()
{
    return mFlags;
}

void cQVInventoryToken::SetFlags(int16_t flags)
{
    mFlags = flags;
}

bool cQVInventoryToken::TestFlags(int16_t mask)
{
    return (mFlags & mask) != 0;
}

uint16_t cQVInventoryToken::SetFlagBits(int16_t mask)
{
    mFlags = static_cast<int16_t>(mFlags | mask);
    return static_cast<uint16_t>(mFlags);
}

void cQVInventoryToken::ClearFlagBits(int16_t mask)
{
    mFlags = static_cast<int16_t>(mFlags & ~mask);
}

int16_t cQVInventoryToken::GetAuxValue()
{
    return mAuxValue;
}

void cQVInventoryToken::SetAuxValue(int16_t value)
{
    mAuxValue = value;
}

uint16_t cQVInventoryToken::GetCategory()
{
    return mCategory;
}

void cQVInventoryToken::SetCategory(uint16_t category)
{
    mCategory = category;
}

void cQVInventoryToken::ClearProperties()
{
    mProperties.clear();
}

int16_t cQVInventoryToken::GetPropertyCount()
{
    return static_cast<int16_t>(mProperties.size());
}

bool cQVInventoryToken::PopProperty(int16_t& out)
{
    if (mProperties.empty()) {
        return false;
    }
    out = mProperties.back();
    mProperties.pop_back();
    return true;
}

void cQVInventoryToken::PushProperty(int16_t value)
{
    mProperties.push_back(value);
}

bool cQVInventoryToken::IsValidIndex(int16_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < mProperties.size();
}

int16_t cQVInventoryToken::GetProperty(int16_t index)
{
    return IsValidIndex(index) ? mProperties[static_cast<size_t>(index)] : 0;
}

bool cQVInventoryToken::SetProperty(int16_t index, int16_t value)
{
    if (index < 0) {
        return false;
    }
    const size_t position = static_cast<size_t>(index);
    if (position >= mProperties.size()) {
        mProperties.resize(position + 1, 0);
    }
    mProperties[position] = value;
    return true;
}

bool cQVInventoryToken::RemoveProperty(int16_t index)
{
    if (IsValidIndex(index)) {
        mProperties.erase(mProperties.begin() + index);
    }
    return false;
}

cIQVInventoryToken::tPosition cQVInventoryToken::PropertyAt(int16_t index)
{
    return IsValidIndex(index) ? mProperties.begin() + index : mProperties.end();
}

cIQVInventoryToken::tPosition cQVInventoryToken::PropertiesBegin()
{
    return mProperties.begin();
}

cIQVInventoryToken::tPosition cQVInventoryToken::PropertiesEnd()
{
    return mProperties.end();
}

uint32_t cQVInventoryToken::GetDataID()
{
    return mDataID;
}

void cQVInventoryToken::SetDataID(uint32_t id)
{
    mDataID = id;
}

cIQVInventoryToken* cQVInventoryToken::CopyFrom(cIQVInventoryToken* other)
{
    if (!other || other == this) {
        return this;
    }
    mGUID = other->GetGUID();
    mFlags = other->GetFlags();
    mCategory = other->GetCategory();
    mProperties.assign(other->PropertiesBegin(), other->PropertiesEnd());
    mDataID = other->GetDataID();
    return this;
}
