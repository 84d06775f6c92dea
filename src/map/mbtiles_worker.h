// CMbTilesWorker: one MBTiles file on a thread of its own, so that a slow or hostile file
// never holds up the user-interface thread. The thread opens the file at once and then runs
// the jobs posted to it in order, each with the reader (a file that could not be opened is
// tried again by the job that needs it). Going away interrupts the query under way, drops
// the jobs still waiting and joins the thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "map/mbtiles_reader.h"

namespace quorva {

class CMbTilesWorker {
  public:
    using Job = std::function<void(CMbTilesReader& reader, const std::string& path)>;

    explicit CMbTilesWorker(std::string path);
    ~CMbTilesWorker();
    CMbTilesWorker(const CMbTilesWorker&) = delete;
    CMbTilesWorker& operator=(const CMbTilesWorker&) = delete;

    void Post(Job job);

  private:
    void Run();

    const std::string path_;
    CMbTilesReader reader_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace quorva
