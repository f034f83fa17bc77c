#pragma once

// What want instances and want histories ask of the rest of the wants
// system: the want definition of an id, the want-tree node an instance came
// from, the want simulator's clock, definition lookups and category icons;
// and the target record that names what a want is about, with its equality
// rule and the localized text of an integer.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Dranny/Base/YXPersistResourceKey.h"
#include "YXFrame/Dranny/PropertySets/YXPropertySet.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t kIID_cIQVWantDefinition = 0xed7d7b4e;
constexpr uint32_t kIID_cIQVWantNode = 0x0d82acb6;
constexpr uint32_t kIID_cIQVWantSimulator = 0x0d7ee268;
// UI images: wants and categories name their icons by instance in this
// type and group.
constexpr uint32_t kQVWantIconType = 0x856ddbac;
constexpr uint32_t kQVWantIconGroup = 0x499db772;
// Subject kinds 0 to 6: none, person, object GUID, category, skill,
// career, badge.
constexpr uint32_t kQVWantLastSubjectKind = 6;

// The UI image of the wants' icon type and group with that instance.
inline cYXPersistResourceKey QVWantIconKey(uint32_t instance)
{
    return cYXPersistResourceKey(kQVWantIconType, kQVWantIconGroup, instance, 0);
}

// What a want is about. For kinds 1 and 4 only the low 16 bits of the
// subject count (an id); kind 0 does not use it; the value's low 16 bits
// count.
struct WantTarget {
    int32_t kind;
    int32_t subject;
    int32_t value;
};

void InitWantTarget(WantTarget& target);
// Same kind 0 to 6 and equal values, and for kinds 1 to 6 equal subjects
// (16-bit for kinds 1 and 4, 32-bit for the others).
bool WantTargetsEqual(const WantTarget& a, const WantTarget& b);

// The value as text in the current language, "%d" without one. Returned by
// value, so that one text can hold several numbers.
std::string FormatIntegerLocalized(int32_t value);

// The integer operators of want definitions, comparing an event's value E
// with a stored value S: 1 E = S, 2 E < S, 3 E > S, 4 E <= S, 5 E >= S; any
// other code always matches.
bool QVWantOperatorMatches(int32_t op, int32_t event, int32_t stored);

// True when the object kind of the GUID (its multi-tile lead preferred) has
// the category as its definition field 47.
bool QVWantObjectHasCategory(uint32_t guid, int32_t category);

class cIQVWantInstance;

// One kind of want or fear.
class cIQVWantDefinition : public cIYXUnknown {
public:
    virtual uint32_t GetID() = 0;
    virtual void GetName(cIYXString& out) = 0;
    virtual void GetCategory(cIYXString& out) = 0;
    virtual int32_t GetScore() = 0;
    virtual int32_t GetInfluence() = 0;
    virtual bool IsFear() = 0;
    // 0 none, 1 Memorable, 2 Power, 3 Generational, 4 Story.
    virtual int32_t GetLevel() = 0;
    virtual cYXPersistResourceKey GetPrimaryIcon() = 0;
    virtual cYXPersistResourceKey GetSecondaryIcon() = 0;
    // Texts 0 to 5; an empty text other than 5 reads "<" + name + ">".
    virtual void GetText(int32_t index, cIYXString& out) = 0;
    virtual void GetCheckTree(cIYXString& out) = 0;
    virtual void GetFeedbackTree(cIYXString& out) = 0;
    virtual void GetMirlArrayTree(cIYXString& out) = 0;
    // The subject kind 0 to 6.
    virtual int32_t GetObjectType() = 0;
    // The operator code 0 to 5.
    virtual int32_t GetIntegerOperator() = 0;
    virtual int32_t GetIntegerMultiplier() = 0;
    virtual uint32_t GetGameVersionFlags() = 0;
    virtual void WriteProperties(cIYXPropertySetString& properties) = 0;
    virtual void ReadProperties(cIYXPropertySetString& properties) = 0;

protected:
    ~cIQVWantDefinition() = default;
};

JB_INTERFACE_ID(cIQVWantDefinition);

// A node of a want tree: the want it offers and what the tree designer set
// for it there.
class cIQVWantNode;
typedef std::vector<cJBAutoRefCount<cIQVWantNode>> tQVWantNodeList;

