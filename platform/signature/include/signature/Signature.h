// Detached Ed25519 signatures over bytes, with keys in PEM as `openssl genpkey -algorithm ed25519`
// writes them. A signed asset travels with its signature as a second asset beside it.
#pragma once

#include "runtime/Errors.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Signature {

// A key that cannot be used, or a signature that does not hold; the text says which check failed.
class SignatureError : public Runtime::Error {
public:
    using Runtime::Error::Error;
};

inline constexpr std::size_t SignatureSize = 64;

// Where the signature of the asset at `location` lies: the location with ".sig" appended.
inline std::string SignatureLocation(std::string_view location) { return std::string(location) + ".sig"; }

// The signature of `data` by the private key `privateKeyPem` (unencrypted PKCS#8 PEM). Raises
// SignatureError when the text is not an Ed25519 private key.
std::vector<std::byte> Sign(std::span<const std::byte> data, std::string_view privateKeyPem);

// Returns when `signature` is the signature of `data` by the holder of `publicKeyPem` (PEM
// SubjectPublicKeyInfo). Raises SignatureError otherwise: a key that is not an Ed25519 public key, a
// signature of the wrong length, or one that does not match the bytes and the key.
void Verify(std::span<const std::byte> data, std::span<const std::byte> signature, std::string_view publicKeyPem);

}  // namespace Signature
