#pragma once

// The package segment: a database segment whose storage is one package file.
// It opens and validates the file, keeps the package's header and index in
// memory, hands out records, writes changes back at a flush and, while it
// only has to say which keys it holds, can answer from a snapshot of its
// index kept in an index-cache segment without touching the file.
//
// Crash safety rests on the flush order and on deferred reuse (option 0x10,
// on by default): between two flushes nothing that the last flushed header,
// index or hole table refers to is overwritten, and a flush writes the
// compression directory, the index and the hole table, forces them to the
// disk, and only then writes the header. A process that dies between two
// flushes leaves a file whose header still describes the last flushed state;
// reopening it cuts off whatever was appended since.

#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Persist/PackageFormat.h"
#include "YXFrame/Persist/YXDBPFIndex.h"
#include "YXFrame/Persist/YXPersistDBSegment.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

constexpr uint32_t kIID_cIYXDBSegmentPackedFile = 0x286d4a6a;
// The class id the resource module's director creates package segments
// under.
constexpr uint32_t kCLSID_cYXDBSegmentPackedFile = 0x086d4a89;

// Options of a package segment.
constexpr uint32_t kDBPFOptionAutoCompact = 0x1;
constexpr uint32_t kDBPFOptionReuseHoles = 0x2;
constexpr uint32_t kDBPFOptionInProgressMarker = 0x8;
constexpr uint32_t kDBPFOptionDeferReuse = 0x10;
constexpr uint32_t kDBPFDefaultOptions = 0x13;

class cIYXPersistResourceKeyFilter;
class cYXDBRecordPackedFile;
class cYXDBPFRecordBlock;

// The package-specific face of a package segment. A segment that does not
// answer kIID_cIYXDBSegmentPackedFile is not a package.
class cIYXDBSegmentPackedFile : public cIYXUnknown {
public:
    struct DebugBlock {
        uint32_t mOffset = 0;
        uint32_t mSize = 0;
    };

    struct DebugInfo {
        uint32_t mFileLength = 0;
        // Both without the compression directory.
        uint32_t mTotalStoredBytes = 0;
        uint32_t mTotalDecompressedBytes = 0;
        uint32_t mHeaderOffset = 0;
        uint32_t mHeaderSize = 0;
        uint32_t mIndexOffset = 0;
        uint32_t mIndexSize = 0;
        uint32_t mHoleTableOffset = 0;
        uint32_t mHoleTableSize = 0;
        uint32_t mCompressionDirectoryOffset = 0;
        uint32_t mCompressionDirectorySize = 0;
        std::vector<DebugBlock> mAvailableHoles;
        std::vector<DebugBlock> mPendingHoles;
        uint32_t mAvailableHoleBytes = 0;
        uint32_t mPendingHoleBytes = 0;
    };

