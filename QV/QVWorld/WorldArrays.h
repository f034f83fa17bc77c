#pragma once

// The serialisable grid stores of the world: c3DArray (x, y, level) and
// c2DArray (x, y), each a flat vector of elements with its sizes, and the
// byte encodings of the element types they hold.
//
// Record of a c3DArray: u32 class id 0x2A51171B, u32 version 1, the string
// "c3DArray", i32 sizeX, sizeY, sizeLevels, then the elements with y running
// fastest, then x, then level: element (x, y, level) is number
// y + sizeY * (x + sizeX * level). A c2DArray (class id 0x6B943B43, name
// "c2DArray") has i32 sizeX, sizeY and x running fastest: element (x, y) is
// number x + sizeX * y. Every element type shares the class id.
//
// Reading never sizes anything from the record's counts: elements are added
// as they arrive, so a record that claims more than it holds fails after the
// bytes it has, and a failed read leaves the store as it was.

#include "QV/QVWorld/WorldCoordinates.h"
#include "YXFrame/Dranny/Base/JBStream.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace nQVWorld {

constexpr uint32_t kClassID_c3DArray = 0x2A51171B;
constexpr uint32_t kClassID_c2DArray = 0x6B943B43;
constexpr uint32_t kWorldArrayVersion = 1;

// ---- Element encodings ---------------------------------------------------------------------

inline bool WriteWorldElement(cIYXOStream& stream, uint8_t value)
{
    return stream.SetUint8(value);
}

inline bool ReadWorldElement(cIYXIStream& stream, uint8_t& value)
{
    return stream.GetUint8(value);
}

inline bool WriteWorldElement(cIYXOStream& stream, float value)
{
    return stream.SetFloat32(value);
}

inline bool ReadWorldElement(cIYXIStream& stream, float& value)
{
    return stream.GetFloat32(value);
}

inline bool WriteWorldElement(cIYXOStream& stream, int32_t value)
{
    return stream.SetSint32(value);
}

inline bool ReadWorldElement(cIYXIStream& stream, int32_t& value)
{
    return stream.GetSint32(value);
}

// An id list: u32 count, then each id as i32.
inline bool WriteWorldElement(cIYXOStream& stream, const std::vector<int32_t>& ids)
{
    bool written = stream.SetUint32(static_cast<uint32_t>(ids.size()));
    for (const int32_t id : ids) {
        written = stream.SetSint32(id) && written;
    }
    return written;
}

inline bool ReadWorldElement(cIYXIStream& stream, std::vector<int32_t>& ids)
{
    uint32_t count = 0;
    if (!stream.GetUint32(count)) {
        return false;
    }
    std::vector<int32_t> read;
    for (uint32_t index = 0; index < count; ++index) {
        int32_t id = 0;
        if (!stream.GetSint32(id)) {
            return false;
        }
        read.push_back(id);
    }
    ids.swap(read);
    return !stream.HasError();
}

inline bool WriteWorldElement(cIYXOStream& stream, const cAwningTile& awning)
{
    const bool first = stream.SetSint32(awning.first);
    return stream.SetSint32(awning.second) && first;
}

inline bool ReadWorldElement(cIYXIStream& stream, cAwningTile& awning)
{
    return stream.GetSint32(awning.first) && stream.GetSint32(awning.second);
}

// ---- Shared parts of both stores -----------------------------------------------------------

// The counted, serialisable face of a store: answers kIID_cIYXUnknown only.
typedef cJBUnknownT<cJBCountPlain, cJBFace<cIYXSerializable, kIID_cIYXUnknown>> tWorldSerializableBase;

// Writes the class id, the version and the name; true when nothing failed.
bool WriteWorldRecordHeader(cIYXOStream& stream, uint32_t classId, uint32_t version, const char* name);
// Reads them: false on a foreign class id, another version than the one
// given or a stream error. The name is read and ignored.
bool ReadWorldRecordHeader(cIYXIStream& stream, uint32_t classId, uint32_t version);
// Reads sizes that describe an element count: false when one is negative
// or their product does not fit a signed 32-bit number.
bool ReadWorldArraySizes(cIYXIStream& stream, int32_t* sizes, int count, int64_t& elementCount);

