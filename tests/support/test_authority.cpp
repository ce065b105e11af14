/*
 * Runs the certificate script into a temp folder named by process id plus a random number, so
 * concurrent test processes do not collide. It can point SSL_CERT_FILE at the authority's ca.pem;
 * the destructor restores or unsets that variable before deleting the folder.
 */
#include "support/test_authority.h"

#include <unistd.h>

#include <cstdlib>
#include <random>
#include <stdexcept>

namespace testing_support {

TestAuthority::TestAuthority() {
  folder_ = std::filesystem::temp_directory_path() /
            ("zv-ca-" + std::to_string(getpid()) + "-" + std::to_string(std::random_device{}()));
  const std::string command = std::string("python3 '") + ZV_MAKE_TEST_CERTS_SCRIPT + "' '" + folder_.string() + "'";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("cannot make the test certificates");
}

TestAuthority::~TestAuthority() {
  if (trusted_) {
    if (hadOld_)
      setenv("SSL_CERT_FILE", old_.c_str(), 1);
    else
      unsetenv("SSL_CERT_FILE");
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

void TestAuthority::TrustInThisProcess() {
  // Only the first call saves the earlier value, so a second call cannot overwrite it with the
  // test's own path.
  if (!trusted_) {
    const char* old = std::getenv("SSL_CERT_FILE");
    hadOld_ = old != nullptr;
    if (hadOld_) old_ = old;
    trusted_ = true;
  }
  setenv("SSL_CERT_FILE", File("ca.pem").c_str(), 1);
}

}  // namespace testing_support
