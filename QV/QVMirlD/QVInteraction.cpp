#include "QV/QVMirlD/QVInteraction.h"

#include "QV/QVMirlD/QVFamilyServices.h"
#include "QV/QVMirlD/QVInventoryToken.h"
#include "QV/QVMirlD/QVPersonServices.h"
#include "QV/QVMirlD/QVTreeTable.h"
#include "QVCommon/QVCommon/QVGlobals.h"
#include "QVCommon/QVCommon/QVSaveGameInfo.h"
#include "YXFrame/Dranny/Base/JBLanguageManager.h"
#include "YXFrame/Dranny/Base/YXPersistDBRecord.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"

#include <algorithm>
#include <limits>

namespace {

int32_t gLastInteractionUniqueID = 0;

// The record versions at which fields join the saved form.
constexpr uint32_t kInteractionLastStateBytes = 61;
constexpr uint32_t kInteractionFirstQueuedByte = 60;
constexpr uint32_t kInteractionIconObject = 166;
constexpr uint32_t kInteractionUIDisplayType = 111;
constexpr uint32_t kInteractionSubQueues = 114;
constexpr uint32_t kInteractionLinks = 124;
constexpr uint32_t kInteractionNameAndIcon = 151;
constexpr uint32_t kInteractionTestValue = 187;
// The save-game information's value that holds the save's language, and the
// language taken when it is absent.
constexpr int32_t kInteractionSaveLanguageValue = 2;
constexpr uint32_t kInteractionDefaultLanguage = 1;
// A person whose current or next interaction is cancelled sees this data
// value set to 1.
constexpr int32_t kInteractionCancelData = 110;
constexpr int32_t kInteractionJoinPriority = 50;

cJBAutoRefCount<cIQVObjectModule> InteractionObjectModule()
{
    cIQVGlobals* const globals = QVFamilyGlobals();
    return YXCOM_Interface<cIYXUnknown, cIQVObjectModule>(globals ? globals->GetObjectModule() : nullptr,
                                                          kIID_cIQVObjectModule);
}

cIQVObject* InteractionObjectOfID(int16_t id)
{
    const cJBAutoRefCount<cIQVObjectModule> module = InteractionObjectModule();
    return module ? module->GetObjectByID(id) : nullptr;
}

int16_t InteractionObjectID(cIQVObject* object)
{
    return object ? object->GetObjectID() : -1;
}

int16_t InteractionPersonID(cIQVPerson* person)
{
    cIQVObject* object = nullptr;
    if (!person || !person->QueryInterface(kIID_cIQVObject, reinterpret_cast<void**>(&object)) || !object) {
        return -1;
    }
    const int16_t id = object->GetObjectID();
    object->Release();
    return id;
}

cIQVTreeTableEntry* InteractionEntryOf(cIQVObject* object, int32_t entryID)
{
    cIQVTreeTable* const table = object ? object->GetTreeTable() : nullptr;
    return table ? table->FindEntryByID(entryID) : nullptr;
}

// Where an interaction with a link id sits: the person's current or next
// interaction, or one of its queues.
struct sLinkedInteraction {
    cIQVPerson* person = nullptr;
    cIQVInteraction* interaction = nullptr;
    bool queued = false;
};

sLinkedInteraction FindLinkedInteraction(uint16_t linkID, cIQVPerson* exceptPerson)
{
    sLinkedInteraction found;
    const cJBAutoRefCount<cIQVObjectModule> module = InteractionObjectModule();
    if (!module || linkID == 0) {
        return found;
    }
    std::vector<cIQVPerson*> persons;
    module->GetPersons(persons);
    for (cIQVPerson* const person : persons) {
        if (!person || person == exceptPerson) {
            continue;
        }
        for (cIQVInteraction* const running : {person->GetCurrentInteraction(), person->GetNextInteraction()}) {
            if (running && running->GetLinkID() == linkID) {
                found.person = person;
                found.interaction = running;
                return found;
            }
        }
        for (int32_t queue = 0; queue < 2; ++queue) {
            const int32_t count = person->GetQueueCount(queue);
            for (int32_t index = 0; index < count; ++index) {
                cIQVInteraction* const queued = person->GetQueuedInteraction(queue, index);
                if (queued && queued->GetLinkID() == linkID) {
                    found.person = person;
                    found.interaction = queued;
                    found.queued = true;
                    return found;
                }
            }
        }
    }
    return found;
}

uint32_t CurrentInteractionLanguage()
{
    cIYXLanguageManager* const languages = JBLanguageManager();
    return languages ? languages->GetCurrentLanguage() : kInteractionDefaultLanguage;
}

bool ReadInteractionStateByte(cIYXIStream& stream)
{
    uint8_t value = 0;
    stream.GetUint8(value);
    return value != 0;
}

} // namespace

