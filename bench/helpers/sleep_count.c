/* Preloaded into a program by the command-line benchmark: adds up the time the program asks to
 * sleep (nanosleep, clock_nanosleep) and writes the sum in milliseconds to the file named by
 * TARSEL_SLEEP_REPORT when the program ends. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static _Atomic long long asked_ns;

static void add(const struct timespec* t) {
    if (t) asked_ns += (long long)t->tv_sec * 1000000000LL + t->tv_nsec;
}

int nanosleep(const struct timespec* req, struct timespec* rem) {
    static int (*real)(const struct timespec*, struct timespec*);
    if (!real) real = (int (*)(const struct timespec*, struct timespec*))dlsym(RTLD_NEXT, "nanosleep");
    add(req);
    return real(req, rem);
}

int clock_nanosleep(clockid_t id, int flags, const struct timespec* req, struct timespec* rem) {
    static int (*real)(clockid_t, int, const struct timespec*, struct timespec*);
    if (!real)
        real = (int (*)(clockid_t, int, const struct timespec*, struct timespec*))dlsym(RTLD_NEXT,
                                                                                        "clock_nanosleep");
    if (!(flags & TIMER_ABSTIME)) add(req);
    return real(id, flags, req, rem);
}

__attribute__((destructor)) static void report(void) {
    const char* path = getenv("TARSEL_SLEEP_REPORT");
    if (!path) return;
    FILE* f = fopen(path, "w");
    if (!f) return;
    fprintf(f, "%.3f\n", (double)asked_ns / 1e6);
    fclose(f);
}
