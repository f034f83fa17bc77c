#pragma once

// A pixel buffer whose pixels come from elsewhere on demand: its hook loads
// them on the first lock and unloads them when the draw system reclaims
// memory; the size and colour type stay known in between. Pixels attached
// with SetPixels belong to someone else (kept alive by the owner the caller
// gives) and are never freed by the buffer.

#include "YXFrame/Graphic/Draw/YXBuffer.h"

class cYXTransientBuffer : public cJBUnknownT<cJBCountOf<cYXBuffer>, cIYXTransientBuffer> {
public:
    cYXTransientBuffer();

    // Loads the pixels through the hook first when there are none; false
    // when still without pixels. Counts the access.
    bool Lock(uint32_t flags) override;

    // cIYXTransientBuffer
    cIYXBuffer* GetBuffer() override;
    void SetPixels(void* bits, int32_t pitch, int32_t width, int32_t height, int32_t colorType,
                   cIYXUnknown* owner) override;
    void ReleasePixels() override;
    bool EnsureLoaded() override;
    void SetHook(cIYXTransientBufferHook* hook) override;
    cIYXTransientBufferHook* GetHook() override;
    int32_t GetAccessCount() override;

    // Allocated pixels are the buffer's own again.
    bool Allocate() override;
    // Attached pixels are let go, not freed; the owner is released.
    bool FreePixels() override;

protected:
    ~cYXTransientBuffer() override;

private:
    cIYXTransientBuffer* AsTransient() { return this; }

    cIYXTransientBufferHook* mHook = nullptr;
    cJBAutoRefCount<cIYXUnknown> mOwner;
    int32_t mAccessCount = 0;
    bool mExternal = false;
};
