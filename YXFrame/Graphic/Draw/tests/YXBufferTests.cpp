#include "YXFrame/Graphic/Draw/YXBuffer.h"
#include "YXFrame/Graphic/Draw/YXDrawClasses.h"
#include "YXFrame/Graphic/Draw/YXGraphicSystemInterfaces.h"

#include "YXFrame/Dranny/Base/YXSystemService.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace {

typedef cJBAutoRefCount<cYXBuffer> tBuffer;

tBuffer MakeBuffer(int32_t width, int32_t height, int32_t colorType, int32_t bitsPerPixel)
{
    tBuffer buffer(new cYXBuffer());
    EXPECT_TRUE(buffer->Init(width, height, colorType, bitsPerPixel));
    return buffer;
}

// Every pixel of the buffer, row by row, as GetPixel reads it.
std::vector<uint32_t> Pixels(cYXBuffer* buffer)
{
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < buffer->GetHeight(); ++y) {
        for (int32_t x = 0; x < buffer->GetWidth(); ++x) {
            pixels.push_back(buffer->GetPixel(x, y));
        }
    }
    return pixels;
}

// The pixels that hold value, as a rectangle; empty when none does or they
// do not form one.
sYXRect PaintedRect(cYXBuffer* buffer, uint32_t value)
{
    sYXRect found = {0, 0, 0, 0};
    int32_t painted = 0;
    for (int32_t y = 0; y < buffer->GetHeight(); ++y) {
        for (int32_t x = 0; x < buffer->GetWidth(); ++x) {
            if (buffer->GetPixel(x, y) != value) {
                continue;
            }
            if (painted++ == 0) {
                found = {x, y, x + 1, y + 1};
            }
            found = {std::min(found.left, x), std::min(found.top, y), std::max(found.right, x + 1),
                     std::max(found.bottom, y + 1)};
        }
    }
    if (painted != found.Width() * found.Height()) {
        return {0, 0, 0, 0};
    }
    return found;
}

bool SameRect(const sYXRect& a, const sYXRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A graphic system that reports a screen colour type and, when given bits
// per pixel, a display pixel format.
class cFakeGraphicSystem
    : public cJBUnknownT<cJBCountOf<cJBSystemService>, cIYXGraphicSystem, cIYXDisplayPixelFormat> {
public:
    cFakeGraphicSystem(sYXColorType screen, int32_t displayBits)
        : cJBUnknownT(kYXGraphicSystemServiceID, 1499998), mScreen(screen), mDisplayBits(displayBits)
    {
    }

    bool CreateBuffer(cIYXBuffer**) override { return false; }
    sYXColorType GetScreenColorType() override { return mScreen; }
    void MapColor(uint32_t* out, uint8_t, uint8_t, uint8_t) override { *out = 0; }
    bool UnmapColor(uint32_t, uint8_t* r, uint8_t* g, uint8_t* b) override
    {
        *r = *g = *b = 0;
        return true;
    }
    int32_t GetDisplayBitsPerPixel() override { return mDisplayBits; }

protected:
    void* FindInterface(uint32_t iid) override
    {
        if (iid == kIID_cIYXDisplayPixelFormat && mDisplayBits == 0) {
            return nullptr;
        }
        return cJBUnknownT::FindInterface(iid);
    }

private:
    sYXColorType mScreen;
    int32_t mDisplayBits;
};

// The process's framework for the length of a test.
struct cInstalledFramework {
    cInstalledFramework() { YXSetFrameWork(&frameWork); }
    ~cInstalledFramework() { YXSetFrameWork(nullptr); }
    cYXFramework frameWork;
};

// A texture cache that counts what the buffer tells it.
class cFakeHardwareCache : public cJBUnknownT<cJBCountPlain, cIYXBufferHardwareCache> {
public:
    explicit cFakeHardwareCache(bool accepts) : mAccepts(accepts) {}

    bool Attach(cIYXBuffer* buffer) override
    {
        mAttached = buffer;
        return mAccepts;
    }
    void Detach() override {}
    bool Refresh(uint32_t) override { return true; }
    void DropImage() override {}
    cIYXBuffer* GetBuffer() override { return mAttached; }
    bool IsDirty() override { return false; }
    void MarkDirty() override { ++mDirtyMarks; }
    bool HasImage() override { return false; }
    bool Prepare(uint32_t) override { return true; }
    uint32_t GetLastUse() override { return 0; }
    uint32_t References() const { return RefCount(); }

    bool mAccepts;
    cIYXBuffer* mAttached = nullptr;
    int mDirtyMarks = 0;
};

} // namespace

// ---- Size and storage ------------------------------------------------------------------

