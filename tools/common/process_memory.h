// The resident memory of this process and of its child processes (the map's web engine
// draws in processes of its own), from /proc. For the soak tools.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace quorva::tools {

// Resident bytes of a process (0 when it cannot be read).
inline long long ResidentBytes(int pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/statm";
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return 0;
    long long pages = 0, resident = 0;
    const int read = std::fscanf(file, "%lld %lld", &pages, &resident);
    std::fclose(file);
    return read == 2 ? resident * sysconf(_SC_PAGESIZE) : 0;
}

inline long long OwnResidentBytes() {
    return ResidentBytes(getpid());
}

// Resident bytes of every process whose parent is this one, and of their children.
inline long long ChildrenResidentBytes(int parent = getpid()) {
    long long total = 0;
    DIR* proc = opendir("/proc");
    if (!proc) return 0;
    while (dirent* entry = readdir(proc)) {
        const int pid = std::atoi(entry->d_name);
        if (pid <= 0) continue;
        const std::string path = "/proc/" + std::to_string(pid) + "/stat";
        std::FILE* file = std::fopen(path.c_str(), "r");
        if (!file) continue;
        char line[1024] = {};
        const bool got = std::fgets(line, sizeof line, file) != nullptr;
        std::fclose(file);
        if (!got) continue;
        // "pid (name) state ppid ...": the name may hold spaces, so read after its ")".
        const char* after = std::strrchr(line, ')');
        int ppid = 0;
        if (after && std::sscanf(after + 1, " %*c %d", &ppid) == 1 && ppid == parent)
            total += ResidentBytes(pid) + ChildrenResidentBytes(pid);
    }
    closedir(proc);
    return total;
}

inline double MiB(long long bytes) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

}  // namespace quorva::tools
