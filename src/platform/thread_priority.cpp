#include "platform/thread_priority.h"

#include <QThread>

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

void runBelowInterfacePriority() {
    thread_local bool lowered = false;
    if (lowered) return;
    lowered = true;
#if defined(__linux__)
    // Threads of the usual scheduling class all have one priority there, so
    // Qt's thread priorities change nothing; a thread's own niceness does
    // (five steps: about a quarter of a shared processor, and the interface
    // thread goes first when it wakes). A failure leaves it as it was.
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 5);
#else
    QThread::currentThread()->setPriority(QThread::LowPriority);
#endif
}
