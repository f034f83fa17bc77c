#include "QV/QVMirlD/QVBehaviorConstants.h"

#include "QV/QVMirlD/QVBehaviorServices.h"
#include "QV/QVMirlD/QVInventoryToken.h"
#include "QVCommon/QVPersist/QVIPersistSystem.h"
#include "QVCommon/QVPersist/QVPersistDBRecord.h"
#include "YXFrame/Dranny/Base/JBVariant.h"
#include "YXFrame/Dranny/Framework/YXIPersistResourceManager.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kConstantsNameBytes = 64;
constexpr uint16_t kConstantsFlagBit = 0x8000;
constexpr uint16_t kConstantsCountMask = 0x7FFF;

// Version 0 labels had no range; their first bound reads as 100.
constexpr int16_t kNoRangeFirstBound = 100;

// The texts of labels stored before counted strings: zero-ended, each
// padded to an even offset, readable only from a game database record.
// From any other stream they stay empty.
void ReadZeroEndedText(cIYXIStream& stream, std::string& out)
{
    const cJBAutoRefCount<cIQVPersistDBRecord> record = YXCOM_Interface<cIYXIStream, cIQVPersistDBRecord>(
        &stream, kIID_cIQVPersistDBRecord);
    if (!record) {
        return;
    }
    cJBString text;
    if (record->ReadString(&text)) {
        out = text.ToChar();
    }
}

void ReadCountedText(cIYXIStream& stream, std::string& out)
{
    cJBString text;
    if (stream.GetYXString(text)) {
        out = text.ToChar();
    }
}

} // namespace

// ---- Constants -------------------------------------------------------------------------

cQVBehaviorConstants::cQVBehaviorConstants() : mFlag(false)
{
    mKey.mType = kQVBehaviorConstantsType;
}

cQVBehaviorConstants::~cQVBehaviorConstants() = default;

int32_t cQVBehaviorConstants::GetValue(int32_t index)
{
    const auto found = mValues.find(index);
    return found == mValues.end() ? 0 : found->second;
}

bool cQVBehaviorConstants::Write(cIYXOStream& stream)
{
    char name[kConstantsNameBytes] = {};
    std::memcpy(name, mName.data(), std::min<size_t>(mName.size(), kConstantsNameBytes));
    stream.SetVoid(name, kConstantsNameBytes);
    const uint32_t count = std::min<uint32_t>(static_cast<uint32_t>(mValues.size()), kQVMostBehaviorConstants);
    stream.SetUint16(static_cast<uint16_t>(count | (mFlag ? kConstantsFlagBit : 0)));
    for (uint32_t index = 0; index < count; ++index) {
        stream.SetSint16(static_cast<int16_t>(GetValue(static_cast<int32_t>(index))));
    }
    return !stream.HasError();
}

bool cQVBehaviorConstants::Read(cIYXIStream& stream)
{
    mValues.clear();
    char name[kConstantsNameBytes] = {};
    stream.GetVoid(name, kConstantsNameBytes);
    mName.assign(name, strnlen(name, kConstantsNameBytes));
    uint16_t countWord = 0;
    stream.GetUint16(countWord);
    mFlag = (countWord & kConstantsFlagBit) != 0;
    const int32_t count = countWord & kConstantsCountMask;
    for (int32_t index = 0; index < count && !stream.HasError(); ++index) {
        int16_t value = 0;
        if (stream.GetSint16(value)) {
            mValues[index] = value;
        }
    }
    return !stream.HasError();
}

bool cQVBehaviorConstants::SetKey(const cYXPersistResourceKey& key)
{
    mKey = key;
    return true;
}

bool cQVBehaviorConstants::SetType(uint32_t type)
{
    mKey.mType = type;
    return true;
}

bool cQVBehaviorConstants::SetGroup(uint32_t group)
{
    mKey.mGroup = group;
    return true;
}

bool cQVBehaviorConstants::SetInstance(uint32_t instance)
{
    mKey.mInstance = instance;
    return true;
}

// ---- One label -------------------------------------------------------------------------

cQVTreeConstant::cQVTreeConstant()
    : mIndex(0), mUsed(0), mId(0), mHasRange(false), mRangeFirst(0), mRangeSecond(0), mValue(0)
{
}

