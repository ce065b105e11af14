// A throw-away Ed25519 key pair for tests of signed updates: its public key replaces the release key for
// the test process (through the program's public-key override), and it signs whatever a test serves.
#pragma once

#include <string>

namespace testing_support {

class UpdateKey {
 public:
  // Makes the key pair and makes its public key the one the program verifies with.
  UpdateKey();
  // Restores the previous override, if any.
  ~UpdateKey();
  UpdateKey(const UpdateKey&) = delete;
  UpdateKey& operator=(const UpdateKey&) = delete;

  // The detached signature of the content, 64 bytes.
  std::string Sign(const std::string& content) const;

 private:
  unsigned char secret_[64];
  std::string previous_;
  bool hadPrevious_ = false;
};

}  // namespace testing_support
