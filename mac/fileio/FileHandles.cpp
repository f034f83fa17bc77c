#include "mac/fileio/FileIOInternal.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An open descriptor, closed when the last holder lets go: a background
// transfer keeps the file open even when its handle is closed meanwhile.
class OpenFile {
public:
    explicit OpenFile(int descriptor) : mDescriptor(descriptor) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() { close(mDescriptor); }

    int Descriptor() const { return mDescriptor; }

private:
    const int mDescriptor;
};

struct Transfer {
    size_t bytes = 0;
    bool failed = false;
};

// Reads at offset until count bytes are in or the file ends.
Transfer ReadAt(int descriptor, void* buffer, size_t count, uint64_t offset)
{
    Transfer transfer;
    auto* bytes = static_cast<uint8_t*>(buffer);
    while (transfer.bytes < count) {
        const ssize_t got = pread(descriptor, bytes + transfer.bytes, count - transfer.bytes,
                                  static_cast<off_t>(offset + transfer.bytes));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            transfer.failed = true;
            break;
        }
        if (got == 0)
            break;
        transfer.bytes += static_cast<size_t>(got);
    }
    return transfer;
}

Transfer WriteAt(int descriptor, const void* buffer, size_t count, uint64_t offset)
{
    Transfer transfer;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    while (transfer.bytes < count) {
        const ssize_t put = pwrite(descriptor, bytes + transfer.bytes, count - transfer.bytes,
                                   static_cast<off_t>(offset + transfer.bytes));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            transfer.failed = true;
            break;
        }
        transfer.bytes += static_cast<size_t>(put);
    }
    return transfer;
}

// The one thread that runs background transfers, in the order they were
// started. It is made on first use and lives as long as the process.
class TransferQueue {
public:
    static TransferQueue& Get()
    {
        static TransferQueue* const queue = new TransferQueue();
        return *queue;
    }

    void Start(std::function<void()> work)
    {
        {
            const std::lock_guard<std::mutex> hold(mLock);
            mWork.push_back(std::move(work));
            if (!mStarted) {
                mStarted = true;
                std::thread([this] { Run(); }).detach();
            }
        }
        mWorkArrived.notify_one();
    }

private:
    void Run()
    {
        for (;;) {
            std::function<void()> work;
            {
                std::unique_lock<std::mutex> hold(mLock);
                mWorkArrived.wait(hold, [this] { return !mWork.empty(); });
                work = std::move(mWork.front());
                mWork.pop_front();
            }
            work();
        }
    }

    std::mutex mLock;
    std::condition_variable mWorkArrived;
    std::deque<std::function<void()>> mWork;
    bool mStarted = false;
};

void StoreStatus(LPOVERLAPPED overlapped, ULONG_PTR status)
{
    __atomic_store_n(&overlapped->Internal, status, __ATOMIC_RELEASE);
}

} // namespace

// An open file: its descriptor, a 64-bit position and the flags given at
// creation.
class FileHANDLE : public HANDLE_Mac {
public:
    FileHANDLE(int descriptor, DWORD flags) : mFile(std::make_shared<OpenFile>(descriptor)), mFlags(flags)
    {
    }

    int Descriptor() const { return mFile->Descriptor(); }
    bool IsOverlapped() const { return (mFlags & FILE_FLAG_OVERLAPPED) != 0; }

    // Starts a background transfer at the record's offset; the position
    // does not move.
    void StartTransfer(void* readBuffer, const void* writeBuffer, DWORD count, LPOVERLAPPED overlapped);

    uint64_t mPosition = 0;

private:
    std::shared_ptr<OpenFile> mFile;
    const DWORD mFlags;
};

void FileHANDLE::StartTransfer(void* readBuffer, const void* writeBuffer, DWORD count, LPOVERLAPPED overlapped)
{
    StoreStatus(overlapped, STATUS_PENDING);
    const HANDLE event = overlapped->hEvent;
    if (event != nullptr)
        ResetEvent(event);
    const uint64_t offset = (static_cast<uint64_t>(overlapped->OffsetHigh) << 32) | overlapped->Offset;
    std::shared_ptr<OpenFile> file = mFile;
    TransferQueue::Get().Start([file, readBuffer, writeBuffer, count, overlapped, event, offset] {
        const Transfer transfer = readBuffer != nullptr ? ReadAt(file->Descriptor(), readBuffer, count, offset)
                                                        : WriteAt(file->Descriptor(), writeBuffer, count, offset);
        ULONG_PTR status = 0;
        if (transfer.failed)
            status = STATUS_IO_DEVICE_ERROR;
        else if (transfer.bytes < count && transfer.bytes == 0)
            status = STATUS_END_OF_FILE;
        StoreStatus(overlapped, status);
        if (event != nullptr)
            SetEvent(event);
    });
}

namespace {

FileHANDLE* AsFile(HANDLE handle)
{
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return nullptr;
    return static_cast<FileHANDLE*>(static_cast<HANDLE_Mac*>(handle));
}

bool IsExistingFile(const std::string& hostPath)
{
    struct stat info {};
    return stat(hostPath.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool SizeOf(int descriptor, uint64_t& size)
{
    struct stat info {};
    if (fstat(descriptor, &info) != 0)
        return false;
    size = static_cast<uint64_t>(info.st_size);
    return true;
}

} // namespace

HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD /*shareMode*/, LPSECURITY_ATTRIBUTES /*security*/,
                   DWORD disposition, DWORD flagsAndAttributes, HANDLE /*templateFile*/)
{
    int openFlags = O_CLOEXEC;
    if (access == GENERIC_READ)
        openFlags |= O_RDONLY;
    else if (access == GENERIC_WRITE)
        openFlags |= O_WRONLY;
    else if (access == (GENERIC_READ | GENERIC_WRITE))
        openFlags |= O_RDWR;
    else
        return INVALID_HANDLE_VALUE;
    if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING)
        return INVALID_HANDLE_VALUE;

