/*
 * Checks a downloaded update against a detached Ed25519 signature using libsodium. The public key
 * comes from the environment variable PublicKeyVariable when it is set, else from the key built
 * in, and each VerifyUpdate call decodes it anew. VerifyUpdateFile reads the file and its ".sig"
 * companion and hands both to VerifyUpdate.
 */
#include "online/update_signature.h"

#include <sodium.h>

#include <cstdlib>

#include "platform/files.h"

#ifndef ZV_RELEASE_PUBLIC_KEY
#error "The build names the release public key (CMake setting ZV_RELEASE_PUBLIC_KEY)"
#endif

namespace online {

const char* const ReleasePublicKeyHex = ZV_RELEASE_PUBLIC_KEY;

namespace {

bool FromHex(const std::string& hex, unsigned char* out, std::size_t size) {
  std::size_t length = 0;
  // Demands exactly twice size hex digits and allows no separators, so a key with blanks, or with
  // one digit too many or too few, is refused whole.
  return hex.size() == size * 2 && sodium_hex2bin(out, size, hex.data(), hex.size(), nullptr, &length, nullptr) == 0 &&
         length == size;
}

bool PublicKey(unsigned char (&key)[crypto_sign_PUBLICKEYBYTES]) {
  const char* chosen = std::getenv(PublicKeyVariable);
  // A set variable replaces the built-in key outright: when it is malformed, verification fails
  // rather than falling back.
  return FromHex(chosen != nullptr ? chosen : ReleasePublicKeyHex, key, sizeof key);
}

}  // namespace

bool VerifyUpdate(const std::string& content, const std::string& signature, std::string& error) {
  if (sodium_init() < 0) {
    error = "Signature check unavailable.";
    return false;
  }
  unsigned char key[crypto_sign_PUBLICKEYBYTES];
  if (!PublicKey(key)) {
    error = "No valid public key for the signature check.";
    return false;
  }
  // The length test comes first, since crypto_sign_verify_detached reads exactly crypto_sign_BYTES
  // of the signature.
  if (signature.size() != crypto_sign_BYTES ||
      crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                  reinterpret_cast<const unsigned char*>(content.data()), content.size(), key) != 0) {
    error = "The update's signature is not valid.";
    return false;
  }
  return true;
}

bool VerifyUpdateFile(const std::string& path, std::string& error) {
  const auto content = platform::files::ReadAll(path);
  const auto signature = platform::files::ReadAll(path + SignatureSuffix);
  if (!content || !signature) {
    error = "The update or its signature is missing.";
    return false;
  }
  return VerifyUpdate(*content, *signature, error);
}

void DeleteUpdate(const std::string& path) {
  platform::files::Delete(path);
  platform::files::Delete(path + SignatureSuffix);
}

}  // namespace online
