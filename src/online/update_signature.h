// Signed updates: the update host serves beside the program file a detached Ed25519 signature of it. Only a
// file whose signature the program's public key verifies is kept and ever started.
#pragma once

#include <string>

namespace online {

inline constexpr const char* SignatureSuffix = ".sig";
// The public key of the release signing key (not a secret; the private key never enters the repository).
inline constexpr const char* ReleasePublicKeyHex = "ee6cc1e054b9f58d3afff6feb11fb747ea3515a72f03a4ee145b082a3ab2fd4e";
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