TEST(Buffer, InitPadsRowsToFourBytesAndReportsTheWidthRoundedToFourPixels)
{
    tBuffer buffer = MakeBuffer(3, 2, kYXColorTypeRGB565, 16);
    EXPECT_TRUE(buffer->IsInitialized());
    EXPECT_EQ(buffer->GetPitch(), 8);
    EXPECT_EQ(buffer->GetMemorySize(), 16);
    EXPECT_EQ(buffer->GetBytesPerPixel(), 2);
    EXPECT_EQ(buffer->GetModificationCount(), 1);
    EXPECT_TRUE(SameRect(*buffer->GetRectRef(), {0, 0, 3, 2}));

    tBuffer alpha = MakeBuffer(5, 3, kYXColorTypeA8, 8);
    EXPECT_EQ(alpha->GetPitch(), 8);
    EXPECT_EQ(alpha->GetMemorySize(), 24);
}

TEST(Buffer, InitRefusesBadSizesAndStorageBeyondThirtyTwoBitsLeavingTheBufferEmpty)
{
    const struct {
        int32_t width;
        int32_t height;
        int32_t colorType;
        int32_t bits;
    } cases[] = {
        {0, 10, 9, 32},
        {10, 0, 9, 32},
        {-4, 10, 9, 32},
        {10, -4, 9, 32},
        {70000, 70000, 9, 32},
        // The row alone would wrap a 32-bit pitch round to 4 bytes.
        {0x40000001, 1, 9, 32},
        {std::numeric_limits<int32_t>::max(), 1, 5, 16},
        // The storage fits, the size the buffer reports (width rounded up to
        // 4 pixels) would not.
        {0x1FFFFFFD, 1, 9, 32},
        {1, 1, 9, -32},
    };
    for (const auto& c : cases) {
        tBuffer buffer(new cYXBuffer());
        EXPECT_FALSE(buffer->Init(c.width, c.height, c.colorType, c.bits)) << c.width << " x " << c.height;
        EXPECT_FALSE(buffer->IsInitialized());
        EXPECT_EQ(buffer->GetBits(), nullptr);
        EXPECT_EQ(buffer->GetWidth(), 0);
        EXPECT_EQ(buffer->GetHeight(), 0);
        EXPECT_EQ(buffer->GetColorType().colorType, kYXColorTypeDisplay16);
        EXPECT_EQ(buffer->GetColorType().bitsPerPixel, 16);
        EXPECT_EQ(buffer->GetMemorySize(), 0);
        EXPECT_FALSE(buffer->Lock(kYXBufferLockRead));
        // The buffer is still usable afterwards.
        EXPECT_TRUE(buffer->Init(2, 2, 9, 32));
    }
}

TEST(Buffer, InitOnAnInitialisedBufferChangesNothing)
{
    tBuffer buffer = MakeBuffer(4, 4, kYXColorTypeARGB8888, 32);
    void* const bits = buffer->GetBits();
    EXPECT_FALSE(buffer->Init(8, 8, kYXColorTypeRGB565, 16));
    EXPECT_EQ(buffer->GetBits(), bits);
    EXPECT_EQ(buffer->GetWidth(), 4);
    EXPECT_EQ(buffer->GetColorType().colorType, kYXColorTypeARGB8888);
}

TEST(Buffer, ShutdownFreesThePixelsKeepingSizeAndTypeAndNothingDrawsAfterwards)
{
    tBuffer buffer = MakeBuffer(4, 4, kYXColorTypeARGB8888, 32);
    buffer->SetColorKey(0);
    EXPECT_TRUE(buffer->Shutdown());
    EXPECT_FALSE(buffer->IsInitialized());
    EXPECT_EQ(buffer->GetBits(), nullptr);
    EXPECT_EQ(buffer->GetWidth(), 4);
    EXPECT_EQ(buffer->GetColorType().colorType, kYXColorTypeARGB8888);
    EXPECT_EQ(buffer->GetMemorySize(), 0);
    EXPECT_FALSE(buffer->Lock(kYXBufferLockRead));
    EXPECT_FALSE(buffer->FillAll(1, nullptr));
    EXPECT_FALSE(buffer->IsColorKeyPixel(0, 0));
    EXPECT_TRUE(buffer->DrawLine(0, 0, 3, 3, 1, 1));
    EXPECT_TRUE(buffer->Init(2, 2, kYXColorTypeRGB565, 16));
}

TEST(Buffer, LocksCountAndAWriteLockCountsAsAModification)
{
    tBuffer buffer = MakeBuffer(2, 2, kYXColorTypeRGB565, 16);
    const int32_t modifications = buffer->GetModificationCount();
    EXPECT_FALSE(buffer->IsLocked());
    ASSERT_TRUE(buffer->Lock(kYXBufferLockRead));
    EXPECT_EQ(buffer->GetModificationCount(), modifications);
    ASSERT_TRUE(buffer->Lock(kYXBufferLockDraw));
    EXPECT_EQ(buffer->GetModificationCount(), modifications + 1);
    EXPECT_TRUE(buffer->Unlock(kYXBufferLockDraw));
    EXPECT_TRUE(buffer->IsLocked());
    EXPECT_TRUE(buffer->Unlock(kYXBufferLockRead));
    EXPECT_FALSE(buffer->IsLocked());
}

