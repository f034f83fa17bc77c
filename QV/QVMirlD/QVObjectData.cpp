// The game object's data: construction from its kind's definition, the
// data words, temps, attributes and object arrays, and the resolution of
// (kind, index) operands into values and the storage behind them.

#include "QV/QVMirlD/QVObject.h"

#include "QV/QVMirlD/QVBehaviorConstants.h"
#include "QV/QVMirlD/QVBehaviorServices.h"
#include "QV/QVMirlD/QVNeighbor.h"
#include "QV/QVMirlD/QVNeighborhood.h"
#include "QV/QVMirlD/QVObjectFunctionTable.h"
#include "QV/QVMirlD/QVPersonServices.h"
#include "QVCommon/QVCommon/QVGlobals.h"
#include "QVCommon/QVPersist/QVStringSet.h"
#include "YXFrame/Dranny/Base/YXPersistResourceKey.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr uint32_t kObjectDataStringTableType = 0x53545223;
constexpr uint32_t kObjectDataAttributeLabelInstance = 256;
constexpr int16_t kObjectDataGlobalCount = 59;
// The definition field that seeds the value last reported for data word 7.
constexpr int32_t kQVDefinitionFieldReportedValue = 45;
constexpr int32_t kObjectDataNeighborhoodFirst = 1;
constexpr int32_t kObjectDataNeighborhoodEnd = 16;

int16_t ObjectDataDefinitionField(cIMarloObjectDefinition* definition, int32_t field)
{
    return definition ? definition->GetField16(field) : 0;
}

// Points the reference at element index of storage of count elements.
void ObjectDataBind(cQVObject::cValueRef& ref, int16_t* storage, int32_t count, int32_t index)
{
    ref.count = static_cast<int16_t>(count);
    ref.index = static_cast<int16_t>(index >= 1 && index < count ? index : 0);
    ref.element = storage ? storage + index : nullptr;
}

// Reads element index of the storage, binding the reference to it.
int16_t ObjectDataRead(cQVObject::cValueRef& ref, int16_t* storage, int32_t count, int32_t index)
{
    ObjectDataBind(ref, storage, count, index);
    return ref.element ? *ref.element : 0;
}

bool IsObjectDataFrameKind(int16_t kind)
{
    return kind == 8 || kind == 9 || kind == 10 || kind == 11 || kind == 25 || kind == 34;
}

} // namespace

int16_t QVMotiveToInt16(float value, bool round)
{
    if (std::isnan(value)) {
        return 0;
    }
    const float whole = round ? (value >= 0.0f ? std::floor(value + 0.5f) : std::ceil(value - 0.5f))
                              : std::trunc(value);
    if (whole <= -32768.0f) {
        return -32768;
    }
    if (whole >= 32767.0f) {
        return 32767;
    }
    return static_cast<int16_t>(whole);
}

// ---- Construction ---------------------------------------------------------------------------

cQVObject::cQVObject()
{
    ConstructData();
}

cQVObject::cQVObject(cIQVObjectSelector* selector, cIQVObjectModule* module)
    : mSelector(selector), mObjectModule(module)
{
    if (mSelector) {
        mSelector->AddUse();
        mSelectorInUse = true;
        mDefinition = mSelector->GetObjectDefinition();
    }
    ConstructData();
}

cQVObject::~cQVObject()
{
    if (mSelector && mSelectorInUse) {
        mSelector->RemoveUse();
    }
}

