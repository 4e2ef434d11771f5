/* A slow disk, for the ends road (ends-road.sh): preloaded into the program
 * (LD_PRELOAD), it makes one sync of a save last ZU_SLOW_FSYNC_SECONDS
 * seconds before the real one, as a save may on a disk that has fallen
 * behind: the first fsync of a regular file in a folder named "saves"
 * whose contents hold the text ZU_SLOW_FSYNC_TEXT. A save is
 * written to a temporary copy beside its file, synced, then renamed into
 * place, so the text of what only the new save holds (a player made in the
 * game's close) picks that copy, before it takes the file's place. The
 * wait lasts its whole time, whatever signals the program's thread gets
 * meanwhile (the end watch interrupts it to stop scripts), as a sync in
 * the kernel would. Without both variables every sync is the real one.
 * Standard error says when the slow sync begins and ends. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

typedef int (*Sync)(int);

/* The slow sync has been made: every later one is the real one. */
static int s_Made = 0;

/* The file behind the descriptor, into `path`; false when it cannot be told. */
static int PathOf(int descriptor, char* path, size_t size)
{
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
    const ssize_t length = readlink(link, path, size - 1);
    if (length <= 0)
        return 0;
    path[length] = '\0';
    return 1;
}

/* Whether the folder that holds `path` is named "saves". */
static int InSaves(const char* path)
{
    const char* const slash = strrchr(path, '/');
    if (slash == NULL || slash - path < 6)
        return 0;
    return strncmp(slash - 6, "/saves", 6) == 0;
}

/* Whether the regular file behind the descriptor holds `text`. The program
 * writes its saves through a descriptor it cannot read from, so the file is
 * opened again for reading; a text cut by the end of one read is found in
 * the next, which begins with the last bytes of the one before. */
static int Holds(int descriptor, const char* text)
{
    char buffer[4096];
    const size_t length = strlen(text);
    if (length == 0 || length > sizeof buffer / 2)
        return 0;
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
    const int reader = open(link, O_RDONLY | O_CLOEXEC);
    if (reader < 0)
        return 0;
    int found = 0;
    off_t offset = 0;
    size_t kept = 0;
    for (;;) {
        const ssize_t got = pread(reader, buffer + kept, sizeof buffer - kept, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        offset += got;
        const size_t filled = kept + (size_t)got;
        if (memmem(buffer, filled, text, length) != NULL) {
            found = 1;
            break;
        }
        kept = filled < length - 1 ? filled : length - 1;
        memmove(buffer, buffer + filled - kept, kept);
    }
    close(reader);
    return found;
}

/* Sleeps the given seconds of the monotonic clock, to their end: a signal
 * handled meanwhile does not cut the wait short. */
static void SleepWhole(long seconds)
{
    struct timespec until;
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_sec += seconds;
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, NULL) == EINTR) {
    }
}

/* Before the real sync of the descriptor: the slow wait, when this is the
 * sync it is meant for. errno is left as it was. */
static void MaybeSlow(int descriptor)
{
    const char* const text = getenv("ZU_SLOW_FSYNC_TEXT");
    const char* const given = getenv("ZU_SLOW_FSYNC_SECONDS");
    if (text == NULL || given == NULL || __atomic_load_n(&s_Made, __ATOMIC_ACQUIRE))
        return;
    const int error = errno;
    const long seconds = strtol(given, NULL, 10);
    struct stat status;
    char path[PATH_MAX];
    if (seconds > 0 && fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
        PathOf(descriptor, path, sizeof path) && InSaves(path) && Holds(descriptor, text) &&
        !__atomic_exchange_n(&s_Made, 1, __ATOMIC_ACQ_REL)) {
        fprintf(stderr, "slow-fsync: %ld s on %s\n", seconds, path);
        SleepWhole(seconds);
        fprintf(stderr, "slow-fsync: %ld s done on %s\n", seconds, path);
    }
    errno = error;
}

int fsync(int descriptor)
{
    static Sync real = NULL;
    if (real == NULL)
        real = (Sync)dlsym(RTLD_NEXT, "fsync");
    MaybeSlow(descriptor);
    return real(descriptor);
}