// Reads count elements, growing the vector only by elements that arrived.
template <class T>
bool ReadWorldElements(cIYXIStream& stream, int64_t count, std::vector<T>& elements)
{
    for (int64_t index = 0; index < count; ++index) {
        T element{};
        if (!ReadWorldElement(stream, element) || stream.HasError()) {
            return false;
        }
        elements.push_back(std::move(element));
    }
    return !stream.HasError();
}

// ---- c3DArray --------------------------------------------------------------------------------

template <class T>
class c3DArray : public tWorldSerializableBase {
public:
    // An empty store whose added elements get the default.
    explicit c3DArray(const T& defaultElement = T()) : mDefault(defaultElement) {}

    int32_t SizeX() const { return mSizeX; }
    int32_t SizeY() const { return mSizeY; }
    int32_t SizeLevels() const { return mSizeLevels; }
    const std::vector<T>& Elements() const { return mElements; }
    const T& Default() const { return mDefault; }

    // The element at (x, y, level), each coordinate clamped into its
    // dimension. A store with an empty dimension holds nothing: it answers
    // the default element.
    const T& Get(int32_t x, int32_t y, int32_t level) const
    {
        const size_t index = IndexOf(x, y, level);
        return index == kNoElement ? mDefault : mElements[index];
    }
    // The element to change, clamped as Get; null for a store with an empty
    // dimension, where a write does nothing.
    T* At(int32_t x, int32_t y, int32_t level)
    {
        const size_t index = IndexOf(x, y, level);
        return index == kNoElement ? nullptr : &mElements[index];
    }
    void Set(int32_t x, int32_t y, int32_t level, const T& value)
    {
        if (T* const element = At(x, y, level)) {
            *element = value;
        }
    }
    void Fill(const T& value) { std::fill(mElements.begin(), mElements.end(), value); }

    // New sizes; the elements keep their flat positions (a changed width
    // therefore moves tiles) and added ones get the default.
    void Resize(int32_t sizeX, int32_t sizeY, int32_t sizeLevels)
    {
        mSizeX = std::max(sizeX, 0);
        mSizeY = std::max(sizeY, 0);
        mSizeLevels = std::max(sizeLevels, 0);
        mElements.resize(ElementCount(), mDefault);
    }

    // Adds count levels at the top or the bottom (a negative count removes
    // them). New levels hold the default; at the bottom the existing levels
    // move up first, and removed bottom levels let the rest move down.
    void AddLevels(int32_t count, bool atTop)
    {
        const int32_t newLevels = std::max(mSizeLevels + count, 0);
        const size_t levelSize = static_cast<size_t>(mSizeX) * static_cast<size_t>(mSizeY);
        if (!atTop && count > 0) {
            mElements.insert(mElements.begin(), levelSize * static_cast<size_t>(count), mDefault);
        } else if (!atTop && count < 0) {
            const size_t removed = std::min(mElements.size(), levelSize * static_cast<size_t>(-count));
            mElements.erase(mElements.begin(), mElements.begin() + static_cast<std::ptrdiff_t>(removed));
        }
        mSizeLevels = newLevels;
        mElements.resize(ElementCount(), mDefault);
    }

    bool Write(cIYXOStream& stream) override
    {
        bool written = WriteWorldRecordHeader(stream, kClassID_c3DArray, kWorldArrayVersion, "c3DArray");
        written = stream.SetSint32(mSizeX) && written;
        written = stream.SetSint32(mSizeY) && written;
        written = stream.SetSint32(mSizeLevels) && written;
        for (const T& element : mElements) {
            written = WriteWorldElement(stream, element) && written;
        }
        return written && !stream.HasError();
    }

