// Widens, and watches, the window in which llvmpipe (Mesa 22.3) can free a fence under a
// rasteriser thread that is still signalling it. A rasteriser thread signals a scene's fence by
// locking the fence's mutex, counting, broadcasting its condition and unlocking; the main thread
// checks the count without the lock when it begins binning a new scene, and drops the finished
// scene's fence, freeing it when nothing else holds it. If the signalling thread is descheduled
// between counting and unlocking, its unlock writes a zero into the freed block (its lock word, 8
// bytes in): under load about one run in a hundred of the game, a crash in malloc later on.
//
// This library sleeps FENCEWIDEN_US (2000) microseconds between a broadcast made off the main
// thread and the unlock of the mutex laid just before that condition (as a fence lays them), so
// the window is open on every scene. A free of a block holding such a mutex while it is still
// held is told on stderr with the freeing stack (`addr2line -Cfe FILE OFFSET`), and so is the
// unlock's write into the freed block; FENCEWIDEN_ABORT=1 aborts there. At exit it prints how many
// windows were opened and how many frees landed in one.
//
//     gcc -shared -fPIC -O2 -o /tmp/fencewiden.so scripts/fencewiden.c -lpthread
//     LD_PRELOAD=/tmp/fencewiden.so LP_NUM_THREADS=1 build/paint-arena --headless --autoplay ...
//
// Not to be preloaded together with freecheck.c: both replace free, and freecheck's fill of a
// freed block turns the late unlock into an error return that writes nothing.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <execinfo.h>
#include <malloc.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

extern void __libc_free(void*);

#define SLOTS 64
#define DEPTH 32
// A fence lays its condition 40 bytes after its mutex (a pthread_mutex_t).
#define MUTEX_BEFORE_COND 40

typedef struct
{
    void* volatile mutex; // held by a thread inside the widened window, or null
    void* volatile freedBlock;
    uint32_t lockWordAfterFree;
    void* stack[DEPTH];
    int depth;
} Window;

static Window s_Windows[SLOTS];
static volatile int s_Open;
static unsigned long s_Opened, s_FreedInside, s_WrittenAfterFree;
static long s_SleepUs = 2000;
static pid_t s_Main;
static __thread void* t_Armed;
static int (*s_Broadcast)(pthread_cond_t*);
static int (*s_Unlock)(pthread_mutex_t*);

static void Resolve(void)
{
    s_Broadcast = (int (*)(pthread_cond_t*))dlvsym(RTLD_NEXT, "pthread_cond_broadcast", "GLIBC_2.3.2");
    if (!s_Broadcast)
        s_Broadcast = (int (*)(pthread_cond_t*))dlsym(RTLD_NEXT, "pthread_cond_broadcast");
    s_Unlock = (int (*)(pthread_mutex_t*))dlsym(RTLD_NEXT, "pthread_mutex_unlock");
}

__attribute__((constructor)) static void Init(void)
{
    s_Main = getpid();
    const char* us = getenv("FENCEWIDEN_US");
    if (us)
        s_SleepUs = atol(us);
    if (!s_Unlock)
        Resolve();
    void* warm[2];
    backtrace(warm, 2); // loads the unwinder now rather than inside a free
}

static int OffMain(void)
{
    return (pid_t)syscall(SYS_gettid) != s_Main;
}

int pthread_cond_broadcast(pthread_cond_t* _Cond)
{
    if (!s_Broadcast)
        Resolve();
    const int result = s_Broadcast(_Cond);
    if (OffMain())
        t_Armed = (char*)_Cond - MUTEX_BEFORE_COND;
    return result;
}

static void Say(const char* _Text)
{
    if (write(2, _Text, strlen(_Text)) < 0)
        return;
}

int pthread_mutex_unlock(pthread_mutex_t* _Mutex)
{
    if (!s_Unlock)
        Resolve();
    if (!t_Armed || (void*)_Mutex != t_Armed)
        return s_Unlock(_Mutex);
    t_Armed = NULL;
    Window* w = NULL;
    for (int i = 0; i < SLOTS && !w; ++i)
        if (__sync_bool_compare_and_swap(&s_Windows[i].mutex, NULL, (void*)_Mutex))
            w = &s_Windows[i];
    if (!w)
        return s_Unlock(_Mutex);
    w->freedBlock = NULL;
    __sync_fetch_and_add(&s_Open, 1);
    __sync_fetch_and_add(&s_Opened, 1);
    const struct timespec pause = {s_SleepUs / 1000000, (s_SleepUs % 1000000) * 1000};
    nanosleep(&pause, NULL);
    const int result = s_Unlock(_Mutex);
    __sync_synchronize();
    if (w->freedBlock)
    {
        const uint32_t now = *(volatile uint32_t*)_Mutex;
        char line[256];
        snprintf(line, sizeof line,
                 "\n=== fencewiden: block %p was freed while thread %ld still held its mutex at +%ld; the unlock %s"
                 " (lock word 0x%08x after the free, 0x%08x after the unlock)\nfreed at:\n",
                 w->freedBlock, (long)syscall(SYS_gettid), (long)((char*)_Mutex - (char*)w->freedBlock),
                 now != w->lockWordAfterFree ? "wrote into the freed block" : "left it as it was", w->lockWordAfterFree,
                 now);
        Say(line);
        backtrace_symbols_fd(w->stack, w->depth, 2);
        if (now != w->lockWordAfterFree)
            __sync_fetch_and_add(&s_WrittenAfterFree, 1);
        if (getenv("FENCEWIDEN_ABORT"))
            abort();
        w->freedBlock = NULL;
    }
    __sync_fetch_and_sub(&s_Open, 1);
    w->mutex = NULL;
    return result;
}

void free(void* _Ptr)
{
    if (!_Ptr || !s_Open)
    {
        __libc_free(_Ptr);
        return;
    }
    const uintptr_t begin = (uintptr_t)_Ptr, end = begin + malloc_usable_size(_Ptr);
    Window* hit = NULL;
    for (int i = 0; i < SLOTS && !hit; ++i)
    {
        const uintptr_t m = (uintptr_t)s_Windows[i].mutex;
        // A zero lock word: the thread's unlock has already been done, only its bookkeeping is left.
        if (m >= begin && m + sizeof(uint32_t) <= end && *(volatile uint32_t*)m != 0)
            hit = &s_Windows[i];
    }
    if (!hit)
    {
        __libc_free(_Ptr);
        return;
    }
    void* const mutex = hit->mutex;
    hit->depth = backtrace(hit->stack, DEPTH);
    __sync_fetch_and_add(&s_FreedInside, 1);
    __libc_free(_Ptr);
    hit->lockWordAfterFree = *(volatile uint32_t*)mutex;
    __sync_synchronize();
    hit->freedBlock = _Ptr;
}

__attribute__((destructor)) static void AtExit(void)
{
    char line[200];
    snprintf(line, sizeof line, "fencewiden: %lu windows opened, %lu blocks freed inside one, %lu written after free\n",
             s_Opened, s_FreedInside, s_WrittenAfterFree);
    Say(line);
}
