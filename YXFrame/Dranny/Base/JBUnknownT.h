#pragma once

// Reference counting and interface look-up, written once for every counted
// class: the root interface, the counting policies, and cJBUnknownT, which
// supplies QueryInterface, AddRef and Release over the list of interfaces a
// class implements.
//
// The shared counting rule: a new object starts with a count of 0 (creation
// adds no reference, the first holder does), and an object is destroyed when
// Release finds a count of 1 or less. A copy of a counted object is a new
// object: it starts at 0, and assigning one object to another never touches
// the target's count.

#include <atomic>
#include <cstdint>

// ---- The root interface ----------------------------------------------------------

// Interface ids are 32-bit numbers; each interface's id sits beside its
// declaration as kIID_<interface name>.
constexpr uint32_t kIID_cIYXUnknown = 1;

class cIYXUnknown {
public:
    // On success stores the asked interface in *out, adds one reference and
    // answers true; on failure answers false and leaves *out as it was.
    virtual bool QueryInterface(uint32_t iid, void** out) = 0;
    // Adds one reference; returns the new count.
    virtual uint32_t AddRef() = 0;
    // Gives one reference back; returns the new count, 0 once the object has
    // destroyed itself.
    virtual uint32_t Release() = 0;

protected:
    // Objects are destroyed by their own Release, never through an interface.
    ~cIYXUnknown() = default;
};

// ---- Interface ids ---------------------------------------------------------------

// The look-up of an interface's id is a function of the interface's tag,
// found by argument-dependent lookup, so it can be declared beside the
// interface in whatever namespace that lives in, and a derived interface
// never silently answers with its base's id: an interface without its own
// declaration does not compile into a face list.
template <class Interface>
struct cJBInterfaceTag {};

// Binds an interface to its kIID_<interface> constant. Written once beside
// the interface, in its namespace: JB_INTERFACE_ID(cIYXFile);
#define JB_INTERFACE_ID(Interface)                                 \
    constexpr uint32_t JBInterfaceID(cJBInterfaceTag<Interface>) \
    {                                                              \
        return kIID_##Interface;                                   \
    }

JB_INTERFACE_ID(cIYXUnknown);

// An entry of a face list that answers exactly the ids given, in place of
// the interface's own id: for a face that also answers a base interface's id
// or a class id, for a face that answers kIID_cIYXUnknown when it is not the
// first or refuses it when it is, or for an interface that is implemented but
// never asked for.
template <class Interface, uint32_t... Ids>
struct cJBFace;

// ---- Counting policies -----------------------------------------------------------
//
// A policy holds the count. Add answers the new count. Drop gives one
// reference back: true means the object must go (Release then answers 0),
// otherwise `left` is what Release answers; a policy whose objects are never
// destroyed says so in kDestroys. Copying a policy makes a fresh count and
// assigning one leaves the target's as it was.

// The shared rule, not thread-safe. The count is a Word, which wraps at its
// own width: 32 bits unless a record keeps a narrower count.
template <class Word>
class cJBCountPlainT {
public:
    static constexpr bool kDestroys = true;

    cJBCountPlainT() = default;
    cJBCountPlainT(const cJBCountPlainT&) {}
    cJBCountPlainT& operator=(const cJBCountPlainT&) { return *this; }

    uint32_t Add() { return ++mCount; }

    bool Drop(uint32_t& left)
    {
        if (mCount <= 1) {
            return true;
        }
        left = --mCount;
        return false;
    }

    // Drops one reference without ever destroying: stops at 0.
    uint32_t Remove()
    {
        if (mCount != 0) {
            --mCount;
        }
        return mCount;
    }

    uint32_t Get() const { return mCount; }

private:
    Word mCount = 0;
};

typedef cJBCountPlainT<uint32_t> cJBCountPlain;

// The shared rule, thread-safe.
class cJBCountMT {
public:
    static constexpr bool kDestroys = true;

    cJBCountMT() = default;
    cJBCountMT(const cJBCountMT&) {}
    cJBCountMT& operator=(const cJBCountMT&) { return *this; }

    uint32_t Add() { return mCount.fetch_add(1) + 1; }

