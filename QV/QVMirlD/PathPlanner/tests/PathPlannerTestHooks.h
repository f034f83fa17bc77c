#pragma once

// Tests set the process-wide search stamp to reach its wrap without running
// four billion searches. The search defines the hook; no production header
// declares it.

#include <cstdint>

namespace nPathPlanner {

// The next search takes stamp + 1.
void SetSearchStampForTesting(uint32_t stamp);

} // namespace nPathPlanner
