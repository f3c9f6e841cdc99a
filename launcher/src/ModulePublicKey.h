// The public key built into the client that every hot module must be signed with.
#pragma once

#include <string_view>

namespace Aot::Detail {

// PEM text of the Ed25519 public key.
std::string_view ModulePublicKeyPem();

}  // namespace Aot::Detail