cQVTreeConstant::~cQVTreeConstant() = default;

bool cQVTreeConstant::Write(cIYXOStream& stream)
{
    stream.SetUint32(mUsed);
    stream.SetUint32(static_cast<uint32_t>(mId));
    stream.SetString(mName.c_str());
    stream.SetString(mDescription.c_str());
    stream.SetUint8(mHasRange ? 1 : 0);
    stream.SetSint16(mRangeFirst);
    stream.SetSint16(mRangeSecond);
    return !stream.HasError();
}

bool cQVTreeConstant::Read(cIYXIStream& stream)
{
    const uint32_t version = QVStreamVersion(stream);
    stream.GetUint32(mUsed);
    uint32_t id = 0;
    stream.GetUint32(id);
    mId = static_cast<int32_t>(id);
    if (version >= kQVTreeConstantsCountedTexts) {
        ReadCountedText(stream, mName);
        ReadCountedText(stream, mDescription);
    } else {
        ReadZeroEndedText(stream, mName);
        ReadZeroEndedText(stream, mDescription);
    }
    if (version >= 1) {
        uint8_t hasRange = 0;
        stream.GetUint8(hasRange);
        mHasRange = hasRange != 0;
        stream.GetSint16(mRangeFirst);
        stream.GetSint16(mRangeSecond);
    } else {
        mHasRange = false;
        mRangeFirst = kNoRangeFirstBound;
    }
    return !stream.HasError();
}

bool cQVTreeConstant::GetRange(int16_t& first, int16_t& second)
{
    if (!mHasRange) {
        return false;
    }
    first = mRangeFirst;
    second = mRangeSecond;
    return true;
}

void cQVTreeConstant::SetRange(int16_t first, int16_t second)
{
    mRangeFirst = first;
    mRangeSecond = second;
}

void cQVTreeConstant::CopyFrom(cIQVTreeConstant* other)
{
    if (!other || other == this) {
        return;
    }
    cJBString text;
    other->GetName(text);
    mName = text.ToChar();
    other->GetDescription(text);
    mDescription = text.ToChar();
    mValue = other->GetValue();
    int16_t first = 0;
    int16_t second = 0;
    mHasRange = other->GetRange(first, second);
    if (mHasRange) {
        SetRange(first, second);
    }
}

// ---- The label set ---------------------------------------------------------------------

cQVTreeConstants::cQVTreeConstants() : mId(0), mName("uninitialized"), mFlag(false) {}

cQVTreeConstants::~cQVTreeConstants() = default;

bool cQVTreeConstants::Write(cIYXOStream& stream)
{
    stream.SetUint32(kQVTreeConstantsType);
    stream.SetUint32(kQVTreeConstantsVersion);
    stream.SetUint32(0);
    stream.SetUint32(static_cast<uint32_t>(mConstants.size()));
    for (const cJBAutoRefCount<cQVTreeConstant>& constant : mConstants) {
        if (stream.HasError()) {
            break;
        }
        constant->Write(stream);
    }
    return !stream.HasError();
}

bool cQVTreeConstants::Read(cIYXIStream& stream)
{
    mConstants.clear();
    mUsed.clear();
    uint32_t type = 0;
    uint32_t version = 0;
    uint32_t reserved = 0;
    uint32_t count = 0;
    stream.GetUint32(type);
    stream.GetUint32(version);
    stream.GetUint32(reserved);
    stream.GetUint32(count);
    if (stream.HasError() || count > kQVMostBehaviorConstants) {
        return false;
    }
    // The labels learn the file's version from the stream's user data; what
    // the caller had attached is put back afterwards.
    const cJBAutoRefCount<cIYXUnknown> callerData(stream.GetUserData());
    stream.SetUserData(new cJBVariant(version));
    for (uint32_t index = 0; index < count && !stream.HasError(); ++index) {
        cJBAutoRefCount<cQVTreeConstant> constant(new cQVTreeConstant());
        if (!constant->Read(stream)) {
            break;
        }
        mConstants.push_back(constant);
    }
    stream.SetUserData(callerData);
    return !stream.HasError();
}

