// The buffered file object over the Win32 file handle calls.

#include "YXFrame/Dranny/Base/JBFile.h"

#include "YXFrame/Dranny/Base/JBCodePage.h"

#include "mac/include/Win32FileIO.h"
#include "mac/include/Win32Kernel.h"

#include <algorithm>
#include <cstring>

namespace {

// The platform's desired-access words, creation dispositions and seek
// methods.
constexpr DWORD kPlatformRead = 0x80000000;
constexpr DWORD kPlatformWrite = 0x40000000;
constexpr DWORD kPlatformShareRead = 1;
constexpr DWORD kPlatformShareReadWrite = 3;
constexpr DWORD kPlatformSeekBegin = 0;
constexpr DWORD kPlatformSeekCurrent = 1;
constexpr DWORD kPlatformSeekFailed = 0xFFFFFFFF;

// The largest position a 32-bit file reaches: 2 GB less one byte.
constexpr int64_t kMaxFilePosition = 0x7FFFFFFF;

uint32_t NormalizedBufferSize(uint32_t size)
{
    if (size == 0xFFFFFFFF) {
        return 0;
    }
    size &= ~1u;
    if (size == 2) {
        size = 4;
    }
    return std::min(size, cJBFile::kMaxBufferSize);
}

} // namespace

// ---- Construction ----------------------------------------------------------------------

cJBFile::cJBFile() = default;

cJBFile::cJBFile(const cIYXString& path) : mPath(path) {}

cJBFile::cJBFile(const char* path) : mPath(path) {}

cJBFile::~cJBFile()
{
    if (mIsOpen) {
        cJBFile::Close();
    }
}

// ---- Opening and closing --------------------------------------------------------------

