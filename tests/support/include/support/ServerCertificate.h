// The files a TLS server presents: a PEM certificate and its PEM private key.
#pragma once

#include <filesystem>

namespace Support {

struct ServerCertificate {
    std::filesystem::path certificateFile;
    std::filesystem::path keyFile;
};

}  // namespace Support
