/*
 * Creates a self-signed certificate authority with OpenSSL in a temporary folder and issues server
 * certificates from it. The constructor writes the CA's key and certificate as PEM files; each
 * issue reads them back, generates a new server key, signs a certificate for it and writes that
 * pair beside them. MakeCertificate serves both cases. OpenSSL failures become Runtime::IOError
 * through Fail, while the unique_ptr owners free their objects as the exception passes. The
 * destructor deletes the folder, so returned paths are of use only during the object's lifetime.
 */
#include "support/ThrowawayCa.h"

#include "runtime/Errors.h"

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <system_error>

namespace Support {
namespace {

// One overload per type lets a single deleter serve every owner here. unique_ptr does not call it
// for null, which matters for fclose.
struct Deleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    void operator()(X509* certificate) const { X509_free(certificate); }
    void operator()(X509_EXTENSION* extension) const { X509_EXTENSION_free(extension); }
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter>;
using Certificate = std::unique_ptr<X509, Deleter>;

// Reports the oldest entry of this thread's OpenSSL error queue; with an empty queue the message
// ends after `what`.
[[noreturn]] void Fail(const std::string& what) {
    std::string text = "OpenSSL cannot " + what;
    if (const unsigned long code = ERR_get_error(); code != 0) {
        char reason[256];
        ERR_error_string_n(code, reason, sizeof reason);
        text += ": ";
        text += reason;
    }
    // Drops the remaining entries, so that a later failure does not report a reason left over from
    // this one.
    ERR_clear_error();
    throw Runtime::IOError(text);
}

// Tests for a positive result rather than for 1, because X509_sign returns the signature's size on
// success.
void Check(int result, const std::string& what) {
    if (result <= 0) Fail(what);
}

// The buffer has the size of an IPv6 address, which also holds the shorter IPv4 form. "::1" passes
// the second test, "localhost" neither.
bool IsIpAddress(const std::string& name) {
    unsigned char buffer[sizeof(in6_addr)];
    return inet_pton(AF_INET, name.c_str(), buffer) == 1 || inet_pton(AF_INET6, name.c_str(), buffer) == 1;
}

Key MakeKey() {
    // P-256 rather than RSA: generating it takes microseconds, even under the sanitizers.
    std::string curve = "P-256";
    // The curve name travels as a variadic char*, hence the modifiable string.
    Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", curve.data()));
    if (!key) Fail("generate a key");
    return key;
}

// `value` is in OpenSSL's configuration syntax, and `context` supplies the certificates that
// values such as "hash" and "keyid:always" are computed from.
void AddExtension(X509* certificate, X509V3_CTX& context, int nid, const std::string& value) {
    std::unique_ptr<X509_EXTENSION, Deleter> extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str()));
    if (!extension) Fail("make the extension " + value);
    // X509_add_ext stores a copy, so `extension` still owns and frees its object; -1 appends at
    // the end.
    Check(X509_add_ext(certificate, extension.get(), -1), "add the extension " + value);
}

// A certificate for `subjectKey`, signed by `issuerKey` as `issuer` (itself when null).
Certificate MakeCertificate(EVP_PKEY* subjectKey, const std::string& commonName, long serial, X509* issuer,
                            EVP_PKEY* issuerKey, const std::vector<std::pair<int, std::string>>& extensions) {
    Certificate certificate(X509_new());
    if (!certificate) Fail("allocate a certificate");
    X509* self = certificate.get();
    Check(X509_set_version(self, X509_VERSION_3), "set the certificate version");
    Check(ASN1_INTEGER_set(X509_get_serialNumber(self), serial), "set the serial number");
    // Valid from an hour back so that a clock a little behind still accepts it.
    if (!X509_gmtime_adj(X509_getm_notBefore(self), -3600) || !X509_gmtime_adj(X509_getm_notAfter(self), 86400)) {
        // Both offsets are in seconds from now, so the certificate expires after 24 hours. These
        // calls return pointers, which is why Check is not used.
        Fail("set the validity period");
    }
    Check(X509_set_pubkey(self, subjectKey), "set the public key");
    // Points into the certificate, so the entry added below changes it directly and nothing here
    // is freed.
    X509_NAME* subject = X509_get_subject_name(self);
    Check(X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_UTF8,
                                     reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0),
          "set the subject name");
    // When self-signed, the issuer name is copied from this same certificate, so the subject must
    // be complete by now.
    X509* signer = issuer != nullptr ? issuer : self;
    Check(X509_set_issuer_name(self, X509_get_subject_name(signer)), "set the issuer name");

    X509V3_CTX context;
    // The public key must already be set, since the subject key identifier is a hash of it.
    X509V3_set_ctx(&context, signer, self, nullptr, nullptr, 0);
    for (const auto& [nid, value] : extensions) AddExtension(self, context, nid, value);
    // Signing comes last because the signature covers every field and extension set above.
    Check(X509_sign(self, issuerKey, EVP_sha256()), "sign the certificate");
    return certificate;
}

