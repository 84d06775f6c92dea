// The allocator set up for hours of pictures: large blocks go back to the system when freed,
// and many threads share a few arenas.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/process.h"

#if defined(__GLIBC__)
#include <malloc.h>
#include <stdio.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define QUORVA_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define QUORVA_OWN_ALLOCATOR 1
#endif
#endif

namespace {

#if defined(__GLIBC__) && !defined(QUORVA_OWN_ALLOCATOR)
// Mapped blocks the allocator holds now.
int MappedBlocks() {
    return mallinfo2().hblks;
}

// The arenas ("heaps") the allocator reports.
int Arenas() {
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    if (!out) return -1;
    malloc_info(0, out);
    fclose(out);
    const std::string report(text, size);
    free(text);
    int count = 0;
    for (size_t at = report.find("<heap nr="); at != std::string::npos;
         at = report.find("<heap nr=", at + 1))
        ++count;
    return count;
}
#endif

TEST(ProcessMemory, LargeBlocksAreMappedEvenAfterOneWasFreedAndThreadsShareTwoArenas) {
#if !defined(__GLIBC__) || defined(QUORVA_OWN_ALLOCATOR)
    GTEST_SKIP() << "the C library's allocator is not the one in use";
#else
    quorva::platform::KeepLargeBlocksOutOfArenas();
    quorva::platform::KeepLargeBlocksOutOfArenas();  // a second call changes nothing

    // A 1920x1080 picture, freed; then a 1280x720 one, smaller than the first. The allocator's
    // own rule would serve the second from an arena, whose pages it keeps after the free.
    for (const size_t bytes : {size_t{1920 * 1080 * 4}, size_t{1280 * 720 * 3 / 2}}) {
        const int before = MappedBlocks();
        void* block = std::malloc(bytes);
        ASSERT_NE(block, nullptr);
        static_cast<volatile char*>(block)[0] = 1;
        EXPECT_EQ(MappedBlocks(), before + 1) << bytes << " bytes";
        std::free(block);
        EXPECT_EQ(MappedBlocks(), before) << bytes << " bytes";
    }

    // Eight threads that allocate at once share the two arenas.
    std::vector<std::thread> threads;
    std::vector<void*> blocks(8, nullptr);
    std::atomic<int> holding{0};
    std::atomic<bool> done{false};
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&, i] {
            blocks[i] = std::malloc(4096);
            ++holding;
            while (!done)
                std::this_thread::yield();
            std::free(blocks[i]);
        });
    }
    while (holding < 8)
        std::this_thread::yield();
    EXPECT_LE(Arenas(), 2);
    done = true;
    for (std::thread& t : threads)
        t.join();
#endif
}

}  // namespace
