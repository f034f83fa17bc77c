#pragma once

// One want or fear of one person, or one lifetime goal offered for an
// aspiration: the want definition it names by id, the subject it is about,
// its score and influence, the stamp that orders it in the person's want
// history, the want-tree node it came from and its state flags. Instances
// are small and numerous and come from a fixed-size block allocator.

#include "QV/QVMirlD/QVWantServices.h"
#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBStream.h"

#include <cstddef>
#include <cstdint>

constexpr uint32_t kIID_cIQVWantInstance = 0xcd806eca;
constexpr uint32_t kCLSID_cQVWantInstance = 0x0d806ec7;
// The form instances are written in, and the newest one read.
constexpr uint32_t kQVWantInstanceVersion = 10;

class cIQVWantInstance : public cIYXUnknown {
public:
    // Same person, same want and equal subjects.
    virtual bool IsSame(cIQVWantInstance* other) = 0;
    // True when the event (an instance describing what happened) satisfies
    // this stored instance.
    virtual bool Matches(cIQVWantInstance* event) = 0;
    // True when the other names the same want and kind and fills in a value
    // or a count that this one leaves 0.
    virtual bool IsRefinedBy(cIQVWantInstance* other) = 0;
    virtual cYXPersistResourceKey GetPrimaryIcon() = 0;
    virtual cYXPersistResourceKey GetSecondaryIcon() = 0;
    // The count for a badge (kind 6), else 0.
    virtual int32_t GetBadgeRank() = 0;
    virtual int16_t GetPersonID() = 0;
    // Through the want simulator; no reference added, null when unknown.
    virtual cIQVWantDefinition* GetWantDefinition() = 0;
    virtual uint32_t GetWantID() = 0;
    // kind, subject (the subject's value) and value (its count).
    virtual const WantTarget& GetSubject() = 0;
    // The 16-bit value for kind 1, else 0.
    virtual int16_t GetSubjectPersonID() = 0;
    // The value for kinds 2, 5 and 6, else 0.
    virtual uint32_t GetSubjectGUID() = 0;
    virtual int32_t GetScore() = 0;
    virtual int32_t GetInfluence() = 0;
    // No reference added.
    virtual cIQVWantNode* GetNode() = 0;
    virtual cIQVWantInstance* GetParent() = 0;
    virtual bool IsLocked() = 0;
    virtual bool HasStamp() = 0;
    virtual int32_t GetStamp() = 0;
    virtual float GetWeight() = 0;
    // 0 not checked, 1 check passed, 2 check failed.
    virtual int32_t GetCheckState() = 0;
    virtual bool IsStale() = 0;
    virtual bool IsExpired() = 0;
    virtual void SetLocked(bool locked) = 0;
    // Only for kind 1.
    virtual void SetSubjectPersonID(int16_t personId) = 0;
    virtual void SetPersonID(int16_t personId) = 0;
    virtual void SetStamp(int32_t stamp) = 0;
    virtual void SetWeight(float weight) = 0;
    virtual void SetScore(int32_t score) = 0;
    virtual void SetInfluence(int32_t influence) = 0;
    virtual void SetNode(cIQVWantNode* node) = 0;
    virtual void ClearParent() = 0;
    // 0, 1 or 2 as GetCheckState answers; other values change nothing.
    virtual void SetCheckState(int32_t state) = 0;
    virtual void SetStale(bool stale) = 0;
    virtual void SetExpired(bool expired) = 0;

protected:
    ~cIQVWantInstance() = default;
};

JB_INTERFACE_ID(cIQVWantInstance);

