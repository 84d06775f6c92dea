// UpdateCheck: the update check, once per run. Its thread asks the update server for the
// versions of the recorder's firmware, this viewer and the GPS data (FindUpdates); when
// something newer is offered it keeps the notice and posts WM_APP_UPDATE_AVAILABLE (0, 0) to
// the window that started it. The main window owns it on its own: the update notice does not
// depend on the map or its connection checker.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "online/core/update_rules.h"
#include "platform/app_message_target.h"

namespace quorva {

class UpdateCheck {
  public:
    UpdateCheck() = default;
    // Stop().
    ~UpdateCheck();
    UpdateCheck(const UpdateCheck&) = delete;
    UpdateCheck& operator=(const UpdateCheck&) = delete;

    // Starts the thread with the source's versions against the server's base address
    // (UpdateServerBase of the setting). False when the check was started before, when it was
    // stopped, or when there is no server (nothing is asked then).
    bool Start(UpdateInputs inputs, std::string serverBase, AppMessageTarget* noticeWindow);
    // Ends the check: the notice window is forgotten first (a check still running posts
    // nothing), a fetch under way is cancelled, and the thread is joined.
    void Stop();

    bool Started() const { return started_.load(); }
    // The thread has ended (with or without a notice).
    bool Finished() const { return finished_.load(); }
    // The notice of the check (empty until there is one).
    std::string NoticeText() const;

  private:
    std::thread thread_;
    mutable std::mutex lock_;  // guards noticeWindow_ and noticeText_
    std::atomic<bool> started_{false};
    std::atomic<bool> finished_{false};
    std::atomic<bool> cancel_{false};
    AppMessageTarget* noticeWindow_ = nullptr;  // told of a notice; null once stopped
    std::string noticeText_;
};

}  // namespace quorva
