#include "YXFrame/Dranny/PropertySets/YXPropertyManager.h"

#include <vector>

template <class K, class Set>
cYXPropertyManagerT<K, Set>::cYXPropertyManagerT()
    : cYXPropertyManagerT::cJBUnknownT(kServiceID_cYXPropertyManager, kServicePriority_cYXPropertyManager)
{
}

template <class K, class Set>
cYXPropertyManagerT<K, Set>::~cYXPropertyManagerT() = default;

template <class K, class Set>
bool cYXPropertyManagerT<K, Set>::SetProperty(tKeyArg key, const cIYXAny& value)
{
    if (!Set::SetProperty(key, value)) {
        return false;
    }
    NotifyAllTargets(key);
    return true;
}

template <class K, class Set>
bool cYXPropertyManagerT<K, Set>::SetPropertySilent(tKeyArg key, const cIYXAny& value)
{
    return Set::SetProperty(key, value);
}

template <class K, class Set>
cIYXPropertySetT<K>* cYXPropertyManagerT<K, Set>::AsPropertySet()
{
    return static_cast<cIYXPropertySetT<K>*>(this);
}

template <class K, class Set>
void cYXPropertyManagerT<K, Set>::Notify(const tKey& key, cIYXMessageTarget2* target, uint32_t messageType)
{
    const cJBAutoRefCount<cJBMessage2Standard> message(new cJBMessage2Standard());
    // The key travels as a copy of its own: a target that unregisters while
    // the message is out must not pull the text from under later targets.
    tKey keyText(key);
    message->SetType(messageType);
    message->SetVoid1(&keyText);
    message->SetVoid2(this->GetPropertyValue(key));
    target->DoMessage(message);
}

template <class K, class Set>
void cYXPropertyManagerT<K, Set>::NotifyAllTargets(tKeyArg key)
{
    const auto found = mNotifications.find(key);
    if (found == mNotifications.end()) {
        return;
    }
    const tKey keyText(found->first);
    const std::vector<cRegistration> registrations(found->second.begin(), found->second.end());
    const cJBAutoRefCount<cJBMessage2Standard> message(new cJBMessage2Standard());
    message->SetVoid1(const_cast<tKey*>(&keyText));
    for (const cRegistration& registration : registrations) {
        // Looked up for every target: an earlier one may have changed the
        // property, and the old holder may be gone.
        message->SetVoid2(this->GetPropertyValue(keyText));
        message->SetType(registration.mType);
        registration.mTarget->DoMessage(message);
    }
}

template <class K, class Set>
bool cYXPropertyManagerT<K, Set>::AddNotification(cIYXMessageTarget2* target, uint32_t messageType, tKeyArg key,
                                                  cIYXAny* defaultValue)
{
    if (!target) {
        return false;
    }
    auto entry = mNotifications.find(key);
    if (entry == mNotifications.end()) {
        entry = mNotifications.emplace(tKey(key), tRegistrations()).first;
    }
    if (!entry->second.insert(cRegistration{target, messageType}).second) {
        return false;
    }
    if (this->HasProperty(key)) {
        // Held for the call: the target may unregister from inside it. The
        // message names the key as the table holds it, as every later change
        // notice does, whatever spelling this caller used.
        const cJBAutoRefCount<cIYXMessageTarget2> held(target);
        Notify(entry->first, target, messageType);
    } else if (defaultValue) {
        Set::SetProperty(key, *defaultValue);
        NotifyAllTargets(key);
    }
    return true;
}

template <class K, class Set>
bool cYXPropertyManagerT<K, Set>::RemoveNotification(cIYXMessageTarget2* target, uint32_t, tKeyArg key)
{
    const auto found = mNotifications.find(key);
    if (found == mNotifications.end()) {
        return false;
    }
    // The registration's reference is given back only after the table is
    // consistent again: releasing a target may run code that calls back.
    std::vector<cJBAutoRefCount<cIYXMessageTarget2>> released;
    tRegistrations& registrations = found->second;
    const auto registration = registrations.find(target);
    if (registration != registrations.end()) {
        released.push_back(registration->mTarget);
        registrations.erase(registration);
    }
    if (registrations.empty()) {
        mNotifications.erase(found);
    }
    return true;
}

template <class K, class Set>
bool cYXPropertyManagerT<K, Set>::RemoveAllNotifications(cIYXMessageTarget2* target)
{
    std::vector<cJBAutoRefCount<cIYXMessageTarget2>> released;
    for (auto entry = mNotifications.begin(); entry != mNotifications.end();) {
        const auto registration = entry->second.find(target);
        if (registration != entry->second.end()) {
            released.push_back(registration->mTarget);
            entry->second.erase(registration);
        }
        entry = entry->second.empty() ? mNotifications.erase(entry) : std::next(entry);
    }
    return !released.empty();
}

template <class K, class Set>
bool cYXPropertyManagerT<K, Set>::Init()
{
    return true;
}

template <class K, class Set>
bool cYXPropertyManagerT<K, Set>::Shutdown()
{
    // Swapped out first, so targets released by the clearing meet an empty
    // table if they call back.
    tTable released;
    released.swap(mNotifications);
    released.clear();
    this->RemoveAllProperties();
    return true;
}

template class cYXPropertyManagerT<cKeyStringTraitsT, cYXPropertySetString>;
