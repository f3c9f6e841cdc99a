#include "http/Client.h"

#include "ExtraCa.h"
#include "Multi.h"
#include "Transfer.h"

namespace Http {

Client::Client(const ClientSettings& settings)
    : extraCa_(settings.extraCaFile ? std::make_shared<const Detail::ExtraCa>(*settings.extraCaFile) : nullptr),
      multi_(std::make_unique<Detail::Multi>()) {}

Client::~Client() = default;

std::shared_ptr<Request> Client::Get(const std::string& url) {
    auto transfer = std::make_unique<Detail::Transfer>(url, extraCa_);
    multi_->Add(*transfer);
    return std::shared_ptr<Request>(new Request(std::move(transfer)));
}

void Client::Pump() { multi_->Pump(); }

void Client::WaitForActivity(std::chrono::milliseconds timeout) { multi_->Wait(timeout); }

std::size_t Client::ActiveCount() const noexcept { return multi_->ActiveCount(); }

}  // namespace Http
