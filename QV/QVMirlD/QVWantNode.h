#pragma once

// A node of a want tree: it names one want definition by id and adds what
// the tree designer set for it there — visibility, subject inheritance,
// lifetime and advertisement frequency, score override and bounds, the
// subject it is restricted to, and per-kind advertisement data (weights,
// ages, aspirations, personalities and value ranges).

#include "QV/QVMirlD/QVWantServices.h"

#include <cstdint>
#include <map>

// The score override's value while none is set.
constexpr int32_t kQVWantNodeNoScoreOverride = 0x42424242;
constexpr int32_t kQVWantAdKindCount = 7;
enum eQVWantAdKind : int32_t {
    kQVWantAdAge = 0,
    kQVWantAdAspiration = 1,
    kQVWantAdMood = 2,
    kQVWantAdPersonality = 3,
    kQVWantAdRelationship = 4,
    kQVWantAdAspirationScore = 5,
    kQVWantAdPersonData = 6,
};

class cQVWantNode : public cJBUnknownT<cJBCountPlain, cJBFace<cIQVWantNode, kIID_cIYXUnknown, kIID_cIQVWantNode>> {
public:
    cQVWantNode();
    ~cQVWantNode() override;

    void Clear() override;
    void SetTreeID(uint32_t treeId) override { mTreeID = treeId; }
    void SetParent(cIQVWantNode* parent) override;
    void AddChild(cIQVWantNode* child) override;
    void RemoveChild(cIQVWantNode* child) override;
    // Takes the node's keys; a key that is absent or of another type leaves
    // its field.
    void ReadProperties(cIYXPropertySetString& properties) override;
    uint32_t GetNodeID() override { return mNodeID; }
    uint32_t GetTreeID() override { return mTreeID; }
    cIQVWantNode* GetParent() override { return mParent; }
    const tQVWantNodeList& GetChildren() override { return mChildren; }
    int32_t GetDepth() override { return mDepth; }
    cIQVWantDefinition* GetWantDefinition() override;
    int32_t GetSubjectType() override { return mSubjectType; }
    uint32_t GetObjectField() override { return mObjectField; }
    uint32_t GetIntegerField() override { return mIntegerField; }
    bool IsVisible() override { return mVisible; }
    bool InheritsSubject() override { return mInheritSubject; }
    bool Regenerates() override { return mRegeneration; }
    int32_t GetLifetime() override { return mLifetime; }
    int32_t GetAdFrequency() override { return mAdFrequency; }
    int32_t GetScore() override;
    int32_t GetInfluence() override;
    void GetScoreRange(int32_t& minimum, int32_t& maximum) override;
    bool HasAd(int32_t kind) override;
    bool IsSuperZero(int32_t kind) override;
    int32_t GetAdWeight(int32_t kind) override;
    bool GetAge(int32_t code) override;
    bool GetAspiration(int32_t code) override;
    bool GetPersonality(int32_t code) override;
    bool GetPersonDataRange(int32_t& minimum, int32_t& maximum) override;
    bool GetAspirationScoreRange(int32_t& minimum, int32_t& maximum) override;
    bool GetMoodRange(int32_t& minimum, int32_t& maximum) override;
    bool GetRelationshipRange(int32_t& minimum, int32_t& maximum) override;
    int32_t GetPersonDataIndex() override { return mPersonDataRange.index; }
    bool Matches(cIQVWantInstance* instance) override;

    // What the tree loader sets from a document's advertisement elements;
    // a kind outside 0 to 6 changes nothing.
    void SetAd(int32_t kind, int32_t weight, bool superZero);
    // An entry of the age (0), aspiration (1) or personality (3) map.
    void SetFlag(int32_t kind, int32_t code, bool value);
    // The mood (2), relationship (4), aspiration score (5) or person data
    // (6) range; only person data keeps the index.
    void SetRange(int32_t kind, int32_t minimum, int32_t maximum, int32_t index);

private:
    struct sRange {
        int32_t minimum = 0;
        int32_t maximum = 0;
        int32_t index = 0;
    };

    static bool ReadRange(const sRange& range, int32_t& minimum, int32_t& maximum);

    uint32_t mNodeID = 0;
    uint32_t mWantID = 0;
    int32_t mSubjectType = 0;
    uint32_t mObjectField = 0;
    uint32_t mIntegerField = 0;
    bool mVisible = true;
    bool mInheritSubject = true;
    bool mRegeneration = false;
    int32_t mLifetime = 0;
    int32_t mAdFrequency = 0;
    int32_t mScoreOverride = kQVWantNodeNoScoreOverride;
    int32_t mAdWeight[kQVWantAdKindCount] = {};
    bool mSuperZero[kQVWantAdKindCount] = {};
    int32_t mMinScore = 0;
    int32_t mMaxScore = 100;
    std::map<int32_t, bool> mAges;
    std::map<int32_t, bool> mAspirations;
    std::map<int32_t, bool> mPersonalities;
    sRange mMoodRange;
    sRange mRelationshipRange;
    sRange mAspirationScoreRange;
    sRange mPersonDataRange;
    uint32_t mTreeID = 0;
    cJBAutoRefCount<cIQVWantNode> mParent;
    tQVWantNodeList mChildren;
    int32_t mDepth = 0;
};
