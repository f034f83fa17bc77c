#include "YXFrame/Graphic/Draw/YXDrawClasses.h"
#include "YXFrame/Graphic/Draw/YXGraphicSystemInterfaces.h"
#include "YXFrame/Graphic/Draw/YXTransientBuffer.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"
#include "YXFrame/Graphic/Draw/YXDrawContextRenderToBuffer.h"
#include "YXFrame/Graphic/Draw/tests/DrawTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace nDrawTest;

namespace {

// Keeps a transient buffer's pixels in memory of its own, registers the
// buffer with the draw system while attached, and can unregister another
// buffer when it unloads (as a loader that drops a whole group would).
class cMemoryHook : public cJBUnknownT<cJBCountPlain, cIYXTransientBufferHook> {
public:
    cMemoryHook(cIYXDrawSystem* system, int32_t width, int32_t height)
        : mSystem(system), mWidth(width), mHeight(height),
          mPixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 2)
    {
    }

    void OnAttach(cIYXTransientBuffer* buffer) override { mSystem->RegisterTransientBuffer(buffer); }
    void OnDetach(cIYXTransientBuffer* buffer) override { mSystem->UnregisterTransientBuffer(buffer); }
    bool Load(cIYXTransientBuffer* buffer) override
    {
        buffer->SetPixels(mPixels.data(), mWidth * 2, mWidth, mHeight, kYXColorTypeRGB565, nullptr);
        return true;
    }
    void Unload(cIYXTransientBuffer* buffer) override
    {
        ++unloads;
        buffer->SetPixels(nullptr, 0, mWidth, mHeight, kYXColorTypeRGB565, nullptr);
        if (alsoUnregister) {
            mSystem->UnregisterTransientBuffer(alsoUnregister);
        }
    }

    int32_t unloads = 0;
    cIYXTransientBuffer* alsoUnregister = nullptr;

private:
    cIYXDrawSystem* mSystem;
    int32_t mWidth;
    int32_t mHeight;
    std::vector<uint8_t> mPixels;
};

// A loaded 640 x 480 RGB565 transient buffer registered at the current tick.
struct cLoadedTransient {
    explicit cLoadedTransient(cIYXDrawSystem* system)
        : hook(new cMemoryHook(system, 640, 480)), buffer(new cYXTransientBuffer())
    {
        hookRef = hook;
        bufferRef = static_cast<cIYXTransientBuffer*>(buffer);
        bufferRef->SetHook(hook);
        bufferRef->EnsureLoaded();
    }

    ~cLoadedTransient() { bufferRef->SetHook(nullptr); }

    cMemoryHook* hook;
    cYXTransientBuffer* buffer;
    cJBAutoRefCount<cIYXTransientBufferHook> hookRef;
    cJBAutoRefCount<cIYXTransientBuffer> bufferRef;
};

void TickTo(cYXDrawSystem* system, int32_t tickCount)
{
    while (system->GetTickCount() < tickCount) {
        system->OnTick(0);
    }
}

// A graphic system that makes plain buffers.
class cBufferMakingGraphicSystem : public cJBUnknownT<cJBCountOf<cJBSystemService>, cIYXGraphicSystem> {
public:
    cBufferMakingGraphicSystem() : cJBUnknownT(kYXGraphicSystemServiceID, 1499998) {}

    bool CreateBuffer(cIYXBuffer** out) override
    {
        cIYXBuffer* const buffer = new cYXBuffer();
        buffer->AddRef();
        *out = buffer;
        return true;
    }
    sYXColorType GetScreenColorType() override { return sYXColorType{kYXColorTypeRGB565, 16}; }
    void MapColor(uint32_t* out, uint8_t, uint8_t, uint8_t) override { *out = 0; }
    bool UnmapColor(uint32_t, uint8_t* r, uint8_t* g, uint8_t* b) override
    {
        *r = *g = *b = 0;
        return true;
    }
};

} // namespace

TEST(DrawSystem, PurgeReleasesTheCostliestUnusedBuffersUntilTheBudgetFits)
{
    cDrawSystemFixture fixture;
    cYXDrawSystem* const system = fixture.system;
    system->SetTransientBudget(2000000);
    cLoadedTransient first(system);
    TickTo(system, 2);
    cLoadedTransient second(system);
    TickTo(system, 5);
    system->OnTick(0); // the purge of tick count 5
    EXPECT_EQ(first.hook->unloads + second.hook->unloads, 0);

    system->SetTransientBudget(1000000);
    TickTo(system, 10);
    system->OnTick(0); // cost sqrt(10) x 614400 against sqrt(8) x 614400
    EXPECT_EQ(first.hook->unloads, 1);
    EXPECT_EQ(second.hook->unloads, 0);
    int32_t total = 0;
    int32_t loaded = 0;
    int32_t bytes = 0;
    system->GetTransientBufferStats(&total, &loaded, &bytes);
    EXPECT_EQ(total, 2);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(bytes, 614400);
}

