#pragma once

// Reference counting for everything that crosses a module boundary: the
// counting bases, the atomic helpers, the smart pointer that holds interface
// pointers, and the reference-counted list of interface pointers. The root
// interface, the counting rule and the template every counted class is built
// on are in JBUnknownT.h.

#include "YXFrame/Dranny/Base/JBUnknownT.h"

#include <cstdint>
#include <list>

constexpr uint32_t kIID_cIYXUnknownList = 302;

// ---- Atomic helpers ------------------------------------------------------------

// Adds delta to the word atomically and returns the word's new value.
uint32_t JBAtomicAdd(uint32_t* word, int32_t delta);

// Stores value in the slot atomically and returns the pointer it held before.
void* JBAtomicExchange(void** slot, void* value);

// ---- The four counting bases -------------------------------------------------------

// Plain count without the interface, for records that are counted but not
// queried. Not thread-safe; the shared rule.
class cJBRefCount {
public:
    virtual ~cJBRefCount();
    virtual uint32_t Release();
    virtual uint32_t AddRef();
    // Drops one reference without ever destroying the object.
    virtual uint32_t RemoveRef();
    virtual uint32_t RefCount() const;

private:
    cJBCountPlain mRefCount;
};

// Thread-safe count without the interface. Only the step from 1 to 0
// destroys; releasing at 0 wraps the count and destroys nothing.
class cJBRefCountMT {
public:
    virtual ~cJBRefCountMT();
    virtual uint32_t AddRef();
    virtual uint32_t Release();

private:
    cJBCountMTToZero mRefCount;
};

// The root interface with a plain count: answers kIID_cIYXUnknown only.
class cJBUnknown : public cJBUnknownT<cJBCountPlain, cIYXUnknown> {
public:
    ~cJBUnknown() override;
    virtual uint32_t RemoveRef();
    virtual uint32_t RefCount() const;
};

// The root interface with a thread-safe count: answers kIID_cIYXUnknown
// only.
class cJBUnknownMT : public cJBUnknownT<cJBCountMT, cIYXUnknown> {
public:
    ~cJBUnknownMT() override;
    virtual uint32_t RemoveRef();
    virtual uint32_t RefCount() const;
};

// ---- The smart pointer ------------------------------------------------------------

// Holds exactly one reference to its object while not null. Works for any
// type with AddRef and Release: interfaces and plain counted records alike.
template <class T>
class cJBAutoRefCount {
public:
    cJBAutoRefCount() = default;

    cJBAutoRefCount(T* pointer) : mPointer(pointer)
    {
        if (mPointer) {
            mPointer->AddRef();
        }
    }

    cJBAutoRefCount(const cJBAutoRefCount& other) : cJBAutoRefCount(other.mPointer) {}

    ~cJBAutoRefCount()
    {
        if (mPointer) {
            mPointer->Release();
        }
    }

    cJBAutoRefCount& operator=(T* pointer)
    {
        if (pointer == mPointer) {
            return *this;
        }
        // The new reference is added before the old one goes: the new object
        // may be reachable only through the old one.
        if (pointer) {
            pointer->AddRef();
        }
        T* const previous = mPointer;
        mPointer = pointer;
        if (previous) {
            previous->Release();
        }
        return *this;
    }

    cJBAutoRefCount& operator=(const cJBAutoRefCount& other) { return *this = other.mPointer; }

    operator T*() const { return mPointer; }
    T* operator->() const { return mPointer; }

private:
    T* mPointer = nullptr;
};

// ---- Lists of interface pointers -----------------------------------------------------

// The visitor that a list's Enumerate calls once per element.
class cIYXUnknownEnumerator : public cIYXUnknown {
public:
    // Called with each element (which may be null) and the two context words
    // given to Enumerate. The list does not look at the answer.
    virtual bool Visit(cIYXUnknown* element, uint32_t context1, uint32_t context2) = 0;

protected:
    ~cIYXUnknownEnumerator() = default;
};

// An ordered list of interface pointers. Elements are reached by index and
// asked for an interface id; a null element is stored and counted like any
// other and answers no interface.
class cIYXUnknownList : public cIYXUnknown {
public:
    virtual uint32_t Count() = 0;
    virtual bool GetAt(uint32_t index, uint32_t iid, void** out) = 0;
    virtual bool Enumerate(cIYXUnknownEnumerator* visitor, uint32_t context1, uint32_t context2) = 0;
    virtual bool AddFront(cIYXUnknown* element) = 0;
    virtual bool AddListFront(cIYXUnknownList* other) = 0;
    virtual bool Add(cIYXUnknown* element) = 0;
    virtual bool AddList(cIYXUnknownList* other) = 0;
    virtual bool GetFirst(uint32_t iid, void** out) = 0;
    virtual bool GetLast(uint32_t iid, void** out) = 0;
    virtual bool PopFront(uint32_t iid, void** out) = 0;
    virtual bool PopBack(uint32_t iid, void** out) = 0;
    virtual bool Clear() = 0;
    virtual bool Assign(cIYXUnknownList* other) = 0;
    virtual bool Clone(cIYXUnknownList** out) = 0;

protected:
    ~cIYXUnknownList() = default;
};

JB_INTERFACE_ID(cIYXUnknownList);

// The base library's list: holds one reference to each element. Not
// thread-safe; created with new and owned through its reference count.
// Answers kIID_cIYXUnknown and kIID_cIYXUnknownList.
class cJBUnknownList : public cJBUnknownT<cJBCountPlain, cIYXUnknownList> {
public:
    cJBUnknownList() = default;
    cJBUnknownList(const cJBUnknownList&) = delete;
    cJBUnknownList& operator=(const cJBUnknownList&) = delete;

    uint32_t Count() override;
    // False when index >= Count; otherwise the element's answer to iid.
    bool GetAt(uint32_t index, uint32_t iid, void** out) override;
    // Visits every element, first to last; always true for a visitor.
    bool Enumerate(cIYXUnknownEnumerator* visitor, uint32_t context1, uint32_t context2) override;
    bool AddFront(cIYXUnknown* element) override;
    // Puts the other list's elements, in their order, before the first one.
    bool AddListFront(cIYXUnknownList* other) override;
    bool Add(cIYXUnknown* element) override;
    // Appends the other list's elements in their order.
    bool AddList(cIYXUnknownList* other) override;
    bool GetFirst(uint32_t iid, void** out) override;
    bool GetLast(uint32_t iid, void** out) override;
    // Removes the first element only when it answers iid.
    bool PopFront(uint32_t iid, void** out) override;
    // Removes the last element only when it answers iid.
    bool PopBack(uint32_t iid, void** out) override;
    bool Clear() override;
    // Clear, then AddListFront(other): assigning a list to itself empties it.
    bool Assign(cIYXUnknownList* other) override;
    // A new list holding one reference for the caller, with this list's
    // elements.
    bool Clone(cIYXUnknownList** out) override;

    ~cJBUnknownList() override;

private:
    typedef std::list<cJBAutoRefCount<cIYXUnknown>> tItems;

    // Reads the other list through its interface only, so any implementation
    // of cIYXUnknownList can be copied from.
    static void CopyItems(cIYXUnknownList* other, tItems& into);

    tItems mItems;
};
