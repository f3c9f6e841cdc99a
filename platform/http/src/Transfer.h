// The libcurl side of one request: its easy handle, from creation to release, and what the transfer has
// received. A Multi drives it; the Request in front of it only reads it.
#pragma once

#include "http/ResultKind.h"

#include <curl/curl.h>

#include <memory>
#include <string>
#include <string_view>

namespace Http::Detail {

class ExtraCa;
class Multi;

class Transfer {
public:
    // Creates and configures the easy handle for a GET of `url`. Throws Runtime::IOError when libcurl
    // refuses it.
    Transfer(std::string url, std::shared_ptr<const ExtraCa> extraCa);
    // Leaves the multi handle if still in it, then frees the easy handle.
    ~Transfer();
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    CURL* Handle() const noexcept { return handle_; }

    // Called by the Multi that removed it, with libcurl's result.
    void Complete(CURLcode code);
    // Ends an unfinished transfer as Aborted with `reason`; does nothing to a finished one.
    void Abort(std::string_view reason);

    const std::string& Url() const noexcept { return url_; }
    ResultKind Result() const noexcept { return result_; }
    long Status() const noexcept { return status_; }
    const std::string& ErrorText() const noexcept { return errorText_; }
    const std::string& Body() const noexcept { return body_; }

private:
    friend class Multi;

    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);

    void Finish(ResultKind result, std::string_view detail);

    std::string url_;
    std::shared_ptr<const ExtraCa> extraCa_;  // the TLS hook reads it for as long as the handle lives
    CURL* handle_ = nullptr;
    Multi* multi_ = nullptr;  // set while the transfer runs in a multi handle
    char errorBuffer_[CURL_ERROR_SIZE] = {};
    std::string statusLine_;
    bool bodyRefused_ = false;

    ResultKind result_ = ResultKind::Pending;
    long status_ = 0;
    std::string errorText_;
    std::string body_;
};

}  // namespace Http::Detail