TEST(DrawSystem, BuffersInUseAreNeverPurged)
{
    cDrawSystemFixture fixture;
    cYXDrawSystem* const system = fixture.system;
    system->SetTransientBudget(0);
    cLoadedTransient locked(system);
    cLoadedTransient used(system);
    ASSERT_TRUE(locked.buffer->Lock(kYXBufferLockRead));
    for (int32_t tick = 0; tick < 40; ++tick) {
        if (tick % 5 == 0) {
            used.buffer->Lock(kYXBufferLockRead); // used since the last purge
            used.buffer->Unlock(kYXBufferLockRead);
        }
        system->OnTick(0);
    }
    EXPECT_EQ(locked.hook->unloads, 0);
    EXPECT_EQ(used.hook->unloads, 0);
    locked.buffer->Unlock(kYXBufferLockRead);
}

TEST(DrawSystem, AHookThatUnregistersDuringThePurgeLeavesNothingDangling)
{
    cDrawSystemFixture fixture;
    cYXDrawSystem* const system = fixture.system;
    system->SetTransientBudget(0);
    auto first = std::make_unique<cLoadedTransient>(system);
    auto second = std::make_unique<cLoadedTransient>(system);
    auto third = std::make_unique<cLoadedTransient>(system);
    first->hook->alsoUnregister = second->bufferRef;
    TickTo(system, 10);
    system->PurgeTransientBuffers(5);
    EXPECT_EQ(first->hook->unloads + third->hook->unloads, 2);
    EXPECT_EQ(second->hook->unloads, 0) << "unregistered before its turn";
    int32_t total = 0;
    system->GetTransientBufferStats(&total, nullptr, nullptr);
    EXPECT_EQ(total, 2);
}

TEST(DrawSystem, FirstTickPurgesAndTickCountsUp)
{
    cDrawSystemFixture fixture;
    cYXDrawSystem* const system = fixture.system;
    system->SetTransientBudget(0);
    cLoadedTransient buffer(system);
    EXPECT_EQ(system->GetTickCount(), 0);
    system->OnTick(0);
    EXPECT_EQ(system->GetTickCount(), 1);
    EXPECT_EQ(buffer.hook->unloads, 0) << "registered at tick 0: first eligible at 5";
    TickTo(system, 5);
    system->OnTick(0);
    EXPECT_EQ(buffer.hook->unloads, 1);
}

TEST(DrawSystem, ReleaseAllCachesReleasesEveryTransientBuffer)
{
    cDrawSystemFixture fixture;
    cLoadedTransient a(fixture.system);
    cLoadedTransient b(fixture.system);
    fixture.system->ReleaseAllCaches();
    EXPECT_EQ(a.hook->unloads, 1);
    EXPECT_EQ(b.hook->unloads, 1);
    fixture.system->UnregisterTransientBuffer(nullptr); // unknown: nothing
}

TEST(DrawSystem, AddedFactoriesComeBeforeTheBuiltInOne)
{
    cDrawSystemFixture fixture;
    const cJBAutoRefCount<cIYXBuffer> target = MakeBuffer(2, 2, kYXColorTypeRGB565);
    cIYXDrawContextEngine* engine = nullptr;
    ASSERT_TRUE(fixture.system->CreateEngine(target, &engine));
    EXPECT_NE(dynamic_cast<cYXDrawContextRenderToBuffer*>(engine), nullptr);
    engine->Release();

    cRecordingEngine* const recording = new cRecordingEngine();
    recording->AddRef();
    fixture.system->AddEngineFactory(new cRecordingFactory(recording));
    engine = nullptr;
    ASSERT_TRUE(fixture.system->CreateEngine(target, &engine));
    EXPECT_EQ(engine, static_cast<cIYXDrawContextEngine*>(recording));
    engine->Release();
    recording->Release();
}

TEST(DrawSystem, TheBuiltInFactoryTakesBuffersOnly)
{
    const cJBAutoRefCount<cIYXDrawContextEngineFactory> factory(new cYXDrawContextRenderToBufferFactory());
    const cJBAutoRefCount<cIYXDrawContext> notABuffer = MakeContext();
    cIYXDrawContextEngine* untouched = reinterpret_cast<cIYXDrawContextEngine*>(0x1);
    EXPECT_FALSE(factory->CreateEngine(notABuffer, &untouched));
    EXPECT_EQ(untouched, reinterpret_cast<cIYXDrawContextEngine*>(0x1));
}

