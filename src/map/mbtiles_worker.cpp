/*
 * Runs Run on a thread started by the constructor: it opens the file, then waits on wake_ and
 * takes jobs from the front of the queue, running each with the lock released so Post can queue
 * more meanwhile. The destructor sets stop_, drops waiting jobs, interrupts the reader and joins.
 */
#include "map/mbtiles_worker.h"

#include "platform/process.h"

namespace quorva {

CMbTilesWorker::CMbTilesWorker(std::string path) : path_(std::move(path)) {
    thread_ = std::thread([this] { Run(); });
}

CMbTilesWorker::~CMbTilesWorker() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        stop_ = true;
        jobs_.clear();
        wake_.notify_all();
    }
    reader_.Interrupt();
    thread_.join();
}

void CMbTilesWorker::Post(Job job) {
    std::lock_guard<std::mutex> guard(lock_);
    // Once stopping has begun, new jobs are dropped without running.
    if (stop_) return;
    jobs_.push_back(std::move(job));
    wake_.notify_all();
}

void CMbTilesWorker::Run() {
    platform::NameThisThread("map-file");
    reader_.Open(path_);
    std::unique_lock<std::mutex> guard(lock_);
    while (true) {
        wake_.wait(guard, [this] { return stop_ || !jobs_.empty(); });
        if (stop_) break;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        guard.unlock();
        job(reader_, path_);
        guard.lock();
    }
    guard.unlock();
    reader_.Close();
}

}  // namespace quorva
