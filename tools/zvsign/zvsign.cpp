// zvsign: makes the release signing key and signs release files for the self-update.
//
//   zvsign keygen SECRET_KEY_FILE      writes a new key pair: the secret key into the file (keep it outside
//                                      the repository), the public key as hex on standard output
//   zvsign sign SECRET_KEY_FILE FILE   writes FILE.sig, the detached Ed25519 signature of FILE
//   zvsign public SECRET_KEY_FILE      prints the public key of a secret key as hex
//   zvsign verify PUBLIC_KEY FILE      checks FILE.sig against FILE with the public key (64 hex digits) as
//                                      the program does; exit code 0 only when the signature holds
//
// The program verifies FILE.sig with the public key built into it (src/online/update_signature.h).
//
// A secret key file holds libsodium's 64 bytes: the 32-byte seed, then the public half. Only the seed
// signs; the public half is derived from it here and a file whose stored half differs is refused, since
// what it signs would hold for no public key that anyone has.
#include <sodium.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace {

bool ReadFile(const std::string& path, std::string& content) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool WriteFile(const std::string& path, const void* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  return static_cast<bool>(out);
}

std::string Hex(const unsigned char* data, std::size_t size) {
  std::string hex(size * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), data, size);
  hex.pop_back();
  return hex;
}

// Reads the secret key and derives its public half from its seed; false (with a message) when the file
// holds no key or a stored public half that does not belong to its seed.
bool ReadSecretKey(const std::string& path, unsigned char (&secret)[crypto_sign_SECRETKEYBYTES],
                   unsigned char (&publicKey)[crypto_sign_PUBLICKEYBYTES]) {
  std::string content;
  if (!ReadFile(path, content) || content.size() != sizeof secret) {
    sodium_memzero(content.data(), content.size());
    std::cerr << "zvsign: " << path << " is no secret key\n";
    return false;
  }
  unsigned char seed[crypto_sign_SEEDBYTES];
  unsigned char stored[crypto_sign_PUBLICKEYBYTES];
  std::copy(content.begin(), content.begin() + crypto_sign_SEEDBYTES, seed);
  std::copy(content.begin() + crypto_sign_SEEDBYTES, content.end(), stored);
  sodium_memzero(content.data(), content.size());
  crypto_sign_seed_keypair(publicKey, secret, seed);
  sodium_memzero(seed, sizeof seed);
  if (sodium_memcmp(publicKey, stored, sizeof stored) != 0) {
    sodium_memzero(secret, sizeof secret);
    std::cerr << "zvsign: " << path << " is no secret key: its public half does not belong to its seed\n";
    return false;
  }
  return true;
}

int Usage() {
  std::cerr << "usage: zvsign keygen SECRET_KEY_FILE | sign SECRET_KEY_FILE FILE | public SECRET_KEY_FILE | verify "
               "PUBLIC_KEY FILE\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (sodium_init() < 0) return 1;
  if (argc < 3) return Usage();
  const std::string command = argv[1];
  unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
  unsigned char secret[crypto_sign_SECRETKEYBYTES];
  if (command == "keygen" && argc == 3) {
    crypto_sign_keypair(publicKey, secret);
    const bool written = WriteFile(argv[2], secret, sizeof secret);
    sodium_memzero(secret, sizeof secret);
    if (!written) {
      std::cerr << "zvsign: cannot write " << argv[2] << "\n";
      return 1;
    }
    std::cout << Hex(publicKey, sizeof publicKey) << "\n";
    return 0;
  }
  if (command == "public" && argc == 3) {
    if (!ReadSecretKey(argv[2], secret, publicKey)) return 1;
    sodium_memzero(secret, sizeof secret);
    std::cout << Hex(publicKey, sizeof publicKey) << "\n";
    return 0;
  }
  if (command == "sign" && argc == 4) {
    std::string content;
    if (!ReadSecretKey(argv[2], secret, publicKey)) return 1;
    if (!ReadFile(argv[3], content)) {
      sodium_memzero(secret, sizeof secret);
      std::cerr << "zvsign: cannot read " << argv[3] << "\n";
      return 1;
    }
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(content.data()), content.size(),
                         secret);
    sodium_memzero(secret, sizeof secret);
    if (!WriteFile(std::string(argv[3]) + ".sig", signature, sizeof signature)) {
      std::cerr << "zvsign: cannot write " << argv[3] << ".sig\n";
      return 1;
    }
    return 0;
  }
  if (command == "verify" && argc == 4) {
    const std::string hex = argv[2];
    std::size_t length = 0;
    if (hex.size() != 2 * sizeof publicKey ||
        sodium_hex2bin(publicKey, sizeof publicKey, hex.data(), hex.size(), nullptr, &length, nullptr) != 0 ||
        length != sizeof publicKey) {
      std::cerr << "zvsign: " << hex << " is no public key of 64 hex digits\n";
      return 2;
    }
    std::string content, signature;
    if (!ReadFile(argv[3], content) || !ReadFile(std::string(argv[3]) + ".sig", signature)) {
      std::cerr << "zvsign: cannot read " << argv[3] << " and its .sig\n";
      return 1;
    }
    if (signature.size() != crypto_sign_BYTES ||
        crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                    reinterpret_cast<const unsigned char*>(content.data()), content.size(),
                                    publicKey) != 0) {
      std::cerr << "zvsign: the signature of " << argv[3] << " does not hold for " << hex << "\n";
      return 1;
    }
    return 0;
  }
  return Usage();
}
