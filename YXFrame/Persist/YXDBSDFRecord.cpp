#include "YXFrame/Persist/YXDBSDFRecord.h"

#include "mac/include/Win32Files.h"

namespace {

constexpr uint32_t kFileBufferSize = 4096;
constexpr uint32_t kNoSize = 0xFFFFFFFF;
constexpr uint32_t kNoPosition = 0xFFFFFFFF;

const char kRewritePrefix[] = "~rewrite_";

} // namespace

cYXDBSDFRecord::cYXDBSDFRecord(cIYXPersistDBSegment* segment)
    : cJBUnknownT(segment, kYXRecordLittleEndian)
{
}

cYXDBSDFRecord::~cYXDBSDFRecord()
{
    if (mFile.IsOpen() || mTempFile.IsOpen()) {
        AbortFile();
    }
}

cIYXPersistDBRecord* cYXDBSDFRecord::GetDBRecord()
{
    return cYXPersistDBSerialRecord::GetDBRecord();
}

bool cYXDBSDFRecord::Open(const cYXPersistResourceKey& key, const cIYXString& path, uint32_t mode)
{
    SetOpenMode(mode == kModeRead ? 1 : 2);
    if (mOpen) {
        return false;
    }
    mMode = mode;
    mFile.SetPath(path);
    mFile.SetBuffering(kFileBufferSize, kFileBufferSize);
    bool opened = false;
    switch (mode) {
    case kModeRead:
        opened = mFile.Open(cIYXFile::kAccessRead, cIYXFile::kOpenExisting, cIYXFile::kShareRead);
        break;
    case kModeRewrite: {
        // The new contents go to a file beside the target; the target is
        // replaced only at Close, in one rename.
        if (!cJBFile::Exists(mFile.GetPathString())) {
            break;
        }
        cJBString folder;
        cJBFile::GetDirectory(path, folder);
        cJBString tempPath(kRewritePrefix);
        if (!cJBFile::CreateTempFileIn(folder, tempPath)) {
            break;
        }
        mTempFile.SetPath(tempPath);
        mTempFile.SetBuffering(kFileBufferSize, kFileBufferSize);
        opened = mTempFile.Open(cIYXFile::kAccessRead | cIYXFile::kAccessWrite, cIYXFile::kTruncateExisting,
                                cIYXFile::kShareRead);
        if (!opened) {
            cJBFile::Remove(tempPath);
        }
        break;
    }
    case kModeCreate:
        opened = mFile.Open(cIYXFile::kAccessRead | cIYXFile::kAccessWrite, cIYXFile::kCreateNew,
                            cIYXFile::kShareRead);
        break;
    default:
        break;
    }
    if (!opened) {
        mOpen = true;
        AbortFile();
        mMode = 0;
        return false;
    }
    SetKey(key);
    mOpen = true;
    return true;
}

bool cYXDBSDFRecord::CloseFile()
{
    if (!mOpen) {
        return false;
    }
    mOpen = false;
    if (mMode != kModeRewrite) {
        if (mFile.IsOpen()) {
            mFile.Close();
        }
        return true;
    }
    mMode = 0;
    const cJBString tempPath = mTempFile.GetPathString();
    bool written = mTempFile.IsOpen() && mTempFile.Flush() && mTempFile.Commit();
    written = mTempFile.Close() && written;
    written = written && nCRT::rename(tempPath.ToChar(), mFile.GetPathChars()) == 0;
    if (!written) {
        // The target keeps its old contents.
        cJBFile::Remove(tempPath);
    }
    return written;
}

bool cYXDBSDFRecord::AbortFile()
{
    if (!mOpen) {
        return false;
    }
    mOpen = false;
    if (mFile.IsOpen()) {
        mFile.Close();
    }
    if (mMode != kModeRewrite) {
        return false;
    }
    mMode = 0;
    // The target was never touched: dropping the new contents undoes the
    // rewrite.
    if (mTempFile.IsOpen()) {
        mTempFile.Close();
    }
    const cJBString tempPath = mTempFile.GetPathString();
    if (!tempPath.IsEmpty() && cJBFile::Exists(tempPath)) {
        cJBFile::Remove(tempPath);
    }
    return true;
}

void cYXDBSDFRecord::FlushFile()
{
    if (mOpen && IsWriting()) {
        DataFile().Flush();
    }
}

uint32_t cYXDBSDFRecord::GetSize()
{
    return mOpen ? DataFile().Length() : kNoSize;
}

bool cYXDBSDFRecord::ReadBytes(void* buffer, uint32_t size)
{
    return mOpen && mMode == kModeRead && mFile.Read(buffer, size);
}

bool cYXDBSDFRecord::WriteBytes(const void* buffer, uint32_t size)
{
    return mOpen && IsWriting() && DataFile().Write(buffer, size);
}

uint32_t cYXDBSDFRecord::ReadWithCount(void* buffer, uint32_t count)
{
    if (!mOpen || mMode != kModeRead) {
        return 0;
    }
    mFile.ReadWithCount(buffer, count);
    return count;
}

uint32_t cYXDBSDFRecord::WriteWithCount(const void* buffer, uint32_t count)
{
    if (!mOpen || !IsWriting()) {
        return 0;
    }
    DataFile().WriteWithCount(buffer, count);
    return count;
}

bool cYXDBSDFRecord::GetPosition(uint32_t& out)
{
    out = 0;
    if (!mOpen) {
        return false;
    }
    out = DataFile().Position();
    return true;
}

uint32_t cYXDBSDFRecord::GetPosition()
{
    return mOpen ? DataFile().Position() : kNoPosition;
}

bool cYXDBSDFRecord::Seek(uint32_t offset, uint32_t origin)
{
    if (!mOpen || offset > DataFile().Length()) {
        return false;
    }
    return DataFile().Seek(int32_t(offset), origin) != kNoPosition;
}

bool cYXDBSDFRecord::SetSize(uint32_t size)
{
    return mOpen && DataFile().SetLength(size);
}

bool cYXDBSDFRecord::SeekAbsolute(uint32_t position)
{
    return mOpen && mMode == kModeRead && mFile.SeekToPosition(position) != kNoPosition;
}

bool cYXDBSDFRecord::SeekRelative(int32_t delta)
{
    return mOpen && mMode == kModeRead && mFile.SeekToRelativePosition(delta) != kNoPosition;
}

bool cYXDBSDFRecord::MakeString(const cJBString& text, cIYXString** out)
{
    if (!mOpen || !out) {
        return false;
    }
    cJBString* const made = new cJBString(text);
    made->AddRef();
    *out = made;
    return true;
}

bool cYXDBSDFRecord::GetPath(cIYXString** out)
{
    return MakeString(mFile.GetPathString(), out);
}

bool cYXDBSDFRecord::GetFileName(cIYXString** out)
{
    cJBString name;
    cJBFile::GetFileName(mFile.GetPathString(), name, true);
    return MakeString(name, out);
}

bool cYXDBSDFRecord::GetExtension(cIYXString** out)
{
    cJBString extension;
    cJBFile::GetExtension(mFile.GetPathString(), extension);
    return MakeString(extension, out);
}
