#include "http/Client.h"

#include "ExtraCa.h"
#include "Multi.h"
#include "Transfer.h"
#include "runtime/Errors.h"

#include <algorithm>

namespace Http {
namespace {

bool HasControlCharacter(const std::string& url) {
    return std::any_of(url.begin(), url.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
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
