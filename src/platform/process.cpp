/*
 * Thin wrappers over POSIX and glibc calls that report on the process and tune its allocator. The
 * glibc-only calls do nothing on other C libraries.
 */
#include "platform/process.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>
#if defined(__GLIBC__)  // told by the headers above
#include <malloc.h>
#endif

#include <mutex>
#include <string>

namespace quorva::platform {

long CurrentProcessId() {
    return static_cast<long>(::getpid());
}

bool RunningAsAdministrator() {
    return ::geteuid() == 0;
}

double ProcessCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // Adds microseconds as a fraction: 2 s and 500000 µs give 2.5.
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void ReturnFreeMemory() {
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

void KeepLargeBlocksOutOfArenas() {
#if defined(__GLIBC__)
    // call_once applies the allocator settings a single time, even when threads call at once.
    static std::once_flag once;
    std::call_once(once, [] {
        constexpr int kMappedFrom = 1 << 20;  // a 1280x720 picture is 1.4 MiB
        ::mallopt(M_MMAP_THRESHOLD, kMappedFrom);
        ::mallopt(M_ARENA_MAX, 2);
    });
#endif
}

void NameThisThread(const char* name) {
    // The kernel keeps 15 characters and the terminating zero.
    const std::string shortName = std::string(name).substr(0, 15);
    ::pthread_setname_np(::pthread_self(), shortName.c_str());
}

}  // namespace quorva::platform
