/*
 * Runs transfers on a network thread and brings their outcomes back to the loop's thread. A
 * transfer posted by Add waits in commands_ until Run moves it to running_; once done it goes to
 * finished_, by way of flushing_ and a flusher thread when it has a body file to flush, and Pump
 * then makes its outcome visible. mutex_ guards these queues and the flags, but not running_,
 * which Shutdown touches only after joining the network thread. Nothing moves before Start.
 */
#include "Multi.h"

#include "Transfer.h"
#include "runtime/Errors.h"

#include <climits>

namespace Http::Detail {
namespace {

// The static is initialised once, even with several threads calling, and keeps its code: after a
// failure each later Multi throws the same error.
void InitialiseCurlOnce() {
    // Never cleaned up: requests may outlive every client, up to the process's end.
    static const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (code != CURLE_OK) throw Runtime::IOError(std::string("libcurl cannot start: ") + curl_easy_strerror(code));
}

}  // namespace

Multi::Multi() {
    InitialiseCurlOnce();
    handle_ = curl_multi_init();
    if (handle_ == nullptr) throw Runtime::IOError("libcurl cannot create the HTTP client's multi handle");
}

Multi::~Multi() {
    if (thread_.joinable()) Shutdown("HTTP client closed before the request finished");
    curl_multi_cleanup(handle_);
}

void Multi::Start() {
    constexpr int kFlushers = 4;
    try {
        for (int i = 0; i < kFlushers; ++i) flushers_.emplace_back([this] { RunFlusher(); });
        thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error& error) {
        throw Runtime::IOError(std::string("The HTTP client cannot start its network thread: ") + error.what());
    }
}

void Multi::Shutdown(const std::string& reason) {
    {
        // Set under the mutex so that a flusher cannot test its condition, miss the notification
        // below and then sleep on.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    curl_multi_wakeup(handle_);
    flushWork_.notify_all();
    if (thread_.joinable()) thread_.join();
    for (auto& flusher : flushers_) flusher.join();
    flushers_.clear();
    // The network thread is gone: what it left is the loop thread's to close.
    for (auto& [easy, transfer] : running_) {
        curl_multi_remove_handle(handle_, easy);
        transfer->FinishWithout(ResultKind::Aborted, reason);
    }
    for (auto& [command, transfer] : commands_) {
        // A queued Remove needs no outcome: its request is already aborted, and the loop above
        // closed it if it was still running.
        if (command == Command::Add) transfer->FinishWithout(ResultKind::Aborted, reason);
    }
    // A body not flushed yet is not kept: its request ends as aborted below.
    for (auto& transfer : flushing_) transfer->FinishWithout(ResultKind::Aborted, reason);
    // Aborting takes a transfer out of the set: walk a copy. The lists below still hold those that
    // nobody else does, so they are released only afterwards.
    const std::vector<Transfer*> unfinished(unfinished_.begin(), unfinished_.end());
    unfinished_.clear();
    // Abort calls back into Remove, which locks mutex_ and returns early because stopping_ is set;
    // holding the mutex here would deadlock.
    for (Transfer* transfer : unfinished) transfer->Abort(reason);
    running_.clear();
    commands_.clear();
    flushing_.clear();
    finished_.clear();
}

void Multi::Add(const std::shared_ptr<Transfer>& transfer) {
    // The reference is weak, so a request that outlives the client finds it gone and aborts
    // without posting anything.
    transfer->AttachTo(weak_from_this());
    unfinished_.insert(transfer.get());
    {
        std::lock_guard lock(mutex_);
        commands_.emplace_back(Command::Add, transfer);
    }
    curl_multi_wakeup(handle_);
}

void Multi::AddFinished(const std::shared_ptr<Transfer>& transfer) {
    transfer->AttachTo(weak_from_this());
    unfinished_.insert(transfer.get());
    std::lock_guard lock(mutex_);
    finished_.push_back(transfer);
}

void Multi::Remove(const std::shared_ptr<Transfer>& transfer) {
    unfinished_.erase(transfer.get());
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        commands_.emplace_back(Command::Remove, transfer);
    }
    curl_multi_wakeup(handle_);
}

// Commands run in the order posted, so a request added and aborted between two rounds is started,
// then taken out again. A Remove for a transfer that has already left running_ does nothing here;
// HandOver later discards its outcome.
void Multi::RunCommands(std::vector<std::pair<Command, std::shared_ptr<Transfer>>>& commands) {
    for (auto& [command, transfer] : commands) {
        CURL* easy = transfer->Handle();
        if (command == Command::Add) {
            if (const CURLMcode code = curl_multi_add_handle(handle_, easy); code != CURLM_OK) {
                transfer->FinishWithout(ResultKind::ConnectionFailure,
                                        std::string("libcurl cannot start the transfer: ") + curl_multi_strerror(code));
                std::lock_guard lock(mutex_);
                finished_.push_back(transfer);
                continue;
            }
            running_.emplace(easy, transfer);
        } else if (auto found = running_.find(easy); found != running_.end()) {
            curl_multi_remove_handle(handle_, easy);
            transfer->FinishWithout(ResultKind::Aborted, "Request aborted");
            running_.erase(found);
        }
    }
    commands.clear();
}

void Multi::Run() {
    std::vector<std::pair<Command, std::shared_ptr<Transfer>>> commands;
    std::vector<std::shared_ptr<Transfer>> done;
    std::uint64_t lastBytes = 0;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            commands.swap(commands_);
        }
        RunCommands(commands);

