// Signed updates: the update host serves beside the program file a detached Ed25519 signature of it. Only a
// file whose signature the program's public key verifies is kept and ever started.
#pragma once

#include <string>

namespace online {

inline constexpr const char* SignatureSuffix = ".sig";
// The public key of the release signing key, 64 hex digits (not a secret; the private key never enters the
// repository). The build sets it: CMake setting ZV_RELEASE_PUBLIC_KEY.
extern const char* const ReleasePublicKeyHex;
// A test installation may name another public key (64 hex digits) here.
inline constexpr const char* PublicKeyVariable = "ZANDROVEL_UPDATE_PUBLIC_KEY";

// True when signature is a valid Ed25519 signature of content under the active public key; otherwise false
// with error set to the reason.
bool VerifyUpdate(const std::string& content, const std::string& signature, std::string& error);

// The same for a file on disk and its signature file (the file name + ".sig"); a missing file fails.
bool VerifyUpdateFile(const std::string& path, std::string& error);

// Deletes the file and its signature file; either may be missing.
void DeleteUpdate(const std::string& path);

}  // namespace online
