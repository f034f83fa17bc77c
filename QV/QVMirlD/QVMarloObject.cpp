#include "QV/QVMirlD/QVMarloObject.h"

#include <algorithm>

cMarloObject::cMarloObject() = default;
cMarloObject::~cMarloObject() = default;

template <class tCall>
void cMarloObject::Broadcast(tCall call)
{
    // By index, holding each aggregate while it is called: an aggregate may
    // detach itself, and a primitive's broadcast allocates nothing.
    for (size_t index = 0; index < mAggregates.size(); ++index) {
        const cJBAutoRefCount<cIMarloObjectAggregate> aggregate = mAggregates[index].aggregate;
        call(*aggregate);
    }
}

void cMarloObject::Reset()
{
    // Released after the list is empty, so that a release that reaches back
    // into this object finds no half-removed record.
    std::vector<sObjectPartRecord> dropped;
    dropped.swap(mAggregates);
    dropped.clear();
    cQVTreeMirl::Reset();
}

bool cMarloObject::AddAggregate(int32_t id, cIMarloObjectAggregate* aggregate)
{
    if (!aggregate) {
        return false;
    }
    const bool used = std::any_of(mAggregates.begin(), mAggregates.end(),
                                  [id](const sObjectPartRecord& record) { return record.id == id; });
    if (used) {
        return false;
    }
    mAggregates.push_back(sObjectPartRecord{id, aggregate});
    return true;
}

bool cMarloObject::QueryAggregate(int32_t id, uint32_t iid, void** out)
{
    for (const sObjectPartRecord& record : mAggregates) {
        if (record.id == id) {
            return record.aggregate->QueryInterface(iid, out);
        }
    }
    return false;
}

bool cMarloObject::QueryAnyAggregate(uint32_t iid, void** out)
{
    for (size_t index = 0; index < mAggregates.size(); ++index) {
        const cJBAutoRefCount<cIMarloObjectAggregate> aggregate = mAggregates[index].aggregate;
        if (aggregate->QueryInterface(iid, out)) {
            return true;
        }
    }
    return false;
}

bool cMarloObject::RemoveAggregateById(int32_t id)
{
    const auto found = std::find_if(mAggregates.begin(), mAggregates.end(),
                                    [id](const sObjectPartRecord& record) { return record.id == id; });
    if (found == mAggregates.end()) {
        return false;
    }
    const cJBAutoRefCount<cIMarloObjectAggregate> removed = found->aggregate;
    mAggregates.erase(found);
    return true;
}

bool cMarloObject::RemoveAggregate(cIMarloObjectAggregate* aggregate)
{
    const auto found =
        std::find_if(mAggregates.begin(), mAggregates.end(),
                     [aggregate](const sObjectPartRecord& record) { return record.aggregate == aggregate; });
    if (found == mAggregates.end()) {
        return false;
    }
    const cJBAutoRefCount<cIMarloObjectAggregate> removed = found->aggregate;
    mAggregates.erase(found);
    return true;
}

bool cMarloObject::ForEachAggregate(cIMarloObjectAggregateVisitor& visitor, void* a, void* b)
{
    Broadcast([&](cIMarloObjectAggregate& aggregate) {
        visitor.Visit(&aggregate, a, b);
    });
    return true;
}

bool cMarloObject::GetAggregates(tMarloAggregateList& out)
{
    out.reserve(out.size() + mAggregates.size());
    for (const sObjectPartRecord& record : mAggregates) {
        out.push_back(record.aggregate);
    }
    return true;
}

void cMarloObject::TickAggregates(int32_t tickCount)
{
    Broadcast([&](cIMarloObjectAggregate& aggregate) {
        aggregate.Tick(tickCount);
    });
}

void cMarloObject::NotifyRestarted()
{
    Broadcast([&](cIMarloObjectAggregate& aggregate) {
        aggregate.OnRestarted();
    });
}

void cMarloObject::NotifyResetDone()
{
    Broadcast([&](cIMarloObjectAggregate& aggregate) {
        aggregate.OnResetDone();
    });
}

bool cMarloObject::OfferPrimitive(cQVTreeStackElem* frame, cIQVBehaviorNode* node, int32_t& result)
{
    bool handled = false;
    Broadcast([&](cIMarloObjectAggregate& aggregate) {
        // Every aggregate is asked, also after one has taken the node.
        handled = aggregate.HandlePrimitive(frame, node, result) || handled;
    });
    return handled;
}

void cMarloObject::AfterPrimitive(cQVTreeStackElem* frame, cIQVBehaviorNode* node)
{
    Broadcast([&](cIMarloObjectAggregate& aggregate) {
        aggregate.AfterPrimitive(frame, node);
    });
}

void cMarloObject::NotifyError()
{
    Broadcast([&](cIMarloObjectAggregate& aggregate) {
        aggregate.OnError();
    });
}

void cMarloObject::NotifyInitialized()
{
    Broadcast([&](cIMarloObjectAggregate& aggregate) {
        aggregate.OnInitialized();
    });
}

void cMarloObject::DetachAggregates()
{
    Broadcast([&](cIMarloObjectAggregate& aggregate) {
        aggregate.Detach();
    });
}

bool cMarloObject::OfferReset(bool flag)
{
    bool taken = false;
    Broadcast([&](cIMarloObjectAggregate& aggregate) {
        taken = aggregate.OfferReset(flag) || taken;
    });
    return taken;
}

void cMarloObject::NotifyCreated()
{
    Broadcast([&](cIMarloObjectAggregate& aggregate) {
        aggregate.OnCreated();
    });
}

bool cMarloObject::NotifyObjectRemoved(cIYXUnknown* object)
{
    bool any = false;
    Broadcast([&](cIMarloObjectAggregate& aggregate) {
        any = aggregate.OnObjectRemoved(object) || any;
    });
    return any;
}

void cMarloObject::NotifyLoaded(int32_t saveVersion)
{
    Broadcast([&](cIMarloObjectAggregate& aggregate) {
        aggregate.OnLoaded(saveVersion);
    });
}

void cMarloObject::NotifyListed()
{
    Broadcast([&](cIMarloObjectAggregate& aggregate) {
        aggregate.OnListed();
    });
}

void cMarloObject::LoadAggregates(cIYXUnknown* source)
{
    Broadcast([&](cIMarloObjectAggregate& aggregate) {
        aggregate.Load(source);
    });
}

void cMarloObject::SaveAggregates(cIYXUnknown* target)
{
    Broadcast([&](cIMarloObjectAggregate& aggregate) {
        aggregate.Save(target);
    });
}