void cQVTreeConstants::CopyFrom(cIQVTreeConstants* other)
{
    if (!other || other == this) {
        return;
    }
    cJBString name;
    other->GetName(name);
    mName = name.ToChar();
    for (int32_t index = GetCount() - 1; index >= 0; --index) {
        RemoveConstant(index);
    }
    AppendFrom(other);
}

void cQVTreeConstants::AppendFrom(cIQVTreeConstants* other)
{
    if (!other) {
        return;
    }
    const int32_t count = other->GetCount();
    for (int32_t index = 0; index < count; ++index) {
        const int32_t added = AddConstant();
        mConstants[static_cast<size_t>(added)]->CopyFrom(other->GetConstant(index));
    }
}

int32_t cQVTreeConstants::AddConstant()
{
    int32_t result = static_cast<int32_t>(mConstants.size());
    for (size_t index = 0; index < mConstants.size(); ++index) {
        if (!mConstants[index]->IsUsed()) {
            result = static_cast<int32_t>(index);
            break;
        }
    }
    if (result == static_cast<int32_t>(mConstants.size())) {
        mConstants.push_back(cJBAutoRefCount<cQVTreeConstant>(new cQVTreeConstant()));
    }
    cQVTreeConstant* const constant = mConstants[static_cast<size_t>(result)];
    int32_t largestId = 0;
    for (const cJBAutoRefCount<cQVTreeConstant>& each : mConstants) {
        largestId = std::max(largestId, each->GetId());
    }
    constant->SetValue(static_cast<int16_t>(mConstants.size() - 1));
    constant->SetHasRange(false);
    constant->SetRange(0, 100);
    constant->SetIndex(result);
    constant->SetUsed(1);
    constant->SetId(largestId + 1);
    char name[32];
    std::snprintf(name, sizeof(name), "new constant %d", result);
    constant->SetName(name);
    constant->SetDescription("");
    mUsed.clear();
    return result;
}

void cQVTreeConstants::RemoveConstant(int32_t index)
{
    if (index >= 0 && index < GetCount()) {
        cQVTreeConstant* const constant = mConstants[static_cast<size_t>(index)];
        constant->SetUsed(0);
        constant->SetName("unused");
        constant->SetDescription("");
        if (index == GetCount() - 1) {
            mConstants.pop_back();
        }
    }
    mUsed.clear();
}

cIQVTreeConstant* cQVTreeConstants::GetConstant(int32_t index)
{
    if (index < 0 || index >= GetCount()) {
        return nullptr;
    }
    return mConstants[static_cast<size_t>(index)];
}

void cQVTreeConstants::SwapIds(int32_t first, int32_t second)
{
    if (first < 0 || first >= GetCount() || second < 0 || second >= GetCount()) {
        return;
    }
    cQVTreeConstant* const a = mConstants[static_cast<size_t>(first)];
    cQVTreeConstant* const b = mConstants[static_cast<size_t>(second)];
    const int32_t id = a->GetId();
    a->SetId(b->GetId());
    b->SetId(id);
    mUsed.clear();
}

const tQVTreeConstantList& cQVTreeConstants::GetUsedConstants()
{
    if (mUsed.empty()) {
        for (const cJBAutoRefCount<cQVTreeConstant>& constant : mConstants) {
            if (constant->IsUsed()) {
                mUsed.push_back(constant);
            }
        }
        std::stable_sort(mUsed.begin(), mUsed.end(),
                         [](const cJBAutoRefCount<cQVTreeConstant>& a, const cJBAutoRefCount<cQVTreeConstant>& b) {
                             return a->GetId() < b->GetId();
                         });
    }
    return mUsed;
}

