/*
 * Gives the caller a handle on a transfer by forwarding to the side of it that the loop's thread
 * sees. The result, status, error text, body and checksum are filled in when a Pump hands the
 * outcome over; an abort sets just the result and error text. Calls therefore belong on the loop's
 * thread.
 */
#include "http/Request.h"

#include "Transfer.h"
#include "http/RequestError.h"
#include "runtime/Errors.h"

namespace Http {

Request::Request(std::shared_ptr<Detail::Transfer> transfer) : transfer_(std::move(transfer)) {}

// Aborting takes the transfer out of the client; the network thread lets go of it then.
Request::~Request() { transfer_->Abort("Request aborted"); }

const std::string& Request::Url() const noexcept { return transfer_->Url(); }
bool Request::IsDone() const noexcept { return transfer_->Result() != ResultKind::Pending; }
ResultKind Request::Result() const noexcept { return transfer_->Result(); }
long Request::Status() const noexcept { return transfer_->Status(); }
const std::string& Request::ErrorText() const noexcept { return transfer_->ErrorText(); }
const std::string& Request::BodyText() const noexcept { return transfer_->Body(); }
// Read from an atomic counter, so this value grows while the transfer is still running.
std::uint64_t Request::BytesReceived() const noexcept { return transfer_->BytesReceived(); }
std::uint32_t Request::BodyCrc32() const noexcept { return transfer_->BodyCrc32(); }

void Request::Abort() { transfer_->Abort("Request aborted"); }

void Request::ThrowIfFailed() const {
    switch (transfer_->Result()) {
        case ResultKind::Succeeded:
            return;
        case ResultKind::Pending:
            throw Runtime::InvalidOperationError("The request has not finished yet (GET " + transfer_->Url() + ")");
        // Failures of each kind land here, an abort included.
        default:
            throw RequestError(transfer_->Result(), transfer_->ErrorText());
    }
}

}  // namespace Http
