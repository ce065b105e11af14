#include "checks/ban_list_index.h"

#include <algorithm>
#include <functional>

#include "checks/player_id.h"

namespace checks {
namespace {

// A key is one 64-bit number: a Steam account as it is (below 2^32), a WONID of n digits as n << 59 above
// its value (n <= 17, so the value stays below 2^57). Leading zeros thus stay part of a WONID, as in its text.
constexpr int kWonidLengthShift = 59;

// A reference: the reason's offset in the arena below 2^30, the entry's kind in the top two bits.
constexpr int kKindShift = 30;
constexpr std::uint32_t kOffsetMask = (1u << kKindShift) - 1;

std::uint32_t Ref(std::uint32_t offset, BanEntryKind kind) {
  return offset | (static_cast<std::uint32_t>(kind) << kKindShift);
}

BanEntryKind KindOf(std::uint32_t ref) { return static_cast<BanEntryKind>(ref >> kKindShift); }

std::optional<std::uint64_t> WonidKey(std::string_view digits) {
  if (digits.empty() || digits.size() > BanListIndex::Builder::kMaxWonidDigits) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return (static_cast<std::uint64_t>(digits.size()) << kWonidLengthShift) | value;
}

// The reason's first kMaxReasonBytes bytes, less the start of a UTF-8 sequence that the cut would split.
std::string_view CutReason(std::string_view reason) {
  constexpr std::size_t kMax = BanListIndex::Builder::kMaxReasonBytes;
  if (reason.size() <= kMax) return reason;
  std::size_t end = kMax;
  auto continuation = [&](std::size_t at) { return (static_cast<unsigned char>(reason[at]) & 0xC0) == 0x80; };
  // A UTF-8 sequence has at most three bytes after its first; text in another encoding is cut as it is.
  while (end > kMax - 3 && continuation(end)) --end;
  if (continuation(end)) end = kMax;
  return reason.substr(0, end);
}

std::string_view ReasonAt(const std::vector<char>& arena, std::uint32_t offset) {
  const auto length = static_cast<unsigned char>(arena[offset]);
  return std::string_view(arena.data() + offset + 1, length);
}

std::size_t HashOf(std::string_view text) { return std::hash<std::string_view>{}(text); }

}  // namespace

bool IsVotable(BanEntryKind kind) { return kind != BanEntryKind::JsonOther; }

std::optional<BanListHit> BanListIndex::FindKey(std::uint64_t key) const {
  const auto at = std::lower_bound(keys_.begin(), keys_.end(), key);
  if (at == keys_.end() || *at != key) return std::nullopt;
  const std::uint32_t ref = refs_[static_cast<std::size_t>(at - keys_.begin())];
  return BanListHit{ReasonAt(reasons_, ref & kOffsetMask), KindOf(ref)};
}

std::optional<BanListHit> BanListIndex::Find(std::string_view statusId) const {
  const PlayerId id = ClassifyId(statusId);
  if (id.kind == IdKind::Steam) return FindKey(id.account);
  if (id.kind == IdKind::Wonid) {
    if (const auto key = WonidKey(statusId)) return FindKey(*key);
  }
  return std::nullopt;
}

std::optional<BanListHit> BanListIndex::FindAccount(std::uint32_t steamAccount) const {
  return FindKey(steamAccount);
}

std::size_t BanListIndex::MemoryBytes() const {
  return keys_.capacity() * sizeof(std::uint64_t) + refs_.capacity() * sizeof(std::uint32_t) + reasons_.capacity();
}

BanListIndex::Builder::Builder() : reasons_(1, '\0'), table_(1024, 0) {}  // offset 0: the empty reason

void BanListIndex::Builder::AddAccount(std::uint32_t steamAccount, std::string_view reason, BanEntryKind kind) {
  Add(steamAccount, reason, kind);
}

bool BanListIndex::Builder::AddWonid(std::string_view digits, std::string_view reason, BanEntryKind kind) {
  const auto key = WonidKey(digits);
  if (!key) return false;
  Add(*key, reason, kind);
  return true;
}

void BanListIndex::Builder::Add(std::uint64_t key, std::string_view reason, BanEntryKind kind) {
  pending_.push_back({key, Ref(Intern(CutReason(reason)), kind)});
}

// The offset of an equal reason kept before, else of the reason appended now. Lists repeat a few reasons
// ("cheater", "Banned by console") over thousands of entries.
std::uint32_t BanListIndex::Builder::Intern(std::string_view reason) {
  if (reason.empty()) return 0;
  const std::size_t mask = table_.size() - 1;
  std::size_t slot = HashOf(reason) & mask;
  for (; table_[slot] != 0; slot = (slot + 1) & mask)
    if (ReasonAt(reasons_, table_[slot] - 1) == reason) return table_[slot] - 1;
  // The offset must fit beside the kind. A list of at most 64 MiB never comes near it; beyond, the
  // reason is dropped rather than wrapped onto another's.
  if (reasons_.size() + 1 + reason.size() > kOffsetMask) return 0;
  const auto offset = static_cast<std::uint32_t>(reasons_.size());
  reasons_.push_back(static_cast<char>(reason.size()));
  reasons_.insert(reasons_.end(), reason.begin(), reason.end());
  table_[slot] = offset + 1;
  if (++interned_ * 2 > table_.size()) GrowTable();
  return offset;
}

void BanListIndex::Builder::GrowTable() {
  std::vector<std::uint32_t> old(table_.size() * 2, 0);
  old.swap(table_);
  const std::size_t mask = table_.size() - 1;
  for (std::uint32_t stored : old) {
    if (stored == 0) continue;
    std::size_t slot = HashOf(ReasonAt(reasons_, stored - 1)) & mask;
    while (table_[slot] != 0) slot = (slot + 1) & mask;
    table_[slot] = stored;
  }
}

BanListIndex BanListIndex::Builder::Build() {
  // Stable: the entries of one key stay in the list's order, so the first is the list's first.
  std::stable_sort(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) { return a.key < b.key; });
  BanListIndex index;
  std::size_t distinct = 0;
  for (std::size_t i = 0; i < pending_.size(); ++i)
    if (i == 0 || pending_[i].key != pending_[i - 1].key) ++distinct;
  index.keys_.reserve(distinct);
  index.refs_.reserve(distinct);
  for (std::size_t i = 0; i < pending_.size();) {
    const Pending& first = pending_[i];
    BanEntryKind kind = BanEntryKind::JsonOther;
    for (; i < pending_.size() && pending_[i].key == first.key; ++i) {
      if (kind == BanEntryKind::JsonOther) kind = KindOf(pending_[i].ref);
    }
    index.keys_.push_back(first.key);
    index.refs_.push_back(Ref(first.ref & kOffsetMask, kind));
  }
  reasons_.shrink_to_fit();
  index.reasons_ = std::move(reasons_);
  *this = Builder();
  return index;
}

}  // namespace checks
