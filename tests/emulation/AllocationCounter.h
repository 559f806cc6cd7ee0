// Counts the global operator new calls made between start and stop, so a test
// can prove that a code path allocates nothing.
#pragma once

namespace pxterm {

void StartCountingAllocations();
long StopCountingAllocations();  // the number of allocations since the start

}  // namespace pxterm
