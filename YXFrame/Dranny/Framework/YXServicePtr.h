#pragma once

// The owning pointer to a system service: it asks the running framework for
// the service once, when it is made, and holds one reference until it goes.
// Without a framework, or when no service has the id or the service refuses
// the interface, it stays null.

#include "YXFrame/Dranny/Framework/YXFramework.h"

#include <cstdint>

template <class T, uint32_t tServiceID, uint32_t tIID>
class cYXServicePtr {
public:
    cYXServicePtr()
    {
        if (cIYXFrameWork* const frameWork = YXFrameWork()) {
            void* service = nullptr;
            if (frameWork->GetSystemService(tServiceID, tIID, &service)) {
                mPointer = static_cast<T*>(service);
            }
        }
    }

    cYXServicePtr(const cYXServicePtr&) = delete;
    cYXServicePtr& operator=(const cYXServicePtr&) = delete;

    ~cYXServicePtr()
    {
        // A service that throws while letting go must not take the holder's
        // caller down with it.
        try {
            if (mPointer) {
                mPointer->Release();
            }
        } catch (...) {
        }
    }

    operator T*() const { return mPointer; }
    T* operator->() const { return mPointer; }

private:
    T* mPointer = nullptr;
};