int32_t cQVTreeConstants::Load(cIQVObjectFileRef* file, int16_t id)
{
    cIQVPersistSystem* const system = QVPersistSystem();
    if (!file || !system) {
        return -1;
    }
    const int32_t result = system->LoadObject(this, file, static_cast<uint16_t>(id), nullptr);
    if (result != 0) {
        mConstants.clear();
        mUsed.clear();
        return result;
    }
    cIQVBehaviorConstants* found = nullptr;
    cIQVMirlSystem* const simulation = QVSimulationSystem();
    const cYXPersistResourceKey key(kQVBehaviorConstantsType, file->GetGroup(), static_cast<uint16_t>(id), 0);
    if (simulation &&
        simulation->GetBehaviorResource(key, kIID_cIQVBehaviorConstants, reinterpret_cast<void**>(&found)) && found) {
        const cJBAutoRefCount<cIQVBehaviorConstants> constants(found);
        found->Release();
        cJBString name;
        constants->GetName(name);
        mName = name.ToChar();
        mFlag = constants->GetFlag();
        for (size_t index = 0; index < mConstants.size(); ++index) {
            mConstants[index]->SetIndex(static_cast<int32_t>(index));
            mConstants[index]->SetValue(static_cast<int16_t>(constants->GetValue(static_cast<int32_t>(index))));
        }
    } else {
        mName.clear();
    }
    mFile = file;
    mId = id;
    mUsed.clear();
    return 0;
}

int32_t cQVTreeConstants::SaveConstantsRecord(cIQVObjectFileRef* file, int16_t id)
{
    cIQVPersistSystem* const system = QVPersistSystem();
    cIQVPersistDBRecord* opened = nullptr;
    if (!file->OpenRecord(kQVBehaviorConstantsType, static_cast<uint16_t>(id), &opened) &&
        !system->CreatePersistRecord(kIID_cIQVPersistDBRecord, reinterpret_cast<void**>(&opened))) {
        return -1;
    }
    const cJBAutoRefCount<cIQVPersistDBRecord> record(opened);
    opened->Release();
    const uint32_t count = std::min<uint32_t>(static_cast<uint32_t>(mConstants.size()), kQVMostBehaviorConstants);
    const uint32_t size = 2 * count + 2;
    record->Clear();
    record->SetDataSize(size);
    uint8_t* const body = record->GetData();
    if (!body || record->GetDataSize() != size) {
        return -1;
    }
    const uint16_t countWord = static_cast<uint16_t>(count | (mFlag ? kConstantsFlagBit : 0));
    body[0] = static_cast<uint8_t>(countWord & 0xFF);
    body[1] = static_cast<uint8_t>(countWord >> 8);
    for (uint32_t index = 0; index < count; ++index) {
        const uint16_t value = static_cast<uint16_t>(mConstants[index]->GetValue());
        body[2 + 2 * index] = static_cast<uint8_t>(value & 0xFF);
        body[3 + 2 * index] = static_cast<uint8_t>(value >> 8);
    }
    const int32_t written =
        file->WriteRecord(record, kQVBehaviorConstantsType, static_cast<uint16_t>(id), mName.c_str(), 1);
    if (written != 0) {
        return written;
    }
    return file->SaveRecord(record);
}

int32_t cQVTreeConstants::Save(cIQVObjectFileRef* file, int16_t id)
{
    cIQVPersistSystem* const system = QVPersistSystem();
    if (!file || !system) {
        return -1;
    }
    const int32_t result = system->SaveObject(this, file, static_cast<uint16_t>(id));
    if (result != 0) {
        return result;
    }
    for (const uint32_t type : {kQVTreeConstantsType, kQVBehaviorConstantsType}) {
        system->GetResourceManager()->RemoveCachedResource(
            cYXPersistResourceKey(type, file->GetGroup(), static_cast<uint16_t>(id), 0));
    }
    const int32_t stored = SaveConstantsRecord(file, id);
    if (stored == 0) {
        mFile = file;
        mId = id;
    }
    return stored;
}

int32_t cQVTreeConstants::Resave()
{
    if (!mFile) {
        return -1;
    }
    const cJBAutoRefCount<cIQVObjectFileRef> file(mFile);
    return Save(file, mId);
}

bool cQVTreeConstants::SetKey(const cYXPersistResourceKey& key)
{
    mKey = key;
    return true;
}

bool cQVTreeConstants::SetType(uint32_t type)
{
    mKey.mType = type;
    return true;
}

bool cQVTreeConstants::SetGroup(uint32_t group)
{
    mKey.mGroup = group;
    return true;
}

bool cQVTreeConstants::SetInstance(uint32_t instance)
{
    mKey.mInstance = instance;
    return true;
}
