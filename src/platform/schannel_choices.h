// The choices the Windows TLS layer (platform/win32/tls_schannel.cpp) makes from plain numbers, kept free of
// Windows headers so that they are tested natively: which credential structure Schannel is given on the
// running Windows version, and how a failing SECURITY_STATUS is written in a debug line.
#pragma once

#include <cstdint>
#include <string>

namespace platform::net {

// The running system's version as RtlGetVersion reports it; all zero when it could not be read.
struct WindowsVersion {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::uint32_t build = 0;
};

enum class SchannelCredentialKind {
  // SCH_CREDENTIALS with TLS_PARAMETERS: every protocol off but TLS 1.2 and TLS 1.3 (Windows 10 1809 and later).
  SchCredentials,
  // SCHANNEL_CRED with TLS 1.2 alone, which every system since Windows 7 SP1 takes.
  SchannelCred,
};

// Windows 10 1809 (build 17763) is the first to take SCH_CREDENTIALS.
inline constexpr WindowsVersion kFirstWithSchCredentials{10, 0, 17763};

// SCH_CREDENTIALS from Windows 10 1809 on; SCHANNEL_CRED before it and when the version is unknown.
constexpr SchannelCredentialKind CredentialKindFor(const WindowsVersion& v) {
  const WindowsVersion& first = kFirstWithSchCredentials;
  const bool atLeast =
      v.major != first.major ? v.major > first.major
                             : (v.minor != first.minor ? v.minor > first.minor : v.build >= first.build);
  return atLeast ? SchannelCredentialKind::SchCredentials : SchannelCredentialKind::SchannelCred;
}

// A SECURITY_STATUS as Windows writes it: "0x" and eight upper-case hex digits, "0x80090326".
inline std::string SecurityStatusText(std::uint32_t status) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text = "0x";
  for (int shift = 28; shift >= 0; shift -= 4) text += digits[(status >> shift) & 0xF];
  return text;
}

// The debug line of a failed TLS step: the call that failed and its status, so that failures which show
// the user the same text can be told apart ("TLS handshake failed: InitializeSecurityContext returned
// 0x80090326.").
inline std::string TlsFailureDebugLine(const std::string& failure, const char* call, std::uint32_t status) {
  std::string line = failure;
  if (!line.empty() && line.back() == '.') line.pop_back();
  return line + ": " + call + " returned " + SecurityStatusText(status) + ".";
}

}  // namespace platform::net
