// A ban list as a host may answer it: the game's ban file, the custom.cfg form, a JSON player list, or
// anything else (a page, an error, a cut answer). Whatever it is, the index it gives names an account the
// same way in every spelling, keeps no view into the answer, and a line naming an account added to a text
// list makes it a list that names that account.
#include <memory>
#include <string>
#include <vector>

#include "checks/ban_list_reader.h"
#include "checks/player_id.h"
#include "fuzz_input.h"

namespace {

using checks::BanListHit;
using checks::BanListIndex;

std::vector<std::string> Spellings(std::uint32_t w) {
  return {"STEAM_0:" + std::to_string(w % 2) + ":" + std::to_string(w / 2),
          "STEAM_1:" + std::to_string(w % 2) + ":" + std::to_string(w / 2), "[U:1:" + std::to_string(w) + "]",
          std::to_string(checks::SteamId64(w))};
}

bool SameHit(const std::optional<BanListHit>& a, const std::optional<BanListHit>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->reason == b->reason && a->kind == b->kind);
}

// The words of the input that read as Steam ids: the accounts a list is most likely to name.
std::vector<std::uint32_t> AccountsIn(std::string_view text) {
  std::vector<std::uint32_t> accounts;
  std::size_t at = 0;
  while (at < text.size() && accounts.size() < 64) {
    const std::size_t end = text.find_first_of(" \t\r\n\",", at);
    const std::string_view word = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    const checks::PlayerId id = checks::ClassifyId(word);
    if (id.kind == checks::IdKind::Steam) accounts.push_back(id.account);
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  return accounts;
}

void CheckIndex(const BanListIndex& index, const std::vector<std::uint32_t>& accounts) {
  for (std::uint32_t w : accounts) {
    const auto byAccount = index.FindAccount(w);
    for (const std::string& spelling : Spellings(w)) FUZZ_EXPECT(SameHit(index.Find(spelling), byAccount));
    if (byAccount) FUZZ_EXPECT(byAccount->reason.size() <= BanListIndex::Builder::kMaxReasonBytes);
  }
  for (const char* nobody : {"", "STEAM_ID_PENDING", "BOT", "HLTV", "STEAM_ID_LAN"})
    FUZZ_EXPECT(!index.Find(nobody).has_value());
}

bool StartsAsJson(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  for (char c : text)
    if (static_cast<unsigned char>(c) > 32) return c == '{';
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy that is dropped before the index is used: a view into it would be a use after free.
  auto content = std::make_unique<std::string>(reinterpret_cast<const char*>(data), size);
  const std::vector<std::uint32_t> accounts = AccountsIn(*content);
  const bool json = StartsAsJson(*content);
  checks::BanListRead read = checks::ReadBanList(*content);
  const std::string input = std::move(*content);
  content.reset();

  FUZZ_EXPECT(read.problem != checks::BanListProblem::TooLarge);
  if (read.problem != checks::BanListProblem::None) {
    FUZZ_EXPECT(read.index.Entries() == 0 && read.fileTitle.empty());
    if (json) return 0;
  }
  if (!json) FUZZ_EXPECT(read.fileTitle.empty());
  CheckIndex(read.index, accounts);
  if (json) return 0;

  // One more line naming an account: the text becomes (or stays) a list naming it, by its first listing.
  const std::uint32_t added = accounts.empty() ? 24691u : accounts.front() ^ 1u;
  const auto before = read.index.FindAccount(added);
  const checks::BanListRead more = checks::ReadBanList(input + "\nbanid 0 [U:1:" + std::to_string(added) + "] // fuzz\n");
  FUZZ_EXPECT(more.problem == checks::BanListProblem::None);
  const auto after = more.index.FindAccount(added);
  FUZZ_EXPECT(after.has_value());
  if (read.problem == checks::BanListProblem::None) {
    FUZZ_EXPECT(more.index.Entries() == read.index.Entries() + (before ? 0 : 1));
    if (before) {
      FUZZ_EXPECT(after->reason == before->reason);
      FUZZ_EXPECT(checks::IsVotable(after->kind));
    }
  }
  if (!before) FUZZ_EXPECT(after->reason == "fuzz" && after->kind == checks::BanEntryKind::Banid);
  return 0;
}
