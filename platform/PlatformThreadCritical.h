#pragma once

namespace nPlatform {

// The process-wide critical region: one recursive lock shared by every
// caller in the process. A thread may begin it again while it holds it; the
// region is free once every begin has been ended. Ending a region the
// calling thread does not hold does nothing.
void ThreadBeginCritical();
void ThreadEndCritical();

} // namespace nPlatform
