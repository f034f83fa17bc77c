// Want-tree nodes: their property set, advertisement data and the rule by
// which they accept stored want instances.

#include "QV/QVMirlD/QVWantNode.h"

#include "QV/QVMirlD/QVWantInstance.h"
#include "YXFrame/Dranny/PropertySets/YXTypedValue.h"

#include <algorithm>
#include <limits>

namespace {

constexpr uint32_t kWantNodeLastSubjectType = 5;
constexpr int64_t kWantNodeSecondsPerHour = 3600;

bool WantNodeValidAge(int32_t code)
{
    return (code >= 0 && code <= 4) || code == 15;
}

bool WantNodeValidAspiration(int32_t code)
{
    switch (code) {
    case 1:
    case 2:
    case 4:
    case 16:
    case 32:
    case 64:
    case 128:
    case 256:
        return true;
    default:
        return false;
    }
}

bool WantNodeValidPersonality(int32_t code)
{
    return (code >= 1 && code <= 4) || (code >= 7 && code <= 12);
}

bool WantNodeLookup(const std::map<int32_t, bool>& map, int32_t code, bool valid)
{
    if (!valid) {
        return false;
    }
    const auto found = map.find(code);
    return found != map.end() && found->second;
}

// Hours as seconds, held within 32 bits.
int32_t WantNodeHoursToSeconds(int32_t hours)
{
    const int64_t seconds = static_cast<int64_t>(hours) * kWantNodeSecondsPerHour;
    return static_cast<int32_t>(std::clamp<int64_t>(seconds, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

} // namespace

cQVWantNode::cQVWantNode() = default;

cQVWantNode::~cQVWantNode() = default;

void cQVWantNode::Clear()
{
    mParent = nullptr;
    // The children are taken out first: clearing one may release this node.
    const tQVWantNodeList children = mChildren;
    mChildren.clear();
    for (const cJBAutoRefCount<cIQVWantNode>& child : children) {
        child->Clear();
    }
}

void cQVWantNode::SetParent(cIQVWantNode* parent)
{
    mParent = parent;
    mDepth = parent ? parent->GetDepth() + 1 : 0;
}

void cQVWantNode::AddChild(cIQVWantNode* child)
{
    mChildren.push_back(child);
}

void cQVWantNode::RemoveChild(cIQVWantNode* child)
{
    const auto found = std::find_if(mChildren.begin(), mChildren.end(),
                                    [child](const cJBAutoRefCount<cIQVWantNode>& held) { return held == child; });
    if (found != mChildren.end()) {
        mChildren.erase(found);
    }
}

void cQVWantNode::ReadProperties(cIYXPropertySetString& properties)
{
    AnyUint32 u32;
    AnySint32 s32;
    AnyBoolean flag;
    if (properties.GetProperty(ibasic_string("id"), u32)) {
        mNodeID = u32.mValue;
    }
    if (properties.GetProperty(ibasic_string("wantID"), u32)) {
        mWantID = u32.mValue;
    }
    if (properties.GetProperty(ibasic_string("subjectType"), u32)) {
        if (u32.mValue <= kWantNodeLastSubjectType) {
            mSubjectType = static_cast<int32_t>(u32.mValue);
        }
    } else {
        cIQVWantDefinition* const definition = GetWantDefinition();
        mSubjectType = definition ? definition->GetObjectType() : 0;
    }
    if (properties.GetProperty(ibasic_string("visible"), flag)) {
        mVisible = flag.mValue;
    }
    if (properties.GetProperty(ibasic_string("inheritSubject"), flag)) {
        mInheritSubject = flag.mValue;
    }
    if (properties.GetProperty(ibasic_string("regeneration"), flag)) {
        mRegeneration = flag.mValue;
    } else if (properties.GetProperty(ibasic_string("regeneration"), u32)) {
        mRegeneration = u32.mValue < 0x80000000u;
    }
    if (properties.GetProperty(ibasic_string("lifetime"), s32)) {
        mLifetime = WantNodeHoursToSeconds(s32.mValue);
    }
    if (properties.GetProperty(ibasic_string("adFrequency"), s32)) {
        mAdFrequency = WantNodeHoursToSeconds(s32.mValue);
    } else if (mRegeneration && mLifetime > 0) {
        // A regenerating want without its own frequency comes back as often
        // as it would have lasted.
        mAdFrequency = mLifetime;
        mLifetime = 0;
    }
    if (properties.GetProperty(ibasic_string("scoreOverride"), s32)) {
        mScoreOverride = s32.mValue;
    }
    if (properties.GetProperty(ibasic_string("objectField"), u32)) {
        mObjectField = u32.mValue;
    }
    if (properties.GetProperty(ibasic_string("integerField"), u32)) {
        mIntegerField = u32.mValue;
    }
    if (properties.GetProperty(ibasic_string("minScore"), s32)) {
        mMinScore = s32.mValue;
    }
    if (properties.GetProperty(ibasic_string("maxScore"), s32)) {
        mMaxScore = s32.mValue;
    }
    if (properties.GetProperty(ibasic_string("relationshipMin"), s32)) {
        mRelationshipRange.minimum = s32.mValue;
    }
    if (properties.GetProperty(ibasic_string("relationshipMax"), s32)) {
        mRelationshipRange.maximum = s32.mValue;
    }
}

cIQVWantDefinition* cQVWantNode::GetWantDefinition()
{
    cIQVWantSimulator* const simulator = QVWantSimulator();
    return simulator ? simulator->FindWantDefinition(mWantID) : nullptr;
}

int32_t cQVWantNode::GetScore()
{
    if (mScoreOverride != kQVWantNodeNoScoreOverride) {
        return mScoreOverride;
    }
    cIQVWantDefinition* const definition = GetWantDefinition();
    return definition ? definition->GetScore() : 0;
}

int32_t cQVWantNode::GetInfluence()
{
    cIQVWantDefinition* const definition = GetWantDefinition();
    return definition ? definition->GetInfluence() : 0;
}

void cQVWantNode::GetScoreRange(int32_t& minimum, int32_t& maximum)
{
    minimum = mMinScore;
    maximum = mMaxScore;
}

bool cQVWantNode::HasAd(int32_t kind)
{
    return kind >= 0 && kind < kQVWantAdKindCount && (mAdWeight[kind] > 0 || mSuperZero[kind]);
}

bool cQVWantNode::IsSuperZero(int32_t kind)
{
    return kind >= 0 && kind < kQVWantAdKindCount && mSuperZero[kind];
}

int32_t cQVWantNode::GetAdWeight(int32_t kind)
{
    return kind >= 0 && kind < kQVWantAdKindCount ? mAdWeight[kind] : 0;
}

bool cQVWantNode::GetAge(int32_t code)
{
    return WantNodeLookup(mAges, code, WantNodeValidAge(code));
}

bool cQVWantNode::GetAspiration(int32_t code)
{
    return WantNodeLookup(mAspirations, code, WantNodeValidAspiration(code));
}

bool cQVWantNode::GetPersonality(int32_t code)
{
    return WantNodeLookup(mPersonalities, code, WantNodeValidPersonality(code));
}

bool cQVWantNode::ReadRange(const sRange& range, int32_t& minimum, int32_t& maximum)
{
    minimum = range.minimum;
    maximum = range.maximum;
    return minimum != 0 || maximum != 0;
}

bool cQVWantNode::GetPersonDataRange(int32_t& minimum, int32_t& maximum)
{
    return ReadRange(mPersonDataRange, minimum, maximum);
}

bool cQVWantNode::GetAspirationScoreRange(int32_t& minimum, int32_t& maximum)
{
    return ReadRange(mAspirationScoreRange, minimum, maximum);
}

bool cQVWantNode::GetMoodRange(int32_t& minimum, int32_t& maximum)
{
    return ReadRange(mMoodRange, minimum, maximum);
}

bool cQVWantNode::GetRelationshipRange(int32_t& minimum, int32_t& maximum)
{
    return ReadRange(mRelationshipRange, minimum, maximum);
}

bool cQVWantNode::Matches(cIQVWantInstance* instance)
{
    if (!instance || instance->GetWantID() != mWantID || static_cast<uint32_t>(mSubjectType) > kQVWantLastSubjectKind) {
        return false;
    }
    const WantTarget& subject = instance->GetSubject();
    const int32_t count = static_cast<int16_t>(subject.value);
    const auto operatorMatches = [&] {
        cIQVWantDefinition* const definition = GetWantDefinition();
        return definition &&
               QVWantOperatorMatches(definition->GetIntegerOperator(), count, static_cast<int32_t>(mIntegerField));
    };
    switch (mSubjectType) {
    case 0:
    case 1:
        return operatorMatches();
    case 2:
        if (mObjectField != 0 && subject.subject != 0 && static_cast<uint32_t>(subject.subject) != mObjectField) {
            return false;
        }
        return operatorMatches();
    case 3:
        if (mObjectField != 0) {
            if (subject.kind == 2) {
                return QVWantObjectHasCategory(static_cast<uint32_t>(subject.subject),
                                               static_cast<int32_t>(mObjectField)) &&
                       operatorMatches();
            }
            if (subject.kind == 3) {
                return static_cast<uint32_t>(subject.subject) == mObjectField;
            }
        }
        return operatorMatches();
    default: {
        const bool valueMatches = mObjectField == 0 ||
                                  (mSubjectType == 4 ? static_cast<uint16_t>(subject.subject) ==
                                                           static_cast<uint16_t>(mObjectField)
                                                     : static_cast<uint32_t>(subject.subject) == mObjectField);
        const bool countMatches = mIntegerField == 0 || count == static_cast<int32_t>(mIntegerField);
        return valueMatches && countMatches;
    }
    }
}

void cQVWantNode::SetAd(int32_t kind, int32_t weight, bool superZero)
{
    if (kind >= 0 && kind < kQVWantAdKindCount) {
        mAdWeight[kind] = weight;
        mSuperZero[kind] = superZero;
    }
}

void cQVWantNode::SetFlag(int32_t kind, int32_t code, bool value)
{
    switch (kind) {
    case kQVWantAdAge:
        mAges[code] = value;
        break;
    case kQVWantAdAspiration:
        mAspirations[code] = value;
        break;
    case kQVWantAdPersonality:
        mPersonalities[code] = value;
        break;
    default:
        break;
    }
}

void cQVWantNode::SetRange(int32_t kind, int32_t minimum, int32_t maximum, int32_t index)
{
    switch (kind) {
    case kQVWantAdMood:
        mMoodRange = {minimum, maximum, 0};
        break;
    case kQVWantAdRelationship:
        mRelationshipRange = {minimum, maximum, 0};
        break;
    case kQVWantAdAspirationScore:
        mAspirationScoreRange = {minimum, maximum, 0};
        break;
    case kQVWantAdPersonData:
        mPersonDataRange = {minimum, maximum, index};
        break;
    default:
        break;
    }
}
