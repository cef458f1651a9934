#include "platform/thread_priority.h"

#include <QThread>

#if defined(__linux__)
#include <algorithm>
#include <cerrno>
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
    // thread goes first when it wakes). The steps count from the thread's own
    // niceness, so a till started below normal (nice, a service) keeps its
    // workers below its interface thread instead of raising them over it. A
    // failure leaves it as it was.
    const auto self = static_cast<id_t>(syscall(SYS_gettid));
    errno = 0;
    const int own = getpriority(PRIO_PROCESS, self);
    if (own == -1 && errno != 0) return;
    (void)setpriority(PRIO_PROCESS, self, std::min(own + 5, 19));
#else
    QThread::currentThread()->setPriority(QThread::LowPriority);
#endif
}
