/*
 * Signs and verifies bytes with Ed25519 through OpenSSL. Both operations read the PEM key first,
 * then run a one-shot call on a fresh digest context. Failures surface as SignatureError, and the
 * OpenSSL error queue is emptied along the way.
 */
#include "signature/Signature.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <climits>
#include <memory>

namespace Signature {

namespace {

// These deleters let the owning pointers release OpenSSL objects on each path, including the
// throws from Fail.
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Context = std::unique_ptr<EVP_MD_CTX, ContextFree>;

// Never asks for a pass phrase: an encrypted key is refused rather than prompting on a terminal.
int NoPassPhrase(char*, int, int, void*) { return 0; }

// OpenSSL keeps its reasons in a per-thread queue; a refusal must not leave them for the next caller.
std::string DrainErrors() {
    std::string reason;
    while (unsigned long code = ERR_get_error()) {
        char text[256];
        ERR_error_string_n(code, text, sizeof text);
        // Keeps the oldest error and goes on reading, which removes the rest from the queue.
        if (reason.empty()) reason = text;
    }
    return reason;
}

[[noreturn]] void Fail(const std::string& what) {
    std::string reason = DrainErrors();
    throw SignatureError(reason.empty() ? what : what + " (" + reason + ")");
}

Key ReadKey(std::string_view pem, bool isPrivate) {
    // BIO_new_mem_buf takes its length as an int, so a longer text could not be passed correctly.
    if (pem.size() > INT_MAX) Fail("the key text is too long");
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!bio) Fail("out of memory reading the key");
    Key key(isPrivate ? PEM_read_bio_PrivateKey(bio.get(), nullptr, &NoPassPhrase, nullptr)
                      : PEM_read_bio_PUBKEY(bio.get(), nullptr, &NoPassPhrase, nullptr));
    const char* kind = isPrivate ? "private" : "public";
    if (!key) Fail(std::string("the ") + kind + " key is not a PEM key");
    // A PEM text may well hold a valid key of another algorithm, such as RSA.
    if (EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) Fail(std::string("the ") + kind + " key is not an Ed25519 key");
    return key;
}

const unsigned char* Bytes(std::span<const std::byte> data) {
    // OpenSSL wants a non-null pointer even for no bytes.
    static const unsigned char none = 0;
    return data.empty() ? &none : reinterpret_cast<const unsigned char*>(data.data());
}

}  // namespace

std::vector<std::byte> Sign(std::span<const std::byte> data, std::string_view privateKeyPem) {
    Key key = ReadKey(privateKeyPem, true);
    Context context(EVP_MD_CTX_new());
    // No digest is named, because Ed25519 does its own hashing and OpenSSL requires null here.
    if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        Fail("could not start signing");
    std::vector<std::byte> signature(SignatureSize);
    // Goes in as the room available and comes back as the bytes written.
    std::size_t length = signature.size();
    if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length, Bytes(data),
                       data.size()) != 1 ||
        length != SignatureSize)
        Fail("could not sign");
    return signature;
}

void Verify(std::span<const std::byte> data, std::span<const std::byte> signature, std::string_view publicKeyPem) {
    Key key = ReadKey(publicKeyPem, false);
    // Thrown directly rather than through Fail, as no OpenSSL call has failed here.
    if (signature.size() != SignatureSize)
        throw SignatureError("the signature is " + std::to_string(signature.size()) + " bytes long, not " +
                             std::to_string(SignatureSize));
    Context context(EVP_MD_CTX_new());
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        Fail("could not start the signature check");
    // Only 1 means a match; 0 and negative results are both refused below.
    int verdict = EVP_DigestVerify(context.get(), Bytes(signature), signature.size(), Bytes(data), data.size());
    // The reason is dropped on purpose of a uniform message; the call serves to empty the queue.
    DrainErrors();
    if (verdict != 1) throw SignatureError("the signature does not match the bytes and the key");
}

}  // namespace Signature