class cIQVWantNode : public cIYXUnknown {
public:
    // Drops the parent, clears every child and empties the children, which
    // breaks the references between them.
    virtual void Clear() = 0;
    virtual void SetTreeID(uint32_t treeId) = 0;
    // The depth becomes the parent's depth + 1, or 0 without a parent.
    virtual void SetParent(cIQVWantNode* parent) = 0;
    virtual void AddChild(cIQVWantNode* child) = 0;
    // The first occurrence, when there is one.
    virtual void RemoveChild(cIQVWantNode* child) = 0;
    virtual void ReadProperties(cIYXPropertySetString& properties) = 0;
    virtual uint32_t GetNodeID() = 0;
    virtual uint32_t GetTreeID() = 0;
    // No reference added.
    virtual cIQVWantNode* GetParent() = 0;
    virtual const tQVWantNodeList& GetChildren() = 0;
    virtual int32_t GetDepth() = 0;
    // Through the want simulator; no reference added, null when the node
    // names no known definition.
    virtual cIQVWantDefinition* GetWantDefinition() = 0;
    virtual int32_t GetSubjectType() = 0;
    virtual uint32_t GetObjectField() = 0;
    virtual uint32_t GetIntegerField() = 0;
    virtual bool IsVisible() = 0;
    virtual bool InheritsSubject() = 0;
    virtual bool Regenerates() = 0;
    // In seconds.
    virtual int32_t GetLifetime() = 0;
    virtual int32_t GetAdFrequency() = 0;
    // The node's override when set, else the definition's score, else 0.
    virtual int32_t GetScore() = 0;
    virtual int32_t GetInfluence() = 0;
    virtual void GetScoreRange(int32_t& minimum, int32_t& maximum) = 0;
    // Advertisement kinds 0 to 6: age, aspiration, mood, personality,
    // relationship, aspiration score, person data.
    virtual bool HasAd(int32_t kind) = 0;
    virtual bool IsSuperZero(int32_t kind) = 0;
    virtual int32_t GetAdWeight(int32_t kind) = 0;
    // False for a code the map does not take or the file did not list.
    virtual bool GetAge(int32_t code) = 0;
    virtual bool GetAspiration(int32_t code) = 0;
    virtual bool GetPersonality(int32_t code) = 0;
    // True when either bound is not 0.
    virtual bool GetPersonDataRange(int32_t& minimum, int32_t& maximum) = 0;
    virtual bool GetAspirationScoreRange(int32_t& minimum, int32_t& maximum) = 0;
    virtual bool GetMoodRange(int32_t& minimum, int32_t& maximum) = 0;
    virtual bool GetRelationshipRange(int32_t& minimum, int32_t& maximum) = 0;
    virtual int32_t GetPersonDataIndex() = 0;
    // True when the node accepts the stored instance.
    virtual bool Matches(cIQVWantInstance* instance) = 0;

protected:
    ~cIQVWantNode() = default;
};

JB_INTERFACE_ID(cIQVWantNode);

// The want simulator, as the instances and histories use it.
class cIQVWantSimulator : public cIYXUnknown {
public:
    // No reference added; null for an unknown id.
    virtual cIQVWantDefinition* FindWantDefinition(uint32_t wantId) = 0;
    virtual int32_t GetClock() = 0;
    // Instance 0 for an unknown category.
    virtual cYXPersistResourceKey GetCategoryPrimaryIcon(int32_t category) = 0;
    virtual cYXPersistResourceKey GetCategorySecondaryIcon(int32_t category) = 0;
    // Carries out the updates queued for persons, and queues one.
    virtual void FlushUpdates() = 0;
    virtual void QueueUpdate(int16_t personId, int32_t updateType) = 0;

protected:
    ~cIQVWantSimulator() = default;
};

JB_INTERFACE_ID(cIQVWantSimulator);

// The game globals' want simulator; null while there is none. No
// reference added.
cIQVWantSimulator* QVWantSimulator();

// Lookups of the wants system that parts built apart from it own; each is
// null until that part fills it in, and a null link gives the plain answer
// written beside it.
struct sQVWantLinks {
    // The mission controller's local neighbour ids, in order. Null: there
    // is no mission controller and goal texts keep their neighbour tokens.
    void (*getLocalNeighbors)(std::vector<int16_t>& out) = nullptr;
};

sQVWantLinks& QVWantLinks();
