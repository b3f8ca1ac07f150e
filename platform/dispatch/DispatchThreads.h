#pragma once

#include <cstddef>

// The dispatch library's threads, for an orderly end of the process: every serial queue and
// the shared pool finish the blocks they have, then their threads end.
void dispatchFinishThreads();
// True once every one of those threads has ended.
bool dispatchThreadsEnded();
// Blocks on the serial queues and the shared pool, queued or running. Any thread.
std::size_t dispatchBlocksUnderWay();
