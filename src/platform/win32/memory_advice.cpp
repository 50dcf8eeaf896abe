#include "platform/memory_advice.h"

// Large pages on Windows must be allocated as such, by a process holding the
// privilege to lock pages in memory, which a player's account does not
// have: there is nothing to ask for an ordinary buffer.
void AdviseLargePages(void* start, std::size_t bytes) {
    (void)start;
    (void)bytes;
}

// The process heap takes blocks this large straight from the system and
// gives them back when they are freed, whichever thread freed them.
void KeepLargeBuffersReturnable() {}
