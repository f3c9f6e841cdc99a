#include "Multi.h"

#include "Transfer.h"
#include "runtime/Errors.h"

#include <climits>

namespace Http::Detail {
namespace {

void InitialiseCurlOnce() {
    // Never cleaned up: requests may outlive every client, up to the process's end.
    static const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (code != CURLE_OK) throw Runtime::IOError(std::string("libcurl cannot start: ") + curl_easy_strerror(code));
}

void Check(CURLMcode code, const char* what) {
    if (code != CURLM_OK) {
        throw Runtime::IOError(std::string("The HTTP client cannot ") + what + ": " + curl_multi_strerror(code));
    }
}

}  // namespace

Multi::Multi() {
    InitialiseCurlOnce();
    handle_ = curl_multi_init();
    if (handle_ == nullptr) throw Runtime::IOError("libcurl cannot create the HTTP client's multi handle");
}

Multi::~Multi() {
    for (Transfer* transfer : active_) {
        curl_multi_remove_handle(handle_, transfer->Handle());
        transfer->multi_ = nullptr;
        transfer->Abort("HTTP client closed before the request finished");
    }
    curl_multi_cleanup(handle_);
}

void Multi::Add(Transfer& transfer) {
    active_.insert(&transfer);
    if (const CURLMcode code = curl_multi_add_handle(handle_, transfer.Handle()); code != CURLM_OK) {
        active_.erase(&transfer);
        Check(code, "start a transfer");
    }
    transfer.multi_ = this;
}

void Multi::Remove(Transfer& transfer) noexcept {
    curl_multi_remove_handle(handle_, transfer.Handle());
    active_.erase(&transfer);
    transfer.multi_ = nullptr;
}

void Multi::Pump() {
    int running = 0;
    Check(curl_multi_perform(handle_, &running), "advance its transfers");
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(handle_, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        // The message dies with the removal of its handle: take what it says first.
        CURL* handle = message->easy_handle;
        const CURLcode result = message->data.result;
        char* owner = nullptr;
        curl_easy_getinfo(handle, CURLINFO_PRIVATE, &owner);
        Transfer& transfer = *reinterpret_cast<Transfer*>(owner);
        Remove(transfer);
        transfer.Complete(result);
    }
}

void Multi::Wait(std::chrono::milliseconds timeout) {
    const auto milliseconds = timeout.count() < 0 ? 0 : timeout.count() > INT_MAX ? INT_MAX : timeout.count();
    Check(curl_multi_poll(handle_, nullptr, 0, static_cast<int>(milliseconds), nullptr), "wait for its transfers");
}

}  // namespace Http::Detail