// ---- Display colour types ------------------------------------------------------------------

TEST(Buffer, DisplayTypesBecomeRGB565WithoutAGraphicSystem)
{
    for (const int32_t displayType : {kYXColorTypeDisplay, kYXColorTypeDisplay16}) {
        tBuffer buffer = MakeBuffer(2, 2, displayType, 0);
        EXPECT_EQ(buffer->GetColorType().colorType, kYXColorTypeRGB565);
        EXPECT_EQ(buffer->GetColorType().bitsPerPixel, 16);
        EXPECT_EQ(buffer->GetPitch(), 4);
    }
}

TEST(Buffer, DisplayTypesFollowTheGraphicSystem)
{
    const struct {
        sYXColorType screen;
        int32_t displayBits;
        int32_t expectedType;
        int32_t expectedBits;
    } cases[] = {
        // The display pixel format decides when the graphic system has one.
        {{kYXColorTypeRGB565, 16}, 32, kYXColorTypeARGB8888, 32},
        {{kYXColorTypeRGB565, 16}, 24, kYXColorTypeARGB8888, 32},
        {{kYXColorTypeARGB8888, 32}, 16, kYXColorTypeARGB4444, 16},
        // Otherwise the screen's colour type is taken as it is.
        {{kYXColorTypeXRGB8888, 32}, 0, kYXColorTypeXRGB8888, 32},
    };
    for (const auto& c : cases) {
        cInstalledFramework installed;
        installed.frameWork.AddSystemService(new cFakeGraphicSystem(c.screen, c.displayBits));
        tBuffer buffer = MakeBuffer(3, 1, kYXColorTypeDisplay16, 16);
        EXPECT_EQ(buffer->GetColorType().colorType, c.expectedType) << c.displayBits;
        EXPECT_EQ(buffer->GetColorType().bitsPerPixel, c.expectedBits) << c.displayBits;
        EXPECT_EQ(buffer->GetPitch(), (c.expectedBits / 8 * 3 + 3) & ~3);
        // Explicit types are left alone.
        tBuffer explicitType = MakeBuffer(3, 1, kYXColorTypeRGB565, 16);
        EXPECT_EQ(explicitType->GetColorType().colorType, kYXColorTypeRGB565);
    }
}

// ---- Colours ---------------------------------------------------------------------------------

TEST(Buffer, MapRGBGivesOpaqueNativeValuesAndMapRGBATakesTheAlpha)
{
    const struct {
        int32_t colorType;
        int32_t bits;
        uint32_t white;
        uint32_t translucent;  // MapRGBA(0x12, 0x34, 0x56, 0x80)
    } cases[] = {
        {kYXColorTypeXRGB1555, 16, 0xFFFF, 0x88CA},
        {kYXColorTypeRGB565, 16, 0xFFFF, 0x11AA},
        {kYXColorTypeARGB1555, 16, 0xFFFF, 0x88CA},
        {kYXColorTypeARGB4444, 16, 0xFFFF, 0x8135},
        {kYXColorTypeXRGB8888, 32, 0xFFFFFFFF, 0x80123456},
        {kYXColorTypeARGB8888, 32, 0xFFFFFFFF, 0x80123456},
        {kYXColorTypeA8, 8, 0, 0},
    };
    for (const auto& c : cases) {
        tBuffer buffer = MakeBuffer(1, 1, c.colorType, c.bits);
        EXPECT_EQ(buffer->MapRGB(255, 255, 255), c.white) << c.colorType;
        EXPECT_EQ(buffer->MapRGBA(0x12, 0x34, 0x56, 0x80), c.translucent) << c.colorType;
    }
    // Below half alpha the one-bit alpha is clear.
    EXPECT_EQ(MakeBuffer(1, 1, kYXColorTypeARGB1555, 16)->MapRGBA(255, 255, 255, 127), 0x7FFFu);
}

