#pragma once

// The game's folder segments: the framework's folder of loose files with the
// game's two segment interfaces over it.
//
// - cQVPersistDBSegmentWithRollbackT<cYXDBSegmentDirectoryFiles>: a rollback
//   through an overlay. While a rollback is open, every change goes to a
//   second folder segment (the folder ".0" inside this segment's folder) and
//   to a list of deleted keys; the folder itself is untouched until a commit
//   copies the overlay into it. A rollback throws the overlay away.
// - cQVPersistDBSegmentDirectoryFilesT: the game's attributes. A folder keeps
//   no key translations: its keys are the run-time keys.

#include "QVCommon/QVPersist/QVPersistDBSegment.h"
#include "YXFrame/Persist/YXDBSegmentDirectoryFiles.h"

#include <cstdint>
#include <map>
#include <vector>

// Records of this type (the package format's compressed-resource directory)
// never go to the overlay.
constexpr uint32_t kQVPersistCompressedDirectoryType = 0xE86B1EEF;

template <>
class cQVPersistDBSegmentWithRollbackT<cYXDBSegmentDirectoryFiles>
    : public cJBUnknownT<cJBCountOf<cYXDBSegmentDirectoryFiles>, cIQVPersistDBSegmentWithRollback> {
public:
    // A record of the overlay handed out by this segment carries this state
    // bit, so that its close and abort come back here and go on to the
    // overlay.
    static constexpr uint8_t kOverlayRecordFlag = 0x01;

    cIYXPersistDBSegment* GetDBSegment() override;
    // Starts with an empty overlay: one left behind by a process that ended
    // during a rollback holds changes nobody committed and is emptied first.
    bool BeginRollback() override;
    bool IsRollbackActive() override;
    // True while the overlay holds no record; deletions do not count.
    bool IsUnmodified() override;
    // Applies the deletions and copies the overlay into the folder. When a
    // deletion or a copy fails the answer is false and the rollback stays
    // open, overlay and deletions included, so that a retry or a rollback
    // decides; nothing is lost.
    bool CommitRollback() override;
    bool Rollback(bool alreadyCommitted) override;
    // Stored; a folder left empty is not removed.
    void SetRemoveIfEmpty(bool remove) override;

    // Commits an open rollback first; false when that commit failed (the
    // rollback then stays open).
    bool Close() override;
    bool Flush() override;
    // Drops an open rollback without committing it or removing its folder.
    void Destroy() override;

protected:
    bool DoHasRecord(const cYXPersistResourceKey& key) override;
    uint32_t DoGetRecordSize(const cYXPersistResourceKey& key) override;
    bool DoOpenRecord(const cYXPersistResourceKey& key, cIYXPersistDBRecord** out, uint32_t mode) override;
    bool DoCreateNewRecord(const cYXPersistResourceKey& key, cIYXPersistDBRecord** out) override;
    bool DoCloseRecord(cIYXPersistDBRecord* record) override;
    bool DoAbortRecord(cIYXPersistDBRecord* record) override;
    bool DoDeleteRecord(const cYXPersistResourceKey& key) override;
    uint32_t DoReadRecord(const cYXPersistResourceKey& key, void* buffer, uint32_t& size) override;
    bool DoWriteRecord(const cYXPersistResourceKey& key, const void* buffer, uint32_t size) override;
    uint32_t DoGetResourceKeyList(tYXPersistResourceKeyList* keys, cIYXPersistResourceKeyFilter* filter) override;

private:
    bool UsesOverlay(const cYXPersistResourceKey& key) const;
    bool IsDeleted(const cYXPersistResourceKey& key);
    void ForgetDeleted(const cYXPersistResourceKey& key);
    void Tag(cIYXPersistDBRecord* record);
    bool CopyFolderRecord(const cYXPersistResourceKey& key, cIYXPersistDBRecord* target);
    bool CopyToFolder(const cYXPersistResourceKey& key);
    // Ends the overlay and removes its folder; answers the overlay's keys.
    tYXPersistResourceKeyList DropOverlay();

    std::vector<cYXPersistResourceKey> mDeletedKeys;
    bool mDeletedKeysUnsorted = false;
    bool mRemoveIfEmpty = false;
    cJBAutoRefCount<cYXDBSegmentDirectoryFiles> mOverlay;
};

template <class Base>
class cQVPersistDBSegmentDirectoryFilesT : public cJBUnknownT<cJBCountOf<Base>, cIQVPersistDBSegment> {
public:
    cIYXPersistDBSegment* GetDBSegment() override;
    // The folder's default group: the group of the keys it generates.
    uint32_t GetGroupID() override;
    void SetGroupID(uint32_t groupID) override;
    uint32_t GetSegmentKind() override;
    void SetSegmentKind(uint32_t kind) override;
    // A folder keeps no translations: these are ignored and the object is
    // not referenced.
    void AddLoadKeyTranslation(cIQVPersistKeyTranslation* translation) override;
    void AddSaveKeyTranslation(cIQVPersistKeyTranslation* translation) override;
    // out receives in; false.
    bool TranslateKeyForSave(const cYXPersistResourceKey& in, cYXPersistResourceKey* out) override;
    bool TranslateKeyForLoad(const cYXPersistResourceKey& in, cYXPersistResourceKey* out) override;
    bool SetTypeCode(uint32_t type, int32_t code) override;
    int32_t GetTypeCode(uint32_t type) override;

    // To the diagnostics output, log group "Production", level 2.
    void ReportError(const char* message) override;

private:
    uint32_t mSegmentKind = 0;
    std::map<uint32_t, int32_t> mTypeCodes;
};

// The game's folder segment, made by class id.
typedef cQVPersistDBSegmentDirectoryFilesT<cQVPersistDBSegmentWithRollbackT<cYXDBSegmentDirectoryFiles>>
    tQVPersistFolderSegment;
constexpr uint32_t kCLSID_tQVPersistFolderSegment = 0x9af5e881;

extern template class cQVPersistDBSegmentDirectoryFilesT<
    cQVPersistDBSegmentWithRollbackT<cYXDBSegmentDirectoryFiles>>;
