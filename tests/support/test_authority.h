// A certificate authority of the test's own with the server certificates the https tests need (made by
// support/make_test_certs.py in a temporary folder, removed with the object): good, issued for another host
// name, expired, and issued by an authority nobody trusts.
#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

class TestAuthority {
 public:
  TestAuthority();
  ~TestAuthority();
  TestAuthority(const TestAuthority&) = delete;
  TestAuthority& operator=(const TestAuthority&) = delete;

  // The PEM file of a certificate or key: "ca.pem", "good.pem", "good.key", "expired.pem" ...
  std::string File(const std::string& name) const { return (folder_ / name).string(); }
  // Makes the native TLS trust this authority, and only it, from now on in this process (OpenSSL's
  // SSL_CERT_FILE); the old value comes back when the object goes.
  void TrustInThisProcess();

 private:
  std::filesystem::path folder_;
  bool trusted_ = false;
  bool hadOld_ = false;
  std::string old_;
};

}  // namespace testing_support