    // The count is tested and decremented in one compare-and-swap, so of two
    // threads dropping the last two references exactly one sees the count
    // that destroys.
    bool Drop(uint32_t& left)
    {
        uint32_t current = mCount.load();
        while (current > 1) {
            if (mCount.compare_exchange_weak(current, current - 1)) {
                left = current - 1;
                return false;
            }
        }
        return true;
    }

    uint32_t Remove()
    {
        uint32_t current = mCount.load();
        while (current != 0) {
            if (mCount.compare_exchange_weak(current, current - 1)) {
                return current - 1;
            }
        }
        return 0;
    }

    uint32_t Get() const { return mCount.load(); }

private:
    std::atomic<uint32_t> mCount{0};
};

// Thread-safe, and only the step from 1 to 0 destroys: releasing at 0 wraps
// the count to 0xFFFFFFFF and destroys nothing. The older rule, kept by the
// plain thread-safe count, the persistent resources and the segments, which
// callers reach through interfaces that promise it.
class cJBCountMTToZero {
public:
    static constexpr bool kDestroys = true;

    cJBCountMTToZero() = default;
    cJBCountMTToZero(const cJBCountMTToZero&) {}
    cJBCountMTToZero& operator=(const cJBCountMTToZero&) { return *this; }

    uint32_t Add() { return mCount.fetch_add(1) + 1; }

    bool Drop(uint32_t& left)
    {
        left = mCount.fetch_sub(1) - 1;
        return left == 0;
    }

    uint32_t Get() const { return mCount.load(); }

private:
    std::atomic<uint32_t> mCount{0};
};

// An object that lives as long as the process (a static or a member of one):
// no count at all, AddRef and Release both answer 1.
class cJBCountStatic {
public:
    static constexpr bool kDestroys = false;

    uint32_t Add() { return 1; }

    bool Drop(uint32_t& left)
    {
        left = 1;
        return false;
    }

    uint32_t Get() const { return 1; }
};

// An object that lives as long as its owner, which hands out references to
// it: the count is kept and answered, stops at 0 and never destroys.
// Thread-safe.
class cJBCountKept {
public:
    static constexpr bool kDestroys = false;

    cJBCountKept() = default;
    cJBCountKept(const cJBCountKept&) {}
    cJBCountKept& operator=(const cJBCountKept&) { return *this; }

    uint32_t Add() { return mCount.Add(); }

    bool Drop(uint32_t& left)
    {
        left = mCount.Remove();
        return false;
    }

    uint32_t Remove() { return mCount.Remove(); }
    uint32_t Get() const { return mCount.Get(); }

private:
    cJBCountMT mCount;
};

// In place of a policy: the class derives from Base, a class already built on
// cJBUnknownT, and keeps Base's count and Base's answers; the face list adds
// interfaces, which are asked before Base's. A face may be a counted class
// itself, whose own count is then never used.
template <class Base>
struct cJBCountOf;

// ---- The face list -----------------------------------------------------------------

namespace nJBUnknownDetail {

// One entry of a face list: the interface the class derives from and the ids
// it answers.
template <class Entry>
struct tFace {
    typedef Entry tInterface;

    // A bare interface first in the list answers kIID_cIYXUnknown too.
    static constexpr bool kBare = true;

    static bool Answers(uint32_t iid) { return iid == JBInterfaceID(cJBInterfaceTag<Entry>()); }
};

template <class Interface, uint32_t... Ids>
struct tFace<cJBFace<Interface, Ids...>> {
    typedef Interface tInterface;

    static constexpr bool kBare = false;

    static bool Answers(uint32_t iid) { return (false || ... || (iid == Ids)); }
};

template <class First, class... Rest>
struct tFirst {
    typedef First tType;
};

// The first face of the list that answers iid, as that interface; null when
// none does.
template <class... Entries, class Object>
void* FindFace(Object* object, uint32_t iid)
{
    void* found = nullptr;
    (void)(... || (tFace<Entries>::Answers(iid) &&
                   (found = static_cast<typename tFace<Entries>::tInterface*>(object)) != nullptr));
    return found;
}

} // namespace nJBUnknownDetail

