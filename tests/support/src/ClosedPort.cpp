/*
 * Reserves a loopback port by binding a TCP socket that the object keeps open until its
 * destructor.
 */
#include "support/ClosedPort.h"

#include "runtime/Errors.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Support {

ClosedPort::ClosedPort() {
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (socket_ < 0) throw Runtime::IOError(std::string("Cannot open a socket: ") + std::strerror(errno));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname below reads back which one.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    // Bound but never listening: the kernel refuses connections, and the port stays ours.
    if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // Saved first because close may overwrite errno. The close is needed here since a
        // constructor that throws gets no destructor call.
        const int error = errno;
        ::close(socket_);
        throw Runtime::IOError(std::string("Cannot bind a loopback port: ") + std::strerror(error));
    }
    port_ = ntohs(address.sin_port);
}

ClosedPort::~ClosedPort() { ::close(socket_); }

// The path is appended as it stands, so it needs its leading slash: "/a" on port 40123 ends in
// ":40123/a".
std::string ClosedPort::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

}  // namespace Support
