// One HTTP GET transfer, started by Client::Get and advanced by that client's Pump. Its owner holds it by
// shared_ptr; releasing the last reference to an unfinished request aborts it. A request and its client
// may be destroyed in either order. Use both from one thread.
#pragma once

#include "http/ResultKind.h"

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
    // The status of the last answer (after redirects), or 0 while none has arrived.
    long Status() const noexcept;
    // Empty on success; otherwise what failed, with curl's own text or the status line, and the URL.
    const std::string& ErrorText() const noexcept;
    // The bytes of the body as received; it grows while the transfer runs, so its size counts progress.
    // Kept on error statuses too (the server's error page).
    const std::string& BodyText() const noexcept;

    // Ends an unfinished transfer at once (result Aborted) and closes its connection; does nothing to a
    // finished one.
    void Abort();
    // Throws RequestError with the result kind and the error text unless the request succeeded;
    // Runtime::InvalidOperationError while it is still pending.
    void ThrowIfFailed() const;

private:
    friend class Client;
    explicit Request(std::unique_ptr<Detail::Transfer> transfer);

    std::unique_ptr<Detail::Transfer> transfer_;
};

}  // namespace Http