    // The segment face of the object, no reference added.
    virtual cIYXPersistDBSegment* AsDBSegment() = 0;
    virtual bool Init() = 0;
    virtual bool Shutdown() = 0;
    // Where the package's header lies in its file.
    virtual uint32_t GetPackageOffset() = 0;
    // Only while closed.
    virtual bool SetPackageOffset(uint32_t offset) = 0;
    virtual bool GetPath(cIYXString& out) = 0;
    virtual bool SetPath(const cIYXString& path) = 0;
    // The user version of the header as read or created.
    virtual void GetFileUserVersion(uint32_t& major, uint32_t& minor) = 0;
    // The user version written into headers.
    virtual void GetUserVersion(uint32_t& major, uint32_t& minor) = 0;
    virtual void SetUserVersion(uint32_t major, uint32_t minor) = 0;
    virtual bool GetFileDates(uint32_t& created, uint32_t& modified) = 0;
    virtual bool SetFileBufferSizes(uint32_t readSize, uint32_t writeSize) = 0;
    // Replaces the whole options word.
    virtual bool SetOptions(uint32_t options) = 0;
    virtual void SetCompactionThreshold(float threshold) = 0;
    // Accept a hole table that fails its check.
    virtual void SetLenient(bool lenient) = 0;
    // Off by default: an unreadable file opened for writing is refused and
    // left as it is. On, it is replaced by an empty package, for callers
    // whose packages hold nothing that cannot be made again.
    virtual void SetRecreateWhenUnreadable(bool recreate) = 0;
    virtual bool IsRecordOpen(const cYXPersistResourceKey& key) = 0;
    // A file over the record's bytes, with one reference.
    virtual bool CreateFileForRecord(cIYXPersistDBRecord* record, cIYXFile** out) = 0;
    // Stores the file's bytes as the key's record.
    virtual bool WriteRecordFromFile(const cYXPersistResourceKey& key, const cIYXString& path) = 0;
    // The package's own file, no reference added.
    virtual cIYXFile* GetFile() = 0;
    // Back to the last flushed state; needs option 0x10.
    virtual bool Revert() = 0;
    virtual bool IsModified() = 0;
    virtual uint32_t GetProductID() = 0;
    virtual void SetProductID(uint32_t productID) = 0;
    // The record's bytes as stored (compressed or not).
    virtual uint32_t GetStoredRecordSize(const cYXPersistResourceKey& key) = 0;
    virtual uint32_t ReadStoredRecord(const cYXPersistResourceKey& key, void* buffer, uint32_t& size) = 0;
    virtual bool WriteStoredRecord(const cYXPersistResourceKey& key, const void* buffer, uint32_t size) = 0;
    virtual uint32_t GetRecordOffset(const cYXPersistResourceKey& key) = 0;
    virtual uint32_t GetTypeCount() = 0;
    virtual uint32_t GetGroupCount() = 0;
    virtual void SetTrackTypesAndGroups(bool track) = 0;
    // Opens every compressed record, which decompresses it; false at the
    // first that fails.
    virtual bool VerifyCompressedRecords() = 0;
    virtual bool SetCompressAll(bool compressAll) = 0;
    virtual bool SetCompressType(uint32_t type, bool on) = 0;
    virtual bool SetCompressGroup(uint32_t group, bool on) = 0;
    virtual bool IsRecordCompressed(const cYXPersistResourceKey& key) = 0;
    virtual void SetRecordDecompressedSize(const cYXPersistResourceKey& key, bool compressed, uint32_t size) = 0;
    virtual uint32_t GetCompressedRecordSize(const cYXPersistResourceKey& key) = 0;
    // Space in the package, from the base offset.
    virtual bool AllocateSpace(uint32_t& offset, uint32_t size) = 0;
    virtual bool ReleaseSpace(uint32_t offset, uint32_t size) = 0;
    virtual uint32_t QueryReserved() = 0;
    virtual bool GetHoleStatistics(uint32_t& count, uint32_t& bytes) = 0;
    virtual uint32_t GetIndexMinorVersion() = 0;
    virtual void SetMatchAnyInstanceHigh(bool on) = 0;
    virtual void SetFallBackToInstanceHighZero(bool on) = 0;
    virtual void GetDebugInfo(DebugInfo& info) = 0;
    virtual bool IsRecordCommitted(const cYXPersistResourceKey& key) = 0;
    // Rewrites the package without holes; false when the segment is closed,
    // read-only, has records open or is compacting already.
    virtual bool Compact() = 0;
    // Copies (keepSource) or moves the records the filter passes (all for
    // null) from the other segment (fromOther) or to it; the number of
    // records transferred.
    virtual uint32_t CopyRecords(cIYXPersistDBSegment* other, cIYXPersistResourceKeyFilter* filter, bool fromOther,
                                 bool keepSource) = 0;
    // The same with the package file at the path, opened for the call;
    // 0xFFFFFFFF when it cannot be opened.
    virtual uint32_t CopyRecordsWithPackageFile(const cIYXString& path, cIYXPersistResourceKeyFilter* filter,
                                                bool fromOther, bool keepSource) = 0;

protected:
    ~cIYXDBSegmentPackedFile() = default;
};

JB_INTERFACE_ID(cIYXDBSegmentPackedFile);

class cYXDBSegmentPackedFile : public cJBUnknownT<cJBCountOf<cYXPersistDBSegment>, cIYXDBSegmentPackedFile> {
public:
    // An unused stretch of the package, ordered by offset alone.
    struct HoleRecord {
        uint32_t mOffset = 0;
        uint32_t mSize = 0;

        HoleRecord() = default;
        HoleRecord(uint32_t offset, uint32_t size) : mOffset(offset), mSize(size) {}
        bool operator<(const HoleRecord& other) const { return mOffset < other.mOffset; }
        uint64_t End() const { return uint64_t(mOffset) + mSize; }
    };
    typedef std::set<HoleRecord> tHoleSet;

    // Records of at most this many stored bytes are read whole on open.
    static constexpr uint32_t kSmallRecordLimit = 512;
    // Sources compressed when they are offered, and the ratio a result must
    // stay below to be kept.
    static constexpr uint32_t kMinCompressSize = 50;
    static constexpr uint32_t kMaxCompressSize = 16000000;
    static constexpr uint32_t kFastModeCompressSize = 250000;
    static constexpr float kCompressRatioLimit = 0.8f;

