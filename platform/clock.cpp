/*
 * Takes the steady clock from whichever back end is linked in.
 */
#include "platform/clock.h"

#include "platform/backend.h"

int64_t SteadyMicroseconds() { return BackendNow(); }
