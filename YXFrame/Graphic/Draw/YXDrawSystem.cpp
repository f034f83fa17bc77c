#include "YXFrame/Graphic/Draw/YXDrawSystem.h"

#include "YXFrame/Dranny/Framework/YXServicePtr.h"
#include "YXFrame/Graphic/Draw/YXDrawContext.h"
#include "YXFrame/Graphic/Draw/YXDrawContextAsBuffer.h"
#include "YXFrame/Graphic/Draw/YXDrawContextRenderToBuffer.h"
#include "YXFrame/Graphic/Draw/YXGraphicSystemInterfaces.h"
#include "YXFrame/Graphic/Draw/YXPixelConvert.h"

#include <algorithm>
#include <cmath>

namespace {

int64_t LoadedBytesOf(cIYXBuffer* buffer)
{
    sYXRect bounds;
    buffer->GetRect(&bounds);
    return static_cast<int64_t>(bounds.right - bounds.left) * (bounds.bottom - bounds.top) *
           buffer->GetBytesPerPixel();
}

int32_t ClampBytes(int64_t bytes)
{
    return static_cast<int32_t>(std::clamp<int64_t>(bytes, INT32_MIN, INT32_MAX));
}

} // namespace

bool cYXDrawContextRenderToBufferFactory::CreateEngine(cIYXUnknown* target, cIYXDrawContextEngine** out)
{
    cIYXBuffer* buffer = nullptr;
    if (!out || !target || !target->QueryInterface(kIID_cIYXBuffer, reinterpret_cast<void**>(&buffer))) {
        return false;
    }
    buffer->Release();
    cIYXDrawContextEngine* const engine = new cYXDrawContextRenderToBuffer();
    engine->AddRef();
    *out = engine;
    return true;
}

bool cYXDrawSystem::SortByDescendingCost(const TransientBufferEntry& a, const TransientBufferEntry& b)
{
    return a.cost > b.cost;
}

cYXDrawSystem::cYXDrawSystem()
    : cJBUnknownT(kServiceID_cYXDrawSystem, kServicePriority_cYXDrawSystem, kServicePriority_cYXDrawSystem)
{
}

cYXDrawSystem::~cYXDrawSystem()
{
    mHardwareCaches.clear();
    mTransientBuffers.clear();
    mPurgeCandidates.clear();
    mFactories.clear();
}

bool cYXDrawSystem::Init()
{
    mFactories.push_back(cJBAutoRefCount<cIYXDrawContextEngineFactory>(new cYXDrawContextRenderToBufferFactory()));
    if (cIYXFrameWork* const frameWork = YXFrameWork()) {
        frameWork->AddToTick(this);
    }
    return true;
}

bool cYXDrawSystem::Shutdown()
{
    if (cIYXFrameWork* const frameWork = YXFrameWork()) {
        frameWork->RemoveFromTick(this);
    }
    return true;
}

bool cYXDrawSystem::OnTick(uint32_t)
{
    const int32_t tick = mTickCount;
    if (tick % kPurgeInterval == 0) {
        PurgeTransientBuffers(kPurgeInterval);
    }
    mTickCount = tick + 1;
    return true;
}

void cYXDrawSystem::AddEngineFactory(cIYXDrawContextEngineFactory* factory)
{
    if (factory) {
        mFactories.push_front(cJBAutoRefCount<cIYXDrawContextEngineFactory>(factory));
    }
}

bool cYXDrawSystem::CreateEngine(cIYXUnknown* target, cIYXDrawContextEngine** out)
{
    for (const cJBAutoRefCount<cIYXDrawContextEngineFactory>& factory : mFactories) {
        if (factory->CreateEngine(target, out)) {
            return true;
        }
    }
    return false;
}