int32_t cQVInteraction::LastUniqueID()
{
    return gLastInteractionUniqueID;
}

void cQVInteraction::SetLastUniqueID(int32_t id)
{
    gLastInteractionUniqueID = id;
}

cQVInteraction::cQVInteraction()
    : mJoining(0),
      mPersonID(-1),
      mObjectID(-1),
      mStackObjectID(-1),
      mIconObjectID(-1),
      mEntryID(-1),
      mParams{0, 0, 0, 0},
      mPriority(0),
      mActionTreeID(0),
      mAttenuation(0.0f),
      mAllowSubQueue(0),
      mTypeSubQueue(0),
      mUIDisplayType(0),
      mTestValue(0),
      mUIPriority(0),
      mIconGUID(0),
      mIconTableIndex(0),
      mLinkID(0),
      mNextLinkID(0),
      mUniqueID(0),
      mFlags(0)
{
}

cQVInteraction::~cQVInteraction() = default;

bool cQVInteraction::IsEmpty()
{
    return mPriority == 0 && mActionTreeID == 0 && mEntryID == -1 && mStackObjectID == -1 && mUniqueID == 0 &&
           mPersonID <= 0 && mObjectID <= 0;
}

// ---- Setting up ------------------------------------------------------------------------------------

void cQVInteraction::TakeFromEntry(cIQVTreeTableEntry* entry, cIQVPerson* person)
{
    mActionTreeID = entry->GetActionTreeID();
    mAttenuation = entry->GetAttenuation(person->IsVisitor());
    SetStateFlag(kQVInteractionAutoFirstSelect, entry->GetAutoFirstSelect());
    if (entry->GetUseEntryIcon()) {
        mIconGUID = entry->GetIconGUID();
        mIconTableIndex = entry->GetIconTableIndex();
    } else {
        mIconGUID = 0;
        mIconTableIndex = 0;
    }
}

bool cQVInteraction::Init(cIQVPerson* person, cIQVObject* object, int32_t entryID, int32_t priority,
                          cIQVObject* iconObject)
{
    mFlags = 0;
    mJoining = 0;
    mPriority = priority;
    mPersonID = InteractionPersonID(person);
    mIconObjectID = InteractionObjectID(iconObject);
    if (object) {
        mObjectID = object->GetObjectID();
        mStackObjectID = mObjectID;
        mEntryID = entryID;
    } else {
        mObjectID = -1;
        mStackObjectID = -1;
        mEntryID = -1;
    }
    std::fill(std::begin(mParams), std::end(mParams), 0);
    mUniqueID = 0;
    cIQVTreeTableEntry* const entry = GetEntry();
    cIQVPerson* const actor = GetPerson();
    if (!entry || !actor) {
        mActionTreeID = 0;
        mAttenuation = 0.0f;
        SetStateFlag(kQVInteractionAutoFirstSelect, false);
        mAllowSubQueue = 0;
        mTypeSubQueue = 0;
        mUIDisplayType = 0;
        return true;
    }
    TakeFromEntry(entry, actor);
    mAllowSubQueue = entry->GetAllowSubQueue() ? 1 : 0;
    mTypeSubQueue = entry->GetTypeSubQueue() ? 1 : 0;
    mUIDisplayType = entry->GetUIDisplayType();
    SetName(entry->GetName());
    return true;
}