void cQVObject::ConstructData()
{
    mReportedData7 = ObjectDataDefinitionField(mDefinition, kQVDefinitionFieldReportedValue);
    const int32_t attributeCount =
        std::max<int32_t>(kQVObjectMinAttributeCount, ObjectDataDefinitionField(mDefinition, kQVDefinitionFieldAttributeCount));
    mAttributes.assign(static_cast<size_t>(attributeCount), 0);
    mSemiGlobalAttributes.assign(static_cast<size_t>(CountSemiGlobalAttributes(mSelector)), 0);
    // The field is signed: a damaged definition's negative count gives no
    // arrays rather than a request for an enormous list.
    const int32_t arrayCount = std::clamp<int32_t>(ObjectDataDefinitionField(mDefinition, kQVDefinitionFieldArrayCount),
                                                   0, kQVObjectMaxArrayCount);
    mArrays.assign(static_cast<size_t>(arrayCount), std::vector<int16_t>());
    for (std::vector<int16_t>& array : mArrays) {
        array.reserve(kQVObjectArrayReserve);
    }
    mArrayCursors.assign(static_cast<size_t>(arrayCount), -1);
    mData[57] = 255;
    for (const int32_t word : {72, 73, 74, 75}) {
        mData[word] = 255;
    }
    mData[kQVObjectDataSemiGlobalCount] = static_cast<int16_t>(mSemiGlobalAttributes.size());
    mRelationships = static_cast<cIQVRelationshipTable*>(new cQVRelationshipTable());
    mStringSet = static_cast<cIQVStringSet*>(new cQVStringSet());
    mInventoryToken = static_cast<cIQVInventoryToken*>(new cQVInventoryToken());
}

void cQVObject::ReleaseAll()
{
    DetachAggregates();
    HookC();
    mStringSet = nullptr;
    mArrays.clear();
    mArrayCursors.clear();
    mInventoryToken = nullptr;
    if (mRelationships) {
        mRelationships->Clear(false);
        mRelationships = nullptr;
    }
    mDefinition = nullptr;
    mExtraInterface = nullptr;
    if (mSelector && mSelectorInUse) {
        mSelector->RemoveUse();
        mSelectorInUse = false;
    }
    mSelector = nullptr;
    mInteractionTable = nullptr;
    mDataTables = nullptr;
    mContainerSlots.clear();
    mRoutingSlots.clear();
    mTargetSlots.clear();
    mDesigns.clear();
    Reset();
}

cIQVObjectSlot* cQVObject::GetContainerSlot(int32_t index) const
{
    return index >= 0 && index < GetContainerSlotCount() ? static_cast<cIQVObjectSlot*>(mContainerSlots[static_cast<size_t>(index)])
                                                         : nullptr;
}

bool cQVObject::IsMultiTilePart()
{
    return FindInterface(kIID_cIMarloMTObject) != nullptr;
}

cIQVNeighbor* cQVObject::FindNeighborRecord()
{
    void* face = nullptr;
    if (!QueryInterface(kIID_cIQVPerson, &face) || !face) {
        return nullptr;
    }
    cIQVPerson* const person = static_cast<cIQVPerson*>(face);
    const int16_t neighborId = person->GetNeighborID();
    person->Release();
    cIQVGlobals* const globals = QVFamilyGlobals();
    const cJBAutoRefCount<cIQVNeighborManager> neighbors = YXCOM_Interface<cIYXUnknown, cIQVNeighborManager>(
        globals ? globals->GetNeighborManager() : nullptr, kIID_cIQVNeighborManager);
    return neighbors ? neighbors->FindNeighbor(neighborId, false) : nullptr;
}

int16_t* cQVObject::GetDefinitionArray(cIQVObjectSelector* selector, int32_t& count)
{
    cIMarloObjectDefinition* const definition = selector ? selector->GetObjectDefinition() : nullptr;
    int16_t* const base = definition ? definition->GetFieldAddress(0) : nullptr;
    count = base ? kQVDefinitionFieldCount : 0;
    return base;
}

int32_t cQVObject::CountSemiGlobalAttributes(cIQVObjectSelector* selector)
{
    cIQVBehavior* const behavior = selector ? selector->GetBehavior() : nullptr;
    cIQVMirlSystem* const system = QVSimulationSystem();
    if (!behavior || !system || behavior->GetSemiGlobalGroup() == 0) {
        return 0;
    }
    const cYXPersistResourceKey key(kObjectDataStringTableType, static_cast<uint32_t>(behavior->GetSemiGlobalGroup()),
                                    kObjectDataAttributeLabelInstance, 0);
    cIQVStringSet* labels = nullptr;
    if (!system->GetBehaviorResource(key, kIID_cIQVStringSet, reinterpret_cast<void**>(&labels)) || !labels) {
        return 0;
    }
    const int32_t count = std::clamp<int32_t>(labels->GetStringCount(0), 0, 32767);
    labels->Release();
    return count;
}

