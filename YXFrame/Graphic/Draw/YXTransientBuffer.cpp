#include "YXFrame/Graphic/Draw/YXTransientBuffer.h"

cYXTransientBuffer::cYXTransientBuffer() = default;

cYXTransientBuffer::~cYXTransientBuffer()
{
    ReleasePixels();
    if (mHook) {
        mHook->OnDetach(AsTransient());
    }
    mOwner = nullptr;
    if (mHook) {
        mHook->Release();
        mHook = nullptr;
    }
    // Whatever is still attached belongs to someone else: the buffer's own
    // destruction must not free it.
    if (mExternal) {
        mBits = nullptr;
        mExternal = false;
    }
}

bool cYXTransientBuffer::Lock(uint32_t flags)
{
    if (!mInitialized && mHook) {
        EnsureLoaded();
    }
    if (!mInitialized) {
        return false;
    }
    ++mAccessCount;
    return cYXBuffer::Lock(flags);
}

cIYXBuffer* cYXTransientBuffer::GetBuffer()
{
    return this;
}

void cYXTransientBuffer::SetPixels(void* bits, int32_t pitch, int32_t width, int32_t height, int32_t colorType,
                                   cIYXUnknown* owner)
{
    if (!mExternal) {
        cYXBuffer::FreePixels();
    }
    mBits = static_cast<uint8_t*>(bits);
    mPitch = pitch;
    mRect = {0, 0, width, height};
    mColorType = colorType;
    mBitsPerPixel = YXBitsPerPixelOfColorType(colorType);
    mPixelSize = static_cast<uint8_t>(mBitsPerPixel / 8);
    mOwner = owner;
    mExternal = true;
    mInitialized = bits != nullptr;
}

void cYXTransientBuffer::ReleasePixels()
{
    if (mExternal && mInitialized && mHook) {
        mHook->Unload(AsTransient());
    }
}

bool cYXTransientBuffer::EnsureLoaded()
{
    if (mInitialized) {
        return true;
    }
    return mHook ? mHook->Load(AsTransient()) : false;
}

void cYXTransientBuffer::SetHook(cIYXTransientBufferHook* hook)
{
    if (hook == mHook) {
        return;
    }
    if (hook) {
        hook->AddRef();
    }
    cIYXTransientBufferHook* const previous = mHook;
    mHook = hook;
    if (previous) {
        previous->OnDetach(AsTransient());
    }
    if (hook) {
        hook->OnAttach(AsTransient());
    }
    if (previous) {
        previous->Release();
    }
}

cIYXTransientBufferHook* cYXTransientBuffer::GetHook()
{
    return mHook;
}

int32_t cYXTransientBuffer::GetAccessCount()
{
    return mAccessCount;
}

bool cYXTransientBuffer::Allocate()
{
    if (!cYXBuffer::Allocate()) {
        return false;
    }
    mExternal = false;
    return true;
}

bool cYXTransientBuffer::FreePixels()
{
    if (!mExternal) {
        return cYXBuffer::FreePixels();
    }
    mExternal = false;
    mOwner = nullptr;
    mBits = nullptr;
    mInitialized = false;
    return true;
}
