#pragma once

// A sparse two-dimensional map from integer coordinates to values within
// fixed bounds, and a counted holder that lets such a plain object be shared
// through the root interface.

#include "YXFrame/Dranny/Base/JBUnknownT.h"

#include <cstdint>
#include <map>

template <class T>
struct MatrixCell {
    T value;
};

template <class T>
using MatrixRow = std::map<int32_t, MatrixCell<T>>;

// Rows by y, each an ordered map of cells by x. Only coordinates that were
// set have a cell. A new matrix takes every coordinate but the most negative
// 32-bit value.
template <class T>
class cJBSparseMatrix {
public:
    static constexpr int32_t kLowestCoordinate = -2147483647;
    static constexpr int32_t kHighestCoordinate = 2147483647;

    // Stores the value at (x, y): false, changing nothing, outside the
    // bounds. Over an existing cell the old value is first copied to
    // *oldValue when that is given.
    bool Set(int32_t x, int32_t y, const T& value, T* oldValue)
    {
        if (y < mMinY || y > mMaxY || x < mMinX || x > mMaxX)
            return false;
        MatrixRow<T>& row = mRows[y];
        const auto cell = row.find(x);
        if (cell == row.end()) {
            row.emplace(x, MatrixCell<T>{value});
            ++mCellCount;
            return true;
        }
        if (oldValue)
            *oldValue = cell->second.value;
        cell->second.value = value;
        return true;
    }

    uint32_t GetCellCount() const { return mCellCount; }

private:
    std::map<int32_t, MatrixRow<T>> mRows;
    uint32_t mCellCount = 0;
    int32_t mMinY = kLowestCoordinate;
    int32_t mMaxY = kHighestCoordinate;
    int32_t mMinX = kLowestCoordinate;
    int32_t mMaxX = kHighestCoordinate;
};

// Holds a plain object behind the root interface, with the shared counting
// rule. An owning holder deletes the object with itself; a holder that does
// not own it leaves it alive.
template <class T>
class cJBUnknownAutoPtr final : public cJBUnknownT<cJBCountPlain, cIYXUnknown> {
public:
    cJBUnknownAutoPtr(T* held, bool owner) : mHeld(held), mOwner(owner) {}
    cJBUnknownAutoPtr(const cJBUnknownAutoPtr&) = delete;
    cJBUnknownAutoPtr& operator=(const cJBUnknownAutoPtr&) = delete;

    T* Get() const { return mHeld; }

private:
    ~cJBUnknownAutoPtr() override
    {
        // The pointer is cleared before the object goes, so nothing reached
        // from its destructor finds it still held.
        T* const held = mHeld;
        mHeld = nullptr;
        if (mOwner && held)
            delete held;
    }

    T* mHeld;
    bool mOwner;
};
