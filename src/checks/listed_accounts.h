// Whether a Steam account that is not on the server is listed: named by blacklist_banned.cfg while the
// banned list is used, or by a used ban list by address. Looked up in the lists' indexes, so that the
// thousands of friends of a server's players cost a search each, never a scan of a list.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace checks {

class BanListIndex;

// The lists as they are when made: the banned list's file is read (or its index reused) once, for all the
// lookups of one report.
class ListedAccounts {
 public:
  ListedAccounts();

  // The title of the first list that names the account ("blacklist_banned.cfg" for the banned list), or
  // nothing.
  std::optional<std::string> Naming(std::uint32_t account) const;

 private:
  std::shared_ptr<const BanListIndex> banned_;  // nullptr: the banned list is not used or cannot be read
};

// Forgets the banned list's index (tests; the program reads the file again whenever it changed).
void ForgetBannedListIndex();

}  // namespace checks
