#pragma once

// The game's segments. Every package the game resource system opens is the
// framework's package segment with two layers over it:
//
// - cQVPersistDBSegmentWithRollbackT: a rollback point. Between the start
//   of a rollback and its commit, writes stay unflushed in the segment's
//   memory; a rollback throws them away by reopening the file as it was
//   last flushed, a commit writes them.
// - cQVPersistDBSegmentT: the game's attributes of a segment: its group id,
//   a segment kind, a namespace id, per-type codes, and two ordered lists of
//   key translations (load and save direction) through which the keys
//   stored in the package map to the keys used at run time and back. It
//   also tells the game resource system whenever a record opened for writing
//   is closed.
//
// Callers reach a segment through the two game interfaces below and never
// by class.

#include "QVCommon/QVPersist/QVPersistKeyTranslation.h"
#include "YXFrame/Persist/YXPersistDBPFSegment.h"

#include <cstdint>
#include <deque>
#include <map>

constexpr uint32_t kIID_cIQVPersistDBSegment = 0x3b2271bb;
constexpr uint32_t kIID_cIQVPersistDBSegmentWithRollback = 0x8ceec300;

// The record whose presence in a package makes every key translate to
// itself.
constexpr uint32_t kQVPersistPassThroughType = 0x50544250;

class cIQVPersistDBSegmentWithRollback : public cIYXUnknown {
public:
    // No reference added.
    virtual cIYXPersistDBSegment* GetDBSegment() = 0;
    // Flushes what was written so far and opens a rollback point; called
    // again while one is open, it moves the point forward. False, with no
    // rollback opened, when the flush fails.
    virtual bool BeginRollback() = 0;
    virtual bool IsRollbackActive() = 0;
    // True when the segment holds no unflushed change.
    virtual bool IsUnmodified() = 0;
    // Closes the rollback point and flushes; answers the flush. A compaction
    // asked for during the rollback runs now.
    virtual bool CommitRollback() = 0;
    // True at once when alreadyCommitted; false when no rollback is open;
    // otherwise drops every change since the rollback point and answers
    // whether that worked.
    virtual bool Rollback(bool alreadyCommitted) = 0;
    // A segment left without records by a rollback is then closed,
    // unregistered from the resource manager and its file deleted.
    virtual void SetRemoveIfEmpty(bool remove) = 0;

protected:
    ~cIQVPersistDBSegmentWithRollback() = default;
};

JB_INTERFACE_ID(cIQVPersistDBSegmentWithRollback);

class cIQVPersistDBSegment : public cIYXUnknown {
public:
    // No reference added.
    virtual cIYXPersistDBSegment* GetDBSegment() = 0;
    virtual uint32_t GetGroupID() = 0;
    virtual void SetGroupID(uint32_t groupID) = 0;
    virtual uint32_t GetSegmentKind() = 0;
    virtual void SetSegmentKind(uint32_t kind) = 0;
    // Appends to the list, holding a reference; the translation added last
    // is asked first.
    virtual void AddLoadKeyTranslation(cIQVPersistKeyTranslation* translation) = 0;
    virtual void AddSaveKeyTranslation(cIQVPersistKeyTranslation* translation) = 0;
    // The first translation of the list that applies decides and the answer
    // is true; when none applies (or there is none) out is in and the
    // answer false. A package holding the pass-through record translates
    // every key to itself and answers true.
    virtual bool TranslateKeyForSave(const cYXPersistResourceKey& in, cYXPersistResourceKey* out) = 0;
    virtual bool TranslateKeyForLoad(const cYXPersistResourceKey& in, cYXPersistResourceKey* out) = 0;
    // A code of -1 removes the type's entry, answering whether there was
    // one; any other code is stored and the answer is true.
    virtual bool SetTypeCode(uint32_t type, int32_t code) = 0;
    // -1 for a type without an entry.
    virtual int32_t GetTypeCode(uint32_t type) = 0;

protected:
    ~cIQVPersistDBSegment() = default;
};

JB_INTERFACE_ID(cIQVPersistDBSegment);

template <class Base>
class cQVPersistDBSegmentWithRollbackT;

