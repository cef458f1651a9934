#pragma once

// Long work off the interface thread (decoding a whole catalogue, reading or
// writing a box of it) runs below the interface thread's priority: on a busy
// machine the window is then given a processor first, and the work takes
// what is left, instead of the two taking turns while a tap waits.
//
// Lowers the calling thread's priority a few steps; later calls on the same
// thread do nothing. Only for threads of the till's own pools, which do
// nothing the interface thread waits on synchronously.
void runBelowInterfacePriority();
