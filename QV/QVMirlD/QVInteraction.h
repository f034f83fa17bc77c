#pragma once

// Interactions: one use of a tree table entry by one person. An interaction
// sits in a person's queues, is what a pie menu offers and what autonomy
// scores and pushes. It names the person, the object whose tree table holds
// the entry, the stack and icon objects (by their 16-bit object ids, -1 for
// none, resolved through the object module each time), four parameters, a
// priority, what it took from the entry, its name and icon, a link to an
// interaction of another person, a unique id and a word of state bits.
// Interactions are saved with their person and read back by the save's
// version, which the caller puts in the stream's user data.
//
// The interaction container is a counted list of interactions sorted by
// priority or by pie-menu priority.

#include "QV/QVMirlD/QVTreeTableEntry.h"
#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"

#include <cstdint>
#include <vector>

class cIQVObject;
class cIQVPerson;

constexpr uint32_t kCLSID_cQVInteraction = 0xfc5ecc3d;
constexpr uint32_t kIID_cIQVInteraction = 0x5aca6692;
constexpr uint32_t kCLSID_cQVInteractionContainer = 0xdacfb8d6;
constexpr uint32_t kIID_cIQVInteractionContainer = 0xdacfb8d5;

// The state bits of an interaction; the others belong to the person's
// queues, which set and read them.
constexpr int32_t kQVInteractionAutoFirstSelect = 0;
constexpr int32_t kQVInteractionQueued = 1;
constexpr int32_t kQVInteractionTested = 2;
constexpr int32_t kQVInteractionTestPassed = 3;
// The person's object data 50 was not 0 after the check tree.
constexpr int32_t kQVInteractionCheckData50 = 4;
constexpr int32_t kQVInteractionQueueState5 = 5;
constexpr int32_t kQVInteractionNameChanged = 7;
// The person's object data 6 was not 0 after the check tree.
constexpr int32_t kQVInteractionCheckData6 = 9;
constexpr int32_t kQVInteractionStateBits = 15;

class cIQVInteraction : public cIYXSerializable {
public:
    // No priority, action tree, entry, stack object or unique id, and no
    // person or object above id 0.
    virtual bool IsEmpty() = 0;
    // Takes what the entry of the object's tree table gives for the person.
    virtual bool Init(cIQVPerson* person, cIQVObject* object, int32_t entryID, int32_t priority,
                      cIQVObject* iconObject) = 0;
    // A copy of the other person's current interaction, joining it through
    // its entry's join index.
    virtual bool InitJoin(cIQVPerson* person, cIQVPerson* otherPerson) = 0;
    // Every field but the count and the pie-menu priority; false for null.
    virtual bool CopyFrom(cIQVInteraction* other) = 0;
    virtual void ClearObjectIDs() = 0;
    virtual int32_t GetJoining() = 0;
    virtual float GetAttenuation() = 0;
    virtual int16_t GetActionTreeID() = 0;
    virtual void SetActionTreeID(int16_t id) = 0;
    // The four parameters in place.
    virtual int16_t* GetParams() = 0;
    // The objects of the ids; no reference added, null when gone.
    virtual cIQVObject* GetObject() = 0;
    virtual cIQVPerson* GetPerson() = 0;
    virtual int32_t GetEntryID() = 0;
    virtual int16_t GetAllowSubQueue() = 0;
    virtual int16_t GetTypeSubQueue() = 0;
    virtual int16_t GetUIDisplayType() = 0;
    virtual int32_t GetPriority() = 0;
    // The object's tree table entry of the entry id; null at any missing
    // step.
    virtual cIQVTreeTableEntry* GetEntry() = 0;
    // An empty name is rebuilt from the entry; clears the name-changed bit.
    virtual const cIYXString& GetName() = 0;
    virtual void SetName(const cIYXString& name) = 0;
    virtual void SetParams(const int16_t params[4]) = 0;
    virtual void AssignUniqueID() = 0;
    virtual bool HasUniqueID() = 0;
    virtual int32_t GetUniqueID() = 0;
    virtual bool GetStateFlag(int32_t bit) = 0;
    virtual void SetStateFlag(int32_t bit, bool on) = 0;
    virtual uint32_t GetStateFlags() = 0;
    virtual cIQVObject* GetIconObject() = 0;
    virtual int16_t GetIconObjectID() = 0;
    virtual cIQVObject* GetStackObject() = 0;
    virtual int16_t GetStackObjectID() = 0;
    virtual void SetStackObject(cIQVObject* object) = 0;
    virtual void SetIconObject(cIQVObject* object) = 0;
    // Takes the simulator's next link id.
    virtual void AssignLinkID() = 0;
    // Ends the chain of interactions linked behind this one, in the queues
    // of every person but exceptPerson.
    virtual void CancelLinkedChain(cIQVPerson* exceptPerson) = 0;
    virtual uint16_t GetLinkID() = 0;
    virtual uint16_t GetNextLinkID() = 0;
    virtual void SetNextLinkID(uint16_t id) = 0;
    // The first interaction of any person with the link id; null for 0 or
    // none. No reference added.
    virtual cIQVInteraction* FindByLinkID(uint16_t id) = 0;
    virtual void SetIcon(int32_t guid, int32_t index) = 0;
    virtual void GetIcon(int32_t& guid, int32_t& index) = 0;
    virtual int16_t GetTestValue() = 0;
    virtual void SetTestValue(int16_t value) = 0;
    virtual int16_t GetUIPriority() = 0;
    virtual void SetUIPriority(int16_t priority) = 0;
    // A stack object exists, or the icon GUID is neither 0 nor -1.
    virtual bool HasIcon() = 0;

protected:
    ~cIQVInteraction() = default;
};

JB_INTERFACE_ID(cIQVInteraction);

