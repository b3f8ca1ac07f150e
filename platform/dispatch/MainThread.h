#pragma once

// Views, layers, controllers, web views, the run loop, routes and the object store belong to the
// main thread. A call from any other thread ends the process, in every build, with the message
// of dispatch_assert_queue for the main queue.
void assertMainThread();
