/*
 * Runs the update check once on a worker thread and hands its notice to a window. Start records
 * the window and launches a thread that calls FindUpdates with a fetch bound to cancel_. That
 * thread stores the notice text and posts the message under lock_. Stop clears the window and sets
 * cancel_ under the same lock before joining, so after that the thread posts nothing.
 */
#include "online/update_check.h"

#include "appcore/app_messages.h"
#include "online/inet_connection_async.h"

namespace quorva {

namespace {

constexpr int kUpdateFetchTimeoutMs = 10000;

}  // namespace

UpdateCheck::~UpdateCheck() {
    Stop();
}

void UpdateCheck::Stop() {
    {
        // A check still running posts nothing from here on; its fetch under way ends.
        std::lock_guard<std::mutex> guard(lock_);
        noticeWindow_ = nullptr;
        // cancel_ stays set, so a Start after Stop always returns false.
        cancel_.store(true);
    }
    if (thread_.joinable()) thread_.join();
}

bool UpdateCheck::Start(UpdateInputs inputs, std::string serverBase,
                        AppMessageTarget* noticeWindow) {
    if (serverBase.empty() || cancel_.load()) return false;
    // exchange lets only the first call through, even when two threads call at once.
    if (started_.exchange(true)) return false;
    {
        std::lock_guard<std::mutex> guard(lock_);
        noticeWindow_ = noticeWindow;
    }
    thread_ = std::thread([this, inputs = std::move(inputs), base = std::move(serverBase)] {
        const UpdateTextFetch fetch = [this](std::string& out, const std::string& url,
                                             const std::string& marker) {
            // Checked before each of up to three fetches; FetchText also aborts a fetch under way,
            // and each fetch is bounded by kUpdateFetchTimeoutMs.
            return !cancel_.load() && CInetConnectionAsync::FetchText(
                                          out, url, marker, kUpdateFetchTimeoutMs, &cancel_);
        };
        const auto items = FindUpdates(inputs, base, fetch);
        if (items && !items->empty() && !cancel_.load()) {
            std::lock_guard<std::mutex> guard(lock_);
            if (noticeWindow_) {
                // Stored before posting, so the window can read it through NoticeText when the
                // message arrives.
                noticeText_ = BuildUpdateNotice(*items);
                noticeWindow_->PostAppMessage(WM_APP_UPDATE_AVAILABLE, 0, 0);
            }
        }
        // Set on every path, including a failed GPS data fetch or a cancel.
        finished_.store(true);
    });
    return true;
}

std::string UpdateCheck::NoticeText() const {
    std::lock_guard<std::mutex> guard(lock_);
    return noticeText_;
}

}  // namespace quorva
