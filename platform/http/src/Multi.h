// libcurl's multi handle and the network thread that runs its transfers: the engine of a Client. The
// loop's thread adds and removes transfers by posting them; the network thread moves them on and queues
// those that finished until the loop's thread takes them with Pump.
#pragma once

#include <curl/curl.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Http::Detail {

class Transfer;

class Multi : public std::enable_shared_from_this<Multi> {
public:
    // Throws Runtime::IOError when libcurl cannot be initialised.
    Multi();
    ~Multi();
    Multi(const Multi&) = delete;
    Multi& operator=(const Multi&) = delete;

    // Starts the network thread; separate from the constructor so the thread can share the object.
    void Start();
    // Stops the network thread and ends every transfer still running as Aborted with `reason`.
    void Shutdown(const std::string& reason);

    // Loop thread. Queues `transfer` for the network thread.
    void Add(const std::shared_ptr<Transfer>& transfer);
    // Loop thread. Queues a transfer that ended before it started (its outcome set) for the next Pump.
    void AddFinished(const std::shared_ptr<Transfer>& transfer);
    // Loop thread. Takes an aborted transfer out; the network thread closes it.
    void Remove(const std::shared_ptr<Transfer>& transfer);

    void Pump();
    void Wait(std::chrono::milliseconds timeout);
    std::size_t ActiveCount() const noexcept { return unfinished_.size(); }

private:
    enum class Command { Add, Remove };

    void Run();
    void RunFlusher();
    void RunCommands(std::vector<std::pair<Command, std::shared_ptr<Transfer>>>& commands);

    CURLM* handle_ = nullptr;
    std::thread thread_;
    // Body files are flushed to the device here, several at once (the file system commits them
    // together), so that neither the network thread nor the loop waits for the disk.
    std::vector<std::thread> flushers_;
    std::condition_variable flushWork_;
    std::vector<std::shared_ptr<Transfer>> flushing_;

    // Shared between the two threads.
    std::mutex mutex_;
    std::condition_variable activity_;
    std::vector<std::pair<Command, std::shared_ptr<Transfer>>> commands_;
    std::vector<std::shared_ptr<Transfer>> finished_;
    bool news_ = false;
    bool stopping_ = false;
    std::string failure_;

    // Network thread only.
    std::unordered_map<CURL*, std::shared_ptr<Transfer>> running_;

    // Loop thread only.
    std::unordered_set<Transfer*> unfinished_;
};

}  // namespace Http::Detail
