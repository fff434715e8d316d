#include "CallCounters.h"

#include <cstdlib>
#include <cstring>
#include <new>

#if GRUMLET_BENCH_STAND_IN
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#endif

namespace benchcalls {
namespace {

// The stand-ins below are reached from any thread and from libraries that
// know nothing of the benchmark, so what they count cannot be handed to
// them: it lives here, written only by the watched thread.
constexpr int kNames = 6;
// Each name slot keeps a zero last byte, because strncpy below copies at most 127 of its 128
// bytes.
struct Watch {
    Counts counts;
    char names[kNames][128] = {};
    int namesTaken = 0;   // names written since the last TakeOpenedNames
};
Watch watch;
thread_local bool watched = false;

#if GRUMLET_BENCH_STAND_IN
void NoteOpen(const char* path) {
    if (!watched) return;
    ++watch.counts.opens;
    // namesTaken keeps counting past kNames, and the modulo makes the seventh name overwrite the
    // first slot.
    char* slot = watch.names[watch.namesTaken++ % kNames];
    std::strncpy(slot, path ? path : "?", sizeof watch.names[0] - 1);
}

void NoteAlloc(size_t bytes) {
    // The bound is inclusive: a 65536-byte block counts, a 65535-byte one does not.
    if (!watched || bytes < kLargeBytes) return;
    ++watch.counts.largeAllocs;
    watch.counts.largeBytes += bytes;
}
#endif

}  // namespace

bool Available() { return GRUMLET_BENCH_STAND_IN != 0; }

void WatchThisThread() { watched = true; }

Counts Read() { return watch.counts; }

std::vector<std::string> TakeOpenedNames() {
    std::vector<std::string> names;
    const int n = watch.namesTaken;
    // Only the last kNames names are still held, and they come out oldest first: with namesTaken
    // 9, i runs 3 to 8 and reads slots 3, 4, 5, 0, 1, 2.
    for (int i = n > kNames ? n - kNames : 0; i < n; ++i) names.emplace_back(watch.names[i % kNames]);
    watch.namesTaken = 0;
    return names;
}

#if GRUMLET_BENCH_STAND_IN
namespace {
template <typename F>
F Next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

void* Allocate(size_t bytes) {
    NoteAlloc(bytes);
    // malloc(0) may return null, which operator new may not, so a zero-size request takes one
    // byte.
    void* p = std::malloc(bytes ? bytes : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
}  // namespace
#endif

}  // namespace benchcalls

#if GRUMLET_BENCH_STAND_IN
// The C library's calls, counted and passed on to the real ones.
extern "C" {

static mode_t ModeOf(int flags, va_list args) {
    // The caller passes a mode only with O_CREAT or O_TMPFILE, so only then is it read; otherwise
    // 0 is passed on.
    return (flags & (O_CREAT | O_TMPFILE)) ? va_arg(args, mode_t) : 0;
}

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    benchcalls::NoteOpen(path);
    static const auto real = benchcalls::Next<int (*)(const char*, int, ...)>("open");
    return real(path, flags, mode);
}
int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    benchcalls::NoteOpen(path);
    static const auto real = benchcalls::Next<int (*)(const char*, int, ...)>("open64");
    return real(path, flags, mode);
}
int openat(int dir, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    benchcalls::NoteOpen(path);
    static const auto real = benchcalls::Next<int (*)(int, const char*, int, ...)>("openat");
    return real(dir, path, flags, mode);
}
int openat64(int dir, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    benchcalls::NoteOpen(path);
    static const auto real = benchcalls::Next<int (*)(int, const char*, int, ...)>("openat64");
    return real(dir, path, flags, mode);
}

FILE* fopen(const char* path, const char* how) {
    benchcalls::NoteOpen(path);
    static const auto real = benchcalls::Next<FILE* (*)(const char*, const char*)>("fopen");
    return real(path, how);
}
FILE* fopen64(const char* path, const char* how) {
    benchcalls::NoteOpen(path);
    static const auto real = benchcalls::Next<FILE* (*)(const char*, const char*)>("fopen64");
    return real(path, how);
}
DIR* opendir(const char* path) {
    benchcalls::NoteOpen(path);
    static const auto real = benchcalls::Next<DIR* (*)(const char*)>("opendir");
    return real(path);
}

}  // extern "C"

void* operator new(std::size_t bytes) { return benchcalls::Allocate(bytes); }
void* operator new[](std::size_t bytes) { return benchcalls::Allocate(bytes); }
// Allocate takes its blocks from malloc, so every delete form returns them with free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif
