#include "http/Client.h"

#include "ExtraCa.h"
#include "Multi.h"
#include "Transfer.h"
#include "runtime/Errors.h"

#include <cstddef>

namespace Http {
namespace {

// C0 controls, DEL, and the C1 controls as UTF-8 writes them (C2 80 to C2 9F).
bool HasControlCharacter(const std::string& url) {
    for (std::size_t i = 0; i < url.size(); ++i) {
        const auto byte = static_cast<unsigned char>(url[i]);
        if (byte < 0x20 || byte == 0x7F) return true;
        if (byte == 0xC2 && i + 1 < url.size() && (static_cast<unsigned char>(url[i + 1]) & 0xE0) == 0x80) return true;
    }
    return false;
}

}  // namespace

Client::Client(const ClientSettings& settings)
    : extraCa_(settings.extraCaFile ? std::make_shared<const Detail::ExtraCa>(*settings.extraCaFile) : nullptr),
      multi_(std::make_shared<Detail::Multi>()) {
    multi_->Start();
}

Client::~Client() { multi_->Shutdown("HTTP client closed before the request finished"); }

std::shared_ptr<Request> Client::Get(const std::string& url, const RequestOptions& options) {
    if (options.bodyFile && options.bodyFile->empty())
        throw Runtime::ArgumentError("a body file needs a path (GET " + url + ")");
    auto transfer = std::make_shared<Detail::Transfer>(url, options, extraCa_);
    // libcurl would stop at a NUL and send a shorter address than the one asked for.
    if (HasControlCharacter(url)) {
        transfer->FinishWithout(ResultKind::ConnectionFailure, "The address holds a control character");
        multi_->AddFinished(transfer);
    } else {
        multi_->Add(transfer);
    }
    return std::shared_ptr<Request>(new Request(std::move(transfer)));
}

void Client::Pump() { multi_->Pump(); }

void Client::WaitForActivity(std::chrono::milliseconds timeout) { multi_->Wait(timeout); }

std::size_t Client::ActiveCount() const noexcept { return multi_->ActiveCount(); }

}  // namespace Http