TEST(Buffer, UnmapRGBAWidensTheFieldsAndReadsTheAlphaByType)
{
    const struct {
        int32_t colorType;
        int32_t bits;
        uint32_t pixel;
        uint8_t r, g, b, a;
    } cases[] = {
        {kYXColorTypeARGB1555, 16, 0x7FFF, 255, 255, 255, 0},
        {kYXColorTypeARGB1555, 16, 0x8421, 8, 8, 8, 255},
        {kYXColorTypeXRGB1555, 16, 0x0000, 0, 0, 0, 0},
        {kYXColorTypeRGB565, 16, 0x07E0, 0, 255, 0, 255},
        {kYXColorTypeRGB565, 16, 0x0821, 8, 4, 8, 255},
        {kYXColorTypeARGB4444, 16, 0xE000, 0, 0, 0, 224},
        {kYXColorTypeARGB4444, 16, 0xF123, 17, 34, 51, 255},
        {kYXColorTypeXRGB8888, 32, 0x12345678, 0x34, 0x56, 0x78, 0x12},
        {kYXColorTypeARGB8888, 32, 0x12345678, 0x34, 0x56, 0x78, 0x12},
    };
    for (const auto& c : cases) {
        tBuffer buffer = MakeBuffer(1, 1, c.colorType, c.bits);
        uint8_t r = 1;
        uint8_t g = 1;
        uint8_t b = 1;
        uint8_t a = 1;
        ASSERT_TRUE(buffer->UnmapRGBA(c.pixel, &r, &g, &b, &a)) << c.colorType;
        EXPECT_EQ(r, c.r) << c.colorType << " " << std::hex << c.pixel;
        EXPECT_EQ(g, c.g) << c.colorType << " " << std::hex << c.pixel;
        EXPECT_EQ(b, c.b) << c.colorType << " " << std::hex << c.pixel;
        EXPECT_EQ(a, c.a) << c.colorType << " " << std::hex << c.pixel;
    }
    tBuffer alphaOnly = MakeBuffer(1, 1, kYXColorTypeA8, 8);
    uint8_t r = 7;
    uint8_t g = 7;
    uint8_t b = 7;
    EXPECT_FALSE(alphaOnly->UnmapRGB(0xFF, &r, &g, &b));
    EXPECT_EQ(r, 7);
}

TEST(Buffer, PixelsOfEverySizeReadBackAsWritten)
{
    const struct {
        int32_t colorType;
        int32_t bits;
        uint32_t pixel;
    } cases[] = {
        {kYXColorTypeA8, 8, 0xAB},
        {kYXColorTypeRGB565, 16, 0xABCD},
        {kYXColorTypeNone, 24, 0xABCDEF},
        {kYXColorTypeARGB8888, 32, 0x89ABCDEF},
    };
    for (const auto& c : cases) {
        tBuffer buffer = MakeBuffer(3, 2, c.colorType, c.bits);
        std::memset(buffer->GetBits(), 0, static_cast<size_t>(buffer->GetPitch() * 2));
        buffer->SetPixel(2, 1, c.pixel);
        EXPECT_EQ(buffer->GetPixel(2, 1), c.pixel) << c.bits;
        EXPECT_EQ(buffer->GetPixel(1, 1), 0u) << c.bits;
    }
}

// ---- Colour key ------------------------------------------------------------------------------

TEST(Buffer, ColorKeyComparesThePixelUnderTheTypesKeyMask)
{
    const struct {
        int32_t colorType;
        int32_t bits;
        uint32_t key;
        uint32_t pixel;
        bool matches;
    } cases[] = {
        {kYXColorTypeXRGB8888, 32, 0x00FF00FF, 0xFFFF00FF, true},
        {kYXColorTypeARGB8888, 32, 0x00FF00FF, 0x80FF00FF, true},
        {kYXColorTypeARGB8888, 32, 0x00FF00FF, 0x00FF00FE, false},
        {kYXColorTypeARGB4444, 16, 0x0123, 0xF123, true},
        {kYXColorTypeARGB1555, 16, 0x7C00, 0xFC00, true},
        {kYXColorTypeRGB565, 16, 0xF800, 0xF801, false},
        {kYXColorTypeA8, 8, 0x80, 0x80, true},
    };
    for (const auto& c : cases) {
        tBuffer buffer = MakeBuffer(2, 2, c.colorType, c.bits);
        buffer->FillAll(c.pixel, nullptr);
        EXPECT_FALSE(buffer->IsColorKeyPixel(0, 0)) << "no key yet";
        buffer->SetColorKey(c.key);
        EXPECT_EQ(buffer->IsColorKeyPixel(1, 1), c.matches) << c.colorType << " " << std::hex << c.pixel;
    }
}

TEST(Buffer, ColorKeyIsOnlyTestedInsideTheBufferAndCanBeCleared)
{
    tBuffer buffer = MakeBuffer(2, 2, kYXColorTypeRGB565, 16);
    buffer->FillAll(0x1234, nullptr);
    uint32_t key = 0;
    EXPECT_FALSE(buffer->GetColorKey(&key));
    buffer->SetColorKey(0x1234);
    EXPECT_TRUE(buffer->HasColorKey());
    ASSERT_TRUE(buffer->GetColorKey(&key));
    EXPECT_EQ(key, 0x1234u);
    EXPECT_TRUE(buffer->IsColorKeyPixel(1, 1));
    EXPECT_FALSE(buffer->IsColorKeyPixel(2, 0));
    EXPECT_FALSE(buffer->IsColorKeyPixel(0, 2));
    EXPECT_FALSE(buffer->IsColorKeyPixel(0xFFFFFFFF, 0));
    buffer->ClearColorKey();
    EXPECT_FALSE(buffer->HasColorKey());
    EXPECT_FALSE(buffer->IsColorKeyPixel(1, 1));
}

