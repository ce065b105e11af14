/*
 * Generates an Ed25519 key pair with libsodium and puts the public key, as hex, into the
 * environment variable the program reads its update key from. The secret key is kept for Sign, and
 * the destructor restores the earlier value or removes the variable.
 */
#include "support/update_key.h"

#include <sodium.h>

#include <cstdlib>
#include <stdexcept>

#include "online/update_signature.h"

namespace testing_support {

UpdateKey::UpdateKey() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium unavailable");
  unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
  crypto_sign_keypair(publicKey, secret_);
  // Two hex digits per key byte plus the terminating NUL that sodium_bin2hex writes.
  char hex[crypto_sign_PUBLICKEYBYTES * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, publicKey, sizeof publicKey);
  if (const char* previous = std::getenv(online::PublicKeyVariable)) {
    previous_ = previous;
    hadPrevious_ = true;
  }
  setenv(online::PublicKeyVariable, hex, 1);
}

UpdateKey::~UpdateKey() {
  if (hadPrevious_)
    setenv(online::PublicKeyVariable, previous_.c_str(), 1);
  else
    unsetenv(online::PublicKeyVariable);
}

std::string UpdateKey::Sign(const std::string& content) const {
  unsigned char signature[crypto_sign_BYTES];
  // The length output is passed as null because a detached signature always has crypto_sign_BYTES
  // bytes.
  crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(content.data()), content.size(),
                       secret_);
  return std::string(reinterpret_cast<const char*>(signature), sizeof signature);
}

}  // namespace testing_support
