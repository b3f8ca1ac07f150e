#pragma once

// The dispatch library's threads, for an orderly end of the process: every serial queue and
// the shared pool finish the blocks they have, then their threads end.
void dispatchFinishThreads();
// True once every one of those threads has ended.
bool dispatchThreadsEnded();
