#pragma once

// The pixel-format objects, their order, the manager that looks them up and
// the iterator that walks them.
//
// Every format object is a static made at program start and never changes;
// AddRef and Release count nothing. The manager is a process-wide singleton.

#include "YXFrame/Dranny/Base/JBRefCountedT.h"
#include "YXFrame/Graphic/YXGraphic4/YXPixelFormat.h"

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace nYXGraphic4 {

// a before b under the formats' own order, IDs deciding between formats of
// the same layout.
struct cLessPxf {
    bool operator()(const cIPixelFormat* a, const cIPixelFormat* b) const { return a->Less(b, false); }
};

// The same order with formats of the same layout equal.
struct cLessPxfIgnoreID {
    bool operator()(const cIPixelFormat* a, const cIPixelFormat* b) const { return a->Less(b, true); }
};

// Holds the ID and the name every format has, and answers the parts of the
// interface every family shares. Interface is the family interface, KindID
// its id; ExtraIIDs are the further ids the family answers.
template <class Interface, uint32_t KindID, uint32_t... ExtraIIDs>
class cPixelFormatBaseT
    : public cJBUnknownT<cJBCountStatic,
                         cJBFace<Interface, kIID_cIYXUnknown, kIID_cIPixelFormat, KindID, ExtraIIDs...>> {
public:
    uint32_t GetID() const override { return mID; }
    const char* GetName() const override { return mName.c_str(); }
    uint32_t GetInterfaceID() const override { return KindID; }
    uint32_t GetBitsPerPixel() const override { return 1; }
    uint32_t GetBlockHeight() const override { return 1; }
    uint32_t GetBlockWidth() const override { return 1; }
    uint32_t GetRowBytes(uint32_t width) const override { return width; }

    // Kinds first (by unsigned id), then IDs unless ignoreID.
    bool Less(const cIPixelFormat* other, bool ignoreID) const override { return BaseLess(other, ignoreID); }

protected:
    explicit cPixelFormatBaseT(uint32_t id) : mID(id) {}

    bool BaseLess(const cIPixelFormat* other, bool ignoreID) const
    {
        const uint32_t mine = GetInterfaceID();
        const uint32_t theirs = other->GetInterfaceID();
        if (mine != theirs) {
            return mine < theirs;
        }
        return !ignoreID && mID < other->GetID();
    }

    // The other format as this family, or null when it is of another.
    const Interface* SameFamily(const cIPixelFormat* other) const
    {
        void* face = nullptr;
        if (!const_cast<cIPixelFormat*>(other)->QueryInterface(KindID, &face)) {
            return nullptr;
        }
        Interface* const family = static_cast<Interface*>(face);
        family->Release();
        return family;
    }

    uint32_t mID;
    std::string mName;
};

// A format the layer knows by code only.
class cPixelFormat final : public cPixelFormatBaseT<cIPixelFormat, kIID_cIPixelFormat> {
public:
    explicit cPixelFormat(uint32_t id);
};

class cPixelFormatUnknown final : public cPixelFormatBaseT<cIPixelFormatUnknown, kIID_cIPixelFormatUnknown> {
public:
    cPixelFormatUnknown();
    uint32_t GetBitsPerPixel() const override { return 0; }
    uint32_t GetBlockHeight() const override { return 0; }
    uint32_t GetBlockWidth() const override { return 0; }
    uint32_t GetRowBytes(uint32_t) const override { return 0; }
    bool Less(const cIPixelFormat* other, bool ignoreID) const override;
};

class cPixelFormatARGB final
    : public cPixelFormatBaseT<cIPixelFormatARGB, kIID_cIPixelFormatARGB, kIID_cIPixelFormatRGBColorSpace> {
public:
    cPixelFormatARGB(uint32_t id, int32_t bitsPerPixel, int32_t alphaBits, int32_t redBits, int32_t greenBits,
                     int32_t blueBits);
    uint32_t GetBitsPerPixel() const override { return static_cast<uint32_t>(mBitsPerPixel); }
    uint32_t GetRowBytes(uint32_t width) const override;
    bool Less(const cIPixelFormat* other, bool ignoreID) const override;
    int32_t GetAlphaBits() const override { return mAlphaBits; }
    int32_t GetRedBits() const override { return mRedBits; }
    int32_t GetGreenBits() const override { return mGreenBits; }
    int32_t GetBlueBits() const override { return mBlueBits; }
    int32_t GetXBits() const override { return mBitsPerPixel - mAlphaBits - mRedBits - mGreenBits - mBlueBits; }
    uint32_t PackColor(const cColorARGBPacked& color) const override;
    cColorARGBPacked UnpackColor(uint32_t pixel) const override;

private:
    int32_t mBitsPerPixel;
    int32_t mAlphaBits;
    int32_t mRedBits;
    int32_t mGreenBits;
    int32_t mBlueBits;
};

class cPixelFormatAlphaLuminance final
    : public cPixelFormatBaseT<cIPixelFormatAlphaLuminance, kIID_cIPixelFormatAlphaLuminance,
                               kIID_cIPixelFormatRGBColorSpace> {
public:
    cPixelFormatAlphaLuminance(uint32_t id, int32_t bitsPerPixel, int32_t alphaBits, int32_t luminanceBits);
    uint32_t GetBitsPerPixel() const override { return static_cast<uint32_t>(mBitsPerPixel); }
    uint32_t GetRowBytes(uint32_t width) const override;
    bool Less(const cIPixelFormat* other, bool ignoreID) const override;
    int32_t GetAlphaBits() const override { return mAlphaBits; }
    int32_t GetRedBits() const override { return mLuminanceBits; }
    int32_t GetGreenBits() const override { return mLuminanceBits; }
    int32_t GetBlueBits() const override { return mLuminanceBits; }
    int32_t GetLuminanceBits() const override { return mLuminanceBits; }

private:
    int32_t mBitsPerPixel;
    int32_t mAlphaBits;
    int32_t mLuminanceBits;
};

class cPixelFormatABGRFloat final
    : public cPixelFormatBaseT<cIPixelFormatABGRFloat, kIID_cIPixelFormatABGRFloat, kIID_cIPixelFormatRGBColorSpace> {
public:
    cPixelFormatABGRFloat(uint32_t id, int32_t alphaBits, int32_t blueBits, int32_t greenBits, int32_t redBits);
    uint32_t GetBitsPerPixel() const override
    {
        return static_cast<uint32_t>(mAlphaBits + mBlueBits + mGreenBits + mRedBits);
    }
    uint32_t GetRowBytes(uint32_t width) const override;
    bool Less(const cIPixelFormat* other, bool ignoreID) const override;
    int32_t GetAlphaBits() const override { return mAlphaBits; }
    int32_t GetRedBits() const override { return mRedBits; }
    int32_t GetGreenBits() const override { return mGreenBits; }
    int32_t GetBlueBits() const override { return mBlueBits; }
    int32_t GetChannelBits() const override { return mAlphaBits | mBlueBits | mGreenBits | mRedBits; }

private:
    int32_t mAlphaBits;
    int32_t mBlueBits;
    int32_t mGreenBits;
    int32_t mRedBits;
};

class cPixelFormatDXT final
    : public cPixelFormatBaseT<cIPixelFormatDXT, kIID_cIPixelFormatDXT, kIID_cIPixelFormatRGBColorSpace> {
public:
    cPixelFormatDXT(uint32_t id, int32_t number);
    uint32_t GetBitsPerPixel() const override { return static_cast<uint32_t>(mBitsPerPixel); }
    uint32_t GetBlockHeight() const override { return 4; }
    uint32_t GetBlockWidth() const override { return 4; }
    uint32_t GetRowBytes(uint32_t width) const override { return (width + 3) / 4 * GetBlockBytes(); }
    bool Less(const cIPixelFormat* other, bool ignoreID) const override;
    int32_t GetAlphaBits() const override { return mAlphaBits; }
    int32_t GetRedBits() const override { return 8; }
    int32_t GetGreenBits() const override { return 8; }
    int32_t GetBlueBits() const override { return 8; }
    int32_t GetDXTNumber() const override { return mNumber; }
    uint32_t GetBlockBytes() const override { return 2 * static_cast<uint32_t>(mBitsPerPixel); }

private:
    int32_t mBitsPerPixel;
    int32_t mAlphaBits;
    int32_t mNumber;
};

class cPixelFormatYUV final : public cPixelFormatBaseT<cIPixelFormatYUV, kIID_cIPixelFormatYUV> {
public:
    cPixelFormatYUV(uint32_t id, uint32_t fourCC);
    uint32_t GetBitsPerPixel() const override { return static_cast<uint32_t>(mBitsPerPixel); }
    uint32_t GetBlockWidth() const override { return 2; }
    uint32_t GetRowBytes(uint32_t width) const override;
    bool Less(const cIPixelFormat* other, bool ignoreID) const override;
    uint32_t GetFourCC() const override { return mFourCC; }

private:
    int32_t mBitsPerPixel;
    uint32_t mFourCC;
};

class cPixelFormatDepthStencil final
    : public cPixelFormatBaseT<cIPixelFormatDepthStencil, kIID_cIPixelFormatDepthStencil> {
public:
    cPixelFormatDepthStencil(uint32_t id, int32_t bitsPerPixel, int32_t depthBits, int32_t stencilBits,
                             bool isFloat);
    uint32_t GetBitsPerPixel() const override { return static_cast<uint32_t>(mBitsPerPixel); }
    uint32_t GetRowBytes(uint32_t width) const override;
    bool Less(const cIPixelFormat* other, bool ignoreID) const override;
    int32_t GetDepthBits() const override { return mDepthBits; }
    bool IsFloat() const override { return mIsFloat != 0; }
    int32_t GetStencilBits() const override { return mStencilBits; }

private:
    int32_t mBitsPerPixel;
    int32_t mDepthBits;
    int32_t mStencilBits;
    uint8_t mIsFloat;
};

// The ordered set of formats that an iterator and its clones share.
typedef cJBRefCountedT<std::set<const cIPixelFormat*, cLessPxf>> tPixelFormatSetHolder;

class cPixelFormatIterator final : public cJBUnknownT<cJBCountPlain, cIPixelFormatIterator> {
public:
    // Empty, no filter, count 0.
    cPixelFormatIterator();
    cPixelFormatIterator(const cPixelFormatIterator&) = delete;
    cPixelFormatIterator& operator=(const cPixelFormatIterator&) = delete;

    cPixelFormatIterator* Clone() const override;
    bool IsEqual(const cIYXIterator<const cIPixelFormat*, tPixelFormatElement>& other) const override;
    const cIPixelFormat* Current() const override;
    void Next() override;
    void Prev() override;
    cIPixelFormatIterator* SeekBegin() override;
    cIPixelFormatIterator* SeekEnd() override;
    void SetKindFilter(uint32_t kindID) override;
    void Add(const cIPixelFormat* format) override;
    uint32_t GetKindFilter() const override { return mKindFilter; }

private:
    typedef std::set<const cIPixelFormat*, cLessPxf>::iterator tPosition;

    // A clone: shares the set, the filter and the position.
    explicit cPixelFormatIterator(const cPixelFormatIterator& source, int);
    ~cPixelFormatIterator() override;

    uint32_t mKindFilter = 0;
    tPixelFormatSetHolder* mSet;
    tPosition mPosition;
};

class cPixelFormatsManagerDX final : public cJBUnknownT<cJBCountStatic, cIPixelFormatsManager> {
public:
    cPixelFormatsManagerDX();

    tPixelFormatSequence GetPixelFormats(uint32_t kindID) override;
    const cIPixelFormat* GetPixelFormat(uint32_t id) override;
    const cIPixelFormat* GetUnknownPixelFormat() override;
    const cIPixelFormatARGB* FindARGB(int32_t bitsPerPixel, int32_t alphaBits, int32_t redBits, int32_t greenBits,
                                      int32_t blueBits) override;
    const cIPixelFormatAlphaLuminance* FindAlphaLuminance(int32_t bitsPerPixel, int32_t alphaBits,
                                                          int32_t luminanceBits) override;
    const cIPixelFormatABGRFloat* FindABGRFloat(int32_t alphaBits, int32_t blueBits, int32_t greenBits,
                                                int32_t redBits) override;
    const cIPixelFormatYUV* FindYUV(const char fourCC[4]) override;
    const cIPixelFormatDXT* FindDXT(int32_t number) override;
    const cIPixelFormatDepthStencil* FindDepthStencil(int32_t bitsPerPixel, int32_t depthBits, int32_t stencilBits,
                                                      bool isFloat) override;

private:
    // The first table format laid out as the probe, as the family, or null.
    template <class Family>
    const Family* FindLike(const cIPixelFormat& probe) const;

    std::unordered_map<uint32_t, const cIPixelFormat*> mByID;
    std::vector<const cIPixelFormat*> mSorted;
};

// The process-wide manager, built on first use.
cPixelFormatsManagerDX* GetPixelFormatsManagerDX();

// The number of formats in the manager's table (the unknown format is not
// among them).
constexpr uint32_t kPixelFormatTableSize = 56;

// Binds the graphics layer's class factories in its module director's table.
bool BindGraphic4Classes();

} // namespace nYXGraphic4
