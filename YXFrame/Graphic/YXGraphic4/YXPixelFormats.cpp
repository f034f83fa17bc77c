#include "YXFrame/Graphic/YXGraphic4/YXPixelFormats.h"

#include "YXFrame/Graphic/YXGraphic4/YXCanvasW32.h"
#include "YXFrame/Graphic/YXGraphic4/YXDisplayMonitorW32.h"
#include "YXFrame/Graphic/YXGraphic4/YXFrameworkCanvas.h"
#include "YXFrame/Graphic/YXGraphic4/YXGraphicSystem.h"
#include "YXFrame/Graphic/YXGraphic4/YXGraphicSystemDX.h"
#include "YXFrame/Graphic/YXGraphic4/Win32/source/YXGraphic4SurfaceDX.h"
#include "YXFrame/Graphic/YXGraphic4/Win32/source/YXGraphic4TextureDX.h"

#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"

#include <algorithm>
#include <cstdio>

namespace nYXGraphic4 {

namespace {

std::string PxfDecimal(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%u", value);
    return text;
}

std::string PxfDecimal(int32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

// A letter and its bit count, or nothing when the count is 0.
std::string PxfPart(const char* letter, int32_t bits)
{
    return bits != 0 ? letter + PxfDecimal(bits) : std::string();
}

// Compares field lists as signed numbers, the first difference deciding:
// -1 when a sorts first, 1 when b does, 0 when all are equal.
int PxfCompareFields(std::initializer_list<int32_t> a, std::initializer_list<int32_t> b)
{
    auto right = b.begin();
    for (const int32_t left : a) {
        if (left != *right) {
            return left < *right ? -1 : 1;
        }
        ++right;
    }
    return 0;
}

uint32_t PxfPackedRowBytes(uint32_t width, uint32_t bitsPerPixel)
{
    return (width * bitsPerPixel + 7) / 8;
}

uint32_t PxfMask(int32_t bits)
{
    return static_cast<uint32_t>((uint64_t{1} << bits) - 1);
}

// A channel of 8 bits scaled to bits with rounding.
uint32_t PxfScaleChannel(uint8_t value, int32_t bits)
{
    if (bits <= 0) {
        return 0;
    }
    return static_cast<uint32_t>((uint64_t{value} * PxfMask(bits) + 127) / 255);
}

constexpr uint32_t PxfFourCC(char a, char b, char c, char d)
{
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) | static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24;
}

} // namespace

// ---- The format classes ---------------------------------------------------------------

cPixelFormat::cPixelFormat(uint32_t id) : cPixelFormatBaseT(id)
{
    mName = "Unimplemented:" + PxfDecimal(id);
}

cPixelFormatUnknown::cPixelFormatUnknown() : cPixelFormatBaseT(0)
{
    mName = "UNKNOWN";
}

bool cPixelFormatUnknown::Less(const cIPixelFormat* other, bool ignoreID) const
{
    if (!SameFamily(other)) {
        return BaseLess(other, ignoreID);
    }
    return !ignoreID && mID < other->GetID();
}

cPixelFormatARGB::cPixelFormatARGB(uint32_t id, int32_t bitsPerPixel, int32_t alphaBits, int32_t redBits,
                                   int32_t greenBits, int32_t blueBits)
    : cPixelFormatBaseT(id),
      mBitsPerPixel(bitsPerPixel),
      mAlphaBits(alphaBits),
      mRedBits(redBits),
      mGreenBits(greenBits),
      mBlueBits(blueBits)
{
    mName = "BPP" + PxfDecimal(bitsPerPixel) + PxfPart("A", alphaBits) + PxfPart("R", redBits) +
            PxfPart("G", greenBits) + PxfPart("B", blueBits);
}

uint32_t cPixelFormatARGB::GetRowBytes(uint32_t width) const
{
    return PxfPackedRowBytes(width, GetBitsPerPixel());
}

bool cPixelFormatARGB::Less(const cIPixelFormat* other, bool ignoreID) const
{
    const cIPixelFormatARGB* const them = SameFamily(other);
    if (!them) {
        return BaseLess(other, ignoreID);
    }
    const int order = PxfCompareFields(
        {mBitsPerPixel, mAlphaBits, mRedBits, mGreenBits, mBlueBits, GetXBits()},
        {static_cast<int32_t>(them->GetBitsPerPixel()), them->GetAlphaBits(), them->GetRedBits(),
         them->GetGreenBits(), them->GetBlueBits(), them->GetXBits()});
    if (order != 0) {
        return order < 0;
    }
    return !ignoreID && mID < other->GetID();
}

uint32_t cPixelFormatARGB::PackColor(const cColorARGBPacked& color) const
{
    const uint32_t alpha = PxfScaleChannel(color.mAlpha, mAlphaBits);
    const uint32_t red = PxfScaleChannel(color.mRed, mRedBits);
    const uint32_t green = PxfScaleChannel(color.mGreen, mGreenBits);
    const uint32_t blue = PxfScaleChannel(color.mBlue, mBlueBits);
    const uint64_t pixel = uint64_t{alpha} << (mRedBits + mGreenBits + mBlueBits) |
                           uint64_t{red} << (mGreenBits + mBlueBits) | uint64_t{green} << mBlueBits | blue;
    return static_cast<uint32_t>(pixel);
}

cColorARGBPacked cPixelFormatARGB::UnpackColor(uint32_t pixel) const
{
    cColorARGBPacked color;
    color.mBlue = static_cast<uint8_t>(pixel & PxfMask(mBlueBits));
    color.mGreen = static_cast<uint8_t>((uint64_t{pixel} >> mBlueBits) & PxfMask(mGreenBits));
    color.mRed = static_cast<uint8_t>((uint64_t{pixel} >> (mBlueBits + mGreenBits)) & PxfMask(mRedBits));
    color.mAlpha =
        static_cast<uint8_t>((uint64_t{pixel} >> (mBlueBits + mGreenBits + mRedBits)) & PxfMask(mAlphaBits));
    return color;
}

cPixelFormatAlphaLuminance::cPixelFormatAlphaLuminance(uint32_t id, int32_t bitsPerPixel, int32_t alphaBits,
                                                       int32_t luminanceBits)
    : cPixelFormatBaseT(id), mBitsPerPixel(bitsPerPixel), mAlphaBits(alphaBits), mLuminanceBits(luminanceBits)
{
    mName = "BPP" + PxfDecimal(bitsPerPixel) + PxfPart("A", alphaBits) + "L" + PxfDecimal(luminanceBits);
}

uint32_t cPixelFormatAlphaLuminance::GetRowBytes(uint32_t width) const
{
    return PxfPackedRowBytes(width, GetBitsPerPixel());
}

bool cPixelFormatAlphaLuminance::Less(const cIPixelFormat* other, bool ignoreID) const
{
    const cIPixelFormatAlphaLuminance* const them = SameFamily(other);
    if (!them) {
        return BaseLess(other, ignoreID);
    }
    const int order = PxfCompareFields(
        {mBitsPerPixel, mAlphaBits, mLuminanceBits},
        {static_cast<int32_t>(them->GetBitsPerPixel()), them->GetAlphaBits(), them->GetLuminanceBits()});
    if (order != 0) {
        return order < 0;
    }
    return !ignoreID && mID < other->GetID();
}

cPixelFormatABGRFloat::cPixelFormatABGRFloat(uint32_t id, int32_t alphaBits, int32_t blueBits, int32_t greenBits,
                                             int32_t redBits)
    : cPixelFormatBaseT(id), mAlphaBits(alphaBits), mBlueBits(blueBits), mGreenBits(greenBits), mRedBits(redBits)
{
    mName = PxfPart("A", alphaBits) + PxfPart("B", blueBits) + PxfPart("G", greenBits) + PxfPart("R", redBits) + "F";
}

uint32_t cPixelFormatABGRFloat::GetRowBytes(uint32_t width) const
{
    return PxfPackedRowBytes(width, GetBitsPerPixel());
}

bool cPixelFormatABGRFloat::Less(const cIPixelFormat* other, bool ignoreID) const
{
    const cIPixelFormatABGRFloat* const them = SameFamily(other);
    if (!them) {
        return BaseLess(other, ignoreID);
    }
    const int order =
        PxfCompareFields({mAlphaBits, mBlueBits, mGreenBits, mRedBits},
                         {them->GetAlphaBits(), them->GetBlueBits(), them->GetGreenBits(), them->GetRedBits()});
    if (order != 0) {
        return order < 0;
    }
    return !ignoreID && mID < other->GetID();
}

cPixelFormatDXT::cPixelFormatDXT(uint32_t id, int32_t number)
    : cPixelFormatBaseT(id), mBitsPerPixel(1), mAlphaBits(0), mNumber(number)
{
    switch (number) {
    case 1:
        mBitsPerPixel = 4;
        mAlphaBits = 1;
        break;
    case 2:
    case 3:
        mBitsPerPixel = 8;
        mAlphaBits = 4;
        break;
    case 4:
    case 5:
        mBitsPerPixel = 8;
        mAlphaBits = 8;
        break;
    default:
        break;
    }
    mName = "DXT" + PxfDecimal(number);
}

bool cPixelFormatDXT::Less(const cIPixelFormat* other, bool ignoreID) const
{
    const cIPixelFormatDXT* const them = SameFamily(other);
    if (!them) {
        return BaseLess(other, ignoreID);
    }
    return static_cast<uint32_t>(mNumber) < static_cast<uint32_t>(them->GetDXTNumber());
}

cPixelFormatYUV::cPixelFormatYUV(uint32_t id, uint32_t fourCC)
    : cPixelFormatBaseT(id), mBitsPerPixel(1), mFourCC(fourCC)
{
    if (fourCC == PxfFourCC('Y', 'U', 'Y', '2') || fourCC == PxfFourCC('U', 'Y', 'V', 'Y')) {
        mBitsPerPixel = 16;
    }
    for (int shift = 0; shift < 32; shift += 8) {
        mName += static_cast<char>((fourCC >> shift) & 0xFF);
    }
}

uint32_t cPixelFormatYUV::GetRowBytes(uint32_t width) const
{
    return ((width + 1) & ~1u) * GetBitsPerPixel() / 8;
}

bool cPixelFormatYUV::Less(const cIPixelFormat* other, bool ignoreID) const
{
    const cIPixelFormatYUV* const them = SameFamily(other);
    if (!them) {
        return BaseLess(other, ignoreID);
    }
    return mFourCC < them->GetFourCC();
}

cPixelFormatDepthStencil::cPixelFormatDepthStencil(uint32_t id, int32_t bitsPerPixel, int32_t depthBits,
                                                   int32_t stencilBits, bool isFloat)
    : cPixelFormatBaseT(id),
      mBitsPerPixel(bitsPerPixel),
      mDepthBits(depthBits),
      mStencilBits(stencilBits),
      mIsFloat(isFloat ? 1 : 0)
{
    mName = "D" + PxfDecimal(depthBits);
    if (isFloat) {
        mName += "F";
    }
    mName += PxfPart("S", stencilBits) + PxfPart("X", bitsPerPixel - depthBits - stencilBits);
}

uint32_t cPixelFormatDepthStencil::GetRowBytes(uint32_t width) const
{
    return PxfPackedRowBytes(width, GetBitsPerPixel());
}

bool cPixelFormatDepthStencil::Less(const cIPixelFormat* other, bool ignoreID) const
{
    const cIPixelFormatDepthStencil* const them = SameFamily(other);
    if (!them) {
        return BaseLess(other, ignoreID);
    }
    const int order = PxfCompareFields({mIsFloat != 0 ? 1 : 0, mBitsPerPixel, mDepthBits, mStencilBits},
                                       {them->IsFloat() ? 1 : 0, static_cast<int32_t>(them->GetBitsPerPixel()),
                                        them->GetDepthBits(), them->GetStencilBits()});
    if (order != 0) {
        return order < 0;
    }
    return !ignoreID && mID < other->GetID();
}

// ---- The format objects -----------------------------------------------------------------

namespace {

const cPixelFormatUnknown kPxfUnknown;

const cPixelFormatARGB kPxfR8G8B8(20, 24, 0, 8, 8, 8);
const cPixelFormatARGB kPxfA8R8G8B8(21, 32, 8, 8, 8, 8);
const cPixelFormatARGB kPxfX8R8G8B8(22, 32, 0, 8, 8, 8);
const cPixelFormatARGB kPxfR5G6B5(23, 16, 0, 5, 6, 5);
const cPixelFormatARGB kPxfX1R5G5B5(24, 16, 0, 5, 5, 5);
const cPixelFormatARGB kPxfA1R5G5B5(25, 16, 1, 5, 5, 5);
const cPixelFormatARGB kPxfA4R4G4B4(26, 16, 4, 4, 4, 4);
const cPixelFormatARGB kPxfR3G3B2(27, 8, 0, 3, 3, 2);
const cPixelFormatARGB kPxfA8(28, 8, 8, 0, 0, 0);
const cPixelFormatARGB kPxfA8R3G3B2(29, 16, 8, 3, 3, 2);
const cPixelFormatARGB kPxfX4R4G4B4(30, 16, 0, 4, 4, 4);
const cPixelFormat kPxfA2B10G10R10(31);
const cPixelFormat kPxfA8B8G8R8(32);
const cPixelFormat kPxfX8B8G8R8(33);
const cPixelFormat kPxfG16R16(34);
const cPixelFormatARGB kPxfA2R10G10B10(35, 32, 2, 10, 10, 10);
const cPixelFormat kPxfA16B16G16R16(36);
const cPixelFormat kPxfA8P8(40);
const cPixelFormat kPxfP8(41);
const cPixelFormatAlphaLuminance kPxfL8(50, 8, 0, 8);
const cPixelFormatAlphaLuminance kPxfA8L8(51, 16, 8, 8);
const cPixelFormatAlphaLuminance kPxfA4L4(52, 8, 4, 4);
const cPixelFormat kPxfV8U8(60);
const cPixelFormat kPxfL6V5U5(61);
const cPixelFormat kPxfX8L8V8U8(62);
const cPixelFormat kPxfQ8W8V8U8(63);
const cPixelFormat kPxfV16U16(64);
const cPixelFormat kPxfA2W10V10U10(67);
const cPixelFormatYUV kPxfUYVY(PxfFourCC('U', 'Y', 'V', 'Y'), PxfFourCC('U', 'Y', 'V', 'Y'));
const cPixelFormat kPxfR8G8_B8G8(PxfFourCC('R', 'G', 'B', 'G'));
const cPixelFormatYUV kPxfYUY2(PxfFourCC('Y', 'U', 'Y', '2'), PxfFourCC('Y', 'U', 'Y', '2'));
const cPixelFormat kPxfG8R8_G8B8(PxfFourCC('G', 'R', 'G', 'B'));
const cPixelFormatDXT kPxfDXT1(PxfFourCC('D', 'X', 'T', '1'), 1);
const cPixelFormatDXT kPxfDXT2(PxfFourCC('D', 'X', 'T', '2'), 2);
const cPixelFormatDXT kPxfDXT3(PxfFourCC('D', 'X', 'T', '3'), 3);
const cPixelFormatDXT kPxfDXT4(PxfFourCC('D', 'X', 'T', '4'), 4);
const cPixelFormatDXT kPxfDXT5(PxfFourCC('D', 'X', 'T', '5'), 5);
const cPixelFormat kPxfD16Lockable(70);
const cPixelFormatDepthStencil kPxfD32(71, 32, 32, 0, false);
const cPixelFormatDepthStencil kPxfD15S1(73, 16, 15, 1, false);
const cPixelFormatDepthStencil kPxfD24S8(75, 32, 24, 8, false);
const cPixelFormatDepthStencil kPxfD24X8(77, 32, 24, 0, false);
const cPixelFormatDepthStencil kPxfD24X4S4(79, 32, 24, 4, false);
const cPixelFormatDepthStencil kPxfD16(80, 16, 16, 0, false);
const cPixelFormat kPxfD32FLockable(82);
const cPixelFormatDepthStencil kPxfD24FS8(83, 32, 24, 8, true);
const cPixelFormatAlphaLuminance kPxfL16(81, 16, 0, 16);
const cPixelFormat kPxfQ16W16V16U16(110);
const cPixelFormat kPxfMulti2ARGB8(PxfFourCC('M', 'E', 'T', '1'));
const cPixelFormatABGRFloat kPxfR16F(111, 0, 0, 0, 16);
const cPixelFormatABGRFloat kPxfG16R16F(112, 0, 0, 16, 16);
const cPixelFormatABGRFloat kPxfA16B16G16R16F(113, 16, 16, 16, 16);
const cPixelFormatABGRFloat kPxfR32F(114, 0, 0, 0, 32);
const cPixelFormatABGRFloat kPxfG32R32F(115, 0, 0, 32, 32);
const cPixelFormatABGRFloat kPxfA32B32G32R32F(116, 32, 32, 32, 32);
const cPixelFormat kPxfCxV8U8(117);

// In the order of the published format list.
const cIPixelFormat* const kPxfTable[kPixelFormatTableSize] = {
    &kPxfR8G8B8,      &kPxfA8R8G8B8,     &kPxfX8R8G8B8,       &kPxfR5G6B5,        &kPxfX1R5G5B5,
    &kPxfA1R5G5B5,    &kPxfA4R4G4B4,     &kPxfR3G3B2,         &kPxfA8,            &kPxfA8R3G3B2,
    &kPxfX4R4G4B4,    &kPxfA2B10G10R10,  &kPxfA8B8G8R8,       &kPxfX8B8G8R8,      &kPxfG16R16,
    &kPxfA2R10G10B10, &kPxfA16B16G16R16, &kPxfA8P8,           &kPxfP8,            &kPxfL8,
    &kPxfA8L8,        &kPxfA4L4,         &kPxfV8U8,           &kPxfL6V5U5,        &kPxfX8L8V8U8,
    &kPxfQ8W8V8U8,    &kPxfV16U16,       &kPxfA2W10V10U10,    &kPxfUYVY,          &kPxfR8G8_B8G8,
    &kPxfYUY2,        &kPxfG8R8_G8B8,    &kPxfDXT1,           &kPxfDXT2,          &kPxfDXT3,
    &kPxfDXT4,        &kPxfDXT5,         &kPxfD16Lockable,    &kPxfD32,           &kPxfD15S1,
    &kPxfD24S8,       &kPxfD24X8,        &kPxfD24X4S4,        &kPxfD16,           &kPxfD32FLockable,
    &kPxfD24FS8,      &kPxfL16,          &kPxfQ16W16V16U16,   &kPxfMulti2ARGB8,   &kPxfR16F,
    &kPxfG16R16F,     &kPxfA16B16G16R16F, &kPxfR32F,          &kPxfG32R32F,       &kPxfA32B32G32R32F,
    &kPxfCxV8U8,
};

} // namespace

// ---- The iterator -----------------------------------------------------------------------

cPixelFormatIterator::cPixelFormatIterator() : mSet(new tPixelFormatSetHolder)
{
    mSet->AddRef();
    mPosition = mSet->begin();
}

cPixelFormatIterator::cPixelFormatIterator(const cPixelFormatIterator& source, int)
    : mKindFilter(source.mKindFilter), mSet(source.mSet), mPosition(source.mPosition)
{
    mSet->AddRef();
}

cPixelFormatIterator::~cPixelFormatIterator()
{
    mSet->Release();
}

cPixelFormatIterator* cPixelFormatIterator::Clone() const
{
    return new cPixelFormatIterator(*this, 0);
}

bool cPixelFormatIterator::IsEqual(const cIYXIterator<const cIPixelFormat*, tPixelFormatElement>& other) const
{
    const cPixelFormatIterator* const them = dynamic_cast<const cPixelFormatIterator*>(&other);
    return them && them->mSet == mSet && them->mPosition == mPosition;
}

const cIPixelFormat* cPixelFormatIterator::Current() const
{
    return mPosition == mSet->end() ? nullptr : *mPosition;
}

void cPixelFormatIterator::Next()
{
    if (mPosition != mSet->end()) {
        ++mPosition;
    }
}

void cPixelFormatIterator::Prev()
{
    if (mPosition != mSet->begin()) {
        --mPosition;
    }
}

cIPixelFormatIterator* cPixelFormatIterator::SeekBegin()
{
    mPosition = mSet->begin();
    return this;
}

cIPixelFormatIterator* cPixelFormatIterator::SeekEnd()
{
    mPosition = mSet->end();
    return this;
}

void cPixelFormatIterator::SetKindFilter(uint32_t kindID)
{
    mKindFilter = kindID;
    if (kindID != 0) {
        for (auto at = mSet->begin(); at != mSet->end();) {
            at = (*at)->GetInterfaceID() != kindID ? mSet->erase(at) : std::next(at);
        }
    }
    mPosition = mSet->begin();
}

void cPixelFormatIterator::Add(const cIPixelFormat* format)
{
    if (!format || (mKindFilter != 0 && format->GetInterfaceID() != mKindFilter)) {
        return;
    }
    mSet->insert(format);
    mPosition = mSet->begin();
}

// ---- The manager ------------------------------------------------------------------------

cPixelFormatsManagerDX::cPixelFormatsManagerDX() : mByID(100)
{
    mSorted.reserve(kPixelFormatTableSize);
    for (const cIPixelFormat* const format : kPxfTable) {
        mSorted.push_back(format);
        mByID.emplace(format->GetID(), format);
    }
    std::sort(mSorted.begin(), mSorted.end(), cLessPxf());
}

tPixelFormatSequence cPixelFormatsManagerDX::GetPixelFormats(uint32_t kindID)
{
    cPixelFormatIterator* const begin = new cPixelFormatIterator;
    begin->SetKindFilter(kindID);
    for (const cIPixelFormat* const format : kPxfTable) {
        begin->Add(format);
    }
    cIPixelFormatIterator* const end = begin->Clone();
    end->SeekEnd();
    return tPixelFormatSequence(begin, end);
}

const cIPixelFormat* cPixelFormatsManagerDX::GetPixelFormat(uint32_t id)
{
    const auto found = mByID.find(id);
    return found != mByID.end() ? found->second : &kPxfUnknown;
}

const cIPixelFormat* cPixelFormatsManagerDX::GetUnknownPixelFormat()
{
    return &kPxfUnknown;
}

template <class Family>
const Family* cPixelFormatsManagerDX::FindLike(const cIPixelFormat& probe) const
{
    const auto range = std::equal_range(mSorted.begin(), mSorted.end(), &probe, cLessPxfIgnoreID());
    if (range.first == range.second) {
        return nullptr;
    }
    void* face = nullptr;
    if (!const_cast<cIPixelFormat*>(*range.first)->QueryInterface(JBInterfaceID(cJBInterfaceTag<Family>()), &face)) {
        return nullptr;
    }
    Family* const family = static_cast<Family*>(face);
    family->Release();
    return family;
}

const cIPixelFormatARGB* cPixelFormatsManagerDX::FindARGB(int32_t bitsPerPixel, int32_t alphaBits, int32_t redBits,
                                                          int32_t greenBits, int32_t blueBits)
{
    return FindLike<cIPixelFormatARGB>(cPixelFormatARGB(0, bitsPerPixel, alphaBits, redBits, greenBits, blueBits));
}

const cIPixelFormatAlphaLuminance* cPixelFormatsManagerDX::FindAlphaLuminance(int32_t bitsPerPixel, int32_t alphaBits,
                                                                              int32_t luminanceBits)
{
    return FindLike<cIPixelFormatAlphaLuminance>(cPixelFormatAlphaLuminance(0, bitsPerPixel, alphaBits, luminanceBits));
}

const cIPixelFormatABGRFloat* cPixelFormatsManagerDX::FindABGRFloat(int32_t alphaBits, int32_t blueBits,
                                                                    int32_t greenBits, int32_t redBits)
{
    return FindLike<cIPixelFormatABGRFloat>(cPixelFormatABGRFloat(0, alphaBits, blueBits, greenBits, redBits));
}

const cIPixelFormatYUV* cPixelFormatsManagerDX::FindYUV(const char fourCC[4])
{
    if (!fourCC) {
        return nullptr;
    }
    return FindLike<cIPixelFormatYUV>(cPixelFormatYUV(0, PxfFourCC(fourCC[0], fourCC[1], fourCC[2], fourCC[3])));
}

const cIPixelFormatDXT* cPixelFormatsManagerDX::FindDXT(int32_t number)
{
    return FindLike<cIPixelFormatDXT>(cPixelFormatDXT(0, number));
}

const cIPixelFormatDepthStencil* cPixelFormatsManagerDX::FindDepthStencil(int32_t bitsPerPixel, int32_t depthBits,
                                                                          int32_t stencilBits, bool isFloat)
{
    return FindLike<cIPixelFormatDepthStencil>(
        cPixelFormatDepthStencil(0, bitsPerPixel, depthBits, stencilBits, isFloat));
}

cPixelFormatsManagerDX* GetPixelFormatsManagerDX()
{
    static cPixelFormatsManagerDX manager;
    return &manager;
}

// ---- Class factories ----------------------------------------------------------------------

namespace {

cIYXUnknown* NewPixelFormatIterator()
{
    return static_cast<cIPixelFormatIterator*>(new cPixelFormatIterator());
}

} // namespace

bool BindGraphic4Classes()
{
    cDllCOMDirector* const director = GetDllCOMDirector();
    const bool canvas = director->BindCls(kCLSID_cCanvasW32, &cCanvasW32::Create);
    const bool monitor = director->BindCls(kCLSID_cDisplayMonitorW32, &cDisplayMonitorW32::Create);
    const bool system = director->BindCls(kCLSID_cGraphicSystemDX, &cGraphicSystemDX::Create);
    const bool iterator = director->BindCls(kCLSID_cPixelFormatIterator, NewPixelFormatIterator);
    const bool surfaces = director->BindCls(kCLSID_cImageSurfaceDX, &cImageSurfaceDX::Create) &&
                          director->BindCls(kCLSID_cDepthStencilSurfaceDX, &cDepthStencilSurfaceDX::Create) &&
                          director->BindCls(kCLSID_cRenderTargetSurfaceDX, &cRenderTargetDX::Create) &&
                          director->BindCls(kCLSID_cLockableRenderTargetDX, &cLockableRenderTargetDX::Create);
    const bool textures = director->BindCls(kCLSID_cTextureDX, &cTextureDX::Create) &&
                          director->BindCls(kCLSID_cCubeTextureDX, &cCubeTextureDX::Create);
    // The framework's graphic system and canvas belong to the 2D drawing
    // module's director, which starts both as services.
    cDraw2DDLLCOMDirector* const draw2D = GetDraw2DDLLCOMDirector();
    const bool frameworkServices = draw2D->BindCls(kCLSID_cYXGraphicSystem, &cYXGraphicSystem::Create) &&
                                   draw2D->BindCls(kCLSID_cYXCanvas, &cYXCanvas::Create);
    return canvas && monitor && system && iterator && surfaces && textures && frameworkServices;
}

} // namespace nYXGraphic4