// ---- Hardware cache and tint -------------------------------------------------------------------

TEST(Buffer, AHardwareCacheIsKeptOnlyWhenItAcceptsAndHearsOfKeyChanges)
{
    tBuffer buffer = MakeBuffer(2, 2, kYXColorTypeRGB565, 16);
    cJBAutoRefCount<cFakeHardwareCache> refusing(new cFakeHardwareCache(false));
    EXPECT_FALSE(buffer->SetHardwareCache(refusing));
    EXPECT_EQ(buffer->GetHardwareCache(), nullptr);
    EXPECT_EQ(refusing->References(), 1u);

    cJBAutoRefCount<cFakeHardwareCache> accepting(new cFakeHardwareCache(true));
    ASSERT_TRUE(buffer->SetHardwareCache(accepting));
    cFakeHardwareCache* const kept = accepting;
    EXPECT_EQ(buffer->GetHardwareCache(), static_cast<cIYXBufferHardwareCache*>(kept));
    EXPECT_EQ(accepting->mAttached, static_cast<cIYXBuffer*>(buffer));
    EXPECT_EQ(accepting->References(), 2u);
    buffer->SetColorKey(1);
    buffer->ClearColorKey();
    EXPECT_EQ(accepting->mDirtyMarks, 2);

    // Setting another drops the first.
    EXPECT_FALSE(buffer->SetHardwareCache(nullptr));
    EXPECT_EQ(accepting->References(), 1u);
}

TEST(Buffer, TintIsReportedOnlyWhenItIsNotPlainWhite)
{
    tBuffer buffer(new cYXBuffer());
    void* answer = nullptr;
    ASSERT_TRUE(buffer->QueryInterface(kIID_cIYXBufferShader, &answer));
    auto* const shader = static_cast<cIYXBufferShader*>(answer);
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
    EXPECT_FALSE(shader->GetColor(&r, &g, &b, &a));
    EXPECT_TRUE(shader->SetColor(255, 255, 255, 128));
    ASSERT_TRUE(shader->GetColor(&r, &g, &b, &a));
    EXPECT_EQ(a, 128);
    shader->SetColor(255, 255, 255, 255);
    EXPECT_FALSE(shader->GetColor(&r, &g, &b, &a));
    shader->Release();
}

// ---- Identity ----------------------------------------------------------------------------------

TEST(Buffer, AnswersItsThreeInterfacesAndAnOuterObjectTakesOverIdentityAndLifetime)
{
    tBuffer buffer(new cYXBuffer());
    for (const uint32_t iid : {kIID_cIYXUnknown, kIID_cIYXBuffer, kIID_cIYXBufferShader, kIID_cIYXAggregate}) {
        void* answer = nullptr;
        ASSERT_TRUE(buffer->QueryInterface(iid, &answer)) << iid;
        static_cast<cIYXUnknown*>(answer)->Release();
    }
    void* refused = nullptr;
    EXPECT_FALSE(buffer->QueryInterface(kIID_cIYXTransientBuffer, &refused));

    tBuffer outer(new cYXBuffer());
    buffer->SetOuter(static_cast<cIYXBuffer*>(outer));
    EXPECT_EQ(buffer->GetOuter(), static_cast<cIYXUnknown*>(static_cast<cIYXBuffer*>(outer)));
    // Counting goes to the outer object.
    EXPECT_EQ(buffer->AddRef(), 2u);
    EXPECT_EQ(buffer->Release(), 1u);
    // So does the look-up: the buffer answers as the outer object.
    void* answer = nullptr;
    ASSERT_TRUE(buffer->QueryInterface(kIID_cIYXBuffer, &answer));
    EXPECT_EQ(answer, static_cast<cIYXBuffer*>(outer));
    static_cast<cIYXBuffer*>(answer)->Release();
    // The inner look-up still gives the buffer's own interfaces, counted on
    // the outer object.
    ASSERT_TRUE(buffer->InnerQueryInterface(kIID_cIYXBuffer, &answer));
    EXPECT_EQ(answer, static_cast<cIYXBuffer*>(buffer));
    static_cast<cIYXBuffer*>(answer)->Release();
    buffer->SetOuter(nullptr);
}

TEST(Buffer, TheDrawingDirectorCreatesBuffersAndTransientBuffersOnceBound)
{
    ASSERT_TRUE(YXBindDrawClasses());
    void* answer = nullptr;
    ASSERT_TRUE(YXDrawCOMDirector()->GetClassObject(kCLSID_cYXBuffer, kIID_cIYXBuffer, &answer));
    auto* const buffer = static_cast<cIYXBuffer*>(answer);
    EXPECT_TRUE(buffer->Init(2, 2, kYXColorTypeARGB8888, 32));
    EXPECT_EQ(buffer->Release(), 0u);

    ASSERT_TRUE(YXDrawCOMDirector()->GetClassObject(kCLSID_cYXTransientBuffer, kIID_cIYXTransientBuffer, &answer));
    auto* const transient = static_cast<cIYXTransientBuffer*>(answer);
    EXPECT_FALSE(transient->GetBuffer()->IsInitialized());
    EXPECT_EQ(transient->Release(), 0u);
}

