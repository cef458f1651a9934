/* Probes a running till's interface thread from outside, under X11: sends
 * the window manager's ping (_NET_WM_PING) to one of the process's windows,
 * waits for its answer, waits a few milliseconds and pings again. The till
 * answers a ping on its interface thread, so an answer late by N ms is a
 * window that did not take a tap for N ms.
 *
 *   ui_ping <pid> <seconds> [interval_ms]
 *
 * Prints each answer slower than 50 ms as "slow <ms> <start> <end>" (the
 * monotonic clock, in seconds: what perf record -k CLOCK_MONOTONIC stamps
 * its samples with), and at the end "widest <ms> pings <n>". No window
 * manager is needed (a bare Xvfb has none).
 *
 * Build: cc -O2 -o ui_ping ui_ping.c -lX11
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double now_s(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static int ignore_errors(Display* d, XErrorEvent* e) {
    (void)d;
    (void)e;
    return 0;
}

/* A mapped top-level window of the process that takes pings, or None. */
static Window find_window(Display* d, Window root, long pid, Atom pid_atom, Atom ping_atom) {
    Window r, p, *children = NULL;
    unsigned int n = 0;
    Window found = None;
    if (!XQueryTree(d, root, &r, &p, &children, &n)) return None;
    for (unsigned int i = n; i-- > 0 && found == None;) {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = NULL;
        if (XGetWindowProperty(d, children[i], pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                               &data) != Success || !data || count != 1) {
            if (data) XFree(data);
            continue;
        }
        const long owner = (long)*(unsigned long*)data;
        XFree(data);
        if (owner != pid) continue;
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(d, children[i], &attributes) || attributes.map_state != IsViewable) continue;
        Atom* list = NULL;
        int listed = 0;
        if (XGetWMProtocols(d, children[i], &list, &listed)) {
            for (int k = 0; k < listed; ++k)
                if (list[k] == ping_atom) found = children[i];
            XFree(list);
        }
    }
    if (children) XFree(children);
    return found;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: %s <pid> <seconds> [interval_ms]\n", argv[0]);
        return 2;
    }
    const long pid = atol(argv[1]);
    const double seconds = atof(argv[2]);
    const double interval = argc > 3 ? atof(argv[3]) / 1e3 : 0.005;
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "no display\n");
        return 1;
    }
    XSetErrorHandler(ignore_errors);
    const Window root = DefaultRootWindow(d);
    const Atom pid_atom = XInternAtom(d, "_NET_WM_PID", False);
    const Atom protocols_atom = XInternAtom(d, "WM_PROTOCOLS", False);
    const Atom ping_atom = XInternAtom(d, "_NET_WM_PING", False);
    /* Answers go to the root window under the masks of its window manager:
     * Qt 6.4 sends them for the root's own structure and its redirection, so
     * both the root's structure and its children's are listened to. */
    XSelectInput(d, root, SubstructureNotifyMask | StructureNotifyMask);
    const double end = now_s() + seconds;
    double widest = 0;
    long pings = 0;
    unsigned long serial = 1;
    Window target = None;
    double found_at = 0;
    while (now_s() < end) {
        /* The window is looked for again each second: the sign-in's window gives way to the main one. */
        if (target == None || now_s() - found_at > 1) {
            target = find_window(d, root, pid, pid_atom, ping_atom);
            found_at = now_s();
        }
        if (target == None) {
            struct timespec pause = {0, 20000000};
            nanosleep(&pause, NULL);
            continue;
        }
        XEvent ping;
        memset(&ping, 0, sizeof ping);
        ping.xclient.type = ClientMessage;
        ping.xclient.window = target;
        ping.xclient.message_type = protocols_atom;
        ping.xclient.format = 32;
        ping.xclient.data.l[0] = (long)ping_atom;
        ping.xclient.data.l[1] = (long)++serial;
        ping.xclient.data.l[2] = (long)target;
        const double sent = now_s();
        XSendEvent(d, target, False, NoEventMask, &ping);
        XFlush(d);
        int answered = 0;
        /* A window closed meanwhile never answers: after 30 s it is looked for again. */
        while (!answered && now_s() - sent < 30) {
            while (XPending(d)) {
                XEvent e;
                XNextEvent(d, &e);
                if (e.type == ClientMessage && e.xclient.message_type == protocols_atom &&
                    (Atom)e.xclient.data.l[0] == ping_atom && (unsigned long)e.xclient.data.l[1] == serial)
                    answered = 1;
            }
            if (answered) break;
            struct pollfd fd = {ConnectionNumber(d), POLLIN, 0};
            poll(&fd, 1, 100);
            /* The window may have gone: look again without counting the wait. */
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(d, target, &attributes) || attributes.map_state != IsViewable) {
                target = None;
                break;
            }
        }
        const double got = now_s();
        if (!answered) continue;
        const double ms = (got - sent) * 1e3;
        ++pings;
        if (ms > widest) widest = ms;
        if (ms > 50) printf("slow %.1f %.6f %.6f\n", ms, sent, got);
        fflush(stdout);
        struct timespec pause = {0, (long)(interval * 1e9)};
        nanosleep(&pause, NULL);
    }
    printf("widest %.1f pings %ld\n", widest, pings);
    XCloseDisplay(d);
    return 0;
}
