// Finds writes into freed memory by any code of the process: ours, and the code AddressSanitizer
// does not see (the GL driver's compiled shaders and threads, Bullet, SDL). Every freed block of up
// to FREECHECK_MAX_KB (64) KiB is filled with a pattern and held back, FREECHECK_MB (512) MiB of
// them at most, oldest out first; when a block leaves, and at exit, the pattern is checked. A block
// written after its free is told on stderr: its size, the bytes changed, and return addresses
// found on the stack that freed it (file and offset: `addr2line -Cfe FILE OFFSET`).
// FREECHECK_ABORT=1 aborts at the first one (for a core).
//
//     gcc -shared -fPIC -O2 -o /tmp/freecheck.so scripts/freecheck.c -lpthread
//     LD_PRELOAD=/tmp/freecheck.so build/paint-arena --headless --autoplay --fixed-dt --seed 3 ...
//
// About thirty times slower than a plain run. Return addresses come from scanning the stack, not
// from the unwinder, whose locks callers of free may hold.
#define _GNU_SOURCE
#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

extern void* __libc_malloc(size_t);
extern void __libc_free(void*);
extern void* __libc_calloc(size_t, size_t);
extern void* __libc_realloc(void*, size_t);
extern void* __libc_memalign(size_t, size_t);

#define PATTERN 0xFE
#define DEPTH 24
#define SLOTS (1u << 21)

typedef struct
{
    unsigned char* ptr;
    size_t size;
    void* stack[DEPTH];
    int depth;
} Held;

static Held* s_Ring;
static size_t s_Head, s_Count, s_Bytes;
static size_t s_Limit = 512u << 20;
static size_t s_MaxBlock = 64u << 10;
static pthread_mutex_t s_Lock = PTHREAD_MUTEX_INITIALIZER;
static __thread int t_Inside;
static int s_Reports;
static int s_Ready;

typedef struct
{
    uintptr_t begin, end, offset;
    char name[160];
} Range;
static Range s_Ranges[256];
static int s_RangeCount;

static void ReadMaps(void)
{
    int fd = open("/proc/self/maps", O_RDONLY);
    if (fd < 0)
        return;
    static char text[1 << 18];
    size_t used = 0;
    ssize_t got;
    while (used < sizeof text - 1 && (got = read(fd, text + used, sizeof text - 1 - used)) > 0)
        used += (size_t)got;
    close(fd);
    text[used] = 0;
    s_RangeCount = 0;
    for (char* line = text; line && *line && s_RangeCount < 256;)
    {
        char* next = strchr(line, '\n');
        if (next)
            *next++ = 0;
        unsigned long b, e, off;
        char perms[8], name[160] = "";
        if (sscanf(line, "%lx-%lx %7s %lx %*s %*s %159s", &b, &e, perms, &off, name) >= 4 && perms[2] == 'x')
        {
            s_Ranges[s_RangeCount].begin = b;
            s_Ranges[s_RangeCount].end = e;
            s_Ranges[s_RangeCount].offset = off;
            strcpy(s_Ranges[s_RangeCount].name, name);
            ++s_RangeCount;
        }
        line = next;
    }
}

static const Range* Find(uintptr_t _A)
{
    for (int i = 0; i < s_RangeCount; ++i)
        if (_A >= s_Ranges[i].begin && _A < s_Ranges[i].end)
            return &s_Ranges[i];
    return NULL;
}

// Values on the stack that point into code: return addresses, with a few stale ones.
static __thread uintptr_t t_StackEnd;
static int ScanStack(void** _Out, int _Max)
{
    uintptr_t* sp = (uintptr_t*)__builtin_frame_address(0);
    if (!t_StackEnd)
    {
        pthread_attr_t attr;
        void* base = NULL;
        size_t size = 0;
        if (pthread_getattr_np(pthread_self(), &attr) == 0)
        {
            pthread_attr_getstack(&attr, &base, &size);
            pthread_attr_destroy(&attr);
        }
        t_StackEnd = (uintptr_t)base + size;
    }
    int n = 0;
    for (int i = 0; i < 1024 && n < _Max && (uintptr_t)(sp + i + 1) <= t_StackEnd; ++i)
    {
        const uintptr_t v = sp[i];
        if (v > 0x10000 && Find(v))
            _Out[n++] = (void*)v;
    }
    return n;
}

static void PrintStack(void* const* _Stack, int _Depth)
{
    ReadMaps();
    char line[512];
    for (int i = 0; i < _Depth; ++i)
    {
        const uintptr_t a = (uintptr_t)_Stack[i];
        const Range* r = Find(a);
        int n = r ? snprintf(line, sizeof line, "  %s 0x%lx\n", r->name, (unsigned long)(a - r->begin + r->offset))
                  : snprintf(line, sizeof line, "  ? %p\n", _Stack[i]);
        write(2, line, (size_t)n);
    }
}