bool cQVInteraction::InitJoin(cIQVPerson* person, cIQVPerson* otherPerson)
{
    CopyFrom(otherPerson ? otherPerson->GetCurrentInteraction() : nullptr);
    mJoining = 1;
    mPersonID = InteractionPersonID(person);
    mPriority = kInteractionJoinPriority;
    SetStateFlag(kQVInteractionTested, false);
    SetStateFlag(kQVInteractionQueued, false);
    mIconObjectID = -1;

    cIQVTreeTableEntry* const joined = InteractionEntryOf(GetObject(), mEntryID);
    const int32_t joinIndex = joined ? joined->GetJoinIndex() : -1;
    if (joinIndex != -1 && InteractionEntryOf(GetObject(), joinIndex)) {
        mEntryID = joinIndex;
    } else {
        mObjectID = -1;
    }
    std::fill(std::begin(mParams), std::end(mParams), 0);
    mUniqueID = 0;

    cIQVTreeTableEntry* const entry = GetEntry();
    cIQVPerson* const actor = mPersonID != 0 ? GetPerson() : nullptr;
    if (!entry || !actor) {
        mActionTreeID = 0;
        mAttenuation = 0.0f;
        mName.FromChar("???");
        SetStateFlag(kQVInteractionAutoFirstSelect, false);
        return true;
    }
    TakeFromEntry(entry, actor);
    mName.FromChar(entry->GetName().ToChar());
    return true;
}

bool cQVInteraction::CopyFrom(cIQVInteraction* other)
{
    if (!other) {
        return false;
    }
    if (other == this) {
        return true;
    }
    cIQVInteraction* asImplementation = nullptr;
    if (!other->QueryInterface(kCLSID_cQVInteraction, reinterpret_cast<void**>(&asImplementation))) {
        return false;
    }
    const cQVInteraction* const source = static_cast<cQVInteraction*>(asImplementation);
    const int16_t uiPriority = mUIPriority;
    mJoining = source->mJoining;
    mPersonID = source->mPersonID;
    mObjectID = source->mObjectID;
    mStackObjectID = source->mStackObjectID;
    mIconObjectID = source->mIconObjectID;
    mEntryID = source->mEntryID;
    std::copy(std::begin(source->mParams), std::end(source->mParams), std::begin(mParams));
    mPriority = source->mPriority;
    mActionTreeID = source->mActionTreeID;
    mAttenuation = source->mAttenuation;
    mAllowSubQueue = source->mAllowSubQueue;
    mTypeSubQueue = source->mTypeSubQueue;
    mUIDisplayType = source->mUIDisplayType;
    mTestValue = source->mTestValue;
    mIconGUID = source->mIconGUID;
    mIconTableIndex = source->mIconTableIndex;
    mLinkID = source->mLinkID;
    mNextLinkID = source->mNextLinkID;
    mName.FromChar(source->mName.ToChar());
    mUniqueID = source->mUniqueID;
    mFlags = source->mFlags;
    mUIPriority = uiPriority;
    asImplementation->Release();
    return true;
}

void cQVInteraction::ClearObjectIDs()
{
    mPersonID = 0;
    mObjectID = 0;
    mStackObjectID = 0;
    mIconObjectID = 0;
}

// ---- Objects and the entry ------------------------------------------------------------------------

cIQVObject* cQVInteraction::GetObject()
{
    return InteractionObjectOfID(mObjectID);
}

cIQVPerson* cQVInteraction::GetPerson()
{
    cIQVObject* const object = InteractionObjectOfID(mPersonID);
    cIQVPerson* person = nullptr;
    if (!object || !object->QueryInterface(kIID_cIQVPerson, reinterpret_cast<void**>(&person)) || !person) {
        return nullptr;
    }
    // The object module keeps the person alive.
    person->Release();
    return person;
}

cIQVObject* cQVInteraction::GetIconObject()
{
    return InteractionObjectOfID(mIconObjectID);
}

cIQVObject* cQVInteraction::GetStackObject()
{
    return InteractionObjectOfID(mStackObjectID);
}

void cQVInteraction::SetStackObject(cIQVObject* object)
{
    mStackObjectID = InteractionObjectID(object);
}

void cQVInteraction::SetIconObject(cIQVObject* object)
{
    mIconObjectID = InteractionObjectID(object);
}

cIQVTreeTableEntry* cQVInteraction::GetEntry()
{
    return InteractionEntryOf(GetObject(), mEntryID);
}

const cIYXString& cQVInteraction::GetName()
{
    if (mName.IsEmpty()) {
        if (cIQVTreeTableEntry* const entry = GetEntry()) {
            mName.FromChar(entry->GetDebugOnly() ? "*" : "");
            mName.Append(entry->GetName());
        }
    }
    SetStateFlag(kQVInteractionNameChanged, false);
    return mName;
}

void cQVInteraction::SetName(const cIYXString& name)
{
    mName.FromChar(name.ToChar());
    SetStateFlag(kQVInteractionNameChanged, true);
}

