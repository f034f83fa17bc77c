#include "YXFrame/Graphic/Draw/YXTransientBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

typedef cJBAutoRefCount<cYXTransientBuffer> tTransient;

// A hook that writes its calls into a shared log and hands out 4 x 3 pixels
// of its own as ARGB8888.
class cFakeHook : public cJBUnknownT<cJBCountPlain, cIYXTransientBufferHook> {
public:
    cFakeHook(const char* name, std::vector<std::string>* log) : mName(name), mLog(log) {}

    void OnAttach(cIYXTransientBuffer*) override { Note("attach"); }
    void OnDetach(cIYXTransientBuffer*) override { Note("detach"); }

    bool Load(cIYXTransientBuffer* buffer) override
    {
        Note("load");
        if (!mLoads) {
            return false;
        }
        buffer->SetPixels(mPixels.data(), 16, 4, 3, kYXColorTypeARGB8888, nullptr);
        return true;
    }

    void Unload(cIYXTransientBuffer* buffer) override
    {
        Note("unload");
        buffer->SetPixels(nullptr, 0, 4, 3, kYXColorTypeARGB8888, nullptr);
    }

    uint32_t References() const { return RefCount(); }

    bool mLoads = true;
    std::vector<uint32_t> mPixels = std::vector<uint32_t>(12, 0x11223344);

private:
    void Note(const char* call) { mLog->push_back(mName + "." + call); }

    std::string mName;
    std::vector<std::string>* mLog;
};

typedef std::vector<std::string> tLog;

} // namespace

TEST(TransientBuffer, WithoutAHookOrPixelsItCannotBeLocked)
{
    tTransient buffer(new cYXTransientBuffer());
    EXPECT_FALSE(buffer->Lock(kYXBufferLockRead));
    EXPECT_FALSE(buffer->EnsureLoaded());
    EXPECT_EQ(buffer->GetAccessCount(), 0);
    EXPECT_FALSE(buffer->IsLocked());
}

TEST(TransientBuffer, TheHookLoadsOnTheFirstLockAndEveryLockCounts)
{
    tLog log;
    cJBAutoRefCount<cFakeHook> hook(new cFakeHook("hook", &log));
    tTransient buffer(new cYXTransientBuffer());
    buffer->SetHook(hook);
    EXPECT_EQ(log, tLog({"hook.attach"}));
    EXPECT_EQ(buffer->GetHook(), static_cast<cIYXTransientBufferHook*>(static_cast<cFakeHook*>(hook)));
    EXPECT_FALSE(buffer->IsInitialized());

    ASSERT_TRUE(buffer->Lock(kYXBufferLockRead));
    EXPECT_EQ(log, tLog({"hook.attach", "hook.load"}));
    EXPECT_EQ(buffer->GetAccessCount(), 1);
    EXPECT_TRUE(buffer->IsInitialized());
    EXPECT_EQ(buffer->GetBits(), hook->mPixels.data());
    EXPECT_EQ(buffer->GetWidth(), 4);
    EXPECT_EQ(buffer->GetHeight(), 3);
    EXPECT_EQ(buffer->GetPitch(), 16);
    EXPECT_EQ(buffer->GetBitsPerPixel(), 32);
    EXPECT_EQ(buffer->GetPixel(3, 2), 0x11223344u);
    buffer->Unlock(kYXBufferLockRead);

    ASSERT_TRUE(buffer->Lock(kYXBufferLockDraw));
    buffer->Unlock(kYXBufferLockDraw);
    EXPECT_EQ(log.size(), 2u) << "loaded once";
    EXPECT_EQ(buffer->GetAccessCount(), 2);
}

TEST(TransientBuffer, ReleasedPixelsKeepTheSizeAndLoadAgainOnTheNextLock)
{
    tLog log;
    cJBAutoRefCount<cFakeHook> hook(new cFakeHook("hook", &log));
    tTransient buffer(new cYXTransientBuffer());
    buffer->SetHook(hook);
    buffer->ReleasePixels();
    EXPECT_EQ(log, tLog({"hook.attach"})) << "nothing to unload yet";

    ASSERT_TRUE(buffer->EnsureLoaded());
    buffer->ReleasePixels();
    EXPECT_EQ(log, tLog({"hook.attach", "hook.load", "hook.unload"}));
    EXPECT_FALSE(buffer->IsInitialized());
    EXPECT_EQ(buffer->GetBits(), nullptr);
    EXPECT_EQ(buffer->GetWidth(), 4);
    EXPECT_EQ(buffer->GetColorType().colorType, kYXColorTypeARGB8888);

    ASSERT_TRUE(buffer->Lock(kYXBufferLockRead));
    buffer->Unlock(kYXBufferLockRead);
    EXPECT_EQ(log.back(), "hook.load");
}

TEST(TransientBuffer, AHookThatCannotLoadLeavesTheBufferUnlockable)
{
    tLog log;
    cJBAutoRefCount<cFakeHook> hook(new cFakeHook("hook", &log));
    hook->mLoads = false;
    tTransient buffer(new cYXTransientBuffer());
    buffer->SetHook(hook);
    EXPECT_FALSE(buffer->Lock(kYXBufferLockRead));
    EXPECT_EQ(buffer->GetAccessCount(), 0);
    EXPECT_EQ(log, tLog({"hook.attach", "hook.load"}));
}

