#pragma once

// What the event system tests share: a fixture under which the
// process's framework holds the event system service (so behaviours find the
// one connection manager), and a behaviour that records what reaches it.

#include "YXFrame/Dranny/Events/YXBehavior.h"
#include "YXFrame/Dranny/Events/YXConnectionManager.h"
#include "YXFrame/Dranny/Events/YXEvent.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace nEventTest {

// The process's framework holds the event system service for the length of
// each test. Every test must leave the connection manager's tables empty.
class cEventSystemTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The program's one connection manager.
    static nYXEvent::cConnectionManager& Manager();
};

// One call that reached a recording behaviour.
struct cCall {
    enum eKind { kNotification, kRequest };
    eKind kind;
    uint32_t id;
    uint32_t index;
    const nYXEvent::cIEventHeader* event;
    nYXEvent::cIAbstractBehaviorType* source;
    // A copy of a connection-changed event, when that is what came.
    uint32_t changeKind;
    nYXEvent::cIAbstractBehaviorType* changeSource;
    uint32_t changeSourceEventID;
    nYXEvent::cIAbstractBehaviorType* changeTarget;
    uint32_t changeTargetEventID;
};

// A behaviour that records every notification and request, with an answer
// for requests and hooks that run inside the calls. It passes every
// notification on to the behaviour base, as concrete behaviours do.
template <class Interface, class RefPolicy = nYXEvent::cRefSingleThreaded>
class cRecorderT : public nYXEvent::cAbstractBehaviorTypeT<Interface, RefPolicy> {
public:
    typedef nYXEvent::cAbstractBehaviorTypeT<Interface, RefPolicy> tBehavior;

    explicit cRecorderT(std::string name = "", std::vector<std::string>* journal = nullptr)
        : mName(std::move(name)), mJournal(journal)
    {
    }

    ~cRecorderT() override
    {
        if (mJournal) {
            mJournal->push_back(mName + " destroyed");
        }
        if (mDestroyed) {
            *mDestroyed = true;
        }
    }

    void HandleNotification(uint32_t id, uint32_t index, const nYXEvent::cIEventHeader& event,
                            nYXEvent::cIAbstractBehaviorType* source) override
    {
        cCall call{cCall::kNotification, id, index, &event, source, 0, nullptr, 0, nullptr, 0};
        if (event.EventType() == nYXEvent::cConnectionChangedEvent::kEventType) {
            const auto& change = static_cast<const nYXEvent::cConnectionChangedEvent&>(event);
            call.changeKind = change.changeKind;
            call.changeSource = change.source;
            call.changeSourceEventID = change.sourceEventID;
            call.changeTarget = change.target;
            call.changeTargetEventID = change.targetEventID;
        }
        mCalls.push_back(call);
        if (mJournal) {
            mJournal->push_back(mName + " notified " + std::to_string(id));
        }
        if (mOnNotification) {
            mOnNotification(id);
        }
        tBehavior::HandleNotification(id, index, event, source);
    }

    bool HandleRequest(uint32_t id, uint32_t index, const nYXEvent::cIEventHeader& event) override
    {
        mCalls.push_back(cCall{cCall::kRequest, id, index, &event, nullptr, 0, nullptr, 0, nullptr, 0});
        if (mJournal) {
            mJournal->push_back(mName + " asked " + std::to_string(id));
        }
        if (mOnRequest) {
            mOnRequest(id);
        }
        if (mForwardRequests) {
            return tBehavior::HandleRequest(id, index, event);
        }
        return mRequestAnswer;
    }

    // The calls other than "ConnectionChanged".
    std::vector<cCall> EventCalls() const
    {
        std::vector<cCall> calls;
        for (const cCall& call : mCalls) {
            if (call.id != nYXEvent::kEventID_ConnectionChanged) {
                calls.push_back(call);
            }
        }
        return calls;
    }

    // The "ConnectionChanged" calls.
    std::vector<cCall> ChangeCalls() const
    {
        std::vector<cCall> calls;
        for (const cCall& call : mCalls) {
            if (call.id == nYXEvent::kEventID_ConnectionChanged) {
                calls.push_back(call);
            }
        }
        return calls;
    }

    // The count, read through an AddRef and Release pair; only while the
    // test holds a reference, so the pair never releases the last one.
    uint32_t Count()
    {
        const uint32_t raised = this->AddRef();
        this->Release();
        return raised - 1;
    }

    nYXEvent::cIAbstractBehaviorType* Self() { return this->BehaviorBase(); }

    std::string mName;
    std::vector<std::string>* mJournal;
    std::vector<cCall> mCalls;
    bool mRequestAnswer = true;
    bool mForwardRequests = false;
    std::function<void(uint32_t)> mOnNotification;
    std::function<void(uint32_t)> mOnRequest;
    bool* mDestroyed = nullptr;
};

typedef cRecorderT<nYXEvent::cIAbstractBehaviorType> cRecorder;

} // namespace nEventTest