void* cQVObject::FindInterface(uint32_t iid)
{
    if (iid == kIID_cQVObjectSelf) {
        return static_cast<void*>(this);
    }
    return tQVObjectFaces::FindInterface(iid);
}

// ---- Data words, temps and attributes ------------------------------------------------------

int16_t cQVObject::GetObjectData(int32_t index)
{
    return index >= 0 && index < kQVObjectDataCount ? mData[index] : 0;
}

void cQVObject::SetObjectData(int32_t index, int16_t value)
{
    if (index >= 0 && index < kQVObjectDataCount) {
        mData[index] = value;
    }
}

int16_t cQVObject::GetTemp(int32_t index) const
{
    return index >= 0 && index < kQVObjectTempCount ? mTemps[index] : 0;
}

void cQVObject::SetTemp(int32_t index, int16_t value)
{
    if (index >= 0 && index < kQVObjectTempCount) {
        mTemps[index] = value;
    }
}

int16_t cQVObject::GetAttribute(int32_t index) const
{
    return index >= 0 && index < GetAttributeCount() ? mAttributes[static_cast<size_t>(index)] : 0;
}

void cQVObject::SetAttribute(int32_t index, int16_t value)
{
    if (index >= 0 && index < GetAttributeCount()) {
        mAttributes[static_cast<size_t>(index)] = value;
    }
}

int16_t cQVObject::GetSemiGlobalAttribute(int32_t index) const
{
    return index >= 0 && index < GetSemiGlobalAttributeCount() ? mSemiGlobalAttributes[static_cast<size_t>(index)]
                                                                : 0;
}

void cQVObject::SetSemiGlobalAttribute(int32_t index, int16_t value)
{
    if (index >= 0 && index < GetSemiGlobalAttributeCount()) {
        mSemiGlobalAttributes[static_cast<size_t>(index)] = value;
    }
}

int16_t cQVObject::GetInventoryField(int32_t index) const
{
    return index >= 0 && index < kQVObjectInventoryFieldCount ? mInventoryFields[index] : 0;
}

// ---- Object arrays ----------------------------------------------------------------------------

std::vector<int16_t>* cQVObject::GetArray(int16_t array)
{
    return array >= 0 && array < GetArrayCount() ? &mArrays[static_cast<size_t>(array)] : nullptr;
}

int16_t cQVObject::GetArraySize(int16_t array)
{
    const std::vector<int16_t>* const elements = GetArray(array);
    return elements ? static_cast<int16_t>(elements->size()) : 0;
}

int16_t* cQVObject::GetArrayElementPtr(int16_t array, int16_t element)
{
    std::vector<int16_t>* const elements = GetArray(array);
    if (!elements || element < 0 || static_cast<size_t>(element) >= elements->size()) {
        return nullptr;
    }
    return &(*elements)[static_cast<size_t>(element)];
}

int16_t cQVObject::GetArrayElement(int16_t array, int16_t element)
{
    const int16_t* const cell = GetArrayElementPtr(array, element);
    return cell ? *cell : 0;
}

void cQVObject::SetArrayElement(int16_t array, int16_t element, int16_t value)
{
    if (int16_t* const cell = GetArrayElementPtr(array, element)) {
        *cell = value;
    }
}

int16_t* cQVObject::GetArrayCursorPtr(int16_t array)
{
    return array >= 0 && static_cast<size_t>(array) < mArrayCursors.size() ? &mArrayCursors[static_cast<size_t>(array)]
                                                                             : nullptr;
}

int16_t cQVObject::GetArrayCursor(int16_t array)
{
    const int16_t* const cursor = GetArrayCursorPtr(array);
    return cursor ? *cursor : 0;
}

void cQVObject::SetArrayCursor(int16_t array, int16_t value)
{
    if (int16_t* const cursor = GetArrayCursorPtr(array)) {
        *cursor = value;
    }
}