        int running = 0;
        if (const CURLMcode code = curl_multi_perform(handle_, &running); code != CURLM_OK) {
            std::lock_guard lock(mutex_);
            // The failure is final: the network thread ends, and each later Pump throws this text.
            failure_ = std::string("The HTTP client cannot advance its transfers: ") + curl_multi_strerror(code);
            news_ = true;
            activity_.notify_all();
            return;
        }
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(handle_, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            // The message dies with the removal of its handle: take what it says first.
            CURL* easy = message->easy_handle;
            const CURLcode result = message->data.result;
            auto found = running_.find(easy);
            curl_multi_remove_handle(handle_, easy);
            if (found == running_.end()) continue;
            found->second->Finish(result);
            if (found->second->NeedsFlush()) {
                std::lock_guard lock(mutex_);
                flushing_.push_back(std::move(found->second));
                flushWork_.notify_one();
            } else {
                done.push_back(std::move(found->second));
            }
            // The entry's pointer has been moved away, so the entry must go before the byte count
            // below walks running_.
            running_.erase(found);
        }
        std::uint64_t bytes = 0;
        for (const auto& [easy, transfer] : running_) bytes += transfer->BytesReceived();
        // The total also changes when a transfer leaves. With 200 and 100 bytes counted so far, 80
        // more for the second turn 300 into 380 and wakes a waiter.
        if (!done.empty() || bytes != lastBytes) {
            lastBytes = bytes;
            std::lock_guard lock(mutex_);
            for (auto& transfer : done) finished_.push_back(std::move(transfer));
            news_ = true;
            activity_.notify_all();
        }
        done.clear();
        // Sleeps for a second at most. libcurl remembers a wakeup sent before the poll starts, so
        // a command posted since the swap above is not held up.
        curl_multi_poll(handle_, nullptr, 0, 1000, nullptr);
    }
}

void Multi::RunFlusher() {
    std::unique_lock lock(mutex_);
    for (;;) {
        flushWork_.wait(lock, [this] { return stopping_ || !flushing_.empty(); });
        if (stopping_) return;
        auto transfer = std::move(flushing_.back());
        flushing_.pop_back();
        // A flush can be slow, so it runs without the mutex, and the network thread and other
        // flushers go on meanwhile.
        lock.unlock();
        transfer->Flush();
        lock.lock();
        finished_.push_back(std::move(transfer));
        news_ = true;
        activity_.notify_all();
    }
}

void Multi::Pump() {
    std::vector<std::shared_ptr<Transfer>> finished;
    {
        std::lock_guard lock(mutex_);
        if (!failure_.empty()) throw Runtime::IOError(failure_);
        finished.swap(finished_);
    }
    for (auto& transfer : finished) {
        unfinished_.erase(transfer.get());
        transfer->HandOver();
    }
}

void Multi::Wait(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // news_ remembers progress made before the wait began, which then returns at once; a finished
    // transfer likewise keeps it from blocking until Pump takes it.
    activity_.wait_for(lock, timeout, [this] { return news_ || !finished_.empty(); });
    news_ = false;
}

}  // namespace Http::Detail