TEST(DrawSystem, ServiceInterfacesAndSettings)
{
    cDrawSystemFixture fixture;
    void* found = nullptr;
    ASSERT_TRUE(fixture.frameWork.GetSystemService(kServiceID_cYXDrawSystem, kIID_cIYXDrawSystem, &found));
    static_cast<cIYXDrawSystem*>(found)->Release();
    EXPECT_EQ(fixture.system->GetServicePriority(), 1500000);
    EXPECT_EQ(fixture.system->GetServiceTickPriority(), 1500000);
    EXPECT_EQ(fixture.system->GetTransientBudget(), 1000000);
    EXPECT_TRUE(fixture.system->GetHardwareBlending());
    fixture.system->SetHardwareBlending(false);
    EXPECT_FALSE(fixture.system->GetHardwareBlending());
    EXPECT_EQ(fixture.system->Reserved(), 0);
    EXPECT_TRUE(fixture.system->ConvertPixels(nullptr, 0, 5, nullptr, 0, 9, 0, 4, nullptr));
}

TEST(DrawSystem, DrawContextBufferNeedsTheGraphicSystem)
{
    cDrawSystemFixture fixture;
    cIYXBuffer* buffer = nullptr;
    EXPECT_FALSE(fixture.system->CreateDrawContextBuffer(&buffer, 16, 16, kYXColorTypeARGB1555));
    EXPECT_EQ(buffer, nullptr);
    fixture.frameWork.AddSystemService(new cBufferMakingGraphicSystem());
    EXPECT_FALSE(fixture.system->CreateDrawContextBuffer(&buffer, 0, 16, kYXColorTypeARGB1555));
    ASSERT_TRUE(fixture.system->CreateDrawContextBuffer(&buffer, 16, 16, kYXColorTypeARGB1555));
    cIYXDrawContextAsBuffer* asBuffer = nullptr;
    ASSERT_TRUE(buffer->QueryInterface(kIID_cIYXDrawContextAsBuffer, reinterpret_cast<void**>(&asBuffer)));
    EXPECT_EQ(asBuffer->AsBuffer(), buffer);
    EXPECT_EQ(buffer->GetWidth(), 16);
    asBuffer->Release();
    buffer->Release();
}

TEST(DrawSystem, ClassesAreCreatedThroughTheDirector)
{
    ASSERT_TRUE(YXBindDrawClasses());
    const struct {
        uint32_t classId;
        uint32_t iid;
    } cases[] = {{kCLSID_cYXDrawContext, kIID_cIYXDrawContext},
                 {kCLSID_cYXDrawSystem, kIID_cIYXDrawSystem},
                 {kCLSID_cYXDrawContextAsBuffer, kIID_cIYXDrawContextAsBuffer}};
    for (const auto& c : cases) {
        void* object = nullptr;
        ASSERT_TRUE(YXDrawCOMDirector()->GetClassObject(c.classId, c.iid, &object)) << std::hex << c.classId;
        static_cast<cIYXUnknown*>(object)->Release();
    }
}

namespace {

// A texture cache that reports a fixed buffer and last use.
class cFakeHardwareCache : public cJBUnknownT<cJBCountPlain, cIYXBufferHardwareCache> {
public:
    cFakeHardwareCache(cIYXBuffer* buffer, uint32_t lastUse) : mBuffer(buffer), mLastUse(lastUse) {}

    bool Attach(cIYXBuffer*) override { return true; }
    void Detach() override {}
    bool Refresh(uint32_t) override { return true; }
    void DropImage() override { hasImage = false; }
    cIYXBuffer* GetBuffer() override { return mBuffer; }
    bool IsDirty() override { return false; }
    void MarkDirty() override {}
    bool HasImage() override { return hasImage; }
    bool Prepare(uint32_t) override { return true; }
    uint32_t GetLastUse() override { return mLastUse; }

    bool hasImage = true;

private:
    cIYXBuffer* mBuffer;
    uint32_t mLastUse;
};

} // namespace

TEST(DrawSystem, HardwareCachesUnusedForLongLetTheirTexturesGo)
{
    cDrawSystemFixture fixture;
    const cJBAutoRefCount<cIYXBuffer> buffer = MakeBuffer(10, 10, kYXColorTypeARGB8888);
    cFakeHardwareCache old(buffer, 0);
    cFakeHardwareCache recent(buffer, 8);
    fixture.system->RegisterHardwareCache(&old);
    fixture.system->RegisterHardwareCache(&recent);
    int32_t count = 0;
    int32_t bytes = 0;
    fixture.system->GetHardwareCacheStats(&count, &bytes);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(bytes, 800);
    TickTo(fixture.system, 10);
    fixture.system->OnTick(0);
    EXPECT_FALSE(old.hasImage);
    EXPECT_TRUE(recent.hasImage);
    fixture.system->GetHardwareCacheStats(&count, &bytes);
    EXPECT_EQ(count, 1);
    fixture.system->ReleaseAllCaches();
    EXPECT_FALSE(recent.hasImage);
    fixture.system->UnregisterHardwareCache(&old);
    fixture.system->UnregisterHardwareCache(&recent);
    fixture.system->UnregisterHardwareCache(&recent); // unknown: nothing
}