bool cYXDrawSystem::CreateDrawContextBuffer(cIYXBuffer** out, int32_t width, int32_t height, int32_t colorType)
{
    if (!out) {
        return false;
    }
    const cYXServicePtr<cIYXGraphicSystem, kYXGraphicSystemServiceID, kIID_cIYXGraphicSystem> graphicSystem;
    cIYXBuffer* buffer = nullptr;
    if (!graphicSystem || !graphicSystem->CreateBuffer(&buffer) || !buffer) {
        return false;
    }
    if (!buffer->Init(width, height, colorType, YXBitsPerPixelOfColorType(colorType))) {
        buffer->Release();
        return false;
    }
    cYXDrawContextAsBuffer* const asBuffer = new cYXDrawContextAsBuffer();
    cIYXDrawContextAsBuffer* const wrapper = asBuffer;
    wrapper->AddRef();
    cIYXDrawContext* const context = new cYXDrawContext();
    context->AddRef();
    context->SetTarget(buffer);
    wrapper->Init(context, buffer);
    cIYXBuffer* const result = wrapper->AsBuffer();
    result->AddRef();
    *out = result;
    context->Release();
    buffer->Release();
    wrapper->Release();
    return true;
}

bool cYXDrawSystem::ConvertPixels(void* dst, int32_t dstPitch, int32_t dstType, const void* src, int32_t srcPitch,
                                  int32_t srcType, int32_t width, int32_t height, const uint32_t* colorKey)
{
    if (width == 0 || height == 0) {
        return true;
    }
    return ::ConvertPixels(dst, dstPitch, dstType, src, srcPitch, srcType, width, height, colorKey);
}

void cYXDrawSystem::SetTransientBudget(int32_t bytes)
{
    mTransientBudget = bytes;
}

int32_t cYXDrawSystem::GetTransientBudget()
{
    return mTransientBudget;
}

void cYXDrawSystem::RegisterTransientBuffer(cIYXTransientBuffer* buffer)
{
    if (!buffer) {
        return;
    }
    const cJBLock lock(&mLock);
    mTransientBuffers.push_back(TransientBufferEntry{buffer, buffer->GetAccessCount(), mTickCount, 0.0f});
}

void cYXDrawSystem::UnregisterTransientBuffer(cIYXTransientBuffer* buffer)
{
    const cJBLock lock(&mLock);
    for (size_t index = 0; index < mTransientBuffers.size(); ++index) {
        if (mTransientBuffers[index].buffer == buffer) {
            mTransientBuffers[index] = mTransientBuffers.back();
            mTransientBuffers.pop_back();
            return;
        }
    }
}

void cYXDrawSystem::RegisterHardwareCache(cIYXBufferHardwareCache* cache)
{
    if (!cache) {
        return;
    }
    const cJBLock lock(&mLock);
    mHardwareCaches.push_back(cache);
}

void cYXDrawSystem::UnregisterHardwareCache(cIYXBufferHardwareCache* cache)
{
    const cJBLock lock(&mLock);
    for (size_t index = 0; index < mHardwareCaches.size(); ++index) {
        if (mHardwareCaches[index] == cache) {
            mHardwareCaches[index] = mHardwareCaches.back();
            mHardwareCaches.pop_back();
            return;
        }
    }
}

bool cYXDrawSystem::IsRegistered(const cIYXTransientBuffer* buffer) const
{
    return std::any_of(mTransientBuffers.begin(), mTransientBuffers.end(),
                       [buffer](const TransientBufferEntry& entry) { return entry.buffer == buffer; });
}