// ---- cJBUnknownT -------------------------------------------------------------------

// The base of a counted class: derives from each interface of the face list
// and answers QueryInterface, AddRef and Release for all of them, with the
// count kept by Policy.
//
// QueryInterface answers each face's ids with that face, the first face in
// the list that answers winning: an entry written as a bare interface
// answers that interface's own id, and kIID_cIYXUnknown as well when it is
// the first entry; a cJBFace entry answers exactly the ids it lists. A
// successful answer adds one reference. A class that answers more overrides
// the hooks below, never the three calls.
template <class Policy, class... Faces>
class cJBUnknownT : public nJBUnknownDetail::tFace<Faces>::tInterface... {
    static_assert(sizeof...(Faces) > 0, "a counted class implements at least one interface");

public:
    bool QueryInterface(uint32_t iid, void** out) override
    {
        if (!out) {
            return false;
        }
        if (void* const face = FindInterface(iid)) {
            *out = face;
            AddRef();
            return true;
        }
        return QueryOtherInterface(iid, out);
    }

    uint32_t AddRef() override { return mRefCount.Add(); }

    uint32_t Release() override
    {
        uint32_t left = 0;
        if (!mRefCount.Drop(left)) {
            return left;
        }
        if constexpr (Policy::kDestroys) {
            FinalRelease();
        }
        return 0;
    }

protected:
    cJBUnknownT() = default;
    cJBUnknownT(const cJBUnknownT&) = default;
    cJBUnknownT& operator=(const cJBUnknownT&) = default;
    virtual ~cJBUnknownT() = default;

    // The face of this object that answers iid, or null; QueryInterface adds
    // the reference. An override answers its extra ids (or refuses one) and
    // passes the rest to its base's FindInterface.
    virtual void* FindInterface(uint32_t iid)
    {
        typedef nJBUnknownDetail::tFace<typename nJBUnknownDetail::tFirst<Faces...>::tType> tFirstFace;
        if (void* const face = nJBUnknownDetail::FindFace<Faces...>(this, iid)) {
            return face;
        }
        if (tFirstFace::kBare && iid == kIID_cIYXUnknown) {
            return static_cast<typename tFirstFace::tInterface*>(this);
        }
        return nullptr;
    }

    // Asked for the ids no face of this object answers: an answer that is
    // another object (a member, an outer object) or that carries no
    // reference. The override stores the answer with whatever reference it
    // needs.
    virtual bool QueryOtherInterface(uint32_t, void**) { return false; }

    // Runs once, when Release finds that the object goes; deletes it. An
    // override tears down first and ends with its base's FinalRelease.
    virtual void FinalRelease() { delete this; }

    // A face that declares RefCount or RemoveRef itself (the component
    // director does) takes these as its implementation, and the class
    // forwards to them by name; clang would flag that as hiding or as an
    // override without the keyword, which here is what is meant.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Woverloaded-virtual"
#pragma clang diagnostic ignored "-Winconsistent-missing-override"
#endif
    uint32_t RefCount() const { return mRefCount.Get(); }
    uint32_t RemoveRef() { return mRefCount.Remove(); }
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

private:
    Policy mRefCount;
};

// The faces come first among the bases, as the interfaces of a class come
// before its counting base: a class made this way then starts with its first
// face, so that when it is itself a face of another class (a counted class
// whose own count is left unused) the address it answers with is that
// interface's.
template <class Base, class... Faces>
class cJBUnknownT<cJBCountOf<Base>, Faces...> : public nJBUnknownDetail::tFace<Faces>::tInterface..., public Base {
public:
    using Base::Base;

    // The interfaces added here each bring a root of their own: these are
    // the one answer for all of them.
    bool QueryInterface(uint32_t iid, void** out) override { return Base::QueryInterface(iid, out); }
    uint32_t AddRef() override { return Base::AddRef(); }
    uint32_t Release() override { return Base::Release(); }

protected:
    void* FindInterface(uint32_t iid) override
    {
        if (void* const face = nJBUnknownDetail::FindFace<Faces...>(this, iid)) {
            return face;
        }
        return Base::FindInterface(iid);
    }
};