    cYXDBSegmentPackedFile();
    // Shuts down, then frees every member.
    ~cYXDBSegmentPackedFile() override;

    // ---- The package face ------------------------------------------------------------
    cIYXPersistDBSegment* AsDBSegment() override;
    bool Init() override;
    bool Shutdown() override;
    uint32_t GetPackageOffset() override;
    bool SetPackageOffset(uint32_t offset) override;
    bool GetPath(cIYXString& out) override;
    bool SetPath(const cIYXString& path) override;
    void GetFileUserVersion(uint32_t& major, uint32_t& minor) override;
    void GetUserVersion(uint32_t& major, uint32_t& minor) override;
    void SetUserVersion(uint32_t major, uint32_t minor) override;
    bool GetFileDates(uint32_t& created, uint32_t& modified) override;
    bool SetFileBufferSizes(uint32_t readSize, uint32_t writeSize) override;
    bool SetOptions(uint32_t options) override;
    void SetCompactionThreshold(float threshold) override;
    void SetLenient(bool lenient) override;
    void SetRecreateWhenUnreadable(bool recreate) override;
    bool IsRecordOpen(const cYXPersistResourceKey& key) override;
    bool CreateFileForRecord(cIYXPersistDBRecord* record, cIYXFile** out) override;
    bool WriteRecordFromFile(const cYXPersistResourceKey& key, const cIYXString& path) override;
    cIYXFile* GetFile() override;
    bool Revert() override;
    bool IsModified() override;
    uint32_t GetProductID() override;
    void SetProductID(uint32_t productID) override;
    uint32_t GetStoredRecordSize(const cYXPersistResourceKey& key) override;
    uint32_t ReadStoredRecord(const cYXPersistResourceKey& key, void* buffer, uint32_t& size) override;
    bool WriteStoredRecord(const cYXPersistResourceKey& key, const void* buffer, uint32_t size) override;
    uint32_t GetRecordOffset(const cYXPersistResourceKey& key) override;
    uint32_t GetTypeCount() override;
    uint32_t GetGroupCount() override;
    void SetTrackTypesAndGroups(bool track) override;
    bool VerifyCompressedRecords() override;
    bool SetCompressAll(bool compressAll) override;
    bool SetCompressType(uint32_t type, bool on) override;
    bool SetCompressGroup(uint32_t group, bool on) override;
    bool IsRecordCompressed(const cYXPersistResourceKey& key) override;
    void SetRecordDecompressedSize(const cYXPersistResourceKey& key, bool compressed, uint32_t size) override;
    uint32_t GetCompressedRecordSize(const cYXPersistResourceKey& key) override;
    bool AllocateSpace(uint32_t& offset, uint32_t size) override;
    bool ReleaseSpace(uint32_t offset, uint32_t size) override;
    uint32_t QueryReserved() override;
    bool GetHoleStatistics(uint32_t& count, uint32_t& bytes) override;
    uint32_t GetIndexMinorVersion() override;
    void SetMatchAnyInstanceHigh(bool on) override;
    void SetFallBackToInstanceHighZero(bool on) override;
    void GetDebugInfo(DebugInfo& info) override;
    bool IsRecordCommitted(const cYXPersistResourceKey& key) override;
    bool Compact() override;
    uint32_t CopyRecords(cIYXPersistDBSegment* other, cIYXPersistResourceKeyFilter* filter, bool fromOther,
                         bool keepSource) override;
    uint32_t CopyRecordsWithPackageFile(const cIYXString& path, cIYXPersistResourceKeyFilter* filter, bool fromOther,
                                        bool keepSource) override;

    // ---- The segment face --------------------------------------------------------------
    // Closes the segment if open and shuts it down if initialised before
    // deleting it, so a package released while open is flushed.
    void Destroy() override;
    bool Open(bool read, bool write) override;
    bool SetOpenOnDemand(bool read, bool write) override;
    bool IsOpen() override;
    bool IsOpenForWrite() override;
    // Commits the records still open for writing and flushes.
    bool Close() override;
    bool Flush() override;
    uint32_t GetSegmentID() override;
    bool SetSegmentID(const uint32_t& id) override;

