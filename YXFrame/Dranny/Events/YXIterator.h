#pragma once

// The framework's iterator interfaces and the range made of them.
//
// Iterators are reference-counted objects behind interfaces, so that a
// component can hand out a walk over its own containers without showing them.
// Each level of the chain adds moves: every iterator can be cloned, compared
// and read; a forward iterator steps on; a bidirectional one steps back; a
// random-access one jumps. An iterator never checks its own end: whoever holds
// it compares it with an end iterator of the same container.
//
// A sequence holds three iterators: a cursor that moves, and the begin and
// end it was made from.

#include "YXFrame/Dranny/Base/JBRefCount.h"

#include <cstdint>

// Says that an iterator hands out its elements by value.
template <class T>
struct cYXElementByValue {
    typedef T tElement;
    typedef T tResult;
};

template <class T, class ElementPolicy>
class cIYXIterator : public cIYXUnknown {
public:
    typedef T tElement;
    typedef typename ElementPolicy::tResult tResult;

    // A new iterator at the same position, with a count of 0.
    virtual cIYXIterator* Clone() const = 0;
    // Both stand at the same position. The other iterator must walk the same
    // container.
    virtual bool IsEqual(const cIYXIterator& other) const = 0;
    // The element at the position.
    virtual tResult Current() const = 0;

protected:
    ~cIYXIterator() = default;
};

template <class T, class ElementPolicy>
class cIYXForwardIterator : public cIYXIterator<T, ElementPolicy> {
public:
    cIYXForwardIterator* Clone() const override = 0;
    virtual void Next() = 0;

protected:
    ~cIYXForwardIterator() = default;
};

template <class T, class ElementPolicy>
class cIYXBidirectionalIterator : public cIYXForwardIterator<T, ElementPolicy> {
public:
    cIYXBidirectionalIterator* Clone() const override = 0;
    virtual void Prev() = 0;

protected:
    ~cIYXBidirectionalIterator() = default;
};

template <class T, class ElementPolicy>
class cIYXRandomAccessIterator : public cIYXBidirectionalIterator<T, ElementPolicy> {
public:
    typedef typename cIYXIterator<T, ElementPolicy>::tResult tResult;

    cIYXRandomAccessIterator* Clone() const override = 0;
    // Moves count elements on (back for a negative count).
    virtual void Advance(int32_t count) = 0;
    // The element count elements away from the position.
    virtual tResult GetAt(int32_t count) const = 0;

protected:
    ~cIYXRandomAccessIterator() = default;
};

// Names the iterator interface a sequence is made of.
template <class Iterator>
struct cIYXIteratorTraits {
    typedef Iterator tIterator;
    typedef typename Iterator::tResult tResult;
};

// A range of three counted iterator references: the cursor, the begin and
// the end. The cursor starts as a clone of the begin and is the only one that
// moves. A sequence is handed out by value; a copy has a cursor of its own.
template <class Traits>
class cYXSequence {
public:
    typedef typename Traits::tIterator tIterator;
    typedef typename Traits::tResult tResult;

    // Each of the three gains one reference.
    cYXSequence(tIterator* begin, tIterator* end) : mCursor(begin->Clone()), mBegin(begin), mEnd(end)
    {
        mCursor->AddRef();
        mBegin->AddRef();
        mEnd->AddRef();
    }

    cYXSequence(cYXSequence&& other) noexcept : mCursor(other.mCursor), mBegin(other.mBegin), mEnd(other.mEnd)
    {
        other.mCursor = nullptr;
        other.mBegin = nullptr;
        other.mEnd = nullptr;
    }

    // A copy walks on its own: the cursor is cloned at its position, the
    // begin and the end are shared, each gaining a reference.
    cYXSequence(const cYXSequence& other) : mCursor(other.mCursor->Clone()), mBegin(other.mBegin), mEnd(other.mEnd)
    {
        mCursor->AddRef();
        mBegin->AddRef();
        mEnd->AddRef();
    }

    cYXSequence& operator=(const cYXSequence&) = delete;
    cYXSequence& operator=(cYXSequence&&) = delete;

    // Releases the end, the begin and the cursor, in that order.
    ~cYXSequence()
    {
        Drop(mEnd);
        Drop(mBegin);
        Drop(mCursor);
    }

    bool AtEnd() const { return mCursor->IsEqual(*mEnd); }
    tResult Current() const { return mCursor->Current(); }

    cYXSequence& Next()
    {
        mCursor->Next();
        return *this;
    }

private:
    static void Drop(tIterator*& iterator)
    {
        if (iterator) {
            iterator->Release();
            iterator = nullptr;
        }
    }

    tIterator* mCursor;
    tIterator* mBegin;
    tIterator* mEnd;
};

// The iterator over nothing, handed out (as begin and end) when there is no
// container to walk: it is always equal to any other iterator, stands still
// whatever it is told, and reads as the shared all-zero element.
//
// Plain count starting at 0; answers kIID_cIYXUnknown only.
template <class T, class ElementPolicy>
class cJBNullRandomAccessIterator final
    : public cJBUnknownT<cJBCountPlain, cJBFace<cIYXRandomAccessIterator<T, ElementPolicy>, kIID_cIYXUnknown>> {
public:
    typedef typename cIYXIterator<T, ElementPolicy>::tResult tResult;

    cJBNullRandomAccessIterator() = default;
    cJBNullRandomAccessIterator(const cJBNullRandomAccessIterator&) = delete;
    cJBNullRandomAccessIterator& operator=(const cJBNullRandomAccessIterator&) = delete;

    cJBNullRandomAccessIterator* Clone() const override { return new cJBNullRandomAccessIterator; }
    bool IsEqual(const cIYXIterator<T, ElementPolicy>&) const override { return true; }
    tResult Current() const override { return Zero(); }
    void Next() override {}
    void Prev() override {}
    void Advance(int32_t) override {}
    tResult GetAt(int32_t) const override { return Current(); }

private:
    ~cJBNullRandomAccessIterator() override = default;

    static const T& Zero()
    {
        static const T zero{};
        return zero;
    }
};