// ---- Fills ---------------------------------------------------------------------------------

TEST(Buffer, FillsAreClippedToTheBufferAndTheClipAndLeaveTheRowPaddingAlone)
{
    // Three 16-bit pixels a row leave two bytes of padding.
    tBuffer buffer = MakeBuffer(3, 3, kYXColorTypeRGB565, 16);
    auto* const bits = static_cast<uint8_t*>(buffer->GetBits());
    std::memset(bits, 0xEE, static_cast<size_t>(buffer->GetPitch() * 3));
    const int32_t modifications = buffer->GetModificationCount();

    ASSERT_TRUE(buffer->FillRect(0x1111, -5, -5, 100, 100, nullptr));
    EXPECT_EQ(buffer->GetModificationCount(), modifications + 1);
    for (int32_t y = 0; y < 3; ++y) {
        EXPECT_EQ(bits[y * 8 + 6], 0xEE);
        EXPECT_EQ(bits[y * 8 + 7], 0xEE);
    }
    const sYXRect clip = {1, 1, 2, 5};
    ASSERT_TRUE(buffer->FillAll(0x2222, &clip));
    EXPECT_TRUE(SameRect(PaintedRect(buffer, 0x2222), {1, 1, 2, 3}));

    const int32_t kLow = std::numeric_limits<int32_t>::min();
    const int32_t kHigh = std::numeric_limits<int32_t>::max();
    ASSERT_TRUE(buffer->FillRect(0x3333, kLow, kLow, kHigh, kHigh, nullptr));
    EXPECT_TRUE(SameRect(PaintedRect(buffer, 0x3333), {0, 0, 3, 3}));

    EXPECT_FALSE(buffer->FillRect(0x4444, 3, 0, 5, 3, nullptr));
    EXPECT_FALSE(buffer->FillRect(0x4444, 1, 1, 1, 3, nullptr));
    const sYXRect outside = {10, 10, 20, 20};
    EXPECT_FALSE(buffer->FillAll(0x4444, &outside));
    EXPECT_TRUE(SameRect(PaintedRect(buffer, 0x3333), {0, 0, 3, 3}));
}

TEST(Buffer, FillsWriteBytesHalfWordsAndWords)
{
    const struct {
        int32_t colorType;
        int32_t bits;
        uint32_t pixel;
    } cases[] = {
        {kYXColorTypeA8, 8, 0xAB},
        {kYXColorTypeARGB4444, 16, 0xABCD},
        {kYXColorTypeARGB8888, 32, 0x89ABCDEF},
    };
    for (const auto& c : cases) {
        // Wider than 32 pixels, where half words are stored two at a time.
        tBuffer buffer = MakeBuffer(37, 2, c.colorType, c.bits);
        buffer->FillAll(0, nullptr);
        ASSERT_TRUE(buffer->FillRect(c.pixel, 1, 1, 36, 2, nullptr));
        EXPECT_TRUE(SameRect(PaintedRect(buffer, c.pixel), {1, 1, 36, 2})) << c.bits;
    }
}

// ---- Copies ----------------------------------------------------------------------------------

namespace {

// A source whose pixel at (x, y) is 100 + 10 y + x, as ARGB8888.
tBuffer NumberedSource(int32_t width, int32_t height)
{
    tBuffer source = MakeBuffer(width, height, kYXColorTypeARGB8888, 32);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            source->SetPixel(x, y, static_cast<uint32_t>(100 + 10 * y + x));
        }
    }
    return source;
}

} // namespace

TEST(Buffer, BlitToANegativeOriginCopiesTheLowerRightPartIntoTheCorner)
{
    tBuffer source = NumberedSource(10, 10);
    tBuffer target = MakeBuffer(10, 10, kYXColorTypeARGB8888, 32);
    target->FillAll(0, nullptr);
    ASSERT_TRUE(target->Blit(source, {0, 0, 10, 10}, {-5, -5, 0, 0}, nullptr));
    for (int32_t y = 0; y < 10; ++y) {
        for (int32_t x = 0; x < 10; ++x) {
            const uint32_t expected = (x < 5 && y < 5) ? static_cast<uint32_t>(100 + 10 * (y + 5) + x + 5) : 0;
            EXPECT_EQ(target->GetPixel(x, y), expected) << x << "," << y;
        }
    }
}

