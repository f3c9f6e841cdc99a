/*
 * Loads certificates from a PEM file and adds them to the TLS contexts libcurl sets up. The
 * constructor takes ownership of each certificate, InstallOn registers OnSslContext on an easy
 * handle, and that callback puts the certificates into the store of each new context. The object
 * must outlive each handle it is installed on, since libcurl keeps a bare pointer to it.
 */
#include "ExtraCa.h"

#include "runtime/Errors.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <memory>

namespace Http::Detail {
namespace {

std::string OpenSslReason() {
    const unsigned long code = ERR_peek_last_error();
    std::string reason;
    if (code != 0) {
        char text[256];
        ERR_error_string_n(code, text, sizeof text);
        reason = std::string(": ") + text;
    }
    // Emptying the queue keeps this error from being reported as the reason for a later failure.
    ERR_clear_error();
    return reason;
}

struct InfoStackDeleter {
    void operator()(STACK_OF(X509_INFO) * stack) const { sk_X509_INFO_pop_free(stack, X509_INFO_free); }
};

}  // namespace

ExtraCa::ExtraCa(const std::filesystem::path& file) {
    const std::unique_ptr<BIO, decltype(&BIO_free)> input(BIO_new_file(file.c_str(), "r"), &BIO_free);
    if (!input) throw Runtime::IOError("Cannot open the CA file " + file.string() + OpenSslReason());
    const std::unique_ptr<STACK_OF(X509_INFO), InfoStackDeleter> entries(
        PEM_X509_INFO_read_bio(input.get(), nullptr, nullptr, nullptr));
    if (!entries) throw Runtime::IOError("Cannot read the CA file " + file.string() + OpenSslReason());
    for (int i = 0; i < sk_X509_INFO_num(entries.get()); ++i) {
        X509_INFO* entry = sk_X509_INFO_value(entries.get(), i);
        // An entry can hold just a key or a revocation list.
        if (entry->x509 == nullptr) continue;
        certificates_.push_back(entry->x509);
        // The vector owns the certificate now; left here, it would be freed with the stack as
        // well.
        entry->x509 = nullptr;
    }
    if (certificates_.empty()) throw Runtime::IOError("The CA file " + file.string() + " holds no certificate");
}

ExtraCa::~ExtraCa() {
    for (X509* certificate : certificates_) X509_free(certificate);
}

void ExtraCa::InstallOn(CURL* handle) const {
    // A CA store that libcurl caches is shared between connections, not made for this hook to change:
    // ask for a store built for each connection instead.
    if (curl_easy_setopt(handle, CURLOPT_SSL_CTX_FUNCTION, &ExtraCa::OnSslContext) != CURLE_OK ||
        curl_easy_setopt(handle, CURLOPT_SSL_CTX_DATA, this) != CURLE_OK ||
        curl_easy_setopt(handle, CURLOPT_CA_CACHE_TIMEOUT, 0L) != CURLE_OK) {
        throw Runtime::IOError("libcurl's TLS backend cannot take an extra CA");
    }
}

CURLcode ExtraCa::OnSslContext(CURL*, void* sslContext, void* self) {
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
    for (X509* certificate : static_cast<const ExtraCa*>(self)->certificates_) {
        // The store takes its own reference, so the same certificates serve the next connection
        // and stay owned by this object.
        if (X509_STORE_add_cert(store, certificate) != 1) {
            ERR_clear_error();
            return CURLE_OUT_OF_MEMORY;
        }
    }
    return CURLE_OK;
}

}  // namespace Http::Detail
