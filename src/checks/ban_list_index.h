// The entries of one ban list by URL, read once when its copy is taken and then looked up by every check:
// the players it names (Steam accounts in any spelling, WONIDs by their text) with the reason and the kind
// of their entry. Built on a worker thread, then shared read-only with the window thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace checks {

// How an entry names a player; the vote rule needs it: Banid, Custom and JsonCheater may make a vote target.
enum class BanEntryKind : std::uint8_t { Banid, Custom, JsonCheater, JsonOther };

bool IsVotable(BanEntryKind kind);

struct BanListHit {
  std::string_view reason;  // into the index: valid while the index lives (moved or not); may be empty
  BanEntryKind kind;
};

// Immutable once built, so threads may share it. Each listed account or WONID is one entry: a sorted array
// of Steam accounts with their references into one arena of reasons (8 bytes an entry), and apart from them
// the few WONIDs.
class BanListIndex {
 public:
  class Builder;

  BanListIndex() = default;

  // Distinct accounts and WONIDs listed.
  std::size_t Entries() const { return accounts_.size() + wonids_.size(); }
  // A status-table id in any spelling (as the table holds it, trimmed): a Steam id by its account, a WONID
  // by its exact text. Placeholders and other texts are never listed.
  std::optional<BanListHit> Find(std::string_view statusId) const;
  // A Steam account, for a friend looked up by account.
  std::optional<BanListHit> FindAccount(std::uint32_t steamAccount) const;
  // What the index holds on the heap.
  std::size_t MemoryBytes() const;

 private:
  BanListHit HitOf(std::uint32_t ref) const;

  // Each account above its reference (the reason's offset in reasons_, the entry's kind in the top bits);
  // sorted, one per account.
  std::vector<std::uint64_t> accounts_;
  // Each WONID's key (its count of digits above its value) with its reference; sorted, one per key.
  std::vector<std::pair<std::uint64_t, std::uint32_t>> wonids_;
  std::vector<char> reasons_;  // each reason as one length byte and its bytes
};

// Collects entries in the order of the list, then sorts them into an index. An account listed more than once
// keeps the reason of its first entry and the kind of its first votable entry (else JsonOther).
class BanListIndex::Builder {
 public:
  Builder();

  // Reasons longer than kMaxReasonBytes are cut there (never inside a UTF-8 sequence).
  static constexpr std::size_t kMaxReasonBytes = 200;

  // Room for about that many entries and bytes of reasons, so that a long list is not copied as it grows.
  void Reserve(std::size_t entries, std::size_t reasonBytes);

  void AddAccount(std::uint32_t steamAccount, std::string_view reason, BanEntryKind kind);
  // A WONID as checks::ClassifyId reads one (decimal digits); false, and nothing added, when it has more than
  // kMaxWonidDigits digits, more than any client ever printed.
  bool AddWonid(std::string_view digits, std::string_view reason, BanEntryKind kind);
  static constexpr std::size_t kMaxWonidDigits = 17;

  // Leaves the builder empty.
  BanListIndex Build();

 private:
  std::uint32_t Intern(std::string_view reason);

  std::vector<std::uint64_t> accounts_;  // the account above its reference, in the list's order
  std::vector<std::pair<std::uint64_t, std::uint32_t>> wonids_;
  std::vector<char> reasons_;
  // The reasons kept last, by their hash: the hash's high half above offset + 1 in reasons_, 0 when none.
  // A reason that recurs (the few a list repeats over thousands of entries) stays here; one that another
  // with its hash displaced is kept once more, which costs bytes, never a wrong reason.
  std::vector<std::uint64_t> recent_;
};

}  // namespace checks
