// How many bytes this process has read from files so far (the kernel's count), to check
// that a reader reads no more than it needs.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace quorva::telemetry::test {

inline uint64_t BytesRead() {
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return 0;
}

}  // namespace quorva::telemetry::test