// Writes the certificate when there is one, otherwise the key. The null cipher leaves the key
// unencrypted, so it can be loaded without a pass phrase.
void WritePem(const std::filesystem::path& path, X509* certificate, EVP_PKEY* key) {
    std::unique_ptr<std::FILE, Deleter> file(std::fopen(path.c_str(), "wb"));
    if (!file) throw Runtime::IOError("Cannot create " + path.string());
    const bool written = certificate != nullptr
                             ? PEM_write_X509(file.get(), certificate) == 1
                             : PEM_write_PrivateKey(file.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    // Closing by hand reveals errors that appear only when buffered data is flushed. release()
    // keeps the deleter from closing the file twice; after a failed write it is not reached and
    // the deleter closes the file.
    if (!written || std::fclose(file.release()) != 0) Fail("write " + path.string());
}

Key ReadKey(const std::filesystem::path& path) {
    std::unique_ptr<std::FILE, Deleter> file(std::fopen(path.c_str(), "rb"));
    if (!file) throw Runtime::IOError("Cannot open " + path.string());
    Key key(PEM_read_PrivateKey(file.get(), nullptr, nullptr, nullptr));
    if (!key) Fail("read " + path.string());
    return key;
}

Certificate ReadCertificate(const std::filesystem::path& path) {
    std::unique_ptr<std::FILE, Deleter> file(std::fopen(path.c_str(), "rb"));
    if (!file) throw Runtime::IOError("Cannot open " + path.string());
    Certificate certificate(PEM_read_X509(file.get(), nullptr, nullptr, nullptr));
    if (!certificate) Fail("read " + path.string());
    return certificate;
}

}  // namespace

ThrowawayCa::ThrowawayCa() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tessel-ca-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so `pattern` holds the real folder name
    // afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) throw Runtime::IOError("Cannot create a folder like " + pattern);
    folder_ = pattern;
    certificateFile_ = folder_ / "ca.pem";
    keyFile_ = folder_ / "ca-key.pem";
    try {
        const Key key = MakeKey();
        const Certificate certificate =
            MakeCertificate(key.get(), "Tessel throw-away test CA", 1, nullptr, key.get(),
                            {{NID_basic_constraints, "critical,CA:TRUE"},
                             {NID_key_usage, "critical,keyCertSign,cRLSign"},
                             {NID_subject_key_identifier, "hash"}});
        WritePem(certificateFile_, certificate.get(), nullptr);
        WritePem(keyFile_, nullptr, key.get());
    } catch (...) {
        // The destructor does not run when the constructor throws, so the folder is removed here.
        // The error_code overload keeps a failed removal from replacing the original exception.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        throw;
    }
}

ThrowawayCa::~ThrowawayCa() {
    // Removal errors are discarded, since an exception must not leave a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

ServerCertificate ThrowawayCa::IssueServerCertificate(const std::vector<std::string>& names) {
    // Builds a comma-separated list: "a.test" and "b.test" become "DNS:a.test,DNS:b.test".
    std::string alternativeNames;
    for (const std::string& name : names) {
        if (!alternativeNames.empty()) alternativeNames += ',';
        alternativeNames += (IsIpAddress(name) ? "IP:" : "DNS:") + name;
    }
    // The CA certificate has serial 1, so the first issue gets serial 2 while its files are
    // numbered 1. Counting before the work means a failed issue still uses up its number.
    const int serial = ++issued_ + 1;
    const Key caKey = ReadKey(keyFile_);
    const Certificate caCertificate = ReadCertificate(certificateFile_);
    const Key key = MakeKey();
    // "keyid:always" needs a key identifier from the CA certificate, which its subject key
    // identifier extension provides.
    std::vector<std::pair<int, std::string>> extensions = {{NID_basic_constraints, "critical,CA:FALSE"},
                                                           {NID_key_usage, "critical,digitalSignature"},
                                                           {NID_ext_key_usage, "serverAuth"},
                                                           {NID_authority_key_identifier, "keyid:always"}};
    // With no names the extension is left out and the common name falls back to "server".
    if (!alternativeNames.empty()) extensions.emplace_back(NID_subject_alt_name, alternativeNames);
    const Certificate certificate = MakeCertificate(key.get(), names.empty() ? "server" : names.front(), serial,
                                                    caCertificate.get(), caKey.get(), extensions);

    // The running number keeps a later issue from overwriting files that a server may still be
    // using.
    const std::string stem = "server-" + std::to_string(issued_);
    ServerCertificate issued{folder_ / (stem + ".pem"), folder_ / (stem + "-key.pem")};
    WritePem(issued.certificateFile, certificate.get(), nullptr);
    WritePem(issued.keyFile, nullptr, key.get());
    return issued;
}

}  // namespace Support
