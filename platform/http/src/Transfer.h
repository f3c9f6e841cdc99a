// The libcurl side of one request: its easy handle, from creation to release, and what the transfer has
// received. The network thread of a Multi drives it and writes its incoming side; the loop's thread reads
// only what a Pump has handed over, so the two never touch the same fields at the same time.
#pragma once

#include "http/RequestOptions.h"
#include "http/ResultKind.h"

#include <curl/curl.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Http::Detail {

class ExtraCa;
class Multi;

class Transfer : public std::enable_shared_from_this<Transfer> {
public:
    // Creates and configures the easy handle for a GET of `url`. Throws Runtime::IOError when libcurl
    // refuses it.
    Transfer(std::string url, RequestOptions options, std::shared_ptr<const ExtraCa> extraCa);
    // Frees the easy handle; it is out of every multi handle by then.
    ~Transfer();
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    CURL* Handle() const noexcept { return handle_; }

    // Network thread. Ends the transfer with libcurl's result: the outcome waits for the hand-over. A
    // body file is then still to be flushed (NeedsFlush), which Flush does on another thread.
    void Finish(CURLcode code);
    bool NeedsFlush() const noexcept { return needsFlush_; }
    // Flusher thread. Brings the body file to the device and closes it; a failure ends the request as a
    // data failure.
    void Flush();
    // Network thread (or the loop's, once the network thread has stopped). Ends it without a complete
    // answer; a body file is removed.
    void FinishWithout(ResultKind kind, std::string_view detail);

    // Loop thread: makes the finished outcome the visible result, unless the request was aborted first
    // (whose body file, if one was kept, is then removed).
    void HandOver();
    // Loop thread: ends an unfinished request as Aborted with `reason`; does nothing to a finished one.
    void Abort(std::string_view reason);

    void AttachTo(std::weak_ptr<Multi> multi) { multi_ = std::move(multi); }

    const std::string& Url() const noexcept { return url_; }
    ResultKind Result() const noexcept { return result_; }
    long Status() const noexcept { return status_; }
    const std::string& ErrorText() const noexcept { return errorText_; }
    const std::string& Body() const noexcept { return body_; }
    std::uint64_t BytesReceived() const noexcept { return bytes_.load(std::memory_order_relaxed); }
    std::uint32_t BodyCrc32() const noexcept { return crcOut_; }

private:
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);

    bool OpenBodyFile();
    void CloseBodyFile(bool keep);

    std::string url_;
    RequestOptions options_;
    std::shared_ptr<const ExtraCa> extraCa_;  // the TLS hook reads it for as long as the handle lives
    CURL* handle_ = nullptr;
    std::weak_ptr<Multi> multi_;

    // Written by the network thread until the outcome is set.
    char errorBuffer_[CURL_ERROR_SIZE] = {};
    std::string statusLine_;
    std::string refusal_;  // why the body was refused, when it was
    std::string incoming_;
    int file_ = -1;
    bool madeFile_ = false;  // this transfer created the body file, so it may remove it
    bool needsFlush_ = false;
    std::uint64_t syncedTo_ = 0;  // where the early write-back of the body file has reached
    std::uint32_t crc_ = 0;
    std::atomic<std::uint64_t> bytes_ = 0;
    ResultKind outcome_ = ResultKind::Pending;
    long outcomeStatus_ = 0;
    std::string outcomeText_;

    // The loop thread's view.
    ResultKind result_ = ResultKind::Pending;
    long status_ = 0;
    std::string errorText_;
    std::string body_;
    std::uint32_t crcOut_ = 0;
};

}  // namespace Http::Detail