int16_t* cQVObject::GetCursorElementPtr(int16_t array)
{
    const int16_t* const cursor = GetArrayCursorPtr(array);
    return cursor ? GetArrayElementPtr(array, *cursor) : nullptr;
}

void cQVObject::SetCursorElement(int16_t array, int16_t value)
{
    if (int16_t* const cell = GetCursorElementPtr(array)) {
        *cell = value;
    }
}

// ---- Operand resolution ----------------------------------------------------------------------

cQVObject* cQVObject::FindObjectByID(int16_t objectId)
{
    if (objectId == GetObjectID()) {
        return this;
    }
    if (!mObjectModule || objectId == 0) {
        return nullptr;
    }
    cIQVObject* const found = mObjectModule->GetObjectByID(objectId);
    void* self = nullptr;
    if (!found || !found->QueryInterface(kIID_cQVObjectSelf, &self) || !self) {
        return nullptr;
    }
    cQVObject* const object = static_cast<cQVObject*>(self);
    // The module holds the object; the answer carries no reference.
    object->Release();
    return object;
}

cQVObject* cQVObject::FindStackObject()
{
    if (GetDepth() == 0) {
        return nullptr;
    }
    return FindObjectByID(GetTopFrame()->GetStackObjectId());
}

cQVObject& cQVObject::RequireStackObject(int16_t missingError)
{
    cQVObject* const object = FindStackObject();
    if (!object) {
        QVThrowBehaviorError(missingError);
    }
    return *object;
}

int16_t cQVObject::ResolveValue(int16_t kind, int16_t index, cValueRef* ref, float** valueAddress, int32_t* spare,
                                bool writeProtected, uint8_t recordAccess)
{
    cValueRef scratch;
    cValueRef& target = ref ? *ref : scratch;
    target = cValueRef();
    float* scratchAddress = nullptr;
    float*& address = valueAddress ? *valueAddress : scratchAddress;
    address = nullptr;
    if (spare) {
        *spare = 0;
    }
    const int16_t value = ResolveKind(kind, index, target, &address, recordAccess);
    if (writeProtected && !IsObjectDataFrameKind(kind)) {
        target = cValueRef();
        address = nullptr;
    }
    return value;
}