static void Report(const Held* _H, const char* _When)
{
    size_t first = (size_t)-1, last = 0, changed = 0;
    for (size_t i = 0; i < _H->size; ++i)
        if (_H->ptr[i] != PATTERN)
        {
            if (first == (size_t)-1)
                first = i;
            last = i;
            ++changed;
        }
    if (!changed)
        return;
    if (s_Reports++ > 20)
        return;
    char line[512];
    int n = snprintf(line, sizeof line,
                     "\n=== freecheck (%s): block %p of %zu bytes written after free: %zu bytes changed, offsets %zu..%zu; bytes:",
                     _When, (void*)_H->ptr, _H->size, changed, first, last);
    write(2, line, (size_t)n);
    for (size_t i = first; i <= last && i < first + 64; ++i)
    {
        n = snprintf(line, sizeof line, " %02x", _H->ptr[i]);
        write(2, line, (size_t)n);
    }
    write(2, "\nfreed at:\n", 11);
    PrintStack(_H->stack, _H->depth);
    if (getenv("FREECHECK_ABORT"))
        abort();
}

static void Check(const Held* _H, const char* _When)
{
    const unsigned char* p = _H->ptr;
    for (size_t i = 0; i < _H->size; ++i)
        if (p[i] != PATTERN)
        {
            Report(_H, _When);
            return;
        }
}

static void Evict(void)
{
    Held* h = &s_Ring[(s_Head + SLOTS - s_Count) % SLOTS];
    Check(h, "leaving quarantine");
    s_Bytes -= h->size;
    --s_Count;
    __libc_free(h->ptr);
}

static void Init(void)
{
    s_Ring = (Held*)__libc_calloc(SLOTS, sizeof(Held));
    ReadMaps();
    const char* limit = getenv("FREECHECK_MB");
    if (limit)
        s_Limit = (size_t)atol(limit) << 20;
    const char* block = getenv("FREECHECK_MAX_KB");
    if (block)
        s_MaxBlock = (size_t)atol(block) << 10;
    s_Ready = 1;
}

void free(void* _Ptr)
{
    if (!_Ptr)
        return;
    if (t_Inside || !s_Ready)
    {
        __libc_free(_Ptr);
        return;
    }
    const size_t size = malloc_usable_size(_Ptr);
    if (size > s_MaxBlock)
    {
        __libc_free(_Ptr);
        return;
    }
    t_Inside = 1;
    Held held;
    held.ptr = (unsigned char*)_Ptr;
    held.size = size;
    held.depth = ScanStack(held.stack, DEPTH);
    memset(_Ptr, PATTERN, size);
    pthread_mutex_lock(&s_Lock);
    static unsigned long s_Frees;
    if ((++s_Frees & 0xFFFF) == 0)
        ReadMaps();
    while (s_Count > 0 && (s_Count >= SLOTS || s_Bytes + size > s_Limit))
        Evict();
    s_Ring[s_Head] = held;
    s_Head = (s_Head + 1) % SLOTS;
    ++s_Count;
    s_Bytes += size;
    pthread_mutex_unlock(&s_Lock);
    t_Inside = 0;
}

void* malloc(size_t _Size)
{
    if (!s_Ready && !t_Inside)
    {
        t_Inside = 1;
        Init();
        t_Inside = 0;
    }
    return __libc_malloc(_Size);
}

void* calloc(size_t _N, size_t _Size) { return __libc_calloc(_N, _Size); }

void* realloc(void* _Ptr, size_t _Size)
{
    if (!_Ptr)
        return malloc(_Size);
    if (_Size == 0)
    {
        free(_Ptr);
        return NULL;
    }
    const size_t old = malloc_usable_size(_Ptr);
    void* fresh = __libc_malloc(_Size);
    if (!fresh)
        return NULL;
    memcpy(fresh, _Ptr, old < _Size ? old : _Size);
    free(_Ptr);
    return fresh;
}

void* memalign(size_t _Align, size_t _Size) { return __libc_memalign(_Align, _Size); }
void* aligned_alloc(size_t _Align, size_t _Size) { return __libc_memalign(_Align, _Size); }
int posix_memalign(void** _Out, size_t _Align, size_t _Size)
{
    void* p = __libc_memalign(_Align, _Size);
    if (!p)
        return 12;
    *_Out = p;
    return 0;
}
void* valloc(size_t _Size) { return __libc_memalign((size_t)sysconf(_SC_PAGESIZE), _Size); }

__attribute__((destructor)) static void AtExit(void)
{
    pthread_mutex_lock(&s_Lock);
    for (size_t i = 0; i < s_Count; ++i)
        Check(&s_Ring[(s_Head + SLOTS - s_Count + i) % SLOTS], "at exit");
    pthread_mutex_unlock(&s_Lock);
    char line[128];
    int n = snprintf(line, sizeof line, "freecheck: %d corrupted blocks reported\n", s_Reports);
    write(2, line, (size_t)n);
}
