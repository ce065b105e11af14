#include "checks/listed_accounts.h"

#include <functional>
#include <memory>
#include <string_view>

#include "checks/ban_list_index.h"
#include "checks/ban_list_reader.h"
#include "checks/ban_lists.h"
#include "checks/list_search.h"
#include "core/settings.h"
#include "platform/files.h"

namespace checks {
namespace {

// The banned list read into an index, with the hash of the text it was read from: a changed file is read
// again, an unchanged one costs a read and a hash.
struct BannedListIndex {
  std::size_t textHash = 0;
  std::shared_ptr<const BanListIndex> index;
};

BannedListIndex& Cached() {
  static BannedListIndex cached;
  return cached;
}

// nullptr when the file cannot be read or is no list (a check tells that; here it names nobody).
std::shared_ptr<const BanListIndex> BannedList() {
  const auto text = platform::files::ReadAll(BlacklistFileName);
  BannedListIndex& cached = Cached();
  if (!text) {
    cached = {};
    return nullptr;
  }
  const std::size_t hash = std::hash<std::string_view>{}(*text);
  if (!cached.index || cached.textHash != hash) {
    BanListRead read = ReadBanList(*text);
    cached.textHash = hash;
    cached.index = read.problem == BanListProblem::None
                       ? std::make_shared<const BanListIndex>(std::move(read.index))
                       : std::make_shared<const BanListIndex>();
  }
  return cached.index;
}

}  // namespace

ListedAccounts::ListedAccounts() : banned_(core::S().BrowsePB ? BannedList() : nullptr) {}

std::optional<std::string> ListedAccounts::Naming(std::uint32_t account) const {
  if (banned_ && banned_->FindAccount(account)) return std::string(BlacklistFileName);
  return BanListNaming(account);
}

void ForgetBannedListIndex() { Cached() = {}; }

}  // namespace checks