int16_t cQVObject::ResolveKind(int16_t kind, int16_t index, cValueRef& ref, float** valueAddress, uint8_t recordAccess)
{
    const auto requireRange = [](int32_t value, int32_t lowest, int32_t end, int16_t error) {
        if (value < lowest || value >= end) {
            QVThrowBehaviorError(error);
        }
    };
    const auto readMotive = [&](cQVObject& person, int32_t motive) -> int16_t {
        requireRange(motive, 0, kQVMotiveCount, 26);
        if (!person.IsPerson()) {
            QVThrowBehaviorError(28);
        }
        float* const cell = person.GetMotiveCell(motive);
        *valueAddress = cell;
        return cell ? QVMotiveToInt16(*cell, true) : 0;
    };
    const auto frame = [&]() -> cQVTreeStackElem& {
        if (GetDepth() == 0) {
            QVThrowBehaviorError(8);
        }
        return *GetTopFrame();
    };
    switch (kind) {
    case -1:
        return 0;
    case 0:
        requireRange(index, 0, GetAttributeCount(), 6);
        return ObjectDataRead(ref, mAttributes.data(), GetAttributeCount(), index);
    case 1: {
        cQVObject& other = RequireStackObject(10);
        requireRange(index, 0, other.GetAttributeCount(), 6);
        return ObjectDataRead(ref, other.mAttributes.data(), other.GetAttributeCount(), index);
    }
    case 2:
        requireRange(index, 0, GetSemiGlobalAttributeCount(), 6);
        return ObjectDataRead(ref, mSemiGlobalAttributes.data(), GetSemiGlobalAttributeCount(), index);
    case 3: {
        requireRange(index, 0, kQVObjectDataCount, 7);
        const int16_t value = ObjectDataRead(ref, mData, kQVObjectDataCount, index);
        if (index == kQVObjectDataMarkerField && mObjectModule) {
            mObjectModule->RefreshMarker(GetObjectID());
        }
        return value;
    }
    case 4: {
        requireRange(index, 0, kQVObjectDataCount, 7);
        cQVObject& other = RequireStackObject(10);
        const int16_t value = ObjectDataRead(ref, other.mData, kQVObjectDataCount, index);
        if (index == kQVObjectDataMarkerField && mObjectModule) {
            mObjectModule->RefreshMarker(other.GetObjectID());
        }
        return value;
    }
    case 5: {
        cQVObject& other = RequireStackObject(10);
        requireRange(index, 0, other.GetSemiGlobalAttributeCount(), 6);
        return ObjectDataRead(ref, other.mSemiGlobalAttributes.data(), other.GetSemiGlobalAttributeCount(), index);
    }
    case 6: {
        // Global 59 exists in the simulator but is not reachable from trees.
        requireRange(index, 0, kObjectDataGlobalCount, 63);
        cIQVSimulator* const simulator = GetSimulator();
        if (!simulator) {
            return 0;
        }
        ref.count = kObjectDataGlobalCount;
        ref.index = static_cast<int16_t>(index >= 1 ? index : 0);
        ref.element = simulator->GetGlobalAddress(index);
        return simulator->GetGlobal(index);
    }
    case 7:
        return index;
    case 8:
        requireRange(index, 0, kQVObjectTempCount, 2);
        return ObjectDataRead(ref, mTemps, kQVObjectTempCount, index);
    case 9: {
        cQVTreeStackElem& top = frame();
        requireRange(index, 0, top.GetParamCount(), 8);
        return ObjectDataRead(ref, top.GetParamPtr(0), top.GetParamCount(), index);
    }
    case 10: {
        requireRange(index, 0, 1, 15);
        cQVTreeStackElem& top = frame();
        ObjectDataBind(ref, top.GetStackObjectIdPtr(), top.GetStackObjectIdPtr() ? 1 : 0, 0);
        return top.GetStackObjectId();
    }
    case 11: {
        requireRange(index, 0, kQVObjectTempCount, 2);
        const int16_t temp = mTemps[index];
        requireRange(temp, 0, kQVObjectTempCount, 2);
        return ObjectDataRead(ref, mTemps, kQVObjectTempCount, temp);
    }
    case 13: {
        cQVObject& other = RequireStackObject(10);
        requireRange(index, 0, kQVObjectTempCount, 2);
        return ObjectDataRead(ref, other.mTemps, kQVObjectTempCount, index);
    }
    case 14:
        return readMotive(*this, index);
    case 15: {
        requireRange(index, 0, kQVMotiveCount, 26);
        return readMotive(RequireStackObject(21), index);
    }
    case 17: {
        requireRange(index, 0, kQVObjectTempCount, 2);
        const int16_t motive = mTemps[index];
        requireRange(motive, 0, kQVMotiveCount, 26);
        return readMotive(RequireStackObject(21), motive);
    }
    case 16:
    case 20:
    case 48:
    case 49:
        return ResolveSlotOccupant(kind, index);
    case 19:
    case 31: {
        // Kind 19 checks its field first; kind 31 finds the person first and
        // then reads the field from a temp.
        if (kind == 19) {
            requireRange(index, 0, kQVPersonDataCount, 33);
        }
        cQVObject& person = RequireStackObject(21);
        if (!person.IsPerson()) {
            QVThrowBehaviorError(28);
        }
        int32_t field = index;
        if (kind == 31) {
            requireRange(index, 0, kQVObjectTempCount, 2);
            field = mTemps[index];
            requireRange(field, 0, kQVPersonDataCount, 33);
        }
        int16_t* const personData = person.GetPersonDataArray();
        return ObjectDataRead(ref, personData, personData ? kQVPersonDataCount : 0, field);
    }
    case 21:
    case 51:
        return ResolveDefinitionField(kind, index, ref);
    case 24: {
        cIQVGlobals* const globals = QVFamilyGlobals();
        const cJBAutoRefCount<cIQVNeighborManager> neighbors = YXCOM_Interface<cIYXUnknown, cIQVNeighborManager>(
            globals ? globals->GetNeighborManager() : nullptr, kIID_cIQVNeighborManager);
        if (!neighbors) {
            return 0;
        }
        return static_cast<int16_t>(neighbors->GetNeighborData(frame().GetStackObjectId(), index, nullptr));
    }
    case 26:
    case 47:
        return ResolveConstant(kind, index);
    case 32:
    case 38: {
        cQVObject* const stackObject = FindStackObject();
        cIQVNeighbor* const record = stackObject ? stackObject->FindNeighborRecord() : nullptr;
        if (!record) {
            QVThrowBehaviorError(55);
        }
        if (kind == 38) {
            cIQVObjectDefinition* const definition = record->GetObjectDefinition();
            int16_t field = 0;
            if (!definition || !definition->GetDefinitionField(index, field)) {
                QVThrowBehaviorError(35);
            }
            return field;
        }
        requireRange(index, 0, kQVPersonDataCount, 33);
        int16_t* const personData = record->GetPersonDataArray(recordAccess != 0);
        return ObjectDataRead(ref, personData, personData ? kQVPersonDataCount : 0, index);
    }
    case 34: {
        requireRange(index, kObjectDataNeighborhoodFirst, kObjectDataNeighborhoodEnd, 60);
        cIQVGlobals* const globals = QVFamilyGlobals();
        const cJBAutoRefCount<cIQVNeighborhood> neighborhood = YXCOM_Interface<cIYXUnknown, cIQVNeighborhood>(
            globals ? globals->GetNeighborhood() : nullptr, kIID_cIQVNeighborhood);
        int16_t* const cell = neighborhood ? neighborhood->GetSettingRef(index) : nullptr;
        ref.count = cell ? 1 : 0;
        ref.element = cell;
        return cell ? *cell : 0;
    }
    case 35: {
        cQVObject& other = RequireStackObject(10);
        cIQVObjectSelector* const selector = other.GetObjectSelector();
        cIMarloObjectFunctionTable* const functions = selector ? selector->GetFunctionTable() : nullptr;
        return functions && functions->GetTreeB(index) != 0 ? 1 : 0;
    }
    case 36:
    case 37: {
        cQVObject& owner = kind == 36 ? *this : RequireStackObject(10);
        int32_t count = 0;
        int16_t* const base = owner.GetDefinitionArray(owner.GetObjectSelector(), count);
        requireRange(index, 0, count, 64);
        return ObjectDataRead(ref, base, count, index);
    }
    case 22:
    case 50: {
        cQVTreeStackElem& top = frame();
        requireRange(index, 0, top.GetParamCount(), 8);
        cQVObject& other = RequireStackObject(10);
        std::vector<int16_t>& storage = kind == 22 ? other.mAttributes : other.mSemiGlobalAttributes;
        const int16_t element = top.GetParam(index);
        requireRange(element, -32768, static_cast<int32_t>(storage.size()), 6);
        ref.count = top.GetParamCount();
        ref.index = static_cast<int16_t>(element >= 1 && element < ref.count ? element : 0);
        if (element < 0) {
            return 0;
        }
        ref.element = &storage[static_cast<size_t>(element)];
        return *ref.element;
    }
    case 23: {
        if (index < 0 || index > 7) {
            QVThrowBehaviorError(41);
        }
        if (index != 0) {
            return RoomQuery(index, mTemps[0]);
        }
        const float light = GetIlluminationAt(mTemps[0]);
        const float scaled = (light - 0.25f) * 100.0f * 4.0f;
        return static_cast<int16_t>(std::clamp<int32_t>(QVMotiveToInt16(scaled, false), 0, 100));
    }
    case 25: {
        cQVTreeStackElem& top = frame();
        requireRange(index, 0, top.GetLocalCount(), 8);
        return ObjectDataRead(ref, top.GetLocalPtr(0), top.GetLocalCount(), index);
    }
    case 33:
        QVThrowBehaviorError(58);
    case 39:
        requireRange(index, 0, kQVObjectInventoryFieldCount, 86);
        return ObjectDataRead(ref, mInventoryFields, kQVObjectInventoryFieldCount, index);
    case 40: {
        cQVObject& other = RequireStackObject(10);
        requireRange(index, 0, kQVObjectInventoryFieldCount, 86);
        return ObjectDataRead(ref, other.mInventoryFields, kQVObjectInventoryFieldCount, index);
    }
    case 41:
    case 42: {
        cQVObject& owner = kind == 41 ? *this : RequireStackObject(21);
        requireRange(index, 0, owner.GetArrayCount(), 108);
        return ObjectDataRead(ref, owner.mArrayCursors.data(), owner.GetArrayCount(), index);
    }
    case 43:
    case 44:
    case 45:
    case 46: {
        cQVObject& owner = (kind == 43 || kind == 45) ? *this : RequireStackObject(21);
        requireRange(index, 0, owner.GetArrayCount(), 108);
        std::vector<int16_t>& array = owner.mArrays[static_cast<size_t>(index)];
        const int32_t element = kind <= 44 ? owner.mArrayCursors[static_cast<size_t>(index)] : mTemps[0];
        requireRange(element, 0, static_cast<int32_t>(array.size()), 109);
        return ObjectDataRead(ref, array.data(), static_cast<int32_t>(array.size()), element);
    }
    default:
        // Kinds the person answers (12, 18, 27 to 30) and unknown kinds.
        QVThrowBehaviorError(9);
    }
}