TEST(TransientBuffer, ReplacingTheHookDetachesTheOldOneAndReleasesIt)
{
    tLog log;
    cJBAutoRefCount<cFakeHook> first(new cFakeHook("first", &log));
    cJBAutoRefCount<cFakeHook> second(new cFakeHook("second", &log));
    tTransient buffer(new cYXTransientBuffer());
    buffer->SetHook(first);
    EXPECT_EQ(first->References(), 2u);
    buffer->SetHook(second);
    buffer->SetHook(second);
    EXPECT_EQ(log, tLog({"first.attach", "first.detach", "second.attach"}));
    EXPECT_EQ(first->References(), 1u);
    EXPECT_EQ(second->References(), 2u);
    buffer->SetHook(nullptr);
    EXPECT_EQ(log.back(), "second.detach");
    EXPECT_EQ(second->References(), 1u);
    EXPECT_EQ(buffer->GetHook(), nullptr);
}

TEST(TransientBuffer, DestructionUnloadsAndDetachesAndNeverFreesAttachedPixels)
{
    tLog log;
    cJBAutoRefCount<cFakeHook> hook(new cFakeHook("hook", &log));
    {
        tTransient buffer(new cYXTransientBuffer());
        buffer->SetHook(hook);
        ASSERT_TRUE(buffer->EnsureLoaded());
    }
    EXPECT_EQ(log, tLog({"hook.attach", "hook.load", "hook.unload", "hook.detach"}));
    EXPECT_EQ(hook->References(), 1u);
    EXPECT_EQ(hook->mPixels[11], 0x11223344u);

    // Pixels attached without a hook are let go, not freed, as well.
    std::vector<uint16_t> pixels(4, 0x1234);
    {
        tTransient buffer(new cYXTransientBuffer());
        buffer->SetPixels(pixels.data(), 4, 2, 2, kYXColorTypeRGB565, nullptr);
    }
    EXPECT_EQ(pixels[3], 0x1234);
}

TEST(TransientBuffer, AttachedPixelsTakeTheirSizeFromTheColorType)
{
    const struct {
        int32_t colorType;
        int32_t bits;
    } cases[] = {
        {kYXColorTypeNone, 0}, {kYXColorTypeDisplay, 0}, {kYXColorTypeA8, 8},     {kYXColorTypeDisplay16, 16},
        {kYXColorTypeRGB565, 16}, {kYXColorTypeARGB4444, 16}, {kYXColorTypeXRGB8888, 32}, {kYXColorTypeARGB8888, 32},
        {10, 0},
    };
    uint32_t pixels[4] = {};
    for (const auto& c : cases) {
        tTransient buffer(new cYXTransientBuffer());
        buffer->SetPixels(pixels, 8, 2, 2, c.colorType, nullptr);
        EXPECT_EQ(buffer->GetBitsPerPixel(), c.bits) << c.colorType;
        EXPECT_EQ(buffer->GetBytesPerPixel(), c.bits / 8) << c.colorType;
        EXPECT_TRUE(buffer->IsInitialized());
    }
}

TEST(TransientBuffer, TheOwnerOfAttachedPixelsIsHeldWhileTheyAreAttached)
{
    cJBAutoRefCount<cJBUnknown> owner(new cJBUnknown());
    uint32_t pixels[4] = {};
    tTransient buffer(new cYXTransientBuffer());
    buffer->SetPixels(pixels, 8, 2, 2, kYXColorTypeARGB8888, owner);
    EXPECT_EQ(owner->RefCount(), 2u);
    // Null pixels leave size and type and no pixels, and let the owner go.
    buffer->SetPixels(nullptr, 0, 2, 2, kYXColorTypeARGB8888, nullptr);
    EXPECT_EQ(owner->RefCount(), 1u);
    EXPECT_FALSE(buffer->IsInitialized());
    EXPECT_EQ(buffer->GetWidth(), 2);

    buffer->SetPixels(pixels, 8, 2, 2, kYXColorTypeARGB8888, owner);
    EXPECT_TRUE(buffer->Shutdown());
    EXPECT_EQ(owner->RefCount(), 1u);
    EXPECT_EQ(buffer->GetBits(), nullptr);
}

TEST(TransientBuffer, OwnPixelsFromInitAreFreedWhenPixelsAreAttached)
{
    tTransient buffer(new cYXTransientBuffer());
    ASSERT_TRUE(buffer->Init(8, 8, kYXColorTypeRGB565, 16));
    ASSERT_TRUE(buffer->Lock(kYXBufferLockRead));
    buffer->Unlock(kYXBufferLockRead);
    EXPECT_EQ(buffer->GetAccessCount(), 1);
    uint16_t pixels[4] = {1, 2, 3, 4};
    // The allocated pixels go here; the leak checker would see them if not.
    buffer->SetPixels(pixels, 4, 2, 2, kYXColorTypeRGB565, nullptr);
    EXPECT_EQ(buffer->GetPixel(1, 1), 4u);
    EXPECT_EQ(buffer->GetWidth(), 2);
}

TEST(TransientBuffer, AnswersItsOwnInterfaceBesideTheBuffers)
{
    tTransient buffer(new cYXTransientBuffer());
    void* answer = nullptr;
    ASSERT_TRUE(buffer->QueryInterface(kIID_cIYXTransientBuffer, &answer));
    auto* const transient = static_cast<cIYXTransientBuffer*>(answer);
    EXPECT_EQ(transient, static_cast<cIYXTransientBuffer*>(static_cast<cYXTransientBuffer*>(buffer)));
    ASSERT_TRUE(transient->QueryInterface(kIID_cIYXBuffer, &answer));
    EXPECT_EQ(answer, transient->GetBuffer());
    static_cast<cIYXBuffer*>(answer)->Release();
    ASSERT_TRUE(transient->QueryInterface(kIID_cIYXAggregate, &answer));
    static_cast<cIYXAggregate*>(answer)->Release();
    EXPECT_EQ(transient->Release(), 1u);
}
