// Bounded waits for work that could hang: when it has not finished in time the test fails
// and the process ends (a hang cannot be cancelled). FinishesWithin runs the work on a
// thread of its own; HangWatch watches the thread that made it (for work that must run on
// the user-interface thread) until it goes.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>

namespace quorva::test {

inline void FinishesWithin(std::chrono::seconds limit, const std::string& what,
                           const std::function<void()>& work) {
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    std::thread thread([&] {
        work();
        done.set_value();
    });
    if (finished.wait_for(limit) != std::future_status::ready) {
        ADD_FAILURE() << what << " has not finished after " << limit.count() << " s";
        std::fflush(stdout);
        std::_Exit(1);
    }
    thread.join();
}

class HangWatch {
  public:
    HangWatch(std::chrono::seconds limit, std::string what)
        : watcher_([this, limit, what = std::move(what)] {
              std::unique_lock<std::mutex> guard(lock_);
              if (!wake_.wait_for(guard, limit, [this] { return done_; })) {
                  std::fprintf(stderr, "FAILED: %s has not finished after %lld s\n", what.c_str(),
                               static_cast<long long>(limit.count()));
                  std::fflush(stderr);
                  std::_Exit(1);
              }
          }) {}
    ~HangWatch() {
        {
            std::lock_guard<std::mutex> guard(lock_);
            done_ = true;
        }
        wake_.notify_all();
        watcher_.join();
    }
    HangWatch(const HangWatch&) = delete;
    HangWatch& operator=(const HangWatch&) = delete;

  private:
    std::mutex lock_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread watcher_;
};

}  // namespace quorva::test
