// Certificates of a private CA, read once from a PEM file and added to the trust store of every TLS
// connection a transfer makes, next to the system's certificates that libcurl has loaded.
#pragma once

#include <curl/curl.h>
#include <openssl/types.h>

#include <filesystem>
#include <vector>

namespace Http::Detail {

class ExtraCa {
public:
    // Throws Runtime::IOError when the file cannot be read, is not PEM, or holds no certificate.
    explicit ExtraCa(const std::filesystem::path& file);
    ~ExtraCa();
    ExtraCa(const ExtraCa&) = delete;
    ExtraCa& operator=(const ExtraCa&) = delete;

    // Makes `handle` add these certificates to each TLS context it sets up. Throws Runtime::IOError when
    // libcurl's TLS backend offers no such hook, since the CA could then not be honoured.
    void InstallOn(CURL* handle) const;

private:
    static CURLcode OnSslContext(CURL* handle, void* sslContext, void* self);

    std::vector<X509*> certificates_;
};

}  // namespace Http::Detail