// The rollback layer of a package. Flushes are suppressed while a rollback
// is open, except those the package makes while it compacts itself; a
// compaction asked for meanwhile waits for the commit. A rollback reverts
// the package, which its deferred reuse of freed space makes possible: the
// space of the last flushed state is never written over before the next
// flush.
template <>
class cQVPersistDBSegmentWithRollbackT<cYXDBSegmentPackedFile>
    : public cJBUnknownT<cJBCountOf<cYXDBSegmentPackedFile>, cIQVPersistDBSegmentWithRollback> {
public:
    cIYXPersistDBSegment* GetDBSegment() override;
    bool BeginRollback() override;
    bool IsRollbackActive() override;
    bool IsUnmodified() override;
    bool CommitRollback() override;
    bool Rollback(bool alreadyCommitted) override;
    void SetRemoveIfEmpty(bool remove) override;

    // Closing commits: the rollback point is given up first, so the close
    // flushes what was written. A pending compaction is not run.
    bool Close() override;
    bool Shutdown() override;
    bool Flush() override;
    bool Compact() override;

protected:
    // Called after a rollback has reopened the package.
    virtual void OnReverted() {}

private:
    bool CompactNow();

    bool mRollbackActive = false;
    bool mRemoveIfEmpty = false;
    bool mCompactionPending = false;
    // Set while the package compacts itself, whose own flushes are real.
    bool mCompacting = false;
};

// The game's attributes over a segment with rollback. The base segment's
// namespace slot holds a face of this object that forwards to it, so that
// framework code holding only the base segment translates keys through the
// lists here (the package index is mapped through them when it is read and
// written).
template <class Base>
class cQVPersistDBSegmentT
    : public cJBUnknownT<cJBCountOf<Base>, cIQVPersistDBSegment, cIYXPersistDBSegmentNamespace> {
public:
    cQVPersistDBSegmentT();
    ~cQVPersistDBSegmentT() override;

    cIYXPersistDBSegment* GetDBSegment() override;
    uint32_t GetGroupID() override;
    void SetGroupID(uint32_t groupID) override;
    uint32_t GetSegmentKind() override;
    void SetSegmentKind(uint32_t kind) override;
    void AddLoadKeyTranslation(cIQVPersistKeyTranslation* translation) override;
    void AddSaveKeyTranslation(cIQVPersistKeyTranslation* translation) override;
    bool TranslateKeyForSave(const cYXPersistResourceKey& in, cYXPersistResourceKey* out) override;
    bool TranslateKeyForLoad(const cYXPersistResourceKey& in, cYXPersistResourceKey* out) override;
    bool SetTypeCode(uint32_t type, int32_t code) override;
    int32_t GetTypeCode(uint32_t type) override;

    // The namespace: the two translations and the namespace id.
    bool MapKeyToStored(const cYXPersistResourceKey& in, cYXPersistResourceKey& out) override;
    bool MapKeyFromStored(cYXPersistResourceKey& in, cYXPersistResourceKey& out) override;
    uint32_t GetNamespaceGroup() override;
    void SetNamespaceGroup(uint32_t namespaceID) override;

    // Looks for the pass-through record once the package is open.
    bool Open(bool read, bool write) override;
    // Empties both translation lists once the file is closed: they are added
    // again for the next open.
    bool Close() override;
    // Tells the game resource system when the record was open for writing,
    // whatever the close answered.
    bool CloseRecord(cIYXPersistDBRecord* record) override;

protected:
    void OnReverted() override;

private:
    typedef std::deque<cJBAutoRefCount<cIQVPersistKeyTranslation>> tTranslations;

    // The face the base segment holds. It lives and dies with this object,
    // so holding it keeps nothing alive: a reference to the segment itself
    // would keep the segment from ever going.
    class cNamespaceFace : public cJBUnknownT<cJBCountKept, cIYXPersistDBSegmentNamespace> {
    public:
        explicit cNamespaceFace(cIYXPersistDBSegmentNamespace& owner) : mOwner(owner) {}
        bool MapKeyToStored(const cYXPersistResourceKey& in, cYXPersistResourceKey& out) override;
        bool MapKeyFromStored(cYXPersistResourceKey& in, cYXPersistResourceKey& out) override;
        uint32_t GetNamespaceGroup() override;
        void SetNamespaceGroup(uint32_t namespaceID) override;

    private:
        cIYXPersistDBSegmentNamespace& mOwner;
    };

    bool Translate(const tTranslations& translations, const cYXPersistResourceKey& in, cYXPersistResourceKey* out);
    void LookForPassThrough();

    uint32_t mGroupID = 0;
    uint32_t mSegmentKind = 0;
    uint32_t mNamespaceID = 0;
    bool mPassThrough = false;
    tTranslations mLoadTranslations;
    tTranslations mSaveTranslations;
    std::map<uint32_t, int32_t> mTypeCodes;
    cNamespaceFace mNamespaceFace;
};

// The game's package segment, made by class id.
typedef cQVPersistDBSegmentT<cQVPersistDBSegmentWithRollbackT<cYXDBSegmentPackedFile>> tQVPersistPackageSegment;
constexpr uint32_t kCLSID_tQVPersistPackageSegment = 0x9af5e892;

extern template class cQVPersistDBSegmentT<cQVPersistDBSegmentWithRollbackT<cYXDBSegmentPackedFile>>;
