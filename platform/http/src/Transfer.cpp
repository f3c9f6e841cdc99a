#include "Transfer.h"

#include "ExtraCa.h"
#include "Multi.h"
#include "runtime/Errors.h"

#include <utility>

namespace Http::Detail {
namespace {

template <typename Value>
void Set(CURL* handle, CURLoption option, Value value) {
    if (const CURLcode code = curl_easy_setopt(handle, option, value); code != CURLE_OK) {
        throw Runtime::IOError(std::string("libcurl refuses a request setting: ") + curl_easy_strerror(code));
    }
}

// libcurl reports a body or header that this transfer could not take in as a write error; every other
// failure kept a complete answer from arriving.
ResultKind KindOf(CURLcode code) {
    return code == CURLE_WRITE_ERROR ? ResultKind::DataFailure : ResultKind::ConnectionFailure;
}

}  // namespace

Transfer::Transfer(std::string url, std::shared_ptr<const ExtraCa> extraCa)
    : url_(std::move(url)), extraCa_(std::move(extraCa)), handle_(curl_easy_init()) {
    if (handle_ == nullptr) throw Runtime::IOError("libcurl cannot create a transfer for " + url_);
    try {
        Set(handle_, CURLOPT_URL, url_.c_str());
        Set(handle_, CURLOPT_PRIVATE, this);
        Set(handle_, CURLOPT_ERRORBUFFER, errorBuffer_);
        Set(handle_, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
        Set(handle_, CURLOPT_WRITEDATA, this);
        Set(handle_, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
        Set(handle_, CURLOPT_HEADERDATA, this);
        // An HTTP client fetches nothing else: a file:// URL from a server answer must not read local files.
        Set(handle_, CURLOPT_PROTOCOLS_STR, "http,https");
        Set(handle_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        // Follow redirects as web clients do, but end a redirect loop instead of following it forever.
        Set(handle_, CURLOPT_FOLLOWLOCATION, 1L);
        Set(handle_, CURLOPT_MAXREDIRS, 30L);
        // libcurl's defaults, spelled out because nothing may weaken them.
        Set(handle_, CURLOPT_SSL_VERIFYPEER, 1L);
        Set(handle_, CURLOPT_SSL_VERIFYHOST, 2L);
        if (extraCa_) extraCa_->InstallOn(handle_);
    } catch (...) {
        curl_easy_cleanup(handle_);
        throw;
    }
}

Transfer::~Transfer() {
    if (multi_ != nullptr) multi_->Remove(*this);
    curl_easy_cleanup(handle_);
}

std::size_t Transfer::OnBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<Transfer*>(self);
    const std::size_t length = size * count;
    try {
        transfer.body_.append(data, length);
    } catch (...) {
        // No exception may cross libcurl; a short count makes it end the transfer with a write error.
        transfer.bodyRefused_ = true;
        return 0;
    }
    return length;
}

std::size_t Transfer::OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<Transfer*>(self);
    const std::size_t length = size * count;
    std::string_view line(data, length);
    // Each answer (a redirect, then its target) starts with its status line; the last one is the result's.
    if (line.starts_with("HTTP/")) {
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        try {
            transfer.statusLine_.assign(line);
        } catch (...) {
            return 0;
        }
    }
    return length;
}

void Transfer::Complete(CURLcode code) {
    long status = 0;
    curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &status);
    status_ = status;
    if (code == CURLE_OK) {
        if (status_ < 400) {
            Finish(ResultKind::Succeeded, {});
        } else {
            Finish(ResultKind::ErrorStatus,
                   statusLine_.empty() ? "HTTP status " + std::to_string(status_) : statusLine_);
        }
        return;
    }
    std::string detail = errorBuffer_[0] != '\0' ? std::string(errorBuffer_) : curl_easy_strerror(code);
    if (bodyRefused_) detail = "Cannot keep the response body in memory: " + detail;
    Finish(KindOf(code), detail);
}

void Transfer::Abort(std::string_view reason) {
    if (result_ != ResultKind::Pending) return;
    if (multi_ != nullptr) multi_->Remove(*this);
    Finish(ResultKind::Aborted, reason);
}

void Transfer::Finish(ResultKind result, std::string_view detail) {
    result_ = result;
    if (result != ResultKind::Succeeded) errorText_ = std::string(detail) + " (GET " + url_ + ")";
}

}  // namespace Http::Detail
