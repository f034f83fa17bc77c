#include "YXFrame/Net/JBNetwork/JBNetClock.h"

#include <ctime>

namespace {

class cJBNetSystemClock : public cJBNetClock {
public:
    uint32_t SecondsSince1970() override
    {
        const std::time_t now = std::time(nullptr);
        return now < 0 ? 0 : uint32_t(now);
    }
};

} // namespace

cJBNetClock& JBNetSystemClock()
{
    static cJBNetSystemClock clock;
    return clock;
}
