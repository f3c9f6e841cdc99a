// One HTTP GET transfer, started by Client::Get; its result arrives with a Pump of that client. Its owner
// holds it by shared_ptr; releasing the last reference to an unfinished request aborts it. A request and
// its client may be destroyed in either order. Use both from one thread.
#pragma once

#include "http/ResultKind.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Http {

class Client;
namespace Detail {
class Transfer;
}

class Request {
public:
    ~Request();
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    const std::string& Url() const noexcept;
    bool IsDone() const noexcept;
    ResultKind Result() const noexcept;
    // The status of the last answer (after redirects), or 0 until the request is done.
    long Status() const noexcept;
    // Empty on success; otherwise what failed, with curl's own text or the status line, and the URL.
    const std::string& ErrorText() const noexcept;
    // The body as received, once the request is done (empty before, and for a body sent to a file).
    // Kept on error statuses too (the server's error page).
    const std::string& BodyText() const noexcept;
    // Body bytes received so far; it grows while the transfer runs, so it counts progress (and stalls).
    std::uint64_t BytesReceived() const noexcept;
    // The CRC32 of the body written to the body file, once the request has succeeded.
    std::uint32_t BodyCrc32() const noexcept;

    // Ends an unfinished transfer at once (result Aborted); the network thread closes its connection.
    // Does nothing to a finished one.
    void Abort();
    // Throws RequestError with the result kind and the error text unless the request succeeded;
    // Runtime::InvalidOperationError while it is still pending.
    void ThrowIfFailed() const;

private:
    friend class Client;
    explicit Request(std::shared_ptr<Detail::Transfer> transfer);

    std::shared_ptr<Detail::Transfer> transfer_;
};

}  // namespace Http
