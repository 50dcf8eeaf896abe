#include "platform/memory_advice.h"

// Large pages on Windows must be allocated as such, by a process holding the
// privilege to lock pages in memory, which a player's account does not
// have: there is nothing to ask for an ordinary buffer.
void AdviseLargePages(void* start, std::size_t bytes) {
    (void)start;
    (void)bytes;
}