    std::string hostPath;
    if (!nMacFileIO::HostPath(path, hostPath))
        return INVALID_HANDLE_VALUE;
    if (!IsExistingFile(hostPath)) {
        if (!nMacFileIO::IsDirectory(nMacFileIO::FolderOf(hostPath)))
            return INVALID_HANDLE_VALUE;
        if (disposition != CREATE_NEW && disposition != CREATE_ALWAYS && disposition != OPEN_ALWAYS)
            return INVALID_HANDLE_VALUE;
        // Made by the open itself; "create new" must never open a file
        // another process made in the meantime.
        openFlags |= O_CREAT;
        if (disposition == CREATE_NEW)
            openFlags |= O_EXCL;
    } else if (disposition == CREATE_NEW) {
        return INVALID_HANDLE_VALUE;
    }

    const int descriptor = open(hostPath.c_str(), openFlags, 0666);
    if (descriptor < 0)
        return INVALID_HANDLE_VALUE;
    // Emptied through the descriptor rather than O_TRUNC, so that a handle
    // opened for reading only cannot empty the file.
    if ((disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING) && ftruncate(descriptor, 0) != 0) {
        close(descriptor);
        return INVALID_HANDLE_VALUE;
    }
    return static_cast<HANDLE_Mac*>(new FileHANDLE(descriptor, flagsAndAttributes));
}

BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD count, LPDWORD read, LPOVERLAPPED overlapped)
{
    FileHANDLE* const file = AsFile(handle);
    if (file == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (file->IsOverlapped()) {
        if (overlapped == nullptr)
            return FALSE;
        file->StartTransfer(buffer, nullptr, count, overlapped);
        SetLastError(ERROR_IO_PENDING);
        return FALSE;
    }
    const Transfer transfer = ReadAt(file->Descriptor(), buffer, count, file->mPosition);
    file->mPosition += transfer.bytes;
    if (read != nullptr)
        *read = static_cast<DWORD>(transfer.bytes);
    if (transfer.failed)
        return FALSE;
    return transfer.bytes == count || transfer.bytes > 0 ? TRUE : FALSE;
}

BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD count, LPDWORD written, LPOVERLAPPED overlapped)
{
    FileHANDLE* const file = AsFile(handle);
    if (file == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (file->IsOverlapped()) {
        if (overlapped == nullptr)
            return FALSE;
        file->StartTransfer(nullptr, buffer, count, overlapped);
        SetLastError(ERROR_IO_PENDING);
        return FALSE;
    }
    const Transfer transfer = WriteAt(file->Descriptor(), buffer, count, file->mPosition);
    file->mPosition += transfer.bytes;
    if (written != nullptr)
        *written = static_cast<DWORD>(transfer.bytes);
    return transfer.failed ? FALSE : TRUE;
}

BOOL FlushFileBuffers(HANDLE handle)
{
    FileHANDLE* const file = AsFile(handle);
    return file != nullptr && fsync(file->Descriptor()) == 0 ? TRUE : FALSE;
}

DWORD SetFilePointer(HANDLE handle, LONG distance, PLONG distanceHigh, DWORD method)
{
    FileHANDLE* const file = AsFile(handle);
    if (file == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    const int64_t move =
        distanceHigh != nullptr
            ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
                                   static_cast<uint32_t>(distance))
            : static_cast<int64_t>(distance);
    int64_t position = static_cast<int64_t>(file->mPosition);
    bool moved = true;
    switch (method) {
    case FILE_BEGIN:
        position = move;
        break;
    case FILE_CURRENT:
        moved = !__builtin_add_overflow(position, move, &position);
        break;
    case FILE_END: {
        uint64_t size = 0;
        moved = SizeOf(file->Descriptor(), size) &&
                !__builtin_add_overflow(static_cast<int64_t>(size), move, &position);
        break;
    }
    default:
        // Any other method leaves the position where it is.
        break;
    }
    if (!moved) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (position < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    file->mPosition = static_cast<uint64_t>(position);
    if (distanceHigh != nullptr)
        *distanceHigh = static_cast<LONG>(static_cast<uint32_t>(file->mPosition >> 32));
    SetLastError(0);
    return static_cast<DWORD>(file->mPosition);
}

BOOL SetEndOfFile(HANDLE handle)
{
    FileHANDLE* const file = AsFile(handle);
    if (file == nullptr || file->mPosition > static_cast<uint64_t>(std::numeric_limits<off_t>::max()))
        return FALSE;
    return ftruncate(file->Descriptor(), static_cast<off_t>(file->mPosition)) == 0 ? TRUE : FALSE;
}

DWORD GetFileSize(HANDLE handle, LPDWORD high)
{
    FileHANDLE* const file = AsFile(handle);
    uint64_t size = 0;
    if (file == nullptr || !SizeOf(file->Descriptor(), size)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_FILE_SIZE;
    }
    if (high != nullptr)
        *high = static_cast<DWORD>(size >> 32);
    SetLastError(0);
    return static_cast<DWORD>(size);
}