void cQVInteraction::SetParams(const int16_t params[4])
{
    std::copy(params, params + 4, mParams);
}

void cQVInteraction::AssignUniqueID()
{
    // Counted without overflow: a counter raised by a save to the largest
    // id starts again at 1, so an id handed out is never 0 ("none") or
    // negative.
    const uint32_t last = static_cast<uint32_t>(gLastInteractionUniqueID);
    const uint32_t next = last >= static_cast<uint32_t>(std::numeric_limits<int32_t>::max()) ? 1u : last + 1u;
    gLastInteractionUniqueID = static_cast<int32_t>(next);
    mUniqueID = gLastInteractionUniqueID;
}

bool cQVInteraction::GetStateFlag(int32_t bit)
{
    return bit >= 0 && bit < 32 && ((mFlags >> bit) & 1u) != 0;
}

void cQVInteraction::SetStateFlag(int32_t bit, bool on)
{
    if (bit < 0 || bit >= 32) {
        return;
    }
    mFlags = on ? (mFlags | (1u << bit)) : (mFlags & ~(1u << bit));
}

void cQVInteraction::SetIcon(int32_t guid, int32_t index)
{
    mIconGUID = guid;
    mIconTableIndex = index;
}

void cQVInteraction::GetIcon(int32_t& guid, int32_t& index)
{
    guid = mIconGUID;
    index = mIconTableIndex;
}

bool cQVInteraction::HasIcon()
{
    return GetStackObject() != nullptr || (mIconGUID != 0 && mIconGUID != -1);
}

// ---- Links ----------------------------------------------------------------------------------------

void cQVInteraction::AssignLinkID()
{
    cIQVGlobals* const globals = QVFamilyGlobals();
    cIQVSimulator* const simulator = globals ? globals->GetSimulator() : nullptr;
    if (simulator) {
        mLinkID = simulator->NextLinkID();
    }
}

cIQVInteraction* cQVInteraction::FindByLinkID(uint16_t id)
{
    return FindLinkedInteraction(id, nullptr).interaction;
}

void cQVInteraction::CancelLinkedChain(cIQVPerson* exceptPerson)
{
    uint16_t next = mNextLinkID;
    mNextLinkID = 0;
    if (next == mLinkID) {
        return;
    }
    // Each step clears the next link of the interaction it finds, so the
    // walk ends even when the links form a ring.
    while (next != 0) {
        const sLinkedInteraction found = FindLinkedInteraction(next, exceptPerson);
        if (!found.interaction) {
            return;
        }
        // The queue may hold the only reference: keep one while the
        // interaction leaves it, and read its link before it goes.
        const cJBAutoRefCount<cIQVInteraction> held(found.interaction);
        next = held->GetNextLinkID();
        held->SetNextLinkID(0);
        if (found.queued) {
            found.person->RemoveInteraction(held->GetUniqueID());
        } else {
            found.person->SetPersonData(kInteractionCancelData, 1);
        }
    }
}

// ---- The saved form ------------------------------------------------------------------------------

bool cQVInteraction::Write(cIYXOStream& stream)
{
    stream.SetSint32(mJoining);
    stream.SetSint32(mUniqueID);
    stream.SetSint16(mPersonID);
    stream.SetSint16(mObjectID);
    stream.SetSint16(mStackObjectID);
    stream.SetSint16(mIconObjectID);
    stream.SetSint32(mEntryID);
    for (const int16_t param : mParams) {
        stream.SetSint16(param);
    }
    stream.SetSint32(mPriority);
    stream.SetSint16(mActionTreeID);
    stream.SetFloat32(mAttenuation);
    stream.SetUint32(mFlags);
    stream.SetSint16(mUIDisplayType);
    stream.SetSint16(mAllowSubQueue);
    stream.SetSint16(mTypeSubQueue);
    stream.SetUint16(mLinkID);
    stream.SetUint16(mNextLinkID);
    stream.SetYXString(mName);
    stream.SetSint32(mIconGUID);
    stream.SetSint32(mIconTableIndex);
    stream.SetSint16(mTestValue);
    return !stream.HasError();
}

