#pragma once

// The behaviour-language object: a behaviour thread plus an ordered list of
// aggregates, components attached under 32-bit ids (the routing aggregate
// and the scene-graph object in the game). Every primitive is offered to the
// aggregates before the object executes it, and the object's lifecycle
// events reach each of them in order of attachment, every one called even
// when an earlier one answered true.

#include "QV/QVMirlD/QVTreeMirl.h"

#include <cstdint>
#include <vector>

constexpr uint32_t kIID_cIMarloObject = 0x9b25d760;

class cMarloObject;
class cIMarloObject;

class cIMarloObjectAggregate : public cIYXUnknown {
public:
    // The owning object, or null when detached.
    virtual void SetOwner(cIMarloObject* owner) = 0;
    virtual bool QueryOwner(uint32_t iid, void** out) = 0;
    virtual void OnInitialized() = 0;
    virtual void Detach() = 0;
    virtual bool OnObjectRemoved(cIYXUnknown* object) = 0;
    // True takes the object's reset over.
    virtual bool OfferReset(bool flag) = 0;
    virtual void OnRestarted() = 0;
    virtual void OnResetDone() = 0;
    virtual void OnCreated() = 0;
    virtual void OnLoaded(int32_t saveVersion) = 0;
    virtual void OnListed() = 0;
    virtual void Tick(int32_t tickCount) = 0;
    // True when the aggregate executed the primitive; its result is then in
    // result.
    virtual bool HandlePrimitive(cQVTreeStackElem* frame, cIQVBehaviorNode* node, int32_t& result) = 0;
    virtual void AfterPrimitive(cQVTreeStackElem* frame, cIQVBehaviorNode* node) = 0;
    virtual void OnError() = 0;
    virtual void Load(cIYXUnknown* source) = 0;
    virtual void Save(cIYXUnknown* target) = 0;

protected:
    ~cIMarloObjectAggregate() = default;
};

// What ForEachAggregate calls with each aggregate.
class cIMarloObjectAggregateVisitor {
public:
    virtual void Visit(cIMarloObjectAggregate* aggregate, void* a, void* b) = 0;

protected:
    ~cIMarloObjectAggregateVisitor() = default;
};

typedef std::vector<cJBAutoRefCount<cIMarloObjectAggregate>> tMarloAggregateList;

class cIMarloObject : public cIYXUnknown {
public:
    // The behaviour object; the game object answers with itself.
    virtual cMarloObject* GetBehaviorObject() = 0;
    virtual bool AddAggregate(int32_t id, cIMarloObjectAggregate* aggregate) = 0;
    virtual bool QueryAggregate(int32_t id, uint32_t iid, void** out) = 0;
    virtual bool QueryAnyAggregate(uint32_t iid, void** out) = 0;
    virtual bool RemoveAggregateById(int32_t id) = 0;
    virtual bool RemoveAggregate(cIMarloObjectAggregate* aggregate) = 0;
    virtual bool ForEachAggregate(cIMarloObjectAggregateVisitor& visitor, void* a, void* b) = 0;
    virtual bool GetAggregates(tMarloAggregateList& out) = 0;
    virtual void TickAggregates(int32_t tickCount) = 0;
    virtual void NotifyRestarted() = 0;
    virtual void NotifyResetDone() = 0;

protected:
    ~cIMarloObject() = default;
};

JB_INTERFACE_ID(cIMarloObject);

class cMarloObject : public cJBUnknownT<cJBCountOf<cQVTreeMirl>, cIMarloObject> {
public:
    struct sObjectPartRecord {
        int32_t id;
        cJBAutoRefCount<cIMarloObjectAggregate> aggregate;
    };

    cMarloObject();
    ~cMarloObject() override;

    // Drops every aggregate, then the interpreter's reset.
    void Reset() override;

    bool AddAggregate(int32_t id, cIMarloObjectAggregate* aggregate) override;
    bool QueryAggregate(int32_t id, uint32_t iid, void** out) override;
    bool QueryAnyAggregate(uint32_t iid, void** out) override;
    bool RemoveAggregateById(int32_t id) override;
    bool RemoveAggregate(cIMarloObjectAggregate* aggregate) override;
    bool ForEachAggregate(cIMarloObjectAggregateVisitor& visitor, void* a, void* b) override;
    bool GetAggregates(tMarloAggregateList& out) override;
    void TickAggregates(int32_t tickCount) override;
    void NotifyRestarted() override;
    void NotifyResetDone() override;

    // Offers the primitive to every aggregate; a later one that also takes
    // it overwrites the result.
    virtual bool OfferPrimitive(cQVTreeStackElem* frame, cIQVBehaviorNode* node, int32_t& result);
    virtual void AfterPrimitive(cQVTreeStackElem* frame, cIQVBehaviorNode* node);
    virtual void NotifyError();
    virtual void NotifyInitialized();
    virtual void DetachAggregates();
    // True when any aggregate took the reset over.
    virtual bool OfferReset(bool flag);
    virtual void NotifyCreated();
    // True when any aggregate answered true.
    virtual bool NotifyObjectRemoved(cIYXUnknown* object);
    virtual void NotifyLoaded(int32_t saveVersion);
    virtual void NotifyListed();
    virtual void LoadAggregates(cIYXUnknown* source);
    virtual void SaveAggregates(cIYXUnknown* target);

private:
    // Calls call(aggregate) for each aggregate in order of attachment.
    template <class tCall>
    void Broadcast(tCall call);

    std::vector<sObjectPartRecord> mAggregates;
};
