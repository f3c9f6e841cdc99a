// libcurl's multi handle with the transfers running in it: the engine of a Client.
#pragma once

#include <curl/curl.h>

#include <chrono>
#include <cstddef>
#include <unordered_set>

namespace Http::Detail {

class Transfer;

class Multi {
public:
    // Throws Runtime::IOError when libcurl cannot be initialised.
    Multi();
    // Aborts the transfers still running; their owners keep them.
    ~Multi();
    Multi(const Multi&) = delete;
    Multi& operator=(const Multi&) = delete;

    // Throws Runtime::IOError when libcurl refuses the transfer.
    void Add(Transfer& transfer);
    void Remove(Transfer& transfer) noexcept;

    void Pump();
    void Wait(std::chrono::milliseconds timeout);
    std::size_t ActiveCount() const noexcept { return active_.size(); }

private:
    CURLM* handle_ = nullptr;
    std::unordered_set<Transfer*> active_;
};

}  // namespace Http::Detail
