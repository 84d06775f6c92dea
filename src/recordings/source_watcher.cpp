/*
 * Polls the watched path on a background thread and reports its disappearance once. Watch sets the
 * path; Run checks it every interval with exists_, and on the first failed check sets vanished_,
 * clears path_ and calls onVanished_. After that nothing more is checked until Watch is called
 * with a new path. The mutex guards path_, vanished_ and stop_, and it is never held during the
 * disk test or the callback.
 */
#include "recordings/source_watcher.h"

#include <filesystem>

namespace quorva {

SourceWatcher::SourceWatcher(Callback onVanished, ExistsFn exists,
                             std::chrono::milliseconds interval)
    : onVanished_(std::move(onVanished)), exists_(std::move(exists)), interval_(interval) {
    // The default test passes an error_code, so an unreadable path counts as absent and nothing
    // throws on the watcher's thread.
    if (!exists_) {
        exists_ = [](const std::string& path) {
            std::error_code ec;
            return std::filesystem::exists(path, ec);
        };
    }
    // The thread is started only after exists_ is settled, because Run calls it.
    thread_ = std::thread([this] { Run(); });
}

SourceWatcher::~SourceWatcher() {
    {
        std::lock_guard lock(mutex_);
        // stop_ is set under the lock so the predicate in Run's wait_for sees it; the notify then
        // wakes the thread at once instead of after a full interval.
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

SourceWatcher::ExistsFn SourceWatcher::PresenceTestFor(
    SourceKind kind, const std::string& path,
    const std::function<bool(const std::string&)>& isVolumeRoot) {
    auto exists = [](const std::string& p) {
        std::error_code ec;
        return std::filesystem::exists(p, ec);
    };
    // The volume-root test is asked once, here. A drive path that is not a volume root at this
    // moment gets the plain existence test.
    if (kind == kSourceDrive && isVolumeRoot && isVolumeRoot(path)) {
        return
            [exists, isVolumeRoot](const std::string& p) { return exists(p) && isVolumeRoot(p); };
    }
    return exists;
}

void SourceWatcher::Watch(std::string path) {
    std::lock_guard lock(mutex_);
    path_ = std::move(path);
    vanished_ = false;
}

std::string SourceWatcher::WatchedPath() const {
    std::lock_guard lock(mutex_);
    return path_;
}

bool SourceWatcher::Vanished() const {
    std::lock_guard lock(mutex_);
    return vanished_;
}

void SourceWatcher::Run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        // The predicate makes the wait return early on stop_ and ignore spurious wakeups.
        wake_.wait_for(lock, interval_, [this] { return stop_; });
        if (stop_ || path_.empty()) continue;
        const std::string path = path_;
        lock.unlock();
        const bool present = exists_(path);  // never hold the lock while touching the disk
        lock.lock();
        // If Watch replaced the path during the unlocked test, the result belongs to the old path
        // and is dropped.
        if (present || stop_ || path_ != path) continue;
        vanished_ = true;
        path_.clear();
        // The lock is released for the callback, so the callback may call Watch, WatchedPath or
        // Vanished without deadlocking on the non-recursive mutex.
        lock.unlock();
        if (onVanished_) onVanished_();
        lock.lock();
    }
}

}  // namespace quorva
