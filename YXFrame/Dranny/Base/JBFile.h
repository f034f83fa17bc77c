#pragma once

// The base library's file: the file interface, the buffered file object that
// implements it, and the static helpers of cJBFile that work on paths alone.
//
// Paths are UTF-8 text in Windows form: backslash and slash are both
// accepted as separators, and where a separator is added it is a backslash.
// There are no drive letters on this platform, so the drive part of a path is
// always empty. Every operation reports failure by its result (false, -1 or
// 0) and never throws.

#include "YXFrame/Dranny/Base/JBString.h"

#include "mac/include/Win32Types.h"

#include <cstdint>
#include <list>
#include <vector>

constexpr uint32_t kIID_cIYXFile = 0xe0203645;
// The class id the framework's class registry creates a cJBFile under.
constexpr uint32_t kCLSID_cJBFile = 0xeb0abb55;

// A file reached by path and read or written through a logical position.
// Positions and lengths are 32-bit: files are limited to 2 GB less one byte,
// and 0xFFFFFFFF (-1) stands for "no position" or failure.
class cIYXFile : public cIYXUnknown {
public:
    static constexpr uint32_t kNoPosition = 0xFFFFFFFF;

    // Access bits.
    static constexpr uint32_t kAccessRead = 1;
    static constexpr uint32_t kAccessWrite = 2;
    // Creation kinds.
    static constexpr uint32_t kCreateNew = 0;
    static constexpr uint32_t kCreateAlways = 1;
    static constexpr uint32_t kOpenExisting = 2;
    static constexpr uint32_t kOpenAlways = 3;
    static constexpr uint32_t kTruncateExisting = 4;
    // Sharing bits.
    static constexpr uint32_t kShareRead = 1;
    static constexpr uint32_t kShareReadWrite = 2;
    // Seek origins.
    static constexpr uint32_t kSeekBegin = 0;
    static constexpr uint32_t kSeekCurrent = 1;
    static constexpr uint32_t kSeekEnd = 2;

    virtual bool Open(uint32_t access, uint32_t creation, uint32_t share) = 0;
    virtual bool IsOpen() const = 0;
    virtual bool Close() = 0;
    virtual uint32_t Position() = 0;
    virtual uint32_t Length() = 0;
    virtual bool SetLength(uint32_t length) = 0;
    virtual uint32_t SeekToBegin() = 0;
    virtual uint32_t SeekToEnd() = 0;
    virtual uint32_t SeekToRelativePosition(int32_t delta) = 0;
    virtual uint32_t SeekToPosition(uint32_t position) = 0;
    virtual uint32_t Seek(int32_t offset, uint32_t origin) = 0;
    // True only when all size bytes were read.
    virtual bool Read(void* buffer, uint32_t size) = 0;
    // count comes back as the number of bytes delivered.
    virtual bool ReadWithCount(void* buffer, uint32_t& count) = 0;
    // True only when all size bytes were written.
    virtual bool Write(const void* buffer, uint32_t size) = 0;
    virtual bool WriteWithCount(const void* buffer, uint32_t& count) = 0;
    virtual bool Flush() = 0;
    virtual bool Commit() = 0;
    virtual bool Remove() = 0;
    virtual bool Rename(const cIYXString& newPath) = 0;
    virtual bool Exists() const = 0;
    virtual bool CopyFrom(const cIYXString& sourcePath, bool overwrite) = 0;
    virtual bool CopyFrom(const cIYXFile& source, bool overwrite) = 0;
    virtual void GetPath(cIYXString& out) const = 0;
    virtual const cJBString& GetPathString() const = 0;
    virtual const char* GetPathChars() const = 0;
    virtual void SetPath(const cIYXString& path) = 0;
    virtual void SetPath(const char* path) = 0;
    virtual bool GetOpenModes(uint32_t& access, uint32_t& creation, uint32_t& share) const = 0;
    virtual void GetBufferSizes(uint32_t& readSize, uint32_t& writeSize) const = 0;
    virtual bool SetBuffering(uint32_t readSize, uint32_t writeSize) = 0;

protected:
    virtual ~cIYXFile() = default;
};

JB_INTERFACE_ID(cIYXFile);

