#pragma once

#include "platform/event_queue.h"

namespace platform {

// Blocks, without polling, until an event is there and takes it.
Event waitForEvent();
// Blocks the thread; input arriving meanwhile waits for the next wait.
void pause(int milliseconds);

} // namespace platform
