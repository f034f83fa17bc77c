#pragma once

// Want and goal definitions: what one kind of want, fear or goal is worth,
// its level, icons and texts, the trees that check and reward it and the
// kind of subject it takes. Both are persistent resources stored as
// string-keyed property sets; the want tree manager creates them.

#include "QV/QVMirlD/QVWantServices.h"
#include "YXFrame/Dranny/Base/YXPersistResource.h"
#include "YXFrame/Dranny/PropertySets/YXPropertySet.h"

#include <cstdint>
#include <string>

constexpr uint32_t kQVWantDefinitionType = 0xed7d7b4d;
constexpr uint32_t kQVGoalDefinitionType = 0xbeef7b4d;
constexpr uint32_t kIID_cIQVGoalDefinition = 0xbeef7b4e;
constexpr int32_t kQVWantTextCount = 6;

class cIQVGoalDefinition : public cIYXUnknown {
public:
    virtual uint32_t GetID() = 0;
    virtual void GetName(cIYXString& out) = 0;
    virtual int32_t GetScore() = 0;
    virtual int32_t GetInfluence() = 0;
    virtual cYXPersistResourceKey GetPrimaryIcon() = 0;
    virtual cYXPersistResourceKey GetSecondaryIcon() = 0;
    // As a want's text, with the "$NeighborLocal" tokens expanded.
    virtual void GetText(int32_t index, cIYXString& out) = 0;
    virtual void WriteProperties(cIYXPropertySetString& properties) = 0;
    virtual void ReadProperties(cIYXPropertySetString& properties) = 0;

protected:
    ~cIQVGoalDefinition() = default;
};

JB_INTERFACE_ID(cIQVGoalDefinition);

class cQVWantDefinition : public cJBUnknownT<cJBCountPlain, cJBFace<cIQVWantDefinition, kIID_cIYXUnknown,
                                                                     kIID_cIQVWantDefinition>,
                                             cJBFace<cIYXPersistResource, kIID_cIYXPersistResource>> {
public:
    cQVWantDefinition();
    ~cQVWantDefinition() override;

    uint32_t GetID() override { return mID; }
    // An empty name becomes "<unnamed want 0x%08x>" with the id, for good.
    void GetName(cIYXString& out) override;
    void GetCategory(cIYXString& out) override { out.FromChar(mCategory.c_str()); }
    int32_t GetScore() override { return mScore; }
    int32_t GetInfluence() override { return mInfluence; }
    bool IsFear() override { return mIsFear; }
    int32_t GetLevel() override { return mLevel; }
    cYXPersistResourceKey GetPrimaryIcon() override { return mPrimaryIcon; }
    cYXPersistResourceKey GetSecondaryIcon() override { return mSecondaryIcon; }
    void GetText(int32_t index, cIYXString& out) override;
    void GetCheckTree(cIYXString& out) override { out.FromChar(mCheckTree.c_str()); }
    void GetFeedbackTree(cIYXString& out) override { out.FromChar(mFeedbackTree.c_str()); }
    void GetMirlArrayTree(cIYXString& out) override { out.FromChar(mMirlArrayTree.c_str()); }
    int32_t GetObjectType() override { return mObjectType; }
    int32_t GetIntegerOperator() override { return mIntegerOperator; }
    int32_t GetIntegerMultiplier() override { return mIntegerMultiplier; }
    uint32_t GetGameVersionFlags() override { return mGameVersionFlags; }
    // Stores id, score, influence, isFear (as 0 or 1) and the name.
    void WriteProperties(cIYXPropertySetString& properties) override;
    // Takes every key it knows that holds a value of its type.
    void ReadProperties(cIYXPropertySetString& properties) override;

    cYXPersistResourceKey GetKey() override { return mKey; }
    bool SetKey(const cYXPersistResourceKey& key) override;
    uint32_t GetType() override { return mKey.mType; }
    uint32_t GetGroup() override { return mKey.mGroup; }
    uint32_t GetInstance() override { return mKey.mInstance; }
    bool SetType(uint32_t type) override;
    bool SetGroup(uint32_t group) override;
    bool SetInstance(uint32_t instance) override;
    uint32_t GetRefCount() override { return RefCount(); }

private:
    uint32_t mID = 0;
    bool mIsFear = false;
    int32_t mLevel = 0;
    int32_t mScore = 0;
    int32_t mInfluence = 0;
    cYXPersistResourceKey mPrimaryIcon;
    cYXPersistResourceKey mSecondaryIcon;
    std::string mTexts[kQVWantTextCount];
    std::string mCheckTree;
    std::string mFeedbackTree;
    std::string mMirlArrayTree;
    uint32_t mGameVersionFlags = 1;
    int32_t mObjectType = 0;
    int32_t mIntegerOperator = 0;
    int32_t mIntegerMultiplier = 1;
    std::string mName;
    std::string mCategory;
    cYXPersistResourceKey mKey;
};

class cQVGoalDefinition : public cJBUnknownT<cJBCountPlain, cJBFace<cIQVGoalDefinition, kIID_cIYXUnknown,
                                                                     kIID_cIQVGoalDefinition>,
                                             cJBFace<cIYXPersistResource, kIID_cIYXPersistResource>> {
public:
    cQVGoalDefinition();
    ~cQVGoalDefinition() override;

    uint32_t GetID() override { return mID; }
    void GetName(cIYXString& out) override;
    int32_t GetScore() override { return mScore; }
    int32_t GetInfluence() override { return mInfluence; }
    cYXPersistResourceKey GetPrimaryIcon() override { return mPrimaryIcon; }
    cYXPersistResourceKey GetSecondaryIcon() override { return mSecondaryIcon; }
    void GetText(int32_t index, cIYXString& out) override;
    // Stores id, score, influence and the name.
    void WriteProperties(cIYXPropertySetString& properties) override;
    // Takes id, score, influence, both icons and the texts; the name is not
    // read, so it stays the generated one.
    void ReadProperties(cIYXPropertySetString& properties) override;

    cYXPersistResourceKey GetKey() override { return mKey; }
    bool SetKey(const cYXPersistResourceKey& key) override;
    uint32_t GetType() override { return mKey.mType; }
    uint32_t GetGroup() override { return mKey.mGroup; }
    uint32_t GetInstance() override { return mKey.mInstance; }
    bool SetType(uint32_t type) override;
    bool SetGroup(uint32_t group) override;
    bool SetInstance(uint32_t instance) override;
    uint32_t GetRefCount() override { return RefCount(); }

private:
    uint32_t mID = 0;
    int32_t mScore = 0;
    int32_t mInfluence = 0;
    cYXPersistResourceKey mPrimaryIcon;
    cYXPersistResourceKey mSecondaryIcon;
    std::string mTexts[kQVWantTextCount];
    std::string mName;
    cYXPersistResourceKey mKey;
};

// "$NeighborLocal" tokens of a goal text replaced by the names of the local
// neighbours they index; tokens whose index names no local neighbour, or
// every token when there is no mission controller, stay as they are.
std::string QVExpandNeighborLocal(const std::string& text);