// The buffered file. It keeps two independent buffers, one for reading and
// one for writing (at most one holds data at any time), a logical position
// that may run ahead of the handle's, and the length of a file opened without
// write access. Not thread-safe; the reference count is not atomic.
class cJBFile : public cJBUnknownT<cJBCountPlain, cIYXFile> {
public:
    // Entries of SplitComponents.
    static constexpr uint32_t kComponentSize = 260;
    typedef char tComponent[kComponentSize];

    // Attribute flags of SetAttributes and CheckAttributes.
    static constexpr uint32_t kAttrWritable = 0x2;
    static constexpr uint32_t kAttrDirectory = 0x8;
    static constexpr uint32_t kAttrShortcut = 0x10;
    static constexpr uint32_t kAttrArchive = 0x20;
    static constexpr uint32_t kAttrHidden = 0x40;
    static constexpr uint32_t kAttrSystem = 0x80;
    static constexpr uint32_t kAttrSkipShortcutTest = 0x400;
    static constexpr uint32_t kAttrReadOnly = 0x1000;

    // Kinds of GetTime and SetTime.
    static constexpr uint32_t kTimeStatusChange = 1;
    static constexpr uint32_t kTimeModification = 2;
    static constexpr uint32_t kTimeAccess = 3;

    // The largest buffer SetBuffering accepts.
    static constexpr uint32_t kMaxBufferSize = 2048000;

    // None of the constructors opens the file.
    cJBFile();
    explicit cJBFile(const cIYXString& path);
    // A null path leaves the path empty.
    explicit cJBFile(const char* path);
    cJBFile(const cJBFile&) = delete;
    cJBFile& operator=(const cJBFile&) = delete;
    // Closes an open file first, so pending written bytes are flushed.
    ~cJBFile() override;

    // Opening an open file answers true and changes nothing.
    bool Open(uint32_t access, uint32_t creation, uint32_t share) override;
    bool IsOpen() const override;
    bool Close() override;
    uint32_t Position() override;
    // When closed, the size of the file at the path.
    uint32_t Length() override;
    bool SetLength(uint32_t length) override;
    uint32_t SeekToBegin() override;
    uint32_t SeekToEnd() override;
    uint32_t SeekToRelativePosition(int32_t delta) override;
    uint32_t SeekToPosition(uint32_t position) override;
    uint32_t Seek(int32_t offset, uint32_t origin) override;
    bool Read(void* buffer, uint32_t size) override;
    bool ReadWithCount(void* buffer, uint32_t& count) override;
    bool Write(const void* buffer, uint32_t size) override;
    bool WriteWithCount(const void* buffer, uint32_t& count) override;
    bool Flush() override;
    bool Commit() override;
    // Closes the file if open, then deletes the file at the path.
    bool Remove() override;
    // Closes the file if open and moves it; the object takes the new path
    // whether or not the move succeeded.
    bool Rename(const cIYXString& newPath) override;
    bool Exists() const override;
    bool CopyFrom(const cIYXString& sourcePath, bool overwrite) override;
    bool CopyFrom(const cIYXFile& source, bool overwrite) override;
    void GetPath(cIYXString& out) const override;
    const cJBString& GetPathString() const override;
    const char* GetPathChars() const override;
    // Neither form checks whether the file is open; the path takes effect at
    // the next Open. A null C string is ignored.
    void SetPath(const cIYXString& path) override;
    void SetPath(const char* path) override;
    bool GetOpenModes(uint32_t& access, uint32_t& creation, uint32_t& share) const override;
    void GetBufferSizes(uint32_t& readSize, uint32_t& writeSize) const override;
    // 0xFFFFFFFF means no buffer; sizes are rounded down to even numbers, 2
    // becomes 4 and sizes above kMaxBufferSize become kMaxBufferSize.
    bool SetBuffering(uint32_t readSize, uint32_t writeSize) override;

    // ---- Path text --------------------------------------------------------------