    // Exports the key's record, decompressed, to a loose file.
    virtual bool ExportRecordToFile(const cYXPersistResourceKey& key, const cIYXString& path);
    // File access at offsets from the base offset, under the segment lock;
    // a closed segment opens on demand first.
    virtual bool SeekTo(uint32_t offset);
    virtual bool ReadAt(void* buffer, uint32_t offset, uint32_t size);
    virtual bool ReadAtWithCount(void* buffer, uint32_t offset, uint32_t& count);
    // Only when open for writing.
    virtual bool WriteAt(const void* buffer, uint32_t offset, uint32_t size);

protected:
    bool DoHasRecord(const cYXPersistResourceKey& key) override;
    uint32_t DoGetRecordSize(const cYXPersistResourceKey& key) override;
    bool DoOpenRecord(const cYXPersistResourceKey& key, cIYXPersistDBRecord** out, uint32_t mode) override;
    bool DoCreateNewRecord(const cYXPersistResourceKey& key, cIYXPersistDBRecord** out) override;
    // False when the record's bytes could not be stored; the key then keeps
    // the record it had.
    bool DoCloseRecord(cIYXPersistDBRecord* record) override;
    bool DoAbortRecord(cIYXPersistDBRecord* record) override;
    bool DoDeleteRecord(const cYXPersistResourceKey& key) override;
    uint32_t DoReadRecord(const cYXPersistResourceKey& key, void* buffer, uint32_t& size) override;
    bool DoWriteRecord(const cYXPersistResourceKey& key, const void* buffer, uint32_t size) override;
    uint32_t DoGetRecordCount(cIYXPersistResourceKeyFilter* filter) override;
    uint32_t DoGetResourceKeyList(tYXPersistResourceKeyList* keys, cIYXPersistResourceKeyFilter* filter) override;
    uint32_t DoGetSegmentStamp() override;
    bool DoGetRecordStamp(const cYXPersistResourceKey& key, uint32_t& out) override;

    virtual bool DoOpenRecordForWrite(const cYXPersistResourceKey& key, cIYXPersistDBRecord** out);

private:
    typedef std::multimap<cYXPersistResourceKey, cYXDBRecordPackedFile*> tOpenRecords;
    typedef std::unordered_map<uint32_t, uint32_t> tCountMap;

    // ---- Opening, closing, flushing ---------------------------------------------------
    bool OpenUnlocked(bool read, bool write);
    bool CloseUnlocked(bool withFlush);
    // Opens a closed segment with the open-on-demand mode; answers IsOpen.
    bool OpenOnDemand();
    // Loads the index without opening the file when the cache allows it,
    // else opens on demand; answers whether an index is loaded.
    bool EnsureIndex();
    // Header, index, hole table and compression directory from the file,
    // with the check that nothing in the package overlaps.
    bool ReadPackage();
    // The file's index entries, keys in stored form.
    bool ReadIndexEntries(std::vector<cYXDBPFIndexRecordTGI>& entries);
    // Reads the compression directory the entries list and writes its
    // decompressed sizes into them; false when it cannot be read.
    bool ApplyCompressionDirectory(std::vector<cYXDBPFIndexRecordTGI>& entries);
    // The package's length: the file's length less the base offset.
    uint32_t GetPackageLength();
    uint32_t GetEndOfUsedData() const;
    // Whether no two things the package holds overlap (header, records,
    // index, hole table and holes) and no two index entries share a key.
    bool IsLayoutSound(const cYXDBPFHeader& header, const std::vector<cYXDBPFIndexRecordTGI>& entries,
                       const tHoleSet& holes, uint32_t packageLength) const;
    void ReplaceIndex(std::unique_ptr<cIYXDBPFIndex> index);
    void ResetIndexState();
    // A read-only index built from entries in stored form: compressed for
    // 64 entries or more unless it refuses them, else static.
    std::unique_ptr<cIYXDBPFIndex> MakeReadOnlyIndex(const std::vector<cYXDBPFIndexRecordTGI>& entries);
    bool LoadIndexCache();
    void SaveIndexCache();
    bool CanUseIndexCache() const;
    uint32_t ComputeIndexMinorVersion() const;

    // ---- Compaction and transfer ----------------------------------------------------------
    // Whether a flush should compact: no record open, and the holes exceed
    // the compaction threshold relative to the rest of the file.
    bool IsCompactionNeeded();
    bool CompactUnlocked();
    // Builds the compacted file at tempPath and swaps it in.
    bool CompactInto(const cJBString& tempPath);
    bool TransferRecord(cIYXPersistDBSegment* other, const cYXPersistResourceKey& key, bool fromOther,
                        bool keepSource);

    // ---- Space ----------------------------------------------------------------------
    static void MergeInsert(tHoleSet& holes, uint32_t offset, uint32_t size);
    void FreeSpace(uint32_t offset, uint32_t size, bool atOnce);
    bool Allocate(uint32_t& offset, uint32_t size);
    void MarkInProgress();
    bool WriteIndex();
    bool WriteHoleTable();
    // Replaces the compression directory record with one that lists the
    // compressed records as they are now.
    bool RewriteCompressionDirectory();