class cQVWantInstance
    : public cJBUnknownT<cJBCountPlain, cJBFace<cIQVWantInstance, kIID_cIYXUnknown, kIID_cIQVWantInstance>,
                         cJBFace<cIYXSerializable, kIID_cIYXSerializable>> {
public:
    // Every field zero or empty.
    cQVWantInstance();
    // Score and influence come from the node when there is one, else from
    // the want's definition, else 0.
    cQVWantInstance(int16_t personId, uint32_t wantId, const WantTarget& subject, cIQVWantNode* node,
                    cIQVWantInstance* parent);
    // The other's person, want, subject and stamp; score and influence from
    // the node, which must be given.
    cQVWantInstance(cIQVWantInstance& other, cIQVWantNode* node, cIQVWantInstance* parent);
    ~cQVWantInstance() override;

    // Blocks of the instance's size from the fixed-size allocator.
    static void* operator new(size_t size);
    static void operator delete(void* block);

    bool IsSame(cIQVWantInstance* other) override;
    bool Matches(cIQVWantInstance* event) override;
    bool IsRefinedBy(cIQVWantInstance* other) override;
    cYXPersistResourceKey GetPrimaryIcon() override;
    cYXPersistResourceKey GetSecondaryIcon() override;
    int32_t GetBadgeRank() override;
    int16_t GetPersonID() override { return mPersonID; }
    cIQVWantDefinition* GetWantDefinition() override;
    uint32_t GetWantID() override { return mWantID; }
    const WantTarget& GetSubject() override { return mSubject; }
    int16_t GetSubjectPersonID() override;
    uint32_t GetSubjectGUID() override;
    int32_t GetScore() override { return mScore; }
    int32_t GetInfluence() override { return mInfluence; }
    cIQVWantNode* GetNode() override { return mNode; }
    cIQVWantInstance* GetParent() override { return mParent; }
    bool IsLocked() override { return (mFlags & kLocked) != 0; }
    bool HasStamp() override { return mStamp != 0; }
    int32_t GetStamp() override { return mStamp; }
    float GetWeight() override { return mWeight; }
    int32_t GetCheckState() override;
    bool IsStale() override { return (mFlags & kStale) != 0; }
    bool IsExpired() override { return (mFlags & kExpired) != 0; }
    void SetLocked(bool locked) override { SetFlag(kLocked, locked); }
    void SetSubjectPersonID(int16_t personId) override;
    void SetPersonID(int16_t personId) override { mPersonID = personId; }
    void SetStamp(int32_t stamp) override { mStamp = stamp; }
    void SetWeight(float weight) override { mWeight = weight; }
    void SetScore(int32_t score) override { mScore = score; }
    void SetInfluence(int32_t influence) override { mInfluence = influence; }
    void SetNode(cIQVWantNode* node) override { mNode = node; }
    void ClearParent() override { mParent = nullptr; }
    void SetCheckState(int32_t state) override;
    void SetStale(bool stale) override { SetFlag(kStale, stale); }
    void SetExpired(bool expired) override { SetFlag(kExpired, expired); }

    // Version 10: person, want, kind, the kind's value and count, stamp,
    // score, influence and flags. True when the stream did not fail.
    bool Write(cIYXOStream& stream) override;
    // Versions 0 to 10; false for a later one or a stream failure, which
    // leaves the fields read so far.
    bool Read(cIYXIStream& stream) override;
    uint32_t GetClassID() override { return kCLSID_cQVWantInstance; }

private:
    enum : uint8_t { kLocked = 0x01, kChecked = 0x02, kCheckPassed = 0x04, kStale = 0x08, kExpired = 0x10 };

    void SetFlag(uint8_t flag, bool on) { mFlags = static_cast<uint8_t>(on ? (mFlags | flag) : (mFlags & ~flag)); }
    // Reads the value and count of the kind as the version stores them.
    bool ReadSubject(cIYXIStream& stream, uint32_t version);

    int16_t mPersonID = 0;
    uint32_t mWantID = 0;
    WantTarget mSubject = {0, 0, 0};
    cJBAutoRefCount<cIQVWantNode> mNode;
    cJBAutoRefCount<cIQVWantInstance> mParent;
    int32_t mStamp = 0;
    int32_t mScore = 0;
    int32_t mInfluence = 0;
    float mWeight = 0.0f;
    uint8_t mFlags = 0;
};