void cQVInteraction::CheckNameLanguage(cIYXIStream& stream)
{
    int32_t savedLanguage = static_cast<int32_t>(kInteractionDefaultLanguage);
    cIYXPersistDBRecord* record = nullptr;
    cIYXCOM* const registry = YXCOM();
    if (registry && stream.QueryInterface(kIID_cIYXPersistDBRecord, reinterpret_cast<void**>(&record)) && record) {
        const uint32_t group = record->GetKey().mGroup;
        record->Release();
        cIQVSaveGameInfo* info = nullptr;
        if (registry->GetClassObject(kCLSID_cQVSaveGameInfo, kIID_cIQVSaveGameInfo, reinterpret_cast<void**>(&info)) &&
            info) {
            uint32_t language = 0;
            if (info->Load(group, 1) && info->GetUint32(kInteractionSaveLanguageValue, language)) {
                savedLanguage = static_cast<int32_t>(language);
            }
            info->Release();
        }
    }
    if (static_cast<uint32_t>(savedLanguage) != CurrentInteractionLanguage()) {
        mName.FromChar("");
    }
}

bool cQVInteraction::Read(cIYXIStream& stream)
{
    const uint32_t version = QVStreamVersion(stream);
    stream.GetSint32(mJoining);
    stream.GetSint32(mUniqueID);
    stream.GetSint16(mPersonID);
    stream.GetSint16(mObjectID);
    stream.GetSint16(mStackObjectID);
    if (version >= kInteractionIconObject) {
        stream.GetSint16(mIconObjectID);
    }
    stream.GetSint32(mEntryID);
    for (int16_t& param : mParams) {
        stream.GetSint16(param);
    }
    stream.GetSint32(mPriority);
    stream.GetSint16(mActionTreeID);
    stream.GetFloat32(mAttenuation);
    if (version <= kInteractionLastStateBytes) {
        mFlags = 0;
        SetStateFlag(kQVInteractionTested, ReadInteractionStateByte(stream));
        SetStateFlag(kQVInteractionQueueState5, ReadInteractionStateByte(stream));
        if (GetStateFlag(kQVInteractionTested)) {
            SetStateFlag(kQVInteractionTestPassed, ReadInteractionStateByte(stream));
            SetStateFlag(kQVInteractionCheckData50, ReadInteractionStateByte(stream));
        }
        if (version >= kInteractionFirstQueuedByte) {
            SetStateFlag(kQVInteractionQueued, ReadInteractionStateByte(stream));
        }
    } else {
        stream.GetUint32(mFlags);
        if (version >= kInteractionUIDisplayType) {
            stream.GetSint16(mUIDisplayType);
        }
        mAllowSubQueue = 0;
        mTypeSubQueue = 0;
        if (version >= kInteractionSubQueues) {
            stream.GetSint16(mAllowSubQueue);
            stream.GetSint16(mTypeSubQueue);
        }
        mLinkID = 0;
        mNextLinkID = 0;
        if (version >= kInteractionLinks) {
            stream.GetUint16(mLinkID);
            stream.GetUint16(mNextLinkID);
        }
        if (version >= kInteractionNameAndIcon) {
            stream.GetYXString(mName);
            if (!stream.HasError()) {
                CheckNameLanguage(stream);
            }
            stream.GetSint32(mIconGUID);
            stream.GetSint32(mIconTableIndex);
        }
        if (version >= kInteractionTestValue) {
            stream.GetSint16(mTestValue);
        }
    }
    gLastInteractionUniqueID = std::max(gLastInteractionUniqueID, mUniqueID);
    return !stream.HasError();
}

// ---- The container -------------------------------------------------------------------------------

void cQVInteractionContainer::Add(cIQVInteraction* interaction)
{
    mInteractions.push_back(interaction);
}

cIQVInteraction* cQVInteractionContainer::GetAt(int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < mInteractions.size()
               ? static_cast<cIQVInteraction*>(mInteractions[index])
               : nullptr;
}

void cQVInteractionContainer::Sort(int32_t mode)
{
    typedef cJBAutoRefCount<cIQVInteraction> tHeld;
    // Strict orders, highest first; a null interaction sorts after all.
    if (mode == 0) {
        std::sort(mInteractions.begin(), mInteractions.end(), [](const tHeld& a, const tHeld& b) {
            if (!a || !b) {
                return a && !b;
            }
            return a->GetUIPriority() > b->GetUIPriority();
        });
    } else if (mode == 1) {
        std::sort(mInteractions.begin(), mInteractions.end(), [](const tHeld& a, const tHeld& b) {
            if (!a || !b) {
                return a && !b;
            }
            return a->GetPriority() > b->GetPriority();
        });
    }
}