class cIQVInteractionContainer : public cIYXUnknown {
public:
    virtual void Add(cIQVInteraction* interaction) = 0;
    // No reference added; null outside the list.
    virtual cIQVInteraction* GetAt(int32_t index) = 0;
    virtual int32_t GetCount() = 0;
    // 0: highest pie-menu priority first; 1: highest priority first; any
    // other mode changes nothing.
    virtual void Sort(int32_t mode) = 0;

protected:
    ~cIQVInteractionContainer() = default;
};

JB_INTERFACE_ID(cIQVInteractionContainer);

class cQVInteraction
    : public cJBUnknownT<cJBCountPlain, cJBFace<cIQVInteraction, kIID_cIYXUnknown, kIID_cIQVInteraction,
                                                kIID_cIYXSerializable, kCLSID_cQVInteraction>> {
public:
    // Empty: object ids -1, entry -1.
    cQVInteraction();
    ~cQVInteraction() override;

    // The newest form, whatever was read.
    bool Write(cIYXOStream& stream) override;
    // The form of the version in the stream's user data.
    bool Read(cIYXIStream& stream) override;
    uint32_t GetClassID() override { return kCLSID_cQVInteraction; }

    bool IsEmpty() override;
    bool Init(cIQVPerson* person, cIQVObject* object, int32_t entryID, int32_t priority,
              cIQVObject* iconObject) override;
    bool InitJoin(cIQVPerson* person, cIQVPerson* otherPerson) override;
    bool CopyFrom(cIQVInteraction* other) override;
    void ClearObjectIDs() override;
    int32_t GetJoining() override { return mJoining; }
    float GetAttenuation() override { return mAttenuation; }
    int16_t GetActionTreeID() override { return mActionTreeID; }
    void SetActionTreeID(int16_t id) override { mActionTreeID = id; }
    int16_t* GetParams() override { return mParams; }
    cIQVObject* GetObject() override;
    cIQVPerson* GetPerson() override;
    int32_t GetEntryID() override { return mEntryID; }
    int16_t GetAllowSubQueue() override { return mAllowSubQueue; }
    int16_t GetTypeSubQueue() override { return mTypeSubQueue; }
    int16_t GetUIDisplayType() override { return mUIDisplayType; }
    int32_t GetPriority() override { return mPriority; }
    cIQVTreeTableEntry* GetEntry() override;
    const cIYXString& GetName() override;
    void SetName(const cIYXString& name) override;
    void SetParams(const int16_t params[4]) override;
    void AssignUniqueID() override;
    bool HasUniqueID() override { return mUniqueID != 0; }
    int32_t GetUniqueID() override { return mUniqueID; }
    bool GetStateFlag(int32_t bit) override;
    void SetStateFlag(int32_t bit, bool on) override;
    uint32_t GetStateFlags() override { return mFlags; }
    cIQVObject* GetIconObject() override;
    int16_t GetIconObjectID() override { return mIconObjectID; }
    cIQVObject* GetStackObject() override;
    int16_t GetStackObjectID() override { return mStackObjectID; }
    void SetStackObject(cIQVObject* object) override;
    void SetIconObject(cIQVObject* object) override;
    void AssignLinkID() override;
    void CancelLinkedChain(cIQVPerson* exceptPerson) override;
    uint16_t GetLinkID() override { return mLinkID; }
    uint16_t GetNextLinkID() override { return mNextLinkID; }
    void SetNextLinkID(uint16_t id) override { mNextLinkID = id; }
    cIQVInteraction* FindByLinkID(uint16_t id) override;
    void SetIcon(int32_t guid, int32_t index) override;
    void GetIcon(int32_t& guid, int32_t& index) override;
    int16_t GetTestValue() override { return mTestValue; }
    void SetTestValue(int16_t value) override { mTestValue = value; }
    int16_t GetUIPriority() override { return mUIPriority; }
    void SetUIPriority(int16_t priority) override { mUIPriority = priority; }
    bool HasIcon() override;

    // The counter of unique ids every interaction shares.
    static int32_t LastUniqueID();
    static void SetLastUniqueID(int32_t id);

private:
    // Takes the action tree, attenuation, first-select bit, name and icon
    // of the entry for the person.
    void TakeFromEntry(cIQVTreeTableEntry* entry, cIQVPerson* person);
    // Empties a name read from a save made in another language, so that it
    // is rebuilt from the entry.
    void CheckNameLanguage(cIYXIStream& stream);

    int32_t mJoining;
    int16_t mPersonID;
    int16_t mObjectID;
    int16_t mStackObjectID;
    int16_t mIconObjectID;
    int32_t mEntryID;
    int16_t mParams[4];
    int32_t mPriority;
    int16_t mActionTreeID;
    float mAttenuation;
    int16_t mAllowSubQueue;
    int16_t mTypeSubQueue;
    int16_t mUIDisplayType;
    int16_t mTestValue;
    int16_t mUIPriority;
    int32_t mIconGUID;
    int32_t mIconTableIndex;
    uint16_t mLinkID;
    uint16_t mNextLinkID;
    cJBString mName;
    int32_t mUniqueID;
    uint32_t mFlags;
};

class cQVInteractionContainer
    : public cJBUnknownT<cJBCountPlain, cJBFace<cIQVInteractionContainer, kIID_cIYXUnknown,
                                                kIID_cIQVInteractionContainer>> {
public:
    cQVInteractionContainer() = default;

    void Add(cIQVInteraction* interaction) override;
    cIQVInteraction* GetAt(int32_t index) override;
    int32_t GetCount() override { return static_cast<int32_t>(mInteractions.size()); }
    void Sort(int32_t mode) override;

private:
    std::vector<cJBAutoRefCount<cIQVInteraction>> mInteractions;
};
