// Tells where llvmpipe ends its scenes: every hand-over of a scene from the main thread to the
// rasteriser threads (a condition signalled from inside the driver) is counted by the first
// return addresses of the executable on the stack, apart from those inside glFenceSync. Debian's
// Mesa is built without LP_DEBUG and ships no symbols, so this is how to find the scenes the driver
// ends by itself (inside a draw that samples a target drawn just before, an upload, a mip chain).
//
//     gcc -shared -fPIC -O1 -o /tmp/sceneends.so scripts/sceneends.c -ldl
//     LD_PRELOAD=/tmp/sceneends.so SCENEENDS_OUT=/tmp/ends.txt LP_NUM_THREADS=1 build/paint-arena ...
//     addr2line -Cfpe build/paint-arena ADDRESS...   # the offsets of each line of /tmp/ends.txt
#define _GNU_SOURCE
#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

#define SITES 4096
#define DEPTH 48
#define FRAMES 4

typedef struct
{
    void* exe[FRAMES];
    unsigned long count;
} Site;

static Site s_Sites[SITES];
static int s_SiteCount;
static unsigned long s_InSync, s_Outside;
static int (*s_Signal)(pthread_cond_t*);
static void* (*s_FenceSync)(unsigned, unsigned);
static __thread int t_Inside, t_InSync;

void* glFenceSync(unsigned _Condition, unsigned _Flags)
{
    if (!s_FenceSync)
        s_FenceSync = (void* (*)(unsigned, unsigned))dlsym(RTLD_NEXT, "glFenceSync");
    t_InSync = 1;
    void* sync = s_FenceSync(_Condition, _Flags);
    t_InSync = 0;
    return sync;
}

static int IsDriver(void* _Address)
{
    Dl_info info;
    // The driver's own frames have no symbol to name; dladdr finds nothing for them.
    return !dladdr(_Address, &info) || (info.dli_fname && strstr(info.dli_fname, "_dri.so"));
}

int pthread_cond_signal(pthread_cond_t* _Cond)
{
    if (!s_Signal)
        s_Signal = (int (*)(pthread_cond_t*))dlvsym(RTLD_NEXT, "pthread_cond_signal", "GLIBC_2.3.2");
    if (!t_Inside && syscall(SYS_gettid) == getpid())
    {
        t_Inside = 1;
        void* stack[DEPTH];
        const int depth = backtrace(stack, DEPTH);
        if (depth > 1 && IsDriver(stack[1]))
        {
            if (t_InSync)
                ++s_InSync;
            else
            {
                ++s_Outside;
                Site site = {{0}, 1};
                int n = 0;
                for (int i = 1; i < depth && n < FRAMES; ++i)
                {
                    Dl_info info;
                    if (dladdr(stack[i], &info) && info.dli_fname && !strstr(info.dli_fname, ".so"))
                        site.exe[n++] = (void*)((char*)stack[i] - (char*)info.dli_fbase);
                }
                int i = 0;
                while (i < s_SiteCount && memcmp(s_Sites[i].exe, site.exe, sizeof site.exe) != 0)
                    ++i;
                if (i < s_SiteCount)
                    ++s_Sites[i].count;
                else if (s_SiteCount < SITES)
                    s_Sites[s_SiteCount++] = site;
            }
        }
        t_Inside = 0;
    }
    return s_Signal(_Cond);
}

__attribute__((destructor)) static void Write(void)
{
    const char* path = getenv("SCENEENDS_OUT");
    FILE* out = path ? fopen(path, "w") : stderr;
    if (!out)
        return;
    fprintf(out, "scenes handed over inside glFenceSync %lu, elsewhere %lu; elsewhere by site:\n", s_InSync, s_Outside);
    for (int i = 0; i < s_SiteCount; ++i)
    {
        fprintf(out, "%lu", s_Sites[i].count);
        for (int k = 0; k < FRAMES && s_Sites[i].exe[k]; ++k)
            fprintf(out, " %p", s_Sites[i].exe[k]);
        fputc('\n', out);
    }
    if (out != stderr)
        fclose(out);
}
