#pragma once

// The property manager: the framework's process-wide table of named settings.
// It is a text-key property set that runs as a system service and tells
// registered message targets when a property they watch is stored.
//
// Every notice is a standard message of the type the target registered
// with; its first data word points at the key text (an ibasic_string) and
// its second at the property's stored holder (a cIYXAny, null when the
// property does not exist). Both pointers are valid only while the target's
// DoMessage runs. Delivery is synchronous, inside the store, on the storing
// thread; the manager takes no lock.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/YXSystemService.h"
#include "YXFrame/Dranny/Messaging/YXMessage.h"
#include "YXFrame/Dranny/PropertySets/YXPropertySet.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>

constexpr uint32_t kServiceID_cYXPropertyManager = 0x0ac1887e;
constexpr int32_t kServicePriority_cYXPropertyManager = 0;

template <class K>
class cIYXPropertyManagerT : public cIYXUnknown {
public:
    typedef typename K::tKeyArg tKeyArg;

    // The manager's own property-set interface; no reference is added.
    virtual cIYXPropertySetT<K>* AsPropertySet() = 0;
    // Registers the target for the key, once whatever the message type: a
    // target already registered for the key (or a null one) answers false
    // and changes nothing. A property that exists is sent at once to the new
    // target alone; otherwise a given default value is stored and every
    // target of the key is told.
    virtual bool AddNotification(cIYXMessageTarget2* target, uint32_t messageType, tKeyArg key,
                                 cIYXAny* defaultValue) = 0;
    // False when nobody is registered for the key; true otherwise, also when
    // this target was not among them. The message type is not compared.
    virtual bool RemoveNotification(cIYXMessageTarget2* target, uint32_t messageType, tKeyArg key) = 0;
    // True when at least one registration was removed.
    virtual bool RemoveAllNotifications(cIYXMessageTarget2* target) = 0;

protected:
    ~cIYXPropertyManagerT() = default;
};

// Each key flavour's manager interface has its own id.
template <class K>
constexpr uint32_t JBInterfaceID(cJBInterfaceTag<cIYXPropertyManagerT<K>>)
{
    return K::kIID_PropertyManager;
}

typedef cIYXPropertyManagerT<cKeyStringTraitsT> cIYXPropertyManagerString;

// One registration for a property: the target, held by a reference, and the
// message type it is told with.
struct cYXPropertyNotification {
    cJBAutoRefCount<cIYXMessageTarget2> mTarget;
    uint32_t mType;
};

// Orders registrations by the identity of their targets alone, so a target
// is registered at most once per key. Lookups by a bare target pointer take
// no reference.
struct cLessMessageTarget2 {
    typedef void is_transparent;

    static cIYXMessageTarget2* Of(const cYXPropertyNotification& registration) { return registration.mTarget; }
    static cIYXMessageTarget2* Of(cIYXMessageTarget2* target) { return target; }

    template <class A, class B>
    bool operator()(const A& a, const B& b) const
    {
        return std::less<cIYXMessageTarget2*>()(Of(a), Of(b));
    }
};

// Answers the manager interface, then the property set's ids (the object
// itself), then the system service's. Every base counts with the service's
// count.
template <class K, class Set>
class cYXPropertyManagerT
    : public cJBUnknownT<cJBCountOf<cJBSystemService>, cIYXPropertyManagerT<K>,
                         cJBFace<Set, kIID_cIYXUnknown, K::kIID_PropertySet>> {
public:
    typedef typename K::tKey tKey;
    typedef typename K::tKeyArg tKeyArg;

    cYXPropertyManagerT();
    ~cYXPropertyManagerT() override;

    // Stores and, when the store succeeded, tells the key's targets.
    bool SetProperty(tKeyArg key, const cIYXAny& value) override;
    // Stores without telling anybody.
    bool SetPropertySilent(tKeyArg key, const cIYXAny& value) override;

    cIYXPropertySetT<K>* AsPropertySet() override;
    bool AddNotification(cIYXMessageTarget2* target, uint32_t messageType, tKeyArg key,
                         cIYXAny* defaultValue) override;
    bool RemoveNotification(cIYXMessageTarget2* target, uint32_t messageType, tKeyArg key) override;
    bool RemoveAllNotifications(cIYXMessageTarget2* target) override;

    bool Init() override;
    // Lets go of every target and removes every property.
    bool Shutdown() override;

    // Tells every target registered for the key, in the order of their
    // identities. Works on a copy of the registrations: targets may register,
    // unregister or store properties from inside their DoMessage.
    void NotifyAllTargets(tKeyArg key);

private:
    typedef cYXPropertyNotification cRegistration;
    typedef std::set<cRegistration, cLessMessageTarget2> tRegistrations;
    typedef std::map<tKey, tRegistrations, typename K::cKeyLess> tTable;

    // Sends one property-changed message to one target.
    void Notify(const tKey& key, cIYXMessageTarget2* target, uint32_t messageType);

    tTable mNotifications;
};

typedef cYXPropertyManagerT<cKeyStringTraitsT, cYXPropertySetString> cYXPropertyManager;

extern template class cYXPropertyManagerT<cKeyStringTraitsT, cYXPropertySetString>;
