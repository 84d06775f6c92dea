// The tests' one recorder of application messages: a target that keeps every message posted
// to it, from any thread, in order. Tests count the messages, read them, or wait for them.
// Standard library only, for the suites without a display; tests/panels/message_recorder.h
// is its widget form, for messages delivered as Qt events.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/app_message_target.h"

namespace quorva::test {

class MessageRecorder : public AppMessageTarget {
  public:
    struct Message {
        uint32_t id = 0;
        uintptr_t wParam = 0;
        intptr_t lParam = 0;
        friend bool operator==(const Message&, const Message&) = default;
    };

    void PostAppMessage(uint32_t id, uintptr_t wParam, intptr_t lParam) override {
        {
            std::lock_guard lock(mutex_);
            messages_.push_back({id, wParam, lParam});
        }
        posted_.notify_all();
    }

    // Every message so far, in order.
    std::vector<Message> All() const {
        std::lock_guard lock(mutex_);
        return messages_;
    }
    size_t Size() const {
        std::lock_guard lock(mutex_);
        return messages_.size();
    }
    // How many messages with the id came.
    int Count(uint32_t id) const {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (const Message& m : messages_)
            n += m.id == id ? 1 : 0;
        return n;
    }
    // The wParam of each message with the id, in order.
    std::vector<uintptr_t> Params(uint32_t id) const {
        std::lock_guard lock(mutex_);
        std::vector<uintptr_t> out;
        for (const Message& m : messages_)
            if (m.id == id) out.push_back(m.wParam);
        return out;
    }

    // The first message with the id, waited for up to the time given; none when it did not
    // come.
    std::optional<Message> WaitFor(uint32_t id,
                                   std::chrono::milliseconds wait = std::chrono::seconds(60)) {
        std::unique_lock lock(mutex_);
        std::optional<Message> found;
        posted_.wait_for(lock, wait, [&] {
            for (const Message& m : messages_)
                if (m.id == id) return (found = m).has_value();
            return false;
        });
        return found;
    }
    // The next message not yet taken, waited for up to 5 s; none when no message came.
    std::optional<Message> Next() {
        std::unique_lock lock(mutex_);
        if (!posted_.wait_for(lock, std::chrono::seconds(5),
                              [&] { return taken_ < messages_.size(); }))
            return std::nullopt;
        return messages_[taken_++];
    }
    // Messages posted and not yet taken by Next.
    size_t Pending() const {
        std::lock_guard lock(mutex_);
        return messages_.size() - taken_;
    }

  private:
    mutable std::mutex mutex_;
    std::condition_variable posted_;
    std::vector<Message> messages_;
    size_t taken_ = 0;  // messages handed out by Next
};

}  // namespace quorva::test
