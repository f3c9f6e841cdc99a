// A certificate authority that lives as long as one test needs it: its key, its certificate and the
// server certificates it issues are files in a fresh temporary folder, removed with the object.
#pragma once

#include "support/ServerCertificate.h"

#include <filesystem>
#include <string>
#include <vector>

namespace Support {

class ThrowawayCa {
public:
    // Throws Runtime::IOError when the folder or the CA cannot be made.
    ThrowawayCa();
    ~ThrowawayCa();
    ThrowawayCa(const ThrowawayCa&) = delete;
    ThrowawayCa& operator=(const ThrowawayCa&) = delete;

    // The CA certificate (PEM) that a client must trust to accept the issued certificates.
    const std::filesystem::path& CertificateFile() const noexcept { return certificateFile_; }

    // Issues a server certificate whose subject alternative names are `names`: an IPv4 or IPv6 address
    // becomes an IP entry, anything else a DNS entry. Throws Runtime::IOError when OpenSSL fails.
    ServerCertificate IssueServerCertificate(const std::vector<std::string>& names = {"127.0.0.1", "localhost"});

private:
    std::filesystem::path folder_;
    std::filesystem::path certificateFile_;
    std::filesystem::path keyFile_;
    int issued_ = 0;
};

}  // namespace Support
