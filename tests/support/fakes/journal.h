// The calls of several fakes in the order the program made them, where a test checks an order across
// interfaces (the timers go off before the icon goes, say). A fake notes into it only when one is given.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

using Journal = std::vector<std::string>;

class Journaled {
 public:
  Journal* journal = nullptr;

 protected:
  void Note(const std::string& call) {
    if (journal != nullptr) journal->push_back(call);
  }
};

}  // namespace testing_support