    bool Read(cIYXIStream& stream) override
    {
        if (!ReadWorldRecordHeader(stream, kClassID_c3DArray, kWorldArrayVersion)) {
            return false;
        }
        int32_t sizes[3] = {0, 0, 0};
        int64_t count = 0;
        if (!ReadWorldArraySizes(stream, sizes, 3, count)) {
            return false;
        }
        std::vector<T> elements;
        if (!ReadWorldElements(stream, count, elements)) {
            return false;
        }
        mSizeX = sizes[0];
        mSizeY = sizes[1];
        mSizeLevels = sizes[2];
        mElements.swap(elements);
        return true;
    }

    uint32_t GetClassID() override { return kClassID_c3DArray; }

private:
    static constexpr size_t kNoElement = std::numeric_limits<size_t>::max();

    size_t ElementCount() const
    {
        return static_cast<size_t>(mSizeX) * static_cast<size_t>(mSizeY) * static_cast<size_t>(mSizeLevels);
    }

    size_t IndexOf(int32_t x, int32_t y, int32_t level) const
    {
        if (mSizeX <= 0 || mSizeY <= 0 || mSizeLevels <= 0) {
            return kNoElement;
        }
        const size_t cx = static_cast<size_t>(std::clamp(x, 0, mSizeX - 1));
        const size_t cy = static_cast<size_t>(std::clamp(y, 0, mSizeY - 1));
        const size_t cl = static_cast<size_t>(std::clamp(level, 0, mSizeLevels - 1));
        return cy + static_cast<size_t>(mSizeY) * (cx + static_cast<size_t>(mSizeX) * cl);
    }

    int32_t mSizeX = 0;
    int32_t mSizeY = 0;
    int32_t mSizeLevels = 0;
    std::vector<T> mElements;
    T mDefault;
};

// ---- c2DArray --------------------------------------------------------------------------------

// The two-dimensional store. Its element access does not clamp: callers keep
// x within 0 ... sizeX - 1 and y within 0 ... sizeY - 1.
template <class T>
class c2DArray : public tWorldSerializableBase {
public:
    c2DArray() = default;

    int32_t SizeX() const { return mSizeX; }
    int32_t SizeY() const { return mSizeY; }
    const std::vector<T>& Elements() const { return mElements; }

    const T& Get(int32_t x, int32_t y) const { return mElements[IndexOf(x, y)]; }
    void Set(int32_t x, int32_t y, const T& value) { mElements[IndexOf(x, y)] = value; }
    void Fill(const T& value) { std::fill(mElements.begin(), mElements.end(), value); }

    // New sizes; elements keep their flat positions, added ones get fill.
    void Resize(int32_t sizeX, int32_t sizeY, const T& fill = T())
    {
        mSizeX = std::max(sizeX, 0);
        mSizeY = std::max(sizeY, 0);
        mElements.resize(static_cast<size_t>(mSizeX) * static_cast<size_t>(mSizeY), fill);
    }

    bool Write(cIYXOStream& stream) override
    {
        bool written = WriteWorldRecordHeader(stream, kClassID_c2DArray, kWorldArrayVersion, "c2DArray");
        written = stream.SetSint32(mSizeX) && written;
        written = stream.SetSint32(mSizeY) && written;
        for (const T& element : mElements) {
            written = WriteWorldElement(stream, element) && written;
        }
        return written && !stream.HasError();
    }

    bool Read(cIYXIStream& stream) override
    {
        if (!ReadWorldRecordHeader(stream, kClassID_c2DArray, kWorldArrayVersion)) {
            return false;
        }
        int32_t sizes[2] = {0, 0};
        int64_t count = 0;
        if (!ReadWorldArraySizes(stream, sizes, 2, count)) {
            return false;
        }
        std::vector<T> elements;
        if (!ReadWorldElements(stream, count, elements)) {
            return false;
        }
        mSizeX = sizes[0];
        mSizeY = sizes[1];
        mElements.swap(elements);
        return true;
    }

    uint32_t GetClassID() override { return kClassID_c2DArray; }

private:
    size_t IndexOf(int32_t x, int32_t y) const
    {
        return static_cast<size_t>(x) + static_cast<size_t>(mSizeX) * static_cast<size_t>(y);
    }

    int32_t mSizeX = 0;
    int32_t mSizeY = 0;
    std::vector<T> mElements;
};

} // namespace nQVWorld
