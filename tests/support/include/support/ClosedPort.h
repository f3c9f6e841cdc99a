// A loopback port where nothing listens, held for the object's lifetime so that no other test can take it:
// a connection to it is refused at once.
#pragma once

#include <string>
#include <string_view>

namespace Support {

class ClosedPort {
public:
    // Throws Runtime::IOError when no port can be bound.
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;

    int Port() const noexcept { return port_; }
    std::string Url(std::string_view path) const;

private:
    int socket_ = -1;
    int port_ = 0;
};

}  // namespace Support