TEST(Buffer, BlitOfASourceRectangleReachingOutsideTheSourceCopiesOnlyThePartInside)
{
    tBuffer source = NumberedSource(10, 10);
    const struct {
        sYXRect sourceRect;
        sYXRect expectedTarget;
        int32_t firstSourceX;
        int32_t firstSourceY;
    } cases[] = {
        // Five pixels beyond the right and bottom edges.
        {{5, 5, 15, 15}, {2, 2, 7, 7}, 5, 5},
        // Five pixels before the left and top edges: the target moves with it.
        {{-5, -5, 5, 5}, {7, 7, 12, 12}, 0, 0},
        // Wholly beside the source.
        {{10, 0, 20, 10}, {0, 0, 0, 0}, 0, 0},
    };
    for (const auto& c : cases) {
        tBuffer target = MakeBuffer(16, 16, kYXColorTypeARGB8888, 32);
        target->FillAll(0, nullptr);
        const bool copied = target->Blit(source, c.sourceRect, {2, 2, 0, 0}, nullptr);
        EXPECT_EQ(copied, !c.expectedTarget.IsEmpty());
        for (int32_t y = 0; y < 16; ++y) {
            for (int32_t x = 0; x < 16; ++x) {
                const bool inside = x >= c.expectedTarget.left && x < c.expectedTarget.right &&
                                    y >= c.expectedTarget.top && y < c.expectedTarget.bottom;
                const uint32_t expected =
                    inside ? static_cast<uint32_t>(100 + 10 * (c.firstSourceY + y - c.expectedTarget.top) +
                                                   c.firstSourceX + x - c.expectedTarget.left)
                           : 0;
                ASSERT_EQ(target->GetPixel(x, y), expected) << c.sourceRect.left << ": " << x << "," << y;
            }
        }
    }
}