int16_t cQVObject::ResolveSlotOccupant(int16_t kind, int16_t index)
{
    int32_t slot = index;
    if (kind == 48 || kind == 49) {
        if (index < 0 || index >= kQVObjectTempCount) {
            QVThrowBehaviorError(2);
        }
        slot = mTemps[index];
    }
    cQVObject& owner = (kind == 20 || kind == 48) ? *this : RequireStackObject(21);
    cIQVObjectSlot* const held = owner.GetContainerSlot(slot);
    if (!held) {
        QVThrowBehaviorError(27);
    }
    return held->GetContainedId();
}

int16_t cQVObject::ResolveDefinitionField(int16_t kind, int16_t index, cValueRef& ref)
{
    cQVObject& other = RequireStackObject(10);
    cIMarloObjectDefinition* definition = other.GetDefinitionData();
    if (kind == 51 && other.IsMultiTilePart()) {
        // A part reads the description its kind was loaded from.
        cIQVObjectSelector* const selector = other.GetObjectSelector();
        cIQVObjectSelector* const source = selector ? selector->GetSourceObject() : nullptr;
        if (source && source->GetObjectDefinition()) {
            definition = source->GetObjectDefinition();
        }
    }
    int16_t* const field = definition ? definition->GetFieldAddress(index) : nullptr;
    if (!field) {
        QVThrowBehaviorError(35);
    }
    ref.count = 1;
    ref.element = field;
    return *field;
}