    // Splits into drive (always empty here), directory (with its trailing
    // separator), name and extension (with its "."). The char buffers hold
    // 256 bytes; the drive buffer is required, the others may be null. Each
    // part is cut to its first 255 bytes.
    static void SplitPath(const char* path, char* drive, char* directory, char* name,
                          char* extension);
    static void SplitPath(const cJBString& path, cJBString* drive, cJBString* directory,
                          cJBString* name, cJBString* extension);
    // Directory, a backslash unless it is empty or ends in a separator, name,
    // a "." unless the extension is empty or starts with one, extension. The
    // drive is accepted and not used.
    static void MakePath(cJBString& out, const cJBString* drive, const cJBString* directory,
                         const cJBString* name, const cJBString* extension);
    // False when there is no drive part: always, on this platform.
    static bool GetDrive(const cIYXString& path, cIYXString& out);
    static bool GetVolumeName(const cIYXString& path, cJBString& out);
    // The following answer true when the part they give is not empty.
    static bool GetFileName(const cIYXString& path, cIYXString& out, bool withExtension);
    static bool GetExtension(const cIYXString& path, cIYXString& out);
    static bool GetDirectory(const cIYXString& path, cIYXString& out);
    // Turns every separator into the given one and ends the text with one.
    static void NormalizeDirectoryPath(cJBString& path, char separator);
    // Begins with a separator and holds no "\." or "/." anywhere.
    static bool IsFullPath(const char* path);
    static bool IsFullPath(const cJBString& path);
    // A full path is copied; any other is resolved against base, or against
    // the current directory when there is none. out is left alone on failure.
    static bool MakeFullPath(cJBString& out, const cJBString& path,
                             const cJBString* base = nullptr);
    // Whether prefix names the path or a directory above it.
    static bool IsPathPrefix(const char* prefix, const char* path);
    // Splits from the end: entry 0 gets the last component. count is the
    // room on the way in and the entries filled on the way out.
    static bool SplitComponents(const char* path, tComponent* entries, uint32_t& count);
    static bool IsValidFileNameChar(char character);
    static void SortNames(std::list<cJBString>& names);

    // ---- File utilities -----------------------------------------------------------

    static bool Exists(const cJBString& path);
    // 0xFFFFFFFF when nothing is found.
    static uint32_t GetSize(const cJBString& path);
    // Seconds since 1970; 0 when the path can't be examined.
    static uint32_t GetTime(const cJBString& path, uint32_t kind);
    static bool SetTime(const cJBString& path, uint32_t kind, uint32_t time);
    static bool Copy(const cJBString& source, const cJBString& destination, bool overwrite);
    static bool Move(const cJBString& source, const cJBString& destination);
    static bool Remove(const cJBString& path);
    static bool SetAttributes(const cJBString& path, uint32_t flags, bool set);
    static bool CheckAttributes(const cJBString& path, uint32_t flags);
    static bool CreateEmpty(const cJBString& path, bool truncate);
    static bool IsWritable(const cJBString& path);
    static bool GetTempDirectory(cJBString& out);
    // Creates a new empty file with a unique name in directory (given with its
    // trailing separator); on success prefix is replaced by the full path.
    static bool CreateTempFileIn(const cIYXString& directory, cIYXString& prefix,
                                 const cJBString* extension = nullptr);
    static bool CreateTempFile(cIYXString& prefix, const cJBString* extension = nullptr);
    // Finds a name that does not exist yet in an existing directory; creates
    // nothing.
    static bool MakeTempFileName(cJBString& name, const cJBString& directory,
                                 const cJBString* extension = nullptr);
    static uint64_t GetDiskFreeSpace(const cIYXString& path);
    // The target's length plus 1; 0 for a path that is no shortcut, -1 when
    // resolving fails.
    static int32_t ResolveShortcut(const cJBString& path, char* buffer, uint32_t bufferSize);

private:
    bool WriteOutBuffer();
    void DropReadBuffer();
    // The handle's current position as the platform reports it.
    uint32_t HandlePositionNow() const;
    // Moves the handle to the logical position when they differ.
    bool SyncHandleToPosition();
    bool ReadBuffered(uint8_t* buffer, uint32_t& count);
    bool WriteBuffered(const uint8_t* buffer, uint32_t& count);

    cJBString mPath;
    bool mIsOpen = false;
    bool mLengthCached = false;
    HANDLE mHandle = INVALID_HANDLE_VALUE;
    uint32_t mAccess = 0;
    uint32_t mCreation = 0;
    uint32_t mShare = 0;
    uint32_t mCachedLength = 0;
    uint32_t mPosition = 0;
    uint32_t mHandlePosition = 0;
    uint32_t mReadBufferSize = 0;
    std::vector<uint8_t> mReadBuffer;
    uint32_t mReadBufferStart = 0;
    uint32_t mReadBufferValid = 0;
    uint32_t mWriteBufferSize = 0;
    std::vector<uint8_t> mWriteBuffer;
    uint32_t mWriteBufferStart = 0;
    uint32_t mWriteBufferUsed = 0;
};