TEST(Buffer, BlitConvertsBetweenTypesSkipsTheSourceKeyAndHonoursTheClip)
{
    tBuffer source = MakeBuffer(4, 1, kYXColorTypeRGB565, 16);
    source->SetPixel(0, 0, 0xF800);
    source->SetPixel(1, 0, 0x07E0);
    source->SetPixel(2, 0, 0x001F);
    source->SetPixel(3, 0, 0xFFFF);
    source->SetColorKey(0x07E0);
    tBuffer target = MakeBuffer(4, 1, kYXColorTypeARGB8888, 32);
    target->FillAll(0x12345678, nullptr);
    const int32_t modifications = target->GetModificationCount();
    const sYXRect clip = {0, 0, 3, 1};
    ASSERT_TRUE(target->Blit(source, {0, 0, 4, 1}, {0, 0, 99, 99}, &clip));
    EXPECT_EQ(target->GetPixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(target->GetPixel(1, 0), 0x12345678u) << "the key is skipped";
    EXPECT_EQ(target->GetPixel(2, 0), 0xFF0000FFu);
    EXPECT_EQ(target->GetPixel(3, 0), 0x12345678u) << "outside the clip";
    EXPECT_EQ(target->GetModificationCount(), modifications + 1);
    EXPECT_FALSE(source->IsLocked());
}

TEST(Buffer, BlitBetweenTypesWithoutAConversionCopiesNothingButSucceeds)
{
    tBuffer source = MakeBuffer(2, 2, kYXColorTypeA8, 8);
    source->FillAll(0xFF, nullptr);
    tBuffer target = MakeBuffer(2, 2, kYXColorTypeARGB8888, 32);
    target->FillAll(7, nullptr);
    EXPECT_TRUE(target->Blit(source, {0, 0, 2, 2}, {0, 0, 0, 0}, nullptr));
    EXPECT_TRUE(SameRect(PaintedRect(target, 7), {0, 0, 2, 2}));

    tBuffer empty(new cYXBuffer());
    EXPECT_TRUE(target->BlitRaw(empty, {0, 0, 2, 2}, {0, 0, 2, 2}));
    EXPECT_TRUE(SameRect(PaintedRect(target, 7), {0, 0, 2, 2}));
    EXPECT_FALSE(target->Blit(nullptr, {0, 0, 2, 2}, {0, 0, 0, 0}, nullptr));
}

TEST(Buffer, BlitWithinOneBufferScrollsWithoutSmearing)
{
    tBuffer buffer = NumberedSource(6, 6);
    const std::vector<uint32_t> before = Pixels(buffer);
    // Down and to the right by one: every pixel must come from the original.
    ASSERT_TRUE(buffer->Blit(buffer, {0, 0, 5, 5}, {1, 1, 0, 0}, nullptr));
    for (int32_t y = 1; y < 6; ++y) {
        for (int32_t x = 1; x < 6; ++x) {
            EXPECT_EQ(buffer->GetPixel(x, y), before[(y - 1) * 6 + x - 1]) << x << "," << y;
        }
    }
}

// ---- Lines --------------------------------------------------------------------------------

TEST(Buffer, StraightLinesFillTheirRectangleOfThickness)
{
    const struct {
        int32_t x0, y0, x1, y1, thickness;
        sYXRect expected;
    } cases[] = {
        {0, 0, 9, 0, 2, {0, 0, 10, 2}},
        {9, 3, 2, 3, 1, {2, 3, 10, 4}},
        {4, 9, 4, 1, 3, {4, 1, 7, 10}},
        // The clip rectangle keeps a whole block of the thickness inside, so
        // the far end of a thick horizontal line is drawn short.
        {0, 0, 15, 0, 3, {0, 0, 14, 3}},
        {-20, 5, 40, 5, 1, {0, 5, 16, 6}},
    };
    for (const auto& c : cases) {
        tBuffer buffer = MakeBuffer(16, 16, kYXColorTypeRGB565, 16);
        buffer->FillAll(0, nullptr);
        ASSERT_TRUE(buffer->DrawLine(c.x0, c.y0, c.x1, c.y1, 0xABCD, c.thickness));
        const sYXRect painted = PaintedRect(buffer, 0xABCD);
        EXPECT_TRUE(SameRect(painted, c.expected))
            << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1 << ": " << painted.left << "," << painted.top << ","
            << painted.right << "," << painted.bottom;
    }
}

TEST(Buffer, ADiagonalLineVisitsEveryPointOfTheMajorAxisOnce)
{
    tBuffer buffer = MakeBuffer(12, 12, kYXColorTypeA8, 8);
    buffer->FillAll(0, nullptr);
    ASSERT_TRUE(buffer->DrawLine(1, 2, 9, 6, 0xFF, 1));
    int32_t painted = 0;
    for (int32_t x = 0; x < 12; ++x) {
        int32_t inColumn = 0;
        for (int32_t y = 0; y < 12; ++y) {
            inColumn += buffer->GetPixel(x, y) == 0xFF ? 1 : 0;
        }
        EXPECT_EQ(inColumn, (x >= 1 && x <= 9) ? 1 : 0) << x;
        painted += inColumn;
    }
    EXPECT_EQ(painted, 9);
    EXPECT_EQ(buffer->GetPixel(1, 2), 0xFFu);
    EXPECT_EQ(buffer->GetPixel(9, 6), 0xFFu);
    EXPECT_EQ(buffer->GetPixel(5, 4), 0xFFu);
}

TEST(Buffer, ThickDiagonalBlocksGrowAwayFromTheLinesStart)
{
    // Going left and up, each 2 x 2 block extends left of and above its point.
    tBuffer buffer = MakeBuffer(8, 8, kYXColorTypeA8, 8);
    buffer->FillAll(0, nullptr);
    ASSERT_TRUE(buffer->DrawLine(5, 5, 3, 3, 0xFF, 2));
    for (int32_t y = 0; y < 8; ++y) {
        for (int32_t x = 0; x < 8; ++x) {
            const bool expected = (x == y && x >= 2 && x <= 5) || (x == y + 1 && x >= 3 && x <= 5) ||
                                  (y == x + 1 && y >= 3 && y <= 5);
            EXPECT_EQ(buffer->GetPixel(x, y) == 0xFF, expected) << x << "," << y;
        }
    }
}

TEST(Buffer, LinesOfThicknessZeroOrOutsideTheBufferWriteNothingBeyondIt)
{
    // Ten A8 pixels a row leave two bytes of padding, which must stay.
    const struct {
        int32_t x0, y0, x1, y1, thickness;
    } cases[] = {
        {0, 0, 9, 9, 0},
        {0, 0, 30, 30, 0},
        {9, 0, 0, 9, -3},
        {0, 10, 10, 0, 0},
        {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min(),
         std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max(), 1},
        {20, 20, 40, 30, 1},
        // Thicker than the buffer: no position holds the line.
        {0, 0, 9, 9, 11},
    };
    for (const auto& c : cases) {
        tBuffer buffer = MakeBuffer(10, 10, kYXColorTypeA8, 8);
        ASSERT_EQ(buffer->GetPitch(), 12);
        auto* const bits = static_cast<uint8_t*>(buffer->GetBits());
        std::memset(bits, 0, 120);
        EXPECT_TRUE(buffer->DrawLine(c.x0, c.y0, c.x1, c.y1, 0xFF, c.thickness));
        for (int32_t y = 0; y < 10; ++y) {
            EXPECT_EQ(bits[y * 12 + 10], 0) << c.x1 << "," << c.y1 << " row " << y;
            EXPECT_EQ(bits[y * 12 + 11], 0) << c.x1 << "," << c.y1 << " row " << y;
        }
    }
    // A thickness of 0 draws as 1.
    tBuffer buffer = MakeBuffer(10, 10, kYXColorTypeA8, 8);
    buffer->FillAll(0, nullptr);
    ASSERT_TRUE(buffer->DrawLine(0, 0, 9, 9, 0xFF, 0));
    for (int32_t i = 0; i < 10; ++i) {
        EXPECT_EQ(buffer->GetPixel(i, i), 0xFFu) << i;
    }
}