    // ---- Records ----------------------------------------------------------------------
    const cYXDBPFRecordDataInfo* FindEntry(const cYXPersistResourceKey& key);
    void MakeIndexModifiable();
    // Removes the key's entry and frees its space; false when there was none.
    bool RemoveOldEntry(const cYXPersistResourceKey& key);
    // Removes the key's old entry and inserts the new one: called once the
    // new bytes are safely stored, so a failed store keeps the old record.
    void ReplaceEntry(const cYXPersistResourceKey& key, const cYXDBPFRecordDataInfo& info);
    bool ShouldCompress(const cYXPersistResourceKey& key, uint32_t size) const;
    // Compresses the source; false when it does not pay.
    static bool Compress(const uint8_t* source, uint32_t size, std::vector<uint8_t>& block);
    // Allocates space for the bytes and writes them; frees the space again
    // when the write fails.
    bool StoreBytes(const void* bytes, uint32_t size, uint32_t& offset);
    // Stores the bytes (compressed when eligible and it pays) as the key's
    // record, replacing its entry only once they are stored.
    bool StoreRecord(const cYXPersistResourceKey& key, const uint8_t* bytes, uint32_t size, bool allowCompression);
    bool CommitWriteRecord(cYXDBRecordPackedFile* record);
    // Reads a record's compressed block and checks it with the codec before
    // anything is allocated for what it declares; declaredSize receives the
    // decompressed size of its header.
    bool ReadCompressedBlock(const cYXDBPFRecordDataInfo& info, std::vector<uint8_t>& block,
                             uint32_t& declaredSize);
    // Whether the decompressed size the index holds for a compressed record
    // can be believed: at most what a block can state, and the size its
    // block's header states. Always true for a record stored plain.
    bool IsDecompressedSizeSound(const cYXDBPFRecordDataInfo& info);
    // Decodes a checked block into exactly expectedSize bytes.
    static bool DecodeBlock(const std::vector<uint8_t>& block, uint8_t* destination, uint32_t expectedSize);
    cYXDBRecordPackedFile* FindOpenRecord(const cYXPersistResourceKey& key) const;
    bool IsKeyOpenForWrite(const cYXPersistResourceKey& key) const;
    void AddOpenRecord(cYXDBRecordPackedFile* record, cIYXPersistDBRecord** out);
    // Takes the record out of the open records; false when it is not there.
    bool DetachOpenRecord(cIYXPersistDBRecord* record, cYXDBRecordPackedFile*& found);
    bool EndRecord(cIYXPersistDBRecord* record, bool commit);
    void CountUp(uint32_t type, uint32_t group);
    void CountDown(uint32_t type, uint32_t group);
    void CountIndexEntries();

    bool mInitialised = false;
    uint32_t mSegmentID = 0;
    uint32_t mOpenMode = 0;
    bool mOpenOnDemandRead = false;
    bool mOpenOnDemandWrite = false;
    bool mLenient = false;
    bool mRecreateWhenUnreadable = false;
    std::unique_ptr<cIYXDBPFIndex> mIndex;
    bool mIndexModified = false;
    cJBString mPath;
    cJBFile mFile;
    uint32_t mBaseOffset = 0;
    uint32_t mFileReadBufferSize = 0xFFFFFFFF;
    uint32_t mFileWriteBufferSize = 0xFFFFFFFF;
    uint32_t mCachedSignature = 0;
    uint32_t mUserMajorVersion = 0;
    uint32_t mUserMinorVersion = 0;
    uint32_t mSmallRecordLimit = kSmallRecordLimit;
    tOpenRecords mOpenRecords;
    cYXDBPFHeader mHeader;
    bool mHeaderDirty = false;
    uint32_t mOptions = kDBPFDefaultOptions;
    float mCompactionThreshold = 0.15f;
    bool mCompacting = false;
    tHoleSet mAvailableHoles;
    tHoleSet mPendingHoles;
    tHoleSet mNextHoles;
    bool mNextHolesPrepared = false;
    bool mHolesModified = false;
    bool mTrackTypesAndGroups = false;
    std::unique_ptr<tCountMap> mTypeCounts;
    std::unique_ptr<tCountMap> mGroupCounts;
    bool mMatchAnyInstanceHigh = false;
    bool mFallBackToInstanceHighZero = false;
    bool mCompressAll = true;
    std::unique_ptr<std::unordered_set<uint32_t>> mCompressTypes;
    std::unique_ptr<std::unordered_set<uint32_t>> mCompressGroups;
};
