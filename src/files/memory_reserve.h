#pragma once

// A little memory kept from the start of the run, so that running out of memory can always be
// told: the exception that carries the news needs memory of its own, and a run that meets the
// end of its address space would otherwise be aborted instead.

// Takes the reserve and has every failed allocation give it back before it throws
// std::bad_alloc. False when there is not even that much memory.
bool keepMemoryReserve();
// Gives the reserve back, for a failure found other than by an allocation.
void releaseMemoryReserve();
