// The HTTP GET client of the player loop. Transfers run in libcurl's multi interface on a network thread
// that the client owns, so neither a slow server nor a large body ever holds up the loop; their results
// are handed to the loop's thread by Pump(), once per frame, which never waits. Certificates are always
// validated against the system's store (peer and host name); a setting can add a private CA to it, never
// switch validation off. Requests follow redirects (at most 30) and set no headers of their own; they
// have no time-out of their own: a transfer that stalls ends when its owner aborts or drops it.
// Call the client and its requests from one thread.
#pragma once

#include "http/Request.h"
#include "http/RequestOptions.h"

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
    // libcurl or the network thread cannot be set up.
    explicit Client(const ClientSettings& settings = {});
    // Stops the network thread and aborts every unfinished request; their owners still hold them, ended
    // as Aborted.
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Starts a GET of `url` on the network thread; its result is seen after a later Pump(). Only http and
    // https URLs are fetched: any other scheme ends the request as a connection failure. An URL holding
    // a control character (a NUL among them) is never sent: the request ends as a connection failure
    // that says so. Throws Runtime::IOError when libcurl cannot create the transfer, or
    // Runtime::ArgumentError when a body file is asked for without a path.
    std::shared_ptr<Request> Get(const std::string& url, const RequestOptions& options = {});

    // Hands every transfer that has finished on the network thread to its request. Never waits.
    // Throws Runtime::IOError when libcurl's multi handle has failed as a whole.
    void Pump();
    // Blocks until the network thread has news (bytes arrived, a transfer ended) or `timeout` has
    // passed; for tests and tools that pump until done, never for the player loop.
    void WaitForActivity(std::chrono::milliseconds timeout);

    // Requests started and not yet finished (as the last Pump saw them) or aborted.
    std::size_t ActiveCount() const noexcept;

private:
    std::shared_ptr<const Detail::ExtraCa> extraCa_;
    std::shared_ptr<Detail::Multi> multi_;
};

}  // namespace Http
