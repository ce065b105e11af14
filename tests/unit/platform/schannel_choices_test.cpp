/*
 * Tests pure helpers used by the Windows TLS code: choosing which credential structure to hand
 * Schannel from the Windows version, and formatting a security status and a failure line for the
 * debug log.
 */
#include "platform/schannel_choices.h"

#include <gtest/gtest.h>

#include <string>

namespace net = platform::net;
using Kind = net::SchannelCredentialKind;

// The versions compare as a triple against 10.0.17763. A higher major or minor wins whatever the
// build, and only at 10.0 does the build decide. So 6.3.20000 stays SchannelCred, and {0,0,0} from
// an unread version falls back to it.
TEST(SchannelChoices, TheCredentialStructureFollowsTheWindowsVersion) {
  struct Case {
    const char* system;
    net::WindowsVersion version;
    Kind kind;
  };
  const Case cases[] = {
      {"version not read", {0, 0, 0}, Kind::SchannelCred},
      {"Windows Vista", {6, 0, 6002}, Kind::SchannelCred},
      {"Windows 7 SP1", {6, 1, 7601}, Kind::SchannelCred},
      {"Windows 8", {6, 2, 9200}, Kind::SchannelCred},
      {"Windows 8.1", {6, 3, 9600}, Kind::SchannelCred},
      {"Windows 10 1507", {10, 0, 10240}, Kind::SchannelCred},
      {"Windows 10 1803", {10, 0, 17134}, Kind::SchannelCred},
      {"one build before 1809", {10, 0, 17762}, Kind::SchannelCred},
      {"Windows 10 1809", {10, 0, 17763}, Kind::SchCredentials},
      {"Windows 10 22H2", {10, 0, 19045}, Kind::SchCredentials},
      {"Windows 11", {10, 0, 22000}, Kind::SchCredentials},
      {"Windows 11 24H2", {10, 0, 26100}, Kind::SchCredentials},
      // A low build number counts only with major 10, minor 0.
      {"a later minor version", {10, 1, 100}, Kind::SchCredentials},
      {"a later major version", {11, 0, 0}, Kind::SchCredentials},
      {"an old major version with a high build", {6, 3, 20000}, Kind::SchannelCred},
  };
  // Each failure prints the case name and the version, so the failing row is identifiable.
  for (const Case& c : cases)
    EXPECT_EQ(net::CredentialKindFor(c.version), c.kind)
        << c.system << " " << c.version.major << "." << c.version.minor << "." << c.version.build;
}

// The status is always "0x" plus eight uppercase hex digits with leading zeros kept: 0 gives
// "0x00000000" and 0x00090321 keeps its two zeros.
TEST(SchannelChoices, StatusIsWrittenAsEightHexDigits) {
  EXPECT_EQ(net::SecurityStatusText(0x80090326u), "0x80090326");  // SEC_E_ILLEGAL_MESSAGE
  EXPECT_EQ(net::SecurityStatusText(0x8009030Eu), "0x8009030E");  // SEC_E_NO_CREDENTIALS
  EXPECT_EQ(net::SecurityStatusText(0x00090321u), "0x00090321");  // SEC_I_RENEGOTIATE
  EXPECT_EQ(net::SecurityStatusText(0u), "0x00000000");
  EXPECT_EQ(net::SecurityStatusText(0xFFFFFFFFu), "0xFFFFFFFF");
}

// The message's final period is dropped before ": CALL returned STATUS." is appended, with the
// status written as SecurityStatusText writes it.
TEST(SchannelChoices, TheDebugLineNamesTheCallAndTheStatus) {
  EXPECT_EQ(net::TlsFailureDebugLine("TLS handshake failed.", "InitializeSecurityContext", 0x80090326u),
            "TLS handshake failed: InitializeSecurityContext returned 0x80090326.");
  EXPECT_EQ(net::TlsFailureDebugLine("TLS connection failed.", "DecryptMessage", 0x8009030Fu),
            "TLS connection failed: DecryptMessage returned 0x8009030F.");
}