void cYXDrawSystem::PurgeTransientBuffers(int32_t minAge)
{
    const cJBLock lock(&mLock);
    // A cache may unregister itself when told to let its texture go: the
    // walk runs over a copy.
    const std::vector<cIYXBufferHardwareCache*> caches = mHardwareCaches;
    for (cIYXBufferHardwareCache* const cache : caches) {
        if (cache->HasImage() && mTickCount - static_cast<int32_t>(cache->GetLastUse()) >= minAge) {
            cache->DropImage();
        }
    }

    int64_t total = 0;
    for (TransientBufferEntry& entry : mTransientBuffers) {
        cIYXBuffer* const buffer = entry.buffer->GetBuffer();
        if (!buffer->IsInitialized()) {
            continue;
        }
        const int64_t size = LoadedBytesOf(buffer);
        total += size;
        const int32_t accessCount = entry.buffer->GetAccessCount();
        if (accessCount != entry.lastAccessCount) {
            entry.lastAccessCount = accessCount;
            entry.lastAccessTick = mTickCount;
            continue;
        }
        // A locked buffer is in use whatever its access count says: its
        // holder may keep the pixel address (an engine keeps its target
        // locked while it draws).
        if (buffer->IsLocked()) {
            continue;
        }
        const int32_t age = mTickCount - entry.lastAccessTick;
        if (age >= minAge) {
            entry.cost = static_cast<float>(std::sqrt(static_cast<double>(static_cast<float>(age))) *
                                            static_cast<double>(size));
            mPurgeCandidates.push_back(entry);
        }
    }

    if (mTransientBudget < total) {
        std::sort(mPurgeCandidates.begin(), mPurgeCandidates.end(), SortByDescendingCost);
        for (size_t index = 0; index < mPurgeCandidates.size() && mTransientBudget < total; ++index) {
            cIYXTransientBuffer* const candidate = mPurgeCandidates[index].buffer;
            // An earlier release may have run a hook that unregistered this
            // buffer (and let it go).
            if (!IsRegistered(candidate)) {
                continue;
            }
            const int64_t size = LoadedBytesOf(candidate->GetBuffer());
            candidate->ReleasePixels();
            total -= size;
        }
    }
    mPurgeCandidates.clear();
}

void cYXDrawSystem::ReleaseAllCaches()
{
    const cJBLock lock(&mLock);
    const std::vector<cIYXBufferHardwareCache*> caches = mHardwareCaches;
    for (cIYXBufferHardwareCache* const cache : caches) {
        cache->DropImage();
    }
    std::vector<cIYXTransientBuffer*> buffers;
    buffers.reserve(mTransientBuffers.size());
    for (const TransientBufferEntry& entry : mTransientBuffers) {
        buffers.push_back(entry.buffer);
    }
    for (cIYXTransientBuffer* const buffer : buffers) {
        if (IsRegistered(buffer)) {
            buffer->ReleasePixels();
        }
    }
}

int32_t cYXDrawSystem::GetTickCount()
{
    return mTickCount;
}

void cYXDrawSystem::GetHardwareCacheStats(int32_t* count, int32_t* bytes)
{
    const cJBLock lock(&mLock);
    int32_t active = 0;
    int64_t total = 0;
    for (cIYXBufferHardwareCache* const cache : mHardwareCaches) {
        if (!cache->HasImage()) {
            continue;
        }
        ++active;
        if (cIYXBuffer* const buffer = cache->GetBuffer()) {
            total += static_cast<int64_t>(buffer->GetWidth()) * buffer->GetHeight() * buffer->GetBytesPerPixel();
        }
    }
    if (count) {
        *count = active;
    }
    if (bytes) {
        *bytes = ClampBytes(total);
    }
}

void cYXDrawSystem::GetTransientBufferStats(int32_t* total, int32_t* loaded, int32_t* bytes)
{
    const cJBLock lock(&mLock);
    int32_t loadedCount = 0;
    int64_t loadedBytes = 0;
    for (const TransientBufferEntry& entry : mTransientBuffers) {
        cIYXBuffer* const buffer = entry.buffer->GetBuffer();
        if (buffer->IsInitialized()) {
            ++loadedCount;
            loadedBytes += static_cast<int64_t>(buffer->GetWidth()) * buffer->GetHeight() * buffer->GetBytesPerPixel();
        }
    }
    if (total) {
        *total = static_cast<int32_t>(mTransientBuffers.size());
    }
    if (loaded) {
        *loaded = loadedCount;
    }
    if (bytes) {
        *bytes = ClampBytes(loadedBytes);
    }
}

int32_t cYXDrawSystem::Reserved()
{
    return 0;
}

void cYXDrawSystem::SetHardwareBlending(bool blending)
{
    mHardwareBlending = blending;
}

bool cYXDrawSystem::GetHardwareBlending()
{
    return mHardwareBlending;
}
