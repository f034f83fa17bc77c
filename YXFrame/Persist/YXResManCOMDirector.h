#pragma once

// The resource module's director: it makes the resource manager, the
// record-as-file adapter, the fast compressor and the binary resource with
// its factory creatable by class id.

#include "YXFrame/Dranny/Framework/YXDirector.h"

#include <cstdint>

class cYXResManCOMDirector : public cJBCOMDllDirector {
public:
    static constexpr uint32_t kDirectorID = 0xc3caec3b;

    cYXResManCOMDirector();

    uint32_t GetDirectorID() override;
};

// The resource module's director, built on the first call.
cYXResManCOMDirector* YXResManCOMDirector();
