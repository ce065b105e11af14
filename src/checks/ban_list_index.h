// The entries of one ban list by URL, read once when its copy is taken and then looked up by every check:
// the players it names (Steam accounts in any spelling, WONIDs by their text) with the reason and the kind
// of their entry. Built on a worker thread, then shared read-only with the window thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace checks {

// How an entry names a player; the vote rule needs it: Banid, Custom and JsonCheater may make a vote target.
enum class BanEntryKind : std::uint8_t { Banid, Custom, JsonCheater, JsonOther };

bool IsVotable(BanEntryKind kind);

struct BanListHit {
  std::string_view reason;  // into the index: valid while the index lives (moved or not); may be empty
  BanEntryKind kind;
};

// Immutable once built. Each listed account or WONID is one entry: a sorted array of compact keys beside
// an array of references into one arena of reasons, where equal reasons are kept once.
class BanListIndex {
 public:
  class Builder;

  BanListIndex() = default;

  // Distinct accounts and WONIDs listed.
  std::size_t Entries() const { return keys_.size(); }
  // A status-table id in any spelling (as the table holds it, trimmed): a Steam id by its account, a WONID
  // by its exact text. Placeholders and other texts are never listed.
  std::optional<BanListHit> Find(std::string_view statusId) const;
  // A Steam account, for a friend looked up by account.
  std::optional<BanListHit> FindAccount(std::uint32_t steamAccount) const;
  // What the index holds on the heap.
  std::size_t MemoryBytes() const;

 private:
  std::optional<BanListHit> FindKey(std::uint64_t key) const;

  std::vector<std::uint64_t> keys_;  // sorted, distinct
  std::vector<std::uint32_t> refs_;  // per key: the reason's offset in reasons_, the kind in the top 2 bits
  std::vector<char> reasons_;        // each reason as one length byte and its bytes
};

// Collects entries in the order of the list, then sorts them into an index. An account listed more than once
// keeps the reason of its first entry and the kind of its first votable entry (else JsonOther).
class BanListIndex::Builder {
 public:
  Builder();

  // Reasons longer than kMaxReasonBytes are cut there (never inside a UTF-8 sequence).
  static constexpr std::size_t kMaxReasonBytes = 200;

  void AddAccount(std::uint32_t steamAccount, std::string_view reason, BanEntryKind kind);
  // A WONID as checks::ClassifyId reads one (decimal digits); false, and nothing added, when it has more than
  // kMaxWonidDigits digits, more than any client ever printed.
  bool AddWonid(std::string_view digits, std::string_view reason, BanEntryKind kind);
  static constexpr std::size_t kMaxWonidDigits = 17;

  // Entries added so far, repeats included.
  std::size_t Added() const { return pending_.size(); }

  // Leaves the builder empty.
  BanListIndex Build();

 private:
  struct Pending {
    std::uint64_t key;
    std::uint32_t ref;
  };

  void Add(std::uint64_t key, std::string_view reason, BanEntryKind kind);
  std::uint32_t Intern(std::string_view reason);
  void GrowTable();

  std::vector<Pending> pending_;
  std::vector<char> reasons_;
  std::vector<std::uint32_t> table_;  // open addressing: offset + 1 of a reason in reasons_, 0 when free
  std::size_t interned_ = 0;
};

}  // namespace checks
