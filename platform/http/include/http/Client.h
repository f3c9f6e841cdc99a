// The HTTP GET client of the player loop: transfers run in libcurl's multi interface and advance only when
// the loop calls Pump(), once per frame, which never waits. Certificates are always validated against the
// system's store (peer and host name); a setting can add a private CA to it, never switch validation off.
// Requests follow redirects (at most 30), set no headers of their own and have no time-out: a transfer
// that stalls ends when its owner aborts or drops it. Use from one thread.
#pragma once

#include "http/Request.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace Http {

namespace Detail {
class ExtraCa;
class Multi;
}  // namespace Detail

struct ClientSettings {
    // PEM certificates of a private CA, trusted in addition to the system's store.
    std::optional<std::filesystem::path> extraCaFile;
};

class Client {
public:
    // Throws Runtime::IOError when the extra CA file cannot be read or holds no certificate, or when
    // libcurl cannot be set up.
    explicit Client(const ClientSettings& settings = {});
    // Aborts every unfinished request; their owners still hold them, ended as Aborted.
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Starts a GET of `url`; nothing is sent before the next Pump(). Only http and https URLs are fetched:
    // any other scheme ends the request as a connection failure. Throws Runtime::IOError when libcurl
    // cannot create the transfer.
    std::shared_ptr<Request> Get(const std::string& url);

    // Moves every transfer on as far as it can without waiting and completes those that have finished.
    // Throws Runtime::IOError when libcurl's multi handle fails as a whole.
    void Pump();
    // Blocks until a transfer's socket is ready or `timeout` has passed, whichever comes first (with no
    // transfer running, the whole timeout); for tests and tools that pump until done, never for the
    // player loop. Throws Runtime::IOError as Pump().
    void WaitForActivity(std::chrono::milliseconds timeout);

    // Requests started and not yet finished or aborted.
    std::size_t ActiveCount() const noexcept;

private:
    std::shared_ptr<const Detail::ExtraCa> extraCa_;
    std::unique_ptr<Detail::Multi> multi_;
};

}  // namespace Http
