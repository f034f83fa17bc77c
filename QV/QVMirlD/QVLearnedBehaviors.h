#pragma once

// Learned behaviours of pets. A learned behaviour is a behaviour object (an
// object definition of one of five behaviour kinds) with the strength a
// person has reached in it; 1000 or more means learned. The strengths live
// in table 3 of the person's data tables, so they travel with the person
// record; table 7 holds a training countdown (key 1 active, key 2 the count
// left).

#include "QV/QVMirlD/QVPersonServices.h"
#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"

#include <cstdint>
#include <vector>

constexpr uint32_t kIID_cIQVLearnedBehavior = 0x9176c331;

// A strength at or above this is learned.
constexpr int32_t kQVLearnedThreshold = 1000;
constexpr int32_t kQVLearnedStrengthTable = 3;
constexpr int32_t kQVLearnedCountdownTable = 7;
// The constants list of teachable behaviours: pairs of (behaviour id,
// minimum age).
constexpr uint32_t kQVTeachableBehaviorsList = 4100;
// The string list of behaviour texts in the behaviour's group: entry 1 the
// name, entry 2 the description.
constexpr uint32_t kQVBehaviorTextList = 301;

class cIQVLearnedBehavior : public cIYXUnknown {
public:
    virtual uint32_t GetGUID() = 0;
    // 0..5 from field 75 of the behaviour's definition; 0 without one.
    virtual int32_t GetKind() = 0;
    virtual int32_t GetStrength() = 0;
    virtual bool IsLearned() = 0;
    virtual bool GetName(cIYXString& out, bool fromList) = 0;
    virtual bool GetDescription(cIYXString& out, bool fromList) = 0;
    // With one reference; null when no definition has the GUID.
    virtual cIQVObjectDefinition* GetDefinition() = 0;

protected:
    ~cIQVLearnedBehavior() = default;
};

JB_INTERFACE_ID(cIQVLearnedBehavior);

typedef std::vector<cJBAutoRefCount<cIQVLearnedBehavior>> tQVLearnedBehaviorList;

// The behaviour kind of a definition's function code (field 75): 149..152
// give 1..4, 154 gives 5, anything else 0.
int32_t QVBehaviorKindOfFunction(int32_t functionCode);

class cQVLearnedBehavior : public cJBUnknownT<cJBCountPlain, cIQVLearnedBehavior> {
public:
    cQVLearnedBehavior(uint32_t guid, int32_t strength);

    uint32_t GetGUID() override;
    int32_t GetKind() override;
    int32_t GetStrength() override;
    bool IsLearned() override;
    // fromList: the entry of the behaviour's text list, and true; else the
    // definition's own text with its answer (false without a definition).
    bool GetName(cIYXString& out, bool fromList) override;
    bool GetDescription(cIYXString& out, bool fromList) override;
    cIQVObjectDefinition* GetDefinition() override;

private:
    bool GetText(cIYXString& out, bool fromList, uint32_t listEntry);

    uint32_t mGUID;
    int32_t mStrength;
};

// Lists, tests and counts down on the learned behaviours of one person,
// live (cIQVPerson, cIQVObject) or stored (cIQVNeighbor). Without a
// suitable bound object every operation does nothing and answers false or an
// empty list.
class cQVLearnedBehaviors : public cJBUnknownT<cJBCountPlain, cIYXUnknown> {
public:
    void BindPerson(cIYXUnknown* person);
    // The behaviours of table 3 whose strength is at least minimum and whose
    // kind bit is set in kindMask, in the table's order.
    void GetBehaviors(tQVLearnedBehaviorList& out, uint32_t kindMask, int32_t minimum);
    bool HasBehaviorOfKinds(uint32_t kindMask);
    // The behaviours the bound live person may be taught now, each offered
    // at strength 1000.
    void GetTeachableBehaviors(tQVLearnedBehaviorList& out);
    bool IsCountdownActive();
    // One update of a live person: the countdown drops by one while active,
    // unless the object's data word 24 carries 0x200.
    void StepCountdown();

    // Forgets the process's map from behaviour id to GUID, so that the next
    // teachable listing builds it again.
    static void ForgetBehaviorMap();

private:
    // The person's data tables for the strengths; null when there are none.
    cIQVDataTables* StrengthTables();
    // The live object's own tables for the countdown.
    cIQVDataTables* CountdownTables();

    cJBAutoRefCount<cIYXUnknown> mPerson;
};