bool cJBFile::Open(uint32_t access, uint32_t creation, uint32_t share)
{
    if (mIsOpen) {
        return true;
    }
    // Creation kinds 0..4 are the platform's dispositions 1..5.
    if (creation > kTruncateExisting) {
        return false;
    }
    const DWORD disposition = creation + 1;
    DWORD desiredAccess = 0;
    if (access & kAccessRead) {
        desiredAccess |= kPlatformRead;
    }
    if (access & kAccessWrite) {
        desiredAccess |= kPlatformWrite;
    }
    DWORD shareMode = 0;
    if (share & kShareReadWrite) {
        shareMode = kPlatformShareReadWrite;
    } else if (share & kShareRead) {
        shareMode = kPlatformShareRead;
    }

    cJBString systemPath;
    JBConvertFromUTF8(mPath, systemPath, kJBCodePageSystem);
    const HANDLE handle = CreateFileA(systemPath.ToChar(), desiredAccess, shareMode, nullptr,
                                      disposition, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    mHandle = handle;
    mIsOpen = true;
    mAccess = access;
    mCreation = creation;
    mShare = share;
    mHandlePosition = HandlePositionNow();
    mPosition = mHandlePosition;
    mReadBufferValid = 0;
    mReadBufferStart = 0;
    mWriteBufferUsed = 0;
    mWriteBufferStart = 0;
    mLengthCached = false;
    return true;
}

bool cJBFile::IsOpen() const
{
    return mIsOpen;
}

bool cJBFile::Close()
{
    if (!mIsOpen) {
        return false;
    }
    // The last pending bytes can still fail to reach the file; the caller
    // learns of it here, since no later call could tell.
    const bool writtenOut = WriteOutBuffer();
    mReadBufferValid = 0;
    mWriteBufferUsed = 0;
    CloseHandle(mHandle);
    mHandle = INVALID_HANDLE_VALUE;
    mAccess = 0;
    mCreation = 0;
    mShare = 0;
    mHandlePosition = 0;
    mIsOpen = false;
    mLengthCached = false;
    return writtenOut;
}

// ---- Position and length ---------------------------------------------------------------

uint32_t cJBFile::Position()
{
    return mIsOpen ? mPosition : kNoPosition;
}

uint32_t cJBFile::Length()
{
    if (!mIsOpen) {
        return GetSize(mPath);
    }
    if (mLengthCached) {
        return mCachedLength;
    }
    uint32_t length = GetFileSize(mHandle, nullptr);
    if (length == kNoPosition) {
        return kNoPosition;
    }
    if (mWriteBufferUsed > 0) {
        length = std::max(length, mPosition);
    }
    if (!(mAccess & kAccessWrite)) {
        mCachedLength = length;
        mLengthCached = true;
    }
    return length;
}

bool cJBFile::SetLength(uint32_t length)
{
    if (!mIsOpen) {
        return false;
    }
    DropReadBuffer();
    WriteOutBuffer();
    bool resized = false;
    if (length <= kMaxFilePosition) {
        const DWORD moved =
            SetFilePointer(mHandle, static_cast<LONG>(length), nullptr, kPlatformSeekBegin);
        resized = moved != kPlatformSeekFailed && SetEndOfFile(mHandle);
    }
    mHandlePosition = resized ? length : HandlePositionNow();
    mPosition = mHandlePosition;
    mLengthCached = false;
    return resized;
}

uint32_t cJBFile::SeekToBegin()
{
    return Seek(0, kSeekBegin);
}

uint32_t cJBFile::SeekToEnd()
{
    return Seek(0, kSeekEnd);
}

uint32_t cJBFile::SeekToRelativePosition(int32_t delta)
{
    return Seek(delta, kSeekCurrent);
}

uint32_t cJBFile::SeekToPosition(uint32_t position)
{
    return Seek(static_cast<int32_t>(position), kSeekBegin);
}

uint32_t cJBFile::Seek(int32_t offset, uint32_t origin)
{
    if (!mIsOpen) {
        return kNoPosition;
    }
    int64_t target = offset;
    // Pending written bytes put the logical position ahead of the handle's:
    // a relative seek is made absolute before the handle is involved.
    if (origin == kSeekCurrent && mPosition != mHandlePosition) {
        target += mPosition;
        origin = kSeekBegin;
    }
    // Inside buffered reading no platform call is made: the next read fetches
    // whatever lies at the new position.
    if (mReadBufferValid > 0 && origin != kSeekEnd) {
        if (origin == kSeekCurrent) {
            target += mPosition;
            origin = kSeekBegin;
        }
        if (target >= 0 && target <= kMaxFilePosition) {
            mPosition = static_cast<uint32_t>(target);
            return mPosition;
        }
    }
    if ((origin == kSeekCurrent && target == 0) ||
        (origin == kSeekBegin && target == static_cast<int64_t>(mPosition))) {
        return mPosition;
    }
    WriteOutBuffer();
    DWORD moved = kPlatformSeekFailed;
    if (target >= -kMaxFilePosition - 1 && target <= kMaxFilePosition) {
        moved = SetFilePointer(mHandle, static_cast<LONG>(target), nullptr, origin);
    }
    mHandlePosition = moved != kPlatformSeekFailed ? moved : HandlePositionNow();
    mPosition = mHandlePosition;
    return mPosition;
}

// ---- Reading --------------------------------------------------------------------------

bool cJBFile::Read(void* buffer, uint32_t size)
{
    uint32_t count = size;
    return ReadWithCount(buffer, count) && count == size;
}

bool cJBFile::ReadWithCount(void* buffer, uint32_t& count)
{
    if (!mIsOpen) {
        return false;
    }
    if (count == 0) {
        return true;
    }
    WriteOutBuffer();
    uint8_t* const bytes = static_cast<uint8_t*>(buffer);
    if (mReadBufferSize > 0) {
        return ReadBuffered(bytes, count);
    }
    DWORD bytesRead = 0;
    const bool read = ReadFile(mHandle, bytes, count, &bytesRead, nullptr);
    mHandlePosition = read ? mHandlePosition + bytesRead : HandlePositionNow();
    mPosition = mHandlePosition;
    count = bytesRead;
    return read;
}

bool cJBFile::ReadBuffered(uint8_t* buffer, uint32_t& count)
{
    uint32_t delivered = 0;
    uint32_t wanted = count;
    const auto takeFromBuffer = [&]() {
        const uint32_t offset = mPosition - mReadBufferStart;
        const uint32_t taken = std::min(wanted, mReadBufferValid - offset);
        std::memcpy(buffer + delivered, mReadBuffer.data() + offset, taken);
        mPosition += taken;
        delivered += taken;
        wanted -= taken;
    };

    if (mReadBufferValid > 0 && mPosition >= mReadBufferStart &&
        mPosition - mReadBufferStart < mReadBufferValid) {
        takeFromBuffer();
    }
    while (wanted > 0) {
        mReadBufferValid = 0;
        if (mPosition != mHandlePosition) {
            const DWORD moved = SetFilePointer(mHandle, static_cast<LONG>(mPosition), nullptr,
                                               kPlatformSeekBegin);
            if (moved == kPlatformSeekFailed) {
                mHandlePosition = HandlePositionNow();
                count = delivered;
                return false;
            }
            mHandlePosition = moved;
        }
        // A large read bypasses the buffer.
        if (static_cast<uint64_t>(mReadBufferSize) * 2 < wanted) {
            DWORD bytesRead = 0;
            const bool read = ReadFile(mHandle, buffer + delivered, wanted, &bytesRead, nullptr);
            mHandlePosition = read ? mHandlePosition + bytesRead : HandlePositionNow();
            mPosition = mHandlePosition;
            count = delivered + bytesRead;
            return read;
        }
        if (mReadBuffer.size() != mReadBufferSize) {
            mReadBuffer.resize(mReadBufferSize);
        }
        mReadBufferStart = mHandlePosition;
        DWORD bytesRead = 0;
        if (!ReadFile(mHandle, mReadBuffer.data(), mReadBufferSize, &bytesRead, nullptr)) {
            mReadBufferValid = 0;
            mHandlePosition = HandlePositionNow();
            count = delivered;
            return false;
        }
        mHandlePosition += bytesRead;
        mReadBufferValid = bytesRead;
        if (bytesRead == 0) {
            break; // the end of the file
        }
        takeFromBuffer();
    }
    count = delivered;
    return true;
}

// ---- Writing --------------------------------------------------------------------------

bool cJBFile::Write(const void* buffer, uint32_t size)
{
    uint32_t count = size;
    return WriteWithCount(buffer, count) && count == size;
}

bool cJBFile::WriteWithCount(const void* buffer, uint32_t& count)
{
    if (!mIsOpen) {
        return false;
    }
    DropReadBuffer();
    const uint8_t* const bytes = static_cast<const uint8_t*>(buffer);
    if (mWriteBufferSize > 0) {
        return WriteBuffered(bytes, count);
    }
    DWORD bytesWritten = 0;
    const bool written = WriteFile(mHandle, bytes, count, &bytesWritten, nullptr);
    mHandlePosition = written ? mHandlePosition + bytesWritten : HandlePositionNow();
    mPosition = mHandlePosition;
    count = bytesWritten;
    return written;
}

bool cJBFile::WriteBuffered(const uint8_t* buffer, uint32_t& count)
{
    if (count == 0) {
        return true;
    }
    if (mWriteBufferUsed == 0) {
        mWriteBufferStart = mHandlePosition;
    }
    if (mWriteBuffer.size() != mWriteBufferSize) {
        mWriteBuffer.resize(mWriteBufferSize);
    }
    const uint32_t total = count;
    uint32_t taken = 0;
    bool writtenOut = true;
    while (taken < total) {
        const uint32_t room = mWriteBufferSize - mWriteBufferUsed;
        const uint32_t chunk = std::min(room, total - taken);
        std::memcpy(mWriteBuffer.data() + mWriteBufferUsed, buffer + taken, chunk);
        mWriteBufferUsed += chunk;
        taken += chunk;
        if (mWriteBufferUsed == mWriteBufferSize && !WriteOutBuffer()) {
            writtenOut = false;
            break;
        }
    }
    // The position follows the caller's writes even when a write-out failed;
    // the lost bytes are reported through the result.
    mPosition += total;
    count = taken;
    return writtenOut;
}

bool cJBFile::WriteOutBuffer()
{
    if (mWriteBufferUsed == 0) {
        return true;
    }
    DWORD bytesWritten = 0;
    // A short write loses bytes just as a failed one does.
    const bool written =
        WriteFile(mHandle, mWriteBuffer.data(), mWriteBufferUsed, &bytesWritten, nullptr) &&
        bytesWritten == mWriteBufferUsed;
    mHandlePosition = written ? mHandlePosition + bytesWritten : HandlePositionNow();
    mWriteBufferStart = mHandlePosition;
    mWriteBufferUsed = 0;
    return written;
}

bool cJBFile::Flush()
{
    if (!mIsOpen) {
        return false;
    }
    const bool writtenOut = WriteOutBuffer();
    mLengthCached = false;
    return writtenOut;
}

bool cJBFile::Commit()
{
    if (!mIsOpen) {
        return false;
    }
    return FlushFileBuffers(mHandle);
}

// ---- Buffers and the handle -------------------------------------------------------------

void cJBFile::DropReadBuffer()
{
    if (mReadBufferValid == 0) {
        return;
    }
    mReadBufferValid = 0;
    // A seek inside the buffer moved only the logical position; the handle
    // has to follow before anything is read or written unbuffered.
    SyncHandleToPosition();
}

bool cJBFile::SyncHandleToPosition()
{
    if (mPosition == mHandlePosition || mWriteBufferUsed > 0) {
        return true;
    }
    const DWORD moved =
        SetFilePointer(mHandle, static_cast<LONG>(mPosition), nullptr, kPlatformSeekBegin);
    mHandlePosition = moved != kPlatformSeekFailed ? moved : HandlePositionNow();
    return moved != kPlatformSeekFailed;
}

uint32_t cJBFile::HandlePositionNow() const
{
    return SetFilePointer(mHandle, 0, nullptr, kPlatformSeekCurrent);
}

void cJBFile::GetBufferSizes(uint32_t& readSize, uint32_t& writeSize) const
{
    readSize = mReadBufferSize;
    writeSize = mWriteBufferSize;
}

bool cJBFile::SetBuffering(uint32_t readSize, uint32_t writeSize)
{
    readSize = NormalizedBufferSize(readSize);
    writeSize = NormalizedBufferSize(writeSize);
    if (readSize < mReadBufferSize && mIsOpen) {
        DropReadBuffer();
    }
    if (writeSize < mWriteBufferSize && mIsOpen) {
        WriteOutBuffer();
    }
    mReadBufferSize = readSize;
    mWriteBufferSize = writeSize;
    if (!mReadBuffer.empty()) {
        mReadBuffer.resize(readSize);
    }
    if (!mWriteBuffer.empty()) {
        mWriteBuffer.resize(writeSize);
    }
    return true;
}

// ---- Whole-file operations and the path ----------------------------------------------------

bool cJBFile::Remove()
{
    if (mIsOpen) {
        Close();
    }
    return Remove(mPath);
}

bool cJBFile::Rename(const cIYXString& newPath)
{
    if (mIsOpen) {
        Close();
    }
    const cJBString destination(newPath);
    const bool moved = Move(mPath, destination);
    mPath = destination;
    return moved;
}

bool cJBFile::Exists() const
{
    return Exists(mPath);
}

bool cJBFile::CopyFrom(const cIYXString& sourcePath, bool overwrite)
{
    return Copy(cJBString(sourcePath), mPath, overwrite);
}

bool cJBFile::CopyFrom(const cIYXFile& source, bool overwrite)
{
    return Copy(source.GetPathString(), mPath, overwrite);
}

void cJBFile::GetPath(cIYXString& out) const
{
    out.Copy(mPath);
}

const cJBString& cJBFile::GetPathString() const
{
    return mPath;
}

const char* cJBFile::GetPathChars() const
{
    return mPath.ToChar();
}

void cJBFile::SetPath(const cIYXString& path)
{
    mPath = path;
}

void cJBFile::SetPath(const char* path)
{
    if (path) {
        mPath = path;
    }
}

bool cJBFile::GetOpenModes(uint32_t& access, uint32_t& creation, uint32_t& share) const
{
    if (!mIsOpen) {
        return false;
    }
    access = mAccess;
    creation = mCreation;
    share = mShare;
    return true;
}
