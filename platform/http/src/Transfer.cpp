#include "Transfer.h"

#include "ExtraCa.h"
#include "Multi.h"
#include "runtime/Errors.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <system_error>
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

Transfer::Transfer(std::string url, RequestOptions options, std::shared_ptr<const ExtraCa> extraCa)
    : url_(std::move(url)), options_(std::move(options)), extraCa_(std::move(extraCa)), handle_(curl_easy_init()) {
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
        // Large bodies arrive in fewer, larger pieces.
        Set(handle_, CURLOPT_BUFFERSIZE, 256L * 1024L);
        if (extraCa_) extraCa_->InstallOn(handle_);
    } catch (...) {
        curl_easy_cleanup(handle_);
        throw;
    }
}

Transfer::~Transfer() {
    CloseBodyFile(false);
    curl_easy_cleanup(handle_);
}

bool Transfer::OpenBodyFile() {
    if (file_ >= 0) return true;
    file_ = ::open(options_.bodyFile->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file_ < 0) {
        refusal_ = "Cannot create " + options_.bodyFile->string() + ": " + std::strerror(errno);
        return false;
    }
    madeFile_ = true;
    return true;
}

void Transfer::CloseBodyFile(bool keep) {
    if (file_ >= 0) {
        ::close(file_);
        file_ = -1;
    }
    if (!keep && madeFile_ && outcome_ != ResultKind::Succeeded) {
        ::unlink(options_.bodyFile->c_str());
        madeFile_ = false;
    }
}

std::size_t Transfer::OnBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<Transfer*>(self);
    const std::size_t length = size * count;
    const std::uint64_t received = transfer.bytes_.load(std::memory_order_relaxed);
    // No exception may cross libcurl; a short count makes it end the transfer with a write error.
    if (length > transfer.options_.maxBodyBytes - std::min(received, transfer.options_.maxBodyBytes)) {
        transfer.refusal_ = "The response body exceeds the limit of " +
                            std::to_string(transfer.options_.maxBodyBytes) + " bytes";
        return 0;
    }
    if (transfer.options_.bodyFile) {
        if (!transfer.OpenBodyFile()) return 0;
        for (std::size_t written = 0; written < length;) {
            const ssize_t step = ::write(transfer.file_, data + written, length - written);
            if (step < 0 && errno == EINTR) continue;
            if (step <= 0) {
                transfer.refusal_ = "Cannot write " + transfer.options_.bodyFile->string() + ": " + std::strerror(errno);
                return 0;
            }
            written += static_cast<std::size_t>(step);
        }
        transfer.crc_ = static_cast<std::uint32_t>(
            crc32_z(transfer.crc_, reinterpret_cast<const Bytef*>(data), length));
        // Start writing a large body back to the device as it comes, so the flush at its end is short.
        constexpr std::uint64_t kWriteBackStep = 8u << 20;
        const std::uint64_t written = received + length;
        if (written - transfer.syncedTo_ >= kWriteBackStep) {
            ::sync_file_range(transfer.file_, static_cast<off_t>(transfer.syncedTo_),
                              static_cast<off_t>(written - transfer.syncedTo_), SYNC_FILE_RANGE_WRITE);
            transfer.syncedTo_ = written;
        }
    } else {
        try {
            transfer.incoming_.append(data, length);
        } catch (...) {
            transfer.refusal_ = "Cannot keep the response body in memory";
            return 0;
        }
    }
    transfer.bytes_.store(received + length, std::memory_order_relaxed);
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

void Transfer::Finish(CURLcode code) {
    long status = 0;
    curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &status);
    outcomeStatus_ = status;
    if (code != CURLE_OK) {
        std::string detail = errorBuffer_[0] != '\0' ? std::string(errorBuffer_) : curl_easy_strerror(code);
        if (!refusal_.empty()) detail = refusal_ + ": " + detail;
        FinishWithout(KindOf(code), detail);
        return;
    }
    if (status >= 400) {
        FinishWithout(ResultKind::ErrorStatus, statusLine_.empty() ? "HTTP status " + std::to_string(status) : statusLine_);
        return;
    }
    if (options_.bodyFile) {
        // An empty body still makes its (empty) file; the bytes reach the device before anyone renames it.
        if (!OpenBodyFile()) {
            FinishWithout(ResultKind::DataFailure, refusal_);
            return;
        }
        needsFlush_ = true;
        return;
    }
    outcome_ = ResultKind::Succeeded;
}

void Transfer::Flush() {
    needsFlush_ = false;
    if (::fdatasync(file_) != 0) {
        FinishWithout(ResultKind::DataFailure, "Cannot flush " + options_.bodyFile->string() + ": " + std::strerror(errno));
        return;
    }
    outcome_ = ResultKind::Succeeded;
    CloseBodyFile(true);
    madeFile_ = false;  // the file is its receiver's now
}

void Transfer::FinishWithout(ResultKind kind, std::string_view detail) {
    outcome_ = kind;
    outcomeText_ = std::string(detail) + " (GET " + url_ + ")";
    CloseBodyFile(false);
}

void Transfer::HandOver() {
    if (result_ != ResultKind::Pending) {
        // Aborted while it finished: what it wrote is no longer wanted.
        if (outcome_ == ResultKind::Succeeded && options_.bodyFile) ::unlink(options_.bodyFile->c_str());
        return;
    }
    result_ = outcome_;
    status_ = outcomeStatus_;
    errorText_ = std::move(outcomeText_);
    body_ = std::move(incoming_);
    crcOut_ = crc_;
}

void Transfer::Abort(std::string_view reason) {
    if (result_ != ResultKind::Pending) return;
    result_ = ResultKind::Aborted;
    errorText_ = std::string(reason) + " (GET " + url_ + ")";
    if (auto multi = multi_.lock()) multi->Remove(shared_from_this());
}

}  // namespace Http::Detail