int16_t cQVObject::ResolveConstant(int16_t kind, int16_t index)
{
    cIQVBehavior* const behavior = GetDepth() != 0 ? GetTopFrame()->GetBehavior() : nullptr;
    cIMarloLanguage* const describer = behavior ? behavior->GetDescriber() : nullptr;
    int16_t treeId = 0;
    int32_t entry = 0;
    bool decoded = false;
    if (describer) {
        const uint16_t packed = static_cast<uint16_t>(index);
        if (kind == 26) {
            decoded = describer->DecodeConstantRef(packed, treeId, entry);
        } else {
            int32_t temp = 0;
            decoded = describer->DecodeTempConstantRef(packed, treeId, temp);
            if (decoded && temp >= 0 && temp < kQVObjectTempCount) {
                entry = mTemps[temp];
            } else {
                decoded = false;
            }
        }
    }
    cIQVBehaviorConstants* table = nullptr;
    if (!decoded ||
        !behavior->GetConstants(treeId, kIID_cIQVBehaviorConstants, reinterpret_cast<void**>(&table)) || !table) {
        QVThrowBehaviorError(46);
    }
    const cJBAutoRefCount<cIQVBehaviorConstants> held(table);
    table->Release();
    if (entry < 0 || entry >= held->GetCount()) {
        QVThrowBehaviorError(46);
    }
    return static_cast<int16_t>(held->GetValue(entry));
}
